/*
 * Drives the Reports preferences pane inside a TestEnvironment and checks what it stores, shows
 * and logs. Input goes in through the pane's widgets, its methods or the defaults themselves.
 * Results are read back from the defaults, from the static readers of ReportsPrefsViewController
 * and from the "Report Preference" lines on the environment's console. The environment is rebuilt
 * around each test, so event counts start at zero there. Constructing a pane with no logo stored
 * already logs one logo event, which later counts include.
 */
#include "LogoWell.h"
#include "PhysicalActivityReportViewController.h"
#include "ReportsPrefsViewController.h"
#include "Strings.h"
#include "TestEnvironment.h"

#include <QCheckBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QtTest>

// The Reports pane of the preferences: what it stores, when, and its sample page.
class TestReportsPrefs : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void firstOpeningStoresTheProgramLogo();
    void storedValuesReadBack();
    void titleAndIntroduction();
    void leavingThePaneKeepsTheIntroduction();
    void checkBoxesStoreAtOnce();
    void showsWhatIsStoredWhenItAppears();
    void logoFiles_data();
    void logoFiles();
    void droppedImageFileIsStored();
    void sampleToggles();

private:
    // Narrows the console lines twice, by substring: a line counts when it holds both "Report
    // Preference" and the action text. An action whose text is part of a longer one would
    // therefore count both.
    int events(const QString& action) const
    {
        return int(m_env->consoleLines.filter("Report Preference").filter(action).size());
    }
    // Outlives the panes, which are locals of the test bodies: they are destroyed when the test
    // returns, before cleanup() drops the environment.
    std::unique_ptr<TestEnvironment> m_env;
};

void TestReportsPrefs::init()
{
    m_env = std::make_unique<TestEnvironment>();
    // Starts the class average switched on, so that unticking its box later is a real change. A
    // check box emits no toggled() signal when it is set to the state it already has.
    m_env->defaults.setValue("kDefaultPhysicalActivityReportCompareClassAvg", true);
}

void TestReportsPrefs::cleanup()
{
    // Ends the old environment before init() builds the next. Assignment alone would construct the
    // new one while the old was still alive.
    m_env.reset();
}

void TestReportsPrefs::firstOpeningStoresTheProgramLogo()
{
    // A null image has the size 0 x 0, the same as an image that failed to decode, so the size
    // comparisons in these tests mean something only if the program's logo loads.
    QVERIFY(!ReportsPrefsViewController::defaultLogo().isNull());
    // The pane is never shown here: construction alone stores the logo, switches on the add-logo
    // flag and logs the event.
    ReportsPrefsViewController pane;
    const QByteArray stored = m_env->defaults.dataValue("activityReportLogo");
    // The logo is kept as an encoded PNG file, not as raw pixels. The hex escape ends at P, which
    // is no hex digit, so the four bytes 0x89, P, N and G are compared.
    QVERIFY(stored.startsWith("\x89PNG"));
    QCOMPARE(QImage::fromData(stored).size(), ReportsPrefsViewController::defaultLogo().size());
    QCOMPARE(m_env->defaults.value("activityReportAddLogo").toBool(), true);
    QCOMPARE(events("Update School Logo"), 1);
    QVERIFY(pane.reportsUseLogoButton()->isChecked());
    QCOMPARE(pane.reportsUseLogoButton()->text(), QStringLiteral("Add Logo to Physical Activity Reports"));

    // A stored logo is shown, not replaced.
    ReportsPrefsViewController again;
    QCOMPARE(events("Update School Logo"), 1);
    QCOMPARE(m_env->defaults.dataValue("activityReportLogo"), stored);
}

void TestReportsPrefs::storedValuesReadBack()
{
    // With no pane made yet, the readers return null instead of falling back to the default title
    // or logo.
    QVERIFY(ReportsPrefsViewController::physicalActivityReportTitle().isNull());
    QVERIFY(ReportsPrefsViewController::physicalActivityReportLogo().isNull());
    m_env->defaults.setValue("activityReportTitle", "Our Steps");
    m_env->defaults.setValue("activityReportIntro", "Every step counts.");
    QCOMPARE(ReportsPrefsViewController::physicalActivityReportTitle(), QStringLiteral("Our Steps"));
    QCOMPARE(ReportsPrefsViewController::physicalActivityReportDesc(), QStringLiteral("Every step counts."));
    // Bytes that do not decode read back the same way as no logo at all: a null image.
    m_env->defaults.setValue("activityReportLogo", QByteArray("not an image"));
    QVERIFY(ReportsPrefsViewController::physicalActivityReportLogo().isNull());
}

