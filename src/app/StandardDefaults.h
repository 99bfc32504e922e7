#pragma once

#include <QString>

// The user-defaults keys of the whole program, and the defaults written at start-up.
namespace DefaultsKey {
inline const QString databaseBookmark = QStringLiteral("databaseBookmark");
inline const QString databaseLocation = QStringLiteral("databaseLocation");
inline const QString clearPedometerAfterReading = QStringLiteral("clearPedometerAfterReading");
inline const QString compareClassAvg = QStringLiteral("kDefaultPhysicalActivityReportCompareClassAvg");
inline const QString activityReportIntro = QStringLiteral("activityReportIntro");
inline const QString activityReportTitle = QStringLiteral("activityReportTitle");
inline const QString activityReportLogo = QStringLiteral("activityReportLogo");
inline const QString activityReportAddLogo = QStringLiteral("activityReportAddLogo");
inline const QString sortOrder = QStringLiteral("kDefaultStortOrderUserDefaults");
inline const QString visualizeConstraints =
    QStringLiteral("NSConstraintBasedLayoutVisualizeMutuallyExclusiveConstraints");
inline const QString startupInfo = QStringLiteral("startupInfo");
inline const QString exportWarning = QStringLiteral("kDefaultExportDataBaseWarningMessage");
inline const QString dateRangeOption = QStringLiteral("DateRangeOptionKey");
inline const QString dateRangeUnits = QStringLiteral("DateRangeUnitsKey");
inline const QString dateRangeOffset = QStringLiteral("DateRangeOffsetKey");
inline const QString fixedDate = QStringLiteral("FixedDateKey");
inline const QString advancedReporting = QStringLiteral("enableAdvancedReportingOptions");
}

class StandardDefaults {
public:
    // The legacy path move, then the defaults of the keys that have none, in their order.
    static void setupStandardUserDefaults();

    // The sentence by which an introduction from an old version is recognised and replaced.
    static QString oldIntroductionSentence();
    // Where the report logo image is looked for.
    static QString logoResource();

private:
    static void moveLegacyDatabaseLocation();
    static void writeActivityReportDefaults();
};
