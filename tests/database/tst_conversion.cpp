/*
 * Writes small databases in the older formats, converts them and reads the results back with plain
 * SQL. Most tests run the whole chain through ConvertDatabase or DataLayerBackend and then check
 * the converted file, its backup, the folders and the log, while a few call the first step, the
 * version reader or the system user lookup directly. init gives each test a fresh environment and
 * a fixed system user, and cleanup closes the shared database and undoes the overrides. Tests that
 * need a version 30 file set the expected version to 30 for its creation and back to 0 before
 * converting.
 */
#include "ConversionFixtures.h"

#include "Convert10to20.h"
#include "ConvertDatabase.h"
#include "DBContext.h"
#include "DataLayerBackend.h"
#include "DatabaseConnection.h"
#include "DatabaseCreator.h"
#include "SystemUserInfo.h"
#include "TestEnvironment.h"

#include <QtTest>

using namespace ConversionFixtures;

namespace {

// The columns that hold UUIDs in the current format.
const QList<QPair<QString, QString>> idColumns = {
    {QStringLiteral("Instructor"), QStringLiteral("InstructorId")}, {QStringLiteral("Grade"), QStringLiteral("GradeId")},
    {QStringLiteral("Grade"), QStringLiteral("InstructorId")},      {QStringLiteral("PeClass"), QStringLiteral("PeClassId")},
    {QStringLiteral("PeClass"), QStringLiteral("GradeId")},         {QStringLiteral("Student"), QStringLiteral("StudentId")},
    {QStringLiteral("Roster"), QStringLiteral("RosterId")},         {QStringLiteral("Roster"), QStringLiteral("StudentId")},
    {QStringLiteral("Pedometer"), QStringLiteral("PedometerId")},   {QStringLiteral("Workout"), QStringLiteral("WorkoutId")},
    {QStringLiteral("Workout"), QStringLiteral("RosterId")},
};

// An SQL expression that joins the measured values of a workout w into one text. It fits the
// version 20 table and the current one, since both use these column names. Without quote, one NULL
// would turn the whole joined text into NULL; with it, Bob's workout starts with
// "300,90,12.5,NULL". The read time is left out because the conversion may rewrite it.
const QString workoutValues = QStringLiteral(
    "quote(w.Steps) || ',' || quote(w.SPM) || ',' || quote(w.MVPA) || ',' || quote(w.ActiveTime) || ',' || "
    "quote(w.MVPA60) || ',' || quote(w.MVPA80) || ',' || quote(w.MVPA90) || ',' || quote(w.MVPA100) || ',' || "
    "quote(w.MVPA110) || ',' || quote(w.MVPA120) || ',' || quote(w.MVPA130) || ',' || quote(w.MVPA140) || ',' || "
    "quote(w.MVPA150) || ',' || quote(w.MVPA160)");

} // namespace

class TestConversion : public QObject {
    Q_OBJECT

private:
    // Held by pointer so that init can build a new one for each test and cleanup can destroy it at
    // a chosen moment, after the database is closed.
    std::unique_ptr<TestEnvironment> m_env;

    QString path() const { return m_env->documents() + QStringLiteral("/Varnix.db"); }
    QString temporaryFolder() const { return m_env->root() + QStringLiteral("/tmp"); }

