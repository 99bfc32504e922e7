/*
 * Plays JSON scenarios of a hub and a pedometer against the whole program shell and checks what
 * reaches the screens and the database. Each test writes School.db, sets it to be opened at launch
 * and loads its scenario before launching. It then moves the scheduler by hand, so scenario times
 * given in seconds pass without waiting. Tab changes are followed by runDue(), which lets the
 * queued part of the switch happen before anything is compared.
 */
#include "ApplicationShell.h"
#include "ClassTreeController.h"
#include "CurrentlySelected.h"
#include "DBContext.h"
#include "DataModel.h"
#include "DatabaseConnection.h"
#include "DatabaseCreator.h"
#include "GatewayManager.h"
#include "Grade.h"
#include "HubSimulation.h"
#include "Instructor.h"
#include "KYTHardwareConnector.h"
#include "PeClass.h"
#include "Pedometer.h"
#include "ProgramFixture.h"
#include "ProgramParts.h"
#include "Roster.h"
#include "SimulatedHidBackend.h"
#include "Strings.h"
#include "Student.h"
#include "TestEnvironment.h"
#include "ZentoUsbManager.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace {

// The class "Gym" whose students hold pedometers 1, 2 and 3.
bool makeDatabase(const QString& path)
{
    // Builds from the top down, since each record needs the one above it: instructor, grade,
    // class, then for each number a student, a roster entry and the pedometer put on that entry.
    return ProgramFixture::makeDatabase(path, [](const DatabaseQueuePtr& queue) {
        const InstructorPtr instructor =
            Instructor::initWithiInstructorName(QStringLiteral("Pat Doe"), QStringLiteral("1"), queue);
        const PeClassPtr peClass = PeClass::initWithClassName(
            QStringLiteral("Gym"), Grade::initIntoGrade(QStringLiteral("5"), instructor, queue), QString(), queue);
        for (qint64 number : {1, 2, 3}) {
            const StudentPtr student = Student::initWithFirstName(QStringLiteral("Kid"), QString::number(number),
                                                                  QString(), Student::NotGiven, queue);
            Roster::initWithPeClass(peClass, student, queue)
                ->setPedometer(Pedometer::getWithPedometerNumber(number, QString(), queue));
        }
    });
}

using ProgramFixture::workoutsOfPedometer;

} // namespace

// Numbering in the program's own shell: a scenario pedometer without a number is numbered on
// "Pedometer Setup", and once its button is pressed again the upload tab stores its reading
// under the new number. The USB reader follows the tab that is shown.
class NumberingProgramTest : public QObject {
    Q_OBJECT
private slots:
    void numberedPedometerIsReadUnderItsNewNumber();
    void distressBroadcastLeadsToTheSetupTab();
};

