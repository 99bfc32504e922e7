/*
 * Writes small workbooks to disk, reads them back through ImportClassFromExcel and checks the
 * rows, alerts and log lines that come out. Two tests load an XlsxBook themselves and call the
 * header and cell functions on its first sheet; the others that use a workbook go through
 * readClassFromExcel, whose result tests false when the list is refused. Where the hand-over
 * matters, the rows then go to addStudentsToCurrentClass, which puts them into the class selected
 * in the tree, so selectedClass or selectClass has to run first. The steps of a test share one
 * TreeFixture, `f`, which holds the database, tree, selection and recorded alerts.
 */
#include "ImportClassFromExcel.h"
#include "TreeFixture.h"
#include "XlsxBook.h"

#include "../platform/excel/XlsxFixture.h"

#include <QtTest>

#include <sys/stat.h>

// Class lists read from workbooks the test writes: the header table, the cell rules, the row
// checks with their messages, and the hand-over to the selected class.
class ClassImportTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and again before each data row, so alerts, log
    // lines and records start afresh. The checks that exactly one alert was shown depend on that.
    void init() { f = std::make_unique<TreeFixture>(); }
    // Runs even when a failed QCOMPARE has left the test function early, so the old fixture is
    // gone before init makes the next one.
    void cleanup() { f.reset(); }

    void headersSelectTheirColumns_data();
    void headersSelectTheirColumns();
    void cellsReadByTheirRules_data();
    void cellsReadByTheirRules();
    void leadingIntegerAndTruncation();
    void rowsAreCheckedWithTheirMessages();
    void repeatedPedometerStopsTheWholeImport_data();
    void repeatedPedometerStopsTheWholeImport();
    void withoutANameColumnNothingIsImported();
    void unreadableWorkbookShowsTheReason_data();
    void unreadableWorkbookShowsTheReason();
    void namedPedometersStayDistinctInTheClass();
    void nonAsciiNamesArriveAsWritten();
    void aRefusedRowTakesTheWholeImportBack();
    void aRefusedPedometerLeavesTheEntrysOwnTaken();
    void aListImportedAgainAfterItsClassWasDeletedFlagsNobody();
    void aSheetThatStopsPartWayImportsNothing_data();
    void aSheetThatStopsPartWayImportsNothing();
    void aPipeChosenAsTheListIsRefused();
    void cellTextIsNeverAFormat();
    void longCellsAreCutToWhatTheDatabaseKeeps();

private:
    QString file(const char* name) const { return f->env.root() + QLatin1Char('/') + QString::fromLatin1(name); }
    // Makes the records first, then builds the tree from them, then selects the class in that
    // tree. Tests add further entries through the returned pointer afterwards.
    PeClassPtr selectedClass()
    {
        const PeClassPtr pe = f->peClass(f->grade(f->instructor("T"), "G"), "PE");
        f->build();
        f->tree->selectClass(pe);
        return pe;
    }
    // The one sheet of a workbook whose rows are given.
    QString workbook(const char* name, const QList<QVariantList>& rows)
    {
        // List index 0 becomes the sheet's first row. The QVariant's type carries through to the
        // cell: a string gives text, a double gives a number and an invalid QVariant leaves the
        // cell blank, which is how the tests tell "5" from 5.0.
        const QString path = file(name);
        XlsxFixture x(path);
        x.sheet();
        for (int r = 0; r < rows.size(); ++r)
            x.row(r, rows.at(r));
        // The workbook has to be closed before its path is handed out, because the readers open
        // the file again by that path.
        x.close();
        return path;
    }
    // The numbers the class's entries hold, each once.
    static QSet<qint64> pedometerNumbers(const PeClassPtr& pe)
    {
        // A set drops repeats, so comparing its size with the number of entries shows whether two
        // share a pedometer: entries holding 1, 2, 3 and 2 would give a size of 3, not 4.
        QSet<qint64> numbers;
        for (const RosterPtr& roster : pe->enumeratorOfRosters())
            numbers.insert(roster->pedometerNumber());
        return numbers;
    }
    std::unique_ptr<TreeFixture> f;
};

