/*
 * Hands out the installed client or, without one, a plain base object whose empty methods discard
 * what they are given.
 */
#include "UsageReportingClient.h"

namespace {
UsageReportingClient* g_installed = nullptr;
}

void UsageReportingClient::logCustomEvent(const QString&, const QVariantMap&) {}

void UsageReportingClient::logContentView(const QString&, const QString&, const QString&,
                                          const QVariantMap&)
{
}

UsageReportingClient& UsageReportingClient::shared()
{
    if (g_installed)
        return *g_installed;
    static UsageReportingClient dropping;
    return dropping;
}

void UsageReportingClient::setShared(UsageReportingClient* client)
{
    // Not owned; nullptr brings back the dropping client.
    g_installed = client;
}
