// Converting a district's version-20 file, beside the time SQLite's backup API takes to copy the
// same file: the copy is the floor under any conversion that must not touch its source.

#include "BenchmarkMain.h"
#include "ConvertDatabase.h"
#include "DatabaseConnection.h"
#include "StandardPlaces.h"
#include "SystemLog.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <memory>

namespace {

// Measures how long it takes to convert a generated version-20 database, and how long SQLite's
// backup API needs to copy the same file. One lazily built District owns the temporary folder and
// the source file, which both benchmarks leave unchanged. Their targets lie in that folder and are
// removed with the timer paused, so an iteration never meets the result of the one before. The
// figures are comparable only while both start from this one source.
constexpr int instructors = 50;
// Gives 50 * 6 = 300 classes. The seeding SQL fixes two grades per instructor and three classes
// per grade, so changing this 6 alone would leave classes pointing at the wrong grades or at none.
constexpr int classesPerInstructor = 6;
constexpr int students = 9000;
// Spread over 9,000 students this makes 177 full rounds and 7,000 rows more, so students 1 to 7000
// get 178 workouts and the others 177. A round is one day: row 9000 belongs to student 1 again,
// one day and 9000 % 480 = 360 minutes after the start, at 2015-08-21 14:00:00.
constexpr int workouts = 1600000;

// The version-20 creation texts.
const char* const version20Schema =
    "CREATE TABLE [PeClass] ( [ClassId] INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, [Name] [CHAR(100)] NOT NULL, "
    "[GradeId] INTEGER NOT NULL, [Description] [CHAR(1000)]);"
    "CREATE TABLE [Student] ( [StudentId] INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, [ClassId] INTEGER NOT NULL, "
    "[FirstName] [CHAR(50)] NOT NULL, [LastName] [CHAR(50)], [PedNumber] INT, [Gender] INT, [StudentNumber] "
    "[CHAR(50)]);"
    "CREATE TABLE [Instructor] ([InstructorId] INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, [Name] [CHAR(50)] NOT "
    "NULL, [Institution] [CHAR(100)], [InstructorNumber] [CHAR(20)]);"
    "CREATE TABLE [Workout] ([WorkoutId] INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, [StudentId] INTEGER NOT NULL, "
    "[PedNumber] INT NOT NULL, [Steps] INT, [SPM] INT, [MVPA] INT, [ActiveTime] INT, [MVPA60] INT, [MVPA80] INT, "
    "[MVPA90] INT, [MVPA100] INT, [MVPA110] INT, [MVPA120] INT, [MVPA130] INT, [MVPA140] INT, [MVPA150] INT, "
    "[MVPA160] INT, [ReadTime] DateTime);"
    "CREATE TABLE [Grade] ([GradeId] INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, [GradeName] [CHAR(50)] NOT "
    "NULL,[InstructorId] INTEGER NOT NULL);"
    "CREATE TABLE [Parameters] ([Name] [CHAR(50)] NOT NULL PRIMARY KEY, [Value] [CHAR(50)] NOT NULL);";

class District {
public:
    static District& shared()
    {
        // Built on the first call, so the cost of seeding falls on whichever benchmark runs first;
        // both call this before their timed loop.
        static District district;
        return district;
    }
    const QString& source() const { return m_source; }
    QString folder() const { return m_dir.path(); }

private:
    // Seeds the file in one transaction, with recursive queries that count up the ids. Parent ids
    // are computed rather than looked up, so the formulas must agree: instructor 2 gets grades 3
    // and 4, class 4 falls in grade 2, and student 301 returns to class 1 with pedometer 1 + 300 /
    // 300 = 2. In the SQL, a modulo sign needs a space before a literal number, because
    // QString::arg would take a percent sign followed directly by a digit as a placeholder.
    District()
    {
        StandardPlaces::overrideRoot(m_dir.path());
        QDir(m_dir.path()).mkpath(QStringLiteral("tmp"));
        m_source = m_dir.filePath(QStringLiteral("District20.db"));
        DatabaseConnection db(m_source);
        db.open();
        db.executeStatements(QString::fromLatin1(version20Schema));
        // Students are spread over the classes; their workouts come in school-day order, as a
        // teacher's uploads would add them, so a student's rows lie scattered through the table.
        db.executeStatements(QStringLiteral(
            "BEGIN;"
            "INSERT INTO Parameters VALUES ('Version', '20'), ('NextPedometerNumber', '31');"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
            " INSERT INTO Instructor (InstructorId, Name, Institution, InstructorNumber)"
            " SELECT i, 'Teacher ' || i, 'District School ' || (1 + i / 5), 'T' || i FROM n;"
            "INSERT INTO Grade (GradeId, GradeName, InstructorId) SELECT (InstructorId - 1) * 2 + g, 'Grade ' || g, InstructorId"
            " FROM Instructor, (SELECT 1 AS g UNION ALL SELECT 2);"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %2)"
            " INSERT INTO PeClass (ClassId, Name, GradeId, Description)"
            " SELECT i, 'Period ' || i, 1 + (i - 1) / 3, 'Room ' || i FROM n;"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %3)"
            " INSERT INTO Student (StudentId, ClassId, FirstName, LastName, PedNumber, Gender, StudentNumber)"
            " SELECT i, 1 + (i - 1) % %2, 'First' || i, 'Last' || i, 1 + (i - 1) / %2, i % 3, 'S' || i FROM n;"
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %4 - 1)"
            " INSERT INTO Workout (StudentId, PedNumber, Steps, SPM, MVPA, ActiveTime, MVPA60, MVPA80, MVPA90, MVPA100,"
            " MVPA110, MVPA120, MVPA130, MVPA140, MVPA150, MVPA160, ReadTime)"
            " SELECT 1 + i % %3, 1, 1000 + i % 9000, 120, i % 3600, i % 5400, 60, 50, 40, 30, 20, 10, 5, 4, 3, 2,"
            " strftime('%Y-%m-%d %H:%M:%S', '2015-08-20 08:00:00', '+' || (i / %3) || ' days', '+' || (i % 480) || ' minutes')"
            " FROM n;"
            "COMMIT;")
                                 .arg(instructors)
                                 .arg(instructors * classesPerInstructor)
                                 .arg(students)
                                 .arg(workouts));
        // Closed before the benchmarks use the file, since the conversion benchmark duplicates it
        // with a plain file copy.
        db.close();
    }

    QTemporaryDir m_dir;
    QString m_source;
};

