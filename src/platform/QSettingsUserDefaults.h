#pragma once

#include "UserDefaults.h"

#include <QSettings>
#include <QStringList>

#include <memory>

// The user's preferences in the settings file of the program, as QSettings keeps it (with the
// folders of the system's settings as fallbacks). QSettings opens those files by name, and a
// pipe lying there would hold start-up for good; so they are looked at first, and settings
// files that are not regular files are never opened: one of the fallbacks is left out, and with
// the user's own the program runs on the defaults, kept in memory, and leaves the file alone.
class QSettingsUserDefaults final : public UserDefaults {
public:
    QSettingsUserDefaults();

    QVariant value(const QString& key) const override;
    bool contains(const QString& key) const override;
    void setValue(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;

    // Where the settings are kept; empty while they are kept in memory only.
    QString fileName() const;
    // The files QSettings reads, the user's own first.
    static QStringList settingsFiles();

private:
    std::unique_ptr<QSettings> m_settings;
    MemoryUserDefaults m_memory;
};
