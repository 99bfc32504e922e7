/*
 * Prints physical-activity reports through a print service that records its requests and writes a
 * real PDF, then reads that file back with command-line tools. init() builds a fresh environment
 * with known report preferences and points the service at pdfPath(); cleanup() takes both down
 * again. The records come by two routes: from a new database that blueClass() and the model fill,
 * or straight from record(), which needs no database. pagesText() turns a PDF into one line of
 * text a page, so that tests can match whole table rows as plain strings. Other tests look at the
 * averages, the page objects or the HTML directly.
 */
#include "DataModel.h"
#include "DatabaseConnection.h"
#include "DatabaseCreator.h"
#include "DisplayValueTransformers.h"
#include "Pedometer.h"
#include "ReadingFixture.h"
#include "PhysicalActivityPrintJob.h"
#include "PhysicalActivityReportPrinter.h"
#include "RecordingPrintService.h"
#include "ReportsPrefsViewController.h"
#include "Roster.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextDocument>
#include <QtTest>

#include <limits>

// The printed physical-activity report: one page per student, in query order, with the class
// averages, written through the print service's PDF path and read back with poppler.
class TestPhysicalActivity : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs these two around each test function, and around each row of a data-driven one,
    // so a test starts without the alerts, console lines and print requests of the one before.
    void init();
    void cleanup();
    void onePagePerStudentInQueryOrder();
    void nothingToPrint();
    // Not a test of its own: Qt Test calls the slot with the _data suffix first to fill the table,
    // then runs classAverages() once for each row.
    void classAverages_data();
    void classAverages();
    void storedValuesNearTheLimit();
    void zeroDayStudent();
    void compareOffHidesAverages();
    void logoOnAndOff();
    void logoEmbeddedOncePerFile();
    void cancelledPrintStillLogs();
    void explanationsKeepTheirBlanks();
    void longWordsWrapOnThePage();

private:
    static QString run(const QString& tool, const QStringList& arguments);
    static QStringList pagesText(const QString& pdf);
    static PhysActReport record(const QString& first, const QString& last, qint64 steps, qint64 days);
    // A new file in Documents, opened by `model`, with Smith's "Blue Class" in "Grade 3".
    PeClassPtr blueClass(DataModel& model) const;
    QString pdfPath() const { return QDir(m_env->root()).filePath("printed.pdf"); }

    // Both are set from init() to cleanup(). pdfPath() and blueClass() go through m_env, so they
    // can't be used outside that span.
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<RecordingPrintService> m_printer;
};

void TestPhysicalActivity::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_env->defaults.setValue("kDefaultPhysicalActivityReportCompareClassAvg", true);
    m_env->defaults.setValue("activityReportTitle", "My Physical Activity Report");
    m_env->defaults.setValue("activityReportIntro", "Our school counts every step.");
    m_env->defaults.setValue("activityReportAddLogo", false);
    m_printer = std::make_unique<RecordingPrintService>();
    // The path lies under m_env's root, so the environment has to exist by now. A test that wants
    // no file clears writeTo again.
    m_printer->writeTo = pdfPath();
}

void TestPhysicalActivity::cleanup()
{
    // Reverse order of init(): the printer goes before the environment whose folder it writes to.
    // Emptying both also keeps two environments from overlapping, because make_unique in the next
    // init() builds the new one before the assignment would drop the old.
    m_printer.reset();
    m_env.reset();
}