void ClassImportTest::headersSelectTheirColumns_data()
{
    // The expected numbers are zero-based column indexes, and -1 stands for a heading that was not
    // found.
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<QList<int>>("expected"); // first, last, gender, pedometer, student number
    QTest::newRow("plain words") << QStringList{"First Name", "Last Name", "Gender", "Pedometer #", "Student ID"}
                                 << QList<int>{0, 1, 2, 3, 4};
    QTest::newRow("short forms") << QStringList{"first", "LAST", "Sex", "Ped", "Stu #"} << QList<int>{0, 1, 2, 3, 4};
    // Matching ignores case, and a heading that fits no rule, such as "x", is passed over without
    // spoiling the others.
    QTest::newRow("pedo and student no") << QStringList{"PEDO", "Student No", "x"} << QList<int>{-1, -1, -1, 0, 1};
    // The heading holds both "Student" and "First". The student rule wins, so column 0 becomes the
    // student number and the first name stays at -1.
    QTest::newRow("student first name is a student number")
        << QStringList{"Student First Name", "Last"} << QList<int>{-1, 1, -1, -1, 0};
    // Two headings fit the last name, columns 0 and 2. The later one replaces the earlier, giving
    // last name 2 and first name 1.
    QTest::newRow("rightmost wins") << QStringList{"Last", "First", "Last Name"} << QList<int>{1, 2, -1, -1, -1};
    QTest::newRow("a tab is not a space") << QStringList{"First\tName", "Last"} << QList<int>{-1, 1, -1, -1, -1};
}

void ClassImportTest::headersSelectTheirColumns()
{
    QFETCH(QStringList, headers);
    QFETCH(QList<int>, expected);
    // The headings are the sheet's only row, so the result rests on them alone and no class needs
    // to be selected.
    QVariantList row;
    for (const QString& header : headers)
        row << header;
    const QString path = workbook("headers.xlsx", {row});
    XlsxBook book;
    QVERIFY(book.load(path));
    const auto map = ImportClassFromExcel::FindHeaders(*book.getSheet(0));
    // The fields are put in the order of the data table's list. The outer parentheses keep the
    // preprocessor from splitting the braced list at its commas into extra macro arguments.
    QCOMPARE((QList<int>{map.firstName, map.lastName, map.gender, map.pedometerNumber, map.studentNumber}), expected);
}

void ClassImportTest::cellsReadByTheirRules_data()
{
    // Gender comes out as 0 for male, 1 for female and 2 for not given. A blank pedometer cell
    // reads as 0 and a blank student number as an empty string.
    QTest::addColumn<QVariant>("gender");
    QTest::addColumn<QVariant>("pedometer");
    QTest::addColumn<QVariant>("studentNumber");
    QTest::addColumn<qint64>("expectedGender");
    QTest::addColumn<qint64>("expectedPedometer");
    QTest::addColumn<QString>("expectedNumber");
    // Numeric cells lose their fraction instead of being rounded: 12.9 gives pedometer 12 and
    // 1234.7 gives the student number "1234".
    QTest::newRow("boy, 12.9, 1234.7") << QVariant("boy") << QVariant(12.9) << QVariant(1234.7) << qint64(0) << qint64(12)
                                       << QStringLiteral("1234");
    // Text in the pedometer column counts up to its first non-digit, so "12abc" is 12. Text in the
    // student number column is kept whole.
    QTest::newRow("b, 12abc, text") << QVariant("b") << QVariant("12abc") << QVariant("A-17") << qint64(0) << qint64(12)
                                    << QStringLiteral("A-17");
    QTest::newRow("Male, abc") << QVariant("Male") << QVariant("abc") << QVariant() << qint64(0) << qint64(0) << QString();
    QTest::newRow("text 2") << QVariant("2") << QVariant() << QVariant() << qint64(0) << qint64(0) << QString();
    QTest::newRow("text 1") << QVariant("1") << QVariant(" -3") << QVariant() << qint64(1) << qint64(-3) << QString();
    // A number outside the 32-bit range stops at the nearest limit instead of wrapping: 1e12
    // becomes 2147483647, and -1e12 in a later row becomes -2147483648.
    QTest::newRow("girl") << QVariant("girl") << QVariant(1e12) << QVariant() << qint64(1) << qint64(2147483647)
                          << QString();
    QTest::newRow("number 1 is female") << QVariant(1.0) << QVariant(-1e12) << QVariant() << qint64(1)
                                        << qint64(-2147483648LL) << QString();
    QTest::newRow("number 2 is male") << QVariant(2.0) << QVariant() << QVariant() << qint64(0) << qint64(0) << QString();
    QTest::newRow("number 3 not given") << QVariant(3.0) << QVariant() << QVariant() << qint64(2) << qint64(0)
                                        << QString();
    QTest::newRow("X not given") << QVariant("X") << QVariant() << QVariant() << qint64(2) << qint64(0) << QString();
    // Text is compared without trimming, so " M" is not taken for "M" and falls to not given.
    QTest::newRow("spaces kept") << QVariant(" M") << QVariant() << QVariant() << qint64(2) << qint64(0) << QString();
}

