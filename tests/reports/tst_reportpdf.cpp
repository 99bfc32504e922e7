/*
 * Writes reports of every printable type into a temporary directory and inspects the files with
 * pdfinfo, pdftotext and pdffonts. The helpers run a tool and turn its output into a page count,
 * text lines or positioned words, which the tests compare with fixture rows and fixed page
 * geometry. Tests that call generateReport may also look at the requests recorded by the print
 * service, while those that call writeReport look at the file alone. Environment and print service
 * are made anew for each test.
 */
#include "RecordingPrintService.h"
#include "ReportBuilder.h"
#include "ReportFixtures.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

// The PDF files the reports write, read back with poppler's tools as another program would:
// page count and size, the text in reading order, where the words are, and the embedded faces.
class TestReportPdf : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void everyReportType_data();
    void everyReportType();
    void pages_data();
    void pages();
    void rowPitchAndPageNumber();
    void landscapeWidths_data();
    void landscapeWidths();
    void truncatedCell();
    void facesEmbedded();

private:
    QString path(const QString& name) const { return QDir(m_env->root()).filePath(name); }
    static QString run(const QString& tool, const QStringList& arguments);
    static int pageCount(const QString& pdf);
    static QString layoutText(const QString& pdf);
    // A word with its box in points. pdftotext measures from the top left corner with y growing
    // downwards, the reverse of PDF coordinates; pages count from 1.
    struct Word {
        QString text;
        double xMin, yMin, xMax, yMax;
        int page;
    };
    static QList<Word> words(const QString& pdf);
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<RecordingPrintService> m_printer;
};

