/*
 * Runs in two roles chosen by an environment variable. The parent saves a file with one student,
 * closes it, then starts its own executable with that variable set. The child opens the same file,
 * starts the import and dies inside it, so whatever SQLite had written by then stays on disk. The
 * parent then reopens the file, expects just the first student, and repeats the import to
 * completion.
 */
#include "ClassTreeController.h"
#include "ClassTreeHost.h"
#include "CurrentlySelected.h"
#include "DBContext.h"
#include "DataModel.h"
#include "DatabaseConnection.h"
#include "Grade.h"
#include "Instructor.h"
#include "NewModelFile.h"
#include "PeClass.h"
#include "Pedometer.h"
#include "Roster.h"
#include "StudentWrapper.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

#include <csignal>
#include <unistd.h>

// A program killed while it imports a class list leaves none of the list in its file: the
// program is this test run again as a child, killed half-way through the rows.
namespace {

const char* const kChildFile = "VARNIX_KILLED_IMPORT_FILE";
const char* const kChildCache = "VARNIX_KILLED_IMPORT_CACHE_PAGES";
// kKilledAfter must not exceed kRows, or the child finishes the import and the parent's crash
// check fails.
constexpr int kRows = 400;
constexpr int kKilledAfter = 200;

QList<StudentWrapper> classList()
{
    QList<StudentWrapper> rows;
    // The fifth argument is 0 on every third row and row + 1 otherwise: rows 1, 2, 3 give 2, 3, 0.
    // It is never 1, the number the test gives the kept entry's Pedometer.
    for (int row = 1; row <= kRows; ++row)
        rows << StudentWrapper(QStringLiteral("Kid%1").arg(row), QStringLiteral("Family"), 2, QString(), row % 3 ? row + 1 : 0, row);
    return rows;
}

PeClassPtr onlyClass(DataModel& model)
{
    // Takes the first item at each level unchecked, so the file must already hold an instructor, a
    // grade and a class.
    return model.enumeratorOfInstructors().first()->enumeratorOfGrades().first()->peClasses().first();
}

// The child: imports the list into the file's only class and kills itself once `kKilledAfter`
// entries are made. Returns only when it was not killed.
int importUntilKilled(const QString& path, int cachePages)
{
    TestEnvironment env;
    CurrentlySelected selection;
    CurrentlySelected::setShared(&selection);
    DataModel model;
    if (model.openModelDatabaseFile(path) != DatabaseOpenCurrentVersion)
        return 2;
    // A small page cache puts the changes into the file itself before the end, as a large list does.
    if (cachePages > 0)
        model.currentDBQueue()->inDatabase([&](DatabaseConnection& db) {
            // SQLite keeps cache_size per connection and not in the file, so it is set after
            // opening and before the import.
            db.executeUpdate(QStringLiteral("PRAGMA cache_size = %1").arg(cachePages));
        });
    ClassTreeHost host;
    ClassTreeController tree(&host);
    tree.buildTree(&model);
    const PeClassPtr peClass = onlyClass(model);
    tree.selectClass(peClass);
    int made = 0;
    // The lambda runs directly inside the emitting call, so the 200th signal stops the import
    // midway. SIGKILL cannot be caught: no destructor, rollback or commit runs afterwards.
    QObject::connect(peClass.get(), &PeClass::rosterAdded, [&made] {
        if (++made == kKilledAfter)
            ::kill(::getpid(), SIGKILL);
    });
    tree.addStudentsToCurrentClass(classList());
    return 3;
}

} // namespace

class ImportKilledTest : public QObject {
    Q_OBJECT
private slots:
    void aKilledImportLeavesNothing_data();
    void aKilledImportLeavesNothing();
};

void ImportKilledTest::aKilledImportLeavesNothing_data()
{
    QTest::addColumn<int>("cachePages");
    // 0 leaves the cache size as it is; 1 limits it to one page.
    QTest::newRow("changes still in memory") << 0;
    QTest::newRow("changes already in the file") << 1;
}

void ImportKilledTest::aKilledImportLeavesNothing()
{
    QFETCH(int, cachePages);
    TestEnvironment env;
    const QString path = env.documents() + QStringLiteral("/School.db");
    {
        // This baseline of one Student, one Roster and one Pedometer is what the later counts of 1
        // stand for.
        auto model = openNewModelFile(path);
        const PeClassPtr gym = model->newClassInGrade(
            model->newGradeForInstructor(model->newInstructorWithName(QStringLiteral("Pat"), QString()), QStringLiteral("5")),
            QStringLiteral("Gym"), QString());
        const RosterPtr kept = model->addStudentToClass(gym, model->newStudentNamed(QStringLiteral("Kept"), QStringLiteral("Before"), QString(), 2));
        kept->setPedometer(Pedometer::initWithDbQueue(model->currentDBQueue(), 1, QString()));
        DBContext::shared().closeDatabase();
    }

    QProcess child;
    QProcessEnvironment childEnv = QProcessEnvironment::systemEnvironment();
    childEnv.insert(QString::fromLatin1(kChildFile), path);
    childEnv.insert(QString::fromLatin1(kChildCache), QString::number(cachePages));
    child.setProcessEnvironment(childEnv);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished(120000));
    // Death by signal reports CrashExit; the child's return codes 2 and 3 would report NormalExit
    // and fail here.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    // Looked at before the file is reopened, because SQLite plays a leftover journal back and then
    // clears it.
    if (cachePages > 0)
        QVERIFY2(QFileInfo(path + QStringLiteral("-journal")).size() > 0, "the kill came after the import's changes reached the file");

    CurrentlySelected selection;
    CurrentlySelected::setShared(&selection);
    {
        DataModel model;
        QCOMPARE(model.openModelDatabaseFile(path), qint64(DatabaseOpenCurrentVersion));
        const DatabaseQueuePtr queue = model.currentDBQueue();
        QCOMPARE(scalarOf(queue, QStringLiteral("SELECT COUNT(*) FROM Student")), 1);
        QCOMPARE(scalarOf(queue, QStringLiteral("SELECT COUNT(*) FROM Roster")), 1);
        QCOMPARE(scalarOf(queue, QStringLiteral("SELECT COUNT(*) FROM Pedometer")), 1);
        // Stays 0 if the query fails or its first row is anything but "ok".
        qint64 intact = 0;
        queue->inDatabase([&](DatabaseConnection& db) {
            ResultSetPtr rs = db.executeQuery(QStringLiteral("PRAGMA integrity_check"));
            intact = rs && rs->next() && rs->stringForColumnIndex(0) == QLatin1String("ok");
        });
        QVERIFY(intact);

        // The same list goes in whole afterwards.
        ClassTreeHost host;
        ClassTreeController tree(&host);
        tree.buildTree(&model);
        tree.selectClass(onlyClass(model));
        QVERIFY(tree.addStudentsToCurrentClass(classList()));
        // The 400 imported rows plus the kept entry make 401.
        QCOMPARE(onlyClass(model)->countOfRosters(), kRows + 1);
    }
    DBContext::shared().closeDatabase();
    // selection lives in this function, so the shared pointer must not outlast it.
    CurrentlySelected::setShared(nullptr);
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(kChildFile))
        return importUntilKilled(qEnvironmentVariable(kChildFile), qEnvironmentVariableIntValue(kChildCache));
    app.setAttribute(Qt::AA_Use96Dpi, true);
    ImportKilledTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_importkilled.moc"