void ClassImportTest::cellsReadByTheirRules()
{
    QFETCH(QVariant, gender);
    QFETCH(QVariant, pedometer);
    QFETCH(QVariant, studentNumber);
    QFETCH(qint64, expectedGender);
    QFETCH(qint64, expectedPedometer);
    QFETCH(QString, expectedNumber);
    const QString path = workbook("cells.xlsx", {{"First", "Last", "Gender", "Pedometer", "Student Number"},
                                                 {"Ann", "Baker", gender, pedometer, studentNumber}});
    XlsxBook book;
    QVERIFY(book.load(path));
    const XlsxSheet& sheet = *book.getSheet(0);
    // Rows and columns count from zero here: row 1 is the line below the headings, and columns 2,
    // 3 and 4 are the three cells that vary.
    QCOMPARE(ImportClassFromExcel::genderFromCell(sheet, 1, 2), expectedGender);
    QCOMPARE(ImportClassFromExcel::pedometerNumberFromCell(sheet, 1, 3), expectedPedometer);
    QCOMPARE(ImportClassFromExcel::studentNumberFromCell(sheet, 1, 4), expectedNumber);
}

void ClassImportTest::leadingIntegerAndTruncation()
{
    // Leading white space and a plus sign are skipped, parsing stops at the first other character,
    // no digits at all give 0, and a number too long for 32 bits stops at the upper limit.
    QCOMPARE(ImportClassFromExcel::leadingInteger(QString()), 0);
    QCOMPARE(ImportClassFromExcel::leadingInteger(QStringLiteral("\t+42 pupils")), 42);
    QCOMPARE(ImportClassFromExcel::leadingInteger(QStringLiteral("99999999999999999999")), 2147483647);
    // NaN has no place between the bounds and becomes 0, while the infinities go to the nearer
    // bound. The fraction is cut towards zero, so -2.7 gives -2 where rounding down would give -3.
    QCOMPARE(ImportClassFromExcel::truncatedNumber(std::nan(""), -5, 5), 0);
    QCOMPARE(ImportClassFromExcel::truncatedNumber(INFINITY, -5, 5), 5);
    QCOMPARE(ImportClassFromExcel::truncatedNumber(-INFINITY, -5, 5), -5);
    QCOMPARE(ImportClassFromExcel::truncatedNumber(-2.7, -5, 5), -2);
}

