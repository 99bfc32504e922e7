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
    if (!DatabaseCreator::createEmptyDatabaseWithFile(path)
        || DBContext::shared().openDatabaseWithFilename(path) != DatabaseOpenCurrentVersion)
        return false;
    const DatabaseQueuePtr queue = DBContext::shared().dbQueue();
    const InstructorPtr instructor = Instructor::initWithiInstructorName(QStringLiteral("Pat Doe"), QStringLiteral("1"), queue);
    const PeClassPtr peClass = PeClass::initWithClassName(
        QStringLiteral("Gym"), Grade::initIntoGrade(QStringLiteral("5"), instructor, queue), QString(), queue);
    for (qint64 number : {1, 2, 3}) {
        const StudentPtr student = Student::initWithFirstName(QStringLiteral("Kid"), QString::number(number), QString(),
                                                              Student::NotGiven, queue);
        Roster::initWithPeClass(peClass, student, queue)
            ->setPedometer(Pedometer::getWithPedometerNumber(number, QString(), queue));
    }
    DBContext::shared().closeDatabase();
    return true;
}

int workoutsOfPedometer(const QString& path, qint64 number)
{
    DatabaseConnection db(path);
    if (!db.open())
        return -1;
    auto rows = db.executeQuery(
        QStringLiteral("SELECT COUNT(*) AS n FROM Workout JOIN Roster ON Roster.RosterId = Workout.RosterId "
                       "JOIN Pedometer ON Pedometer.PedometerId = Roster.PedometerId WHERE PedNumber = ?"),
        {number});
    return rows && rows->next() ? rows->intForColumn(QStringLiteral("n")) : -1;
}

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
    auto bus = std::make_unique<SimulatedHidBackend>();
    SimulatedHidBackend* hid = bus.get();
    ZentoUsbManager usb(std::move(bus));
    ZentoUsbManager::setShared(&usb);
    GatewayManager::resetShared();
    KYTHardwareConnector::resetShared();
    hid->plug("/dev/hidraw3");

    const QString path = QDir(env.documents()).filePath(QStringLiteral("School.db"));
    QVERIFY(makeDatabase(path));
    env.defaults.setValue(QStringLiteral("databaseBookmark"), path.toUtf8());
    env.defaults.setValue(QStringLiteral("startupInfo"), true);

    const QString scenario = QDir(env.root()).filePath(QStringLiteral("scenario.json"));
    {
        QFile file(scenario);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"hubs": [{"id": "hub1", "mac": "00:1a:2b:3c:4d:5e", "attachAt": 1.0}],
            "pedometers": [{"deviceNumber": 30002, "userId": 0, "appearAt": 20, "interval": 1.0, "rssi": -5,
                            "readTime": "2015-03-09 09:32:00", "steps": 2222, "spm": 3, "mvpa": 900, "actTime": 1500,
                            "changes": [{"at": 45, "pressButton": true}]}]})");
    }
    qputenv(HubSimulation::kEnvironmentVariable, scenario.toUtf8());

    {
        ProgramParts parts;
        ApplicationShell shell(parts.parts());
        parts.attach(shell.appDelegate());
        shell.launch({});
        QVERIFY(HubSimulation::running());
        env.scheduler.advanceSeconds(10.0);
        QCOMPARE(GatewayManager::sharedManager().pairedZopps().size(), 1);
        const ReaderPtr reader = usb.devices().value(0);
        QVERIFY(reader);

        ManagePedometerView& setup = parts.pedometerSetup.managePedometerView();
        QVERIFY(shell.window().selectTab(AppDelegate::PedometerSetupTab));
        env.scheduler.runDue();
        QVERIFY(setup.isShown());
        QCOMPARE(setup.pedometerBoxText(), QStringLiteral("Ready"));
        QCOMPARE(reader->delegate(), static_cast<ReaderDelegate*>(&setup));

        setup.controlTextDidChange(QStringLiteral("2"));
        QCOMPARE(setup.status(), Strings::localized(QStringLiteral("STATUS_PEDO_TAKEN_UID")).arg(2));
        setup.assignNextCheckAction(true);
        env.scheduler.advanceSeconds(11.5);
        QCOMPARE(setup.pedometerBoxText(), QStringLiteral("2"));
        QCOMPARE(setup.nextPedometerId(), qint64(3));
        QVERIFY(env.alerts.hasOpenSheet());
        env.alerts.answerSheet(AlertFirstButton);
        QCOMPARE(Pedometer::getWithSerialNumber(QStringLiteral("30002"))->pedometerNumber(), qint64(2));

        PeClassPtr gym;
        for (const InstructorPtr& instructor : shell.appDelegate().dataModel()->enumeratorOfInstructors())
            for (const GradePtr& grade : instructor->enumeratorOfGrades())
                for (const PeClassPtr& peClass : grade->peClasses())
                    gym = peClass;
        QVERIFY(gym);
        parts.tree.controller().selectClass(gym);
        QVERIFY(shell.window().selectTab(AppDelegate::UploadTab));
        env.scheduler.runDue();
        QVERIFY(!setup.isShown());
        QVERIFY(reader->delegate());
        QVERIFY(reader->delegate() != static_cast<ReaderDelegate*>(&setup));
        QCOMPARE(workoutsOfPedometer(path, 2), 0);

        // The button is pressed again at 45 s; the upload tab reads it as pedometer 2.
        env.scheduler.advanceSeconds(30.0);
        QCOMPARE(workoutsOfPedometer(path, 2), 1);
        QCOMPARE(workoutsOfPedometer(path, 1), 0);

        QVERIFY(shell.window().selectTab(AppDelegate::PedometerSetupTab));
        env.scheduler.runDue();
        QCOMPARE(reader->delegate(), static_cast<ReaderDelegate*>(&setup));
        shell.appDelegate().applicationWillTerminate();
    }
    qunsetenv(HubSimulation::kEnvironmentVariable);
    HubSimulation::stop();
    GatewayManager::resetShared();
    KYTHardwareConnector::resetShared();
    ZentoUsbManager::setShared(nullptr);
    DBContext::shared().closeDatabase();
}

