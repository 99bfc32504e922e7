/*
 * Builds small database files of many kinds, opens them through the one shared DBContext and
 * checks the result code, the queue and path it then holds, and that refused files are left
 * untouched. The codes are 1 for the expected version, 2 for an older file, 3 for a newer one and
 * -1 for anything unusable. Because the context outlives each test, cleanup must close it and
 * reset its expected version before the environment goes.
 */
#include "DBContext.h"
#include "DatabaseConnection.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QtTest>

// Opening files of every kind: the result, and that only a current file becomes the open one.
class TestContext : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> m_env;

    // The columns the program reads, and no more: a current file needs just these.
    const QString programTables = QStringLiteral(
        "CREATE TABLE Instructor (InstructorId, InstructorName, InstructorNumber, Active);"
        "CREATE TABLE Grade (GradeId, InstructorId, GradeName, Active);"
        "CREATE TABLE PeClass (PeClassId, PeClassName, PeClassDescription, GradeId, Active);"
        "CREATE TABLE Student (StudentId, FirstName, LastName, Gender, StudentNumber);"
        "CREATE TABLE Pedometer (PedometerId, PedNumber, PedSerial);"
        "CREATE TABLE Roster (RosterId, PeClassId, StudentId, PedometerId, Active);"
        "CREATE TABLE Workout (WorkoutId, RosterId, Steps, SPM, MVPA, ActiveTime, MVPA60, MVPA80, MVPA90, MVPA100,"
        " MVPA110, MVPA120, MVPA130, MVPA140, MVPA150, MVPA160, ReadTime, Modified);");

    QString path(const QString& name) const { return m_env->root() + QLatin1Char('/') + name; }

    // The local connection ends with this function, so the context under test opens a file that
    // this helper no longer holds. A failure aborts the run through qFatal, since QVERIFY returns
    // without a value and cannot be used in a function that returns one.
    QString fixture(const QString& name, const QString& sql)
    {
        const QString file = path(name);
        DatabaseConnection db(file);
        if (!db.open() || !db.executeStatements(sql))
            qFatal("fixture %s could not be built", qPrintable(name));
        return file;
    }

    QString versioned(const QString& name, const QString& version)
    {
        // The two-argument arg() fills %1 and %2 in a single pass, so text put in for one is not
        // searched for further markers.
        return fixture(name, QStringLiteral("CREATE TABLE Parameters (Name TEXT NOT NULL PRIMARY KEY, Value TEXT NOT NULL);"
                                            "INSERT INTO Parameters VALUES ('Version', '%1');"
                                            "%2").arg(version, programTables));
    }