void TestReportsPrefs::titleAndIntroduction()
{
    ReportsPrefsViewController pane;
    // Nothing stored: the defaults are shown, not stored.
    pane.viewWillAppear();
    QCOMPARE(pane.reportsTitleTextField()->text(), Strings::localized("PREF_ACTIVITY_REPORT_TITLE"));
    QCOMPARE(pane.reportsIntroTextView()->toPlainText(), Strings::localized("PREF_ACTIVITY_REPORT_INTRO"));
    QVERIFY(!m_env->defaults.contains("activityReportTitle"));
    QVERIFY(!m_env->defaults.contains("activityReportIntro"));

    pane.reportsTitleTextField()->setText("Walking Report");
    // setText() does not emit editingFinished(), which Qt sends on Return or loss of focus, so the
    // test emits it to make the pane store the title.
    emit pane.reportsTitleTextField()->editingFinished();
    QCOMPARE(m_env->defaults.stringValue("activityReportTitle"), QStringLiteral("Walking Report"));
    // Unlike the reset of the introduction further down, this one writes the default title to the
    // store.
    pane.resetReportTitleToDefault();
    QCOMPARE(m_env->defaults.stringValue("activityReportTitle"), Strings::localized("PREF_ACTIVITY_REPORT_TITLE"));

    pane.reportsIntroTextView()->setPlainText("We walk.");
    pane.updateReportIntro();
    QCOMPARE(m_env->defaults.stringValue("activityReportIntro"), QStringLiteral("We walk."));
    QCOMPARE(events("Update Report Intro"), 1);
    // Resetting shows the default without storing it.
    pane.resetReportIntroToDefault();
    QCOMPARE(pane.reportsIntroTextView()->toPlainText(), Strings::localized("PREF_ACTIVITY_REPORT_INTRO"));
    QCOMPARE(m_env->defaults.stringValue("activityReportIntro"), QStringLiteral("We walk."));
}

void TestReportsPrefs::leavingThePaneKeepsTheIntroduction()
{
    m_env->defaults.setValue("activityReportTitle", "Walking Report");
    ReportsPrefsViewController pane;
    pane.show();
    pane.reportsIntroTextView()->setPlainText("Typed, never confirmed.");
    // Hiding is what saves the typed text; updateReportIntro() is not called here. The show()
    // before it matters, because a widget that was never visible gets no hide event.
    pane.hide();
    QCOMPARE(m_env->defaults.stringValue("activityReportIntro"), QStringLiteral("Typed, never confirmed."));
    QCOMPARE(m_env->defaults.stringValue("activityReportTitle"), QStringLiteral("Walking Report"));
    // Showing and leaving again without a change stores and logs nothing more.
    pane.show();
    pane.hide();
    QCOMPARE(events("Update Report Intro"), 1);
}

void TestReportsPrefs::checkBoxesStoreAtOnce()
{
    ReportsPrefsViewController pane;
    // setChecked() emits toggled() but not clicked(), so a pane that listened for clicks alone
    // would fail here.
    pane.reportsUseLogoButton()->setChecked(false);
    QCOMPARE(m_env->defaults.value("activityReportAddLogo").toBool(), false);
    pane.compareClassAverageButton()->setChecked(false);
    QCOMPARE(m_env->defaults.value("kDefaultPhysicalActivityReportCompareClassAvg").toBool(), false);
    // The page is given nothing by the pane. It finds the new setting in the defaults, so it has
    // to be made after the box is changed.
    PhysicalActivityReportViewController page;
    QVERIFY(!page.classAveragesShown());
    QVERIFY(!page.pageHtml().contains("Class Average"));
}

void TestReportsPrefs::showsWhatIsStoredWhenItAppears()
{
    // Made before start-up has written the defaults, shown after.
    ReportsPrefsViewController pane;
    m_env->defaults.setValue("activityReportTitle", "Stored Title");
    m_env->defaults.setValue("activityReportAddLogo", false);
    m_env->defaults.setValue("kDefaultPhysicalActivityReportCompareClassAvg", false);
    pane.show();
    QCOMPARE(pane.reportsTitleTextField()->text(), QStringLiteral("Stored Title"));
    QVERIFY(!pane.reportsUseLogoButton()->isChecked());
    QVERIFY(!pane.compareClassAverageButton()->isChecked());
    pane.hide();
    // Leaving must not write back the title the field held when the pane was constructed.
    QCOMPARE(m_env->defaults.stringValue("activityReportTitle"), QStringLiteral("Stored Title"));
}

void TestReportsPrefs::logoFiles_data()
{
    // "size" is the image to write and "stored" the size expected afterwards. A default QSize is
    // invalid (-1 x -1) and makes the test write a text file instead.
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("stored");
    QTest::newRow("small kept") << QSize(300, 100) << QSize(300, 100);
    // The longer side comes down to 600 and the proportions stay: 600/1200 = 0.5 turns 300 into
    // 150. In the next row 600/1600 = 0.375 turns 400 into 150. Smaller images are not enlarged.
    QTest::newRow("wide scaled to 600") << QSize(1200, 300) << QSize(600, 150);
    QTest::newRow("tall scaled to 600") << QSize(400, 1600) << QSize(150, 600);
    QTest::newRow("not an image") << QSize() << QSize();
}

