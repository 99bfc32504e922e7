/*
 * Keeps settings in QSettings, or in m_memory when the user's own settings file exists but is not
 * a regular file or cannot be looked at. The constructor decides this once, checking each
 * candidate path before a QSettings object is made. From then on a null m_settings means memory
 * mode, and each accessor tests it on every call.
 */
#include "QSettingsUserDefaults.h"

#include "AppInfo.h"
#include "SystemLog.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

// The folder QSettings keeps the user's settings in.
QString userConfigFolder()
{
    const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
    if (configHome.isEmpty())
        return QDir::homePath() + QStringLiteral("/.config");
    if (configHome.startsWith('/'))
        return QFile::decodeName(configHome);
    // A relative value is taken from the home folder, so "conf" gives "conf" under home, whatever
    // the working directory is.
    return QDir::homePath() + QLatin1Char('/') + QFile::decodeName(configHome);
}

// Why the file cannot be read as settings; empty when it is a regular file or none is there. A
// link is followed to what it names, as QSettings would follow it.
QString notRegularReason(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info;
    // A dangling link fails with ENOENT too and counts as no file; other failures, such as a
    // denied folder, give a reason.
    if (::stat(name.constData(), &info) != 0)
        return errno == ENOENT ? QString()
                               : QStringLiteral("it cannot be looked at (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
    return S_ISREG(info.st_mode) ? QString() : QStringLiteral("it is not a regular file");
}

} // namespace

QStringList QSettingsUserDefaults::settingsFiles()
{
    const QString organization = QString::fromLatin1(AppInfo::kBundleName);
    const QString application = QString::fromLatin1(AppInfo::kBundleName);
    QStringList folders{userConfigFolder()};
    // The first standard location is the user's own folder, already in the list, so only the
    // system-wide ones are added.
    folders << QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation).mid(1);
    QStringList files;
    for (const QString& folder : std::as_const(folders)) {
        // Order matters: the constructor treats the very first path as the user's own file and the
        // rest as fallbacks.
        files << QStringLiteral("%1/%2/%3.conf").arg(folder, organization, application);
        files << QStringLiteral("%1/%2.conf").arg(folder, organization);
    }
    return files;
}

QSettingsUserDefaults::QSettingsUserDefaults()
{
    const QStringList files = settingsFiles();
    bool fallbacksUsable = true;
    for (const QString& file : files) {
        const QString reason = notRegularReason(file);
        if (reason.isEmpty())
            continue;
        if (file == files.first()) {
            SystemLog::write(QStringLiteral("Varnix: The settings file %1 is not read: %2. The program runs on "
                                            "its default settings, and changes are not kept.")
                                 .arg(file, reason));
            // Leaving m_settings null here switches the object to memory mode.
            return;
        }
        SystemLog::write(QStringLiteral("Varnix: The settings file %1 is not read: %2.").arg(file, reason));
        fallbacksUsable = false;
    }
    // QSettings works out the user's folder once per run; it is told the one looked at here.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, userConfigFolder());
    // Opening by names also reads the fallbacks, while opening by path reads that one file. So one
    // bad fallback drops them all, and the user's settings still load.
    if (fallbacksUsable)
        m_settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                                 QString::fromLatin1(AppInfo::kBundleName),
                                                 QString::fromLatin1(AppInfo::kBundleName));
    else
        m_settings = std::make_unique<QSettings>(files.first(), QSettings::NativeFormat);
}

QString QSettingsUserDefaults::fileName() const
{
    // Empty in memory mode, where no file stands behind the settings.
    return m_settings ? m_settings->fileName() : QString();
}

QVariant QSettingsUserDefaults::value(const QString& key) const
{
    return m_settings ? m_settings->value(key) : m_memory.value(key);
}

bool QSettingsUserDefaults::contains(const QString& key) const
{
    return m_settings ? m_settings->contains(key) : m_memory.contains(key);
}

void QSettingsUserDefaults::setValue(const QString& key, const QVariant& value)
{
    if (m_settings)
        m_settings->setValue(key, value);
    else
        m_memory.setValue(key, value);
}

void QSettingsUserDefaults::remove(const QString& key)
{
    // This removes the key from the user's file only; a fallback file holding the same key shows
    // through afterwards.
    if (m_settings)
        m_settings->remove(key);
    else
        m_memory.remove(key);
}
