#pragma once

#include "DatabaseQueue.h"
#include "ModelTypes.h"

#include <QList>
#include <QUuid>

class DatabaseConnection;

// Merging a duplicate student into the kept one without losing a workout. The file is changed in
// one transaction; the live objects change only after it was committed, so a failure leaves both
// the file and the objects as they were.
class StudentMerge {
public:
    // Gives every roster entry of the duplicate to the kept student; in each class the merge
    // touches (in the given order, then any other class of a moved entry), entries of the kept
    // student without workouts are removed while more than one entry is left; the duplicate is
    // deleted once it has no entry left. Returns the removed live entries.
    static QList<RosterPtr> consolidate(const StudentPtr& kept, const StudentPtr& duplicate,
                                        const QList<QUuid>& classOrder);
    // Reduces the entries of the roster's student in the roster's class, in one transaction.
    static QList<RosterPtr> ensureSingleEntry(const RosterPtr& roster);

private:
    struct Changes {
        QList<QUuid> removedRosters;
        QList<QPair<QUuid, bool>> activeFlags;
    };
    // Inside an open transaction: false when a statement failed.
    static bool reduceClass(DatabaseConnection& db, const QUuid& peClassId, const QUuid& studentId, Changes& changes);
    static QList<RosterPtr> applyRemovals(const DatabaseQueuePtr& queue, const Changes& changes);
};