void ClassImportTest::rowsAreCheckedWithTheirMessages()
{
    const PeClassPtr pe = selectedClass();
    // The class already holds pedometer 7, which makes the "7" in Dee's row a clash with the class
    // and not with another row of the file.
    f->student(pe, "Held", "Already", 7);
    // The header sits in the sheet's second row, so the data rows are the sheet's rows 3 to 7.
    const QString path = workbook("rows.xlsx", {{},
                                                {"First", "Last", "Ped"},
                                                {"Ann", "Baker", 5.0},
                                                {QVariant(), QVariant(), 9.0},
                                                {"Cy", QVariant(), 200000.0},
                                                {"Dee", "Evans", "7"},
                                                {"Eve", "Ford"}});
    const auto rows = ImportClassFromExcel::readClassFromExcel(path);
    QVERIFY(rows);
    // Five data rows give four results: the one with neither name is dropped, while Cy's, with
    // only a first name, is kept. Rows with an unusable pedometer also stay, their number set to 0
    // so that one is assigned later.
    QCOMPARE(rows->size(), 4);
    QCOMPARE(rows->at(0).pedometerNumber(), 5);
    QCOMPARE(rows->at(1).firstName(), QStringLiteral("Cy"));
    QCOMPARE(rows->at(1).pedometerNumber(), 0);
    QCOMPARE(rows->at(2).pedometerNumber(), 0);
    // rowNumber counts the sheet's rows from zero and the messages count from one: Eve has
    // rowNumber 6 and is reported as row 7.
    QCOMPARE(rows->at(3).rowNumber(), 6);
    QCOMPARE(f->env.alerts.shown.size(), 1);
    const Alert& alert = f->env.alerts.shown.first().alert;
    QCOMPARE(alert.messageText, QStringLiteral("Some Errors where discovered while importing students."));
    QCOMPARE(alert.style, AlertStyle::Informational);
    // The messages follow the order of the sheet. Eve's blank cell reads as 0 and so fails the
    // same range check as Cy's 200000. The space before the full stop after "Cy" is the one that
    // joins first and last name, left in place when the last name is empty.
    QCOMPARE(alert.scrollingText,
             QStringLiteral("Row 4 was rejected because no first or last name was found.\n\n"
                            "Row 5 must use a pedometer between 1 and 199999.\n"
                            "You will be assigned the next available pedometer number for Cy .\n\n"
                            "Row 6 Import encountered a duplicate pedometer number:7.\n"
                            "You will be assigned the next available pedometer number for Dee Evans.\n\n"
                            "Row 7 must use a pedometer between 1 and 199999.\n"
                            "You will be assigned the next available pedometer number for Eve Ford.\n\n"));
    QVERIFY(f->env.hasConsoleLine(QStringLiteral("Import Students")));
}

void ClassImportTest::repeatedPedometerStopsTheWholeImport_data()
{
    QTest::addColumn<QVariant>("first");
    QTest::addColumn<QVariant>("second");
    QTest::addColumn<bool>("stopped");
    // The comparison is made on the parsed numbers, so text and numeric cells that both give 5
    // count as a repeat.
    QTest::newRow("text 5 and number 5.0") << QVariant("5") << QVariant(5.0) << true;
    // Both blanks read as 0, which means no number was given, and zeros are not compared with each
    // other.
    QTest::newRow("two rows without a number") << QVariant() << QVariant() << false;
    QTest::newRow("5 and 6") << QVariant(5.0) << QVariant(6.0) << false;
}

void ClassImportTest::repeatedPedometerStopsTheWholeImport()
{
    QFETCH(QVariant, first);
    QFETCH(QVariant, second);
    QFETCH(bool, stopped);
    selectedClass();
    const QString path = workbook("dup.xlsx", {{"First", "Ped"}, {"Ann", first}, {"Bob", second}});
    const auto rows = ImportClassFromExcel::readClassFromExcel(path);
    QCOMPARE(!rows, stopped);
    // Alerts are checked only for the refused list. A list that is accepted may still show one,
    // for instance for rows whose pedometer cell is blank.
    if (stopped) {
        QCOMPARE(f->env.alerts.shown.size(), 1);
        QCOMPARE(f->env.alerts.shown.first().alert.messageText, QStringLiteral("Duplicate Pedometer Numbers found"));
        QCOMPARE(f->env.alerts.shown.first().alert.informativeText,
                 QStringLiteral("The import file contains duplicate Pedometer numbers.  Please fix."));
    }
}

