/*
 * Fills small databases with plain SQL, exports them through ExportFullDb or DatabaseExportJob,
 * and reads the workbook back to compare sheets, values, formats and widths. TestEnvironment
 * supplies the folders and records alerts, opened files and console lines, while ExportFixture
 * fills the database in a scope that ends before the export starts. Other tests make the export
 * fail or stop, through a bad source, a file size limit, a held lock, a busy database or a cancel
 * request, and check what is left in the destination's folder. The row limit per sheet is shared
 * between tests, so cleanup resets it.
 */
#include "DatabaseConnection.h"
#include "DatabaseCreator.h"
#include "DatabaseExportJob.h"
#include "ExportFullDb.h"
#include "LockingProgram.h"
#include "TestEnvironment.h"
#include "WorkbookReadBack.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QUuid>
#include <QtTest>

#include <csignal>
#include <limits>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// A database of the program's format, filled row by row with plain SQL.
class ExportFixture {
public:
    explicit ExportFixture(const QString& path) : m_db(path)
    {
        // The file with its tables is created before the connection opens it, so the inserts below
        // find the tables they name.
        QVERIFY(DatabaseCreator::createEmptyDatabaseWithFile(path));
        QVERIFY(m_db.open());
    }

    // Puts a new id in front of the arguments, so each statement must name its id column first and
    // the rest in the order of the arguments. The id is returned for the rows that refer to this
    // one. A failure ends the program with qFatal, because QVERIFY returns without a value and
    // cannot be used in a function that returns one.
    QUuid insert(const QString& sql, QVariantList arguments)
    {
        const QUuid id = QUuid::createUuid();
        arguments.prepend(QVariant::fromValue(id));
        if (!m_db.executeUpdate(sql, arguments))
            qFatal("fixture insert failed: %s", qPrintable(m_db.lastErrorMessage()));
        return id;
    }
    // An invalid QVariant as the number stands for none stored; the Instructors sheet then has an
    // empty cell.
    QUuid instructor(const QString& name, const QVariant& number)
    {
        return insert(QStringLiteral("INSERT INTO Instructor (InstructorId, InstructorName, InstructorNumber) "
                                     "VALUES (?, ?, ?)"),
                      {name, number});
    }
    QUuid grade(const QUuid& instructor, const QString& name)
    {
        return insert(QStringLiteral("INSERT INTO Grade (GradeId, InstructorId, GradeName) VALUES (?, ?, ?)"),
                      {QVariant::fromValue(instructor), name});
    }
    QUuid peClass(const QUuid& grade, const QString& name, const QVariant& description)
    {
        return insert(QStringLiteral("INSERT INTO PeClass (PeClassId, GradeId, PeClassName, PeClassDescription) "
                                     "VALUES (?, ?, ?, ?)"),
                      {QVariant::fromValue(grade), name, description});
    }
    // The gender is stored as given, with no range check, so a test can store 7 and see what the
    // export makes of it.
    QUuid student(const QString& first, const QVariant& last, int gender, const QVariant& number)
    {
        return insert(QStringLiteral("INSERT INTO Student (StudentId, FirstName, LastName, Gender, StudentNumber) "
                                     "VALUES (?, ?, ?, ?, ?)"),
                      {first, last, gender, number});
    }
    QUuid pedometer(int number)
    {
        return insert(QStringLiteral("INSERT INTO Pedometer (PedometerId, PedNumber) VALUES (?, ?)"), {number});
    }
    // A null pedometer id leaves the entry without one.
    QUuid roster(const QUuid& peClass, const QUuid& student, const QUuid& pedometer)
    {
        return insert(QStringLiteral("INSERT INTO Roster (RosterId, PeClassId, StudentId, PedometerId) VALUES (?, ?, ?, ?)"),
                      {QVariant::fromValue(peClass), QVariant::fromValue(student), QVariant::fromValue(pedometer)});
    }
    // Steps, SPM, MVPA, active time, then the bands MVPA80 ... MVPA160 all at `band`.
    QUuid workout(const QUuid& roster, const QString& readTime, const QVariant& steps, int spm, const QVariant& mvpa,
                  const QVariant& active, int band = 0)
    {
        // Sixteen values: the id that insert adds, the six given ones and `band` nine times. MVPA
        // comes before the active time here, while the sheet has them the other way round. Both
        // are in seconds, so 90 is exported as 90 / 86400 of a day.
        return insert(QStringLiteral("INSERT INTO Workout (WorkoutId, RosterId, ReadTime, Steps, SPM, MVPA, ActiveTime, "
                                     "MVPA80, MVPA90, MVPA100, MVPA110, MVPA120, MVPA130, MVPA140, MVPA150, MVPA160) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {QVariant::fromValue(roster), readTime, steps, spm, mvpa, active, band, band, band, band, band,
                       band, band, band, band});
    }
    // Lends the fixture's own connection for transactions and for changing tables; the reference
    // must not outlive the fixture.
    DatabaseConnection& db() { return m_db; }

    // Kay's class "Red" in grade 5 with one student, Ava Brooks, on pedometer 1: her roster entry.
    QUuid avaInRed()
    {
        // The innermost call runs first: instructor, grade, then class, since each row stores the
        // id of the one above it.
        const QUuid red = peClass(grade(instructor(QStringLiteral("Kay"), QVariant()), QStringLiteral("5")),
                                  QStringLiteral("Red"), QVariant());
        return roster(red, student(QStringLiteral("Ava"), QStringLiteral("Brooks"), 1, QVariant()), pedometer(1));
    }

private:
    DatabaseConnection m_db;
};

