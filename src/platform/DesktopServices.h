#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// What the program asks of the desktop: a file or web page opened in the application the user
// chose for it, and a file shown in the file manager. Tests install one that records the asks.
class DesktopServices {
public:
    // Told once, on the main thread, whether the desktop took the request: false when the launch
    // failed or no handler took it. It may come before the request returns or later from the
    // event loop; the window never waits for it.
    using Answer = std::function<void(bool taken)>;

    virtual ~DesktopServices() = default;

    virtual void openFile(const QString& path, Answer answer) = 0;
    virtual void openUrl(const QUrl& url, Answer answer) = 0;
    // A file-manager window with the file selected, or its folder where that cannot be asked.
    virtual void revealFile(const QString& path, Answer answer) = 0;

    // An answer that, when the request was not taken, shows an informational alert whose text can
    // be copied, so the user can open by hand what it names.
    static Answer alertWhenRefused(const QString& messageText, const QString& informativeText);

    static DesktopServices& shared();
    // nullptr returns to the desktop's own.
    static void setShared(DesktopServices* services);
};
