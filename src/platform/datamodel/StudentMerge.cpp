/*
 * Merges happen in two stages: SQL statements move and thin out roster rows while collecting what
 * they did in a Changes record, and once the commit has succeeded that record is replayed on the
 * live objects found in the registry. Both public entry points share reduceClass for the first
 * stage and applyRemovals for the second. The merge of two students additionally reassigns
 * entries, may drop the duplicate's row and ends by recounting both students and refreshing the
 * duplicate marks of their names.
 */
#include "StudentMerge.h"

#include "ModelRegistry.h"
#include "PeClass.h"
#include "Roster.h"
#include "Student.h"

// Walks the student's entries in the class in rowid order and deletes those with zero workouts
// until one is left. If all are empty, the last one therefore survives; if several hold workouts,
// they all stay and their Active flags are not touched. The changes list may be partly filled when
// this returns false, so callers use it only after a commit.
bool StudentMerge::reduceClass(DatabaseConnection& db, const QUuid& peClassId, const QUuid& studentId, Changes& changes)
{
    struct Entry {
        QUuid id;
        bool active;
    };
    QList<Entry> same;
    ResultSetPtr rs = db.executeQuery(
        QStringLiteral("SELECT RosterId, Active FROM Roster WHERE PeClassId = ? AND StudentId = ? ORDER BY rowid"),
        {peClassId, studentId});
    if (!rs)
        return false;
    // A NULL Active column counts as active.
    while (rs->next())
        same.append({rs->uuidForColumnIndex(0), rs->columnIndexIsNull(1) || rs->longForColumnIndex(1) != 0});
    rs.reset();
    if (db.hadError())
        return false;
    if (same.size() <= 1)
        return true;

    // Taken over all entries before the first delete, so the survivor can inherit the flag of a
    // removed one. Example: A is inactive with 3 workouts and B is active with none; A is passed
    // over, B is deleted, and A is written with Active = 1.
    bool anyActive = false;
    for (const Entry& entry : same)
        anyActive = anyActive || entry.active;

    qsizetype index = 0;
    while (index < same.size()) {
        ResultSetPtr count = db.executeQuery(QStringLiteral("SELECT COUNT(*) FROM Workout WHERE RosterId = ?"), {same.at(index).id});
        // An entry whose workouts could not be counted is kept: it may hold readings.
        const bool counted = count && count->next() && !db.hadError();
        // -1 marks a failed count; being non-zero, it takes the same path as an entry with
        // workouts.
        const qint64 workouts = counted ? count->longForColumnIndex(0) : -1;
        count.reset();
        if (workouts != 0) {
            ++index;
            continue;
        }
        if (!db.executeUpdate(QStringLiteral("DELETE FROM Roster WHERE RosterId = ?"), {same.at(index).id}))
            return false;
        changes.removedRosters.append(same.at(index).id);
        // The index stays put, because the next entry has moved into this position.
        same.removeAt(index);
        if (same.size() == 1) {
            if (!db.executeUpdate(QStringLiteral("UPDATE Roster SET Active = ? WHERE RosterId = ?"),
                                  {anyActive ? 1 : 0, same.first().id}))
                return false;
            changes.activeFlags.append({same.first().id, anyActive});
            return true;
        }
    }
    return true;
}

// Expects changes that are already committed. An entry that is not live has nothing to update, so
// it is missing from the returned list.
QList<RosterPtr> StudentMerge::applyRemovals(const DatabaseQueuePtr& queue, const Changes& changes)
{
    QList<RosterPtr> removed;
    ModelRegistry& registry = queue->models();
    for (const auto& [id, active] : changes.activeFlags) {
        if (RosterPtr roster = registry.findAs<Roster>(ModelKind::Roster, id)) {
            if (roster->m_active != active) {
                roster->m_active = active;
                emit roster->isActiveChanged(active);
                emit roster->changed();
            }
        }
    }
    for (const QUuid& id : changes.removedRosters) {
        RosterPtr roster = registry.findAs<Roster>(ModelKind::Roster, id);
        registry.erase(ModelKind::Roster, id);
        if (!roster)
            continue;
        // Marked before the class announces the removal, so receivers of the signal already see a
        // removed entry.
        roster->markRemoved();
        if (PeClassPtr peClass = roster->peClass())
            emit peClass->rosterRemoved(roster);
        removed.append(roster);
    }
    return removed;
}