    // What every converted file must show: the current version, its locale rows, UUIDs as
    // 16-byte blobs and every row hanging from a row that exists.
    void verifyCurrentFormat(const QString& file, int unplacedRosterEntries)
    {
        // A failed QCOMPARE marks the test as failed but returns from this helper only, so the
        // calling test goes on with its next line.
        QCOMPARE(column(file, QStringLiteral("SELECT Value FROM Parameters WHERE Name = 'Version'")),
                 QStringList{QStringLiteral("31")});
        QCOMPARE(count(file, QStringLiteral("SELECT COUNT(*) FROM Locale")), 2);
        QCOMPARE(count(file, QStringLiteral("SELECT COUNT(*) FROM DefaultLocaleStrings")), 18);
        QCOMPARE(count(file, QStringLiteral("SELECT COUNT(*) FROM CustomerLocaleStrings")), 2);
        QCOMPARE(count(file, QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('Student') WHERE name = 'ReportLangId'")), 1);
        // typeof gives 'null' for NULL, which is not 'blob', so a missing id is counted here as
        // well as one of the wrong type or length.
        for (const auto& [table, id] : idColumns) {
            QCOMPARE(count(file, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE typeof(%2) != 'blob' OR length(%2) != 16")
                                     .arg(table, id)),
                     0);
        }
        // Checked apart from idColumns because NULL is allowed here: it stands for a student
        // without a pedometer.
        QCOMPARE(count(file, QStringLiteral("SELECT COUNT(*) FROM Roster WHERE PedometerId IS NOT NULL AND "
                                            "(typeof(PedometerId) != 'blob' OR length(PedometerId) != 16)")),
                 0);
        // Follows the links from child to parent. A NULL link would slip through NOT IN, because
        // the comparison gives NULL and not true, but the loop over idColumns has already ruled
        // that out for these columns.
        QCOMPARE(count(file, QStringLiteral("SELECT COUNT(*) FROM Grade WHERE InstructorId NOT IN (SELECT InstructorId FROM Instructor)")), 0);
        QCOMPARE(count(file, QStringLiteral("SELECT COUNT(*) FROM PeClass WHERE GradeId NOT IN (SELECT GradeId FROM Grade)")), 0);
        QCOMPARE(count(file, QStringLiteral("SELECT COUNT(*) FROM Roster WHERE StudentId NOT IN (SELECT StudentId FROM Student)")), 0);
        QCOMPARE(count(file, QStringLiteral("SELECT COUNT(*) FROM Roster WHERE PedometerId IS NOT NULL AND PedometerId NOT IN (SELECT PedometerId FROM Pedometer)")), 0);
        QCOMPARE(count(file, QStringLiteral("SELECT COUNT(*) FROM Workout WHERE RosterId NOT IN (SELECT RosterId FROM Roster)")), 0);
        // Entries without a class are counted in two ways, by a class that is not found and by the
        // value stored for no class. Both must give the same number, since an id left over from a
        // dropped class would raise only the first count.
        QCOMPARE(count(file, QStringLiteral("SELECT COUNT(*) FROM Roster WHERE PeClassId NOT IN (SELECT PeClassId FROM PeClass)")),
                 unplacedRosterEntries);
        QCOMPARE(count(file, QStringLiteral("SELECT COUNT(*) FROM Roster WHERE PeClassId = ''")), unplacedRosterEntries);
        // A student without a roster entry would belong to no list, so even one whose class was
        // dropped must have an entry.
        QCOMPARE(count(file, QStringLiteral("SELECT COUNT(*) FROM Student WHERE StudentId NOT IN (SELECT StudentId FROM Roster)")), 0);
        // The version 30 test stores its rows with Active 0, so this also shows that the
        // conversion switches them to 1.
        for (const char* table : {"Instructor", "Grade", "PeClass", "Roster"})
            QCOMPARE(count(file, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Active != 1").arg(QLatin1String(table))), 0);
        // SQLite answers with the single row "ok" when it finds no damage, and otherwise with one
        // row per problem.
        QCOMPARE(column(file, QStringLiteral("PRAGMA integrity_check")), QStringList{QStringLiteral("ok")});
    }

    // After a conversion the folder holds the converted file and its backup, the temporary
    // folder nothing.
    void verifyFolders(const QString& backupName)
    {
        // entriesOf also lists hidden files, so a leftover journal or log file beside the database
        // would make this comparison fail. It sorts the names, which puts the database before its
        // backup.
        QCOMPARE(entriesOf(m_env->documents()), (QStringList{QStringLiteral("Varnix.db"), backupName}));
        QCOMPARE(entriesOf(temporaryFolder()), QStringList());
    }

private slots:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        // The first format stores no instructor, so its conversion takes one from the system user.
        // A fixed user makes that row the same on every machine.
        SystemUserInfo::setOverride(SystemUserInfo::User{QStringLiteral("Pat Q. Teacher"), QStringLiteral("pteacher")});
    }

    void cleanup()
    {
        SystemUserInfo::setOverride(std::nullopt);
        DBContext::shared().closeDatabase();
        // Repeats what the version 30 tests do themselves, because a failed check returns from a
        // test early and would leave 30 set for the next one.
        DBContext::shared().setExpectedVersion(0);
        m_env.reset();
    }

    // Opening an SQLite connection normally creates a missing file, so the converter has to notice
    // the absence first. The empty folders show that neither a database nor a backup nor a
    // temporary copy was made.
    void missingFileMakesNothing()
    {
        ConvertDatabase converter;
        QCOMPARE(converter.convertDb(path()), ConversionResult::NoFile);
        QCOMPARE(entriesOf(m_env->documents()), QStringList());
        QCOMPARE(entriesOf(temporaryFolder()), QStringList());
    }

    // Each step must start at the version where the one before it ends. A version 10 file then has
    // a path through all three steps, while a version 30 file needs only the last.
    void chainHasThreeStepsInOrder()
    {
        ConvertDatabase converter;
        QCOMPARE(converter.converters().size(), size_t(3));
        const QList<QPair<int, int>> expected = {{10, 20}, {20, 30}, {30, 31}};
        for (size_t i = 0; i < 3; ++i) {
            QCOMPARE(converter.converters()[i]->getStartingVersionNumber(), expected[int(i)].first);
            QCOMPARE(converter.converters()[i]->getEndingVersionNumber(), expected[int(i)].second);
        }
    }

    void version20FileConvertsWithEveryRow()
    {
        writeDatabase(path(), {version20Schema, version20Rows});
        // Taken before the conversion, while no connection is open, so that the backup can be
        // compared with the source byte for byte.
        const QByteArray original = fileHash(path());
        // The integer ids do not survive the conversion, so each workout is tied to its student by
        // first name. Sorting by the finished text gives the same order before and after, whatever
        // the ids are.
        const QStringList originalWorkouts = column(path(), QStringLiteral(
            "SELECT s.FirstName || ':' || %1 FROM Workout w JOIN Student s ON s.StudentId = w.StudentId ORDER BY 1").arg(workoutValues));

        ConvertDatabase converter;
        QCOMPARE(converter.convertDb(path()), ConversionResult::Converted);

        QCOMPARE(fileHash(path() + QStringLiteral("1.backup")), original);
        verifyFolders(QStringLiteral("Varnix.db1.backup"));
        // The one entry without a class is Dee's. Instructor 99 does not exist, so grade 3 is
        // dropped, with it class 3, and Dee is left with no class to belong to.
        verifyCurrentFormat(path(), 1);

        // quote keeps a NULL apart from a text: Sam's missing number must still be NULL and not
        // have become an empty string.
        QCOMPARE(column(path(), QStringLiteral("SELECT InstructorName || '/' || quote(InstructorNumber) FROM Instructor ORDER BY 1")),
                 (QStringList{QStringLiteral("Pat Teacher/'T-1'"), QStringLiteral("Sam Coach/NULL")}));
        QCOMPARE(column(path(), QStringLiteral("SELECT i.InstructorName || '/' || g.GradeName FROM Grade g JOIN Instructor i USING (InstructorId) ORDER BY 1")),
                 (QStringList{QStringLiteral("Pat Teacher/3rd"), QStringLiteral("Sam Coach/4th")}));
        QCOMPARE(column(path(), QStringLiteral("SELECT g.GradeName || '/' || c.PeClassName || '/' || quote(c.PeClassDescription) FROM PeClass c JOIN Grade g USING (GradeId) ORDER BY 1")),
                 (QStringList{QStringLiteral("3rd/Room 1/'Morning'"), QStringLiteral("4th/Room 2/NULL")}));
        // The LEFT JOIN keeps Dee in the list although she has no class. Cid shows how gaps are
        // filled: a NULL gender becomes 2, while his last name and student number stay NULL.
        // Version 20 had no report language, so each student gets 0.
        QCOMPARE(column(path(), QStringLiteral(
                     "SELECT s.FirstName || '/' || quote(s.LastName) || '/' || s.Gender || '/' || quote(s.StudentNumber) || '/' || "
                     "s.ReportLangId || '/' || coalesce(c.PeClassName, quote(r.PeClassId)) FROM Student s JOIN Roster r USING (StudentId) "
                     "LEFT JOIN PeClass c ON c.PeClassId = r.PeClassId ORDER BY 1")),
                 (QStringList{QStringLiteral("Ann/'Lee'/1/'S1'/0/Room 1"), QStringLiteral("Bob/'Ray'/0/'S2'/0/Room 1"),
                              QStringLiteral("Cid/NULL/2/NULL/0/Room 2"), QStringLiteral("Dee/'Orphan'/1/'S4'/0/''"),
                              QStringLiteral("Eve/'Zed'/1/'S5'/0/Room 2")}));
        // Ann and Bob share one row for number 5, and Dee brings 7. Eve's 0 and Cid's NULL stand
        // for no pedometer and make no row.
        QCOMPARE(column(path(), QStringLiteral("SELECT PedNumber FROM Pedometer ORDER BY 1")),
                 (QStringList{QStringLiteral("5"), QStringLiteral("7")}));
        // Ann and Bob share pedometer 5 in Room 1: one of them keeps it.
        QCOMPARE(column(path(), QStringLiteral("SELECT s.FirstName || '/' || p.PedNumber FROM Roster r JOIN Student s USING (StudentId) "
                                               "JOIN Pedometer p USING (PedometerId) WHERE s.FirstName IN ('Ann', 'Bob') ORDER BY 1")).size(),
                 1);
        // Dee keeps pedometer 7 even though her class is gone. Cid and Eve had none and do not
        // appear.
        QCOMPARE(column(path(), QStringLiteral("SELECT s.FirstName || '/' || p.PedNumber FROM Roster r JOIN Student s USING (StudentId) "
                                               "JOIN Pedometer p USING (PedometerId) WHERE s.FirstName NOT IN ('Ann', 'Bob') ORDER BY 1")),
                 QStringList{QStringLiteral("Dee/7")});

        // The workout now reaches its student through the roster instead of directly. Equal lists
        // mean that no workout was lost, doubled, changed or given to another student.
        QCOMPARE(column(path(), QStringLiteral(
                     "SELECT s.FirstName || ':' || %1 FROM Workout w JOIN Roster r USING (RosterId) JOIN Student s USING (StudentId) ORDER BY 1")
                                    .arg(workoutValues)),
                 originalWorkouts);
        // Sorted by steps from 50 to 4100. Text that is no time and NULL stay as they are;
        // "9/2/2015 3:04:05 PM" becomes 15:04:05 in the common form, and "2015-9-1 8:05:07" gets
        // its zeros. The time ending in Z is UTC and moves from 10:00 to 05:00, as local time here
        // is five hours behind on that date.
        QCOMPARE(column(path(), QStringLiteral("SELECT quote(w.ReadTime) FROM Workout w ORDER BY w.Steps")),
                 (QStringList{QStringLiteral("'not a time'"), QStringLiteral("NULL"), QStringLiteral("'2015-09-02 15:04:05'"),
                              QStringLiteral("'2015-09-01 05:00:00'"), QStringLiteral("'2015-09-01 08:30:00'"),
                              QStringLiteral("'2015-09-01 08:05:07'")}));

        // value(0) gives an empty text when no line matches, so a missing summary fails the checks
        // below with a message instead of reading past the end of the list.
        const QString summary = m_env->systemLogLines.filter(QStringLiteral("Convert20to30: copied")).value(0);
        QVERIFY2(summary.contains(QStringLiteral("skipped 1 grades whose instructor and 1 classes")), qPrintable(summary));
        QVERIFY2(summary.contains(QStringLiteral("1 students kept with no class")), qPrintable(summary));
        // The three are the workouts with 99, 300 and 4100 steps. The one with 4000 steps already
        // had the right form, and the NULL is not counted as kept: the 1 in the next check is the
        // text "not a time".
        QVERIFY2(summary.contains(QStringLiteral("3 read times rewritten")), qPrintable(summary));
        QVERIFY2(summary.contains(QStringLiteral("1 kept as they were")), qPrintable(summary));
        QVERIFY2(summary.contains(QStringLiteral("1 roster entries lost a pedometer")), qPrintable(summary));
    }

    // The values are pasted into the SQL as written, so SQLite reads them as real numbers. A real
    // number counts as a pedometer number only if it is whole and fits in 64 bits.
    void realPedometerNumbers_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("pedometers");
        QTest::newRow("whole real") << "5.0" << QStringList{QStringLiteral("5")};
        QTest::newRow("fraction") << "5.5" << QStringList();
        QTest::newRow("far beyond 64 bits") << "1e300" << QStringList();
        QTest::newRow("far below 64 bits") << "-1e300" << QStringList();
        // This is 2 to the power of 63, one more than the largest signed 64-bit integer.
        // Converting such a value to an integer without a range check is undefined in C++.
        QTest::newRow("just past 64 bits") << "9223372036854775808.0" << QStringList();
        QTest::newRow("infinite") << "9e999" << QStringList();
    }

    void realPedometerNumbers()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, pedometers);
        writeDatabase(path(), {version20Schema, QStringLiteral(
            "INSERT INTO Parameters VALUES ('Version', '20');"
            "INSERT INTO Instructor VALUES (1, 'Pat Teacher', NULL, NULL); INSERT INTO Grade VALUES (1, '3rd', 1);"
            "INSERT INTO PeClass VALUES (1, 'Room 1', 1, NULL); INSERT INTO Student VALUES (1, 1, 'Ann', 'Lee', %1, 1, 'S1');").arg(stored)});
        ConvertDatabase converter;
        QCOMPARE(converter.convertDb(path()), ConversionResult::Converted);
        QCOMPARE(column(path(), QStringLiteral("SELECT PedNumber FROM Pedometer p JOIN Roster r USING (PedometerId)")), pedometers);
        // A number that cannot be used costs the student the pedometer, not the place in the
        // class.
        QCOMPARE(count(path(), QStringLiteral("SELECT COUNT(*) FROM Roster")), 1);
    }

