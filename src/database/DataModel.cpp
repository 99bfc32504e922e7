/*
 * Answers the program's requests about instructors, grades, classes, students, roster entries and
 * workouts, mostly by handing them to the model classes together with the shared DBContext's
 * queue. The queue is fetched anew in each call and not kept, so a method works on whichever file
 * is open at that moment. The instructor list is filled from the file on first use, kept in step
 * when an instructor is added or removed, and dropped when another file opens. Direct SQL runs
 * inside inDatabase and leaves its answer in a captured local variable, which the method reads
 * once the block has run.
 */
#include "DataModel.h"

#include "DatabaseConnection.h"
#include "Grade.h"
#include "Instructor.h"
#include "PeClass.h"
#include "Roster.h"
#include "Scheduler.h"
#include "Student.h"
#include "StudentMerge.h"
#include "Workout.h"

#include <algorithm>
#include <cmath>

DataModel::DataModel(QObject* parent)
    : QObject(parent)
{
}

DataModel::~DataModel() = default;

qint64 DataModel::openModelDatabaseFile(const QString& path)
{
    const int result = DBContext::shared().openDatabaseWithFilename(path);
    if (result == DatabaseOpenCurrentVersion) {
        // The held instructors came from the previous file. enumeratorOfInstructors loads only
        // when no list is held, so without this reset it would go on listing them for the new
        // file.
        m_instructorBackingStore.reset();
        m_databasePath = path;
    }
    return result;
}

// The instructor list and the path stay as they are here; enumeratorOfInstructors checks for a
// queue, so a closed file still lists nobody.
void DataModel::closeDatabase()
{
    DBContext::shared().closeDatabase();
}

DatabaseQueuePtr DataModel::currentDBQueue()
{
    return DBContext::shared().dbQueue();
}

int DataModel::getExpectedVersion()
{
    return DBContext::shared().expectedVersion();
}

StudentPtr DataModel::newStudentNamed(const QString& firstName, const QString& lastName, const QString& studentNumber,
                                      qint64 gender)
{
    return Student::initWithFirstName(firstName, lastName, studentNumber, gender, currentDBQueue());
}

RosterPtr DataModel::addStudentToClass(const PeClassPtr& peClass, const StudentPtr& student)
{
    if (!peClass || !student)
        return nullptr;
    const DatabaseQueuePtr queue = currentDBQueue();
    // Asked of the student's entries first: a class list of thousands adds students who have none.
    bool hasEntry = false;
    if (queue) {
        queue->inDatabase([&](DatabaseConnection& db) {
            ResultSetPtr rs = db.executeQuery(
                QStringLiteral("SELECT 1 FROM Roster WHERE StudentId = ? AND PeClassId = ? LIMIT 1"),
                {student->studentId(), peClass->peClassId()});
            // A failed query counts as "has an entry". That only costs the walk through the
            // class's entries below, which then decides, whereas taking it as "none" could give
            // the student a second entry.
            hasEntry = !rs || rs->next() || db.hadError();
        });
    }
    if (hasEntry) {
        for (const RosterPtr& roster : peClass->enumeratorOfRosters()) {
            // Compares the student pointers, not the ids, so only an entry holding this very
            // object is reused.
            if (roster->student() == student) {
                // Workouts refer to a RosterId, so reviving the old entry keeps the student's
                // earlier readings attached to it.
                roster->setIsActive(true);
                return roster;
            }
        }
    }
    RosterPtr roster = Roster::initWithPeClass(peClass, student, queue);
    if (roster)
        peClass->addRostersObject(roster);
    return roster;
}

PeClassPtr DataModel::newClassInGrade(const GradePtr& grade, const QString& className, const QString& description)
{
    return PeClass::initWithClassName(className, grade, description, currentDBQueue());
}

GradePtr DataModel::newGradeForInstructor(const InstructorPtr& instructor, const QString& gradeName)
{
    return Grade::initIntoGrade(gradeName, instructor, currentDBQueue());
}

