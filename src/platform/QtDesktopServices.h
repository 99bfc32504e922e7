#pragma once

#include "DesktopServices.h"

// The desktop's own services: Qt's URL handlers for opening, the freedesktop file manager
// interface on the session bus for revealing. No shell command is ever run.
class QtDesktopServices final : public DesktopServices {
public:
    bool openFile(const QString& path) override;
    bool openUrl(const QUrl& url) override;
    bool revealFile(const QString& path) override;
};
