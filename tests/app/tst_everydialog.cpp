#include "AboutWindowController.h"
#include "ApplicationShell.h"
#include "ChooseStudent.h"
#include "ChooseStudentDialog.h"
#include "ClassTreeController.h"
#include "CurrentlySelected.h"
#include "DBContext.h"
#include "DataModel.h"
#include "DateRangeDialog.h"
#include "DatePickerViewController.h"
#include "DuplicateStudentDialog.h"
#include "Grade.h"
#include "Instructor.h"
#include "ManageClassesController.h"
#include "PeClass.h"
#include "Pedometer.h"
#include "PedometerDataDecoder.h"
#include "PreferencesController.h"
#include "ProgramFixture.h"
#include "ProgramParts.h"
#include "ReaderView.h"
#include "Roster.h"
#include "SimulatedReader.h"
#include "StartEndDatePicker.h"
#include "Student.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QMainWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

#include <functional>

namespace {

// "Gym" holds Ann Kid (pedometer 1) and Bob Kid (2); "Swim" holds another Ann Kid (3), so the
// two Anns are offered for merging.
bool makeDatabase(const QString& path)
{
    return ProgramFixture::makeDatabase(path, [](const DatabaseQueuePtr& queue) {
        const InstructorPtr instructor = Instructor::initWithiInstructorName(QStringLiteral("Pat Doe"), "1", queue);
        const GradePtr grade = Grade::initIntoGrade(QStringLiteral("5"), instructor, queue);
        const auto addClass = [&](const QString& name, const QList<std::pair<const char*, qint64>>& students) {
            const PeClassPtr peClass = PeClass::initWithClassName(name, grade, QString(), queue);
            for (const auto& [first, number] : students) {
                const StudentPtr student = Student::initWithFirstName(QString::fromLatin1(first), QStringLiteral("Kid"),
                                                                      QString(), Student::NotGiven, queue);
                Roster::initWithPeClass(peClass, student, queue)
                    ->setPedometer(Pedometer::getWithPedometerNumber(number, QString(), queue));
            }
        };
        addClass(QStringLiteral("Gym"), {{"Ann", 1}, {"Bob", 2}});
        addClass(QStringLiteral("Swim"), {{"Ann", 3}});
    });
}

// Runs `answer` on the modal dialog the next step opens, once it is up.
void answerModal(std::function<void(QWidget*)> answer)
{
    QTimer::singleShot(0, qApp, [answer = std::move(answer)] {
        QWidget* modal = QApplication::activeModalWidget();
        QVERIFY2(modal, "no modal dialog is open");
        answer(modal);
    });
}

QByteArray sampleBlock()
{
    QByteArray block(PedometerDataDecoder::kBlockSize, '\0');
    PedometerDataDecoder::generateTestData(block);
    return block;
}

} // namespace

// The program opens each of its own windows once and quits as it does for the user: the main
// window goes first, then the parts. Every window must have one owner, so nothing is deleted
// twice (the sanitizer build fails on that) and Qt has nothing to warn about.
class EveryDialogTest : public QObject {
    Q_OBJECT
private slots:
    void everyDialogOnceThenQuit();
};

