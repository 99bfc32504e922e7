/*
 * Draws reports into ReportPages, a recording of each text with its baseline and font, and
 * compares that with worked-out positions, page breaks and cell texts. A test fills a
 * ReportBuilderConfig with columns, hands it to a ReportBuilder with the rows and calls drawOnto()
 * for the drawing alone, writeReport() to save and log as well, or generateReport() to print too.
 * The later tests turn to the file: prepareReportFile() readies its place in the caches folder,
 * generateReport() then writes there, and links, pipes or folders are put in the way beforehand.
 * Baselines are measured upward from the foot of the page, so rows further down have smaller
 * values.
 */
#include "RecordingPrintService.h"
#include "ReportBuilder.h"
#include "ReportFixtures.h"
#include "ReportFonts.h"
#include "FileManagement.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// The report builder's pages as drawn: geometry, page breaks, cell texts, the lines it logs and
// what it hands to the print service. The pages are read from the builder's recording, not from
// the PDF (the PDF's own test reads the files).
class TestReportBuilder : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void pageLayout_data();
    void pageLayout();
    void rowsPerPage_data();
    void rowsPerPage();
    void firstPageGeometry();
    void classRosterMargin();
    void truncation_data();
    void truncation();
    void totalRowsBoldAndWhole();
    void invalidColumn();
    void invalidType();
    void columnCountPastTheColumns();
    void reportFilesInTheCaches_data();
    void reportFilesInTheCaches();
    void printsOncePerReport();
    void unwritableFileAlertsAndDoesNotPrint();
    void whatLiesInTheReportsPlace_data();
    void whatLiesInTheReportsPlace();
    void cachesFolderThatCannotBeUsed_data();
    void cachesFolderThatCannotBeUsed();

private:
    // Names a place under the test environment's own root, so whatever a test leaves there stays
    // out of the user's folders.
    QString path(const QString& name) const { return QDir(m_env->root()).filePath(name); }
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<RecordingPrintService> m_printer;
};

void TestReportBuilder::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_printer = std::make_unique<RecordingPrintService>();
}

void TestReportBuilder::cleanup()
{
    m_printer.reset();
    m_env.reset();
}

void TestReportBuilder::pageLayout_data()
{
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("pageWidth");
    QTest::addColumn<int>("titleY");
    // The total is the column widths plus 5 points between neighbours: five columns of 100 make
    // 500 + 4 * 5 = 520. The limit for portrait is 552, met exactly by 532 + 20; one point more
    // turns the page to layout 1, which is 792 wide.
    QTest::newRow("no columns") << QList<int>{} << 0 << 612 << 720;
    QTest::newRow("520 points") << QList<int>{100, 100, 100, 100, 100} << 0 << 612 << 720;
    QTest::newRow("exactly 552") << QList<int>{100, 100, 100, 100, 132} << 0 << 612 << 720;
    QTest::newRow("553 turns the page") << QList<int>{100, 100, 100, 100, 133} << 1 << 792 << 762;
    // 900 points of columns and a left margin of 5 on both sides.
    QTest::newRow("900 points") << QList<int>{300, 300, 290} << 1 << 910 << 762;
}

void TestReportBuilder::pageLayout()
{
    QFETCH(QList<int>, widths);
    QFETCH(int, layout);
    QFETCH(int, pageWidth);
    QFETCH(int, titleY);
    ReportBuilderConfig config(ReportType::Workouts, path("workoutReport.pdf"));
    for (int width : widths)
        config.addColumn(ReportColumn::Steps, width);
    ReportBuilder builder(config, workoutRows(1));
    ReportPages pages;
    builder.drawOnto(pages);
    QCOMPARE(int(builder.pageLayout()), layout);
    QCOMPARE(builder.pageWidth(), pageWidth);
    // The height is 792 in both layouts; turning the page changes the width and the title's
    // position, and columns too wide even for 792 stretch the page further.
    QCOMPARE(pages.pages().first().size, QSizeF(pageWidth, 792));
    const ReportPages::Text& title = pages.pages().first().texts.first();
    QCOMPARE(title.text, QStringLiteral("Workouts"));
    const QRectF ink = ReportFonts::inkBounds("Workouts", ReportFont::Title);
    // The title is centred by the ink of its letters, not by their advance widths, and x is cut to
    // a whole point. The expected values come from the same font measurement, so they hold
    // whichever font is installed.
    QCOMPARE(title.baseline.y(), titleY + ink.height() / 2);
    QCOMPARE(title.baseline.x(), qreal(int(pageWidth / 2 - ink.width() / 2)));
}

