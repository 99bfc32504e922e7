/*
 * Keeps the entries that join a student to a class and, optionally, to a pedometer. selectForClass
 * and fromRow work as a pair: one query brings the entry, its student and its pedometer, and
 * fromRow builds or reuses the three objects from that single row. Setters that touch the table
 * write first, then change the member, then emit. Because a student counts among its namesakes
 * only while it has an entry, creating an entry or changing its student also refreshes the
 * duplicate marks kept by Student.
 */
#include "Roster.h"

#include "ModelRegistry.h"
#include "ModelRemoval.h"
#include "PeClass.h"
#include "Pedometer.h"
#include "Student.h"

Roster::Roster(const DatabaseQueuePtr& queue, const QUuid& id, PeClassPtr peClass, StudentPtr student,
               PedometerPtr pedometer, bool active)
    : ModelObject(queue, id)
    , m_peClass(std::move(peClass))
    , m_student(std::move(student))
    , m_pedometer(std::move(pedometer))
    , m_active(active)
{
    followStudent();
}

// Called by the constructor and again after each change of student. The old connection has to go
// first, or changes of the former student would still be announced as changes of this entry.
void Roster::followStudent()
{
    disconnect(m_studentConnection);
    // The entry shows its student's name, so a renamed student changes the entry too.
    if (m_student)
        m_studentConnection = connect(m_student.get(), &ModelObject::changed, this, &ModelObject::changed);
}

// The aliases are the column names that the fromRow methods of Roster, Student and Pedometer read,
// so they must change together. The left joins keep entries without a pedometer or with a missing
// student. FoundStudent and FoundPedometer come from the joined tables and are NULL when no row
// matched, even if the entry itself still holds an identifier.
QString Roster::selectForClass()
{
    return QStringLiteral(
        "SELECT Roster.RosterId AS RosterId, Roster.StudentId AS StudentId, Roster.PedometerId AS PedometerId, "
        "Roster.Active AS Active, Student.FirstName AS FirstName, Student.LastName AS LastName, "
        "Student.Gender AS Gender, Student.StudentNumber AS StudentNumber, Student.StudentId AS FoundStudent, "
        "Pedometer.PedNumber AS PedNumber, Pedometer.PedSerial AS PedSerial, Pedometer.PedometerId AS FoundPedometer "
        "FROM Roster LEFT JOIN Student ON Student.StudentId = Roster.StudentId "
        "LEFT JOIN Pedometer ON Pedometer.PedometerId = Roster.PedometerId "
        "WHERE Roster.PeClassId = ? ORDER BY Roster.rowid");
}

// The class is taken from the caller, not from the row. It is used only for a newly built entry; a
// live one is returned with the class it already has.
RosterPtr Roster::fromRow(const DatabaseQueuePtr& queue, DatabaseConnection& db, const ResultSet& rs,
                          const PeClassPtr& peClass)
{
    const QUuid id = rs.uuidForColumn(QStringLiteral("RosterId"));
    ModelRegistry& registry = queue->models();
    if (RosterPtr live = registry.findAs<Roster>(ModelKind::Roster, id))
        return live;
    StudentPtr student;
    if (!rs.columnIsNull(QStringLiteral("FoundStudent")))
        student = Student::fromRow(queue, db, rs);
    PedometerPtr pedometer;
    if (!rs.columnIsNull(QStringLiteral("FoundPedometer")))
        pedometer = Pedometer::fromRow(queue, rs);
    // A NULL in Active counts as active; only a stored false value makes the entry inactive.
    RosterPtr roster(new Roster(queue, id, peClass, student, pedometer,
                                rs.columnIsNull(QStringLiteral("Active")) || rs.boolForColumn(QStringLiteral("Active"))));
    registry.insert(ModelKind::Roster, id, roster);
    return roster;
}

RosterPtr Roster::initWithPeClass(const PeClassPtr& peClass, const StudentPtr& student, const DatabaseQueuePtr& database)
{
    if (!database || !database->isOpen()) {
        logRefused("Roster entry", QStringLiteral("no database is open"));
        return nullptr;
    }
    if (!peClass || peClass->isRemoved() || !student || student->isRemoved()) {
        logRefused("Roster entry", QStringLiteral("it needs a class and a student"));
        return nullptr;
    }
    const QUuid id = QUuid::createUuid();
    bool ok = false;
    database->inDatabase([&](DatabaseConnection& db) {
        ok = db.executeUpdate(QStringLiteral("INSERT INTO Roster (RosterId, PeClassId, StudentId, PedometerId, Active) VALUES (?, ?, ?, NULL, 1)"),
                              {id, peClass->peClassId(), student->studentId()});
        if (!ok)
            return;
        // A student's first entry makes it count among its namesakes.
        const QStringList keys = database->models().studentGotEntry(
            db, student->studentId(), ModelRegistry::nameKey(student->firstName(), student->lastName()));
        // Runs in the same block after the insert, so the marks are worked out with the new entry
        // in the table.
        Student::refreshDuplicates(database, db, keys);
    });
    if (!ok)
        return nullptr;
    RosterPtr roster(new Roster(database, id, peClass, student, nullptr, true));
    database->models().insertMade(ModelKind::Roster, id, roster);
    // Sent after the entry is stored and registered, so listeners receive an entry that look-ups
    // can already find.
    emit peClass->rosterAdded(roster);
    return roster;
}