// A workbook left from an earlier export, which a failed export must leave as it was.
bool writeOldExport(const QString& path)
{
    // The content is plain text and not a workbook, so a finished export cannot be mistaken for
    // it. QFile's destructor closes the file, which puts the text on disk before a caller hashes
    // it.
    QFile old(path);
    return old.open(QIODevice::WriteOnly) && old.write("last week's export") > 0;
}

// An empty result means the file could not be opened, so two unreadable files compare equal. Take
// the first hash from a file known to exist.
QByteArray hashOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

QStringList texts(const QJsonArray& row)
{
    QStringList list;
    for (const QJsonValue& cell : row)
        list << (cell.isNull() ? QString() : cell.toObject().value("v").toVariant().toString());
    return list;
}

// Hidden files are listed too, since the part file's name begins with a dot and would otherwise go
// unseen. The names come sorted, which lets the tests compare whole lists.
QStringList entriesBeside(const QString& path)
{
    return QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

// A database of the program's format that holds one instructor, Kay.
QString databaseOfKay(const TestEnvironment& env)
{
    const QString database = env.root() + QStringLiteral("/school.db");
    // The fixture is a temporary that is destroyed at the end of this statement, before the caller
    // exports the file.
    ExportFixture(database).instructor(QStringLiteral("Kay"), QVariant());
    return database;
}

// "school.xlsx" in Documents, holding last week's export.
QString oldSchoolExport(const TestEnvironment& env)
{
    const QString book = env.documents() + QStringLiteral("/school.xlsx");
    return writeOldExport(book) ? book : QString();
}

// The rows of a workbook's Instructors sheet, its header included; -1 when it cannot be read.
qsizetype instructorRows(const QString& book)
{
    WorkbookReadBack read;
    // Kay alone gives 2, the header and her row. A failed read gives -1, which no row count can
    // equal.
    return read.read(book) ? read.rows(QStringLiteral("Instructors")).size() : -1;
}

// The tests address cells by position in this list, counted from 0: Steps is 7, Steps/Min 8,
// ActiveTime 9, % MVPA 11 and the bands 12 to 20. Moving a header means changing those numbers as
// well.
const QStringList workoutHeaders = {"Class Name", "First Name", "Last Name", "Student Number", "Read Time",
                                    "Ped Number", "SPM", "Steps", "Steps/Min", "ActiveTime", "MVPA", "% MVPA",
                                    "MVPA80", "MVPA90", "MVPA100", "MVPA110", "MVPA120", "MVPA130", "MVPA140",
                                    "MVPA150", "MVPA160"};

} // namespace

// The whole database as a workbook, read back with openpyxl.
class TestExportFullDb : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after each test function and each data row, also after a failed one.
    // Without it the limit of 3 rows set by one test would split the sheets of the tests that
    // follow.
    void cleanup() { ExportFullDb::setRowsPerSheet(0); }
    void emptyDatabaseGivesHeaderRowsOnly();
    void sheetsHoldTheDatabase();
    void workoutsGoOnOnAnotherSheetWhenOneIsFull();
    void refusedExportsLeaveTheOldFile_data();
    void refusedExportsLeaveTheOldFile();
    void aFailingWriteLeavesTheOldFile();
    void replacingKeepsTheFilesAccess();
    void cancelledExportShowsNothing();
    void jobReportsProgressAndOpensTheWorkbook();
    void partFileHasOneShortNamePerDestination();
    void longDestinationNameIsExported();
    void partFileLeftBehindIsReplaced_data();
    void partFileLeftBehindIsReplaced();
    void partFileOfARunningExportIsLeftAlone();
    void busyDatabaseIsCalledBusy();
    void valuesWorkedOut();
    void stepsPerMinuteStopsAtItsLimits_data();
    void stepsPerMinuteStopsAtItsLimits();
};

void TestExportFullDb::emptyDatabaseGivesHeaderRowsOnly()
{
    TestEnvironment env;
    // The fixture on the next line lives just long enough to create the tables and adds no rows.
    const QString database = env.root() + QStringLiteral("/empty.db");
    { ExportFixture fixture(database); }
    const QString book = env.documents() + QStringLiteral("/empty.xlsx");
    QVERIFY(ExportFullDb::exportPedometerDataToExcel(database, book));
    QVERIFY(env.alerts.shown.isEmpty());

    WorkbookReadBack read;
    QVERIFY2(read.read(book), qPrintable(read.error()));
    QCOMPARE(read.sheetNames(), (QStringList{"Instructors", "Grades", "PE Classes", "Students", "Workouts"}));
    // In the order of the sheet names checked above, because the loop pairs headers and sheets by
    // index.
    const QList<QStringList> headers = {{"Instructor Name", "Instructor Number"},
                                        {"Instructor Name", "Grade Name"},
                                        {"Instructor Name", "Grade Name", "Class Name", "Description"},
                                        {"Class Name", "First Name", "Last Name", "Ped Number", "Gender", "Student Number"},
                                        workoutHeaders};
    for (int i = 0; i < headers.size(); ++i) {
        const QString name = read.sheetNames().at(i);
        const QJsonArray rows = read.rows(name);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(texts(rows.at(0).toArray()), headers.at(i));
        const QJsonObject first = read.cell(name, 0, 0);
        QVERIFY(first.value("bold").toBool());
        QCOMPARE(first.value("align").toString(), QStringLiteral("center"));
        // Fitted to the header, bold.
        QVERIFY2(read.width(name, 0) >= headers.at(i).first().size(), qPrintable(name));
    }
    // The headers of these columns have at most seven characters, and there are no values to fit,
    // so the widths show the smallest width a column gets, about 8.
    for (int col = 10; col <= 20; ++col) {
        const double width = read.width(QStringLiteral("Workouts"), col);
        QVERIFY2(width >= 8 && width < 9, qPrintable(QStringLiteral("%1: %2").arg(col).arg(width)));
    }
    QCOMPARE(env.desktop.openedFiles, QStringList{book});
    // The line belongs to a finished export; refusedExportsLeaveTheOldFile checks that a refused
    // one does not write it.
    QVERIFY(env.hasConsoleLine(QStringLiteral("Export Database")));
}

