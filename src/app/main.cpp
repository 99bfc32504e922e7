#include "MainWindow.h"

#include "AlertPresenter.h"
#include "AppInfo.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(AppInfo::kBundleName));
    QApplication::setApplicationVersion(QString::fromLatin1(AppInfo::kShortVersion));
    MainWindow window;
    AlertPresenter::setParentWindow(&window);
    window.show();
    return app.exec();
}
