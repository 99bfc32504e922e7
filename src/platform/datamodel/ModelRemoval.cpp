/*
 * Finds the rows that hang below a model object, deletes them and then brings memory in line. The
 * id lists are the state shared by the three steps: collect fills them, deleteRows and
 * forgetLiveObjects only walk them, so one ModelRemoval serves one removal across its commit. The
 * row of the object itself is left to the caller. Students are counted again last, from the file
 * as it stands after the deletion.
 */
#include "ModelRemoval.h"

#include "Grade.h"
#include "ModelRegistry.h"
#include "PeClass.h"
#include "Roster.h"
#include "Student.h"

#include <QSet>

bool ModelRemoval::collectIds(DatabaseConnection& db, const QString& sql, const QUuid& parent, QList<QUuid>& into)
{
    ResultSetPtr rs = db.executeQuery(sql, {parent});
    if (!rs)
        return false;
    while (rs->next())
        into.append(rs->uuidForColumnIndex(0));
    // The end of the loop alone does not show that every row was read; a list cut short by an
    // error must fail, or rows would be left behind.
    return !db.hadError();
}

bool ModelRemoval::collectEntries(DatabaseConnection& db, const QString& sql, const QUuid& parent)
{
    ResultSetPtr rs = db.executeQuery(sql, {parent});
    if (!rs)
        return false;
    while (rs->next()) {
        rosterIds.append(rs->uuidForColumnIndex(0));
        // An entry without a student is still collected for deletion. A student with two of the
        // entries is listed twice here.
        if (!rs->columnIndexIsNull(1))
            studentIds.append(rs->uuidForColumnIndex(1));
    }
    return !db.hadError();
}

bool ModelRemoval::collect(DatabaseConnection& db, Level level, const QUuid& id)
{
    bool ok = true;
    switch (level) {
    case Level::Instructor:
        ok = collectIds(db, QStringLiteral("SELECT GradeId FROM Grade WHERE InstructorId = ?"), id, gradeIds);
        // The call stands before "&& ok", so the remaining parents are still queried after a
        // failure, and a later success cannot cover up an earlier false.
        for (const QUuid& grade : QList<QUuid>(gradeIds))
            ok = collectIds(db, QStringLiteral("SELECT PeClassId FROM PeClass WHERE GradeId = ?"), grade, peClassIds) && ok;
        for (const QUuid& peClass : QList<QUuid>(peClassIds))
            ok = collectEntries(db, QStringLiteral("SELECT RosterId, StudentId FROM Roster WHERE PeClassId = ?"), peClass) && ok;
        break;
    case Level::Grade:
        ok = collectIds(db, QStringLiteral("SELECT PeClassId FROM PeClass WHERE GradeId = ?"), id, peClassIds);
        for (const QUuid& peClass : QList<QUuid>(peClassIds))
            ok = collectEntries(db, QStringLiteral("SELECT RosterId, StudentId FROM Roster WHERE PeClassId = ?"), peClass) && ok;
        break;
    case Level::PeClass:
        ok = collectEntries(db, QStringLiteral("SELECT RosterId, StudentId FROM Roster WHERE PeClassId = ?"), id);
        break;
    // Nothing is looked up for a single entry: the lists stay as they were, and deleteRows touches
    // the entry only if the caller adds its id.
    case Level::Roster:
        break;
    case Level::Student:
        ok = collectIds(db, QStringLiteral("SELECT RosterId FROM Roster WHERE StudentId = ?"), id, rosterIds);
        // Listed even without any entry, so that forgetLiveObjects counts the student again; once
        // the row is deleted, recountStudent finds nothing and drops it from the counts.
        studentIds.append(id);
        break;
    }
    return ok;
}

bool ModelRemoval::deleteRows(DatabaseConnection& db) const
{
    // Children go before their parents, so between two statements no row is left that names a
    // deleted one. A refused statement ends the run at once, and the caller's transaction has to
    // undo the deletes before it.
    for (const QUuid& roster : rosterIds) {
        if (!db.executeUpdate(QStringLiteral("DELETE FROM Workout WHERE RosterId = ?"), {roster})
            || !db.executeUpdate(QStringLiteral("DELETE FROM Roster WHERE RosterId = ?"), {roster}))
            return false;
    }
    for (const QUuid& peClass : peClassIds) {
        if (!db.executeUpdate(QStringLiteral("DELETE FROM PeClass WHERE PeClassId = ?"), {peClass}))
            return false;
    }
    for (const QUuid& grade : gradeIds) {
        if (!db.executeUpdate(QStringLiteral("DELETE FROM Grade WHERE GradeId = ?"), {grade}))
            return false;
    }
    return true;
}

void ModelRemoval::forgetLiveObjects(const DatabaseQueuePtr& queue) const
{
    if (!queue)
        return;
    ModelRegistry& registry = queue->models();
    for (const QUuid& id : rosterIds) {
        // Fetched before the erase, because the registry may hold the last reference and the
        // object is still needed for the mark and the signal.
        RosterPtr roster = registry.findAs<Roster>(ModelKind::Roster, id);
        registry.erase(ModelKind::Roster, id);
        if (!roster)
            continue;
        roster->markRemoved();
        PeClassPtr peClass = roster->peClass();
        // A class that is going too gets no notice: removing a grade with two classes emits
        // nothing here, while removing one entry tells its class.
        if (peClass && !peClassIds.contains(peClass->peClassId()))
            emit peClass->rosterRemoved(roster);
    }
    for (const QUuid& id : peClassIds) {
        PeClassPtr peClass = registry.findAs<PeClass>(ModelKind::PeClass, id);
        registry.erase(ModelKind::PeClass, id);
        if (peClass)
            peClass->markRemoved();
    }
    for (const QUuid& id : gradeIds) {
        GradePtr grade = registry.findAs<Grade>(ModelKind::Grade, id);
        registry.erase(ModelKind::Grade, id);
        if (grade)
            grade->markRemoved();
    }
    if (studentIds.isEmpty())
        return;
    queue->inDatabase([&](DatabaseConnection& db) {
        QStringList keys;
        // A student with several of the entries is read again once.
        QSet<QUuid> recounted;
        for (const QUuid& id : studentIds) {
            if (!recounted.contains(id)) {
                recounted.insert(id);
                keys += registry.recountStudent(db, id);
            }
        }
        // Called once after the last recount, so it works with the final counts for all the
        // changed names.
        Student::refreshDuplicates(queue, db, keys);
    });
}
