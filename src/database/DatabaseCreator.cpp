/*
 * Builds an empty database of the current format in a file, replacing the program's tables already
 * there. createEmptyDatabaseWithFile opens its own connection and runs dropAllTables, then
 * createTables, which ends with createLocaleTables. That order matters, because the CREATE
 * statements fail on a table that still exists. A failed statement is remembered rather than
 * ending the run, so a false result can leave a partly built file. columnExists stands apart and
 * only reads a table's layout.
 */
#include "DatabaseCreator.h"

#include "DBContext.h"
#include "DatabaseConnection.h"
#include "DatabaseFileAccess.h"
#include "SystemLog.h"

#include <utility>

namespace {

QString createParameters() { return QStringLiteral("CREATE TABLE [Parameters] ([Name] [CHAR(50)] NOT NULL PRIMARY KEY, [Value] [CHAR(50)] NOT NULL)"); }
// The CHAR in the declared type gives Value text affinity in SQLite, so a bound number 31 is
// stored as the text '31'.
QString insertVersion() { return QStringLiteral("INSERT INTO Parameters (Name, Value) VALUES ('Version', ?)"); }
// Active and Modified default to 1 here and in the later tables that have them, so an insert may
// leave them out.
QString createInstructor() { return QStringLiteral("CREATE TABLE [Instructor] ([InstructorId] [BLOB(16)] NOT NULL PRIMARY KEY ASC,[InstructorName] [CHAR(50)] NOT NULL, [InstructorNumber] [CHAR(20)], [Username] [varchar](50) NULL, [AccessCode] [BLOB] NULL, [Active] [bit] NOT NULL DEFAULT 1, [Modified] [bit] NOT NULL DEFAULT 1)"); }
QString createGrade() { return QStringLiteral("CREATE TABLE [Grade] ([GradeId] [BLOB(16)] NOT NULL PRIMARY KEY, [InstructorId] [BLOB(16)] NOT NULL REFERENCES Instructor(InstructorId), [GradeName] [CHAR(50)] NOT NULL, [Active] [bit] NOT NULL DEFAULT 1, [Modified] [bit] NOT NULL DEFAULT 1)"); }
// PeClass, Student and Pedometer are made after this table. SQLite accepts that, since it looks up
// the parent of a REFERENCES clause only when rows change.
QString createRoster() { return QStringLiteral("CREATE TABLE [Roster] ([RosterId] [BLOB(16)] NOT NULL PRIMARY KEY,[PeClassId] [BLOB(16)] NOT NULL REFERENCES PeClass(PeClassId),[StudentId] [BLOB(16)] NOT NULL REFERENCES Student(StudentId),[PedometerId] [BLOB(16)] NULL REFERENCES Pedometer(PedometerId),[Active] [bit] NOT NULL DEFAULT 1,[Modified] [bit] NOT NULL DEFAULT 1)"); }
QString createPeClassIndex() { return QStringLiteral("CREATE INDEX PeClassIndex ON Roster(PeClassId)"); }
QString createStudentIndex() { return QStringLiteral("CREATE INDEX StudentIndex ON Roster(StudentId)"); }
QString createPedometer() { return QStringLiteral("CREATE TABLE [Pedometer]([PedometerId] [BLOB(16)] NOT NULL PRIMARY KEY,[PedNumber] [int] NOT NULL,[PedSerial] [varchar](50) NULL,[Modified] [bit] NOT NULL DEFAULT 1)"); }
QString createPeClass() { return QStringLiteral("CREATE TABLE [PeClass]([PeClassId] [BLOB(16)] NOT NULL PRIMARY KEY,[PeClassName] [CHAR](50) NOT NULL,[PeClassDescription] [CHAR](500) NULL,[GradeId] [BLOB(16)] NOT NULL REFERENCES Grade(GradeId),[Active] [bit] NOT NULL DEFAULT 1,[Modified] [bit] NOT NULL DEFAULT 1)"); }
// ReportLangId 0 matches the English row of Locale, but no REFERENCES ties the two, so this table
// can exist without Locale.
QString createStudent() { return QStringLiteral("CREATE TABLE [Student] ([StudentId] [BLOB(16)] NOT NULL PRIMARY KEY, [FirstName] [CHAR(50)] NOT NULL, [LastName] [CHAR(50)], [Gender] INT NOT NULL, [StudentNumber] [CHAR(50)] NULL,[ReportLangId] INTEGER NOT NULL DEFAULT 0,[Modified] [bit] NOT NULL DEFAULT 1)"); }
// Not a unique index: several students may share a number, and it may be NULL.
QString createStudentNumberIndex() { return QStringLiteral("CREATE INDEX StudentNumberIndex ON Student(StudentNumber)"); }
// The band columns go from MVPA60 straight to MVPA80, then in tens to MVPA160; there is no MVPA70.
// The readings and ReadTime may be NULL.
QString createWorkout() { return QStringLiteral("CREATE TABLE [Workout]([WorkoutId] [BLOB(16)] NOT NULL PRIMARY KEY,[RosterId] [BLOB(16)] NOT NULL REFERENCES Roster(RosterId),[Steps] [int],[SPM] [int],[MVPA] [int],[ActiveTime] [int],[MVPA60] [int],[MVPA80] [int],[MVPA90] [int],[MVPA100] [int],[MVPA110] [int],[MVPA120] [int],[MVPA130] [int],[MVPA140] [int],[MVPA150] [int],[MVPA160] [int],[ReadTime] [datetime],[Modified] [bit] NOT NULL DEFAULT 1)"); }
QString createRosterIndex() { return QStringLiteral("CREATE INDEX RosterIndex ON Workout(RosterId)"); }
QString createLocale() { return QStringLiteral("CREATE TABLE [Locale] ([LangId] INTEGER NOT NULL DEFAULT 0 PRIMARY KEY AUTOINCREMENT UNIQUE,[Lang] TEXT UNIQUE)"); }
QString insertLocale() { return QStringLiteral("INSERT INTO Locale (LangId, Lang) VALUES (?, ?)"); }
// Allows one text per locale and key: a key listed twice in defaultReportTexts would fail on its
// second insert and turn the result of createTables false.
QString createDefaultStrings() { return QStringLiteral("CREATE TABLE `DefaultLocaleStrings` (`StringId` INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT UNIQUE,`LocaleId` INTEGER NOT NULL,`Key` TEXT NOT NULL,`Value` TEXT NOT NULL,CONSTRAINT uq_DefaultLocaleStrings UNIQUE(LocaleId, Key))"); }
QString insertDefaultString() { return QStringLiteral("INSERT INTO DefaultLocaleStrings (LocaleId, Key, Value)VALUES (?, ?, ?)"); }
QString createCustomerStrings() { return QStringLiteral("CREATE TABLE `CustomerLocaleStrings` (`StringId` INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT UNIQUE,`LocaleId` INTEGER NOT NULL,`Key` TEXT NOT NULL,`Value` TEXT NOT NULL,CONSTRAINT uq_CustomerLocaleStrings UNIQUE(LocaleId, Key))"); }
QString insertCustomerString() { return QStringLiteral("INSERT INTO CustomerLocaleStrings (LocaleId, Key, Value)VALUES (?, ?, ?)"); }

// The report texts by key, in the order they are stored; the first two also start the customer's own texts.
const std::pair<QString, QString> defaultReportTexts[] = {
    {QStringLiteral("PHYS_ACTIVITY_REPORT_INTRO"), QStringLiteral("Our school collects physical activity (PA) data using pedometers.  Pedometers accurately monitor the amount of activity students collect in three different settings. First, we collect activity data in physical education classes.  When students are comfortable using the pedometers during physical education, they wear them throughout the school day.  In the future, those students who demonstrate responsible care of the pedometers may be allowed to take the pedometer home to see how much activity they accumulate daily (24-hour period).  Typically, four days of full-day data are gathered for elementary school students and eight days for secondary students.  The days do not have to be consecutive so the time period during which the data is collected may be greater than 4 - 8 days.")},
    {QStringLiteral("PHYS_ACTIVITY_REPORT_TITLE"), QStringLiteral("My Physical Activity Report")},
    {QStringLiteral("PHYS_ACTIVITY_STUDENT_TITLE"), QStringLiteral("Student")},
    {QStringLiteral("PHYS_ACTIVITY_CLASS_TITLE"), QStringLiteral("Class")},
    {QStringLiteral("PHYS_ACTIVITY_GRADE_TITLE"), QStringLiteral("Grade")},
    {QStringLiteral("PHYS_ACTIVITY_TEACHER_TITLE"), QStringLiteral("Teacher")},
    {QStringLiteral("PHYS_ACTIVITY_DATAGATHER_TITLE"), QStringLiteral("Data Gathered")},
    {QStringLiteral("PHYS_ACTIVITY_STUDENT_TOTAL_HEADER"), QStringLiteral("Student Total")},
    {QStringLiteral("PHYS_ACTIVITY_STUDENT_AVG_HEADER"), QStringLiteral("Student Average")},
    {QStringLiteral("PHYS_ACTIVITY_CLASS_AVG_HEADER"), QStringLiteral("Class Average")},
    {QStringLiteral("PHYS_ACTIVITY_STEPS_TITLE"), QStringLiteral("Steps")},
    {QStringLiteral("PHYS_ACTIVITY_ACTIVITYTIME_TITLE"), QStringLiteral("Activity Time")},
    {QStringLiteral("PHYS_ACTIVITY_MVPATIME_TITLE"), QStringLiteral("MVPA Time")},
    {QStringLiteral("PHYS_ACTIVITY_DAYSMEASURED_TITLE"), QStringLiteral("Days Measured")},
    {QStringLiteral("PHYS_ACTIVITY_MVPA_TITLE"), QStringLiteral("MVPA")},
    {QStringLiteral("PHYS_ACTIVITY_STEPS_DESC"), QStringLiteral("The number of steps accumulated during the time period listed above.")},
    {QStringLiteral("PHYS_ACTIVITY_ACTIVITYTIME_DESC"), QStringLiteral("The total number of minutes accumulated regardless of how fast or intense the physical activity is.")},
    {QStringLiteral("PHYS_ACTIVITY_MVPA_DESC"), QStringLiteral("An acronym for Moderate to Vigorous Physical Activity that is defined by various educational agencies as a brisk walk at 3 to 4.5 miles per hour.  Students receive more health benefits from MVPA.")},
};

} // namespace

