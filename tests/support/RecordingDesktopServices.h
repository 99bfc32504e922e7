#pragma once

#include "DesktopServices.h"

#include <QStringList>

// Keeps every request instead of handing it to the desktop; each answers `accepts`.
class RecordingDesktopServices final : public DesktopServices {
public:
    bool openFile(const QString& path) override
    {
        openedFiles << path;
        return accepts;
    }
    bool openUrl(const QUrl& url) override
    {
        openedUrls << url;
        return accepts;
    }
    bool revealFile(const QString& path) override
    {
        revealedFiles << path;
        return accepts;
    }

    QStringList openedFiles;
    QList<QUrl> openedUrls;
    QStringList revealedFiles;
    bool accepts = true;
};