QList<RosterPtr> StudentMerge::consolidate(const StudentPtr& kept, const StudentPtr& duplicate,
                                           const QList<QUuid>& classOrder)
{
    if (!kept || !duplicate || kept == duplicate || kept->studentId() == duplicate->studentId())
        return {};
    DatabaseQueuePtr queue = kept->writableQueue("Student merge");
    if (!queue || duplicate->isRemoved())
        return {};

    // Copied up front, as the ids are needed both in the statements and for the registry
    // afterwards.
    const QUuid keptId = kept->studentId();
    const QUuid duplicateId = duplicate->studentId();
    QList<QUuid> moved;
    Changes changes;
    bool duplicateDeleted = false;
    bool committed = false;

    queue->inDatabase([&](DatabaseConnection& db) {
        if (!db.beginTransaction())
            return;
        auto fail = [&db] { db.rollback(); };

        QList<QUuid> classes = classOrder;
        ResultSetPtr rs = db.executeQuery(
            QStringLiteral("SELECT RosterId, PeClassId FROM Roster WHERE StudentId = ? ORDER BY rowid"), {duplicateId});
        if (!rs)
            return fail();
        while (rs->next()) {
            // The moved ids must be noted before the update below; afterwards the duplicate's
            // former rows look like any other row of the kept student.
            moved.append(rs->uuidForColumnIndex(0));
            const QUuid peClass = rs->uuidForColumnIndex(1);
            if (!classes.contains(peClass))
                classes.append(peClass);
        }
        rs.reset();
        if (db.hadError())
            return fail();

        // Has to precede the reduction, which looks entries up by the kept student's id and would
        // otherwise miss the moved ones.
        if (!db.executeUpdate(QStringLiteral("UPDATE Roster SET StudentId = ? WHERE StudentId = ?"), {keptId, duplicateId}))
            return fail();
        for (const QUuid& peClass : classes) {
            if (!reduceClass(db, peClass, keptId, changes))
                return fail();
        }

        // The duplicate goes only when nothing of it is left to lose.
        ResultSetPtr left = db.executeQuery(QStringLiteral("SELECT COUNT(*) FROM Roster WHERE StudentId = ?"), {duplicateId});
        const bool empty = left && left->next() && left->longForColumnIndex(0) == 0 && !db.hadError();
        left.reset();
        if (empty) {
            if (!db.executeUpdate(QStringLiteral("DELETE FROM Student WHERE StudentId = ?"), {duplicateId}))
                return fail();
            // Stays false if no row was deleted, and then the live duplicate remains registered.
            duplicateDeleted = db.changes() == 1;
        }
        committed = db.commit();
    });
    if (!committed)
        return {};

    ModelRegistry& registry = queue->models();
    // Entries that survived change student here; those the reduction deleted are skipped, so they
    // emit no studentChanged.
    for (const QUuid& id : moved) {
        RosterPtr roster = registry.findAs<Roster>(ModelKind::Roster, id);
        if (!roster || changes.removedRosters.contains(id))
            continue;
        roster->m_student = kept;
        roster->followStudent();
        emit roster->studentChanged(kept);
        emit roster->changed();
    }
    // Entries removed from the file still held the duplicate's student; they leave as the kept one's.
    for (const QUuid& id : changes.removedRosters) {
        if (RosterPtr roster = registry.findAs<Roster>(ModelKind::Roster, id)) {
            roster->m_student = kept;
            roster->followStudent();
        }
    }
    // Comes after the reassignment above, because it emits rosterRemoved with these entries.
    QList<RosterPtr> removed = applyRemovals(queue, changes);

    const QString duplicateKey = ModelRegistry::nameKey(duplicate->firstName(), duplicate->lastName());
    if (duplicateDeleted) {
        registry.erase(ModelKind::Student, duplicateId);
        registry.unindexStudent(duplicateKey, duplicateId);
        duplicate->markRemoved();
    }
    // The duplicate's entries are the kept student's now.
    queue->inDatabase([&](DatabaseConnection& db) {
        // Both students' names are added to whatever keys the recounts return, so live students
        // sharing either name get their mark read again.
        QStringList keys = registry.recountStudent(db, duplicateId) + registry.recountStudent(db, keptId);
        keys << duplicateKey << ModelRegistry::nameKey(kept->firstName(), kept->lastName());
        Student::refreshDuplicates(queue, db, keys);
    });
    return removed;
}

// The entry passed in can itself be among those removed, if it has no workouts. An empty result
// also covers a refused or rolled back reduction.
QList<RosterPtr> StudentMerge::ensureSingleEntry(const RosterPtr& roster)
{
    if (!roster || !roster->student() || !roster->peClass())
        return {};
    DatabaseQueuePtr queue = roster->writableQueue("Roster entry reduction");
    if (!queue)
        return {};
    Changes changes;
    bool committed = false;
    queue->inDatabase([&](DatabaseConnection& db) {
        if (!db.beginTransaction())
            return;
        if (!reduceClass(db, roster->peClass()->peClassId(), roster->student()->studentId(), changes)) {
            db.rollback();
            return;
        }
        committed = db.commit();
    });
    if (!committed)
        return {};
    return applyRemovals(queue, changes);
}
