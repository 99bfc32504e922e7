#pragma once

#include "DesktopServices.h"

#include <QList>
#include <QStringList>

// Keeps every request instead of handing it to the desktop; each is answered `accepts` at once,
// or, with `answersLater`, when the test calls answerPending (as the desktop answers from the
// event loop).
class RecordingDesktopServices final : public DesktopServices {
public:
    void openFile(const QString& path, Answer answer) override
    {
        openedFiles << path;
        reply(std::move(answer));
    }
    void openUrl(const QUrl& url, Answer answer) override
    {
        openedUrls << url;
        reply(std::move(answer));
    }
    void revealFile(const QString& path, Answer answer) override
    {
        revealedFiles << path;
        reply(std::move(answer));
    }

    // Gives every waiting request the answer `accepts`, oldest first.
    void answerPending()
    {
        const QList<Answer> waiting = std::exchange(m_pending, {});
        for (const Answer& answer : waiting)
            if (answer)
                answer(accepts);
    }
    int pendingCount() const { return int(m_pending.size()); }

    QStringList openedFiles;
    QList<QUrl> openedUrls;
    QStringList revealedFiles;
    bool accepts = true;
    bool answersLater = false;

private:
    void reply(Answer answer)
    {
        if (answersLater)
            m_pending << std::move(answer);
        else if (answer)
            answer(accepts);
    }

    QList<Answer> m_pending;
};
