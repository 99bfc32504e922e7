/*
 * Checks the life of a VelkoReader: it marks a roster entry as being read, asks the pedometer for
 * its time at intervals, and ends when it gets a usable reading or finds that the entry is no
 * longer being read. The tests move a simulated clock forward and read the simulator's journal of
 * commands and the captured console lines. Roster entry, connection and reader are tied together:
 * the reader checks the state of the first two at each tick, so tests steer it by changing them.
 * Since the running timer keeps a reader alive, a test stops it or lets it end itself.
 */
#include "HubTestFixture.h"

#include "DBContext.h"
#include "DatabaseCreator.h"
#include "Grade.h"
#include "Instructor.h"
#include "KytConstants.h"
#include "PeClass.h"
#include "Roster.h"
#include "Student.h"
#include "VelkoReader.h"

#include <QDir>
#include <QtTest>

class TestVelkoReader : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init before and cleanup after each test, and again for each data row, so no
    // clock, journal or roster state carries over.
    void init();
    void cleanup();

    void creationMarksTheEntryReading();
    void timeRequestEveryFifteenSeconds();
    void tickFindingTheEntryRecordedStops();
    void tickFindingTheEntryLeftStops_data();
    void tickFindingTheEntryLeftStops();
    void tickWithoutValidConnectionSendsNothing();
    void droppedReaderStopsItsTimer();
    void firstCompleteReadingFinishes();
    void zeroReadingHasEveryValueZero();
    void readingsThatGiveNoRecord_data();
    void readingsThatGiveNoRecord();
    void invalidLevelBecomesZero();
    void stopAndFlush();
    void stopAndFlushWithoutValidConnection();
    void softwareVersionComesFromCurrentData();

private:
    KYTPedometerDataPtr completeData() const;
    VelkoReaderPtr reader();

    std::unique_ptr<HubTestFixture> m_f;
    RosterPtr m_roster;
    KYTPedometerConnectionPtr m_connection;
};

// A roster entry needs a class and a student, and these need the grade and instructor above them,
// so the records are made from the top down. They live in a new database inside the environment's
// documents folder.
void TestVelkoReader::init()
{
    m_f = std::make_unique<HubTestFixture>();
    const QString path = QDir(m_f->env.documents()).filePath("Varnix.db");
    QVERIFY(DatabaseCreator::createEmptyDatabaseWithFile(path));
    QCOMPARE(DBContext::shared().openDatabaseWithFilename(path), int(DatabaseOpenCurrentVersion));
    const DatabaseQueuePtr queue = DBContext::shared().dbQueue();
    const auto instructor = Instructor::initWithInstructorName("Smith", "1", queue);
    const auto grade = Grade::initIntoGrade("Grade 3", instructor, queue);
    const auto peClass = PeClass::initWithClassName("Blue Class", grade, "", queue);
    const auto student = Student::initWithFirstName("Ann", "Lee", "S001", Student::Female, queue);
    m_roster = Roster::initWithPeClass(peClass, student, queue);
    QVERIFY(m_roster);
    HubSimulator::PedometerSetup setup;
    setup.deviceNumber = 41;
    m_connection = m_f->sim().addPedometer(setup);
    // This step puts the clock at 0.01, which is why the request times below end in .010. The
    // journal is cleared after it so that tests count only commands sent from then on.
    m_f->advance(0.01);
    m_f->sim().clearJournal();
}

// The connection and the roster entry are let go before the database is closed and the fixture
// that owns the simulator is destroyed.
void TestVelkoReader::cleanup()
{
    m_connection.reset();
    m_roster.reset();
    DBContext::shared().closeDatabase();
    m_f.reset();
}

// A reading that passes the reader's checks. Its values all differ, so two swapped fields would
// show in firstCompleteReadingFinishes, and each call makes a new object that a test can spoil
// freely.
KYTPedometerDataPtr TestVelkoReader::completeData() const
{
    auto data = std::make_shared<KYTPedometerData>();
    data->setParameter(KYTSensorDataParameterKeyDataAvailable, true);
    data->setParameter(KYTSensorDataParameterKeyNoStepsRecorded, false);
    data->readTime = QStringLiteral("2015-03-09 09:30:00");
    data->steps = 4210;
    data->spm = 3;
    data->mvpa = 1260;
    data->actTime = 1800;
    data->mvpa60 = 540;
    data->mvpa160 = 6;
    data->majorVersion = 2;
    return data;
}

