/*
 * Opens files and web addresses through Qt's URL handling and shows a file by asking the file
 * manager over the session bus. When the bus is absent or the call fails, revealing falls back to
 * opening the containing folder.
 */
#include "QtDesktopServices.h"

#include "SystemLog.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>

namespace {

// Long enough for a file manager that is started by the request, short enough not to freeze
// the window when none answers.
constexpr int fileManagerTimeoutMs = 5000;

bool askFileManagerToShow(const QString& path)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    // Blocks the calling thread until a reply or the timeout. A timeout also arrives as an error
    // message, so it is logged and leads to the fallback.
    const QDBusMessage reply = bus.call(call, QDBus::Block, fileManagerTimeoutMs);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        SystemLog::write(QStringLiteral("Varnix: the file manager could not show %1: %2")
                             .arg(path, reply.errorMessage()));
        return false;
    }
    return true;
}

} // namespace

bool QtDesktopServices::openFile(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool QtDesktopServices::openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

bool QtDesktopServices::revealFile(const QString& path)
{
    const QFileInfo info(path);
    // A file that no longer exists is not asked for; its folder is opened instead. For
    // /data/out/report.pdf that is /data/out. The absolute form is needed because a relative path
    // makes no usable file URL.
    if (info.exists() && askFileManagerToShow(info.absoluteFilePath()))
        return true;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absolutePath()));
}