private slots:
    void init() { m_env = std::make_unique<TestEnvironment>(); }
    void cleanup()
    {
        DBContext::shared().closeDatabase();
        // Zero has to bring back the built-in version: expectedVersionDecides expects to find 31
        // even after earlier tests have been cleaned up.
        DBContext::shared().setExpectedVersion(0);
        m_env.reset();
    }

    // A kind is either a word that openResults handles in a branch of its own or the text to store
    // as the version. Against the expected 31, stored 30 gives 2 and 32 gives 3.
    void openResults_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("expected");
        QTest::newRow("current version") << "31" << 1;
        QTest::newRow("version 30") << "30" << 2;
        QTest::newRow("version 20") << "20" << 2;
        QTest::newRow("newer version") << "32" << 3;
        // The leading number counts and the rest is ignored, so "31 (copy)" is 31. "none" has no
        // number and makes the file unusable rather than old.
        QTest::newRow("version with words after it") << "31 (copy)" << 1;
        QTest::newRow("version without a number") << "none" << -1;
        // Has no Parameters table at all; it is recognised as an older file by its tables, whereas
        // the "foreign" file, also without one, gives -1.
        QTest::newRow("version-10 tables") << "v10" << 2;
        QTest::newRow("sqlite without our tables") << "foreign" << -1;
        QTest::newRow("parameters without a version") << "noversion" << -1;
        QTest::newRow("damaged database") << "damaged" << -1;
        QTest::newRow("text file") << "text" << -1;
        QTest::newRow("empty file") << "empty" << -1;
        QTest::newRow("missing path") << "missing" << -1;
        QTest::newRow("folder") << "folder" << -1;
    }

    void openResults()
    {
        QFETCH(QString, kind);
        QFETCH(int, expected);
        QString file;
        if (kind == QLatin1String("v10")) {
            file = fixture(QStringLiteral("old.db"), QStringLiteral(
                "CREATE TABLE group_class (grade TEXT, class TEXT); CREATE TABLE user (user_name TEXT);"));
        } else if (kind == QLatin1String("foreign")) {
            file = fixture(QStringLiteral("foreign.db"), QStringLiteral("CREATE TABLE Recipes (Name TEXT);"));
        } else if (kind == QLatin1String("noversion")) {
            file = fixture(QStringLiteral("noversion.db"), QStringLiteral("CREATE TABLE Parameters (Name TEXT, Value TEXT);"));
        } else if (kind == QLatin1String("text") || kind == QLatin1String("empty")) {
            file = path(kind + QStringLiteral(".db"));
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            if (kind == QLatin1String("text"))
                out.write("These are my class notes, not a database.\n");
        } else if (kind == QLatin1String("damaged")) {
            // A sound header over a schema page of noise: SQLite opens it and fails on the first read.
            file = versioned(QStringLiteral("damaged.db"), QStringLiteral("31"));
            QFile out(file);
            // ReadWrite keeps the existing content, where WriteOnly alone would truncate it. The
            // SQLite file header takes the first 100 bytes, so the noise starts there and fills
            // the rest of a 4096-byte first page.
            QVERIFY(out.open(QIODevice::ReadWrite));
            QVERIFY(out.seek(100));
            out.write(QByteArray(4096 - 100, '\xA5'));
        } else if (kind == QLatin1String("missing")) {
            file = path(QStringLiteral("missing.db"));
        } else if (kind == QLatin1String("folder")) {
            file = m_env->documents();
        } else {
            file = versioned(QStringLiteral("v%1.db").arg(kind), kind);
        }
        // Taken after the fixture is complete and before the open, for comparison further down. A
        // folder or a missing path leaves it empty and is not compared.
        const QByteArray before = QFile::exists(file) && QFileInfo(file).isFile() ? [&] {
            QFile in(file);
            in.open(QIODevice::ReadOnly);
            return in.readAll();
        }() : QByteArray();

        QCOMPARE(DBContext::shared().openDatabaseWithFilename(file), expected);

        if (kind == QLatin1String("missing"))
            QVERIFY(!QFile::exists(file));
        // The damage is named in the log, not only refused.
        if (kind == QLatin1String("damaged"))
            QVERIFY2(!m_env->systemLogLines.filter(QStringLiteral("malformed")).isEmpty(),
                     qPrintable(m_env->systemLogLines.join(QLatin1Char('\n'))));
        if (expected == 1) {
            QVERIFY(DBContext::shared().dbQueue());
            QCOMPARE(DBContext::shared().databasePath(), file);
        } else {
            // Cleanup closed the context after the previous row, so a queue found here could only
            // come from the refused file. The byte comparison shows that a refusal neither
            // upgrades nor repairs the file.
            QVERIFY(!DBContext::shared().dbQueue());
            if (QFileInfo(file).isFile()) {
                QFile in(file);
                QVERIFY(in.open(QIODevice::ReadOnly));
                QCOMPARE(in.readAll(), before);
            }
        }
    }

    void onlyACurrentFileReplacesTheOpenOne()
    {
        const QString current = versioned(QStringLiteral("current.db"), QStringLiteral("31"));
        const QString older = versioned(QStringLiteral("older.db"), QStringLiteral("30"));
        QCOMPARE(DBContext::shared().openDatabaseWithFilename(current), 1);
        const DatabaseQueuePtr queue = DBContext::shared().dbQueue();
        QCOMPARE(DBContext::shared().openDatabaseWithFilename(older), 2);
        // Opening the version 30 file must leave the very same queue in place, not an equivalent
        // new one, so blocks that hold it keep working.
        QCOMPARE(DBContext::shared().dbQueue(), queue);
        QCOMPARE(DBContext::shared().databasePath(), current);

        QCOMPARE(DBContext::shared().openDatabaseWithFilename(current), 1);
        // Reopening the current file builds a new queue and closes the former one. The shared
        // pointer held here keeps the old object alive long enough to ask it.
        QVERIFY(!queue->isOpen());
        QVERIFY(DBContext::shared().dbQueue()->isOpen());
    }

    void expectedVersionDecides()
    {
        const QString file = versioned(QStringLiteral("v30.db"), QStringLiteral("30"));
        QCOMPARE(DBContext::shared().expectedVersion(), 31);
        // One file gives different answers as the expectation moves: 30 against 30 is current (1),
        // and 30 against 29 is newer (3).
        DBContext::shared().setExpectedVersion(30);
        QCOMPARE(DBContext::shared().openDatabaseWithFilename(file), 1);
        DBContext::shared().setExpectedVersion(29);
        QCOMPARE(DBContext::shared().openDatabaseWithFilename(file), 3);
    }

    void closingEmptiesTheContext()
    {
        const QString file = versioned(QStringLiteral("current.db"), QStringLiteral("31"));
        QCOMPARE(DBContext::shared().openDatabaseWithFilename(file), 1);
        // Holding a copy of the pointer shows that closing reaches the queue itself: code that
        // kept one finds it closed, and its blocks are skipped.
        const DatabaseQueuePtr queue = DBContext::shared().dbQueue();
        DBContext::shared().closeDatabase();
        QVERIFY(!DBContext::shared().dbQueue());
        QVERIFY(!queue->isOpen());
        bool ran = false;
        queue->inDatabase([&](DatabaseConnection&) { ran = true; });
        QVERIFY(!ran);
    }

    void foreignKeysStayOff()
    {
        const QString file = versioned(QStringLiteral("current.db"), QStringLiteral("31"));
        QCOMPARE(DBContext::shared().openDatabaseWithFilename(file), 1);
        int enforced = -1;
        // SQLite keeps this setting per connection, so it must be asked on the context's own one.
        // Starting from -1 separates a query that gave no answer from the 0 that means enforcement
        // is off.
        DBContext::shared().dbQueue()->inDatabase([&](DatabaseConnection& db) {
            ResultSetPtr rs = db.executeQuery(QStringLiteral("PRAGMA foreign_keys"));
            if (rs && rs->next())
                enforced = rs->intForColumnIndex(0);
        });
        QCOMPARE(enforced, 0);
    }
};

QTEST_GUILESS_MAIN(TestContext)
#include "tst_context.moc"