void NumberingProgramTest::distressBroadcastLeadsToTheSetupTab()
{
    TestEnvironment env;
    ZentoUsbManager usb(std::make_unique<SimulatedHidBackend>());
    ZentoUsbManager::setShared(&usb);
    GatewayManager::resetShared();
    KYTHardwareConnector::resetShared();
    const QString path = QDir(env.documents()).filePath(QStringLiteral("School.db"));
    QVERIFY(makeDatabase(path));
    env.defaults.setValue(QStringLiteral("databaseBookmark"), path.toUtf8());
    env.defaults.setValue(QStringLiteral("startupInfo"), true);
    const QString scenario = QDir(env.root()).filePath(QStringLiteral("scenario.json"));
    {
        QFile file(scenario);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"hubs": [{"id": "hub1", "mac": "00:1a:2b:3c:4d:5e", "attachAt": 1.0}],
            "pedometers": [{"deviceNumber": 30003, "userId": 3, "appearAt": 5, "interval": 0, "distressAt": 15}]})");
    }
    qputenv(HubSimulation::kEnvironmentVariable, scenario.toUtf8());
    {
        ProgramParts parts;
        ApplicationShell shell(parts.parts());
        parts.attach(shell.appDelegate());
        shell.launch({});
        env.scheduler.advanceSeconds(10.0);
        QVERIFY(shell.window().selectTab(AppDelegate::UploadTab));
        env.scheduler.runDue();
        env.alerts.shown.clear();

        env.alerts.answer(AlertSecondButton);
        env.scheduler.advanceSeconds(6.0);
        QVERIFY(env.hasConsoleLine(QStringLiteral("Log Distress from: 30003 on 57")));
        QVERIFY(!env.alerts.shown.isEmpty());
        QCOMPARE(env.alerts.shown.first().alert.messageText, Strings::localized(QStringLiteral("Pedometer Radio Error")));
        QCOMPARE(shell.appDelegate().currentTabSelected(), int(AppDelegate::PedometerSetupTab));
        // No firmware image is installed: the offer says so and the distress is over.
        QCOMPARE(env.alerts.shown.last().alert.messageText,
                 Strings::localized(QStringLiteral("VELKO_UPDATE_NOT_AVAILABLE")));
        QVERIFY(!parts.pedometerSetup.distressMode());
        shell.appDelegate().applicationWillTerminate();
    }
    qunsetenv(HubSimulation::kEnvironmentVariable);
    HubSimulation::stop();
    GatewayManager::resetShared();
    KYTHardwareConnector::resetShared();
    ZentoUsbManager::setShared(nullptr);
    DBContext::shared().closeDatabase();
}

QTEST_MAIN(NumberingProgramTest)
#include "tst_numberingprogram.moc"
