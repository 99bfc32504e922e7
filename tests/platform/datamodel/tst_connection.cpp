/*
 * Drives a database wrapper over SQLite through its public calls and checks what comes back:
 * argument binding, typed column reads, nested transactions, error reporting and the queue that
 * lends a connection to a block. Qt Test calls init before each test function, and again before
 * each row of a data-driven one, so a test starts with a new environment, an open connection and
 * an empty table T, and cleanup takes them down. Functions ending in _data fill the table of rows
 * that the function of the same name fetches from. The queue tests open the same file a second
 * way, by path, and rely on init having created it.
 */
#include "DatabaseConnection.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

class TestConnection : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> m_env;
    // Declared after m_env so that it is destroyed first if cleanup has not run: the database file
    // lies under the environment's root.
    std::unique_ptr<DatabaseConnection> m_db;

    QString path() const { return m_env->root() + QStringLiteral("/connection.db"); }

    // Gives -1 when the query fails or yields no row, so a missing table cannot pass for an empty
    // one. The name is joined into the text because SQL placeholders stand for values, not for
    // table names.
    int count(const QString& table)
    {
        ResultSetPtr rs = m_db->executeQuery(QStringLiteral("SELECT COUNT(*) FROM ") + table);
        return rs && rs->next() ? rs->intForColumnIndex(0) : -1;
    }