void ClassImportTest::withoutANameColumnNothingIsImported()
{
    selectedClass();
    // Neither heading is a name. One name column is enough to go on, as the repeated-pedometer
    // test shows: its sheets have "First" and no last name.
    const QString path = workbook("noname.xlsx", {{"Gender", "Ped"}, {"M", 3.0}});
    QVERIFY(!ImportClassFromExcel::readClassFromExcel(path));
    QCOMPARE(f->env.alerts.shown.size(), 1);
    QCOMPARE(f->env.alerts.shown.first().alert.messageText, QStringLiteral("Not enough fields to do import"));
    QCOMPARE(f->env.alerts.shown.first().alert.informativeText,
             QStringLiteral("The import file must contain at least a column for first and last name."));
}

void ClassImportTest::unreadableWorkbookShowsTheReason_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("logged");
    // The two rows fail at different stages: 300 letters are no archive at all, while the second
    // file is a valid zip that has no workbook inside.
    QTest::newRow("corrupt") << QByteArray(300, 'x') << QStringLiteral("Varnix: Book Error message: The file is not");
    QTest::newRow("zip without workbook") << XlsxFixture::storedZip({{"a.txt", "a"}})
                                          << QStringLiteral("Varnix: Book Error message: The file holds no workbook.");
}

void ClassImportTest::unreadableWorkbookShowsTheReason()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, logged);
    selectedClass();
    const QString path = file("bad.xlsx");
    QVERIFY(XlsxFixture::writeFile(path, bytes));
    QVERIFY(!ImportClassFromExcel::readClassFromExcel(path));
    // The lines are joined because `logged` may be only the beginning of a message, and
    // QStringList::contains matches whole entries.
    QVERIFY(f->env.systemLogLines.join('\n').contains(logged));
    QCOMPARE(f->env.alerts.shown.size(), 1);
    const Alert& alert = f->env.alerts.shown.first().alert;
    QCOMPARE(alert.messageText, QStringLiteral("The class list could not be read."));
    // The text is the path, an empty line and then the reason. Taking the last part lets the check
    // further down prove that the reason shown to the user is the very one that was logged.
    const QStringList info = alert.informativeText.split(QStringLiteral("\n\n"));
    QCOMPARE(info.size(), 2);
    QCOMPARE(info.first(), path);
    QVERIFY(f->env.systemLogLines.contains(QStringLiteral("Varnix: Book Error message: ") + info.last()));
    QVERIFY(f->env.hasConsoleLine(QStringLiteral("Book")));
}

void ClassImportTest::namedPedometersStayDistinctInTheClass()
{
    const PeClassPtr pe = selectedClass();
    f->student(pe, "P1", "Held", 1);
    f->student(pe, "P2", "Held", 2);
    f->student(pe, "P3", "Held", 3);
    // One row names no pedometer and the other names 2, which P2 already holds. Both have to end
    // up with numbers other than 1, 2 and 3, so that five entries give five different ones.
    const QString path = workbook("named.xlsx", {{"First", "Last", "Ped"}, {"New", "Free"}, {"New", "Two", 2.0}});
    const auto rows = ImportClassFromExcel::readClassFromExcel(path);
    QVERIFY(rows);
    QVERIFY(f->tree->addStudentsToCurrentClass(*rows));
    const QSet<qint64> numbers = pedometerNumbers(pe);
    QCOMPARE(pe->enumeratorOfRosters().size(), 5);
    QCOMPARE(numbers.size(), 5);
    QVERIFY(!numbers.contains(0));
}