// An existing file loses all rows of the program's tables, so the caller must be sure of the path.
bool DatabaseCreator::createEmptyDatabaseWithFile(const QString& path)
{
    // A name SQLite can make but whose journal could never be written beside it is refused.
    const QString refusal = DatabaseFileAccess::nameRefusalReason(path);
    // Tested before the connection opens, so that a refused name leaves no new file behind.
    if (!refusal.isEmpty()) {
        SystemLog::write(QStringLiteral("Varnix: No database is made at %1: %2").arg(path, refusal));
        return false;
    }
    DatabaseConnection db(path);
    if (!db.open())
        return false;
    // One transaction keeps the thirty-odd statements from syncing the disk one by one; what
    // failed still leaves the rest in place, as without it.
    const bool inOwnTransaction = db.beginTransaction();
    dropAllTables(db);
    const bool created = createTables(db);
    // Commits even when created is false. Without a transaction of its own each statement has
    // already taken effect, and there is nothing to commit.
    if (inOwnTransaction && !db.commit())
        return false;
    return created;
}

// SQLite drops a table's indexes with it, so they need no statement here. Results are ignored: a
// table that could not be dropped shows up later as a failed CREATE. The three locale tables are
// left to createLocaleTables.
void DatabaseCreator::dropAllTables(DatabaseConnection& db)
{
    static const char* const tables[] = {"PeClass", "Student", "Workout", "Instructor",
                                         "Grade", "Roster", "Pedometer", "Parameters"};
    for (const char* table : tables)
        db.executeUpdate(QStringLiteral("DROP TABLE IF EXISTS ") + QLatin1String(table));
}

