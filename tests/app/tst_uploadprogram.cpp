/*
 * Plays an upload from simulated hub to stored workouts in the full shell, then opens a second
 * file and checks that nothing of the first stays on show. The scheduler's clock drives it all:
 * the hub attaches, the set-up tab becomes ready, a class is selected on the upload tab, and the
 * pedometers appear. Results are read from the database file, the roster objects, the upload list
 * and the status bar. Database and scenario must be prepared before the launch, and the class
 * selected before the pedometers appear.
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
#include "ReaderView.h"
#include "Roster.h"
#include "SimulatedHidBackend.h"
#include "Student.h"
#include "TestEnvironment.h"
#include "ZentoUsbManager.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStatusBar>
#include <QtTest>

namespace {

// A file with the class "Gym" whose three students hold pedometers 1, 2 and 3, and a class of
// another instructor with pedometer 4.
bool makeDatabase(const QString& path)
{
    return ProgramFixture::makeDatabase(path, [](const DatabaseQueuePtr& queue) {
        // Each call makes a separate instructor, grade and class. A pedometer's number also serves
        // as its student's last name, and the pedometer is attached to the roster entry, not to
        // the student.
        const auto addClass = [&](const QString& teacher, const QString& name, QList<qint64> pedometers) {
            const InstructorPtr instructor = Instructor::initWithiInstructorName(teacher, QStringLiteral("1"), queue);
            const PeClassPtr peClass = PeClass::initWithClassName(
                name, Grade::initIntoGrade(QStringLiteral("5"), instructor, queue), QString(), queue);
            for (qint64 number : pedometers) {
                const StudentPtr student = Student::initWithFirstName(
                    QStringLiteral("Kid"), QString::number(number), QString(), Student::NotGiven, queue);
                Roster::initWithPeClass(peClass, student, queue)
                    ->setPedometer(Pedometer::getWithPedometerNumber(number, QString(), queue));
            }
        };
        addClass(QStringLiteral("Pat Doe"), QStringLiteral("Gym"), {1, 2, 3});
        addClass(QStringLiteral("Lou Ray"), QStringLiteral("Dance"), {4});
    });
}

// The id fills three places: device number, user id and the last digit of the minute. Id 2 gives
// the read time 09:32:00, so it must be a single digit; 10 would give 09:310:00.
QString pedometerJson(int userId, double appearAt, int steps)
{
    return QStringLiteral(R"({"deviceNumber": %1, "userId": %1, "hubs": ["hub1"], "appearAt": %2,
        "interval": 1.0, "readTime": "2015-03-09 09:3%1:00", "steps": %3, "spm": 3,
        "mvpa": 900, "actTime": 1500})")
        .arg(userId)
        .arg(appearAt)
        .arg(steps);
}

using ProgramFixture::workoutsOfPedometer;

} // namespace

// The upload road in the program's own shell: started with a hub scenario whose pedometers
// belong to a class of the open file, selecting that class on "Upload Pedometer Data" stores
// their workouts, colours the students and counts them.
class UploadProgramTest : public QObject {
    Q_OBJECT
private slots:
    void scenarioPedometersAreStoredForTheSelectedClass();
};

void UploadProgramTest::scenarioPedometersAreStoredForTheSelectedClass()
{
    TestEnvironment env;
    // Declared ahead of the shell, so that the simulated devices are destroyed after it.
    ProgramFixture::SimulatedDevices devices;
    ZentoUsbManager& usb = devices.usb();

    const QString path = QDir(env.documents()).filePath(QStringLiteral("School.db"));
    QVERIFY(makeDatabase(path));
    ProgramFixture::openAtLaunch(env, path);

    // The hub attaches at 1 second and the pedometers appear at 20, 21, 22 and 23. The four texts
    // go into one arg call, which fills all places at once.
    QVERIFY(devices.useScenario(env, QStringLiteral(R"({"description": "one hub, the pedometers of Gym and one of Dance",
            "hubs": [{"id": "hub1", "name": "Quenzo HUB", "vendor": "QuenzoSport", "firmware": "5.4.34",
                      "hardwareType": 2, "mac": "00:1a:2b:3c:4d:5e", "ip": "", "ssid": "QuenzoHub",
                      "channels": [50, 25], "radioFirmwareModes": [1, 1], "attachAt": 1.0}],
            "pedometers": [%1, %2, %3, %4]})")
                       .arg(pedometerJson(1, 20, 1111), pedometerJson(2, 21, 2222), pedometerJson(3, 22, 3333),
                            pedometerJson(4, 23, 4444))
                       .toUtf8()));

    {
        ProgramParts parts;
        ApplicationShell shell(parts.parts());
        parts.attach(shell.appDelegate());
        shell.launch({});
        // A scenario that was not taken up fails here, with the simulation's console lines as the
        // message, rather than later through missing workouts.
        QVERIFY2(HubSimulation::running(), qPrintable(env.consoleLines.filter(QStringLiteral("Hub simulation")).join(QLatin1Char('\n'))));
        // No time has passed since the launch, so the hub is not attached and the tab still
        // carries its detecting label.
        QCOMPARE(shell.window().tabLabel(AppDelegate::PedometerSetupTab), AppDelegate::setupTabDetectingLabel());

        // Ten seconds lie between the hub's attachment at 1 and the first pedometer at 20: the hub
        // is paired, but nothing has been read.
        env.scheduler.advanceSeconds(10.0);
        QCOMPARE(GatewayManager::sharedManager().pairedZopps().size(), 1);
        QVERIFY(shell.appDelegate().setupReady());
        QCOMPARE(shell.window().tabLabel(AppDelegate::PedometerSetupTab), QStringLiteral("Pedometer Setup"));

        const PeClassPtr gym = ProgramFixture::classNamed(shell.appDelegate().dataModel(), QStringLiteral("Gym"));
        QVERIFY(gym);
        // The class is selected before the upload tab opens, so it is known by the time the first
        // pedometer appears.
        parts.tree.controller().selectClass(gym);
        QCOMPARE(CurrentlySelected::shared().peClass(), gym);
        QVERIFY(shell.window().selectTab(AppDelegate::UploadTab));
        env.scheduler.runDue();
        QCOMPARE(shell.appDelegate().currentTabSelected(), int(AppDelegate::UploadTab));
        QVERIFY(shell.appDelegate().shouldColorStudents());

        // The clock now stands at 30, past the last pedometer at 23. Number 4 has thus had its
        // turn too, and its missing workout comes from belonging to another class.
        env.scheduler.advanceSeconds(20.0);
        for (qint64 number : {1, 2, 3})
            QCOMPARE(workoutsOfPedometer(path, number), 1);
        QCOMPARE(workoutsOfPedometer(path, 4), 0);
        // These are the class objects fetched before the upload, so the new state must have
        // reached them in memory as well as in the file.
        for (const RosterPtr& roster : gym->enumeratorOfRosters())
            QCOMPARE(roster->workoutRecorded(), int(RosterRecorded));
        // Pedometer 4 is left out of the list as well as the database; otherwise there would be 4
        // entries.
        QCOMPARE(parts.upload.uploadDataView().hubReaderView()->workouts().size(), 3);

        QStringList shownTexts;
        for (QLabel* label : shell.window().statusBar()->findChildren<QLabel*>())
            shownTexts << label->text();
        QVERIFY2(shownTexts.contains(QStringLiteral("Workouts Recorded: 3 of 3")), qPrintable(shownTexts.join('|')));
        // The hub line says the hub is simulated.
        QVERIFY2(shownTexts.filter(QStringLiteral("Hubs: 1 (simulated)")).size() == 1, qPrintable(shownTexts.join('|')));

        // A simulated USB reader is marked as the hub is.
        usb.setSimulated(true);
        // Has the counts in the status bar worked out again with the new flag.
        parts.upload.updateReadersAndHubCount();
        // The labels are read anew at each call, because their texts change between the checks.
        const auto statusTexts = [&] {
            QStringList texts;
            for (QLabel* label : shell.window().statusBar()->findChildren<QLabel*>())
                texts << label->text();
            return texts;
        };
        // The mark appears even with a count of 0 readers.
        QVERIFY2(statusTexts().filter(QStringLiteral("USB Readers: 0 (simulated)")).size() == 1,
                 qPrintable(statusTexts().join('|')));

        // Another file is opened: nothing of the old one stays listed, counted or green.
        const QString other = QDir(env.documents()).filePath(QStringLiteral("Other.db"));
        // The second file has the same classes and pedometer numbers but no workouts, so anything
        // still shown as recorded must be left over from the first.
        QVERIFY(makeDatabase(other));
        shell.appDelegate().validateVersionFromDatabasePath(other);
        env.scheduler.runDue();
        QVERIFY(parts.upload.uploadDataView().hubReaderView()->workouts().isEmpty());
        QVERIFY2(statusTexts().filter(QStringLiteral("3 of 3")).isEmpty(), qPrintable(statusTexts().join('|')));
        // The test still holds the old file's class, and its roster entries must have gone back
        // from recorded to not read.
        for (const RosterPtr& roster : gym->enumeratorOfRosters())
            QCOMPARE(roster->workoutRecorded(), int(RosterNotRead));
        QCOMPARE(parts.upload.totalWorkoutsRecorded(), 0);
        QVERIFY(!parts.upload.hasBadPedometerReads());

        // Ends the program while the shell, its parts and the simulated devices still exist.
        shell.appDelegate().applicationWillTerminate();
    }
}

QTEST_MAIN(UploadProgramTest)
#include "tst_uploadprogram.moc"
