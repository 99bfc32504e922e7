/*
 * Upgrades the working copy from version 30 to 31 inside one transaction, turning any exception
 * into a logged message and a false return, on which ConvertDatabase::convertDb stops before it
 * replaces the source file.
 */
#include "Convert30to31.h"

#include "ConversionError.h"
#include "ConversionLimit.h"
#include "ConversionSql.h"
#include "DatabaseConnection.h"
#include "DatabaseCreator.h"
#include "SystemLog.h"

#include <sqlite3.h>

bool Convert30to31::convertDatabase(const QString& path)
{
    DatabaseConnection db(path);
    // Without SQLITE_OPEN_CREATE a missing file is an error here instead of becoming a new empty
    // database.
    if (!db.openWithFlags(SQLITE_OPEN_READWRITE)) {
        SystemLog::write(QStringLiteral("Varnix: Conversion failed: %1").arg(db.lastErrorMessage()));
        return false;
    }
    ConversionLimit::apply(db);
    db.setCrashOnErrors(true);
    try {
        ConversionSql::inTransaction(db, [&] {
            // Older versions hid entries by clearing their flag; version 31 shows them all again.
            ConversionSql::run(db, QStringLiteral("UPDATE Instructor SET Active=1 WHERE Active=0"));
            ConversionSql::run(db, QStringLiteral("UPDATE Grade SET Active=1 WHERE Active=0"));
            ConversionSql::run(db, QStringLiteral("UPDATE PeClass SET Active=1 WHERE Active=0"));
            ConversionSql::run(db, QStringLiteral("UPDATE Roster SET Active=1 WHERE Active=0"));
            // SQLite rejects adding a column that exists, so a file that already has ReportLangId
            // skips this step.
            if (!DatabaseCreator::columnExists(db, QStringLiteral("ReportLangId"), QStringLiteral("Student"))) {
                // SQLite demands a non-null default for an added NOT NULL column; existing
                // students read as 0.
                ConversionSql::run(db, QStringLiteral("ALTER TABLE `Student` ADD COLUMN `ReportLangId` INTEGER NOT "
                                                      "NULL DEFAULT 0"));
            }
            // Throwing carries the false result out of the lambda to the catch below.
            if (!DatabaseCreator::createLocaleTables(db))
                throw ConversionError(QStringLiteral("Unable to create the locale tables: %1").arg(db.lastErrorMessage()));
        });
    } catch (const std::exception& error) {
        SystemLog::write(QStringLiteral("Varnix: Conversion failed: %1").arg(ConversionSql::reason(error)));
        db.close();
        return false;
    }
    db.close();
    return true;
}
