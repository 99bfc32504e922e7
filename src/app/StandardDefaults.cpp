/*
 * Prepares the stored settings at start-up. It first turns an old plain database path into a
 * bookmark, then sets the clearing flag from the application manager, then fills in the activity
 * report settings. The flag is overwritten on every run, while the report settings are written
 * only where missing, empty or outdated.
 */
#include "StandardDefaults.h"

#include "AppManager.h"
#include "DBFileManager.h"
#include "Strings.h"
#include "UserDefaults.h"
#include "VarnixLogger.h"

#include <QBuffer>
#include <QImage>
#include <QUrl>

QString StandardDefaults::oldIntroductionSentence()
{
    return QStringLiteral(
        "Typically, four days of full-day data is gathered for elementary school students");
}

QString StandardDefaults::logoResource()
{
    return QStringLiteral(":/images/Varnix_Logo_Stacked_med.png");
}

void StandardDefaults::setupStandardUserDefaults()
{
    moveLegacyDatabaseLocation();
    UserDefaults::shared().setValue(DefaultsKey::clearPedometerAfterReading,
                                    AppManager::shared().allowsClearingOfData());
    writeActivityReportDefaults();
}

void StandardDefaults::moveLegacyDatabaseLocation()
{
    UserDefaults& defaults = UserDefaults::shared();
    const QString path = defaults.stringValue(DefaultsKey::databaseLocation);
    const QByteArray bookmark = defaults.dataValue(DefaultsKey::databaseBookmark);
    // An existing bookmark takes precedence, and the old path is then left untouched.
    if (!bookmark.isEmpty() || path.isEmpty())
        return;
    DBFileManager::saveBookMarkWithData(DBFileManager::bookmarkDataFromUrl(QUrl::fromLocalFile(path)));
    // With the path gone, the next start returns early above.
    defaults.remove(DefaultsKey::databaseLocation);
    VarnixLogger::common().localLog(
        QStringLiteral("Removing Old Database Location.  Replace with Bookmark."));
}

void StandardDefaults::writeActivityReportDefaults()
{
    UserDefaults& defaults = UserDefaults::shared();
    // Tests for presence, not value, so a stored false survives.
    if (!defaults.contains(DefaultsKey::compareClassAvg))
        defaults.setValue(DefaultsKey::compareClassAvg, true);

    const QString intro = defaults.stringValue(DefaultsKey::activityReportIntro);
    // An introduction containing the old sentence is replaced whole, including any text the user
    // added around it.
    if (intro.isEmpty() || intro.contains(oldIntroductionSentence()))
        defaults.setValue(DefaultsKey::activityReportIntro,
                          Strings::localized(QStringLiteral("PREF_ACTIVITY_REPORT_INTRO")));

    if (defaults.stringValue(DefaultsKey::activityReportTitle).isEmpty())
        defaults.setValue(DefaultsKey::activityReportTitle,
                          Strings::localized(QStringLiteral("PREF_ACTIVITY_REPORT_TITLE")));

    if (!defaults.contains(DefaultsKey::activityReportLogo)) {
        const QImage logo(logoResource());
        // If the image cannot be loaded or encoded, the key stays unset and the next start tries
        // again.
        if (!logo.isNull()) {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            if (logo.save(&buffer, "PNG"))
                defaults.setValue(DefaultsKey::activityReportLogo, png);
        }
    }

    // A stored 0 counts as present and is kept.
    if (!defaults.contains(DefaultsKey::activityReportAddLogo))
        defaults.setValue(DefaultsKey::activityReportAddLogo, 1);
}