RosterPtr Roster::findRosterForUserId(qint64 userId, const PeClassPtr& selectedClass, const RosterPtr& currentRoster)
{
    // Entries without a pedometer report number 0, so without this check a reading with user id 0
    // would match the first of them.
    if (userId == 0 || !selectedClass)
        return nullptr;
    // The current entry takes precedence because numbers may repeat in a class: if A and B both
    // have pedometer 12 and B is current, B is returned although A comes first in the list.
    if (currentRoster && selectedClass->containsRoster(currentRoster) && currentRoster->pedometerNumber() == userId)
        return currentRoster;
    for (const RosterPtr& roster : selectedClass->enumeratorOfRosters()) {
        if (roster->pedometerNumber() == userId)
            return roster;
    }
    return nullptr;
}

void Roster::setStudent(const StudentPtr& student)
{
    if (!student || student == m_student)
        return;
    if (!store("Roster student", QStringLiteral("UPDATE Roster SET StudentId = ? WHERE RosterId = ?"),
               {student->studentId(), identifier()}))
        return;
    const StudentPtr previous = std::exchange(m_student, student);
    if (DatabaseQueuePtr queue = database()) {
        queue->inDatabase([&](DatabaseConnection& db) {
            // Both students are recounted after the update is written: the new one may have gained
            // its first entry, the previous one may have lost its last. Name keys that occur twice
            // are dropped in refreshDuplicates.
            QStringList keys = queue->models().recountStudent(db, student->studentId());
            if (previous)
                keys += queue->models().recountStudent(db, previous->studentId());
            Student::refreshDuplicates(queue, db, keys);
        });
    }
    followStudent();
    emit studentChanged(m_student);
    emit changed();
}

void Roster::setPeClass(const PeClassPtr& peClass)
{
    if (!peClass || peClass == m_peClass || peClass->isRemoved())
        return;
    if (!store("Roster class", QStringLiteral("UPDATE Roster SET PeClassId = ? WHERE RosterId = ?"),
               {peClass->peClassId(), identifier()}))
        return;
    // The former class is kept so that it can still announce the departure. When either class
    // emits, peClass() already returns the new one.
    PeClassPtr previous = std::exchange(m_peClass, peClass);
    RosterPtr me = self<Roster>();
    if (previous)
        emit previous->rosterRemoved(me);
    emit peClass->rosterAdded(me);
    emit peClassChanged(m_peClass);
    emit changed();
}

void Roster::setPedometer(const PedometerPtr& pedometer)
{
    if (pedometer == m_pedometer)
        return;
    // A null pedometer is written as NULL and leaves the entry without one.
    if (!store("Roster pedometer", QStringLiteral("UPDATE Roster SET PedometerId = ? WHERE RosterId = ?"),
               {pedometer ? QVariant(pedometer->pedometerId()) : QVariant(), identifier()}))
        return;
    m_pedometer = pedometer;
    emit pedometerChanged(m_pedometer);
    emit changed();
}

QUuid Roster::pedometerId() const
{
    return m_pedometer ? m_pedometer->pedometerId() : QUuid();
}

qint64 Roster::pedometerNumber() const
{
    return m_pedometer ? m_pedometer->pedometerNumber() : 0;
}

void Roster::setIsActive(bool active)
{
    if (active == m_active)
        return;
    if (!store("Roster active flag", QStringLiteral("UPDATE Roster SET Active = ? WHERE RosterId = ?"),
               {active ? 1 : 0, identifier()}))
        return;
    m_active = active;
    emit isActiveChanged(m_active);
    emit changed();
}

// Emits no changed(), so whoever shows the reading state must listen to workoutRecordedChanged.
void Roster::setWorkoutRecorded(int state)
{
    if (state == m_workoutRecorded)
        return;
    m_workoutRecorded = state;
    emit workoutRecordedChanged(m_workoutRecorded);
}

bool Roster::isInCurrentlySelectedPeClass(const PeClassPtr& selectedClass) const
{
    // Compares identifiers, not pointers; a removed entry belongs to no selected class.
    return selectedClass && m_peClass && !isRemoved() && m_peClass->peClassId() == selectedClass->peClassId();
}

bool Roster::remove()
{
    const QUuid id = identifier();
    ModelRemoval removal;
    removal.rosterIds.append(id);
    // The student may be losing its last entry, and with it its place among its namesakes, so its
    // identifier goes along.
    if (m_student)
        removal.studentIds.append(m_student->studentId());
    const bool ok = inTransaction("Roster removal", [&](DatabaseConnection& db) {
        // Exactly one changed row is required; otherwise the removal fails and the live objects
        // stay as they are.
        return removal.deleteRows(db) && db.changes() == 1;
    });
    if (!ok)
        return false;
    removal.forgetLiveObjects(database());
    markRemoved();
    return true;
}

QString Roster::description() const
{
    return m_student ? m_student->description() : QString();
}