void TestReportBuilder::rowsPerPage_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columnWidth");
    QTest::addColumn<QList<int>>("rowsOnPages");
    QTest::newRow("none") << 0 << 100 << QList<int>{0};
    QTest::newRow("one") << 1 << 100 << QList<int>{1};
    // Rows step down by 20 from 670, so the 32nd lies at 670 - 31 * 20 = 50. That is not yet below
    // 50, and no new page starts.
    QTest::newRow("32 fill the first page") << 32 << 100 << QList<int>{32};
    // The 33rd row lands at y 30, below 50: a further page holds only the headers.
    QTest::newRow("33 rows") << 33 << 100 << QList<int>{33, 0};
    QTest::newRow("34 rows") << 34 << 100 << QList<int>{33, 1};
    // Further pages start at 700, so the 34th row lies at 40 and ends the page: 33 + 34 = 67, and
    // once more an empty page follows.
    QTest::newRow("67 rows") << 67 << 100 << QList<int>{33, 34, 0};
    // A 600-point column is over the 552 limit. Landscape rows start at 712, so the 34th is at 52
    // and the 35th at 32, which is the one that turns the page.
    QTest::newRow("landscape first page") << 36 << 600 << QList<int>{35, 1};
}

void TestReportBuilder::rowsPerPage()
{
    QFETCH(int, rows);
    QFETCH(int, columnWidth);
    QFETCH(QList<int>, rowsOnPages);
    ReportBuilderConfig config(ReportType::Workouts, path("workoutReport.pdf"));
    config.addColumn(ReportColumn::FirstName, columnWidth);
    ReportBuilder builder(config, workoutRows(rows));
    ReportPages pages;
    builder.drawOnto(pages);
    QCOMPARE(pages.pageCount(), int(rowsOnPages.size()));
    QCOMPARE(builder.currentPageNumber(), int(rowsOnPages.size()));
    const bool landscape = columnWidth > 552;
    int row = 0;
    for (int page = 0; page < pages.pageCount(); ++page) {
        QList<qreal> baselines;
        // The column's heading begins with "First" as well, so it is left out to count just the
        // row cells.
        for (const ReportPages::Text& text : pages.pages().at(page).texts)
            if (text.text.startsWith("First") && text.text != "First Name")
                baselines << text.baseline.y();
        QCOMPARE(baselines.size(), rowsOnPages.at(page));
        // Only the first page carries the title, so its rows start lower than those of further
        // pages, and where they start depends on the layout.
        const int top = page == 0 ? (landscape ? 712 : 670) : 700;
        for (int i = 0; i < baselines.size(); ++i)
            QCOMPARE(baselines.at(i), qreal(top - 20 * i));
        // Every page has its number and footer line, and its headers 20 points above the rows.
        const ReportPages::Text* number = findText(pages, page, QString::number(page + 1));
        QVERIFY(number);
        QCOMPARE(number->baseline.y(), 18.0);
        QVERIFY(findText(pages, page, ReportBuilder::footerLine()));
        const ReportPages::Text* header = findText(pages, page, "First Name");
        QVERIFY(header);
        QCOMPARE(header->baseline.y(), qreal(top + 20));
        row += int(baselines.size());
    }
    // The pages together hold as many rows as went in, so a page break neither drops nor repeats
    // one.
    QCOMPARE(row, rows);
}