    void rowsLeftOutAreCountedAndTold()
    {
        // Two workouts of a student that does not exist, on top of the orphan grade, the lost
        // class and its student of the school.
        writeDatabase(path(), {version20Schema, version20Rows, QStringLiteral(
            "INSERT INTO Workout (StudentId, PedNumber, Steps) VALUES (99, 1, 1), (98, 1, 2);")});
        DataLayerBackend backend;
        // The backend reports success as 0. Rows left out do not make the conversion fail; they
        // are told in the notice instead.
        QCOMPARE(backend.convertDb(path()), 0);
        const QString notice = backend.lastConversionNotice();
        // The counts follow from the rows: grade 3 names instructor 99, class 3 falls with that
        // grade, Dee falls out of class 3, and the two added workouts name students 98 and 99. The
        // full backup path must be in the text, so that the user can find what was left out.
        for (const QString& part : {QStringLiteral("1 grade(s) whose instructor was not found"),
                                    QStringLiteral("1 class(es) whose grade was not found"),
                                    QStringLiteral("1 student(s) of a class that was not carried over"),
                                    QStringLiteral("2 workout(s) whose student was not found"),
                                    QStringLiteral("The backup %1 keeps them").arg(path() + QStringLiteral("1.backup"))})
            QVERIFY2(notice.contains(part), qPrintable(notice));
        QVERIFY(!m_env->systemLogLines.filter(QStringLiteral("left out: ")).isEmpty());
        // Makes sure that the notice is true: both orphan workouts are still in the backup.
        QCOMPARE(count(path() + QStringLiteral("1.backup"), QStringLiteral("SELECT COUNT(*) FROM Workout WHERE StudentId IN (98, 99)")), 2);

        // A file whose rows all fit says nothing.
        writeDatabase(m_env->documents() + QStringLiteral("/Clean.db"), {version20Schema, QStringLiteral(
            "INSERT INTO Parameters VALUES ('Version', '20'); INSERT INTO Instructor VALUES (1, 'Pat', NULL, NULL);"
            "INSERT INTO Grade VALUES (1, '3rd', 1); INSERT INTO PeClass VALUES (1, 'Room 1', 1, NULL);"
            "INSERT INTO Student VALUES (1, 1, 'Ann', 'Lee', 5, 1, 'S1');"
            "INSERT INTO Workout (StudentId, PedNumber, Steps) VALUES (1, 5, 10);")});
        // The same backend is used again on purpose. The notice of the first conversion must be
        // gone and not be shown for a file that lost nothing.
        QCOMPARE(backend.convertDb(m_env->documents() + QStringLiteral("/Clean.db")), 0);
        QCOMPARE(backend.lastConversionNotice(), QString());
    }

