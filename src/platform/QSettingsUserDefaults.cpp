/*
 * Forwards reads, lookups, writes and removals of keys to one QSettings store in the platform's
 * native format and user scope.
 */
#include "QSettingsUserDefaults.h"

#include "AppInfo.h"

// The bundle name serves as both organization and application name, which together select the
// store.
QSettingsUserDefaults::QSettingsUserDefaults()
    : m_settings(QSettings::NativeFormat, QSettings::UserScope, QString::fromLatin1(AppInfo::kBundleName),
                 QString::fromLatin1(AppInfo::kBundleName))
{
}

QVariant QSettingsUserDefaults::value(const QString& key) const
{
    return m_settings.value(key);
}

bool QSettingsUserDefaults::contains(const QString& key) const
{
    return m_settings.contains(key);
}

void QSettingsUserDefaults::setValue(const QString& key, const QVariant& value)
{
    m_settings.setValue(key, value);
}

void QSettingsUserDefaults::remove(const QString& key)
{
    m_settings.remove(key);
}