// Gives the tool's standard output, or a null string if it is not installed, takes longer than a
// minute or exits with an error. Callers see such a failure as missing text, so a check for absent
// text proves nothing unless something present is checked too.
QString TestPhysicalActivity::run(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(QStandardPaths::findExecutable(tool), arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

QStringList TestPhysicalActivity::pagesText(const QString& pdf)
{
    // pdftotext ends a page with a form feed, so three pages split into four pieces, the last one
    // empty. Dropping just that piece keeps the count equal to the number of pages. A failed run
    // gives one empty piece, and so an empty list.
    QStringList pages = run("pdftotext", {"-layout", pdf, "-"}).split(QChar('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    // The -layout option keeps table cells on one line but pads them with blanks. Folding the
    // blanks gives strings such as "Steps 500 500 2,875" to search for.
    for (QString& page : pages)
        page = page.simplified();
    return pages;
}

PhysActReport TestPhysicalActivity::record(const QString& first, const QString& last, qint64 steps, qint64 days)
{
    PhysActReport report;
    report.setStudentFirstName(first);
    report.setStudentLastName(last);
    report.setClassName("Blue Class");
    report.setGradeName("Grade 3");
    report.setInstructorName("Smith");
    report.setSteps(steps);
    report.setDays(days);
    // Times are in seconds: the 300 of MVPA a day comes out as 5:00 on the page. The totals grow
    // with the days, so the daily averages set below stay at 600 and 300 whatever the number of
    // days.
    report.setActTime(600 * days);
    report.setMvpa(300 * days);
    // Without the test, a student with no days would divide by zero. The division drops the
    // fraction.
    report.setAvgSteps(days > 0 ? steps / days : 0);
    report.setAvgActTime(600);
    report.setAvgMvpa(300);
    return report;
}

PeClassPtr TestPhysicalActivity::blueClass(DataModel& model) const
{
    const QString path = QDir(m_env->documents()).filePath("Varnix.db");
    // The file is opened only if it could be created, and 1 is the one answer taken as success.
    // Failure comes back as a null pointer, since QVERIFY returns without a value and can't be
    // used here; callers check the pointer themselves.
    if (!DatabaseCreator::createEmptyDatabaseWithFile(path) || model.openModelDatabaseFile(path) != 1)
        return nullptr;
    return model.newClassInGrade(model.newGradeForInstructor(model.newInstructorWithName("Smith", "1"), "Grade 3"),
                                 "Blue Class", "");
}

void TestPhysicalActivity::onePagePerStudentInQueryOrder()
{
    DataModel model;
    const PeClassPtr peClass = blueClass(model);
    QVERIFY(peClass);
    // Added out of name order: the query orders by last name.
    const RosterPtr cara = model.addStudentToClass(peClass, model.newStudentNamed("Cara", "Gamma", "S3", 1));
    const RosterPtr ann = model.addStudentToClass(peClass, model.newStudentNamed("Ann", "Alpha", "S1", 1));
    const RosterPtr bob = model.addStudentToClass(peClass, model.newStudentNamed("Bob", "Beta", "S2", 0));
    // Ann walks on two different days, 1000 + 3001 = 4001 steps; Bob and Cara have one day each.
    // That makes four student days for the class average.
    QVERIFY(model.newWorkoutForRoster(ann, 5, readingAt("2015-03-02 10:00:00", 1000), 0));
    QVERIFY(model.newWorkoutForRoster(ann, 5, readingAt("2015-03-03 10:00:00", 3001), 0));
    QVERIFY(model.newWorkoutForRoster(bob, 5, readingAt("2015-03-03 11:00:00", 500), 0));
    QVERIFY(model.newWorkoutForRoster(cara, 5, readingAt("2015-03-04 09:00:00", 7000), 0));

    const QDate first(2015, 3, 2), last(2015, 3, 8);
    // The rosters go in as Cara, Bob, Ann, and the pages are expected as Ann, Bob, Cara, so
    // neither this order nor the order of adding can pass for the query's.
    QVERIFY(PhysicalActivityReportPrinter::createPhysicalActivityPDF({cara, bob, ann}, first, last));
    model.closeDatabase();

    QCOMPARE(m_printer->requests.size(), 1);
    const RecordingPrintService::Request& request = m_printer->requests.first();
    QCOMPARE(request.pageCount, 3);
    QCOMPARE(request.layout.paper, PrintPageLayout::Paper::Printer);
    QCOMPARE(request.layout.orientation, QPageLayout::Portrait);
    QCOMPARE(request.layout.margins, QMarginsF(10, 10, 10, 10));
    QCOMPARE(request.layout.scale, 0.9);

    const QStringList pages = pagesText(pdfPath());
    QCOMPARE(pages.size(), 3);
    const QStringList names{"Ann Alpha", "Bob Beta", "Cara Gamma"};
    // Total, then the student's own daily average. Ann's is 4001 / 2 = 2000.5, printed as 2,001:
    // halves round up here, where record() would cut them off.
    const QStringList steps{"4,001 2,001", "500 500", "7,000 7,000"};
    const QString dates = DisplayValueTransformers::shortDate(first) + " to " + DisplayValueTransformers::shortDate(last);
    for (int page = 0; page < 3; ++page) {
        const QString& text = pages.at(page);
        QVERIFY2(text.startsWith("My Physical Activity Report Our school counts every step."), qPrintable(text));
        QVERIFY2(text.contains("Dates: " + dates), qPrintable(text));
        QVERIFY2(text.contains(names.at(page)), qPrintable(text));
        for (int other = 0; other < 3; ++other)
            if (other != page)
                QVERIFY(!text.contains(names.at(other)));
        // 11,501 steps over 4 days: 2,875.25, so the class average is 2,875.
        QVERIFY2(text.contains("Steps " + steps.at(page) + " 2,875"), qPrintable(text));
        QVERIFY2(text.contains("Class Average"), qPrintable(text));
        QVERIFY(text.contains("MVPA: An acronym for Moderate to Vigorous Physical Activity"));
    }
    QVERIFY(m_env->hasConsoleLine("Print Reports"));
    // One line for the whole print, not one for each of the three pages.
    QCOMPARE(m_env->consoleLines.filter("Physical Activity").size(), 1);
    QVERIFY(m_env->hasConsoleLine("-[ReportsController(PhysicalActivity) createPhysicalActivityPDF]"));
}

void TestPhysicalActivity::nothingToPrint()
{
    // An empty list ends in an alert and a false result before the print service is asked, yet the
    // print is still logged once.
    QVERIFY(!PhysicalActivityReportPrinter::printRecords({}, QDate(2015, 3, 2), QDate(2015, 3, 8)));
    QVERIFY(m_printer->requests.isEmpty());
    QCOMPARE(m_env->alerts.shown.size(), 1);
    QCOMPARE(m_env->alerts.shown.first().alert.messageText, QStringLiteral("There is nothing to print."));
    QCOMPARE(m_env->consoleLines.filter("Physical Activity").size(), 1);
}

void TestPhysicalActivity::classAverages_data()
{
    QTest::addColumn<QList<qint64>>("steps");
    QTest::addColumn<QList<qint64>>("days");
    QTest::addColumn<qint64>("average");
    // 5 / 2 = 2.5 gives 3. The next row divides the sums, (7 + 2) / (1 + 2) = 3; the mean of the
    // students' own averages, 7 and 1, would be 4. With no days the average is 0 rather than a
    // division by zero, even though there are steps.
    QTest::newRow("half away from zero") << QList<qint64>{5} << QList<qint64>{2} << qint64(3);
    QTest::newRow("over all students") << QList<qint64>{7, 2} << QList<qint64>{1, 2} << qint64(3);
    QTest::newRow("no days at all") << QList<qint64>{5, 3} << QList<qint64>{0, 0} << qint64(0);
    constexpr qint64 kMost = std::numeric_limits<qint64>::max();
    // The sum stops at the limit, and the average is taken of what it reached (in double
    // precision).
    QTest::newRow("steps past 64 bits") << QList<qint64>{kMost - 5, kMost - 5, 7} << QList<qint64>{1, 1, 1}
                                        << qint64(3074457345618258432);
    // The lower limit works the same way: the sum stops at -9223372036854775808, and half of that
    // is the expected value. A sum that wrapped round would give a small number instead.
    QTest::newRow("steps below 64 bits") << QList<qint64>{-kMost, -kMost} << QList<qint64>{1, 1}
                                         << qint64(-4611686018427387904);
    // Here the days overflow: kMost + 1 stays at kMost, so kMost steps over kMost days give 1.
    QTest::newRow("days past 64 bits") << QList<qint64>{kMost, 0} << QList<qint64>{kMost, 1} << qint64(1);
}

void TestPhysicalActivity::classAverages()
{
    QFETCH(QList<qint64>, steps);
    QFETCH(QList<qint64>, days);
    QFETCH(qint64, average);
    QList<PhysActReport> records;
    for (int i = 0; i < steps.size(); ++i) {
        PhysActReport report;
        report.setSteps(steps.at(i));
        report.setDays(days.at(i));
        records << report;
    }
    QCOMPARE(PhysicalActivityReportPrinter::classAverages(records).steps, average);
}

void TestPhysicalActivity::storedValuesNearTheLimit()
{
    DataModel model;
    const PeClassPtr peClass = blueClass(model);
    QVERIFY(peClass);
    QList<RosterPtr> rosters;
    for (const char* last : {"Alpha", "Beta", "Gamma"}) {
        rosters << model.addStudentToClass(peClass, model.newStudentNamed("Ann", last, last, 1));
        QVERIFY(model.newWorkoutForRoster(rosters.last(), 5, readingAt("2015-03-02 10:00:00", 1000), 0));
    }
    // A file written elsewhere may hold any 64-bit number; one day each.
    constexpr qint64 kNear = std::numeric_limits<qint64>::max() - 1000;
    bool stored = false;
    DataModel::currentDBQueue()->inDatabase([&](DatabaseConnection& db) {
        // No WHERE clause, so the three workouts added above all get the same values. Going round
        // the model puts in numbers that no pedometer reading in this test supplies.
        stored = db.executeUpdate("UPDATE Workout SET Steps = ?, ActiveTime = ?, MVPA = ?", {kNear, kNear, kNear});
    });
    QVERIFY(stored);
    const QDate first(2015, 3, 2), last(2015, 3, 8);
    const auto records = DataModel::getPhysActReportForRosters(rosters, first, last);
    QVERIFY(!records.failed());
    QCOMPARE(records.records().size(), 3);
    const PhysicalActivityReportPrinter::ClassAverages averages =
        PhysicalActivityReportPrinter::classAverages(records.records());
    // Every sum stops at the 64-bit limit; the averages are a third of it (in double precision,
    // as every average is taken).
    constexpr qint64 kThird = 3074457345618258432;
    QCOMPARE(averages.steps, kThird);
    QCOMPARE(averages.activityTime, kThird);
    QCOMPARE(averages.mvpa, kThird);
    QVERIFY(PhysicalActivityReportPrinter::createPhysicalActivityPDF(rosters, first, last));
    model.closeDatabase();
    const QStringList pages = pagesText(pdfPath());
    QCOMPARE(pages.size(), 3);
    // The first number is the stored total, exact to its last digit; the last one is kThird, the
    // class average checked above.
    QVERIFY2(pages.at(0).contains("Class Average Steps 9,223,372,036,854,774,807 9,223,372,036,854,775,807 "
                                  "3,074,457,345,618,258,432"),
             qPrintable(pages.at(0)));
}

void TestPhysicalActivity::zeroDayStudent()
{
    // record() leaves daily averages of 600 and 300 in the times even for zero days, and 99 is put
    // in for the steps. The page must print 0 for them all, so it can't simply copy the stored
    // averages. Ann alone supplies the class figures: 1200 / 2 = 600 steps.
    PhysActReport none = record("Zed", "Zero", 0, 0);
    none.setAvgSteps(99);
    QVERIFY(PhysicalActivityReportPrinter::printRecords({record("Ann", "Alpha", 1200, 2), none}, QDate(2015, 3, 2),
                                                        QDate(2015, 3, 8)));
    const QStringList pages = pagesText(pdfPath());
    QCOMPARE(pages.size(), 2);
    QVERIFY2(pages.at(1).contains("Zed Zero"), qPrintable(pages.at(1)));
    // Its own averages are 0; the class averages are those of the whole class.
    QVERIFY2(pages.at(1).contains("Steps 0 0 600"), qPrintable(pages.at(1)));
    QVERIFY2(pages.at(1).contains("MVPA 0:00 0:00 5:00"), qPrintable(pages.at(1)));
}

void TestPhysicalActivity::compareOffHidesAverages()
{
    m_env->defaults.setValue("kDefaultPhysicalActivityReportCompareClassAvg", false);
    QVERIFY(PhysicalActivityReportPrinter::printRecords({record("Ann", "Alpha", 1200, 2)}, QDate(2015, 3, 2),
                                                        QDate(2015, 3, 8)));
    // value(0) gives an empty string when there is no page, so the first check fails with a
    // message instead of reading past the list.
    const QString page = pagesText(pdfPath()).value(0);
    QVERIFY2(page.contains("Steps 1,200 600"), qPrintable(page));
    QVERIFY(!page.contains("Class Average"));
    // With a single student the class average equals her own, 600, so a column left in by mistake
    // would show as a second 600.
    QVERIFY(!page.contains("Steps 1,200 600 600"));
}

void TestPhysicalActivity::logoOnAndOff()
{
    m_env->defaults.setValue("activityReportLogo", QByteArray());
    QImage logo(200, 100, QImage::Format_RGB32);
    logo.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(logo.save(&buffer, "PNG"));
    m_env->defaults.setValue("activityReportLogo", png);
    const QList<PhysActReport> records{record("Ann", "Alpha", 1200, 2), record("Bob", "Beta", 10, 1)};

    for (const bool add : {false, true}) {
        m_env->defaults.setValue("activityReportAddLogo", add);
        // The job is built apart from the print, so the pages can be asked for their image without
        // a PDF. The same preference then has to show in the file as well.
        const auto job = PhysicalActivityReportPrinter::makeJob(records, QDate(2015, 3, 2), QDate(2015, 3, 8));
        for (int page = 0; page < job->pageCount(); ++page)
            QCOMPARE(job->page(page).reportImage().isNull(), !add);
        QVERIFY(PhysicalActivityReportPrinter::printRecords(records, QDate(2015, 3, 2), QDate(2015, 3, 8)));
        // The filter keeps the table's data rows, which start with blanks and a page number, and
        // drops the heading and the rule below it. This logo has no transparency, so a use is one
        // row: two pages, two rows.
        const QStringList images = run("pdfimages", {"-list", pdfPath()}).split('\n').filter(QRegularExpression("^\\s+\\d"));
        QCOMPARE(images.size(), add ? 2 : 0);
    }
}

void TestPhysicalActivity::logoEmbeddedOncePerFile()
{
    QImage logo(600, 400, QImage::Format_ARGB32);
    // The alpha of 200 makes the logo partly transparent, and a PDF keeps transparency as a
    // separate mask image. Such masks get rows of their own in the list, which is why the loop
    // below accepts only rows of type "image".
    logo.fill(QColor(20, 90, 160, 200));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(logo.save(&buffer, "PNG"));
    m_env->defaults.setValue("activityReportLogo", png);
    m_env->defaults.setValue("activityReportAddLogo", true);
    QList<PhysActReport> records;
    for (int i = 0; i < 5; ++i)
        records << record("Student", QString::number(i), 1000 + i, 2);
    QVERIFY(PhysicalActivityReportPrinter::printRecords(records, QDate(2015, 3, 2), QDate(2015, 3, 8)));

    // pdfimages lists every use of an image on a page, with the number of the object it draws.
    QMap<int, QSet<QString>> objectsOfPage;
    for (const QString& line : run("pdfimages", {"-list", pdfPath()}).split('\n')) {
        const QStringList fields = line.simplified().split(' ');
        // Field 0 is the page, 2 the type and 10 the object number. The heading's "page" converts
        // to 0 and is skipped; the length test protects at(10) from short lines such as the rule
        // and the empty last one.
        if (fields.size() > 10 && fields.at(0).toInt() > 0 && fields.at(2) == "image")
            objectsOfPage[fields.at(0).toInt()] << fields.at(10);
    }
    QCOMPARE(objectsOfPage.size(), 5);
    QSet<QString> objects;
    for (const QSet<QString>& pageObjects : std::as_const(objectsOfPage))
        objects.unite(pageObjects);
    // Five pages that draw one object: the logo's data is in the file once, however many students
    // are printed.
    QCOMPARE(objects.size(), 1);
}

void TestPhysicalActivity::cancelledPrintStillLogs()
{
    // A refused print returns false like an empty one, but here the service was asked, so a
    // request is recorded. No file is written, as writeTo is empty.
    m_printer->answer = false;
    m_printer->writeTo.clear();
    QVERIFY(!PhysicalActivityReportPrinter::printRecords({record("Ann", "Alpha", 1200, 2)}, QDate(2015, 3, 2),
                                                         QDate(2015, 3, 8)));
    QCOMPARE(m_printer->requests.size(), 1);
    QCOMPARE(m_env->consoleLines.filter("Physical Activity").size(), 1);
}

void TestPhysicalActivity::explanationsKeepTheirBlanks()
{
    PhysicalActivityReportViewController page;
    page.setReportDescription("First sentence.  Second one.");
    QTextDocument document;
    // HTML folds a run of blanks into one, so the page has to protect the double blanks after a
    // full stop. toPlainText() returns no-break spaces as ordinary ones, so the comparison works
    // with those too.
    document.setHtml(page.pageHtml());
    const QString text = document.toPlainText();
    QVERIFY(text.contains("First sentence.  Second one."));
    QVERIFY(text.contains("Steps: The number of steps accumulated during the time period listed above."));
    QVERIFY(text.contains("Activity Time: The total number of minutes accumulated regardless of how fast or intense "
                          "the physical activity is."));
    QVERIFY(text.contains("MVPA: An acronym for Moderate to Vigorous Physical Activity that is defined by various "
                          "educational agencies as a brisk walk at 3 to 4.5 miles per hour.  Students receive more "
                          "health benefits from MVPA."));
}

void TestPhysicalActivity::longWordsWrapOnThePage()
{
    const QString title(150, QChar('T'));
    const QString word(2000, QChar('x'));
    m_env->defaults.setValue("activityReportTitle", title);
    m_env->defaults.setValue("activityReportIntro", "Before " + word + " after.");
    QVERIFY(PhysicalActivityReportPrinter::printRecords({record("Ann", "Alpha", 1200, 2)}, QDate(2015, 3, 2),
                                                        QDate(2015, 3, 8)));
    // Read without pagesText(), which would fold the line ends this test is about. The title alone
    // is 150 characters, so a line that holds it unbroken already fails the limit below.
    const QStringList lines = run("pdftotext", {"-layout", pdfPath(), "-"}).split('\n');
    QString joined;
    for (const QString& line : lines) {
        // Broken where each line ends, not drawn past the page's edge.
        QVERIFY2(line.trimmed().size() < 150, qPrintable(line.left(200)));
        joined += line;
    }
    // With blanks and page feeds gone, the pieces must join up to the full title and the full
    // 2000-character word: wrapping may add line ends but not lose or repeat a character. It also
    // catches a failed pdftotext, whose empty output passes the loop.
    joined.remove(QRegularExpression("\\s"));
    QVERIFY(joined.startsWith(title));
    QVERIFY(joined.contains("Before" + word + "after."));
}

// The Q_OBJECT class is defined in a .cpp, so the moc output has to be included below for its
// slots to be found and linked.
QTEST_MAIN(TestPhysicalActivity)
#include "tst_physicalactivity.moc"
