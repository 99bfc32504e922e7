#include "DesktopServices.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace {
class QtDesktopServices final : public DesktopServices {
public:
    bool openUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
    bool revealFile(const QString& path) override
    {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
    }
};
DesktopServices* g_installed = nullptr;
}

DesktopServices& DesktopServices::shared()
{
    if (g_installed)
        return *g_installed;
    static QtDesktopServices desktop;
    return desktop;
}

void DesktopServices::setShared(DesktopServices* services)
{
    g_installed = services;
}
