#pragma once

#include <QString>
#include <QUrl>

// TEMPORARY stand-in until the export's desktop seam lands.
class DesktopServices {
public:
    virtual ~DesktopServices() = default;
    virtual bool openUrl(const QUrl& url) = 0;
    virtual bool revealFile(const QString& path) = 0;
    static DesktopServices& shared();
    static void setShared(DesktopServices* services);
};