// Returns false if either file fails to open, if the backup cannot start, or if it ends in
// anything but SQLITE_DONE, such as a busy or locked database.
bool backupCopy(const QString& from, const QString& to)
{
    DatabaseConnection source(from);
    DatabaseConnection target(to);
    if (!source.openWithFlags(SQLITE_OPEN_READONLY) || !target.open())
        return false;
    // The target comes before the source in this call; "main" names the primary database of each
    // connection.
    sqlite3_backup* backup = sqlite3_backup_init(target.handle(), "main", source.handle(), "main");
    if (!backup)
        return false;
    // A negative page count copies all remaining pages in a single step.
    const int rc = sqlite3_backup_step(backup, -1);
    // Finishing releases the backup object after a failed step too, and must happen while both
    // connections are still open. The step's own result is kept for the return value.
    sqlite3_backup_finish(backup);
    return rc == SQLITE_DONE;
}

void BM_BackupApiCopy(benchmark::State& state)
{
    District& district = District::shared();
    const QString target = district.folder() + QStringLiteral("/copy.db");
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(target);
        state.ResumeTiming();
        if (!backupCopy(district.source(), target))
            state.SkipWithError("the backup API could not copy the file");
    }
    state.counters["MB"] = double(QFileInfo(district.source()).size()) / 1e6;
    QFile::remove(target);
}

void BM_ConvertVersion20District(benchmark::State& state)
{
    District& district = District::shared();
    const QString target = district.folder() + QStringLiteral("/Varnix.db");
    // Swallows log lines during the loop, so writing them does not count towards the conversion.
    SystemLog::setSink([](const QString&) {});
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(target);
        QFile::remove(target + QStringLiteral("1.backup"));
        // The converter gets just this one path and works on it, so each iteration needs a fresh
        // version-20 copy. QFile::copy refuses to overwrite, which is why the old target is
        // removed first.
        QFile::copy(district.source(), target);
        state.ResumeTiming();
        ConvertDatabase converter;
        if (converter.convertDb(target) != ConversionResult::Converted)
            state.SkipWithError("the conversion failed");
    }
    SystemLog::setSink({});
    // Read after the loop and before the removal, so this is the size of the converted file,
    // whereas the copy benchmark reports the source.
    state.counters["MB"] = double(QFileInfo(target).size()) / 1e6;
    // This flag scales the per-iteration count by the iterations and divides by the measured time:
    // one pass of 8 seconds would show 200,000 per second.
    state.counters["workouts/s"] = benchmark::Counter(double(workouts), benchmark::Counter::kIsIterationInvariantRate);
    QFile::remove(target);
    QFile::remove(target + QStringLiteral("1.backup"));
}

} // namespace

BENCHMARK(BM_BackupApiCopy)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ConvertVersion20District)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv);
}