void NumberingProgramTest::numberedPedometerIsReadUnderItsNewNumber()
{
    TestEnvironment env;
    ProgramFixture::SimulatedDevices devices;
    ZentoUsbManager& usb = devices.usb();
    // The reader is plugged in before launch, so the program finds it while starting.
    devices.hid().plug("/dev/hidraw3");

    const QString path = QDir(env.documents()).filePath(QStringLiteral("School.db"));
    QVERIFY(makeDatabase(path));
    ProgramFixture::openAtLaunch(env, path);

    // User id 0 marks the pedometer as not numbered yet. It appears at 20 s, sends every second,
    // and has its button pressed at 45 s; the steps below are timed around these moments.
    QVERIFY(devices.useScenario(env, R"({"hubs": [{"id": "hub1", "mac": "00:1a:2b:3c:4d:5e", "attachAt": 1.0}],
            "pedometers": [{"deviceNumber": 30002, "userId": 0, "appearAt": 20, "interval": 1.0, "rssi": -5,
                            "readTime": "2015-03-09 09:32:00", "steps": 2222, "spm": 3, "mvpa": 900, "actTime": 1500,
                            "changes": [{"at": 45, "pressButton": true}]}]})"));

    {
        // The inner block ends the shell and its parts while the devices and the environment still
        // exist. The parts come before the shell, so they also outlive it.
        ProgramParts parts;
        ApplicationShell shell(parts.parts());
        // Attaching needs the shell's delegate, so it follows the shell's construction, but it has
        // to be done before the launch.
        parts.attach(shell.appDelegate());
        shell.launch({});
        QVERIFY(HubSimulation::running());
        // The clock now stands at 10 s: the hub attached at 1 s, and the pedometer has not
        // appeared.
        env.scheduler.advanceSeconds(10.0);
        QCOMPARE(GatewayManager::sharedManager().pairedZopps().size(), 1);
        const ReaderPtr reader = usb.devices().value(0);
        QVERIFY(reader);

        ManagePedometerView& setup = parts.pedometerSetup.managePedometerView();
        QVERIFY(shell.window().selectTab(AppDelegate::PedometerSetupTab));
        env.scheduler.runDue();
        QVERIFY(setup.isShown());
        QCOMPARE(setup.pedometerBoxText(), QStringLiteral("Ready"));
        // The view is cast to its ReaderDelegate base because QCOMPARE wants both sides to have
        // the same type.
        QCOMPARE(reader->delegate(), static_cast<ReaderDelegate*>(&setup));

        // A student already holds number 2, so the status warns that it is taken. The test goes on
        // with it all the same.
        setup.controlTextDidChange(QStringLiteral("2"));
        QCOMPARE(setup.status(), Strings::localized(QStringLiteral("STATUS_PEDO_TAKEN_UID")).arg(2));
        setup.assignNextCheckAction(true);
        // From 10 s to 21.5 s, just past the pedometer's appearance at 20 s and long before the
        // button press at 45 s.
        env.scheduler.advanceSeconds(11.5);
        QCOMPARE(setup.pedometerBoxText(), QStringLiteral("2"));
        QCOMPARE(setup.nextPedometerId(), qint64(3));
        QVERIFY(env.alerts.hasOpenSheet());
        env.alerts.answerSheet(AlertFirstButton);
        // The serial number is the device number as text. It is looked up after the sheet has been
        // answered.
        QCOMPARE(Pedometer::getWithSerialNumber(QStringLiteral("30002"))->pedometerNumber(), qint64(2));

        const PeClassPtr gym = ProgramFixture::classNamed(shell.appDelegate().dataModel(), QStringLiteral("Gym"));
        QVERIFY(gym);
        parts.tree.controller().selectClass(gym);
        QVERIFY(shell.window().selectTab(AppDelegate::UploadTab));
        env.scheduler.runDue();
        QVERIFY(!setup.isShown());
        QVERIFY(reader->delegate());
        // The reader must have a receiver again, and it must no longer be the set-up view, or the
        // upload tab would miss the reading.
        QVERIFY(reader->delegate() != static_cast<ReaderDelegate*>(&setup));
        // Nothing is stored before the second press, so the one workout found later must come from
        // it.
        QCOMPARE(workoutsOfPedometer(path, 2), 0);

        // The button is pressed again at 45 s; the upload tab reads it as pedometer 2.
        env.scheduler.advanceSeconds(30.0);
        QCOMPARE(workoutsOfPedometer(path, 2), 1);
        // Pedometer 1 belongs to the same class and gets nothing, so the reading was matched by
        // number.
        QCOMPARE(workoutsOfPedometer(path, 1), 0);

        QVERIFY(shell.window().selectTab(AppDelegate::PedometerSetupTab));
        env.scheduler.runDue();
        QCOMPARE(reader->delegate(), static_cast<ReaderDelegate*>(&setup));
        // Called by hand while the shell and its parts are still alive, since no real application
        // quits here.
        shell.appDelegate().applicationWillTerminate();
    }
}

void NumberingProgramTest::distressBroadcastLeadsToTheSetupTab()
{
    TestEnvironment env;
    ProgramFixture::SimulatedDevices devices;
    const QString path = QDir(env.documents()).filePath(QStringLiteral("School.db"));
    QVERIFY(makeDatabase(path));
    ProgramFixture::openAtLaunch(env, path);
    // This pedometer has number 3 already and signals distress at 15 s. The clock goes to 10 s
    // before the tab change and to 16 s after it, so the signal arrives on the upload tab.
    QVERIFY(devices.useScenario(env, R"({"hubs": [{"id": "hub1", "mac": "00:1a:2b:3c:4d:5e", "attachAt": 1.0}],
            "pedometers": [{"deviceNumber": 30003, "userId": 3, "appearAt": 5, "interval": 0, "distressAt": 15}]})"));
    {
        ProgramParts parts;
        ApplicationShell shell(parts.parts());
        parts.attach(shell.appDelegate());
        shell.launch({});
        env.scheduler.advanceSeconds(10.0);
        QVERIFY(shell.window().selectTab(AppDelegate::UploadTab));
        env.scheduler.runDue();
        env.alerts.shown.clear();

        // The answer is queued before the clock moves, because the warning is raised and answered
        // inside advanceSeconds().
        env.alerts.answer(AlertSecondButton);
        env.scheduler.advanceSeconds(6.0);
        QVERIFY(env.hasConsoleLine(QStringLiteral("Log Distress from: 30003 on 57")));
        QVERIFY(!env.alerts.shown.isEmpty());
        // The first alert is the warning itself and the last one comes from the offer it led to.
        QCOMPARE(env.alerts.shown.first().alert.messageText, Strings::localized(QStringLiteral("Pedometer Radio Error")));
        QCOMPARE(shell.appDelegate().currentTabSelected(), int(AppDelegate::PedometerSetupTab));
        // No firmware image is installed: the offer says so and the distress is over.
        QCOMPARE(env.alerts.shown.last().alert.messageText,
                 Strings::localized(QStringLiteral("VELKO_UPDATE_NOT_AVAILABLE")));
        QVERIFY(!parts.pedometerSetup.distressMode());
        shell.appDelegate().applicationWillTerminate();
    }
}

QTEST_MAIN(NumberingProgramTest)
#include "tst_numberingprogram.moc"
