#pragma once

#include "DesktopServices.h"

// The desktop's own services: xdg-open for opening (Qt's URL handlers where there is none), the
// freedesktop file manager interface on the session bus for revealing. The path or address is
// passed to the opener as its one argument, never through a shell. Whether the desktop took a
// request is learnt from the event loop, never by waiting for it.
class QtDesktopServices final : public DesktopServices {
public:
    void openFile(const QString& path, Answer answer) override;
    void openUrl(const QUrl& url, Answer answer) override;
    void revealFile(const QString& path, Answer answer) override;
};