// Needs the tables to be gone, as after dropAllTables.
bool DatabaseCreator::createTables(DatabaseConnection& db)
{
    bool success = true;
    // Runs the statement before looking at success, so a failure does not stop later statements,
    // yet the total stays false.
    auto run = [&](const QString& sql, const QVariantList& arguments = {}) {
        const bool ok = db.executeUpdate(sql, arguments);
        success = success && ok;
        return ok;
    };

    if (run(createParameters()))
        run(insertVersion(), {DBContext::shared().expectedVersion()});
    run(createInstructor());
    run(createGrade());
    // An index needs its table, so it is tried only after the CREATE succeeded. A skipped
    // statement needs no count of its own, as the failure before it already made success false.
    if (run(createRoster()) && run(createPeClassIndex()))
        run(createStudentIndex());
    run(createPedometer());
    run(createPeClass());
    if (run(createStudent()))
        run(createStudentNumberIndex());
    if (run(createWorkout()))
        run(createRosterIndex());
    if (!createLocaleTables(db))
        success = false;
    return success;
}

bool DatabaseCreator::createLocaleTables(DatabaseConnection& db)
{
    // Below version 31 no locale tables are made, and that counts as success.
    if (DBContext::shared().expectedVersion() < 31)
        return true;

    // Dropping a table also clears its AUTOINCREMENT counter in SQLite, so StringId starts at 1
    // again.
    db.executeUpdate(QStringLiteral("DROP TABLE IF EXISTS Locale"));
    db.executeUpdate(QStringLiteral("DROP TABLE IF EXISTS DefaultLocaleStrings"));
    db.executeUpdate(QStringLiteral("DROP TABLE IF EXISTS CustomerLocaleStrings"));

    // Every row of a table is tried even after one failed; the table then counts as failed.
    auto build = [&db](const QString& create, const QString& insert, const QList<QVariantList>& rows) {
        if (!db.executeUpdate(create))
            return false;
        bool ok = true;
        // The insert stands left of &&; the other way round, the first failure would skip the
        // remaining rows.
        for (const QVariantList& row : rows)
            ok = db.executeUpdate(insert, row) && ok;
        return ok;
    };

    QList<QVariantList> defaultRows;
    // All 18 texts are stored under LocaleId 0, English; Spanish gets none here.
    for (const auto& [key, value] : defaultReportTexts)
        defaultRows.append({0, key, value});
    // Relies on the order of defaultReportTexts: the intro and the title must stay its first two
    // entries.
    const QList<QVariantList> customerRows = {defaultRows.at(0), defaultRows.at(1)};

    // The ids are given explicitly because the counter would start at 1, while the texts refer to
    // 0. Keeping three separate results lets each table be built even when an earlier one failed.
    const bool locale = build(createLocale(), insertLocale(),
                              {{0, QStringLiteral("English")}, {1, QStringLiteral("Spanish")}});
    const bool defaults = build(createDefaultStrings(), insertDefaultString(), defaultRows);
    const bool customer = build(createCustomerStrings(), insertCustomerString(), customerRows);
    return locale && defaults && customer;
}

bool DatabaseCreator::columnExists(DatabaseConnection& db, const QString& columnName, const QString& tableName)
{
    // A pragma takes no bound values; the name is quoted so that no text can end the literal.
    QString quoted = tableName;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    ResultSetPtr rs = db.executeQuery(QStringLiteral("PRAGMA table_info('") + quoted + QStringLiteral("')"));
    if (!rs)
        return false;
    bool found = false;
    while (rs->next()) {
        // The match is exact: steps does not find a column declared as Steps.
        if (rs->stringForColumn(QStringLiteral("Name")) == columnName)
            found = true;
    }
    return found;
}