// Creation already has effects: the entry goes to RosterReading and the timer starts. A state the
// test wants the reader to find must therefore be set after this call.
VelkoReaderPtr TestVelkoReader::reader()
{
    return VelkoReader::initWithRoster(m_roster, 7, m_connection);
}

void TestVelkoReader::creationMarksTheEntryReading()
{
    // Starting from recorded shows that creation overwrites whatever state the entry had.
    m_roster->setWorkoutRecorded(RosterRecorded);
    const auto r = reader();
    QCOMPARE(m_roster->workoutRecorded(), int(RosterReading));
    QCOMPARE(r->createdDate(), m_f->env.scheduler.now());
    QCOMPARE(r->userID(), qint64(7));
    QCOMPARE(r->connection(), m_connection);
    QVERIFY(!r->pedometerData());
    QVERIFY(!r->workout());
    QVERIFY(r->isTimerRunning());
    r->stopTimer();
}

// Each round stops 0.1 seconds before the tick and then crosses it, so the interval is pinned from
// both sides. Nothing is sent at creation; the first request comes after a full 15 seconds.
void TestVelkoReader::timeRequestEveryFifteenSeconds()
{
    const auto r = reader();
    QStringList times;
    for (int i = 0; i < 3; ++i) {
        m_f->advance(14.9);
        QCOMPARE(m_f->journalWith(KYTSensorCmdKeyRequestTime).size(), i);
        m_f->advance(0.1);
    }
    const QStringList requests = m_f->journalWith(KYTSensorCmdKeyRequestTime);
    QCOMPARE(requests.size(), 3);
    QVERIFY(requests[0].startsWith("15.010 pedometer 41 RequestTime [] retries 0 timeout 3.0"));
    QVERIFY(requests[1].startsWith("30.010 "));
    QVERIFY(requests[2].startsWith("45.010 "));
    r->stopTimer();
}

// The test holds only a weak pointer once the inner scope ends, so the reader lives on by its
// timer alone. The tick that finds the entry recorded stops the timer, and with that the reader is
// gone.
void TestVelkoReader::tickFindingTheEntryRecordedStops()
{
    std::weak_ptr<VelkoReader> weak;
    {
        const auto r = reader();
        weak = r;
    }
    QVERIFY(!weak.expired()); // the running timer keeps the reader
    m_roster->setWorkoutRecorded(RosterRecorded);
    m_f->advance(15.0);
    QCOMPARE(m_f->env.consoleLines.filter("[ping(_:)]: workout recorded.. invalid").size(), 1);
    QVERIFY(weak.expired());
    // Another 60 seconds would hold four more ticks; the log still has its single line.
    m_f->advance(60.0);
    QCOMPARE(m_f->env.consoleLines.filter("workout recorded.. invalid").size(), 1);
    QVERIFY(m_f->sim().journal().isEmpty());
}

void TestVelkoReader::tickFindingTheEntryLeftStops_data()
{
    QTest::addColumn<int>("state");
    QTest::newRow("not read") << int(RosterNotRead);
    QTest::newRow("bad read") << int(RosterBadRead);
}

// The timer ends as for a recorded entry, but without the log line. The reader is held here so
// that its timer can be asked afterwards.
void TestVelkoReader::tickFindingTheEntryLeftStops()
{
    QFETCH(int, state);
    const auto r = reader();
    m_roster->setWorkoutRecorded(state);
    m_f->advance(15.0);
    QVERIFY(!r->isTimerRunning());
    QVERIFY(m_f->sim().journal().isEmpty());
    QVERIFY(m_f->env.consoleLines.filter("workout recorded.. invalid").isEmpty());
}

