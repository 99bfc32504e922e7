/*
 * Builds database files with DatabaseCreator and checks their structure and first rows against
 * texts written out here. A test creates the file, opens it again through its own connection and
 * reads sqlite_master and the tables, so it sees what was really stored. Further tests cover
 * creating over an existing file, a step that fails, an older format and a caller's own
 * transaction. The version to create is taken from the shared DBContext, so it must be set before
 * creation and put back afterwards.
 */
#include "DBContext.h"
#include "DatabaseConnection.h"
#include "DatabaseCreator.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QtTest>

namespace {

// The creation texts of the current format, as a new file must hold them.
const QList<QPair<QString, QString>> expectedObjects = {
    {QStringLiteral("Parameters"), QStringLiteral("CREATE TABLE [Parameters] ([Name] [CHAR(50)] NOT NULL PRIMARY KEY, [Value] [CHAR(50)] NOT NULL)")},
    {QStringLiteral("Instructor"), QStringLiteral("CREATE TABLE [Instructor] ([InstructorId] [BLOB(16)] NOT NULL PRIMARY KEY ASC,[InstructorName] [CHAR(50)] NOT NULL, [InstructorNumber] [CHAR(20)], [Username] [varchar](50) NULL, [AccessCode] [BLOB] NULL, [Active] [bit] NOT NULL DEFAULT 1, [Modified] [bit] NOT NULL DEFAULT 1)")},
    {QStringLiteral("Grade"), QStringLiteral("CREATE TABLE [Grade] ([GradeId] [BLOB(16)] NOT NULL PRIMARY KEY, [InstructorId] [BLOB(16)] NOT NULL REFERENCES Instructor(InstructorId), [GradeName] [CHAR(50)] NOT NULL, [Active] [bit] NOT NULL DEFAULT 1, [Modified] [bit] NOT NULL DEFAULT 1)")},
    {QStringLiteral("Roster"), QStringLiteral("CREATE TABLE [Roster] ([RosterId] [BLOB(16)] NOT NULL PRIMARY KEY,[PeClassId] [BLOB(16)] NOT NULL REFERENCES PeClass(PeClassId),[StudentId] [BLOB(16)] NOT NULL REFERENCES Student(StudentId),[PedometerId] [BLOB(16)] NULL REFERENCES Pedometer(PedometerId),[Active] [bit] NOT NULL DEFAULT 1,[Modified] [bit] NOT NULL DEFAULT 1)")},
    {QStringLiteral("PeClassIndex"), QStringLiteral("CREATE INDEX PeClassIndex ON Roster(PeClassId)")},
    {QStringLiteral("StudentIndex"), QStringLiteral("CREATE INDEX StudentIndex ON Roster(StudentId)")},
    {QStringLiteral("Pedometer"), QStringLiteral("CREATE TABLE [Pedometer]([PedometerId] [BLOB(16)] NOT NULL PRIMARY KEY,[PedNumber] [int] NOT NULL,[PedSerial] [varchar](50) NULL,[Modified] [bit] NOT NULL DEFAULT 1)")},
    {QStringLiteral("PeClass"), QStringLiteral("CREATE TABLE [PeClass]([PeClassId] [BLOB(16)] NOT NULL PRIMARY KEY,[PeClassName] [CHAR](50) NOT NULL,[PeClassDescription] [CHAR](500) NULL,[GradeId] [BLOB(16)] NOT NULL REFERENCES Grade(GradeId),[Active] [bit] NOT NULL DEFAULT 1,[Modified] [bit] NOT NULL DEFAULT 1)")},
    {QStringLiteral("Student"), QStringLiteral("CREATE TABLE [Student] ([StudentId] [BLOB(16)] NOT NULL PRIMARY KEY, [FirstName] [CHAR(50)] NOT NULL, [LastName] [CHAR(50)], [Gender] INT NOT NULL, [StudentNumber] [CHAR(50)] NULL,[ReportLangId] INTEGER NOT NULL DEFAULT 0,[Modified] [bit] NOT NULL DEFAULT 1)")},
    {QStringLiteral("StudentNumberIndex"), QStringLiteral("CREATE INDEX StudentNumberIndex ON Student(StudentNumber)")},
    {QStringLiteral("Workout"), QStringLiteral("CREATE TABLE [Workout]([WorkoutId] [BLOB(16)] NOT NULL PRIMARY KEY,[RosterId] [BLOB(16)] NOT NULL REFERENCES Roster(RosterId),[Steps] [int],[SPM] [int],[MVPA] [int],[ActiveTime] [int],[MVPA60] [int],[MVPA80] [int],[MVPA90] [int],[MVPA100] [int],[MVPA110] [int],[MVPA120] [int],[MVPA130] [int],[MVPA140] [int],[MVPA150] [int],[MVPA160] [int],[ReadTime] [datetime],[Modified] [bit] NOT NULL DEFAULT 1)")},
    {QStringLiteral("RosterIndex"), QStringLiteral("CREATE INDEX RosterIndex ON Workout(RosterId)")},
    {QStringLiteral("Locale"), QStringLiteral("CREATE TABLE [Locale] ([LangId] INTEGER NOT NULL DEFAULT 0 PRIMARY KEY AUTOINCREMENT UNIQUE,[Lang] TEXT UNIQUE)")},
    {QStringLiteral("DefaultLocaleStrings"), QStringLiteral("CREATE TABLE `DefaultLocaleStrings` (`StringId` INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT UNIQUE,`LocaleId` INTEGER NOT NULL,`Key` TEXT NOT NULL,`Value` TEXT NOT NULL,CONSTRAINT uq_DefaultLocaleStrings UNIQUE(LocaleId, Key))")},
    {QStringLiteral("CustomerLocaleStrings"), QStringLiteral("CREATE TABLE `CustomerLocaleStrings` (`StringId` INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT UNIQUE,`LocaleId` INTEGER NOT NULL,`Key` TEXT NOT NULL,`Value` TEXT NOT NULL,CONSTRAINT uq_CustomerLocaleStrings UNIQUE(LocaleId, Key))")},
};

// The order counts: the rows are compared in the order of their StringId. All 18 belong in the
// default table and the first two also in the customer table. Double spaces inside the texts are
// part of the comparison.
const QList<QPair<QString, QString>> expectedReportTexts = {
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

class TestSchema : public QObject {
    Q_OBJECT

private:
    // Replaced before each test, so no test finds a file left by another.
    std::unique_ptr<TestEnvironment> m_env;

    QString path() const { return m_env->documents() + QStringLiteral("/Varnix.db"); }

    // Maps each name to its creation text. Tables and indexes share one set of names in SQLite, so
    // no entry can overwrite another. The text comes back with its spacing and brackets as
    // written, which makes the comparison with the expected texts exact.
    static QMap<QString, QString> storedObjects(DatabaseConnection& db)
    {
        // What SQLite adds itself (sqlite_sequence, automatic indexes without text) is left out.
        QMap<QString, QString> objects;
        ResultSetPtr rs = db.executeQuery(QStringLiteral(
            "SELECT name, sql FROM sqlite_master WHERE name <> 'sqlite_sequence' AND sql IS NOT NULL"));
        // A failed query gives an empty map, which then shows up as missing objects in the
        // caller's comparison.
        while (rs && rs->next())
            objects.insert(rs->stringForColumn(QStringLiteral("name")), rs->stringForColumn(QStringLiteral("sql")));
        return objects;
    }

    // Returns -1 when the query fails, so a missing table is not confused with an empty one, which
    // gives 0.
    static int count(DatabaseConnection& db, const QString& table)
    {
        // A table name cannot be bound as a parameter, so it is joined to the text; callers pass
        // fixed names.
        ResultSetPtr rs = db.executeQuery(QStringLiteral("SELECT COUNT(*) FROM ") + table);
        return rs && rs->next() ? rs->intForColumnIndex(0) : -1;
    }

private slots:
    void init() { m_env = std::make_unique<TestEnvironment>(); }
    void cleanup()
    {
        // One test sets the version to 30, and the shared context would carry that into the tests
        // after it.
        DBContext::shared().setExpectedVersion(0);
        m_env.reset();
    }

    void newFileHoldsExactlyTheCurrentFormat()
    {
        QVERIFY(DatabaseCreator::createEmptyDatabaseWithFile(path()));
        DatabaseConnection db(path());
        QVERIFY(db.open());

        // Going through a map sorts both sides by name, so the order in which objects are created
        // does not matter.
        QMap<QString, QString> expected;
        for (const auto& [name, sql] : expectedObjects)
            expected.insert(name, sql);
        const QMap<QString, QString> stored = storedObjects(db);
        // The names are compared first, which catches extra objects as well as missing ones; the
        // loop below looks only at expected names and would miss an extra one.
        QCOMPARE(stored.keys(), expected.keys());
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QCOMPARE(stored.value(it.key()), it.value());

        ResultSetPtr rs = db.executeQuery(QStringLiteral("SELECT Name, Value FROM Parameters"));
        QVERIFY(rs && rs->next());
        QCOMPARE(rs->stringForColumn(QStringLiteral("Name")), QStringLiteral("Version"));
        QCOMPARE(rs->stringForColumn(QStringLiteral("Value")), QStringLiteral("31"));
        // The version must be the only parameter in a new file.
        QVERIFY(!rs->next());

        // Automatic numbering would begin at 1, so English can only have 0 if that number is
        // written explicitly. The report texts refer to it through their LocaleId.
        rs = db.executeQuery(QStringLiteral("SELECT LangId, Lang FROM Locale ORDER BY LangId"));
        QStringList locales;
        while (rs && rs->next())
            locales << QStringLiteral("%1 %2").arg(rs->intForColumn(QStringLiteral("LangId"))).arg(rs->stringForColumn(QStringLiteral("Lang")));
        QCOMPARE(locales, (QStringList{"0 English", "1 Spanish"}));

        // StringId is numbered automatically and grows with each insert, so sorting by it gives
        // back the order of insertion.
        rs = db.executeQuery(QStringLiteral("SELECT LocaleId, Key, Value FROM DefaultLocaleStrings ORDER BY StringId"));
        QList<QPair<QString, QString>> texts;
        while (rs && rs->next()) {
            QCOMPARE(rs->intForColumn(QStringLiteral("LocaleId")), 0);
            texts.append({rs->stringForColumn(QStringLiteral("Key")), rs->stringForColumn(QStringLiteral("Value"))});
        }
        // Comparing whole lists checks number, order, keys and values at once.
        QCOMPARE(texts, expectedReportTexts);

        rs = db.executeQuery(QStringLiteral("SELECT LocaleId, Key, Value FROM CustomerLocaleStrings ORDER BY StringId"));
        QList<QPair<QString, QString>> customer;
        while (rs && rs->next()) {
            QCOMPARE(rs->intForColumn(QStringLiteral("LocaleId")), 0);
            customer.append({rs->stringForColumn(QStringLiteral("Key")), rs->stringForColumn(QStringLiteral("Value"))});
        }
        // Only the introduction and the report title are expected as customer texts, with the same
        // wording as the defaults.
        QCOMPARE(customer, expectedReportTexts.mid(0, 2));

        // The tables for school data must exist but hold nothing; a missing one would give -1 and
        // fail as well.
        for (const char* table : {"Instructor", "Grade", "PeClass", "Student", "Roster", "Pedometer", "Workout"})
            QCOMPARE(count(db, QLatin1String(table)), 0);
    }

    void version30HasNoLocaleTables()
    {
        // Has to come before creation, which picks the format by this version.
        DBContext::shared().setExpectedVersion(30);
        QVERIFY(DatabaseCreator::createEmptyDatabaseWithFile(path()));
        DatabaseConnection db(path());
        QVERIFY(db.open());
        const QMap<QString, QString> stored = storedObjects(db);
        // The current format lists 15 objects; without Locale and the two tables of locale strings
        // 12 remain.
        QCOMPARE(stored.size(), expectedObjects.size() - 3);
        QVERIFY(!stored.contains(QStringLiteral("Locale")));
        QVERIFY(!stored.contains(QStringLiteral("DefaultLocaleStrings")));
        // The value column holds text, and reading it as an integer turns "30" into 30.
        ResultSetPtr rs = db.executeQuery(QStringLiteral("SELECT Value FROM Parameters WHERE Name = 'Version'"));
        QVERIFY(rs && rs->next());
        QCOMPARE(rs->intForColumnIndex(0), 30);
    }

    void creatingAgainEmptiesCoreTablesAndKeepsOthers()
    {
        QVERIFY(DatabaseCreator::createEmptyDatabaseWithFile(path()));
        {
            // The inner block ends this connection before the file is created again, so it cannot
            // stand in the way of the second creation.
            DatabaseConnection db(path());
            QVERIFY(db.open());
            // A one-byte id is enough here, since SQLite does not enforce the length in BLOB(16).
            // The table group_class is not part of the created format and stands for data that
            // creation must leave alone.
            QVERIFY(db.executeStatements(QStringLiteral(
                "INSERT INTO Instructor (InstructorId, InstructorName) VALUES (X'01', 'Ms. Reyes');"
                "CREATE TABLE group_class (grade TEXT, class TEXT);"
                "INSERT INTO group_class VALUES ('3', 'Gym');")));
        }
        // Runs on the existing file, which has to be rebuilt in place: deleting it first would
        // lose group_class.
        QVERIFY(DatabaseCreator::createEmptyDatabaseWithFile(path()));
        DatabaseConnection db(path());
        QVERIFY(db.open());
        // The instructor is gone while the foreign row stays. One version row and 18 texts, not 2
        // and 36, show that the fixed rows are replaced and not added a second time.
        QCOMPARE(count(db, QStringLiteral("Instructor")), 0);
        QCOMPARE(count(db, QStringLiteral("group_class")), 1);
        QCOMPARE(count(db, QStringLiteral("Parameters")), 1);
        QCOMPARE(count(db, QStringLiteral("DefaultLocaleStrings")), 18);
    }

    void failedStepDoesNotStopTheRest()
    {
        // A table holding the name of an index makes that index fail; everything else is still built.
        {
            DatabaseConnection db(path());
            QVERIFY(db.open());
            // An index may not take the name of an existing table, so creating RosterIndex on
            // Workout must fail.
            QVERIFY(db.executeStatements(QStringLiteral("CREATE TABLE RosterIndex (x);")));
        }
        // The failure is still reported, although the remaining steps are carried out.
        QVERIFY(!DatabaseCreator::createEmptyDatabaseWithFile(path()));
        DatabaseConnection db(path());
        QVERIFY(db.open());
        const QMap<QString, QString> stored = storedObjects(db);
        // Workout is the table that the failed index belongs to, so it must survive the loss of
        // its index.
        QVERIFY(stored.contains(QStringLiteral("Workout")));
        QVERIFY(stored.contains(QStringLiteral("CustomerLocaleStrings")));
        QCOMPARE(count(db, QStringLiteral("Parameters")), 1);
    }

    void unopenablePathFails()
    {
        // SQLite creates a missing file but not missing folders, so opening this path fails.
        const QString bad = m_env->root() + QStringLiteral("/no/such/folder/Varnix.db");
        QVERIFY(!DatabaseCreator::createEmptyDatabaseWithFile(bad));
        QVERIFY(!QFile::exists(bad));
    }

    void localeTablesJoinACallersTransaction()
    {
        QVERIFY(DatabaseCreator::createEmptyDatabaseWithFile(path()));
        DatabaseConnection db(path());
        QVERIFY(db.open());
        // Only Locale is removed, so the call meets one missing table and two that already exist
        // and are filled.
        QVERIFY(db.executeUpdate(QStringLiteral("DROP TABLE Locale")));
        // SQLite does not nest plain transactions. A begin inside the function would fail, and a
        // commit inside it would make the rollback below come too late.
        QVERIFY(db.beginTransaction());
        QVERIFY(DatabaseCreator::createLocaleTables(db));
        QCOMPARE(count(db, QStringLiteral("Locale")), 2);
        QVERIFY(db.rollback());
        // The table is gone again, which proves that its creation belonged to the caller's
        // transaction.
        QVERIFY(!db.tableExists(QStringLiteral("Locale")));
        QVERIFY(db.beginTransaction());
        QVERIFY(DatabaseCreator::createLocaleTables(db));
        QVERIFY(db.commit());
        QCOMPARE(count(db, QStringLiteral("Locale")), 2);
        // After a rollback and a second run that was committed there are still 18 texts, so
        // refilling an existing table does not double them.
        QCOMPARE(count(db, QStringLiteral("DefaultLocaleStrings")), 18);
    }

    void columnExists_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("exists");
        QTest::newRow("present") << "ReportLangId" << "Student" << true;
        // The match is exact in upper and lower case, although SQLite itself treats both spellings
        // as the same column.
        QTest::newRow("other case") << "reportlangid" << "Student" << false;
        QTest::newRow("absent column") << "Nickname" << "Student" << false;
        // A table that does not exist is answered with false, just like an absent column.
        QTest::newRow("absent table") << "ReportLangId" << "Pupil" << false;
        // The quote would end a string in SQL if the name were pasted in as it is, and the rest
        // would then be read as statements.
        QTest::newRow("quote in table name") << "ReportLangId" << "Student'); DROP TABLE Student; --" << false;
    }

    void columnExists()
    {
        QFETCH(QString, column);
        QFETCH(QString, table);
        QFETCH(bool, exists);
        QVERIFY(DatabaseCreator::createEmptyDatabaseWithFile(path()));
        DatabaseConnection db(path());
        QVERIFY(db.open());
        QCOMPARE(DatabaseCreator::columnExists(db, column, table), exists);
        // Matters for the row with the quote: the lookup must not have run the DROP TABLE in the
        // name.
        QVERIFY(db.tableExists(QStringLiteral("Student")));
    }
};

// The schema tests need no window system, so a core application is enough.
QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