QString TestReportPdf::run(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(QStandardPaths::findExecutable(tool), arguments);
    // A tool that does not start, takes over a minute or exits with an error yields an empty
    // string. The callers need no error handling of their own, as their comparisons then fail.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

int TestReportPdf::pageCount(const QString& pdf)
{
    const auto match = QRegularExpression("Pages:\\s+(\\d+)").match(run("pdfinfo", {pdf}));
    // No page count equals -1, so unreadable output cannot pass for a match.
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QString TestReportPdf::layoutText(const QString& pdf)
{
    // The option -layout keeps the cells of one table row on one text line, and the final dash
    // sends the text to standard output, where run() collects it.
    return run("pdftotext", {"-layout", pdf, "-"});
}

QList<TestReportPdf::Word> TestReportPdf::words(const QString& pdf)
{
    QList<Word> list;
    const QString html = run("pdftotext", {"-bbox", pdf, "-"});
    int page = 0;
    static const QRegularExpression word(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>");
    for (const QString& line : html.split('\n')) {
        // Word elements do not name their page, so the page tags are counted on the way. The space
        // after the name keeps the pattern to opening tags with attributes.
        if (line.contains("<page "))
            ++page;
        const auto match = word.match(line);
        if (match.hasMatch())
            list.append(Word{match.captured(5), match.captured(1).toDouble(), match.captured(2).toDouble(),
                             match.captured(3).toDouble(), match.captured(4).toDouble(), page});
    }
    return list;
}

// Runs once before everything else; if a tool is missing, Qt Test skips the remaining tests
// instead of failing each with empty output.
void TestReportPdf::initTestCase()
{
    for (const char* tool : {"pdfinfo", "pdftotext", "pdffonts"})
        QVERIFY2(!QStandardPaths::findExecutable(tool).isEmpty(), "poppler-utils is needed (tools/dev.sh installs it)");
}

void TestReportPdf::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_printer = std::make_unique<RecordingPrintService>();
}

void TestReportPdf::cleanup()
{
    m_printer.reset();
    m_env.reset();
}

namespace {

// What one report needs: its columns are a list of pairs, not a map, because their order is the
// order on the page.
struct Report {
    ReportType type;
    QString file;
    QList<std::pair<ReportColumn, int>> columns;
    QList<FieldRow> rows;
};

// The summary reports share one row whose fields cover the columns of all three; a report reads
// just those it has columns for. The total row is a copy with "Total" as its time range, doubled
// steps (2 × 12456 = 24912) and pedometer -1, which prints as a blank cell.
Report reportOfType(int type)
{
    const FieldRow summary{{{"instructor", "Smith"}, {"grade", "Grade 3"}, {"peClass", "Blue Class"},
                            {"firstName", "Ann"}, {"lastName", "Alpha"}, {"pedNum", qint64(7)},
                            {"timeRange", "2015-03-01"}, {"days", 2}, {"steps", 12456}, {"avgSteps", 6228},
                            {"activityTime", 3600}, {"avgActivityTime", 1800}, {"mvpa", 160}, {"avgMvpa", 80}}};
    FieldRow total = summary;
    total.fields["timeRange"] = "Total";
    total.fields["pedNum"] = qint64(-1);
    total.fields["steps"] = 24912;
    switch (type) {
    case 0:
        return {ReportType::Workouts, "workoutReport.pdf",
                {{ReportColumn::FirstName, 70}, {ReportColumn::Date, 50}, {ReportColumn::Steps, 50},
                 {ReportColumn::PedNumber, 20}, {ReportColumn::Mvpa, 40}, {ReportColumn::PercentMvpa, 40}},
                workoutRows(2)};
    case 1:
        return {ReportType::QuickSummary, "quickSummary.pdf",
                {{ReportColumn::ClassName, 80}, {ReportColumn::Days, 30}, {ReportColumn::Steps, 50},
                 {ReportColumn::AvgMvpa, 50}},
                {summary}};
    case 2:
        return {ReportType::WeeklySummary, "weeklySummaryReport.pdf",
                {{ReportColumn::FirstName, 60}, {ReportColumn::WeekOf, 60}, {ReportColumn::PedNumber, 20},
                 {ReportColumn::Steps, 50}},
                {summary, total}};
    case 3:
        return {ReportType::MonthlySummary, "monthlySummaryReport.pdf",
                {{ReportColumn::FirstName, 60}, {ReportColumn::Month, 60}, {ReportColumn::PedNumber, 20},
                 {ReportColumn::Steps, 50}},
                {summary, total}};
    default:
        // Two rows show both sides of the roster's pedometer cell: 1234 prints without a comma,
        // and 0 leaves the cell empty.
        return {ReportType::ClassRoster, "classRosterReport.pdf",
                {{ReportColumn::LastName, 80}, {ReportColumn::Gender, 50}, {ReportColumn::PedNumber, 30}},
                {FieldRow{{{"lastName", "Alpha"}, {"gender", qint64(1)}, {"pedometerNumber", qint64(1234)}}},
                 FieldRow{{{"lastName", "Beta"}, {"gender", qint64(0)}, {"pedometerNumber", qint64(0)}}}}};
    }
}

// The non-blank lines of pdftotext's layout, with runs of blanks made one.
QStringList lines(const QString& text)
{
    QStringList list;
    for (QString line : text.split('\n')) {
        // pdftotext puts a form feed between pages, which would otherwise stick to the first line
        // of the next page and spoil exact matches and patterns anchored at the start.
        line = line.simplified().remove(QChar('\f'));
        if (!line.isEmpty())
            list << line;
    }
    return list;
}

}

// The expected lines are the title, the headers and the rows, with the footer checked separately.
// Blank cells vanish when spaces are merged, so the total row "Ann Total 24,912" has three entries
// under four headers. An average MVPA of 80 seconds reads 1:20.
void TestReportPdf::everyReportType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("workouts") << 0
                              << QStringList{"Workouts", "First Name Date Steps Ped # MVPA % MVPA",
                                             "First1 3-2-15 12,456 1,000 59:59 25%",
                                             "First2 3-2-15 12,457 1,001 59:59 25%"};
    QTest::newRow("quick summary") << 1
                                   << QStringList{"Quick Summary", "Class Name Days Steps Avg MVPA",
                                                  "Blue Class 2 12,456 1:20"};
    QTest::newRow("weekly summary") << 2
                                    << QStringList{"Weekly Summary", "First Name Week Of Ped # Steps",
                                                   "Ann 2015-03-01 7 12,456", "Ann Total 24,912"};
    QTest::newRow("monthly summary") << 3
                                     << QStringList{"Monthly Summary", "First Name Month Ped # Steps",
                                                    "Ann 2015-03-01 7 12,456", "Ann Total 24,912"};
    QTest::newRow("class roster") << 4
                                  << QStringList{"Class Roster", "Last Name Gender Ped #", "Alpha Female 1234",
                                                 "Beta Male"};
}

void TestReportPdf::everyReportType()
{
    QFETCH(int, type);
    QFETCH(QStringList, expected);
    const Report report = reportOfType(type);
    ReportBuilderConfig config(report.type, path(report.file));
    for (const auto& [column, width] : report.columns)
        config.addColumn(column, width);
    QVERIFY(ReportBuilder(config, report.rows).generateReport());
    // The builder is never handed the print service; having one alive since init() is enough for
    // generateReport to send it a single request.
    QCOMPARE(m_printer->requests.size(), 1);

    const QString info = run("pdfinfo", {config.fileUrl()});
    // The line end in the pattern keeps 1 from also matching 10 or more pages.
    QVERIFY2(info.contains(QRegularExpression("Pages:\\s+1\\n")), qPrintable(info));
    QVERIFY2(info.contains("Page size:       612 x 792 pts"), qPrintable(info));
    const QStringList text = lines(layoutText(config.fileUrl()));
    QCOMPARE(text.mid(0, expected.size()), expected);
    // Exactly one line may follow the expected ones, the footer with its page number, so stray
    // text fails here.
    QCOMPARE(text.size(), expected.size() + 1);
    QCOMPARE(text.last(), ReportBuilder::footerLine() + " 1");
}

void TestReportPdf::pages_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("pages");
    QTest::newRow("no rows") << 0 << 1;
    QTest::newRow("one row") << 1 << 1;
    // Row 33 takes the last place on the first page, and filling it already opens a second page
    // that has headers and a footer but no rows. With 200 rows, 33 go on the first page and the
    // other 167 on five more.
    QTest::newRow("33 rows") << 33 << 2;
    QTest::newRow("many pages") << 200 << 6;
}

