/*
 * Gives typed access to stored preferences, where a store implements only value, contains,
 * setValue and remove. The typed readers are plain QVariant conversions on top of value.
 */
#pragma once

#include <QString>
#include <QVariant>

// The user's preferences, under the program's own keys.
class UserDefaults {
public:
    virtual ~UserDefaults() = default;

    virtual QVariant value(const QString& key) const = 0;
    virtual bool contains(const QString& key) const = 0;
    virtual void setValue(const QString& key, const QVariant& value) = 0;
    virtual void remove(const QString& key) = 0;

    // The typed readers do not report a failed conversion: the text abc reads as 0 through
    // intValue. Ask contains to tell a stored 0 or false from an absent key.
    bool boolValue(const QString& key) const { return value(key).toBool(); }
    int intValue(const QString& key) const { return value(key).toInt(); }
    QString stringValue(const QString& key) const { return value(key).toString(); }
    QByteArray dataValue(const QString& key) const { return value(key).toByteArray(); }

    static UserDefaults& shared();
    static void setShared(UserDefaults* defaults);
};

// Kept in memory only: for tests, and wherever nothing must outlive the run.
class MemoryUserDefaults final : public UserDefaults {
public:
    // An absent key gives an invalid QVariant.
    QVariant value(const QString& key) const override { return m_values.value(key); }
    bool contains(const QString& key) const override { return m_values.contains(key); }
    void setValue(const QString& key, const QVariant& value) override { m_values.insert(key, value); }
    void remove(const QString& key) override { m_values.remove(key); }

private:
    QVariantMap m_values;
};