void TestReportBuilder::firstPageGeometry()
{
    ReportBuilderConfig config(ReportType::Workouts, path("workoutReport.pdf"));
    config.addColumn(ReportColumn::FirstName, 80);
    config.addColumn(ReportColumn::Steps, 50);
    config.addColumn(ReportColumn::PedNumber, 20);
    ReportBuilder builder(config, workoutRows(1));
    ReportPages pages;
    builder.drawOnto(pages);
    // The order is the order of drawing: title, headings, page number and footer come before the
    // row's cells. Other tests rely on it when they take the last text or skip the first six.
    QCOMPARE(pageTexts(pages, 0),
             (QStringList{"Workouts", "First Name", "Steps", "Ped #", "1", ReportBuilder::footerLine(), "First1",
                          "12,456", "1,000"}));
    QCOMPARE(findText(pages, 0, "First Name")->baseline, QPointF(5, 690));
    // A column starts where the one before ends, plus 5: 5 + 80 + 5 = 90, then 90 + 50 + 5 = 145.
    QCOMPARE(findText(pages, 0, "Steps")->baseline, QPointF(90, 690));
    QCOMPARE(findText(pages, 0, "Ped #")->baseline, QPointF(145, 690));
    QCOMPARE(findText(pages, 0, "First1")->baseline, QPointF(5, 670));
    QCOMPARE(findText(pages, 0, "1,000")->baseline, QPointF(145, 670));
    QCOMPARE(findText(pages, 0, "Ped #")->font, ReportFont::ColumnHeader);
    QCOMPARE(findText(pages, 0, "First1")->font, ReportFont::Text);

    const ReportPages::Text* number = findText(pages, 0, "1");
    const QRectF ink = ReportFonts::inkBounds("1", ReportFont::Text);
    // 306 is the middle of a 612-point page; the left edge is cut to a whole point.
    QCOMPARE(number->baseline, QPointF(int(306 - ink.width() / 2), 18));
    const ReportPages::Text* footer = findText(pages, 0, ReportBuilder::footerLine());
    QCOMPARE(footer->baseline, QPointF(12, 18));
    QCOMPARE(footer->colour, QColor(170, 170, 170));
    QCOMPARE(footer->font, ReportFont::Footer);
    QVERIFY(footer->text.contains(QString::fromUtf8("Varnix™")));
    // The year is taken from the environment's scheduler, not the system clock, so the footer has
    // to use the same source.
    QVERIFY(footer->text.contains(QString::fromUtf8("© %1 QuenzoSport").arg(m_env->scheduler.now().date().year())));
}

void TestReportBuilder::classRosterMargin()
{
    ReportBuilderConfig config(ReportType::ClassRoster, path("classRosterReport.pdf"));
    config.addColumn(ReportColumn::LastName, 80);
    config.addColumn(ReportColumn::Gender, 60);
    config.addColumn(ReportColumn::PedNumber, 40);
    // Gender 1 prints as Female and 2 as N/A. The pedometer number 1234 has no thousands separator
    // here, unlike the "1,000" of the workouts report.
    const QList<FieldRow> rows{
        FieldRow{{{"lastName", "Alpha"}, {"gender", qint64(1)}, {"pedometerNumber", qint64(1234)}}},
        FieldRow{{{"lastName", "Beta"}, {"gender", qint64(2)}, {"pedometerNumber", qint64(0)}}},
    };
    ReportBuilder builder(config, rows);
    ReportPages pages;
    builder.drawOnto(pages);
    // The class roster starts at 30 instead of 5, while the gap stays 5: 30 + 80 + 5 = 115, then
    // 115 + 60 + 5 = 180.
    QCOMPARE(findText(pages, 0, "Last Name")->baseline, QPointF(30, 690));
    QCOMPARE(findText(pages, 0, "Alpha")->baseline, QPointF(30, 670));
    QCOMPARE(findText(pages, 0, "Female")->baseline, QPointF(115, 670));
    QCOMPARE(findText(pages, 0, "1234")->baseline, QPointF(180, 670));
    QCOMPARE(findText(pages, 0, "N/A")->baseline, QPointF(115, 650));
    // The entry without a pedometer prints an empty cell.
    const QStringList texts = pageTexts(pages, 0);
    QCOMPARE(texts.mid(texts.indexOf("Beta"), 3), (QStringList{"Beta", "N/A", ""}));
}