InstructorPtr DataModel::newInstructorWithName(const QString& name, const QString& instructorNumber)
{
    // Called for its side effect: it loads the list before the new instructor exists. Without it,
    // on first use, the append below would be skipped and the list would later be read from the
    // file instead of holding the object returned here.
    countOfInstructors();
    InstructorPtr instructor = Instructor::initWithiInstructorName(name, instructorNumber, currentDBQueue());
    if (instructor && m_instructorBackingStore)
        m_instructorBackingStore->append(instructor);
    return instructor;
}

int DataModel::spmThreshold(qint32 level)
{
    // Level 3 gives 100; level 0 is raised to 1 and gives 80; level 12 is lowered to 9 and gives
    // 160. Clamping before multiplying also keeps a huge level from overflowing.
    return 70 + 10 * std::clamp(level, 1, 9);
}

WorkoutPtr DataModel::newWorkoutForRoster(const RosterPtr& roster, qint32 spm, const PedometerData& data, qint64 pedoNum)
{
    // The parameter spm is the pedometer's level; what the workout receives is the threshold
    // computed from it.
    return Workout::initWithRoster(roster, spmThreshold(spm), data, pedoNum, currentDBQueue());
}

bool DataModel::hasWorkoutLike(const RosterPtr& roster, const PedometerData& data) const
{
    const DatabaseQueuePtr queue = currentDBQueue();
    // A reading without a read time cannot be recognised by it, so it never counts as already
    // stored.
    if (!roster || !queue || !data.hasReadTime())
        return false;
    // The read time is compared as stored text, so it goes through the same conversion that
    // Workout provides for storing.
    const QString readTime = Workout::storedReadTime(data.readTime(), [] { return Scheduler::shared().now(); });
    bool found = false;
    queue->inDatabase([&](DatabaseConnection& db) {
        // MVPA and activity time are rounded to whole numbers for the comparison, halves away from
        // zero: 12.5 is looked up as 13.
        ResultSetPtr rs = db.executeQuery(QStringLiteral(
            "SELECT 1 FROM Workout WHERE RosterId = ? AND ReadTime = ? AND Steps = ? AND MVPA = ? AND ActiveTime = ? LIMIT 1"),
            {roster->rosterId(), readTime, data.step(), qint64(std::llround(data.mvpa())), qint64(std::llround(data.actTime()))});
        // A failed query gives false, the same answer as no match.
        found = rs && rs->next();
    });
    return found;
}

bool DataModel::latestWorkoutIsLike(const RosterPtr& roster, const PedometerData& data) const
{
    const DatabaseQueuePtr queue = currentDBQueue();
    if (!roster || !queue)
        return false;
    // The order of these values must match the column order of the SELECT below, because the loop
    // pairs them by position: steps, activity time, MVPA, then the bands from 60 to 160.
    const QList<qint64> reading = Workout::storedValues(data);
    bool like = false;
    queue->inDatabase([&](DatabaseConnection& db) {
        // When two workouts share the latest read time, the one with the larger rowid is taken.
        ResultSetPtr rs = db.executeQuery(QStringLiteral(
            "SELECT Steps, ActiveTime, MVPA, MVPA60, MVPA80, MVPA90, MVPA100, MVPA110, MVPA120, MVPA130, "
            "MVPA140, MVPA150, MVPA160 FROM Workout WHERE RosterId = ? ORDER BY ReadTime DESC, rowid DESC LIMIT 1"),
            {roster->rosterId()});
        // Leaves only the lambda; like is still false, so an entry without workouts matches
        // nothing.
        if (!rs || !rs->next())
            return;
        QList<qint64> stored;
        for (int column = 0; column < reading.size(); ++column)
            stored.append(rs->longForColumnIndex(column));
        // The lists are equal only when every value agrees, so one differing band is enough to
        // make it a new reading.
        like = stored == reading;
    });
    return like;
}