void TestVelkoReader::tickWithoutValidConnectionSendsNothing()
{
    const auto r = reader();
    m_connection->setValid(false);
    // 31 seconds cover the ticks at 15 and 30. Both are skipped without ending the timer, so the
    // tick at 45 sends the one request once the connection is valid again.
    m_f->advance(31.0);
    QVERIFY(m_f->sim().journal().isEmpty());
    QVERIFY(r->isTimerRunning());
    m_connection->setValid(true);
    m_f->advance(15.0);
    QCOMPARE(m_f->journalWith(KYTSensorCmdKeyRequestTime).size(), 1);
    r->stopTimer();
}

// The counterpart of tickFindingTheEntryRecordedStops: with the timer stopped nothing else holds
// the reader, so it goes at the end of the scope.
void TestVelkoReader::droppedReaderStopsItsTimer()
{
    std::weak_ptr<VelkoReader> weak;
    {
        const auto r = reader();
        weak = r;
        r->stopTimer();
    }
    QVERIFY(weak.expired());
    m_f->advance(60.0);
    QVERIFY(m_f->sim().journal().isEmpty());
}

void TestVelkoReader::firstCompleteReadingFinishes()
{
    const auto r = reader();
    int calls = 0;
    PedometerDataPtr received;
    // The lambda takes r by reference; a copy of the shared pointer stored in the reader's own
    // callback would keep the reader alive for good.
    r->setOnPedometerDataReceive([&](const VelkoReaderPtr& from, const PedometerDataPtr& data) {
        ++calls;
        received = data;
        QCOMPARE(from, r);
    });
    // A reading without the data-available flag is logged and dropped, and the reader stays open
    // for the next one.
    auto notReady = completeData();
    notReady->removeParameter(KYTSensorDataParameterKeyDataAvailable);
    r->handleWithData(notReady, -5);
    QCOMPARE(calls, 0);
    QVERIFY(m_f->env.consoleLines.filter("[handle(data:rssi:)]: DATA is not READY!!!!!").size() == 1);

    r->handleWithData(completeData(), -5);
    QCOMPARE(calls, 1);
    QVERIFY(!r->isTimerRunning());
    // The callback is handed the very record that the reader keeps.
    QCOMPARE(received, r->pedometerData());
    QCOMPARE(received->step(), 4210);
    QCOMPARE(int(received->spm()), 3);
    QCOMPARE(received->mvpa(), 1260.0);
    QCOMPARE(received->actTime(), 1800.0);
    QCOMPARE(received->mvpa60(), 540.0);
    QCOMPARE(received->mvpa160(), 6.0);
    // The record does not take over the reader's user ID of 7.
    QCOMPARE(received->userID(), qint64(0));
    QCOMPARE(received->readTimeText(), QStringLiteral("2015-03-09 09:30:00"));

    // Once finished, the reader ignores further readings, so 9999 neither replaces 4210 nor calls
    // back again.
    auto later = completeData();
    later->steps = 9999;
    r->handleWithData(later, -5);
    QCOMPARE(calls, 1);
    QCOMPARE(r->pedometerData()->step(), 4210);
}

// The no-steps flag outranks the values: the reading still carries 4210 steps and its own read
// time, yet the record gets zeros and the current clock time as a date instead of the text.
void TestVelkoReader::zeroReadingHasEveryValueZero()
{
    const auto r = reader();
    auto data = completeData();
    data->setParameter(KYTSensorDataParameterKeyNoStepsRecorded, true);
    r->handleWithData(data, 0);
    const auto record = r->pedometerData();
    QVERIFY(record);
    QCOMPARE(record->step(), 0);
    QCOMPARE(int(record->spm()), 0);
    QCOMPARE(record->mvpa(), 0.0);
    QCOMPARE(record->mvpa60(), 0.0);
    QVERIFY(!record->readTimeIsText());
    QCOMPARE(record->readTimeDate(), m_f->env.scheduler.now());
}

// Each row spoils one thing in an otherwise complete reading. An empty logged text means that the
// console is not checked for that row.
void TestVelkoReader::readingsThatGiveNoRecord_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("logged");
    QTest::newRow("no read time") << "noReadTime" << "[getWorkoutData(data:)]: Varnix: PEDOMETER: 7 EEPROM DATE CREATION ISSUE";
    QTest::newRow("received-data flag false") << "notReceived" << "";
    QTest::newRow("entry recorded meanwhile") << "recorded" << "";
    QTest::newRow("data available not a flag") << "availableText" << "DATA is not READY!!!!!";
}