void TestReportBuilder::truncation_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("cell");
    // Gives the narrowest whole column for a shortened text. Such a text must stay within the
    // width less 3, and the cast drops a fraction: for a text 60.4 wide the column is 64, which
    // leaves 61.
    const auto inset = [](const QString& fits) { return int(ReportFonts::width(fits, ReportFont::Text)) + 4; };
    QTest::newRow("long name") << "Bartholomew Fitzgerald-Worthington" << inset("Bartholomew Fitz...")
                               << "Bartholomew Fitz...";
    // The column has room for the blank and the dots, yet the blank goes: it is removed after the
    // cut, not because it doesn't fit.
    QTest::newRow("blank before the dots dropped") << "Abcdefghijklm nopqrstuvwxyz" << inset("Abcdefghijklm ...")
                                                   << "Abcdefghijklm...";
    const QString river = QStringLiteral("Mississippi Riverboat");
    QTest::newRow("one point short") << river << int(ReportFonts::width(river, ReportFont::Text)) - 1
                                     << "Mississippi Riverb...";
    // A whole text may use the full column, without the 3 points kept free after a shortened one.
    // If it measures 100.4, a column of 101 takes it uncut, while 99, in the row above, forces the
    // dots.
    QTest::newRow("fits exactly") << river << int(ReportFonts::width(river, ReportFont::Text)) + 1 << river;
    // Characters outside the basic plane are kept or dropped whole.
    QString wide = QStringLiteral("Ann");
    for (int i = 0; i < 30; ++i)
        wide += QString::fromUcs4(U"\U0001F3C3");
    // Guards the row itself: if the text fitted in 80 points, nothing would be cut and the row
    // would test nothing.
    QVERIFY(ReportFonts::width(wide, ReportFont::Text) > 80);
    // The empty cell tells truncation() to check the form of the result, because where the cut
    // falls depends on the font's glyphs.
    QTest::newRow("no half characters") << wide << 80 << QString();
}

void TestReportBuilder::truncation()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, cell);
    ReportBuilderConfig config(ReportType::Workouts, path("workoutReport.pdf"));
    config.addColumn(ReportColumn::FirstName, width);
    QCOMPARE(config.columnWidthAt(0), qint64(width));
    ReportBuilder builder(config, QList<FieldRow>{FieldRow{{{"studentFirstname", text}}}});
    ReportPages pages;
    builder.drawOnto(pages);
    const QString drawn = pageTexts(pages, 0).last();
    if (cell.isEmpty()) {
        QVERIFY(drawn.endsWith("..."));
        // These characters take two UTF-16 units, so a cut by units could leave the first half
        // alone before the dots. A high surrogate at the end would show that.
        QVERIFY(!drawn.chopped(3).back().isHighSurrogate());
        QCOMPARE(drawn.toUcs4().size(), drawn.chopped(3).toUcs4().size() + 3);
    } else {
        QCOMPARE(drawn, cell);
    }
    if (drawn != text)
        QVERIFY(ReportFonts::width(drawn, ReportFont::Text) <= width - 3);
}

void TestReportBuilder::totalRowsBoldAndWhole()
{
    ReportBuilderConfig config(ReportType::WeeklySummary, path("weeklySummaryReport.pdf"));
    config.addColumn(ReportColumn::FirstName, 40);
    config.addColumn(ReportColumn::WeekOf, 60);
    config.addColumn(ReportColumn::PedNumber, 20);
    config.addColumn(ReportColumn::Steps, 40);
    const QString longName = QStringLiteral("Maximiliana-Josephine");
    const QList<FieldRow> rows{
        FieldRow{{{"firstName", longName}, {"timeRange", "2015-03-01"}, {"pedNum", qint64(7)}, {"steps", 1200}}},
        FieldRow{{{"firstName", longName}, {"timeRange", "Total"}, {"pedNum", qint64(-1)}, {"steps", 12000}}},
    };
    ReportBuilder builder(config, rows);
    ReportPages pages;
    builder.drawOnto(pages);
    const QStringList texts = pageTexts(pages, 0);
    const qsizetype total = texts.indexOf("Total");
    QVERIFY(total > 0);
    // In the "Total" row the name is printed whole though its column is just 40 wide, and the
    // pedometer number -1 gives an empty cell. The ordinary row above has the same name cut with
    // dots.
    QCOMPARE(texts.mid(total - 1, 4), (QStringList{longName, "Total", "", "12,000"}));
    QVERIFY(texts.at(texts.indexOf("2015-03-01") - 1).endsWith("..."));
    for (const ReportPages::Text& text : pages.pages().first().texts) {
        // The rows lie at 670 and 650, so the baseline tells the total row's texts, which are
        // bold, from the ordinary ones.
        if (text.baseline.y() == 650)
            QCOMPARE(text.font, ReportFont::BoldText);
        if (text.baseline.y() == 670)
            QCOMPARE(text.font, ReportFont::Text);
    }
}