    // An existing backup must not be overwritten. With 1 taken, the new one gets 2, and the hash
    // of the older file shows that its content was not touched.
    void backupTakesTheNextFreeNumber()
    {
        writeDatabase(path(), {version20Schema, version20Rows});
        const QByteArray original = fileHash(path());
        QFile taken(path() + QStringLiteral("1.backup"));
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.write("an older backup");
        taken.close();

        ConvertDatabase converter;
        QCOMPARE(converter.convertDb(path()), ConversionResult::Converted);
        QCOMPARE(fileHash(path() + QStringLiteral("2.backup")), original);
        QCOMPARE(fileHash(path() + QStringLiteral("1.backup")),
                 QCryptographicHash::hash("an older backup", QCryptographicHash::Sha256).toHex());
        // verifyFolders expects exactly one backup, so the three names are listed here.
        QCOMPARE(entriesOf(m_env->documents()),
                 (QStringList{QStringLiteral("Varnix.db"), QStringLiteral("Varnix.db1.backup"), QStringLiteral("Varnix.db2.backup")}));
    }

    void version10FileConvertsWithEveryPlacedRow()
    {
        // The number 41 in the sequence table lets this run also cover a file that has one; the
        // details are tested in version10StepSetsTheNextPedometerNumber.
        writeDatabase(path(), {version10Schema, version10Sequence, version10Rows,
                               QStringLiteral("INSERT INTO pedometer_number_sequence VALUES (41);")});
        const QByteArray original = fileHash(path());

        ConvertDatabase converter;
        QCOMPARE(converter.convertDb(path()), ConversionResult::Converted);

        QCOMPARE(fileHash(path() + QStringLiteral("1.backup")), original);
        verifyFolders(QStringLiteral("Varnix.db1.backup"));
        // No entry without a class is expected, in contrast to version 20: a version 10 student
        // whose class is not found is left out altogether.
        verifyCurrentFormat(path(), 0);
        // The first step leaves these tables in place, so this shows that they do not reach the
        // finished file.
        QCOMPARE(count(path(), QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name IN ('user', 'group_class', 'Pedometer_data')")), 0);

        QCOMPARE(column(path(), QStringLiteral("SELECT InstructorName || '/' || InstructorNumber FROM Instructor")),
                 QStringList{QStringLiteral("Pat Q. Teacher/pteacher")});
        // Grade and class names are stored with blanks and a tab around them, and must be trimmed
        // to "3", "4" and "B". Grade "9" is absent because no class was listed for it.
        QCOMPARE(column(path(), QStringLiteral("SELECT GradeName FROM Grade ORDER BY 1")),
                 (QStringList{QStringLiteral("3"), QStringLiteral("4")}));
        // A class listed twice stays two classes; the conversion does not merge them.
        QCOMPARE(column(path(), QStringLiteral("SELECT g.GradeName || '/' || c.PeClassName FROM PeClass c JOIN Grade g USING (GradeId) ORDER BY 1")),
                 (QStringList{QStringLiteral("3/A"), QStringLiteral("3/A"), QStringLiteral("4/B")}));
        // The full name is split in two, and a suffix stays with the last name: "Dr. John Paul
        // Smith Jr." becomes "Dr John Paul" and "Smith Jr", without the dots. "M" gives gender 0
        // and "F" gives 1, but the lower-case "m" is not recognised and gives 2. The pedometer
        // "abc" is no number, so Mrs Jones has none.
        QCOMPARE(column(path(), QStringLiteral(
                     "SELECT s.FirstName || '|' || s.LastName || '|' || s.Gender || '|' || quote(s.StudentNumber) || '|' || "
                     "g.GradeName || c.PeClassName || '|' || coalesce(p.PedNumber, 'none') FROM Student s JOIN Roster r USING (StudentId) "
                     "JOIN PeClass c USING (PeClassId) JOIN Grade g USING (GradeId) LEFT JOIN Pedometer p ON p.PedometerId = r.PedometerId ORDER BY 1")),
                 (QStringList{QStringLiteral("Dr John Paul|Smith Jr|2|''|3A|7"), QStringLiteral("John|Smith|0|''|3A|12"),
                              QStringLiteral("Mrs|Jones|1|''|4B|none")}));
        // Both students of the class listed twice are in the same one of the two.
        QCOMPARE(count(path(), QStringLiteral("SELECT COUNT(DISTINCT r.PeClassId) FROM Roster r JOIN Student s USING (StudentId) WHERE s.LastName LIKE 'Smith%'")), 1);
        // Durations become seconds: "5:30" is 5 * 60 + 30 = 330, "1:02:03" is 3600 + 120 + 3 =
        // 3723, and a plain "45" stays 45. Empty texts and "61:00" give 0. The two read times were
        // written in different forms and come out alike. Jones is found although blanks surround
        // her name and class differently in the two tables.
        QCOMPARE(column(path(), QStringLiteral(
                     "SELECT s.LastName || ':' || %1 || ',' || quote(w.ReadTime) FROM Workout w JOIN Roster r USING (RosterId) JOIN Student s USING (StudentId) ORDER BY 1")
                                    .arg(workoutValues)),
                 (QStringList{QStringLiteral("Jones:2500,110,45,0,0,0,0,0,0,0,0,0,0,0,'2009-03-05 14:22:10'"),
                              QStringLiteral("Smith:4000,120,330,3723,10,20,30,40,50,60,70,80,90,100,'2009-03-05 14:22:10'")}));
        // The student left out is Nobody of grade 9, and the workout is his. The class listed
        // twice does not count as skipped.
        QVERIFY(!m_env->systemLogLines.filter(QStringLiteral("skipped 0 classes, 1 students and 1 workouts")).isEmpty());
    }

    // Both kinds of file call themselves version 30, so the last step has to look at the table
    // itself to learn whether the column is there.
    void version30File_data()
    {
        QTest::addColumn<bool>("hasReportLanguage");
        QTest::newRow("with ReportLangId") << true;
        QTest::newRow("without ReportLangId") << false;
    }

    void version30File()
    {
        QFETCH(bool, hasReportLanguage);
        // Makes the creator write a version 30 file. The value goes back to 0 right after, so that
        // the conversion aims at the current version again.
        DBContext::shared().setExpectedVersion(30);
        QVERIFY(DatabaseCreator::createEmptyDatabaseWithFile(path()));
        DBContext::shared().setExpectedVersion(0);
        // The creator's table has the report language column. For the second case the table is
        // dropped and built again without it before the student is added.
        const QString student = hasReportLanguage
            ? QStringLiteral("INSERT INTO Student (StudentId, FirstName, LastName, Gender, StudentNumber, ReportLangId) "
                             "VALUES (x'00000000000000000000000000000004', 'Ann', 'Lee', 1, 'S1', 1);")
            : QStringLiteral("DROP TABLE Student; CREATE TABLE [Student] ([StudentId] [BLOB(16)] NOT NULL PRIMARY KEY, "
                             "[FirstName] [CHAR(50)] NOT NULL, [LastName] [CHAR(50)], [Gender] INT NOT NULL, [StudentNumber] "
                             "[CHAR(50)] NULL,[Modified] [bit] NOT NULL DEFAULT 1);"
                             "INSERT INTO Student (StudentId, FirstName, LastName, Gender, StudentNumber) "
                             "VALUES (x'00000000000000000000000000000004', 'Ann', 'Lee', 1, 'S1');");
        // The ids are fixed so that they can be recognised afterwards, and the rows start with
        // Active 0, which the conversion has to change.
        writeDatabase(path(), {QStringLiteral(
            "INSERT INTO Instructor (InstructorId, InstructorName, Active) VALUES (x'00000000000000000000000000000001', 'Pat', 0);"
            "INSERT INTO Grade (GradeId, InstructorId, GradeName, Active) VALUES (x'00000000000000000000000000000002', x'00000000000000000000000000000001', '3rd', 0);"
            "INSERT INTO PeClass (PeClassId, PeClassName, GradeId, Active) VALUES (x'00000000000000000000000000000003', 'Room 1', x'00000000000000000000000000000002', 0);"
            "INSERT INTO Roster (RosterId, PeClassId, StudentId, Active) VALUES (x'00000000000000000000000000000005', x'00000000000000000000000000000003', x'00000000000000000000000000000004', 0);"
            "INSERT INTO Workout (WorkoutId, RosterId, Steps, ReadTime) VALUES (x'00000000000000000000000000000006', x'00000000000000000000000000000005', 1234, '2016-01-02 03:04:05');"),
            student});
        // These two checks prove the starting point: the file really says 30 and has no Locale
        // table yet. Without them the test could pass on a file that was current from the start.
        QCOMPARE(column(path(), QStringLiteral("SELECT Value FROM Parameters")), QStringList{QStringLiteral("30")});
        QCOMPARE(count(path(), QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'Locale'")), 0);
        const QByteArray original = fileHash(path());

        ConvertDatabase converter;
        QCOMPARE(converter.convertDb(path()), ConversionResult::Converted);

        QCOMPARE(fileHash(path() + QStringLiteral("1.backup")), original);
        verifyFolders(QStringLiteral("Varnix.db1.backup"));
        verifyCurrentFormat(path(), 0);
        // The ids must survive unchanged here, since version 30 already uses UUIDs. A stored
        // report language of 1 is kept, and a file without the column gets 0.
        QCOMPARE(column(path(), QStringLiteral("SELECT hex(w.WorkoutId) || '/' || w.Steps || '/' || w.ReadTime || '/' || hex(s.StudentId) || '/' || s.ReportLangId "
                                               "FROM Workout w JOIN Roster r USING (RosterId) JOIN Student s USING (StudentId)")),
                 QStringList{QStringLiteral("00000000000000000000000000000006/1234/2016-01-02 03:04:05/00000000000000000000000000000004/%1")
                                 .arg(hasReportLanguage ? 1 : 0)});
    }

    void writeAheadLogFileLeavesNoCompanionFiles_data()
    {
        QTest::addColumn<int>("version");
        QTest::newRow("version 20") << 20;
        QTest::newRow("version 30") << 30;
    }

    void writeAheadLogFileLeavesNoCompanionFiles()
    {
        QFETCH(int, version);
        if (version == 20) {
            // SQLite remembers this mode in the file itself, so later connections use a
            // write-ahead log too and may put -wal and -shm files beside the database.
            writeDatabase(path(), {version20Schema, version20Rows, QStringLiteral("PRAGMA journal_mode = WAL;")});
        } else {
            DBContext::shared().setExpectedVersion(30);
            QVERIFY(DatabaseCreator::createEmptyDatabaseWithFile(path()));
            DBContext::shared().setExpectedVersion(0);
            writeDatabase(path(), {QStringLiteral("PRAGMA journal_mode = WAL;")});
        }
        // Closed cleanly, so the log was folded into the file and removed.
        QCOMPARE(entriesOf(m_env->documents()), QStringList{QStringLiteral("Varnix.db")});
        // The hash covers the main file only. It stands for the whole database because the check
        // above has shown that no log with further changes lies beside it.
        const QByteArray original = fileHash(path());

        ConvertDatabase converter;
        QCOMPARE(converter.convertDb(path()), ConversionResult::Converted);

        verifyFolders(QStringLiteral("Varnix.db1.backup"));
        QCOMPARE(fileHash(path() + QStringLiteral("1.backup")), original);
        // The converted file must be back in the ordinary mode, or the next program to open it
        // would create companion files again.
        QCOMPARE(column(path(), QStringLiteral("PRAGMA journal_mode")), QStringList{QStringLiteral("delete")});
        // The version 20 rows include Dee, who has no class; the version 30 file is empty.
        verifyCurrentFormat(path(), version == 20 ? 1 : 0);
        // Looks a second time because the checks in between opened the file, which could itself
        // have left companion files behind.
        QCOMPARE(entriesOf(m_env->documents()), (QStringList{QStringLiteral("Varnix.db"), QStringLiteral("Varnix.db1.backup")}));
    }

    void convertedFileKeepsThePermissionsOfTheSource()
    {
        writeDatabase(path(), {version20Schema, version20Rows});
        // Readable by group and others, which a file newly made for temporary use often is not. A
        // conversion that merely put such a file in place would lose these rights.
        const QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
        QVERIFY(QFile::setPermissions(path(), permissions));
        ConvertDatabase converter;
        QCOMPARE(converter.convertDb(path()), ConversionResult::Converted);
        // The backup serves as the reference instead of the constant, because on Unix Qt also
        // reports flags for the current user, which the constant does not contain.
        QCOMPARE(QFileInfo(path()).permissions(), QFileInfo(path() + QStringLiteral("1.backup")).permissions());
        QVERIFY(QFileInfo(path()).permissions() & QFile::ReadOther);
    }

    // Without Pedometer_data the first step has nothing to read the workouts from and must fail.
    // The same list of names before and after shows that tables made up to that point were taken
    // back.
    void failedVersion10StepLeavesNoNewTable()
    {
        writeDatabase(path(), {version10Schema, version10Rows, QStringLiteral("DROP TABLE Pedometer_data;")});
        const QStringList before = column(path(), QStringLiteral("SELECT name FROM sqlite_master ORDER BY name"));
        Convert10to20 step;
        QVERIFY(!step.convertDatabase(path()));
        QCOMPARE(column(path(), QStringLiteral("SELECT name FROM sqlite_master ORDER BY name")), before);
        QVERIFY(!m_env->systemLogLines.filter(QStringLiteral("Varnix: Conversion failed: ")).isEmpty());
    }

    // A file that is already current needs no step, yet convertDb still reports Converted and
    // leaves a backup, just as for an older file.
    void currentFileIsRewrittenUnchanged()
    {
        QVERIFY(DatabaseCreator::createEmptyDatabaseWithFile(path()));
        ConvertDatabase converter;
        QCOMPARE(converter.convertDb(path()), ConversionResult::Converted);
        verifyCurrentFormat(path(), 0);
        verifyFolders(QStringLiteral("Varnix.db1.backup"));
    }

    void openDatabaseOfThatPathIsClosedFirst()
    {
        QVERIFY(DatabaseCreator::createEmptyDatabaseWithFile(path()));
        QCOMPARE(DBContext::shared().openDatabaseWithFilename(path()), 1);
        QVERIFY(DBContext::shared().dbQueue());
        ConvertDatabase converter;
        QCOMPARE(converter.convertDb(path()), ConversionResult::Converted);
        // The converter replaces the file, so a shared connection to that path must not stay open
        // on the old one. The caller has to open the database again afterwards.
        QVERIFY(!DBContext::shared().dbQueue());
    }

    // The counterpart of the test above: only a connection to the converted path is closed. Both
    // the queue and the path of the other database must be untouched.
    void openDatabaseOfAnotherPathStaysOpen()
    {
        const QString other = m_env->documents() + QStringLiteral("/Other.db");
        QVERIFY(DatabaseCreator::createEmptyDatabaseWithFile(other));
        QCOMPARE(DBContext::shared().openDatabaseWithFilename(other), 1);
        writeDatabase(path(), {version20Schema, version20Rows});
        ConvertDatabase converter;
        QCOMPARE(converter.convertDb(path()), ConversionResult::Converted);
        QVERIFY(DBContext::shared().dbQueue());
        QCOMPARE(DBContext::shared().databasePath(), other);
    }

    // A file without a Parameters table is taken for the first format and gives 10. If the table
    // exists, a missing version row or one without a number gives -1, so a damaged file is not
    // mistaken for an old one. Of "20 (school copy)" only the leading number counts.
    void versionIsReadAsStored_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("version");
        QTest::newRow("no Parameters table") << QStringLiteral("CREATE TABLE user (x);") << 10;
        QTest::newRow("version row") << QStringLiteral("CREATE TABLE Parameters (Name, Value); INSERT INTO Parameters VALUES ('Version', '30');") << 30;
        QTest::newRow("no version row") << QStringLiteral("CREATE TABLE Parameters (Name, Value);") << -1;
        QTest::newRow("version with words after it") << QStringLiteral("CREATE TABLE Parameters (Name, Value); INSERT INTO Parameters VALUES ('Version', '20 (school copy)');") << 20;
        QTest::newRow("version without a number") << QStringLiteral("CREATE TABLE Parameters (Name, Value); INSERT INTO Parameters VALUES ('Version', 'unknown');") << -1;
    }

    void versionIsReadAsStored()
    {
        QFETCH(QString, script);
        QFETCH(int, version);
        writeDatabase(path(), {script});
        QCOMPARE(ConvertDatabase::getDatabaseVersionNumber(path()), version);
    }

    void version10StepSetsTheNextPedometerNumber_data()
    {
        QTest::addColumn<QString>("sequence");
        QTest::addColumn<QString>("next");
        QTest::newRow("no sequence table") << QString() << QStringLiteral("1");
        QTest::newRow("empty sequence") << QStringLiteral("") << QStringLiteral("1");
        // The sequence holds the last number given out, so the next is one higher. Numbers run
        // from 1 to 199999: 199998 gives 199999, while 199999 and larger values start again at 1.
        QTest::newRow("41") << QStringLiteral("41") << QStringLiteral("42");
        QTest::newRow("199998") << QStringLiteral("199998") << QStringLiteral("199999");
        QTest::newRow("199999 wraps") << QStringLiteral("199999") << QStringLiteral("1");
        QTest::newRow("beyond wraps") << QStringLiteral("250000") << QStringLiteral("1");
    }

    void version10StepSetsTheNextPedometerNumber()
    {
        QFETCH(QString, sequence);
        QFETCH(QString, next);
        QStringList scripts{version10Schema, version10Rows};
        // A null text leaves the sequence table out, and an empty one creates the table without a
        // row. Both must lead to 1.
        if (!sequence.isNull())
            scripts << version10Sequence;
        if (!sequence.isEmpty())
            scripts << QStringLiteral("INSERT INTO pedometer_number_sequence VALUES (%1);").arg(sequence);
        writeDatabase(path(), scripts);

        Convert10to20 step;
        QVERIFY(step.convertDatabase(path()));
        QCOMPARE(column(path(), QStringLiteral("SELECT Name || '=' || Value FROM Parameters ORDER BY Name")),
                 (QStringList{QStringLiteral("NextPedometerNumber=") + next, QStringLiteral("Version=20")}));
        // The first format's tables stay beside the new ones.
        QCOMPARE(count(path(), QStringLiteral("SELECT COUNT(*) FROM user")), 4);
    }

    void version10InstructorWithoutFullName()
    {
        // Replaces the user set in init by one that has only a login name. The instructor then
        // gets the fixed texts "Instructor" and "Institution", and the login still serves as the
        // number.
        SystemUserInfo::setOverride(SystemUserInfo::User{QString(), QStringLiteral("pteacher")});
        writeDatabase(path(), {version10Schema, version10Rows});
        Convert10to20 step;
        QVERIFY(step.convertDatabase(path()));
        QCOMPARE(column(path(), QStringLiteral("SELECT Name || '/' || Institution || '/' || InstructorNumber FROM Instructor")),
                 QStringList{QStringLiteral("Instructor/Institution/pteacher")});
        // The order follows the user table. "abc" is no number and becomes NULL, and Nobody, whose
        // grade has no class, has no row.
        QCOMPARE(column(path(), QStringLiteral("SELECT quote(PedNumber) FROM Student ORDER BY StudentId")),
                 (QStringList{QStringLiteral("12"), QStringLiteral("NULL"), QStringLiteral("7")}));
    }

    // The user record of a Unix system keeps name, office and phone in one text, separated by
    // commas, of which only the first part is the name. An ampersand in it stands for the login
    // name with a capital first letter, so "& Smith" for pteacher gives "Pteacher Smith".
    void systemUserFullNameIsTheFirstField_data()
    {
        QTest::addColumn<QString>("gecos");
        QTest::addColumn<QString>("fullName");
        QTest::newRow("plain") << QStringLiteral("Pat Teacher") << QStringLiteral("Pat Teacher");
        QTest::newRow("with office and phone") << QStringLiteral("Pat Teacher,Room 4,555-1234,") << QStringLiteral("Pat Teacher");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("only commas") << QStringLiteral(",,,") << QString();
        QTest::newRow("ampersand") << QStringLiteral("& Smith") << QStringLiteral("Pteacher Smith");
    }

    void systemUserFullNameIsTheFirstField()
    {
        QFETCH(QString, gecos);
        QFETCH(QString, fullName);
        QCOMPARE(SystemUserInfo::fullNameFromGecos(gecos, QStringLiteral("pteacher")), fullName);
    }

    void systemUserHasALoginName()
    {
        // Removes the user set in init so that the real one is read. Its name differs between
        // machines, so the test asks only that it is not empty.
        SystemUserInfo::setOverride(std::nullopt);
        QVERIFY(!SystemUserInfo::current().loginName.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestConversion)
#include "tst_conversion.moc"
