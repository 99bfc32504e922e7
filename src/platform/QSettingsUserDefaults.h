/*
 * Puts a QSettings object, held as long as the wrapper lives, behind the UserDefaults interface.
 */
#pragma once

#include "UserDefaults.h"

#include <QSettings>

class QSettingsUserDefaults final : public UserDefaults {
public:
    QSettingsUserDefaults();

    QVariant value(const QString& key) const override;
    bool contains(const QString& key) const override;
    void setValue(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;

private:
    mutable QSettings m_settings;
};