void TestExportFullDb::sheetsHoldTheDatabase()
{
    TestEnvironment env;
    const QString database = env.root() + QStringLiteral("/school.db");
    {
        ExportFixture f(database);
        // Kay goes in before Abel and Red before Blue, the reverse of what the sheets must show,
        // so rows written in the order of insertion would fail the checks.
        const QUuid kay = f.instructor(QStringLiteral("Ms. Kay"), QStringLiteral("T-7"));
        const QUuid abel = f.instructor(QString::fromUtf8("Abel Núñez"), QVariant());
        const QUuid fifth = f.grade(kay, QStringLiteral("Fifth"));
        const QUuid first = f.grade(abel, QStringLiteral("First"));
        const QUuid red = f.peClass(fifth, QStringLiteral("Red"), QStringLiteral("Mornings"));
        const QUuid blue = f.peClass(first, QStringLiteral("Blue"), QVariant());
        const QUuid ava = f.student(QStringLiteral("Ava"), QStringLiteral("Brooks"), 1, QStringLiteral("S1"));
        const QUuid ben = f.student(QStringLiteral("Ben"), QStringLiteral("Chen"), 0, QVariant());
        const QUuid formula = f.student(QStringLiteral("=1+1"), QString::fromUtf8("Łukasz 李"), 2, QStringLiteral("S3"));
        const QUuid odd = f.student(QStringLiteral("Dev"), QVariant(), 7, QStringLiteral("S4"));
        const QUuid avaRoster = f.roster(red, ava, f.pedometer(12));
        const QUuid benRoster = f.roster(red, ben, QUuid());
        f.roster(blue, formula, f.pedometer(3));
        f.roster(blue, odd, f.pedometer(4));
        f.workout(avaRoster, QStringLiteral("2024-09-03 10:15:00"), 12345, 4, 150, 600, 30);
        // Stored second but read a day earlier, so this workout must come first on the sheet.
        f.workout(avaRoster, QStringLiteral("2024-09-02 10:15:00"), 3000, 4, 0, 90);
        // An entry without a pedometer keeps its workouts in the export.
        f.workout(benRoster, QString(), 500, 5, QVariant(), QVariant());
    }
    const QString book = env.documents() + QStringLiteral("/school.xlsx");
    QVERIFY(ExportFullDb::exportPedometerDataToExcel(database, book));

    WorkbookReadBack read;
    QVERIFY2(read.read(book), qPrintable(read.error()));
    const QJsonArray instructors = read.rows(QStringLiteral("Instructors"));
    QCOMPARE(instructors.size(), 3);
    QCOMPARE(texts(instructors.at(1).toArray()), (QStringList{QString::fromUtf8("Abel Núñez"), QString()}));
    QCOMPARE(texts(instructors.at(2).toArray()), (QStringList{"Ms. Kay", "T-7"}));
    QCOMPARE(texts(read.rows(QStringLiteral("Grades")).at(2).toArray()), (QStringList{"Ms. Kay", "Fifth"}));
    const QJsonArray classes = read.rows(QStringLiteral("PE Classes"));
    QCOMPARE(texts(classes.at(1).toArray()), (QStringList{QString::fromUtf8("Abel Núñez"), "First", "Blue", QString()}));
    QCOMPARE(texts(classes.at(2).toArray()), (QStringList{"Ms. Kay", "Fifth", "Red", "Mornings"}));

    const QJsonArray students = read.rows(QStringLiteral("Students"));
    QCOMPARE(students.size(), 5);
    // Ordered by instructor, grade, class, last name: Abel's Blue class first.
    QCOMPARE(texts(students.at(1).toArray()), (QStringList{"Blue", "Dev", QString(), "4", "Male", "S4"}));
    QCOMPARE(texts(students.at(2).toArray()), (QStringList{"Blue", "=1+1", QString::fromUtf8("Łukasz 李"), "3", "NA", "S3"}));
    QCOMPARE(texts(students.at(3).toArray()), (QStringList{"Red", "Ava", "Brooks", "12", "Female", "S1"}));
    QCOMPARE(texts(students.at(4).toArray()), (QStringList{"Red", "Ben", "Chen", QString(), "Male", QString()}));
    // Type "s" is text: a name that begins with an equals sign must not arrive as a formula. The
    // pedometer number in the next check has to stay a number, type "n".
    QCOMPARE(read.cell(QStringLiteral("Students"), 2, 1).value("t").toString(), QStringLiteral("s"));
    QCOMPARE(read.cell(QStringLiteral("Students"), 1, 3).value("t").toString(), QStringLiteral("n"));

    const QJsonArray workouts = read.rows(QStringLiteral("Workouts"));
    QCOMPARE(workouts.size(), 4);
    QCOMPARE(texts(workouts.at(0).toArray()), workoutHeaders);
    const QString sheet = QStringLiteral("Workouts");
    // Ava's two, by read time, then Ben's.
    QCOMPARE(read.cell(sheet, 1, 4).value("v").toString(), QStringLiteral("2024-09-02 10:15:00"));
    QCOMPARE(read.cell(sheet, 1, 8).value("v").toInt(), 2000); // 3000 steps in 90 s
    // A spreadsheet stores a time as a part of a day, so 90 seconds are 90 / 86400. The [h] in the
    // format lets hours count on past 24 instead of starting again at 0.
    QCOMPARE(read.cell(sheet, 1, 9).value("v").toDouble(), 90 / 86400.0);
    QCOMPARE(read.cell(sheet, 1, 9).value("fmt").toString(), QStringLiteral("[h]:mm:ss"));
    QCOMPARE(read.cell(sheet, 1, 9).value("shown").toString(), QStringLiteral("0:01:30"));
    // A stored MVPA of 0 gives a share of 0, unlike Ben's missing values further down, which leave
    // the cell empty.
    QCOMPARE(read.cell(sheet, 1, 11).value("v").toDouble(), 0.0);
    QCOMPARE(read.cell(sheet, 1, 11).value("fmt").toString(), QStringLiteral("0.0%"));
    const QStringList ava = texts(workouts.at(2).toArray());
    QCOMPARE(ava.mid(0, 8), (QStringList{"Red", "Ava", "Brooks", "S1", "2024-09-03 10:15:00", "12", "4", "12345"}));
    QCOMPARE(read.cell(sheet, 2, 7).value("fmt").toString(), QStringLiteral("#,##0"));
    // 12345 steps in 600 seconds make 1234.5 a minute, and the fraction is dropped. Rounding up
    // would give 1235 and fail here.
    QCOMPARE(read.cell(sheet, 2, 8).value("v").toInt(), 1234);
    QCOMPARE(read.cell(sheet, 2, 8).value("fmt").toString(), QStringLiteral("#,##0"));
    QCOMPARE(read.cell(sheet, 2, 10).value("v").toDouble(), 150 / 86400.0);
    // 150 of 600 active seconds. The cell holds the fraction, and the percent format makes 25.0%
    // of it.
    QCOMPARE(read.cell(sheet, 2, 11).value("v").toDouble(), 0.25);
    for (int col = 12; col <= 20; ++col) {
        QCOMPARE(read.cell(sheet, 2, col).value("v").toDouble(), 30 / 86400.0);
        QCOMPARE(read.cell(sheet, 2, col).value("fmt").toString(), QStringLiteral("[h]:mm:ss"));
    }
    // Ben has no pedometer, no read time and no activity stored.
    const QStringList ben = texts(workouts.at(3).toArray());
    // Without a stored active time there is no rate or share to work out, so those cells stay
    // empty. That differs from an active time of 0, for which stepsPerMinute gives 0. The steps
    // and SPM that Ben does have are still exported.
    QCOMPARE(ben.mid(0, 9), (QStringList{"Red", "Ben", "Chen", QString(), QString(), QString(), "5", "500", QString()}));
    QCOMPARE(ben.at(9), QString());
    QCOMPARE(ben.at(11), QString());
    QVERIFY(read.width(sheet, 4) >= QStringLiteral("2024-09-03 10:15:00").size());
}