void TestReportsPrefs::logoFiles()
{
    QFETCH(QSize, size);
    QFETCH(QSize, stored);
    ReportsPrefsViewController pane;
    // Taken after the pane has stored the program's logo, so a refused file must leave exactly
    // these bytes behind.
    const QByteArray before = m_env->defaults.dataValue("activityReportLogo");
    const QString path = QDir(m_env->root()).filePath("logo.png");
    if (size.isValid()) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QVERIFY(image.save(path, "PNG"));
    } else {
        // The name still ends in .png, so the contents have to decide. The file is closed and
        // flushed when this block ends, before takeLogoFile() reads it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("this is text");
    }
    const bool taken = pane.takeLogoFile(path);
    QCOMPARE(taken, size.isValid());
    if (taken) {
        QCOMPARE(QImage::fromData(m_env->defaults.dataValue("activityReportLogo")).size(), stored);
        QCOMPARE(ReportsPrefsViewController::physicalActivityReportLogo().size(), stored);
        QVERIFY(m_env->alerts.shown.isEmpty());
    } else {
        QCOMPARE(m_env->defaults.dataValue("activityReportLogo"), before);
        // A refusal returns false, keeps the old logo and raises one alert that names the file.
        QCOMPARE(m_env->alerts.shown.size(), 1);
        QVERIFY(m_env->alerts.shown.first().alert.informativeText.contains("logo.png"));
    }
    // Back to the program's own logo.
    pane.resetReportLogoImageToDefault();
    QCOMPARE(ReportsPrefsViewController::physicalActivityReportLogo().size(),
             ReportsPrefsViewController::defaultLogo().size());
}

void TestReportsPrefs::droppedImageFileIsStored()
{
    ReportsPrefsViewController pane;
    const QString path = QDir(m_env->root()).filePath("school.png");
    QImage image(240, 120, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(path, "PNG"));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // sendEvent() delivers the event before it returns, so acceptance can be checked on the next
    // line. The drop below relies on the same.
    QCoreApplication::sendEvent(pane.reportsLogoImageView(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(pane.reportsLogoImageView(), &drop);
    QCOMPARE(ReportsPrefsViewController::physicalActivityReportLogo().size(), QSize(240, 120));
    // The colour proves that the dropped picture itself was stored; PNG is lossless, so the red
    // comes back exactly.
    QCOMPARE(ReportsPrefsViewController::physicalActivityReportLogo().pixelColor(10, 10), QColor(Qt::red));
    // The first event comes from the constructor storing the program's logo, the second from the
    // drop.
    QCOMPARE(events("Update School Logo"), 2);

    // Clearing the well stores the program's own logo again.
    QTest::keyClick(pane.reportsLogoImageView(), Qt::Key_Delete);
    QCOMPARE(ReportsPrefsViewController::physicalActivityReportLogo().size(),
             ReportsPrefsViewController::defaultLogo().size());
    QCOMPARE(events("Update School Logo"), 3);
}

void TestReportsPrefs::sampleToggles()
{
    // Set before construction: the pane stores its first logo but must leave an existing flag
    // alone, or the sample would carry an image.
    m_env->defaults.setValue("activityReportAddLogo", false);
    ReportsPrefsViewController pane;
    pane.show();
    // No editingFinished() follows, yet the sample must show this text.
    pane.reportsTitleTextField()->setText("Typed Title");
    // The call is a toggle: the first opens the sample and logs, the second closes it without
    // logging, the third opens it again.
    pane.displaySampleReport();
    QVERIFY(pane.isSampleShowing());
    const PhysicalActivityReportViewController* page = pane.samplePage();
    QVERIFY(page);
    QCOMPARE(page->datesGathered(), QStringLiteral("8/13/1982 to 8/14/1982"));
    QCOMPARE(page->reportTitle(), QStringLiteral("Typed Title"));
    QVERIFY(page->reportImage().isNull());
    QCOMPARE(page->report().steps(), qint64(12456));
    const PhysActReport report = page->report();
    // The class averages are checked as ranges, a base plus 0 to 249. The base for steps is the
    // sample's own average; activity time, for instance, may lie between 1800 and 2049.
    QVERIFY(page->classAvgSteps() >= report.avgSteps() && page->classAvgSteps() <= report.avgSteps() + 249);
    QVERIFY(page->classAvgActivityTime() >= 1800 && page->classAvgActivityTime() <= 1800 + 249);
    QVERIFY(page->classAvgMvpaTime() >= 80 && page->classAvgMvpaTime() <= 80 + 249);
    QCOMPARE(events("View Preview"), 1);

    pane.displaySampleReport();
    QVERIFY(!pane.isSampleShowing());
    QCOMPARE(events("View Preview"), 1);

    // Changed in the defaults, not through the check box, so the sample has to read the flag when
    // it opens.
    m_env->defaults.setValue("activityReportAddLogo", true);
    pane.displaySampleReport();
    QVERIFY(!pane.samplePage()->reportImage().isNull());
    QCOMPARE(events("View Preview"), 2);
}

// Creates the QApplication that widgets need. The moc output is included below because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestReportsPrefs)
#include "tst_reportsprefs.moc"
