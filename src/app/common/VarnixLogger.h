#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// The program's one logger: console lines, screen views and usage events.
class VarnixLogger {
public:
    enum class ContentType { MainPage = 0, HelpSubPage = 1, Tab = 2, Reports = 3 };

    enum class EventLogType {
        PrintReports = 0,
        ReportPreference = 1,
        ExportDatabase = 2,
        ImportStudents = 3,
        HubRadioSettingsChanged = 4,
        HubRadioFrequencyChanged = 5,
        HubFirmwareUpdated = 6,
        PedometerUpload = 7,
    };

    static VarnixLogger& common();

    // "Log KYT: <date> <app>[ [function]]: <message>"
    void localLog(const QString& message, const QString& function = QString()) const;
    void view(const QString& name, ContentType type, const QString& description = QString(),
              const QString& function = QString()) const;
    void event(EventLogType type, const QVariantMap& attributes = {},
               const QString& function = QString()) const;

    static QString contentTypeText(ContentType type);
    static QString eventName(EventLogType type);
    // A raw value outside the enumeration gives nothing.
    static std::optional<ContentType> contentTypeFromRaw(int raw);
    static std::optional<EventLogType> eventLogTypeFromRaw(int raw);

    // The date as every line shows it: UTC, "yyyy-MM-dd HH:mm:ss +0000".
    static QString timestamp();
    // The platform's text form of a dictionary, as the view and event lines print it.
    static QString describe(const QVariantMap& attributes);

private:
    static QVariantMap standardAttributes();
    static QString prefix(const QString& function);
};