bool DataModel::classmateHasWorkoutLike(const RosterPtr& roster, const PedometerData& data, bool sameReadTime) const
{
    const DatabaseQueuePtr queue = currentDBQueue();
    const PeClassPtr peClass = roster ? roster->peClass() : nullptr;
    if (!peClass || !queue)
        return false;
    // The class's entries through its index, then each entry's workouts through theirs: a few
    // hundred rows whatever the size of the file.
    QString sql = QStringLiteral(
        "SELECT 1 FROM Workout WHERE RosterId IN (SELECT RosterId FROM Roster WHERE PeClassId = ? AND RosterId <> ?) "
        "AND Steps = ? AND ActiveTime = ? AND MVPA = ? AND MVPA60 = ? AND MVPA80 = ? AND MVPA90 = ? AND MVPA100 = ? "
        "AND MVPA110 = ? AND MVPA120 = ? AND MVPA130 = ? AND MVPA140 = ? AND MVPA150 = ? AND MVPA160 = ?");
    // Arguments are bound by position: the class, the entry to leave out, then the 13 stored
    // values, 15 in all. A read time becomes the sixteenth. Changing the SQL means changing this
    // order with it.
    QVariantList arguments{peClass->peClassId(), roster->rosterId()};
    for (qint64 value : Workout::storedValues(data))
        arguments.append(value);
    // The condition and its argument are added together so that placeholders and arguments stay
    // equal in number. LIMIT has to end the statement, so it is appended only afterwards.
    if (sameReadTime) {
        sql += QStringLiteral(" AND ReadTime = ?");
        arguments.append(Workout::storedReadTime(data.readTime(), [] { return Scheduler::shared().now(); }));
    }
    sql += QStringLiteral(" LIMIT 1");
    bool found = false;
    queue->inDatabase([&](DatabaseConnection& db) {
        ResultSetPtr rs = db.executeQuery(sql, arguments);
        found = rs && rs->next();
    });
    return found;
}

void DataModel::loadInstructors()
{
    // Reads afresh even when a list is held and replaces it whole.
    m_instructorBackingStore = Instructor::getAllInstructorsInDatabase(currentDBQueue());
}

int DataModel::countOfInstructors()
{
    return int(enumeratorOfInstructors().size());
}

QList<InstructorPtr> DataModel::enumeratorOfInstructors()
{
    // Instructors of a file that was closed since are not listed.
    if (!currentDBQueue())
        return {};
    if (!m_instructorBackingStore)
        loadInstructors();
    // Returns a copy, so a caller can add or remove instructors while looping over the result.
    return *m_instructorBackingStore;
}

InstructorPtr DataModel::memberOfInstructors(const InstructorPtr& instructor)
{
    if (!instructor)
        return nullptr;
    for (const InstructorPtr& member : enumeratorOfInstructors()) {
        // The id also matches a separately made object for the same instructor; the caller then
        // gets the one from the list.
        if (member == instructor || member->instructorId() == instructor->instructorId())
            return member;
    }
    return nullptr;
}

bool DataModel::removeInstructor(const InstructorPtr& instructor)
{
    if (!instructor)
        return false;
    // The removal comes first, so a failure leaves the instructor listed.
    const bool removed = instructor->remove();
    if (removed && m_instructorBackingStore)
        m_instructorBackingStore->removeIf([&](const InstructorPtr& member) { return member == instructor; });
    return removed;
}

QList<StudentPtr> DataModel::findDuplicatesToStudent(const StudentPtr& student)
{
    return Student::findDuplicateStudents(student, currentDBQueue());
}

QList<RosterPtr> DataModel::consolidateStudent(const StudentPtr& kept, const StudentPtr& duplicate)
{
    const DatabaseQueuePtr queue = currentDBQueue();
    if (!queue || !kept || !duplicate)
        return {};
    QList<RosterMap> maps;
    queue->inDatabase([&](DatabaseConnection& db) {
        ResultSetPtr rs = db.executeQuery(QStringLiteral(
            "SELECT InstructorId, Grade.GradeId, PeClass.PeClassId, Roster.RosterId FROM Roster JOIN PeClass on "
            "PeClass.PeClassId=Roster.PeClassId JOIN Grade on Grade.GradeId=PeClass.GradeId WHERE StudentId=?"),
            {duplicate->studentId()});
        while (rs && rs->next())
            maps.append(RosterMap::initFromRS(*rs));
    });
    // The classes are reduced in the order the rows name them; the merge itself moves every
    // entry of the duplicate, also one whose class or grade the query cannot reach.
    QList<QUuid> classOrder;
    // Keeps the first appearance of each class: rows naming classes A, B, A give the order A, B. A
    // student can have several entries in one class.
    for (const RosterMap& map : maps) {
        if (!classOrder.contains(map.peClassId()))
            classOrder.append(map.peClassId());
    }
    return StudentMerge::consolidate(kept, duplicate, classOrder);
}