void TestReportPdf::pages()
{
    QFETCH(int, rows);
    QFETCH(int, pages);
    ReportBuilderConfig config(ReportType::Workouts, path("workoutReport.pdf"));
    config.addColumn(ReportColumn::FirstName, 80);
    config.addColumn(ReportColumn::Steps, 50);
    QVERIFY(ReportBuilder(config, workoutRows(rows)).generateReport());
    QCOMPARE(pageCount(config.fileUrl()), pages);
    QCOMPARE(m_printer->requests.last().pageCount, pages);
    // Given a page range, pdfinfo prints a size line for each page in it, so counting the size
    // shows that no page differs.
    const QString info = run("pdfinfo", {"-f", "1", "-l", QString::number(pages), config.fileUrl()});
    QCOMPARE(info.count("612 x 792 pts"), pages);

    const QStringList text = lines(layoutText(config.fileUrl()));
    QCOMPARE(text.first(), QStringLiteral("Workouts"));
    // Headers are repeated on each page, and the list count matches whole lines only, so data rows
    // cannot add to it.
    QCOMPARE(text.count("First Name Steps"), pages);
    for (int page = 1; page <= pages; ++page)
        QCOMPARE(text.count(ReportBuilder::footerLine() + " " + QString::number(page)), 1);
    // The digits after "First" tell data rows from the header line "First Name Steps".
    QStringList drawn = text.filter(QRegularExpression("^First\\d+ "));
    QCOMPARE(drawn.size(), rows);
    if (rows > 0)
        QCOMPARE(drawn.last(), QStringLiteral("First%1 %2").arg(rows).arg(QLocale(QLocale::English).toString(12455 + rows)));
}

void TestReportPdf::rowPitchAndPageNumber()
{
    ReportBuilderConfig config(ReportType::Workouts, path("workoutReport.pdf"));
    config.addColumn(ReportColumn::FirstName, 80);
    config.addColumn(ReportColumn::Steps, 50);
    QVERIFY(ReportBuilder(config, workoutRows(40)).writeReport());
    const QList<Word> all = words(config.fileUrl());
    // The first place of each word on each page.
    QMap<std::pair<QString, int>, Word> first;
    for (const Word& word : all)
        if (!first.contains({word.text, word.page}))
            first.insert({word.text, word.page}, word);
    // For a word that is not on the page, value() gives an empty Word with page 0 and zero
    // coordinates, so the checks below fail instead of reading a missing entry.
    const auto at = [&first](const QString& text, int page) { return first.value({text, page}); };
    // Rows 20 points apart, the first 20 below the headers; a further page's headers sit at 720.
    for (int row = 1; row < 33; ++row)
        QCOMPARE(at(QStringLiteral("First%1").arg(row + 1), 1).yMin - at(QStringLiteral("First%1").arg(row), 1).yMin,
                 20.0);
    // poppler's boxes reach the face's descent (0.212 em) below the baseline.
    const auto baseline = [](const Word& word, double size) { return 792 - (word.yMax - 0.212 * size); };
    QVERIFY(qAbs(baseline(at("Name", 1), 11) - 690) < 0.1);
    QVERIFY(qAbs(baseline(at("First1", 1), 9) - 670) < 0.1);
    // Row 33 lies 32 steps of 20 below the first row: 670 - 640 = 30. One more row would come down
    // to 10, below the footer's baseline at 18, so row 34 opens page 2.
    QVERIFY(qAbs(baseline(at("First33", 1), 9) - 30) < 0.1);
    QVERIFY(qAbs(baseline(at("Name", 2), 11) - 720) < 0.1);
    QCOMPARE(at("First35", 2).yMin - at("First34", 2).yMin, 20.0);
    QCOMPARE(at("First1", 1).xMin, 5.0);
    // The first column starts at 5 and is 80 wide; a gap of 5 puts the second at 90.
    QCOMPARE(at("12,456", 1).xMin, 90.0);

    for (int page = 1; page <= 2; ++page) {
        const Word number = at(QString::number(page), page);
        QCOMPARE(number.page, page);
        // The page number is centred: 306 is half of the 612-point width.
        QVERIFY2(qAbs((number.xMin + number.xMax) / 2 - 306) < 1.0, qPrintable(QString::number(number.xMin)));
        // Baseline 18 points above the bottom edge.
        QVERIFY(qAbs(baseline(number, 9) - 18) < 0.1);
        const Word footer = at("Report", page);
        QCOMPARE(footer.xMin, 12.0);
        QVERIFY(qAbs(baseline(footer, 6) - 18) < 0.1);
    }
}

