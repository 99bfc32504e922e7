/*
 * Formats log lines for the console and forwards screen views and usage events to the usage
 * reporting client. view and event share the same prefix, the standard version attributes and the
 * dictionary layout of describe, while localLog writes to the console only. The logger has no
 * fields of its own; time comes from Scheduler and names from Diagnostics.
 */
#include "VarnixLogger.h"

#include "Diagnostics.h"
#include "Scheduler.h"
#include "SystemLog.h"
#include "UsageReportingClient.h"

#include <QStringList>
#include <QTimeZone>

VarnixLogger& VarnixLogger::common()
{
    static VarnixLogger logger;
    return logger;
}

QString VarnixLogger::timestamp()
{
    // The time is converted to UTC before formatting, which is what makes the fixed "+0000" true.
    return Scheduler::shared().now().toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
           + QStringLiteral(" +0000");
}

QString VarnixLogger::prefix(const QString& function)
{
    QString text = timestamp() + QStringLiteral(" Log ") + Diagnostics::appName();
    if (!function.isEmpty())
        text += QStringLiteral(" [") + function + QLatin1Char(']');
    return text;
}

void VarnixLogger::localLog(const QString& message, const QString& function) const
{
    // The tag comes before the date here, so prefix, which starts with the date, cannot be reused.
    QString line = QStringLiteral("Log KYT: ") + timestamp() + QLatin1Char(' ') + Diagnostics::appName();
    if (!function.isEmpty())
        line += QStringLiteral(" [") + function + QLatin1Char(']');
    line += QStringLiteral(": ") + message;
    ConsoleOutput::write(line);
}

QVariantMap VarnixLogger::standardAttributes()
{
    return {
        {QStringLiteral("App Version"),
         QStringLiteral("%1 (%2)").arg(Diagnostics::appVersion(), Diagnostics::appBuild())},
        {QStringLiteral("System Version"), Diagnostics::systemVersion()},
    };
}

void VarnixLogger::view(const QString& name, ContentType type, const QString& description,
                        const QString& function) const
{
    const QVariantMap attributes = standardAttributes();
    QString line = prefix(function) + QStringLiteral(": ") + name;
    if (!description.isEmpty())
        line += QStringLiteral(" - ") + description;
    line += QStringLiteral(" - ") + describe(attributes);
    ConsoleOutput::write(line);
    // The name is passed twice, as the first and the third argument; the description goes to the
    // console line only.
    UsageReportingClient::shared().logContentView(name, contentTypeText(type), name, attributes);
}

void VarnixLogger::event(EventLogType type, const QVariantMap& attributes, const QString& function) const
{
    QVariantMap all = attributes;
    const QVariantMap standard = standardAttributes();
    // The standard values go in last, so they replace a caller's attribute with the same key, such
    // as "App Version".
    for (auto it = standard.begin(); it != standard.end(); ++it)
        all.insert(it.key(), it.value());
    const QString name = eventName(type);
    ConsoleOutput::write(prefix(function) + QStringLiteral(": ") + name + QStringLiteral(" - ")
                         + describe(all));
    UsageReportingClient::shared().logCustomEvent(name, all);
}

QString VarnixLogger::contentTypeText(ContentType type)
{
    // There is no default case, so a compiler can warn when a new enumerator lacks its text; a
    // value cast from outside the enumeration falls through to the empty string.
    switch (type) {
    case ContentType::MainPage: return QStringLiteral("Main Page");
    case ContentType::HelpSubPage: return QStringLiteral("Help Sub Page");
    case ContentType::Tab: return QStringLiteral("Tab");
    case ContentType::Reports: return QStringLiteral("Reports");
    }
    return QString();
}

QString VarnixLogger::eventName(EventLogType type)
{
    switch (type) {
    case EventLogType::PrintReports: return QStringLiteral("Print Reports");
    case EventLogType::ReportPreference: return QStringLiteral("Report Preference");
    case EventLogType::ExportDatabase: return QStringLiteral("Export Database");
    case EventLogType::ImportStudents: return QStringLiteral("Import Students");
    case EventLogType::HubRadioSettingsChanged: return QStringLiteral("HUB Radio Settings Changed");
    case EventLogType::HubRadioFrequencyChanged: return QStringLiteral("HUB Radio Frequency Changed");
    case EventLogType::HubFirmwareUpdated: return QStringLiteral("HUB Firmware Updated");
    case EventLogType::PedometerUpload: return QStringLiteral("Pedometer Upload");
    }
    return QString();
}

std::optional<VarnixLogger::ContentType> VarnixLogger::contentTypeFromRaw(int raw)
{
    // The upper bound is the last enumerator's value and must grow with the enumeration, or new
    // values are rejected.
    if (raw < 0 || raw > 3)
        return std::nullopt;
    return ContentType(raw);
}

std::optional<VarnixLogger::EventLogType> VarnixLogger::eventLogTypeFromRaw(int raw)
{
    // Same rule as for content types: 7 is PedometerUpload, so 8 gives nothing.
    if (raw < 0 || raw > 7)
        return std::nullopt;
    return EventLogType(raw);
}

QString VarnixLogger::describe(const QVariantMap& attributes)
{
    // The dictionary form: "{\n    key = value;\n}", keys quoted when they hold blanks.
    auto quoted = [](const QString& text) {
        static const QString plain = QStringLiteral(
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_.$:/");
        // A single character outside the plain set puts the whole text in quotes, with inner
        // quotes escaped: App Version becomes "App Version", while 1.2 stays bare.
        for (QChar c : text)
            if (!plain.contains(c))
                return QStringLiteral("\"%1\"").arg(QString(text).replace('"', QStringLiteral("\\\"")));
        // An empty text is shown as a pair of quotes, so the line does not end in a bare equals
        // sign.
        return text.isEmpty() ? QStringLiteral("\"\"") : text;
    };
    QStringList lines;
    // QVariantMap iterates in key order, so the same attributes print in the same order whatever
    // order they were added in.
    for (auto it = attributes.begin(); it != attributes.end(); ++it)
        lines << QStringLiteral("    %1 = %2;").arg(quoted(it.key()), quoted(it.value().toString()));
    // Without this case an empty map would print a blank line between the braces.
    if (lines.isEmpty())
        return QStringLiteral("{\n}");
    return QStringLiteral("{\n%1\n}").arg(lines.join('\n'));
}
