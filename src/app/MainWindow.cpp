#include "MainWindow.h"

#include "Diagnostics.h"
#include "Strings.h"

#include <QLabel>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(windowTitleText());
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_treePane = new QWidget(m_splitter);
    m_treePane->setLayout(new QVBoxLayout);
    m_treePane->layout()->setContentsMargins(0, 0, 0, 0);
    m_tabs = new QTabWidget(m_splitter);
    for (const char* title : {"Class Setup", "Upload Pedometer Data", "Pedometer Setup", "Reports"})
        m_tabs->addTab(new QWidget, Strings::localized(QString::fromUtf8(title)));
    m_splitter->addWidget(m_treePane);
    m_splitter->addWidget(m_tabs);
    m_splitter->setStretchFactor(1, 1);
    setCentralWidget(m_splitter);
    resize(1100, 720);
}

QString MainWindow::appVersionString()
{
    const QString version = Diagnostics::appVersion();
    const QStringList parts = version.split(QLatin1Char('.'));
    if (parts.size() >= 2)
        return QStringLiteral("%1.%2").arg(parts[0], parts[1]);
    return version;
}

QString MainWindow::windowTitleText()
{
    return QStringLiteral("Varnix™ v%1").arg(appVersionString());
}
