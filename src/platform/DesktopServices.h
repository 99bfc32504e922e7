#pragma once

#include <QString>
#include <QUrl>

// What the program asks of the desktop: a file or web page opened in the application the user
// chose for it, and a file shown in the file manager. Tests install one that records the asks.
class DesktopServices {
public:
    virtual ~DesktopServices() = default;

    // Each returns whether the desktop took the request; nothing is waited for after that.
    virtual bool openFile(const QString& path) = 0;
    virtual bool openUrl(const QUrl& url) = 0;
    // A file-manager window with the file selected, or its folder where that cannot be asked.
    virtual bool revealFile(const QString& path) = 0;

    static DesktopServices& shared();
    // nullptr returns to the desktop's own.
    static void setShared(DesktopServices* services);
};