void TestExportFullDb::valuesWorkedOut()
{
    // Steps times 60, divided by the active seconds: 3000 * 60 / 600 is 300. In the next line an
    // active time of 0 gives 0 instead of a division by zero.
    QCOMPARE(ExportFullDb::stepsPerMinute(3000, 600), 300);
    QCOMPARE(ExportFullDb::stepsPerMinute(3000, 0), 0);
    QCOMPARE(ExportFullDb::stepsPerMinute(-100, 7), -857); // toward zero, not down
    QCOMPARE(ExportFullDb::stepsPerMinute(100000000, 60), 100000000); // no 32-bit overflow
    QCOMPARE(ExportFullDb::mvpaShare(150, 600), 0.25);
    QCOMPARE(ExportFullDb::mvpaShare(0, 600), 0.0);
    // The share is worked out in single precision, and the expected value must be too: 1.0 / 3.0
    // in double differs from it in the later digits.
    QCOMPARE(ExportFullDb::mvpaShare(1, 3), double(1.0f / 3.0f));
    QCOMPARE(ExportFullDb::genderText(0), QStringLiteral("Male"));
    QCOMPARE(ExportFullDb::genderText(1), QStringLiteral("Female"));
    QCOMPARE(ExportFullDb::genderText(2), QStringLiteral("NA"));
    // Of the numbers tried in these tests, 1 is "Female" and 2 is "NA"; 0, 7 and -3 are "Male".
    QCOMPARE(ExportFullDb::genderText(-3), QStringLiteral("Male"));
}

void TestExportFullDb::stepsPerMinuteStopsAtItsLimits_data()
{
    constexpr qint64 most = std::numeric_limits<qint64>::max();
    constexpr qint64 least = std::numeric_limits<qint64>::min();
    QTest::addColumn<qint64>("steps");
    QTest::addColumn<qint64>("active");
    QTest::addColumn<qint64>("perMinute");
    // 2147483647 * 60 is 128849018820, far beyond 32 bits but well within 64, so this row must
    // come out exact and not at a limit.
    QTest::newRow("32-bit most in one second") << qint64(2147483647) << qint64(1) << qint64(128849018820);
    QTest::newRow("64-bit most in one second") << most << qint64(1) << most;
    QTest::newRow("64-bit least in one second") << least << qint64(1) << least;
    // The product with 60 does not fit in 64 bits, yet the result does. Cutting the product off at
    // the limit before dividing by 60 would give a sixtieth of the right value, so a limit may
    // apply to the quotient alone. The next two rows test the same with other divisors.
    QTest::newRow("64-bit most in a minute") << most << qint64(60) << most;
    QTest::newRow("64-bit most in two minutes") << most << qint64(120) << most / 2;
    QTest::newRow("64-bit most in the longest time") << most << most << qint64(60);
}