void TestReportBuilder::invalidColumn()
{
    ReportBuilderConfig config(ReportType::QuickSummary, path("quickSummary.pdf"));
    config.addColumn(ReportColumn::ClassName, 80);
    config.addColumn(ReportColumn::FirstName, 100);
    config.addColumn(ReportColumn::Steps, 40);
    const QList<FieldRow> rows{FieldRow{{{"peClass", "Blue"}, {"firstName", "Ann"}, {"steps", 5}}}};
    ReportBuilder builder(config, rows);
    QVERIFY(builder.writeReport());
    // One title, three headings, the page number and the footer come first, hence 6. A column this
    // report doesn't know keeps its heading and its place, gets a fixed text in the cell and
    // leaves its neighbours alone; the report is still written.
    QCOMPARE(pageTexts(builder.pages(), 0).mid(6), (QStringList{"Blue", "INVALID COLUMN ID", "5"}));
    QVERIFY(m_env->hasConsoleLine("[-[ReportBuilder drawReportDataForClassSummary]]: Column ID of \"1\" is invalid. "
                                  "In ReportBuilder.drawReportDataForClassSummary switch."));

    ReportBuilderConfig workouts(ReportType::Workouts, path("workoutReport.pdf"));
    workouts.addColumn(ReportColumn::Days, 40);
    QVERIFY(ReportBuilder(workouts, workoutRows(1)).writeReport());
    QVERIFY(m_env->hasConsoleLine("[-[ReportBuilder drawReportDataForWorkouts]]: Column ID of \"9\" is invalid. "
                                  "In ReportBuilder.drawReportDataForWorkoutsReport switch."));
}

void TestReportBuilder::invalidType()
{
    ReportBuilderConfig config(ReportType::Invalid, path("invalid.pdf"));
    config.addColumn(ReportColumn::FirstName, 100);
    ReportBuilder builder(config, workoutRows(3));
    QVERIFY(builder.writeReport());
    // Three rows go in and no cell is drawn, but the page still gets its title, heading, number
    // and footer, and writeReport() succeeds and logs the event.
    QCOMPARE(pageTexts(builder.pages(), 0),
             (QStringList{"INVALID REPORT TYPE", "First Name", "1", ReportBuilder::footerLine()}));
    QVERIFY(m_env->hasConsoleLine("THIS SHOULD NEVER HAPPEN. An invalid report type of \"5\" was found in "
                                  "ReportBuilder.drawReportData switch."));
    QVERIFY(m_env->hasConsoleLine("Print Reports"));
    QVERIFY(m_env->hasConsoleLine("Invalid Report"));
}

void TestReportBuilder::columnCountPastTheColumns()
{
    ReportBuilderConfig config(ReportType::Workouts, path("workoutReport.pdf"));
    config.addColumn(ReportColumn::FirstName, 100);
    // The count claims three columns where one was added. Drawing must stop at the real one
    // instead of reading past the list.
    config.setColumns(3);
    ReportBuilder builder(config, workoutRows(1));
    ReportPages pages;
    builder.drawOnto(pages);
    QCOMPARE(pageTexts(pages, 0), (QStringList{"Workouts", "First Name", "1", ReportBuilder::footerLine(), "First1"}));
}

