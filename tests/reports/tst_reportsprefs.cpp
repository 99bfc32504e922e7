/*
 * Drives the Reports preferences pane as a user would and checks what reaches the stored defaults,
 * the console log and the alerts. A case fills in defaults or creates a file, builds a pane, works
 * its widgets or calls its methods, then reads the result back through the environment, the pane's
 * static readers or the sample page. The environment is the shared state: it is created before
 * each test or data row and destroyed after it, so log lines and alerts are counted from zero.
 * Building a pane already has an effect, since it stores the program's logo when none is stored
 * and logs that, and the expected counts include it.
 */
#include "LogoWell.h"
#include "PhysicalActivityReportViewController.h"
#include "ReportsPrefsViewController.h"
#include "Strings.h"
#include "TestEnvironment.h"

#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImageWriter>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QtTest>

#include <sys/stat.h>

// The Reports pane of the preferences: what it stores, when, and its sample page.
class TestReportsPrefs : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls init() and cleanup() around each test function, and around each row of a
    // data-driven one.
    void init();
    void cleanup();
    void firstOpeningStoresTheProgramLogo();
    void storedValuesReadBack();
    void titleAndIntroduction();
    void leavingThePaneKeepsTheIntroduction();
    void checkBoxesStoreAtOnce();
    void showsWhatIsStoredWhenItAppears();
    // QtTest pairs a slot ending in _data with the slot of the same name: the first fills a table,
    // and the second runs once for each row. Renaming one without the other breaks the pair.
    void logoFiles_data();
    void logoFiles();
    void droppedImageFileIsStored();
    void longTextsAreCut_data();
    void longTextsAreCut();
    void pastedTextStopsAtTheBound();
    void sampleToggles();
    void sampleStaysOnTheScreen();

private:
    // Counts the console lines that contain both "Report Preference" and the action. The match is
    // by case-sensitive substring, so an action text that is part of another one would count both.
    int events(const QString& action) const
    {
        return int(m_env->consoleLines.filter("Report Preference").filter(action).size());
    }
    // Exists from init() to cleanup(). Panes are locals of the test functions, so they are gone
    // before the environment they write to is destroyed.
    std::unique_ptr<TestEnvironment> m_env;
};

void TestReportsPrefs::init()
{
    m_env = std::make_unique<TestEnvironment>();
    // Stored before a pane exists, so that a false found later must have been written by the check
    // box and cannot be a missing value read as false.
    m_env->defaults.setValue("kDefaultPhysicalActivityReportCompareClassAvg", true);
}

void TestReportsPrefs::cleanup()
{
    // Released here and not left to the next init(), where make_unique would build the new
    // environment before the old one was destroyed.
    m_env.reset();
}

void TestReportsPrefs::firstOpeningStoresTheProgramLogo()
{
    QVERIFY(!ReportsPrefsViewController::defaultLogo().isNull());
    // The constructor alone is under test: the pane is not shown, yet the logo and its switch must
    // be stored afterwards.
    ReportsPrefsViewController pane;
    const QByteArray stored = m_env->defaults.dataValue("activityReportLogo");
    // A PNG file begins with the byte 0x89 followed by the letters PNG, so this shows that the
    // logo is stored as an encoded file and not as raw pixels.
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
    // With no pane built, nothing has been stored yet. The readers then answer null instead of
    // falling back to the default title or the program's logo.
    QVERIFY(ReportsPrefsViewController::physicalActivityReportTitle().isNull());
    QVERIFY(ReportsPrefsViewController::physicalActivityReportLogo().isNull());
    m_env->defaults.setValue("activityReportTitle", "Our Steps");
    m_env->defaults.setValue("activityReportIntro", "Every step counts.");
    QCOMPARE(ReportsPrefsViewController::physicalActivityReportTitle(), QStringLiteral("Our Steps"));
    QCOMPARE(ReportsPrefsViewController::physicalActivityReportDesc(), QStringLiteral("Every step counts."));
    // Bytes that do not decode must give a null image, the same answer as for no logo at all.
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
    // setText() does not emit editingFinished, which a line edit sends on Return or on losing
    // focus, so the signal is sent by hand to stand for the end of typing.
    emit pane.reportsTitleTextField()->editingFinished();
    QCOMPARE(m_env->defaults.stringValue("activityReportTitle"), QStringLiteral("Walking Report"));
    // The two resets differ: this one stores the default title at once, while
    // resetReportIntroToDefault() changes the editor's text and leaves the stored introduction
    // alone.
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
    // Hiding the pane is what stores the introduction here, as updateReportIntro() is not called
    // by the test. The title was not touched and has to come through unchanged.
    pane.hide();
    QCOMPARE(m_env->defaults.stringValue("activityReportIntro"), QStringLiteral("Typed, never confirmed."));
    QCOMPARE(m_env->defaults.stringValue("activityReportTitle"), QStringLiteral("Walking Report"));
    // Showing and leaving again without a change stores and logs nothing more.
    pane.show();
    pane.hide();
    // Still 1, the entry from the first hide: the second one finds the text equal to what is
    // stored.
    QCOMPARE(events("Update Report Intro"), 1);
}

