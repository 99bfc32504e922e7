/*
 * Checks, mostly through data tables, how report columns are headed, widened and filled. The
 * tables carry enum values as plain integers which the test functions cast back, so numbers
 * outside the enums can be tried as well. Header texts come from ReportBuilder, widths from
 * ReportBuilderConfig, and the field and formatting of a cell from ReportCells, whose field names
 * are then held against those of the row classes. The tests share no members, so their order does
 * not matter.
 */
#include "ReportBuilder.h"
#include "ReportBuilderConfig.h"
#include "ReportCells.h"
#include "ReportFonts.h"
#include "ReportRowClassRoster.h"
#include "ReportRowSummary.h"
#include "ReportRowWeeklySummary.h"
#include "ReportRowWorkout.h"

#include <QLocale>
#include <QtTest>

// The column vocabulary of the PDF reports: header texts, what each report writes in a cell and
// how, and the column widths a report page hands over.
class TestReportColumns : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name ending in _data and runs it once for each
    // row of that table; a renamed half would lose its partner.
    void headers_data();
    void headers();
    void widening_data();
    void widening();
    void formats_data();
    void formats();
    void numbersIgnoreTheLocale();
    void cells_data();
    void cells();
    void cellsNameFieldsOfTheRows_data();
    void cellsNameFieldsOfTheRows();
    void textWidthIgnoresPosition();
    void typesFromRawValues();
};

void TestReportColumns::headers_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("header");
    QTest::newRow("first") << 1 << "First Name";
    QTest::newRow("pedometer") << 19 << "Ped #";
    QTest::newRow("percent") << 23 << "% MVPA";
    QTest::newRow("band 80") << 25 << "MVPA80";
    QTest::newRow("last") << 33 << "MVPA160";
    // Valid ids run from 1 to 33. The values 0 and 34 sit just outside both ends and must give an
    // empty header rather than fail.
    QTest::newRow("no 0") << 0 << "";
    QTest::newRow("past the last") << 34 << "";
}

void TestReportColumns::headers()
{
    QFETCH(int, id);
    QFETCH(QString, header);
    QCOMPARE(ReportBuilder::stringForColumn(static_cast<ReportColumn>(id)), header);
}

// The width read back is the larger of the given width and 1.2 times the header's width, cut to a
// whole number. For "Ped #" that floor is 35, so 20 becomes 35 while 42 stays 42.
void TestReportColumns::widening_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("given");
    QTest::addColumn<int>("readBack");
    // "Ped #" is 29.35 points wide in the bold 11-point face; 1.2 times that is 35.2.
    QTest::newRow("narrow column widened to its header") << 19 << 20 << 35;
    QTest::newRow("wide column kept") << 19 << 42 << 42;
    QTest::newRow("zero width") << 1 << 0 << int(ReportFonts::width("First Name", ReportFont::ColumnHeader) * 1.2);
    QTest::newRow("wide header kept whole") << 24 << 10
                                           << int(ReportFonts::width("Avg MVPA", ReportFont::ColumnHeader) * 1.2);
}

void TestReportColumns::widening()
{
    QFETCH(int, id);
    QFETCH(int, given);
    QFETCH(int, readBack);
    // The Steps column goes in first so that the column under test sits at index 1. This shows
    // that indexes count from 0 in the order of adding, and that widening one column leaves its
    // neighbour's 100 alone.
    ReportBuilderConfig config(ReportType::Workouts, QString());
    config.addColumn(ReportColumn::Steps, 100);
    config.addColumn(static_cast<ReportColumn>(id), given);
    QCOMPARE(config.columns(), qint64(2));
    QCOMPARE(config.columnId(1), static_cast<ReportColumn>(id));
    QCOMPARE(config.columnWidthAt(1), qint64(readBack));
    QCOMPARE(config.columnWidthAt(0), qint64(100));
    QCOMPARE(config.columnIDs(), (QList<int>{10, id}));
}

void TestReportColumns::formats_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("text");
    const int text = int(CellFormat::Text), number = int(CellFormat::Number), time = int(CellFormat::Time),
              pedometer = int(CellFormat::Pedometer), digits = int(CellFormat::Digits),
              gender = int(CellFormat::Gender);
    QTest::newRow("text") << QVariant("Ann") << text << "Ann";
    QTest::newRow("no text") << QVariant() << text << "";
    QTest::newRow("number grouped") << QVariant(12456) << number << "12,456";
    QTest::newRow("number below a thousand") << QVariant(999) << number << "999";
    QTest::newRow("negative number") << QVariant(qint64(-1234567)) << number << "-1,234,567";
    // 3599 seconds are 59 minutes and 59 seconds; one second more brings in the hours part, and
    // the minutes are then padded to two digits. Zero still prints as a time, unlike the empty
    // pedometer cells below.
    QTest::newRow("time below an hour") << QVariant(qint64(3599)) << time << "59:59";
    QTest::newRow("time of an hour") << QVariant(qint64(3600)) << time << "1:00:00";
    QTest::newRow("time of nothing") << QVariant(qint64(0)) << time << "0:00";
    // The two formats for pedometer numbers differ in their blank value and in grouping: Pedometer
    // blanks -1 and writes 1,234, while Digits blanks 0 and writes 1234.
    QTest::newRow("pedometer of a total row") << QVariant(qint64(-1)) << pedometer << "";
    QTest::newRow("pedometer grouped") << QVariant(1234) << pedometer << "1,234";
    QTest::newRow("digits") << QVariant(qint64(1234)) << digits << "1234";
    QTest::newRow("digits without a pedometer") << QVariant(qint64(0)) << digits << "";
    QTest::newRow("male") << QVariant(qint64(0)) << gender << "Male";
    QTest::newRow("female") << QVariant(qint64(1)) << gender << "Female";
    QTest::newRow("not given") << QVariant(qint64(2)) << gender << "N/A";
    QTest::newRow("unknown gender") << QVariant(qint64(9)) << gender << "N/A";
}

