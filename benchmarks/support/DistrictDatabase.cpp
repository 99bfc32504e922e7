/*
 * Builds a repeatable test database and decides whether an existing one can serve again.
 * makeOrReuse() checks the file's format version and row counts, and falls back on generate() when
 * they do not match. generate() replaces the file, writes the tree from instructors down to roster
 * entries in one transaction, then adds the workouts with one transaction per school day. The
 * roster entries are kept in memory in between, and their order is what later tells which class
 * period a workout belongs to. Random values come from one generator started from the shape's
 * seed.
 */
#include "DistrictDatabase.h"

#include "DBContext.h"
#include "DataModel.h"
#include "DatabaseConnection.h"
#include "DatabaseCreator.h"
#include "Grade.h"
#include "Instructor.h"
#include "PeClass.h"
#include "Pedometer.h"
#include "Roster.h"
#include "Student.h"
#include "Workout.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <random>
#include <sqlite3.h>

namespace DistrictDatabase {

namespace {

// With 30 first and 24 last names there are 720 pairs, so full names repeat in a large district;
// the student number tells students apart.
const char* const firstNames[] = {"Ava",  "Ben",   "Cleo", "Dev",  "Ema",  "Finn", "Gia",  "Hugo", "Ines", "Jay",
                                  "Kai",  "Lena",  "Milo", "Nora", "Omar", "Pia",  "Quin", "Rosa", "Sami", "Tess",
                                  "Uma",  "Vito",  "Wren", "Xena", "Yuri", "Zoe",  "Abel", "Bea",  "Cruz", "Dina"};
const char* const lastNames[] = {"Alvarez", "Brooks", "Chen",  "Diaz",   "Evans", "Fischer", "Garcia", "Haddad",
                                 "Ito",     "Jensen", "Kowal", "Lopez",  "Moore", "Nguyen",  "Okafor", "Patel",
                                 "Quinn",   "Reyes",  "Singh", "Tanaka", "Usman", "Vargas",  "Walsh",  "Young"};

// School days from the first Monday of the school year, weekends left out.
QList<QDate> schoolDays(int count)
{
    QList<QDate> days;
    // This day is a Monday. A count of 6 gives 19 to 23 August and then Monday the 26th; holidays
    // are not left out.
    QDate day(2024, 8, 19);
    while (days.size() < count) {
        if (day.dayOfWeek() <= 5)
            days.append(day);
        day = day.addDays(1);
    }
    return days;
}

// Opens the file read-only, so checking it changes nothing. A missing file, one that cannot be
// opened or one of another format version counts as not complete.
bool isComplete(const QString& path, const Shape& shape)
{
    if (!QFile::exists(path))
        return false;
    DatabaseConnection db(path);
    if (!db.openWithFlags(SQLITE_OPEN_READONLY))
        return false;
    if (DBContext::readVersion(db) != DBContext::shared().expectedVersion())
        return false;
    // A failed query gives -1, which matches no expected count, so a file without the table is
    // generated anew.
    auto count = [&db](const char* table) -> qint64 {
        ResultSetPtr rs = db.executeQuery(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table));
        return rs && rs->next() ? rs->longForColumnIndex(0) : -1;
    };
    // Only totals are compared. A file written with another seed but the same totals is therefore
    // accepted.
    return count("Roster") == shape.rosterEntries() && count("Workout") == shape.workouts()
        && count("PeClass") == shape.classes();
}

} // namespace

QString defaultPath()
{
    QDir dir(QDir::tempPath());
    // SQLite creates a missing database file but not a missing folder, so the folder is made here.
    dir.mkpath(QStringLiteral("varnix-bench"));
    return dir.filePath(QStringLiteral("varnix-bench/District31.db"));
}