void TestReportBuilder::reportFilesInTheCaches_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    // The types travel as plain numbers and are cast back in the test, so these must stay in step
    // with the values of ReportType.
    QTest::newRow("workouts") << 0 << "workoutReport.pdf";
    QTest::newRow("quick summary") << 1 << "quickSummary.pdf";
    QTest::newRow("weekly summary") << 2 << "weeklySummaryReport.pdf";
    QTest::newRow("monthly summary") << 3 << "monthlySummaryReport.pdf";
    QTest::newRow("class roster") << 4 << "classRosterReport.pdf";
    QTest::newRow("invalid") << 5 << "";
}

void TestReportBuilder::reportFilesInTheCaches()
{
    QFETCH(int, type);
    QFETCH(QString, name);
    const QString path = ReportBuilder::prepareReportFile(static_cast<ReportType>(type));
    if (name.isEmpty()) {
        // An invalid type has no file name, so it gets an empty path instead of a file.
        QVERIFY(path.isEmpty());
        return;
    }
    QCOMPARE(QFileInfo(path).fileName(), name);
    QVERIFY(path.startsWith(m_env->root()));
    QVERIFY(QFileInfo(path).isFile());
    QCOMPARE(QFileInfo(path).size(), 0);
    // A file kept from the last print is left for the next print to overwrite.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("%PDF-last");
    file.close();
    QCOMPARE(ReportBuilder::prepareReportFile(static_cast<ReportType>(type)), path);
    // 9 is the length of "%PDF-last": the second call neither emptied nor replaced the file,
    // though the first call had created an empty one.
    QCOMPARE(QFileInfo(path).size(), 9);
}

void TestReportBuilder::printsOncePerReport()
{
    const QStringList names{"Workouts", "Quick Summary", "Weekly Summary", "Monthly Summary", "Class Roster"};
    for (int type = 0; type <= 4; ++type) {
        // Cleared in every round so that the count of events below is for one report. The print
        // requests are not cleared, which is why they are compared with type + 1.
        m_env->consoleLines.clear();
        ReportBuilderConfig config(static_cast<ReportType>(type), path(QStringLiteral("report%1.pdf").arg(type)));
        config.addColumn(ReportColumn::ClassName, 500);
        config.addColumn(ReportColumn::StudentNumber, 100);
        ReportBuilder builder(config, workoutRows(40));
        QVERIFY(builder.generateReport());
        QVERIFY(QFile::exists(config.fileUrl()));
        QCOMPARE(m_printer->requests.size(), type + 1);
        const RecordingPrintService::Request& request = m_printer->requests.last();
        // The columns take 500 + 5 + 100 = 605 points, so the page is landscape: 35 rows on the
        // first page and 5 on the second.
        QCOMPARE(request.pageCount, 2);
        QCOMPARE(request.layout.paper, PrintPageLayout::Paper::Fixed);
        QCOMPARE(request.layout.pageSize, QSizeF(792, 792));
        QCOMPARE(request.layout.orientation, QPageLayout::Landscape);
        QCOMPARE(request.title, QStringLiteral("report%1.pdf").arg(type));
        const QStringList events = m_env->consoleLines.filter("Print Reports");
        QCOMPARE(events.size(), 1);
        QVERIFY2(events.first().contains("-[ReportBuilder drawReportData]"), qPrintable(events.first()));
        QVERIFY2(events.first().contains(names.at(type)), qPrintable(events.first()));
    }
}