void ClassImportTest::longCellsAreCutToWhatTheDatabaseKeeps()
{
    selectedClass();
    // Sixty letters are cut to fifty when the list is read, before anything reaches the database.
    // The second data row shows that the cut stays within its own row.
    const QString longName = QString(60, QLatin1Char('a'));
    const QString path = workbook("long.xlsx", {{"First Name", "Last Name", "Ped"},
                                                {longName, "Baker", 4.0},
                                                {"Cy", "Dale", 5.0}});
    const auto rows = ImportClassFromExcel::readClassFromExcel(path);
    QVERIFY(rows);
    QCOMPARE(rows->size(), 2);
    QCOMPARE(rows->at(0).firstName(), QString(50, QLatin1Char('a')));
    QCOMPARE(rows->at(1).firstName(), QStringLiteral("Cy"));
    QCOMPARE(f->env.alerts.shown.size(), 1);
    QCOMPARE(f->env.alerts.shown.first().alert.scrollingText,
             QStringLiteral("Row 2 had a name or student number longer than 50 characters; it was shortened.\n"));
}

void ClassImportTest::nonAsciiNamesArriveAsWritten()
{
    const PeClassPtr pe = selectedClass();
    // The names pass through the workbook, the reader and the stored student, so a wrong text
    // encoding at one of these steps would change the full name compared below.
    const QString path = workbook("names.xlsx", {{"First Name", "Last Name"}, {"Zoë", "Ångström-Øre"}});
    const auto rows = ImportClassFromExcel::readClassFromExcel(path);
    QVERIFY(rows);
    QVERIFY(f->tree->addStudentsToCurrentClass(*rows));
    QCOMPARE(pe->enumeratorOfRosters().size(), 1);
    QCOMPARE(pe->enumeratorOfRosters().first()->student()->fullName(), QStringLiteral("Zoë Ångström-Øre"));
    QCOMPARE(f->selection.peClass(), pe);
}

void ClassImportTest::aRefusedRowTakesTheWholeImportBack()
{
    const PeClassPtr pe = selectedClass();
    f->student(pe, "Kept", "Before", 1);
    // The file refuses one student half-way through the list.
    QVERIFY(f->execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Student WHEN NEW.FirstName = 'Bad' "
                                      "BEGIN SELECT RAISE(ABORT, 'refused'); END;")));
    f->tree->selectClass(pe);
    // The second row repeats the name of the student already in the class, so adding it marks that
    // student as duplicated. Undoing the import has to take the mark away again, as well as the
    // records.
    const QList<StudentWrapper> rows{StudentWrapper("Ann", "Baker", 1, {}, 5, 1), StudentWrapper("Kept", "Before", 2, {}, 0, 2),
                                     StudentWrapper("Bad", "Row", 2, {}, 0, 3), StudentWrapper("Cy", "Dale", 0, {}, 0, 4)};
    const StudentPtr kept = pe->enumeratorOfRosters().first()->student();
    // `kept` holds the student for as long as the spy listens. The two signals expected below are
    // the mark being set when the namesake arrives and cleared when the import is undone.
    QSignalSpy marks(kept.get(), &Student::isDuplicatedChanged);
    StudentWrapper failed;
    QVERIFY(!f->tree->addStudentsToCurrentClass(rows, &failed));
    // The out parameter names the row that failed, not the first or the last of the list.
    QCOMPARE(failed.firstName(), QStringLiteral("Bad"));
    QCOMPARE(f->scalar("SELECT COUNT(*) FROM Student"), 1);
    QCOMPARE(f->scalar("SELECT COUNT(*) FROM Roster"), 1);
    // Neither the pedometers made for the rows nor the namesake they brought are left.
    QCOMPARE(f->scalar("SELECT COUNT(*) FROM Pedometer"), 1);
    QCOMPARE(marks.size(), 2);
    QVERIFY(!kept->isDuplicated());
    QCOMPARE(pe->enumeratorOfRosters().size(), 1);
    // The entries held by the class, the nodes in the tree and the selection have to return to
    // their former state together with the tables.
    QCOMPARE(f->nodeOf(pe)->childCount(), 1);
    QCOMPARE(f->selection.peClass(), pe);
}