// The row names give the table's width including 5 points between neighbouring columns: 532 + 4 ×
// 5 = 552. That is the widest table on an upright page; one point more switches to a page 792
// wide. A wider table stretches the page to its own width plus 10, so 900 gives 910.
void TestReportPdf::landscapeWidths_data()
{
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<QString>("size");
    QTest::newRow("552") << QList<int>{100, 100, 100, 100, 132} << "612 x 792 pts";
    QTest::newRow("553") << QList<int>{100, 100, 100, 100, 133} << "792 x 792 pts";
    QTest::newRow("900") << QList<int>{300, 300, 290} << "910 x 792 pts";
}

void TestReportPdf::landscapeWidths()
{
    QFETCH(QList<int>, widths);
    QFETCH(QString, size);
    ReportBuilderConfig config(ReportType::Workouts, path("workoutReport.pdf"));
    for (int width : widths)
        config.addColumn(ReportColumn::StudentNumber, width);
    QVERIFY(ReportBuilder(config, workoutRows(2)).writeReport());
    const QString info = run("pdfinfo", {config.fileUrl()});
    QVERIFY2(info.contains("Page size:       " + size), qPrintable(info));
    // The last column's cell is on the page.
    const QList<Word> all = words(config.fileUrl());
    double right = 0;
    for (const Word& word : all)
        if (word.text == "S1")
            right = qMax(right, word.xMax);
    // The first part of the size text is the page width. Demanding more than 0 makes the test fail
    // if no "S1" was found at all.
    QVERIFY(right > 0 && right < size.section(' ', 0, 0).toDouble());
}

void TestReportPdf::truncatedCell()
{
    ReportBuilderConfig config(ReportType::Workouts, path("workoutReport.pdf"));
    config.addColumn(ReportColumn::FirstName, 80);
    config.addColumn(ReportColumn::Steps, 50);
    QList<FieldRow> rows = workoutRows(1);
    rows[0].fields["studentFirstname"] = QStringLiteral("Bartholomew Fitzgerald-Worthington");
    QVERIFY(ReportBuilder(config, rows).writeReport());
    const QStringList text = lines(layoutText(config.fileUrl()));
    const QStringList row = text.filter("Bartholomew");
    QCOMPARE(row.size(), 1);
    // The cut may fall inside the second word, but the dots must follow directly and the steps
    // cell must still come out whole.
    QVERIFY2(row.first().contains(QRegularExpression("^Bartholomew \\S+\\.\\.\\. 12,456$")), qPrintable(row.first()));
    const QList<Word> all = words(config.fileUrl());
    for (const Word& word : all)
        if (word.text.endsWith("..."))
            QVERIFY(word.xMax <= 5 + 80 - 3);
}

void TestReportPdf::facesEmbedded()
{
    ReportBuilderConfig config(ReportType::WeeklySummary, path("weeklySummaryReport.pdf"));
    config.addColumn(ReportColumn::FirstName, 80);
    QVERIFY(ReportBuilder(config, QList<FieldRow>{FieldRow{{{"firstName", "Ann"}}}}).writeReport());
    const QStringList fonts = run("pdffonts", {config.fileUrl()}).split('\n');
    QStringList faces;
    // A face embedded as a subset is listed with a tag before its name, so only faces under their
    // plain names are collected.
    for (const QString& line : fonts)
        if (line.startsWith("Liberation") && line.contains(" yes "))
            faces << line.section(' ', 0, 0);
    // Sorting makes the comparison independent of the order in which pdffonts lists the faces. One
    // cell and its header suffice to bring in both, since headers are bold.
    faces.sort();
    QCOMPARE(faces, (QStringList{"LiberationSans", "LiberationSans-Bold"}));
}

QTEST_MAIN(TestReportPdf)
#include "tst_reportpdf.moc"