// Stored counts are 64-bit; the workbook shows the limit, never a wrapped or undefined value.
void TestExportFullDb::stepsPerMinuteStopsAtItsLimits()
{
    QFETCH(qint64, steps);
    QFETCH(qint64, active);
    QFETCH(qint64, perMinute);
    QCOMPARE(ExportFullDb::stepsPerMinute(steps, active), perMinute);

    TestEnvironment env;
    const QString database = env.root() + QStringLiteral("/large.db");
    {
        ExportFixture f(database);
        f.workout(f.avaInRed(), QStringLiteral("2024-09-03 08:00:00"), steps, 1, 1, active);
    }
    const QString book = env.documents() + QStringLiteral("/large.xlsx");
    QVERIFY(ExportFullDb::exportPedometerDataToExcel(database, book));
    WorkbookReadBack read;
    QVERIFY2(read.read(book), qPrintable(read.error()));
    // Compared as doubles because that is how the sheet's numbers are read back: the largest
    // 64-bit value has no exact double and becomes 2 to the power of 63 on both sides.
    QCOMPARE(read.cell(QStringLiteral("Workouts"), 1, 8).value("v").toDouble(), double(perMinute));
}

void TestExportFullDb::workoutsGoOnOnAnotherSheetWhenOneIsFull()
{
    TestEnvironment env;
    const QString database = env.root() + QStringLiteral("/many.db");
    {
        ExportFixture f(database);
        const QUuid entry = f.avaInRed();
        f.db().beginTransaction();
        // The steps equal the day, so the list collected at the end shows at once whether a row
        // was lost, repeated or moved where one sheet ends and the next begins.
        for (int day = 1; day <= 7; ++day)
            f.workout(entry, QStringLiteral("2024-09-%1 08:00:00").arg(day, 2, 10, QLatin1Char('0')), day, 1, 1, 10);
        f.db().commit();
    }
    // Seven workouts at three a sheet fill 3, 3 and 1. The header is not counted in the limit:
    // with it, two workouts would fit on a sheet and four sheets would be needed.
    ExportFullDb::setRowsPerSheet(3);
    const QString book = env.documents() + QStringLiteral("/many.xlsx");
    QVERIFY(ExportFullDb::exportPedometerDataToExcel(database, book));
    WorkbookReadBack read;
    QVERIFY2(read.read(book), qPrintable(read.error()));
    // The first four names are the other sheets, which do not depend on the number of workouts.
    QCOMPARE(read.sheetNames().mid(4), (QStringList{"Workouts", "Workouts 2", "Workouts 3"}));
    QList<int> steps;
    for (const QString& name : {"Workouts", "Workouts 2", "Workouts 3"}) {
        const QJsonArray rows = read.rows(name);
        QCOMPARE(texts(rows.at(0).toArray()), workoutHeaders);
        for (int row = 1; row < rows.size(); ++row)
            steps << read.cell(name, row, 7).value("v").toInt();
        QVERIFY(read.width(name, 12) >= 8 && read.width(name, 12) < 9);
    }
    QCOMPARE(steps, (QList<int>{1, 2, 3, 4, 5, 6, 7}));
}

// The source is a name in the environment's root folder and the destination one in Documents; an
// empty source stands for no open database. The reason is a piece of the text the alert must
// contain, so each row has to fail for its own cause and not for another.
void TestExportFullDb::refusedExportsLeaveTheOldFile_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no database open") << "" << "old.xlsx" << "No database is open.";
    QTest::newRow("database file gone") << "gone.db" << "old.xlsx" << "was not found";
    QTest::newRow("not a database") << "notes.txt" << "old.xlsx" << "is not a database";
    QTest::newRow("another program's database") << "other.db" << "old.xlsx" << "not a Varnix database";
    QTest::newRow("an older table") << "partial.db" << "old.xlsx" << "the table Workout has no column";
    // The one row with a good database: the refusal must come from the folder, which the export
    // does not create.
    QTest::newRow("folder missing") << "school.db" << "missing/new.xlsx" << "does not exist";
}