void TestVelkoReader::readingsThatGiveNoRecord()
{
    QFETCH(QString, fault);
    QFETCH(QString, logged);
    const auto r = reader();
    auto data = completeData();
    if (fault == "noReadTime")
        data->readTime.reset();
    if (fault == "notReceived") {
        // This flag is looked up in the connection's current data, not in the reading passed to
        // handleWithData, so the spoiled copy goes to the connection and data stays complete.
        auto current = completeData();
        current->setParameter(KYTSensorDataParameterKeyPedometerReceivedData, false);
        m_connection->setData(current);
    }
    if (fault == "recorded")
        m_roster->setWorkoutRecorded(RosterRecorded);
    // The key is present, but a text does not count as a true flag, so the result is the same as
    // when it is missing.
    if (fault == "availableText")
        data->setParameter(KYTSensorDataParameterKeyDataAvailable, QStringLiteral("yes"));
    r->handleWithData(data, 0);
    QVERIFY(!r->pedometerData());
    if (!logged.isEmpty())
        QVERIFY2(m_f->env.consoleLines.filter(logged).size() == 1, qPrintable(m_f->env.consoleLines.join('\n')));
    // A rejected reading must leave the timer running so that the reader can go on; only the row
    // with the recorded entry is excused.
    QVERIFY(r->isTimerRunning() || fault == "recorded");
    r->stopTimer();
}

// The invalid level does not spoil the whole reading: a record is still made, with 0 in its place.
void TestVelkoReader::invalidLevelBecomesZero()
{
    const auto r = reader();
    auto data = completeData();
    data->spm = KYTPedometerInvalidSpm;
    r->handleWithData(data, 0);
    QCOMPARE(int(r->pedometerData()->spm()), 0);
}

// StopBeaconing is in the journal before the clock moves, while the flush is looked for only after
// a short advance.
void TestVelkoReader::stopAndFlush()
{
    const auto r = reader();
    r->stopAndFlush();
    QCOMPARE(m_f->sim().journal().size(), 1);
    QVERIFY(m_f->sim().journal()[0].endsWith("pedometer 41 StopBeaconing [] retries 0 timeout 3.0"));
    m_f->advance(0.1);
    QCOMPARE(m_f->journalWith("flushCommandQueue").size(), 1);
    QVERIFY(r->isTimerRunning()); // the timer and the entry's state are not touched
    QCOMPARE(m_roster->workoutRecorded(), int(RosterReading));
    r->stopTimer();
}

// Covers both ways of having no usable connection, a null one and one marked invalid. Neither may
// send a command or a flush, and the software version falls back to 0 when there is no connection
// to ask.
void TestVelkoReader::stopAndFlushWithoutValidConnection()
{
    const auto withoutConnection = VelkoReader::initWithRoster(m_roster, 7, nullptr);
    withoutConnection->stopAndFlush();
    m_connection->setValid(false);
    const auto r = reader();
    r->stopAndFlush();
    m_f->advance(0.1);
    QVERIFY(m_f->sim().journal().isEmpty());
    QCOMPARE(withoutConnection->pedometerSoftwareVersion(), qint64(0));
    withoutConnection->stopTimer();
    r->stopTimer();
}

// The version is read from the connection at the time of the call: 0 while it holds no data, then
// 5, although no reading was ever handed to the reader.
void TestVelkoReader::softwareVersionComesFromCurrentData()
{
    const auto r = reader();
    QCOMPARE(r->pedometerSoftwareVersion(), qint64(0));
    auto data = completeData();
    data->majorVersion = 5;
    m_connection->setData(data);
    QCOMPARE(r->pedometerSoftwareVersion(), qint64(5));
    r->stopTimer();
}

// No widgets are involved, so the tests run on a core application without a display.
QTEST_GUILESS_MAIN(TestVelkoReader)
#include "tst_velkoreader.moc"