private slots:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_db = std::make_unique<DatabaseConnection>(path());
        QVERIFY(m_db->open());
        // The plain CREATE TABLE fails if T already exists, so this also relies on the environment
        // giving a file without it. Id is an INTEGER PRIMARY KEY and therefore the rowid, which
        // lets tests omit it and predict 1, 2, 3.
        QVERIFY(m_db->executeStatements(QStringLiteral(
            "CREATE TABLE T (Id INTEGER PRIMARY KEY, Name TEXT, Amount INT, Ref BLOB, Stamp TEXT);")));
    }

    void cleanup()
    {
        m_db.reset();
        m_env.reset();
    }

    // SQLite numbers parameters from left to right and gives a repeated name the number it already
    // has. The arguments list must follow that numbering, not the spelling of the names.
    void placeholdersBindInOrderOfAppearance_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("arguments");
        QTest::addColumn<QString>("expected");
        QTest::newRow("question marks") << "SELECT ? || '-' || ?" << QVariantList{"a", "b"} << "a-b";
        QTest::newRow("named") << "SELECT @first || '-' || @second" << QVariantList{"a", "b"} << "a-b";
        // A binding sorted by name would hand "a" to @alpha and produce "b-a".
        QTest::newRow("named out of alphabetical order") << "SELECT @zeta || '-' || @alpha"
                                                         << QVariantList{"a", "b"} << "a-b";
        // The plain marks and the name share one sequence: ? is 1, @name is 2 and the last ? is 3,
        // hence "a-b-c".
        QTest::newRow("mixed") << "SELECT ? || '-' || @name || '-' || ?" << QVariantList{"a", "b", "c"} << "a-b-c";
        // Both uses of @x are parameter 1, so one argument satisfies the statement; a second one
        // would be too many.
        QTest::newRow("same name twice is one value") << "SELECT @x || '-' || @x" << QVariantList{"a"} << "a-a";
        // The sum reaches 2.5 only if the fraction survives binding; 0.5 cut to an integer would
        // leave 2.
        QTest::newRow("integer and real") << "SELECT ? + ?" << QVariantList{2, 0.5} << "2.5";
        QTest::newRow("bool") << "SELECT ?" << QVariantList{true} << "1";
    }

    void placeholdersBindInOrderOfAppearance()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantList, arguments);
        QFETCH(QString, expected);
        ResultSetPtr rs = m_db->executeQuery(sql, arguments);
        QVERIFY(rs);
        QVERIFY(rs->next());
        QCOMPARE(rs->stringForColumnIndex(0), expected);
    }

    void wrongArgumentCountFails_data()
    {
        QTest::addColumn<QVariantList>("arguments");
        QTest::newRow("too few") << QVariantList{1};
        QTest::newRow("too many") << QVariantList{1, 2, 3};
    }

    // The statement has two placeholders, and the rows supply one and three values. SQLite treats
    // an unbound parameter as NULL, so without a count check the short list would quietly insert
    // (1, NULL). The row count confirms that the refusal comes before anything is written.
    void wrongArgumentCountFails()
    {
        QFETCH(QVariantList, arguments);
        QVERIFY(!m_db->executeUpdate(QStringLiteral("INSERT INTO T (Name, Amount) VALUES (?, ?)"), arguments));
        QVERIFY(m_db->hadError());
        QCOMPARE(count(QStringLiteral("T")), 0);
    }

    void uuidRoundTripsAsRfc4122Blob()
    {
        const QUuid id(QStringLiteral("{00112233-4455-6677-8899-aabbccddeeff}"));
        // This row is written as a hex literal, so the lookup below tests the bound form against
        // known bytes instead of against the wrapper's own output.
        QVERIFY(m_db->executeStatements(
            QStringLiteral("INSERT INTO T (Id, Ref) VALUES (1, X'00112233445566778899AABBCCDDEEFF');")));
        ResultSetPtr rs = m_db->executeQuery(QStringLiteral("SELECT Ref FROM T WHERE Ref = ?"), {id});
        QVERIFY(rs);
        QVERIFY(rs->next());
        QCOMPARE(rs->uuidForColumn(QStringLiteral("Ref")), id);
        rs.reset();

        // Now the other direction: the bound value is inspected with SQLite's own functions. It
        // must be a 16-byte blob in the order the UUID is written, not the 38-character text with
        // braces.
        QVERIFY(m_db->executeUpdate(QStringLiteral("INSERT INTO T (Id, Ref) VALUES (2, ?)"), {id}));
        rs = m_db->executeQuery(QStringLiteral("SELECT hex(Ref) AS h, typeof(Ref) AS t, length(Ref) AS n FROM T WHERE Id = 2"));
        QVERIFY(rs && rs->next());
        QCOMPARE(rs->stringForColumn(QStringLiteral("h")), QStringLiteral("00112233445566778899AABBCCDDEEFF"));
        QCOMPARE(rs->stringForColumn(QStringLiteral("t")), QStringLiteral("blob"));
        QCOMPARE(rs->intForColumn(QStringLiteral("n")), 16);
    }

    // A default-constructed QUuid is null and has to be stored as SQL NULL. Stored as sixteen zero
    // bytes it would make the column non-null, and an IS NULL query would miss it.
    void nullUuidBindsAsNull()
    {
        QVERIFY(m_db->executeUpdate(QStringLiteral("INSERT INTO T (Id, Ref) VALUES (1, ?)"), {QUuid()}));
        ResultSetPtr rs = m_db->executeQuery(QStringLiteral("SELECT Ref FROM T"));
        QVERIFY(rs && rs->next());
        QVERIFY(rs->columnIsNull(QStringLiteral("Ref")));
    }

    // The number readers return 0 for NULL, just as they would for a stored 0, so a caller who
    // must tell the two apart needs columnIsNull, checked last on the same Amount column. Strings,
    // UUIDs, data, dates and objects have a null or invalid state of their own to carry the
    // absence.
    void nullReadsAsAbsentOrZero()
    {
        QVERIFY(m_db->executeUpdate(QStringLiteral("INSERT INTO T (Id, Name, Amount, Ref, Stamp) VALUES (1, ?, ?, ?, ?)"),
                                    {QVariant(), QVariant(), QVariant(), QVariant()}));
        ResultSetPtr rs = m_db->executeQuery(QStringLiteral("SELECT * FROM T"));
        QVERIFY(rs && rs->next());
        QVERIFY(rs->stringForColumn(QStringLiteral("Name")).isNull());
        QCOMPARE(rs->intForColumn(QStringLiteral("Amount")), 0);
        QCOMPARE(rs->longForColumn(QStringLiteral("Amount")), 0);
        QCOMPARE(rs->doubleForColumn(QStringLiteral("Amount")), 0.0);
        QVERIFY(rs->uuidForColumn(QStringLiteral("Ref")).isNull());
        QVERIFY(rs->dataForColumn(QStringLiteral("Ref")).isNull());
        QVERIFY(!rs->dateForColumn(QStringLiteral("Stamp")).isValid());
        QVERIFY(rs->objectForColumnName(QStringLiteral("Name")).isNull());
        QVERIFY(rs->columnIsNull(QStringLiteral("Amount")));
    }

    void columnNamesIgnoreCase_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("as written") << "PeClassName";
        QTest::newRow("lower") << "peclassname";
        QTest::newRow("upper") << "PECLASSNAME";
    }

    void columnNamesIgnoreCase()
    {
        QFETCH(QString, name);
        ResultSetPtr rs = m_db->executeQuery(QStringLiteral("SELECT 'Gym 1' AS PeClassName, 7 AS Amount"));
        QVERIFY(rs && rs->next());
        QCOMPARE(rs->stringForColumn(name), QStringLiteral("Gym 1"));
        QCOMPARE(rs->columnIndex(name), 0);
        QCOMPARE(rs->intForColumn(QStringLiteral("aMoUnT")), 7);
        // An unknown column is not an error: the index is -1 and the typed read falls back to 0,
        // the same answer as for NULL. A misspelt name therefore shows up as a zero.
        QCOMPARE(rs->columnIndex(QStringLiteral("Missing")), -1);
        QCOMPARE(rs->intForColumn(QStringLiteral("Missing")), 0);
    }

    // The value's kind comes from what SQLite stored, not from a declared type, since these
    // columns are expressions and have none. Integers arrive as 64-bit LongLong even when small,
    // so code comparing type ids must not expect Int.
    void objectsKeepTheirStoredKind()
    {
        ResultSetPtr rs = m_db->executeQuery(QStringLiteral("SELECT 5 AS i, 2.5 AS r, 'x' AS t, X'01' AS b"));
        QVERIFY(rs && rs->next());
        QCOMPARE(rs->objectForColumnName(QStringLiteral("i")).typeId(), int(QMetaType::LongLong));
        QCOMPARE(rs->objectForColumnName(QStringLiteral("r")).toDouble(), 2.5);
        QCOMPARE(rs->objectForColumnName(QStringLiteral("t")).toString(), QStringLiteral("x"));
        QCOMPARE(rs->objectForColumnName(QStringLiteral("b")).toByteArray(), QByteArray("\x01", 1));
    }

    void datesRead_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QDateTime>("expected");
        const QDateTime local(QDate(2024, 3, 5), QTime(14, 7, 9));
        QTest::newRow("local text") << "2024-03-05 14:07:09" << local;
        QTest::newRow("with T") << "2024-03-05T14:07:09" << local;
        // Holds only where local time is six hours behind UTC on that day: 20:07:09Z less six
        // hours is 14:07:09. The other rows carry no offset and are read as local time in whatever
        // zone is in force.
        QTest::newRow("utc with offset") << "2024-03-05T20:07:09Z" << local;
        QTest::newRow("date only") << "2024-03-05" << QDateTime(QDate(2024, 3, 5), QTime(0, 0));
        QTest::newRow("garbage") << "yesterday" << QDateTime();
    }

    void datesRead()
    {
        QFETCH(QString, stored);
        QFETCH(QDateTime, expected);
        QVERIFY(m_db->executeUpdate(QStringLiteral("INSERT INTO T (Id, Stamp) VALUES (1, ?)"), {stored}));
        ResultSetPtr rs = m_db->executeQuery(QStringLiteral("SELECT Stamp FROM T"));
        QVERIFY(rs && rs->next());
        const QDateTime read = rs->dateForColumn(QStringLiteral("Stamp"));
        QCOMPARE(read.isValid(), expected.isValid());
        // An invalid date has no meaningful time to compare, so the garbage row ends with the
        // validity check above.
        if (expected.isValid())
            QCOMPARE(read.toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
    }

    // A number in a date column is taken as seconds since 1970 in UTC, with fractions kept:
    // 1709669229.5 becomes 1709669229500 ms. The outer rows probe the conversion to a 64-bit count
    // of milliseconds.
    void realTimesRead_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<bool>("valid");
        QTest::newRow("seconds since 1970") << 1709669229.5 << true;
        QTest::newRow("before 1970") << -86400.0 << true;
        QTest::newRow("far beyond any calendar") << 1e300 << false;
        QTest::newRow("far before any calendar") << -1e300 << false;
        // 9.3e15 seconds fits in 64 bits, but times 1000 it is 9.3e18, above the limit of about
        // 9.22e18. The range has to be judged after scaling, not before.
        QTest::newRow("just past the 64-bit range in milliseconds") << 9.3e15 << false;
    }

    void realTimesRead()
    {
        QFETCH(double, seconds);
        QFETCH(bool, valid);
        // A column without a declared type keeps the number a number.
        QVERIFY(m_db->executeStatements(QStringLiteral("CREATE TABLE Times (Stamp)")));
        // T would not serve here: its Stamp is declared TEXT, and SQLite would turn the bound
        // number into text on insert.
        QVERIFY(m_db->executeUpdate(QStringLiteral("INSERT INTO Times (Stamp) VALUES (?)"), {seconds}));
        ResultSetPtr rs = m_db->executeQuery(QStringLiteral("SELECT Stamp FROM Times"));
        QVERIFY(rs && rs->next());
        const QDateTime read = rs->dateForColumn(QStringLiteral("Stamp"));
        QCOMPARE(read.isValid(), valid);
        // The cast is reached only for valid rows, because converting a double outside the qint64
        // range is undefined behaviour.
        if (valid)
            QCOMPARE(read.toMSecsSinceEpoch(), qint64(seconds * 1000.0));
    }

    // Dates are written as "yyyy-MM-dd HH:mm:ss" with no zone. SQLite's date() understands that
    // form and applies no shift, so it returns the local day, 2024-11-03.
    void dateBindsAsLocalText()
    {
        const QDateTime when(QDate(2024, 11, 3), QTime(1, 30, 0));
        QVERIFY(m_db->executeUpdate(QStringLiteral("INSERT INTO T (Id, Stamp) VALUES (1, ?)"), {when}));
        ResultSetPtr rs = m_db->executeQuery(QStringLiteral("SELECT Stamp, date(Stamp) AS d FROM T"));
        QVERIFY(rs && rs->next());
        QCOMPARE(rs->stringForColumn(QStringLiteral("Stamp")), QStringLiteral("2024-11-03 01:30:00"));
        QCOMPARE(rs->stringForColumn(QStringLiteral("d")), QStringLiteral("2024-11-03"));
    }

    // The depth goes 1, 2, back to 1 on rollback, 2 again, then 1 and 0 through the two commits.
    // The inner rollback discards its own row while "outer" survives, and the transaction stays
    // open until the last commit.
    void transactionsNestWithSavepoints()
    {
        const QString insert = QStringLiteral("INSERT INTO T (Name) VALUES (?)");
        QVERIFY(m_db->beginTransaction());
        QVERIFY(m_db->executeUpdate(insert, {"outer"}));
        QVERIFY(m_db->beginTransaction());
        QCOMPARE(m_db->transactionDepth(), 2);
        QVERIFY(m_db->executeUpdate(insert, {"inner rolled back"}));
        QVERIFY(m_db->rollback());
        QVERIFY(m_db->beginTransaction());
        QVERIFY(m_db->executeUpdate(insert, {"inner kept"}));
        QVERIFY(m_db->commit());
        QVERIFY(m_db->inTransaction());
        QVERIFY(m_db->commit());
        QVERIFY(!m_db->inTransaction());

        // The inner SELECT puts the names in Id order before they are joined, so the expected
        // string follows insertion order.
        ResultSetPtr rs = m_db->executeQuery(QStringLiteral("SELECT group_concat(Name, ',') AS n FROM (SELECT Name FROM T ORDER BY Id)"));
        QVERIFY(rs && rs->next());
        QCOMPARE(rs->stringForColumn(QStringLiteral("n")), QStringLiteral("outer,inner kept"));
    }

    // Committing an inner level merely hands its changes to the level around it. The row is lost
    // when the outer level rolls back.
    void outerRollbackUndoesCommittedInnerLevel()
    {
        QVERIFY(m_db->beginTransaction());
        QVERIFY(m_db->beginTransaction());
        QVERIFY(m_db->executeUpdate(QStringLiteral("INSERT INTO T (Name) VALUES ('x')")));
        QVERIFY(m_db->commit());
        QVERIFY(m_db->rollback());
        QCOMPARE(count(QStringLiteral("T")), 0);
    }

    // The wrapper has to notice a transaction it did not start itself, since SQLite refuses a
    // second BEGIN inside one. Its rollback then undoes just the nested level, leaving the outer
    // transaction open for the plain COMMIT.
    void transactionBegunWithPlainSqlNests()
    {
        QVERIFY(m_db->executeUpdate(QStringLiteral("BEGIN TRANSACTION")));
        QVERIFY(m_db->beginTransaction());
        QVERIFY(m_db->executeUpdate(QStringLiteral("INSERT INTO T (Name) VALUES ('x')")));
        QVERIFY(m_db->rollback());
        QVERIFY(m_db->inTransaction());
        QVERIFY(m_db->executeUpdate(QStringLiteral("COMMIT")));
        QCOMPARE(count(QStringLiteral("T")), 0);
    }

    void changesAndLastInsertRowId()
    {
        QVERIFY(m_db->executeStatements(QStringLiteral(
            "INSERT INTO T (Name) VALUES ('a'); INSERT INTO T (Name) VALUES ('b'); INSERT INTO T (Name) VALUES ('a');")));
        // Three inserts into an empty table take rowids 1 to 3. Two of them are named "a", so the
        // delete below reports 2 changes, and a delete matching nothing reports 0 rather than
        // keeping the earlier count.
        QCOMPARE(m_db->lastInsertRowId(), 3);
        QVERIFY(m_db->executeUpdate(QStringLiteral("DELETE FROM T WHERE Name = ?"), {"a"}));
        QCOMPARE(m_db->changes(), 2);
        QVERIFY(m_db->executeUpdate(QStringLiteral("DELETE FROM T WHERE Name = ?"), {"none"}));
        QCOMPARE(m_db->changes(), 0);
    }

    void errorsReportedByResultByDefault()
    {
        QVERIFY(!m_db->executeQuery(QStringLiteral("SELECT FROM nowhere")));
        QVERIFY(!m_db->lastErrorMessage().isEmpty());
        QVERIFY(!m_db->executeUpdate(QStringLiteral("INSERT INTO Missing VALUES (1)")));
        QVERIFY(m_db->executeUpdate(QStringLiteral("INSERT INTO T (Name) VALUES ('ok')")));
        // The error state describes the latest call: a successful update clears what the two
        // failures before it left behind.
        QVERIFY(!m_db->hadError());
        QVERIFY(!m_env->systemLogLines.isEmpty());
    }

    void crashOnErrorsRaises_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("cannot be prepared") << "SELEKT 1";
        QTest::newRow("missing table") << "INSERT INTO Missing VALUES (1)";
        QTest::newRow("constraint") << "INSERT INTO T (Id) VALUES (1)";
    }

    void crashOnErrorsRaises()
    {
        QFETCH(QString, sql);
        // Occupies Id 1 so that the "constraint" row, which inserts the same Id, fails when it
        // runs and not when it is prepared.
        QVERIFY(m_db->executeUpdate(QStringLiteral("INSERT INTO T (Id) VALUES (1)")));
        m_db->setCrashOnErrors(true);
        QVERIFY_THROWS_EXCEPTION(DatabaseError, m_db->executeUpdate(sql));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, m_db->executeQuery(QStringLiteral("SELEKT 1")));
        m_db->setCrashOnErrors(false);
        // With the switch off again, the same statement reports failure through its result, so the
        // setting can be changed on an open connection.
        QVERIFY(!m_db->executeUpdate(sql));
    }

    void queueRunsNestedBlocksWithoutDeadlock()
    {
        m_db.reset();
        // The flags lack SQLITE_OPEN_CREATE, so this depends on the file and table T that init
        // made.
        DatabaseQueuePtr queue = DatabaseQueue::databaseQueueWithPath(path(), SQLITE_OPEN_READWRITE);
        QVERIFY(queue);
        int depthSeen = 0;
        queue->inDatabase([&](DatabaseConnection& outer) {
            QVERIFY(outer.beginTransaction());
            QVERIFY(outer.executeUpdate(QStringLiteral("INSERT INTO T (Name) VALUES ('outer')")));
            // The nested call comes from inside a running block and must run at once on the same
            // connection; waiting for the outer block to finish would hang for good. Its insert
            // thus belongs to the outer transaction. A failed QVERIFY in a lambda leaves just the
            // lambda, which is why depthSeen and rows are checked outside.
            queue->inDatabase([&](DatabaseConnection& inner) {
                QCOMPARE(&inner, &outer);
                QVERIFY(inner.executeUpdate(QStringLiteral("INSERT INTO T (Name) VALUES ('inner')")));
                depthSeen = 2;
            });
            QVERIFY(outer.commit());
        });
        QCOMPARE(depthSeen, 2);
        int rows = -1;
        queue->inDatabase([&](DatabaseConnection& db) {
            ResultSetPtr rs = db.executeQuery(QStringLiteral("SELECT COUNT(*) FROM T"));
            QVERIFY(rs && rs->next());
            rows = rs->intForColumnIndex(0);
        });
        QCOMPARE(rows, 2);
    }

    void closedQueueRunsNothing()
    {
        DatabaseQueuePtr queue = DatabaseQueue::databaseQueueWithPath(path(), SQLITE_OPEN_READWRITE);
        QVERIFY(queue && queue->isOpen());
        queue->close();
        QVERIFY(!queue->isOpen());
        bool ran = false;
        // A closed queue drops the block without calling it, so callers cannot assume their code
        // ran and need a flag or a preset result to find out.
        queue->inDatabase([&](DatabaseConnection&) { ran = true; });
        QVERIFY(!ran);
    }

    void exceptionLeavesQueueUsable()
    {
        DatabaseQueuePtr queue = DatabaseQueue::databaseQueueWithPath(path(), SQLITE_OPEN_READWRITE);
        QVERIFY(queue);
        bool thrown = false;
        try {
            // The exception must pass out through inDatabase to the caller and still release the
            // queue, or the second block would not get its turn. The setting stays on the
            // connection afterwards, so that block turns it off.
            queue->inDatabase([](DatabaseConnection& db) {
                db.setCrashOnErrors(true);
                db.executeUpdate(QStringLiteral("SELEKT"));
            });
        } catch (const DatabaseError&) {
            thrown = true;
        }
        QVERIFY(thrown);
        bool ran = false;
        queue->inDatabase([&](DatabaseConnection& db) {
            db.setCrashOnErrors(false);
            ran = true;
        });
        QVERIFY(ran);
    }

    void openingWithoutCreateLeavesMissingFileMissing()
    {
        const QString missing = m_env->root() + QStringLiteral("/missing.db");
        // Without SQLITE_OPEN_CREATE a missing file means a null queue or a false result. The
        // existence checks ensure that a mistyped path leaves no empty database behind.
        QVERIFY(!DatabaseQueue::databaseQueueWithPath(missing, SQLITE_OPEN_READWRITE));
        QVERIFY(!QFile::exists(missing));
        DatabaseConnection connection(missing);
        QVERIFY(!connection.openWithFlags(SQLITE_OPEN_READWRITE));
        QVERIFY(!connection.isOpen());
        QVERIFY(!QFile::exists(missing));
    }

    // The same SQL text runs against three states of the schema. After T is rebuilt the insert
    // must fit the new table, where the count is 1 because "before" went with the old one. Once T
    // is dropped it must fail rather than run against a table that is gone.
    void reusedStatementFollowsSchemaChanges()
    {
        const QString insert = QStringLiteral("INSERT INTO T (Name) VALUES (?)");
        QVERIFY(m_db->executeUpdate(insert, {"before"}));
        QVERIFY(m_db->executeStatements(QStringLiteral("DROP TABLE T; CREATE TABLE T (Extra TEXT, Name TEXT);")));
        QVERIFY(m_db->executeUpdate(insert, {"after"}));
        QCOMPARE(count(QStringLiteral("T")), 1);
        QVERIFY(m_db->executeStatements(QStringLiteral("DROP TABLE T;")));
        QVERIFY(!m_db->executeUpdate(insert, {"gone"}));
    }

    void tableExistsIgnoresCase()
    {
        QVERIFY(m_db->tableExists(QStringLiteral("T")));
        QVERIFY(m_db->tableExists(QStringLiteral("t")));
        QVERIFY(!m_db->tableExists(QStringLiteral("Parameters")));
    }
};

QTEST_GUILESS_MAIN(TestConnection)
#include "tst_connection.moc"