void TestExportFullDb::refusedExportsLeaveTheOldFile()
{
    QFETCH(QString, source);
    QFETCH(QString, destination);
    QFETCH(QString, reason);
    TestEnvironment env;
    // Each row gets all four source files, whichever it uses. The name gone.db is the exception
    // and is left without a file.
    const QDir root(env.root());
    { ExportFixture school(root.filePath("school.db")); }
    {
        QFile notes(root.filePath("notes.txt"));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("This is a shopping list, not a database.\n");
    }
    {
        // A readable database, but without the program's tables; it must be told apart from
        // notes.txt, which is no database at all.
        DatabaseConnection other(root.filePath("other.db"));
        QVERIFY(other.open());
        QVERIFY(other.executeStatements(QStringLiteral("CREATE TABLE Recipes (Name TEXT)")));
    }
    {
        ExportFixture partial(root.filePath("partial.db"));
        // The new Workout lacks, among others, the bands from MVPA90 up, so the export finds the
        // table but not all the columns it reads.
        QVERIFY(partial.db().executeStatements(QStringLiteral(
            "DROP TABLE Workout; CREATE TABLE Workout (RosterId BLOB, ReadTime TEXT, SPM INT, Steps INT, "
            "ActiveTime INT, MVPA INT, MVPA80 INT)")));
    }
    const QString oldBook = env.documents() + QStringLiteral("/old.xlsx");
    QVERIFY(writeOldExport(oldBook));
    const QByteArray before = hashOf(oldBook);
    // QDir::filePath with an empty name gives the folder itself, so the empty source has to be
    // kept empty by hand.
    const QString sourcePath = source.isEmpty() ? QString() : root.filePath(source);
    const QString target = QDir(env.documents()).filePath(destination);
    const QStringList filesBefore = entriesBeside(oldBook);

    QVERIFY(!ExportFullDb::exportPedometerDataToExcel(sourcePath, target));
    QCOMPARE(env.alerts.shown.size(), 1);
    QCOMPARE(env.alerts.shown.first().alert.messageText, QStringLiteral("Error Exporting Data"));
    QVERIFY2(env.alerts.shown.first().alert.informativeText.startsWith(QStringLiteral("Unable to export Student Data")),
             qPrintable(env.alerts.shown.first().alert.informativeText));
    QVERIFY2(env.alerts.shown.first().alert.informativeText.contains(reason),
             qPrintable(env.alerts.shown.first().alert.informativeText));
    QCOMPARE(hashOf(oldBook), before);
    QCOMPARE(entriesBeside(oldBook), filesBefore);
    // With the missing folder, nothing may appear at the target. In the other rows the target is
    // the old workbook, whose content was compared above.
    QVERIFY(!QFileInfo::exists(target) || target == oldBook);
    QVERIFY(env.desktop.openedFiles.isEmpty());
    QVERIFY(!env.hasConsoleLine(QStringLiteral("Export Database")));
    // Looking at a path never makes a database there.
    QVERIFY(source != "gone.db" || !QFileInfo::exists(sourcePath));
}

void TestExportFullDb::aFailingWriteLeavesTheOldFile()
{
    TestEnvironment env;
    const QString database = env.root() + QStringLiteral("/school.db");
    {
        ExportFixture f(database);
        const QUuid entry = f.avaInRed();
        // One transaction around the inserts keeps 3000 rows from being committed one at a time.
        f.db().beginTransaction();
        for (int i = 0; i < 3000; ++i)
            f.workout(entry, QStringLiteral("2024-09-03 08:%1:00").arg(i % 60), i, 1, 1, 10, i);
        f.db().commit();
    }
    const QString book = env.documents() + QStringLiteral("/old.xlsx");
    QVERIFY(writeOldExport(book));
    const QByteArray before = hashOf(book);

    // A disk that fills up: no file of this process may grow past 16 KB while the export runs.
    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // A write past the size limit raises SIGXFSZ, which by default ends the process. With the
    // signal ignored the write fails with an error instead, and that is the failure the export has
    // to report.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // The soft limit alone is lowered. The hard limit stays as it was, since a process without
    // special rights could not raise it again afterwards.
    small.rlim_cur = 16 * 1024;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked later: a QVERIFY that failed here would leave the function
    // before the limit and the signal handler are put back, and the tests that follow would run
    // under the 16 KB limit.
    const bool exported = ExportFullDb::exportPedometerDataToExcel(database, book);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    QVERIFY(!exported);
    QCOMPARE(env.alerts.shown.size(), 1);
    QCOMPARE(env.alerts.shown.first().alert.messageText, QStringLiteral("Error Exporting Data"));
    QVERIFY2(env.alerts.shown.first().alert.informativeText.contains(QStringLiteral("could not be written")),
             qPrintable(env.alerts.shown.first().alert.informativeText));
    QCOMPARE(hashOf(book), before);
    QCOMPARE(entriesBeside(book), QStringList{"old.xlsx"});
    QVERIFY(env.desktop.openedFiles.isEmpty());
}

void TestExportFullDb::replacingKeepsTheFilesAccess()
{
    TestEnvironment env;
    const QString database = databaseOfKay(env);
    const QString book = env.documents() + QStringLiteral("/shared.xlsx");
    QVERIFY(writeOldExport(book));
    // Write access for the group is a right that a newly created file does not get under a usual
    // umask, so finding it afterwards shows that it was carried over from the old file.
    const QFile::Permissions access = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup;
    QVERIFY(QFile::setPermissions(book, access));
    QVERIFY(ExportFullDb::exportPedometerDataToExcel(database, book));
    // permissions also reports what the current user may do, in the User flags. They are masked
    // out so that the comparison covers the owner, group and other rights alone.
    QCOMPARE(QFile::permissions(book) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser), access);
    QCOMPARE(instructorRows(book), 2);
    QCOMPARE(entriesBeside(book), QStringList{"shared.xlsx"});
    QVERIFY(env.alerts.shown.isEmpty());

    // A desktop without an application for workbooks: the user learns where the file is.
    env.desktop.accepts = false;
    // The export still counts as done when the desktop does not open the workbook: the result is
    // true, and the alert is a notice with the path, not an error.
    QVERIFY(ExportFullDb::exportPedometerDataToExcel(database, book));
    QCOMPARE(env.alerts.shown.size(), 1);
    QCOMPARE(env.alerts.shown.first().alert.messageText, QStringLiteral("Database Exported"));
    QVERIFY(env.alerts.shown.first().alert.informativeText.contains(book));
}