void EveryDialogTest::everyDialogOnceThenQuit()
{
    // The offscreen platform's notes on what it cannot do are no fault of the program.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^(?!This plugin does not support)")));
    TestEnvironment env;
    ProgramFixture::SimulatedDevices devices;
    const QString path = QDir(env.documents()).filePath(QStringLiteral("School.db"));
    QVERIFY(makeDatabase(path));
    ProgramFixture::openAtLaunch(env, path);
    env.defaults.setValue(QStringLiteral("kDefaultExportDataBaseWarningMessage"), true);
    const std::shared_ptr<SimulatedReader> reader = devices.hid().plug("/dev/hidraw7");

    {
        ProgramParts parts;
        ApplicationShell shell(parts.parts());
        parts.attach(shell.appDelegate());
        shell.launch({});
        MainWindow& window = shell.window();
        const PeClassPtr gym = ProgramFixture::classNamed(shell.appDelegate().dataModel(), QStringLiteral("Gym"));
        const PeClassPtr swim = ProgramFixture::classNamed(shell.appDelegate().dataModel(), QStringLiteral("Swim"));
        QVERIFY(gym && swim);

        // Reports > Select Date Range..., OK.
        bool chose = false;
        answerModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<DateRangeDialog*>(modal);
            QVERIFY(dialog);
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            chose = true;
        });
        window.selectDateRangeItem()->trigger();
        QVERIFY(chose);

        // Preferences, each pane.
        window.preferencesItem()->trigger();
        PreferencesController& preferences = shell.menu().preferencesController();
        QVERIFY(preferences.window()->isVisible());
        for (QAction* pane : preferences.toolbarItems())
            pane->trigger();
        preferences.window()->close();

        // The about box with its credits and licence.
        window.aboutItem()->trigger();
        QDialog* about = shell.appDelegate().aboutWindowController().window();
        QVERIFY(about && about->isVisible());
        const QList<QPushButton*> aboutButtons = about->findChildren<QPushButton*>();
        for (QPushButton* button : aboutButtons)
            if (button->isVisible())
                button->click();
        QCOMPARE(about->findChildren<QDialog*>().size(), 2);

        // The Reports tab's date popover.
        QVERIFY(window.selectTab(AppDelegate::ReportsTab));
        env.scheduler.runDue();
        parts.tree.controller().selectClass(gym);
        ReportsController& reports = parts.reports.controller();
        reports.openDatesView(reports.datePickers());
        QVERIFY(reports.view()->findChild<StartEndDatePicker*>());
        QVERIFY(QApplication::topLevelWidgets().size() > 1);

        // The export's progress dialog, run to its end.
        QSignalSpy exported(&shell.menu(), &MenuController::exportFinished);
        env.alerts.answerPanel(QDir(env.root()).filePath(QStringLiteral("School.xlsx")));
        window.exportDatabaseItem()->trigger();
        QVERIFY(shell.menu().isExporting());
        QVERIFY(exported.wait(60000));
        QCOMPARE(exported.first().first().toBool(), true);

        // Class Setup: the duplicate student's merge dialog, cancelled.
        QVERIFY(window.selectTab(AppDelegate::ClassSetupTab));
        env.scheduler.runDue();
        parts.tree.controller().selectClass(swim);
        ManageClassesController& classSetup = parts.classSetup.controller();
        classSetup.studentSelectedInTable(0);
        bool merged = false;
        answerModal([&](QWidget* modal) {
            QVERIFY(qobject_cast<DuplicateStudentDialog*>(modal));
            modal->close();
            merged = true;
        });
        classSetup.warningClicked(0);
        QVERIFY(merged);

        // Upload: a Zento reading whose class is left before its data comes asks for a student.
        parts.tree.controller().selectClass(gym);
        QVERIFY(window.selectTab(AppDelegate::UploadTab));
        env.scheduler.advanceSeconds(2.0);
        reader->setSilent(true);
        reader->placePedometer(1, 5, sampleBlock());
        env.scheduler.advanceSeconds(0.1);
        parts.tree.controller().selectClass(swim);
        for (int i = 0; i < 16; ++i)
            reader->queueInput(SimulatedReader::withChecksum(0x05, 0x0D, sampleBlock().mid(i * 3, 3)));
        reader->queueInput(QByteArray::fromHex("ff00000000000000"));
        reader->setSilent(false);
        env.scheduler.advanceSeconds(0.5);
        ReaderView* readers = parts.upload.uploadDataView().hubReaderView();
        QVERIFY(readers && readers->zento().dialog());
        QVERIFY(readers->zento().dialog()->window()->isVisible());

        shell.appDelegate().applicationWillTerminate();
    }
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

QTEST_MAIN(EveryDialogTest)
#include "tst_everydialog.moc"
