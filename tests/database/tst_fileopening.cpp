/*
 * Puts database files into crashed, locked, damaged or mislabelled states and checks what opening
 * them through the shared DBContext returns. Each data row builds its file inside a fresh
 * environment, opens it by path, then compares the result code, the failure reason and the folder
 * contents. In these rows 1 means opened, 2 an older file and 3 a newer one, the last two with a
 * journal or log still beside them, and -1 a refusal. The context outlives the single tests, so it
 * has to be closed before the environment holding its file is removed.
 */
#include "ConversionFixtures.h"
#include "CrashedDatabaseFiles.h"
#include "DBContext.h"
#include "DatabaseConnection.h"
#include "DatabaseCreator.h"
#include "LockingProgram.h"
#include "TestEnvironment.h"

#include <QFileInfo>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace ConversionFixtures;
using namespace CrashedDatabaseFiles;

namespace {

// Enough rows that the change cannot stay in a one-page cache and reaches the file.
const QString spillingChange = QStringLiteral(
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
    "INSERT INTO Parameters (Name, Value) SELECT 'filler' || i, hex(randomblob(40)) FROM n;");

} // namespace

// Opening a file looks before it touches: what is refused stays as it lies, companions
// included, what is damaged says why, and what is current is recovered and opened.
class TestFileOpening : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> m_env;

    QString folder() const { return m_env->documents(); }
    QString path(const QString& name = QStringLiteral("Varnix.db")) const { return folder() + QLatin1Char('/') + name; }
    // Checked for leftovers after an opening attempt, since a working copy made there must not
    // remain.
    QString temporaryFolder() const { return m_env->root() + QStringLiteral("/tmp"); }

    // The SQL of a current file with one instructor, read back from a file the program made.
    QString currentSchema()
    {
        // Made outside the documents folder, so it never shows up in the folder states compared
        // there.
        const QString made = m_env->root() + QStringLiteral("/made.db");
        if (!DatabaseCreator::createEmptyDatabaseWithFile(made))
            qFatal("no current file could be made");
        QStringList statements;
        DatabaseConnection db(made);
        db.openWithFlags(1);
        // Names beginning with sqlite_ are reserved and cannot be created by a statement, so
        // replaying them would fail.
        ResultSetPtr rows = db.executeQuery(QStringLiteral("SELECT sql FROM sqlite_master WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite_%'"));
        while (rows && rows->next())
            statements << rows->stringForColumnIndex(0);
        // The result set goes before the connection closes, because SQLite does not fully close a
        // database while a statement on it is still open.
        rows.reset();
        db.close();
        QFile::remove(made);
        // The stored texts carry no closing semicolon, so the join supplies it. Only structure is
        // read back, not rows, which is why the version row has to be added here; the instructor
        // is what the recovery test later changes.
        return statements.join(QStringLiteral(";\n"))
            + QStringLiteral(";\nINSERT INTO Parameters VALUES ('Version', '31');"
                             "INSERT INTO Instructor (InstructorId, InstructorName) VALUES (x'00112233445566778899aabbccddeeff', 'Pat Teacher');");
    }