Result generate(const QString& path, const Shape& shape)
{
    Result result;
    result.path = path;
    // Set before the work begins, so a result from an early return also says built, with no rows
    // or workouts counted.
    result.built = true;
    QFile::remove(path);
    // SQLite could take a journal left by an interrupted run as belonging to the new file, so it
    // is removed too.
    QFile::remove(path + QStringLiteral("-journal"));
    if (!DatabaseCreator::createEmptyDatabaseWithFile(path))
        return result;
    // Its own queue, so a benchmark's open database (DBContext) stays as it is.
    const DatabaseQueuePtr queue = DatabaseQueue::databaseQueueWithPath(path, SQLITE_OPEN_READWRITE);
    if (!queue)
        return result;
    // A page cache that holds the two indexes the workouts go into keeps the writing off the
    // disk; the setting lives only as long as this connection.
    queue->inDatabase([](DatabaseConnection& db) { db.executeStatements(QStringLiteral("PRAGMA cache_size = -262144;")); });

    // One generator serves all draws in sequence, so adding, removing or moving a draw changes
    // every value after it.
    std::mt19937 random(shape.seed);
    auto between = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };

    QElapsedTimer timer;
    timer.start();
    QList<RosterPtr> entries;
    entries.reserve(shape.rosterEntries());
    QList<PedometerPtr> pedometers;
    queue->inDatabase([&](DatabaseConnection& db) {
        db.beginTransaction();
        // Pedometers are unique within a class only, so one set of numbers serves every class.
        for (int n = 1; n <= shape.studentsPerClass; ++n) {
            pedometers.append(Pedometer::initWithDbQueue(queue, n, QString()));
            ++result.rows;
        }
        // Incremented before use and not reset between classes, so the numbers start at 1001 and
        // stay unique in the file.
        int studentNumber = 1000;
        for (int i = 0; i < shape.instructors; ++i) {
            const InstructorPtr instructor = Instructor::initWithiInstructorName(
                QStringLiteral("Teacher %1").arg(i + 1), QString::number(100 + i), queue);
            ++result.rows;
            for (int g = 0; g < shape.gradesPerInstructor; ++g) {
                const GradePtr grade = Grade::initIntoGrade(QStringLiteral("Grade %1").arg(g + 3), instructor, queue);
                ++result.rows;
                for (int c = 0; c < shape.classesPerGrade; ++c) {
                    const PeClassPtr peClass = PeClass::initWithClassName(
                        QStringLiteral("Period %1").arg(c + 1), grade, QStringLiteral("Gym %1").arg(i % 4 + 1), queue);
                    ++result.rows;
                    for (int s = 0; s < shape.studentsPerClass; ++s) {
                        const StudentPtr student = Student::initWithFirstName(
                            QLatin1String(firstNames[between(0, std::size(firstNames) - 1)]),
                            QLatin1String(lastNames[between(0, std::size(lastNames) - 1)]),
                            QString::number(++studentNumber), between(0, 2), queue);
                        const RosterPtr roster = Roster::initWithPeClass(peClass, student, queue);
                        // Position s in the class gets pedometer number s + 1; the list has
                        // exactly one pedometer per place.
                        roster->setPedometer(pedometers.value(s));
                        entries.append(roster);
                        // One row for the student and one for the roster entry. The default shape
                        // gives 30 + 50 + 100 + 300 + 18,000 = 18,480 rows before the workouts.
                        result.rows += 2;
                    }
                }
            }
        }
        db.commit();
    });
    result.treeSeconds = timer.nsecsElapsed() / 1e9;

    const QList<QDate> days = schoolDays(shape.schoolDays);
    timer.restart();
    for (int d = 0; d < days.size(); ++d) {
        queue->inDatabase([&](DatabaseConnection& db) {
            // One day of uploads in one transaction, the way a teacher's sessions add up.
            db.beginTransaction();
            for (int e = 0; e < entries.size(); ++e) {
                const RosterPtr& roster = entries.at(e);
                // Entries were appended class by class, so the first division gives the class and
                // the remainder its period. With 30 students and 3 classes, entry 65 is in class
                // 2, period 2, and entry 95 is in class 3, period 0.
                const int classPeriod = (e / shape.studentsPerClass) % shape.classesPerGrade;
                PedometerData::Fields f;
                f.spm = quint8(between(1, 9));
                f.step = between(800, 9000);
                f.actTime = between(600, 3000);
                f.mvpa = f.actTime * between(20, 70) / 100.0;
                double left = f.mvpa;
                double* bands[] = {&f.mvpa80, &f.mvpa90, &f.mvpa100, &f.mvpa110, &f.mvpa120,
                                   &f.mvpa130, &f.mvpa140, &f.mvpa150, &f.mvpa160};
                // Each band takes a third of what is left, rounded down. From 350 the bands get
                // 116, 78, 52, 34, 23, 15, 10, 7 and 5, together 340, so their sum does not exceed
                // mvpa.
                for (double* band : bands) {
                    *band = std::floor(left / 3);
                    left -= *band;
                }
                f.mvpa60 = f.actTime - f.mvpa;
                f.userID = roster->pedometerNumber();
                // Periods start two hours apart from 8 o'clock, so period 2 falls at 12. The hour
                // stays valid for up to 8 classes per grade, the last at 22.
                f.readTime = QDateTime(days.at(d), QTime(8 + classPeriod * 2, between(0, 50), between(0, 59)));
                const PedometerData data(f);
                // Only workouts that were really created are counted, so the total can be checked
                // against the shape.
                if (Workout::initWithRoster(roster, DataModel::spmThreshold(f.spm), data, f.userID, queue))
                    ++result.workouts;
            }
            db.commit();
        });
    }
    result.workoutSeconds = timer.nsecsElapsed() / 1e9;
    result.rows += result.workouts;
    entries.clear();
    // Closed before returning, so that callers can open the file through a connection of their
    // own.
    queue->close();
    return result;
}

Result makeOrReuse(const QString& path, const Shape& shape)
{
    if (isComplete(path, shape)) {
        Result result;
        result.path = path;
        // The count can come from the shape because isComplete() has just compared it with the
        // file. Rows and times stay 0, since nothing was written.
        result.workouts = shape.workouts();
        return result;
    }
    return generate(path, shape);
}

} // namespace DistrictDatabase
