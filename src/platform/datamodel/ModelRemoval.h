#pragma once

#include "DatabaseConnection.h"

#include <QList>
#include <QUuid>

// Deleting a row together with what hangs below it: first the identifiers are collected, then
// the rows are deleted bottom-up inside the caller's transaction, and only after the commit are
// the live objects marked removed.
class ModelRemoval {
public:
    enum class Level { Instructor, Grade, PeClass, Roster, Student };

    // Collects the rows below the object (not the object itself).
    bool collect(DatabaseConnection& db, Level level, const QUuid& id);
    // Deletes the workouts of the collected roster entries, then the entries, classes and grades.
    bool deleteRows(DatabaseConnection& db) const;
    // Marks the live objects of the deleted rows removed and lets the registry forget them; a
    // class that stays hears of each of its entries that went. The students of the entries stay
    // in the file; one left without an entry is no longer counted among its namesakes.
    void forgetLiveObjects(const DatabaseQueuePtr& queue) const;

    QList<QUuid> gradeIds;
    QList<QUuid> peClassIds;
    QList<QUuid> rosterIds;
    // The students of the collected entries.
    QList<QUuid> studentIds;

private:
    bool collectIds(DatabaseConnection& db, const QString& sql, const QUuid& parent, QList<QUuid>& into);
    // Entries with their students.
    bool collectEntries(DatabaseConnection& db, const QString& sql, const QUuid& parent);
};