void TestReportBuilder::unwritableFileAlertsAndDoesNotPrint()
{
    // An ordinary file stands where the path needs a folder. Opening the report then fails for any
    // user, even the superuser, whom permission bits would not stop.
    QFile blocker(path("not-a-folder"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ReportBuilderConfig config(ReportType::Workouts, path("not-a-folder/workoutReport.pdf"));
    config.addColumn(ReportColumn::FirstName, 100);
    ReportBuilder builder(config, workoutRows(2));
    QVERIFY(!builder.generateReport());
    QVERIFY(m_printer->requests.isEmpty());
    QCOMPARE(m_env->alerts.shown.size(), 1);
    QCOMPARE(m_env->alerts.shown.first().alert.messageText, QStringLiteral("The report could not be saved."));
    QVERIFY(m_env->alerts.shown.first().alert.informativeText.contains(config.fileUrl()));
    QVERIFY(m_env->hasConsoleLine("Varnix: The report could not be written to " + config.fileUrl()));
    // The event is logged for a report that was saved, so a failed one leaves the error line
    // alone.
    QVERIFY(m_env->consoleLines.filter("Print Reports").isEmpty());
}

namespace {

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

mode_t modeOf(const QString& path)
{
    // lstat() looks at the entry itself, so a link shows as a link and not as the file it names.
    // On failure the 0 passes for no kind of file at all.
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode : 0;
}

// A bound socket leaves its node in the folder after the descriptor is closed.
bool makeSocket(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    // The name must be shorter than sun_path, so that a zero byte from the initialisation is left
    // after it. A longer path gives false rather than a cut name.
    if (size_t(name.size()) >= sizeof(address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    if (fd >= 0)
        ::close(fd);
    return bound;
}

} // namespace

void TestReportBuilder::whatLiesInTheReportsPlace_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("written");
    QTest::newRow("nothing") << "nothing" << true;
    QTest::newRow("the last print's file") << "file" << true;
    QTest::newRow("link to a file of the user") << "link to a file" << true;
    QTest::newRow("link to a file not there yet") << "dangling link" << true;
    QTest::newRow("link to a folder") << "link to a folder" << true;
    // Opening a pipe just to write normally waits for a reader. If the report were written
    // straight into it, the test would hang here and not fail.
    QTest::newRow("pipe") << "fifo" << true;
    QTest::newRow("socket") << "socket" << true;
    QTest::newRow("folder") << "folder" << false;
}

void TestReportBuilder::whatLiesInTheReportsPlace()
{
    QFETCH(QString, kind);
    QFETCH(bool, written);
    // The page readies the file first, then the builder writes it: the Print of the Workouts page.
    const QString caches = FileManagement::cachesDirectoryPath();
    // The folder has to be there before something can be planted in it under the report's own
    // name.
    QVERIFY(QDir().mkpath(caches));
    QVERIFY(caches.startsWith(m_env->root()));
    const QString place = QDir(caches).filePath("workoutReport.pdf");
    const QString target = path("precious.txt");
    const QByteArray precious("the user's own words");
    const QByteArray encodedPlace = QFile::encodeName(place);
    if (kind == "file") {
        QVERIFY(writeFile(place, "%PDF-last"));
    } else if (kind == "link to a file") {
        QVERIFY(writeFile(target, precious));
        QVERIFY(QFile::link(target, place));
    } else if (kind == "dangling link") {
        // The target is not created on purpose: if the report were written through the link,
        // precious.txt would appear, and the check after the print looks for it.
        QVERIFY(QFile::link(target, place));
    } else if (kind == "link to a folder") {
        QVERIFY(QDir().mkpath(path("elsewhere")));
        QVERIFY(QFile::link(path("elsewhere"), place));
    } else if (kind == "fifo") {
        QCOMPARE(::mkfifo(encodedPlace.constData(), 0600), 0);
    } else if (kind == "socket") {
        QVERIFY(makeSocket(place));
    } else if (kind == "folder") {
        // The inner folder makes the place non-empty and shows afterwards whether anything was
        // removed.
        QVERIFY(QDir().mkpath(QDir(place).filePath("inside")));
    }

    // The same path comes back for each kind, the folder included; that one shows up as a failure
    // only when generateReport() writes.
    QCOMPARE(ReportBuilder::prepareReportFile(ReportType::Workouts), place);
    ReportBuilderConfig config(ReportType::Workouts, place);
    config.addColumn(ReportColumn::FirstName, 100);
    ReportBuilder builder(config, workoutRows(3));
    QCOMPARE(builder.generateReport(), written);

    // Whatever lay there, nothing outside the caches folder was touched.
    if (kind == "link to a file")
        QCOMPARE(contentOf(target), precious);
    else
        QVERIFY(!QFileInfo::exists(target));
    if (kind == "link to a folder")
        QVERIFY(QDir(path("elsewhere")).isEmpty());
    if (written) {
        // The mode is that of the entry itself, so a link, pipe or socket left in place would fail
        // here even if a PDF could be read through it.
        QVERIFY(S_ISREG(modeOf(place)));
        QVERIFY(contentOf(place).startsWith("%PDF"));
        QCOMPARE(m_printer->requests.size(), 1);
        QVERIFY(m_env->alerts.shown.isEmpty());
    } else {
        // A folder is never removed: Print says the report could not be saved.
        QVERIFY(QFileInfo(QDir(place).filePath("inside")).isDir());
        QVERIFY(m_printer->requests.isEmpty());
        QCOMPARE(m_env->alerts.shown.size(), 1);
        QCOMPARE(m_env->alerts.shown.first().alert.messageText, QStringLiteral("The report could not be saved."));
    }
    // The mask keeps the permission bits and drops the file type. The folder must end up open to
    // its owner alone, also when the report itself could not be saved.
    QCOMPARE(modeOf(caches) & 07777, mode_t(0700));
}

void TestReportBuilder::cachesFolderThatCannotBeUsed_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("link to another folder") << "link" << "is a link, not a folder";
    QTest::newRow("a file") << "file" << "is not a folder";
    QTest::newRow("another user's folder") << "foreign" << "belongs to another user";
}

void TestReportBuilder::cachesFolderThatCannotBeUsed()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QString caches = FileManagement::cachesDirectoryPath();
    // Creates only the parent, because the link or file made below has to take the name of the
    // caches folder itself.
    QVERIFY(QDir().mkpath(QFileInfo(caches).path()));
    const QString elsewhere = path("elsewhere");
    QVERIFY(QDir().mkpath(elsewhere));
    // Others may read and enter this folder. If the report code closed its caches folder down to
    // the owner through the link, the mode would change, and the comparison at the end would show
    // it.
    QVERIFY(QFile::setPermissions(elsewhere, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                 | QFileDevice::ReadOther | QFileDevice::ExeOther));
    const QString target = QDir(elsewhere).filePath("workoutReport.pdf");
    QVERIFY(writeFile(target, "someone else's report"));
    if (kind == "link") {
        QVERIFY(QFile::link(elsewhere, caches));
    } else if (kind == "file") {
        QVERIFY(writeFile(caches, "not a folder"));
    } else {
        // Giving a folder away takes the superuser, so other users skip this row. The superuser
        // could write into the folder all the same, so a refusal must come from a look at the
        // owner and not from a failed write.
        if (::geteuid() != 0)
            QSKIP("only the superuser can give a folder to another user");
        QVERIFY(QDir().mkpath(caches));
        QCOMPARE(::chown(QFile::encodeName(caches).constData(), 4242, 4242), 0);
    }
    const mode_t before = modeOf(elsewhere);

    QVERIFY(ReportBuilder::prepareReportFile(ReportType::Workouts).isEmpty());
    ReportBuilderConfig config(ReportType::Workouts, QDir(caches).filePath("workoutReport.pdf"));
    config.addColumn(ReportColumn::FirstName, 100);
    ReportBuilder builder(config, workoutRows(3));
    QVERIFY(!builder.generateReport());
    QVERIFY(m_printer->requests.isEmpty());
    // The two calls together raise a single alert, and its text has to name the reason given in
    // the table row.
    QCOMPARE(m_env->alerts.shown.size(), 1);
    QVERIFY2(m_env->alerts.shown.first().alert.informativeText.contains(reason),
             qPrintable(m_env->alerts.shown.first().alert.informativeText));
    // Neither the folder the link names nor its file changed.
    QCOMPARE(contentOf(target), QByteArray("someone else's report"));
    QCOMPARE(modeOf(elsewhere), before);
}

QTEST_MAIN(TestReportBuilder)
#include "tst_reportbuilder.moc"