private slots:
    void init() { m_env = std::make_unique<TestEnvironment>(); }
    void cleanup()
    {
        // The shared context may still hold a file in the folder that the next line gives up, so
        // this order matters.
        DBContext::shared().closeDatabase();
        m_env.reset();
    }

    void refusedFileIsLeftAsItLies_data()
    {
        QTest::addColumn<QString>("companion");
        QTest::addColumn<QString>("schema");
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("expected");
        const QString v20 = version20Schema + version20Rows;
        // The tables and rows are of the older version and only the change says 999. Expecting 3
        // and not 2 shows that the version has to be read with the log taken into account.
        QTest::newRow("log commits a newer version") << "-wal" << v20
            << "UPDATE Parameters SET Value = '999' WHERE Name = 'Version';" << 3;
        QTest::newRow("older file with a log") << "-wal" << v20 << "UPDATE Student SET FirstName = 'Changed';" << 2;
        // The update alone could stay in the page cache; the spilling rows push changed pages into
        // the file, so the journal is really needed to undo them.
        QTest::newRow("older file with a hot journal") << "-journal" << v20
            << "UPDATE Student SET FirstName = 'Changed';" + spillingChange << 2;
        // Version 32 is one above the current 31 and is already committed before the crash, so the
        // answer is 3 whatever the journal undoes.
        QTest::newRow("newer file with a hot journal") << "-journal" << v20 + "UPDATE Parameters SET Value = '32';"
            << "DELETE FROM Student;" + spillingChange << 3;
        // The table has the name and columns that the spilling insert needs but no version row, so
        // the file cannot be recognised and gives -1.
        QTest::newRow("foreign file with a hot journal") << "-journal" << "CREATE TABLE Parameters (Name, Value);"
            << spillingChange << -1;
    }

    void refusedFileIsLeftAsItLies()
    {
        QFETCH(QString, companion);
        QFETCH(QString, schema);
        QFETCH(QString, change);
        QFETCH(int, expected);
        const bool left = companion == QLatin1String("-wal") ? leaveWriteAheadLog(path(), schema, change)
                                                             : leaveHotJournal(path(), schema, change);
        // Stops here if the crash could not be staged, before an ordinary file is mistaken for a
        // crashed one.
        QVERIFY(left);
        const QMap<QString, QByteArray> before = folderState(folder());
        // Without its companion the file would make the later comparison pass for the wrong
        // reason.
        QVERIFY(before.contains(QStringLiteral("Varnix.db") + companion));

        QCOMPARE(DBContext::shared().openDatabaseWithFilename(path()), expected);

        // A refusal must leave no queue behind through which the file could still be used.
        QVERIFY(!DBContext::shared().dbQueue());
        // Byte for byte, with the companion and without a new -shm or -wal.
        QCOMPARE(folderState(folder()), before);
        QCOMPARE(entriesOf(temporaryFolder()), QStringList());
    }

    void currentFileIsRecoveredAndOpened_data()
    {
        QTest::addColumn<QString>("companion");
        QTest::newRow("hot journal") << "-journal";
        QTest::newRow("write-ahead log") << "-wal";
    }

    void currentFileIsRecoveredAndOpened()
    {
        QFETCH(QString, companion);
        // Built before the crash is staged, because it creates, reads and removes a database of
        // its own.
        const QString schema = currentSchema();
        // The name tells the two outcomes apart: Pat Teacher is the committed start and Sam Coach
        // the changed value.
        const QString change = QStringLiteral("UPDATE Instructor SET InstructorName = 'Sam Coach';") + spillingChange;
        const bool journal = companion == QLatin1String("-journal");
        QVERIFY(journal ? leaveHotJournal(path(), schema, change) : leaveWriteAheadLog(path(), schema, change));

        QCOMPARE(DBContext::shared().openDatabaseWithFilename(path()), 1);
        QString name;
        // The block fills a local variable that is compared right after it, so the test relies on
        // the block having run when the call returns.
        DBContext::shared().dbQueue()->inDatabase([&](DatabaseConnection& db) {
            ResultSetPtr rs = db.executeQuery(QStringLiteral("SELECT InstructorName FROM Instructor"));
            if (rs && rs->next())
                name = rs->stringForColumnIndex(0);
        });
        // The crashed transaction is undone; the committed one in the log is kept.
        QCOMPARE(name, journal ? QStringLiteral("Pat Teacher") : QStringLiteral("Sam Coach"));
        // Rolling back a hot journal ends with its removal. A log is not checked, since a
        // connection in write-ahead mode may rightly keep one.
        if (journal)
            QVERIFY(!QFileInfo::exists(path() + companion));
        QCOMPARE(entriesOf(temporaryFolder()), QStringList());
    }

    void structureIsChecked_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QString>("reason");
        QTest::newRow("sound file") << QString() << 1 << QString();
        // Additions are tolerated: an unknown column or table still opens with 1, while anything
        // missing gives -1.
        QTest::newRow("extra column") << "ALTER TABLE Student ADD COLUMN Nickname TEXT;" << 1 << QString();
        QTest::newRow("extra table") << "CREATE TABLE Notes (Text);" << 1 << QString();
        QTest::newRow("missing table") << "DROP TABLE Instructor;" << -1 << "the table Instructor is missing";
        // The rebuilt table also lacks ReportLangId and Modified; the reason names FirstName,
        // which comes first of the three in the current table.
        QTest::newRow("missing column")
            << "DROP TABLE Student; CREATE TABLE Student (StudentId, LastName, Gender, StudentNumber);" << -1
            << "the table Student has no column FirstName";
        // The view's recursion has no end, so a check that read its rows would never return. Its
        // kind has to be found from the schema alone.
        QTest::newRow("view in place of a table")
            << "DROP TABLE Instructor; CREATE VIEW Instructor AS WITH RECURSIVE r(InstructorId, InstructorName, "
               "InstructorNumber, Active) AS (SELECT 1, 'a', 'b', 1 UNION ALL SELECT InstructorId + 1, 'a', 'b', 1 FROM r) "
               "SELECT * FROM r;"
            << -1 << "Instructor is a view, not a table";
    }

    void structureIsChecked()
    {
        QFETCH(QString, change);
        QFETCH(int, expected);
        QFETCH(QString, reason);
        writeDatabase(path(), {currentSchema(), change});
        QCOMPARE(DBContext::shared().openDatabaseWithFilename(path()), expected);
        // Matched as a part of the message, so the wording around it may change; the full message
        // is printed on failure.
        QVERIFY2(DBContext::shared().lastOpenFailureReason().contains(reason), qPrintable(DBContext::shared().lastOpenFailureReason()));
        // The queue must exist exactly when the result is 1.
        QCOMPARE(bool(DBContext::shared().dbQueue()), expected == 1);
    }

    void olderTablesLabelledCurrentAreRefused()
    {
        // The label says 31 but the tables are still those of version 20, so the version number
        // alone must not be enough to open the file.
        writeDatabase(path(), {version20Schema, version20Rows, QStringLiteral("UPDATE Parameters SET Value = '31' WHERE Name = 'Version';")});
        QCOMPARE(DBContext::shared().openDatabaseWithFilename(path()), -1);
        QVERIFY(DBContext::shared().lastOpenFailureReason().contains(QStringLiteral("damaged")));
    }

    void nameTooLongForItsJournalIsNotMade()
    {
        // The name has 245 + 3 = 248 bytes, and "-journal" adds 8, giving 256, one more than the
        // usual limit of 255 for a file name. With 244 letters the sum is exactly 255.
        const QString file = path(QString(245, QLatin1Char('n')) + QStringLiteral(".db"));
        QVERIFY(!DatabaseCreator::createEmptyDatabaseWithFile(file));
        QVERIFY(!QFileInfo::exists(file));
        QVERIFY(!m_env->systemLogLines.filter(QStringLiteral("the file name is too long")).isEmpty());
        // One byte shorter is still a file whose journal fits.
        QVERIFY(DatabaseCreator::createEmptyDatabaseWithFile(path(QString(244, QLatin1Char('n')) + QStringLiteral(".db"))));
    }

    void refusalSaysWhy_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("path too long") << "long path" << "the path is too long";
        QTest::newRow("name too long") << "long name" << "the file name is too long";
        QTest::newRow("name not text") << "not text" << "the file name is not valid text; rename it";
        QTest::newRow("cannot be read") << "unreadable" << "the file cannot be read";
        QTest::newRow("folder") << "folder" << "it is not a regular file";
        QTest::newRow("pipe") << "pipe" << "it is not a regular file";
        QTest::newRow("folder named like its journal") << "journal folder" << "Varnix.db-journal beside it is not a regular file";
        QTest::newRow("in use by another program") << "locked" << "it is in use by another program";
        // The lock must be reported even though a journal waits: recovery cannot go ahead while
        // another program holds the file.
        QTest::newRow("in use, with a journal to recover") << "locked with journal" << "it is in use by another program";
        QTest::newRow("missing") << "missing" << "the file cannot be found";
    }

    void refusalSaysWhy()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QString file = path();
        // Every case starts from a sound current file, so the refusal can only come from what the
        // chosen kind changes.
        writeDatabase(path(), {currentSchema()});
        // Declared out here so that the other program keeps its lock until the test ends and not
        // just to the end of its branch.
        std::unique_ptr<LockingProgram> other;
        if (kind == QLatin1String("long path")) {
            QString deep = folder();
            // Measured in encoded bytes, as the file system counts them. Each round adds 61, so a
            // folder of 40 bytes ends at 528 after eight rounds, while every single folder name
            // stays well within its own limit.
            while (QFile::encodeName(deep).size() < 520)
                deep += QStringLiteral("/") + QString(60, QLatin1Char('d'));
            QVERIFY(QDir().mkpath(deep));
            file = deep + QStringLiteral("/Varnix.db");
            QVERIFY(QFile::copy(path(), file));
        } else if (kind == QLatin1String("long name")) {
            // At 248 bytes the name itself is allowed, so the copy succeeds; only the journal name
            // would be too long.
            file = path(QString(245, QLatin1Char('n')) + QStringLiteral(".db"));
            QVERIFY(QFile::copy(path(), file));
        } else if (kind == QLatin1String("not text")) {
            // The bytes e4 f6 do not form valid UTF-8. The file is therefore copied under a plain
            // name and renamed by the system call, which takes raw bytes without converting them.
            const QByteArray raw = QFile::encodeName(folder()) + "/Klasse-\xe4\xf6.db";
            QVERIFY(QFile::copy(path(), QFile::decodeName(QFile::encodeName(folder()) + "/plain.db")));
            QCOMPARE(::rename(QFile::encodeName(path(QStringLiteral("plain.db"))).constData(), raw.constData()), 0);
            file = QFile::decodeName(raw);
        } else if (kind == QLatin1String("unreadable")) {
            // Takes away all permissions, which the end of the test gives back. The superuser
            // could still read the file, so this row needs an ordinary account.
            QVERIFY(QFile::setPermissions(file, QFileDevice::Permissions()));
        } else if (kind == QLatin1String("folder")) {
            file = path(QStringLiteral("Folder.db"));
            QVERIFY(QDir(folder()).mkdir(QStringLiteral("Folder.db")));
        } else if (kind == QLatin1String("pipe")) {
            file = path(QStringLiteral("pipe.db"));
            // Opening a pipe for reading normally waits for a writer, so the kind of file has to
            // be checked before it is opened or the test would hang.
            QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        } else if (kind == QLatin1String("journal folder")) {
            // The database itself is sound here; only the place its journal would need is taken.
            QVERIFY(QDir(folder()).mkdir(QStringLiteral("Varnix.db-journal")));
        } else if (kind.startsWith(QLatin1String("locked"))) {
            // Serves both locked rows. The journal is left first, because afterwards the other
            // program holds the file.
            if (kind == QLatin1String("locked with journal"))
                QVERIFY(leaveHotJournal(file, currentSchema(), spillingChange));
            other = std::make_unique<LockingProgram>(file);
            QVERIFY(other->locked());
        } else if (kind == QLatin1String("missing")) {
            file = path(QStringLiteral("gone.db"));
        }

        QCOMPARE(DBContext::shared().openDatabaseWithFilename(file), -1);
        // The message has to begin with the reason here, which is stricter than the part match
        // used for the structure checks.
        QVERIFY2(DBContext::shared().lastOpenFailureReason().startsWith(reason), qPrintable(DBContext::shared().lastOpenFailureReason()));
        QVERIFY(!m_env->systemLogLines.filter(reason).isEmpty());
        QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
};

// Runs the slots with a core application only, so no display is needed.
QTEST_GUILESS_MAIN(TestFileOpening)
#include "tst_fileopening.moc"