void TestReportsPrefs::checkBoxesStoreAtOnce()
{
    ReportsPrefsViewController pane;
    // setChecked() emits toggled only when the state changes, so both boxes have to start checked
    // for these calls to store anything. The first opening turns the logo on, and init() stored
    // true for the class average.
    pane.reportsUseLogoButton()->setChecked(false);
    QCOMPARE(m_env->defaults.value("activityReportAddLogo").toBool(), false);
    pane.compareClassAverageButton()->setChecked(false);
    QCOMPARE(m_env->defaults.value("kDefaultPhysicalActivityReportCompareClassAvg").toBool(), false);
    // Built without the pane, so the page can learn of the change through the stored defaults
    // alone.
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
    // Appearing must read the defaults again, because the values the pane found when it was built
    // are out of date by now.
    pane.show();
    QCOMPARE(pane.reportsTitleTextField()->text(), QStringLiteral("Stored Title"));
    QVERIFY(!pane.reportsUseLogoButton()->isChecked());
    QVERIFY(!pane.compareClassAverageButton()->isChecked());
    pane.hide();
    // Hiding must not write back a title the pane held before the stored one was read.
    QCOMPARE(m_env->defaults.stringValue("activityReportTitle"), QStringLiteral("Stored Title"));
}

namespace {

// Writes a plain blue image and returns false if the encoder fails, so that a missing format
// plugin shows up as a failed setup step and not as a refused logo.
bool writeImage(const QString& path, QSize size, const char* format)
{
    QImage image(size, QImage::Format_RGB888);
    image.fill(Qt::blue);
    return QImageWriter(path, format).write(image);
}

// A small JPEG whose frame header claims `size`: the reader learns the size without decoding.
bool writeJpegClaiming(const QString& path, QSize size)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImage image(8, 8, QImage::Format_RGB888);
    image.fill(Qt::blue);
    if (!image.save(&buffer, "JPG"))
        return false;
    // FF C0 marks the frame header of a baseline JPEG. The length is passed explicitly because the
    // bytes are binary data, not text.
    const qsizetype frame = jpeg.indexOf(QByteArray("\xff\xc0", 2));
    if (frame < 0)
        return false;
    // Marker, length, precision, then height and width.
    jpeg[frame + 5] = char(size.height() >> 8);
    // Both dimensions are stored high byte first. For 30,000, which is 0x7530, the bytes are 0x75
    // and then 0x30.
    jpeg[frame + 6] = char(size.height() & 0xff);
    jpeg[frame + 7] = char(size.width() >> 8);
    jpeg[frame + 8] = char(size.width() & 0xff);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(jpeg) == jpeg.size();
}

} // namespace