void ClassImportTest::aRefusedPedometerLeavesTheEntrysOwnTaken()
{
    const PeClassPtr pe = selectedClass();
    // The file refuses to give any entry pedometer 7; the row naming it keeps the one it was made with.
    QVERIFY(f->execute(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF PedometerId ON Roster "
                                      "WHEN NEW.PedometerId IN (SELECT PedometerId FROM Pedometer WHERE PedNumber = 7) "
                                      "BEGIN SELECT RAISE(ABORT, 'refused'); END;")));
    const QList<StudentWrapper> rows{StudentWrapper("Ann", "Baker", 1, {}, 7, 1), StudentWrapper("Bob", "Cole", 0, {}, 0, 2)};
    // A refused pedometer does not fail the import. Ann keeps the number her entry was made with,
    // and Bob has to be given a different one.
    QVERIFY(f->tree->addStudentsToCurrentClass(rows));
    const QSet<qint64> numbers = pedometerNumbers(pe);
    QCOMPARE(pe->enumeratorOfRosters().size(), 2);
    QCOMPARE(numbers.size(), 2);
    QVERIFY(!numbers.contains(0));
    QVERIFY(!numbers.contains(7));
    // Counts pedometer records in the file itself, since the numbers above come from the objects
    // in memory.
    QCOMPARE(f->scalar("SELECT COUNT(DISTINCT PedometerId) FROM Roster WHERE PeClassId = ?", {pe->peClassId()}), 2);
}

void ClassImportTest::aListImportedAgainAfterItsClassWasDeletedFlagsNobody()
{
    const GradePtr grade = f->grade(f->instructor("T"), "G");
    const PeClassPtr first = f->peClass(grade, "PE");
    const PeClassPtr other = f->peClass(grade, "Other");
    f->student(other, "Dee", "Eve");
    f->build();
    const QString path = workbook("again.xlsx", {{"First", "Last"}, {"Ann", "Baker"}, {"Bob", "Cole"}});
    f->tree->selectClass(first);
    // Adds Ann and Bob for the first time. Deleting the class below removes its entries but leaves
    // these two students in the file, where they have the same names as the rows imported later.
    QVERIFY(f->tree->addStudentsToCurrentClass(*ImportClassFromExcel::readClassFromExcel(path)));
    f->tree->selectClass(first);
    f->tree->removeCurrentPeClass();
    QVERIFY(first->isRemoved());

    const PeClassPtr second = f->peClass(grade, "PE again");
    f->build();
    f->tree->selectClass(second);
    QVERIFY(f->tree->addStudentsToCurrentClass(*ImportClassFromExcel::readClassFromExcel(path)));
    const QList<RosterPtr> entries = second->enumeratorOfRosters();
    QCOMPARE(entries.size(), 2);
    for (const RosterPtr& entry : entries) {
        QVERIFY2(!entry->student()->isDuplicated(), qPrintable(entry->student()->fullName()));
        QVERIFY(f->dataModel->findDuplicatesToStudent(entry->student()).isEmpty());
    }
    // The students of the deleted class are still in the file.
    QCOMPARE(f->scalar("SELECT COUNT(*) FROM Student"), 5);
}

void ClassImportTest::aSheetThatStopsPartWayImportsNothing_data()
{
    QTest::addColumn<QByteArray>("fourth"); // the XML of the fourth row's first name
    QTest::addColumn<QString>("expected");  // the name imported; empty: nothing imported
    QTest::newRow("a control character is dropped") << QByteArray("Cy&#1;ra") << "Cyra";
    QTest::newRow("a raw control byte is dropped") << QByteArray("Cy\x02ra") << "Cyra";
    // 0xC3 opens a two-byte UTF-8 sequence, and the bracket after it cannot be the second byte.
    QTest::newRow("a byte that is not UTF-8") << QByteArray("Cy\xC3(ra") << QString();
    QTest::newRow("a character XML refuses") << QByteArray("Cy&#xFFFE;ra") << QString();
}

