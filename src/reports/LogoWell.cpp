/*
 * Reports drops and key presses as signals and leaves the shown picture alone, which changes only
 * through setImage. A dropped local file wins over picture data, and only the first address of a
 * drop counts.
 */
#include "LogoWell.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPixmap>

namespace {

QString droppedFile(const QMimeData* data)
{
    if (!data || !data->hasUrls() || data->urls().isEmpty())
        return QString();
    const QUrl url = data->urls().first();
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

}

LogoWell::LogoWell(QWidget* parent) : QLabel(parent)
{
    setAcceptDrops(true);
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::StyledPanel);
    setMinimumSize(200, 120);
    // A label takes no keyboard focus by default, and without it Delete and Backspace would never
    // reach keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
}

void LogoWell::setImage(const QImage& image)
{
    // Measured from the minimum size, not the current one: 200 by 120 less 8 leaves 192 by 112, so
    // a 400 by 400 logo shows at 112 by 112.
    const QSize room = minimumSize() - QSize(8, 8);
    setPixmap(image.isNull() ? QPixmap()
                             : QPixmap::fromImage(image.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void LogoWell::dragEnterEvent(QDragEnterEvent* event)
{
    if (!droppedFile(event->mimeData()).isEmpty() || event->mimeData()->hasImage())
        event->acceptProposedAction();
}

void LogoWell::dropEvent(QDropEvent* event)
{
    const QString path = droppedFile(event->mimeData());
    if (!path.isEmpty()) {
        event->acceptProposedAction();
        emit fileDropped(path);
        return;
    }
    const QImage image = qvariant_cast<QImage>(event->mimeData()->imageData());
    if (!image.isNull()) {
        event->acceptProposedAction();
        emit imageDropped(image);
    }
}

void LogoWell::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
        emit cleared();
        return;
    }
    QLabel::keyPressEvent(event);
}