void TestExportFullDb::cancelledExportShowsNothing()
{
    TestEnvironment env;
    const QString database = env.root() + QStringLiteral("/school.db");
    {
        ExportFixture f(database);
        const QUuid entry = f.avaInRed();
        f.db().beginTransaction();
        // Enough rows for the export to be still at work on the workouts when it asks whether to
        // stop.
        for (int i = 0; i < 20000; ++i)
            f.workout(entry, QStringLiteral("2024-09-03 08:%1:%2").arg(i % 60).arg(i / 60), i, 1, 1, 10);
        f.db().commit();
    }
    const QString book = env.documents() + QStringLiteral("/never.xlsx");
    // Writing and finishing are called separately here, so the state of the run can be checked
    // between the two.
    ExportRun run;
    // Asked for the first time while the file is still being read.
    int asked = 0;
    // Answers yes to the first question. The count lets the test tell a run that was asked from
    // one that stopped without asking.
    run.cancelRequested = [&asked] { return ++asked > 0; };
    ExportFullDb::writeWorkbook(database, book, run);
    QVERIFY(run.cancelled);
    QVERIFY(asked > 0);
    // Stopped while the workouts were being sorted, before their first row.
    QVERIFY2(run.rowsWritten < 256, qPrintable(QString::number(run.rowsWritten)));
    // A cancelled run ends with false like a failed one, but without an alert: the user asked for
    // it.
    QVERIFY(!ExportFullDb::finishExport(run, book));
    QVERIFY(env.alerts.shown.isEmpty());
    QVERIFY(!QFileInfo::exists(book));
    QCOMPARE(entriesBeside(book), QStringList());
}

void TestExportFullDb::jobReportsProgressAndOpensTheWorkbook()
{
    TestEnvironment env;
    const QString database = env.root() + QStringLiteral("/school.db");
    {
        ExportFixture f(database);
        f.db().beginTransaction();
        // Twice the interval, so that at least two progress reports are due.
        for (int i = 0; i < 2 * ExportFullDb::progressInterval; ++i)
            f.instructor(QStringLiteral("Teacher %1").arg(i), QVariant());
        f.db().commit();
    }
    const QString book = env.documents() + QStringLiteral("/job.xlsx");
    DatabaseExportJob job(database, book);
    // Both spies are connected before start, so no signal can be missed.
    QSignalSpy progressed(&job, &DatabaseExportJob::progressed);
    QSignalSpy finished(&job, &DatabaseExportJob::finished);
    job.start();
    QVERIFY(job.isRunning());
    // Runs the event loop until finished arrives, or fails after 60 seconds. The job is still
    // running when start returns, so the result can't be checked before this.
    QVERIFY(finished.wait(60000));
    QCOMPARE(finished.first().first().toBool(), true);
    QVERIFY(!job.isRunning());
    QVERIFY(progressed.size() >= 2);
    // The instructors are the only rows in this database, so both numbers of the last report must
    // have reached their count.
    QCOMPARE(progressed.last().at(0).toLongLong(), qint64(2 * ExportFullDb::progressInterval));
    QCOMPARE(progressed.last().at(1).toLongLong(), qint64(2 * ExportFullDb::progressInterval));
    QCOMPARE(env.desktop.openedFiles, QStringList{book});
}

void TestExportFullDb::partFileHasOneShortNamePerDestination()
{
    TestEnvironment env;
    const QString database = env.root() + QStringLiteral("/school.db");
    {
        ExportFixture f(database);
        f.db().beginTransaction();
        // A full interval of rows, so that progressed is called at least once and `seen` gets
        // filled.
        for (int i = 0; i < ExportFullDb::progressInterval; ++i)
            f.instructor(QStringLiteral("Teacher %1").arg(i), QVariant());
        f.db().commit();
    }
    const QString book = env.documents() + QStringLiteral("/school.xlsx");
    const QString part = ExportFullDb::partFilePath(book);
    // Sixteen hex digits take the place of the destination's name, which keeps the part file's
    // name at one length however long the destination is.
    const QRegularExpression shape(QStringLiteral("^\\.varnix-export-[0-9a-f]{16}\\.part$"));
    QVERIFY2(shape.match(QFileInfo(part).fileName()).hasMatch(), qPrintable(part));
    QCOMPARE(QFileInfo(part).absolutePath(), env.documents());
    // The same file written another way must give the same part file; otherwise two exports to one
    // workbook would not meet at the part file and could not notice each other.
    QCOMPARE(ExportFullDb::partFilePath(env.documents() + QStringLiteral("/./school.xlsx")), part);
    const QString other = ExportFullDb::partFilePath(env.documents() + QStringLiteral("/school 2.xlsx"));
    QVERIFY(other != part);
    QCOMPARE(QFileInfo(other).fileName().size(), QFileInfo(part).fileName().size());

    // While the sheets are written, the part file is all there is beside the destination.
    QStringList seen;
    ExportRun run;
    // Overwritten at each call, so the list is the one from the last report, taken before the part
    // file gives way to the finished workbook.
    run.progressed = [&](qint64, qint64) { seen = entriesBeside(book); };
    ExportFullDb::writeWorkbook(database, book, run);
    QVERIFY2(run.error.isEmpty(), qPrintable(run.error));
    QCOMPARE(seen, QStringList{QFileInfo(part).fileName()});
    QCOMPARE(entriesBeside(book), QStringList{"school.xlsx"});
}

