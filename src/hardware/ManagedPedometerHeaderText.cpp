/*
 * Builds the pedometer set-up header from two hardware counts. One helper turns the counts into
 * five localized text runs, and both the rich and the plain form are put together from those runs,
 * so their wording cannot drift apart. The overload without arguments fetches the live counts and
 * hands them on.
 */
#include "ManagedPedometerHeaderText.h"

#include "GatewayManager.h"
#include "Strings.h"
#include "ZentoUsbManager.h"

namespace {
struct Runs {
    QString title, velko, velkoState, zento, zentoState;
};

Runs runsFor(qint64 hubs, qint64 readers)
{
    Runs r;
    r.title = Strings::localized(QStringLiteral("DISPLAY_PEDOMETER_NUMBER")) + QStringLiteral("\n\n");
    r.velko = Strings::localized(QStringLiteral("VARNIX_VELKO")) + QStringLiteral(" - ");
    // Zero or a negative count reads as no hub; from 1 up the text asks to activate.
    r.velkoState = Strings::localized(hubs < 1 ? QStringLiteral("QUENZO_HUB_NOT_ATTACHED")
                                               : QStringLiteral("ACTIVATE_VELKO"))
        + QStringLiteral("\n");
    r.zento = Strings::localized(QStringLiteral("VARNIX_ZENTO")) + QStringLiteral(" - ");
    r.zentoState = readers > 0 ? Strings::localized(QStringLiteral("ACTIVATE_ZENTO")) + QStringLiteral("\n")
                               : Strings::localized(QStringLiteral("USB_READER_NOT_ATTACHED"));
    return r;
}

QString html(const QString& text)
{
    // Escaping comes first: the other way round, the inserted break tags would be escaped too and
    // show as text.
    return text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}
}

QString ManagedPedometerHeaderText::headerText()
{
    return headerText(GatewayManager::sharedManager().connectedPairedZopps(),
                      qint64(ZentoUsbManager::shared().devices().size()));
}

QString ManagedPedometerHeaderText::headerText(qint64 connectedPairedHubs, qint64 attachedReaders)
{
    const Runs r = runsFor(connectedPairedHubs, attachedReaders);
    // Title bold 20 centred; each kind's name bold 16 and its state plain 16. The blocks break
    // the lines themselves, so the runs' trailing line breaks are not drawn again.
    const auto block = [](const QString& run) { return html(run.trimmed()); };
    // The names are not trimmed, which keeps the space between dash and state. The five texts are
    // filled in by one call, so a percent sign in a translation is not taken for a later
    // placeholder.
    return QStringLiteral("<p align=\"center\" style=\"font-size:20pt; font-weight:bold;\">%1</p>"
                          "<p style=\"font-size:16pt;\"><b>%2</b>%3<br><b>%4</b>%5</p>")
        .arg(block(r.title), html(r.velko), block(r.velkoState), html(r.zento), block(r.zentoState));
}

QString ManagedPedometerHeaderText::plainHeaderText(qint64 connectedPairedHubs, qint64 attachedReaders)
{
    const Runs r = runsFor(connectedPairedHubs, attachedReaders);
    return r.title + r.velko + r.velkoState + r.zento + r.zentoState;
}