void ClassImportTest::aSheetThatStopsPartWayImportsNothing()
{
    QFETCH(QByteArray, fourth);
    QFETCH(QString, expected);
    const PeClassPtr pe = selectedClass();
    // The varying name sits in the sheet's fourth row. With the heading in the first row, it is
    // item 2 of the rows that are read.
    const QList<QByteArray> names{"First", "Ann", "Bob", fourth, "Dee", "Eve"};
    QByteArray rows;
    for (int row = 1; row <= names.size(); ++row) {
        const QByteArray r = QByteArray::number(row);
        // The row XML is put together by hand so that the odd bytes reach the reader exactly as
        // given. An inlineStr cell carries its text itself and needs no shared string table.
        rows += "<row r=\"" + r + "\"><c r=\"A" + r + "\" t=\"inlineStr\"><is><t>" + names.at(row - 1)
            + "</t></is></c><c r=\"B" + r + "\" t=\"inlineStr\"><is><t>" + (row == 1 ? "Last" : "Kid") + "</t></is></c></row>";
    }
    const QString path = file("cut.xlsx");
    QVERIFY(XlsxFixture::writeFile(path, XlsxFixture::sheetWorkbook(rows)));
    const auto read = ImportClassFromExcel::readClassFromExcel(path);
    // In the refused cases the rows for Ann and Bob were readable, yet nothing is returned, so a
    // damaged sheet cannot leave half a class behind.
    if (expected.isEmpty()) {
        QVERIFY(!read);
        QCOMPARE(f->env.alerts.shown.size(), 1);
        const Alert& alert = f->env.alerts.shown.first().alert;
        QCOMPARE(alert.messageText, QStringLiteral("The class list could not be read."));
        QVERIFY2(alert.informativeText.contains(QStringLiteral("reading stopped at row 4")), qPrintable(alert.informativeText));
        QCOMPARE(pe->countOfRosters(), 0);
        return;
    }
    QVERIFY(read);
    QCOMPARE(read->size(), 5);
    // The dropped character costs neither the rest of the name nor the rows after it: Eve, two
    // rows further down, is still read.
    QCOMPARE(read->at(2).firstName(), expected);
    QCOMPARE(read->at(4).firstName(), QStringLiteral("Eve"));
    QVERIFY(f->tree->addStudentsToCurrentClass(*read));
    QCOMPARE(pe->countOfRosters(), 5);
}

void ClassImportTest::aPipeChosenAsTheListIsRefused()
{
    const PeClassPtr pe = selectedClass();
    const QString path = file("list.xlsx");
    // An ordinary open of a named pipe for reading waits until someone opens it for writing, and
    // nobody does here. The kind of file has to be checked first, or the test would hang instead
    // of failing.
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    QVERIFY(!ImportClassFromExcel::readClassFromExcel(path));
    QCOMPARE(f->env.alerts.shown.size(), 1);
    QCOMPARE(f->env.alerts.shown.first().alert.messageText, QStringLiteral("The class list could not be read."));
    QCOMPARE(f->env.alerts.shown.first().alert.informativeText,
             path + QStringLiteral("\n\nThe file could not be opened: it is not a regular file"));
    QCOMPARE(pe->countOfRosters(), 0);
}

void ClassImportTest::cellTextIsNeverAFormat()
{
    selectedClass();
    // The -4 is there to bring out the range message, which quotes the name. If the message were
    // filled by successive QString::arg calls, the "%1" in the name could itself be replaced, so
    // the name has to come out unchanged.
    const QString path = workbook("format.xlsx", {{"First", "Last", "Ped"}, {"%1 %2", "%3", -4.0}});
    QVERIFY(ImportClassFromExcel::readClassFromExcel(path));
    QCOMPARE(f->env.alerts.shown.first().alert.scrollingText,
             QStringLiteral("Row 2 must use a pedometer between 1 and 199999.\n"
                            "You will be assigned the next available pedometer number for %1 %2 %3.\n\n"));
}

// The test class is declared in a .cpp file, so moc's output for it is included below. Without
// that, the functions Q_OBJECT declares would have no definition at link time.
QTEST_MAIN(ClassImportTest)
#include "tst_classimport.moc"