void TestReportsPrefs::logoFiles_data()
{
    // An empty reason means that the file must be accepted, and "stored" is then the size expected
    // in the defaults. Otherwise the reason is the exact wording expected inside the alert, and
    // "stored" is not looked at.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("stored");
    QTest::addColumn<QString>("reason");
    QTest::newRow("small kept") << "png" << QSize(300, 100) << QSize(300, 100) << QString();
    // The longer side is brought down to 600 and the shape is kept: 1200 x 300 is halved to 600 x
    // 150, and 400 x 1600 is multiplied by 0.375 to give 150 x 600. The 300 x 100 picture is not
    // enlarged.
    QTest::newRow("wide scaled to 600") << "png" << QSize(1200, 300) << QSize(600, 150) << QString();
    QTest::newRow("tall scaled to 600") << "png" << QSize(400, 1600) << QSize(150, 600) << QString();
    // Decoded whole, either would pass the image reader's allocation limit.
    QTest::newRow("scanned PNG of 9000 x 7500") << "png" << QSize(9000, 7500) << QSize(600, 500) << QString();
    // At four bytes a pixel, 9000 x 7500 comes to 270,000,000 bytes, just over 256 MiB
    // (268,435,456). Divided by 15, the picture is stored as 600 x 500.
    QTest::newRow("scanned JPEG of 9000 x 7500") << "jpg" << QSize(9000, 7500) << QSize(600, 500) << QString();
    QTest::newRow("not an image") << "text" << QSize() << QSize()
                                  << "it is not an image Varnix can read (Unsupported image format)";
    QTest::newRow("picture of 30,000 x 30,000") << "claiming" << QSize(30000, 30000) << QSize()
                                                << QString::fromUtf8("its picture is too large (30,000 × 30,000 pixels)");
    QTest::newRow("file over 20 MB") << "large" << QSize() << QSize() << "it is larger than 20 MB";
    // Without the non-blocking open the program would wait for a writer for good.
    QTest::newRow("pipe") << "fifo" << QSize() << QSize() << "it is not a regular file";
    QTest::newRow("folder") << "folder" << QSize() << QSize() << "it is not a regular file";
}