QList<RosterPtr> DataModel::ensureSingleEntryForStudentInRoster(const RosterPtr& roster)
{
    return StudentMerge::ensureSingleEntry(roster);
}

RosterPtr DataModel::locateRosterFromMap(const std::optional<RosterMap>& map)
{
    if (!map)
        return nullptr;
    InstructorPtr instructor;
    // The map holds only ids, so each level is searched for the loaded object with that id, which
    // then supplies the next level. With no file open the instructor list is empty and the search
    // ends here.
    for (const InstructorPtr& candidate : enumeratorOfInstructors()) {
        if (candidate->instructorId() == map->instructorId()) {
            instructor = candidate;
            break;
        }
    }
    if (!instructor)
        return nullptr;
    GradePtr grade;
    for (const GradePtr& candidate : instructor->enumeratorOfGrades()) {
        if (candidate->gradeId() == map->gradeId()) {
            grade = candidate;
            break;
        }
    }
    if (!grade)
        return nullptr;
    PeClassPtr peClass;
    for (const PeClassPtr& candidate : grade->peClasses()) {
        if (candidate->peClassId() == map->peClassId()) {
            peClass = candidate;
            break;
        }
    }
    if (!peClass)
        return nullptr;
    for (const RosterPtr& candidate : peClass->enumeratorOfRosters()) {
        if (candidate->rosterId() == map->rosterId())
            return candidate;
    }
    return nullptr;
}

// REPORT QUERY ENTRY POINTS BEGIN
static QList<QUuid> rosterIdsOf(const QList<RosterPtr>& rosters)
{
    // Null entries are skipped, so there can be fewer ids than rosters; the order is kept and
    // repeated entries stay repeated.
    QList<QUuid> ids;
    ids.reserve(rosters.size());
    for (const RosterPtr& roster : rosters)
        if (roster)
            ids.append(roster->rosterId());
    return ids;
}

// Like the other report methods, passes ids rather than roster objects, so the query works from
// the file's rows.
ReportQueryResult<WorkoutReport> DataModel::getWorkoutReportsForRosters(const QList<RosterPtr>& rosters,
                                                                        const QDate& firstDay, const QDate& lastDay)
{
    return WorkoutReport::getWorkoutReportsForRosters(rosterIdsOf(rosters), firstDay, lastDay, currentDBQueue());
}

ReportQueryResult<PhysActReport> DataModel::getPhysActReportForRosters(const QList<RosterPtr>& rosters,
                                                                       const QDate& firstDay, const QDate& lastDay)
{
    return PhysActReport::getPhysActReportForRosters(rosterIdsOf(rosters), firstDay, lastDay, currentDBQueue());
}

ReportQueryResult<SummaryReport> DataModel::getWeeklySummariesForRosters(const QList<RosterPtr>& rosters,
                                                                         const QDate& firstDay, const QDate& lastDay,
                                                                         const QLocale& locale)
{
    return SummaryReport::getWeeklySummaryReportForRosters(rosterIdsOf(rosters), firstDay, lastDay, currentDBQueue(),
                                                           locale);
}

ReportQueryResult<SummaryReport> DataModel::getMonthlySummariesForRosters(const QList<RosterPtr>& rosters,
                                                                          const QDate& firstDay, const QDate& lastDay)
{
    return SummaryReport::getMonthlySummaryReportForRosters(rosterIdsOf(rosters), firstDay, lastDay, currentDBQueue());
}

ReportQueryResult<SummaryReport> DataModel::getClassSummariesForRosters(const QList<RosterPtr>& rosters,
                                                                        const QDate& firstDay, const QDate& lastDay)
{
    return SummaryReport::getClassSummaryReportForRosters(rosterIdsOf(rosters), firstDay, lastDay, currentDBQueue());
}
// REPORT QUERY ENTRY POINTS END
