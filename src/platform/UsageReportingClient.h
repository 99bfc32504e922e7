#pragma once

#include <QString>
#include <QVariantMap>

// Receives usage events and screen views. Nothing in the program relies on what it does with
// them; the default one drops them.
class UsageReportingClient {
public:
    virtual ~UsageReportingClient() = default;
    virtual void logCustomEvent(const QString& name, const QVariantMap& attributes);
    virtual void logContentView(const QString& name, const QString& contentType,
                                const QString& contentId, const QVariantMap& attributes);

    static UsageReportingClient& shared();
    static void setShared(UsageReportingClient* client);
};