void TestExportFullDb::longDestinationNameIsExported()
{
    TestEnvironment env;
    const QString database = databaseOfKay(env);
    // 245 bytes, which the file system allows; ".<name>.<digits>.part" beside it would not fit.
    const QString name = QString(240, QLatin1Char('n')) + QStringLiteral(".xlsx");
    // Counted in bytes, because that is how file systems limit a name. Common ones on Linux allow
    // 255, which leaves 10 bytes for anything added to this name.
    QCOMPARE(QFile::encodeName(name).size(), 245);
    const QString book = env.documents() + QLatin1Char('/') + name;
    QVERIFY(ExportFullDb::exportPedometerDataToExcel(database, book));
    QVERIFY(env.alerts.shown.isEmpty());
    QCOMPARE(instructorRows(book), 2);
    QCOMPARE(entriesBeside(book), QStringList{name});
    QCOMPARE(env.desktop.openedFiles, QStringList{book});
}

void TestExportFullDb::partFileLeftBehindIsReplaced_data()
{
    QTest::addColumn<QString>("left");
    QTest::newRow("part of a killed export") << "file";
    QTest::newRow("a link to another file") << "link";
    // Opening a pipe for writing normally waits until someone reads from it, so an export that
    // simply opened what it found there would hang instead of failing.
    QTest::newRow("a pipe") << "fifo";
}

// Only the part file of this destination is touched: replaced, and a link in its place is
// removed without writing through it.
void TestExportFullDb::partFileLeftBehindIsReplaced()
{
    QFETCH(QString, left);
    TestEnvironment env;
    const QString database = databaseOfKay(env);
    const QString book = env.documents() + QStringLiteral("/school.xlsx");
    const QString part = ExportFullDb::partFilePath(book);
    const QString elsewhere = env.root() + QStringLiteral("/precious.txt");
    QVERIFY(writeOldExport(elsewhere));
    const QByteArray precious = hashOf(elsewhere);
    // A part file that belongs to another destination may be in use or wanted by someone else; the
    // list of files at the end must still contain it.
    const QString otherPart = ExportFullDb::partFilePath(env.documents() + QStringLiteral("/other.xlsx"));
    QVERIFY(writeOldExport(otherPart));
    if (left == QLatin1String("file"))
        QVERIFY(writeOldExport(part));
    else if (left == QLatin1String("link"))
        QVERIFY(QFile::link(elsewhere, part));
    else
        QCOMPARE(::mkfifo(QFile::encodeName(part).constData(), 0600), 0);

    QVERIFY(ExportFullDb::exportPedometerDataToExcel(database, book));
    QVERIFY(env.alerts.shown.isEmpty());
    QCOMPARE(instructorRows(book), 2);
    // The names are sorted, and a dot comes before a letter, so the other destination's part file
    // is first. This destination's own part file must be gone.
    QCOMPARE(entriesBeside(book), (QStringList{QFileInfo(otherPart).fileName(), "school.xlsx"}));
    QCOMPARE(hashOf(elsewhere), precious);
}

void TestExportFullDb::partFileOfARunningExportIsLeftAlone()
{
    TestEnvironment env;
    const QString database = databaseOfKay(env);
    const QString book = oldSchoolExport(env);
    const QByteArray before = hashOf(book);
    const QString part = ExportFullDb::partFilePath(book);
    QVERIFY(writeOldExport(part));
    // Another export to the same file holds its part file.
    const int held = ::open(QFile::encodeName(part).constData(), O_RDWR);
    QVERIFY(held >= 0);
    // The lock belongs to this opening of the file, so the export is kept out even though it opens
    // the same file within the same process. LOCK_NB makes the call fail at once instead of
    // waiting if the lock cannot be had.
    QCOMPARE(::flock(held, LOCK_EX | LOCK_NB), 0);

    QVERIFY(!ExportFullDb::exportPedometerDataToExcel(database, book));
    ::close(held);
    QCOMPARE(env.alerts.shown.size(), 1);
    QVERIFY2(env.alerts.shown.first().alert.informativeText.contains(
                 QStringLiteral("Another export to %1 is running").arg(book)),
             qPrintable(env.alerts.shown.first().alert.informativeText));
    QCOMPARE(hashOf(book), before);
    // Both files were written by writeOldExport with the same text, so one hash serves for the
    // two.
    QCOMPARE(hashOf(part), before);
}

void TestExportFullDb::busyDatabaseIsCalledBusy()
{
    TestEnvironment env;
    const QString database = databaseOfKay(env);
    const QString book = oldSchoolExport(env);
    const QByteArray before = hashOf(book);
    {
        LockingProgram writer(database);
        // Confirms that the lock is really held; without it, a refusal below would prove nothing
        // about a busy database.
        QVERIFY(writer.locked());
        QVERIFY(!ExportFullDb::exportPedometerDataToExcel(database, book));
    }
    QCOMPARE(env.alerts.shown.size(), 1);
    const QString text = env.alerts.shown.first().alert.informativeText;
    QVERIFY2(text.contains(QStringLiteral("The database file %1 is busy").arg(database)), qPrintable(text));
    // A database that cannot be read because it is locked must not be reported as a wrong file,
    // since the user can simply try again later.
    QVERIFY2(!text.contains(QStringLiteral("not a database")), qPrintable(text));
    QCOMPARE(hashOf(book), before);
    QCOMPARE(entriesBeside(book), QStringList{"school.xlsx"});
}

// Creates the application object before the tests run; the wait for the job's finished signal
// needs its event handling.
QTEST_MAIN(TestExportFullDb)
#include "tst_exportfulldb.moc"