void TestReportColumns::formats()
{
    QFETCH(QVariant, value);
    QFETCH(int, format);
    QFETCH(QString, text);
    QCOMPARE(ReportCells::format(value, static_cast<CellFormat>(format)), text);
}

void TestReportColumns::numbersIgnoreTheLocale()
{
    // A default-constructed QLocale is a copy of the current default, so this keeps the setting to
    // put back.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString text = ReportCells::format(QVariant(1234567), CellFormat::Number);
    // The default is restored before the comparison because a failing QCOMPARE returns at once,
    // which would leave the German locale, with its dots between thousands, to the tests that
    // follow.
    QLocale::setDefault(saved);
    QCOMPARE(text, QStringLiteral("1,234,567"));
}

// An empty field means that the report has no cell for that column. The same column can read
// differently named fields: column 3 is peClass in a quick summary but peClassName in the roster.
// Weekly and monthly summaries both read timeRange, but under columns 16 and 17 respectively.
void TestReportColumns::cells_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("field");
    QTest::newRow("workout first name") << 0 << 1 << "studentFirstname";
    QTest::newRow("workout band 160") << 0 << 33 << "mvpa160";
    QTest::newRow("workout pedometer") << 0 << 19 << "pedoNumber";
    QTest::newRow("workout has no days") << 0 << 9 << "";
    QTest::newRow("nobody prints a title") << 0 << 6 << "";
    QTest::newRow("quick summary class") << 1 << 3 << "peClass";
    QTest::newRow("quick summary has no names") << 1 << 1 << "";
    QTest::newRow("weekly week of") << 2 << 16 << "timeRange";
    QTest::newRow("weekly has no month") << 2 << 17 << "";
    QTest::newRow("monthly month") << 3 << 17 << "timeRange";
    QTest::newRow("monthly has no week") << 3 << 16 << "";
    QTest::newRow("roster class") << 4 << 3 << "peClassName";
    QTest::newRow("roster pedometer") << 4 << 19 << "pedometerNumber";
    QTest::newRow("roster has no grade") << 4 << 4 << "";
    QTest::newRow("the invalid type prints nothing") << 5 << 1 << "";
}

void TestReportColumns::cells()
{
    QFETCH(int, type);
    QFETCH(int, id);
    QFETCH(QString, field);
    const auto cell = ReportCells::cell(static_cast<ReportType>(type), static_cast<ReportColumn>(id));
    QCOMPARE(cell ? cell->field : QString(), field);
}

// The last value is the exact number of columns the report can print. Adding or dropping a cell in
// ReportCells means changing the count here too.
void TestReportColumns::cellsNameFieldsOfTheRows_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<int>("cells");
    QTest::newRow("workouts") << 0 << ReportRowWorkout::fieldNames() << 24;
    QTest::newRow("quick summary") << 1 << ReportRowSummary::fieldNames() << 10;
    QTest::newRow("weekly summary") << 2 << ReportRowWeeklySummary::fieldNames() << 15;
    QTest::newRow("monthly summary") << 3 << ReportRowSummary::fieldNames() << 15;
    QTest::newRow("class roster") << 4 << ReportRowClassRoster::fieldNames() << 6;
}

// Every cell a report prints reads a field its row class has.
void TestReportColumns::cellsNameFieldsOfTheRows()
{
    QFETCH(int, type);
    QFETCH(QStringList, fields);
    QFETCH(int, cells);
    int found = 0;
    for (int id = 1; id <= 33; ++id) {
        const auto cell = ReportCells::cell(static_cast<ReportType>(type), static_cast<ReportColumn>(id));
        if (!cell)
            continue;
        ++found;
        QVERIFY2(fields.contains(cell->field), qPrintable(cell->field));
    }
    // Without the count, a lookup that found no cells would pass, since the loop would skip every
    // id.
    QCOMPARE(found, cells);
}

void TestReportColumns::textWidthIgnoresPosition()
{
    ReportBuilderConfig config(ReportType::Workouts, QString());
    config.addColumn(ReportColumn::FirstName, 80);
    const qint64 width = config.textWidthFor("Ann Alpha", 0);
    QCOMPARE(width, qint64(ReportFonts::width("Ann Alpha", ReportFont::Text)));
    // The bounds keep the test from passing merely because both measurements above are wrong in
    // the same way, such as both being zero.
    QVERIFY(width > 30 && width < 45);
    // Index 7 is far past the single column added, yet the answer must be the same.
    QCOMPARE(config.textWidthFor("Ann Alpha", 7), width);
}

void TestReportColumns::typesFromRawValues()
{
    QCOMPARE(reportTypeFromRaw(0), std::optional(ReportType::Workouts));
    // Raw 5 is a real enum value, Invalid, and so gives a filled optional; only numbers outside 0
    // to 5 give an empty one.
    QCOMPARE(reportTypeFromRaw(5), std::optional(ReportType::Invalid));
    QVERIFY(!reportTypeFromRaw(6));
    QVERIFY(!reportTypeFromRaw(-1));
}

QTEST_MAIN(TestReportColumns)
#include "tst_reportcolumns.moc"