void TestReportsPrefs::logoFiles()
{
    QFETCH(QString, kind);
    QFETCH(QSize, size);
    QFETCH(QSize, stored);
    QFETCH(QString, reason);
    ReportsPrefsViewController pane;
    // The pane has just stored the program's logo, so a refused file must leave exactly these
    // bytes behind.
    const QByteArray before = m_env->defaults.dataValue("activityReportLogo");
    // Apart from the JPEG row, the path ends in .png whatever is put there, even for the text, the
    // pipe and the folder. A refusal therefore cannot come from the file's extension.
    const QString path = QDir(m_env->root()).filePath("logo." + (kind == "jpg" ? kind : QStringLiteral("png")));
    if (kind == "png" || kind == "jpg") {
        QVERIFY(writeImage(path, size, kind == "png" ? "PNG" : "JPG"));
    } else if (kind == "claiming") {
        QVERIFY(writeJpegClaiming(path, size));
    } else if (kind == "fifo") {
        // Nothing opens the pipe for writing, so a plain blocking open for reading would not
        // return.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == "folder") {
        QVERIFY(QDir().mkpath(path));
    } else {
        // Serves both "text" and "large". The large file starts with the same text and is then
        // extended to one byte past the limit, the smallest size that has to be refused; its
        // reason must be the size, not the content.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("this is text");
        if (kind == "large")
            QVERIFY(file.resize(ReportsPrefsViewController::maximumLogoFileBytes + 1));
    }
    const bool taken = pane.takeLogoFile(path);
    QCOMPARE(taken, reason.isEmpty());
    if (taken) {
        QCOMPARE(QImage::fromData(m_env->defaults.dataValue("activityReportLogo")).size(), stored);
        QCOMPARE(ReportsPrefsViewController::physicalActivityReportLogo().size(), stored);
        QVERIFY(m_env->alerts.shown.isEmpty());
    } else {
        QCOMPARE(m_env->defaults.dataValue("activityReportLogo"), before);
        // QCOMPARE leaves the function when it fails, so first() below is not reached with an
        // empty list.
        QCOMPARE(m_env->alerts.shown.size(), 1);
        const QString text = m_env->alerts.shown.first().alert.informativeText;
        QCOMPARE(text, QStringLiteral("%1 could not be used as the logo: %2. The logo was not changed.")
                           .arg(QFileInfo(path).fileName(), reason));
    }
    // Back to the program's own logo.
    pane.resetReportLogoImageToDefault();
    // Holds after a refusal as well as after an accepted file, since each row ends with the reset.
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
    // Lives on the stack and is passed by pointer to both events, so it has to stay in scope until
    // the drop has been delivered.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // sendEvent() delivers the event before it returns, so the acceptance can be checked on the
    // next line. The enter event comes before the drop, as in a real drag.
    QCoreApplication::sendEvent(pane.reportsLogoImageView(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(pane.reportsLogoImageView(), &drop);
    QCOMPARE(ReportsPrefsViewController::physicalActivityReportLogo().size(), QSize(240, 120));
    // PNG is lossless and 240 x 120 is under the 600 limit, so the colour can be compared exactly.
    QCOMPARE(ReportsPrefsViewController::physicalActivityReportLogo().pixelColor(10, 10), QColor(Qt::red));
    // One entry comes from building the pane and one from the drop. Clearing the well below adds
    // the third.
    QCOMPARE(events("Update School Logo"), 2);

    // Clearing the well stores the program's own logo again.
    QTest::keyClick(pane.reportsLogoImageView(), Qt::Key_Delete);
    QCOMPARE(ReportsPrefsViewController::physicalActivityReportLogo().size(),
             ReportsPrefsViewController::defaultLogo().size());
    QCOMPARE(events("Update School Logo"), 3);
}

void TestReportsPrefs::longTextsAreCut_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("kept");
    // Each field is tried exactly at its bound, one character over it and far beyond it. The row
    // at the bound must be kept whole and raise no alert.
    QTest::newRow("title of 500") << "title" << 500 << 500;
    QTest::newRow("title of 501") << "title" << 501 << 500;
    QTest::newRow("title of 30,000") << "title" << 30000 << 500;
    QTest::newRow("introduction of 5,000") << "intro" << 5000 << 5000;
    QTest::newRow("introduction of 5,001") << "intro" << 5001 << 5000;
    QTest::newRow("introduction of 100,000") << "intro" << 100000 << 5000;
}

void TestReportsPrefs::longTextsAreCut()
{
    QFETCH(QString, field);
    QFETCH(int, length);
    QFETCH(int, kept);
    const QString typed(length, QChar('w'));
    const bool title = field == "title";
    const QString key = title ? "activityReportTitle" : "activityReportIntro";
    ReportsPrefsViewController pane;
    pane.show();
    if (title) {
        pane.reportsTitleTextField()->setText(typed);
        // The field itself must be cut as well as the stored value, so that what the user sees is
        // what the reports use.
        emit pane.reportsTitleTextField()->editingFinished();
        QCOMPARE(pane.reportsTitleTextField()->text(), typed.left(kept));
    } else {
        pane.reportsIntroTextView()->setPlainText(typed);
        pane.updateReportIntro();
        QCOMPARE(pane.reportsIntroTextView()->toPlainText(), typed.left(kept));
    }
    QCOMPARE(m_env->defaults.stringValue(key), typed.left(kept));
    // Equal lengths mean that nothing was cut. Otherwise there must be exactly one alert, naming
    // the bound of the field concerned.
    if (kept == length) {
        QVERIFY(m_env->alerts.shown.isEmpty());
    } else {
        QCOMPARE(m_env->alerts.shown.size(), 1);
        QCOMPARE(m_env->alerts.shown.first().alert.informativeText,
                 title ? QStringLiteral("A report title keeps at most 500 characters; the characters after them were "
                                        "left out.")
                       : QStringLiteral("An introduction keeps at most 5,000 characters; the characters after them "
                                        "were left out."));
    }

    // A longer text stored before is read, printed and shown cut to the bound, without a word.
    m_env->alerts.shown.clear();
    // Doubling makes the stored text too long even in the rows at the bound: 500 characters become
    // 1,000. As all the characters are the same, the first 500 still equal typed.left(kept).
    m_env->defaults.setValue(key, typed + typed);
    const QString read = title ? ReportsPrefsViewController::physicalActivityReportTitle()
                               : ReportsPrefsViewController::physicalActivityReportDesc();
    QCOMPARE(read, typed.left(kept));
    // Hiding and showing again makes the pane take its text from the defaults once more.
    pane.hide();
    pane.show();
    QCOMPARE(title ? pane.reportsTitleTextField()->text() : pane.reportsIntroTextView()->toPlainText(),
             typed.left(kept));
    QVERIFY(m_env->alerts.shown.isEmpty());
}

void TestReportsPrefs::pastedTextStopsAtTheBound()
{
    ReportsPrefsViewController pane;
    pane.show();
    QPlainTextEdit* editor = pane.reportsIntroTextView();
    editor->setPlainText("Our school walks. ");
    // setPlainText() leaves the cursor at the start, so without this the paste would go in front
    // of the sentence.
    editor->moveCursor(QTextCursor::End);
    // One word of a million characters: laid out whole, the editor would be held for minutes.
    auto* pasted = new QMimeData;   // the clipboard's from now on
    pasted->setText(QString(1000000, QChar('x')));
    QApplication::clipboard()->setMimeData(pasted);
    editor->paste();
    // The sentence with its closing space has 18 characters, which leaves room for 4,982 of the
    // pasted ones. The text already there is kept, and the paste is what gets cut.
    QCOMPARE(editor->toPlainText(), "Our school walks. " + QString(5000 - 18, QChar('x')));
    QCOMPARE(m_env->alerts.shown.size(), 1);
    QVERIFY(m_env->alerts.shown.first().alert.informativeText.startsWith("An introduction keeps at most 5,000"));

    // A paste that fits is taken whole and says nothing.
    m_env->alerts.shown.clear();
    // The editor is full at 5,000 characters, and the paste replaces the selection. The room has
    // to be counted without the selected text, or these 18 characters would not fit.
    editor->selectAll();
    auto* fits = new QMimeData;
    fits->setText("Every step counts.");
    QApplication::clipboard()->setMimeData(fits);
    editor->paste();
    QCOMPARE(editor->toPlainText(), QStringLiteral("Every step counts."));
    QVERIFY(m_env->alerts.shown.isEmpty());
}

void TestReportsPrefs::sampleToggles()
{
    m_env->defaults.setValue("activityReportAddLogo", false);
    ReportsPrefsViewController pane;
    pane.show();
    // No editingFinished follows, so this title is not confirmed. The sample must still show it,
    // which means it is taken from the field and not from the defaults.
    pane.reportsTitleTextField()->setText("Typed Title");
    pane.displaySampleReport();
    QVERIFY(pane.isSampleShowing());
    const PhysicalActivityReportViewController* page = pane.samplePage();
    QVERIFY(page);
    QCOMPARE(page->datesGathered(), QStringLiteral("8/13/1982 to 8/14/1982"));
    QCOMPARE(page->reportTitle(), QStringLiteral("Typed Title"));
    QVERIFY(page->reportImage().isNull());
    // QCOMPARE needs the same type on both sides, hence the qint64.
    QCOMPARE(page->report().steps(), qint64(12456));
    const PhysActReport report = page->report();
    // The class averages are checked as ranges and not as fixed numbers: each may lie from 0 to
    // 249 above its base, so the activity time may be anything from 1800 to 2049.
    QVERIFY(page->classAvgSteps() >= report.avgSteps() && page->classAvgSteps() <= report.avgSteps() + 249);
    QVERIFY(page->classAvgActivityTime() >= 1800 && page->classAvgActivityTime() <= 1800 + 249);
    QVERIFY(page->classAvgMvpaTime() >= 80 && page->classAvgMvpaTime() <= 80 + 249);
    QCOMPARE(events("View Preview"), 1);

    // The same call closes an open sample, and closing is not logged: the count stays at 1 until
    // the sample is opened again.
    pane.displaySampleReport();
    QVERIFY(!pane.isSampleShowing());
    QCOMPARE(events("View Preview"), 1);

    m_env->defaults.setValue("activityReportAddLogo", true);
    pane.displaySampleReport();
    // The page is asked for again, so the check does not lean on a pointer obtained before the
    // sample was closed.
    QVERIFY(!pane.samplePage()->reportImage().isNull());
    QCOMPARE(events("View Preview"), 2);
}

void TestReportsPrefs::sampleStaysOnTheScreen()
{
    ReportsPrefsViewController pane;
    pane.show();
    const QRect area = pane.screen()->availableGeometry();
    // The button that opens it sits in the screen's bottom right-hand corner.
    QWidget corner;
    // QRect::right() and bottom() are the last pixels inside the area. With an area 1920 wide
    // starting at 0, right() is 1919 and the widget covers columns 1879 to 1918, so it lies wholly
    // on the screen.
    corner.setGeometry(area.right() - 40, area.bottom() - 20, 40, 20);
    corner.show();
    pane.displaySampleReport(&corner);
    QVERIFY(pane.isSampleShowing());
    // The whole window is measured, with its frame, because the page may be just a part of what is
    // shown.
    const QRect popover = pane.samplePage()->window()->frameGeometry();
    // A sample that fits must lie entirely inside the available area. On a screen too small for it
    // that is impossible, so then its top left corner has to be visible. A failure prints position
    // and size as x,y widthxheight.
    QVERIFY2(popover.width() <= area.width() && popover.height() <= area.height()
                 ? area.contains(popover)
                 : area.contains(popover.topLeft()),
             qPrintable(QStringLiteral("%1,%2 %3x%4").arg(popover.x()).arg(popover.y()).arg(popover.width()).arg(popover.height())));
}

// Supplies main() with the application object that widgets need. As the Q_OBJECT class is declared
// in this source file, moc's output is included after it, where the class is already known.
QTEST_MAIN(TestReportsPrefs)
#include "tst_reportsprefs.moc"
