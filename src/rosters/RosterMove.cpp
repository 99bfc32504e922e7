/*
 * Moves a roster entry in two stages: first the entry or its workouts reach the target class, then
 * the pedometer is settled there. Result carries the outcome from move to the alerts, and moved
 * stays false until the first stage has succeeded. The pedometer stage works on result.entry,
 * which is either the moved entry or the one the target class already held.
 */
#include "RosterMove.h"

#include "AlertPresenter.h"
#include "DBContext.h"
#include "FreePedometer.h"
#include "PeClass.h"
#include "Pedometer.h"
#include "Roster.h"
#include "Strings.h"
#include "TreeModelAccess.h"

namespace {

// The workouts go to the entry already in the class and the old entry goes, or nothing changes.
bool mergeInto(const RosterPtr& entry, const RosterPtr& existing)
{
    const DatabaseQueuePtr queue = DBContext::shared().dbQueue();
    if (!queue)
        return false;
    bool ok = false;
    queue->inDatabase([&](DatabaseConnection& db) {
        if (!db.beginTransaction())
            return;
        // The workouts change owner before the old entry is removed, and a failed update skips the
        // removal. A failed begin or commit also ends with ok false, so the caller goes on only
        // after a committed merge.
        ok = db.executeUpdate(QStringLiteral("UPDATE Workout SET RosterId = ? WHERE RosterId = ?"),
                              {existing->rosterId(), entry->rosterId()})
            && entry->remove();
        if (ok)
            ok = db.commit();
        else
            db.rollback();
    });
    return ok;
}

} // namespace

RosterMove::Result RosterMove::move(const RosterPtr& entry, const PeClassPtr& target)
{
    Result result;
    if (!entry || !target || entry->peClass() == target)
        return result;
    const StudentPtr student = entry->student();
    // The pedometer is read first because a merge removes this entry, and the later steps still
    // need the old number.
    const PedometerPtr pedometer = entry->pedometer();
    result.previousNumber = pedometer ? pedometer->pedometerNumber() : 0;

    RosterPtr existing;
    for (const RosterPtr& roster : target->enumeratorOfRosters()) {
        if (roster->student() == student) {
            existing = roster;
            break;
        }
    }

    if (existing) {
        if (!mergeInto(entry, existing))
            return result;
        existing->setIsActive(true);
        result.entry = existing;
    } else {
        entry->setPeClass(target);
        // The setter's outcome is judged by reading the class back; if it did not change, the
        // result returns with moved still false.
        if (entry->peClass() != target)
            return result;
        entry->setIsActive(true);
        result.entry = entry;
    }
    result.moved = true;

    // Pedometers are unique within a class.
    const QSet<qint64> usedByOthers = FreePedometer::numbersUsedIn(target, result.entry);
    // If the student had number 7 and another entry in the target class uses 7, the pedometer
    // counts as taken. A student without a pedometer never does, whatever numbers are in use.
    result.pedometerTaken = pedometer && usedByOthers.contains(result.previousNumber);
    // With no pedometer to bring along, an entry that was already in the target class keeps the
    // one it has, so newNumber can be set while previousNumber is 0.
    if (!result.pedometerTaken) {
        if (pedometer)
            result.entry->setPedometer(pedometer);
    } else {
        const PedometerPtr own = result.entry->pedometer();
        // After a merge the existing entry may hold a pedometer of its own, say 12; it stays if no
        // other entry uses 12. An entry that changed class itself still holds the taken pedometer,
        // so it gets one from FreePedometer.
        const bool ownIsFree = own && own != pedometer && !usedByOthers.contains(own->pedometerNumber());
        if (!ownIsFree)
            result.entry->setPedometer(FreePedometer::forClass(target));
    }
    const PedometerPtr now = result.entry->pedometer();
    result.newNumber = now ? now->pedometerNumber() : 0;
    return result;
}

void RosterMove::reportFailure(const PeClassPtr& from)
{
    Alert alert;
    alert.style = AlertStyle::Warning;
    alert.messageText = Strings::localized(QStringLiteral("TREE_MOVE_FAILED_TITLE"));
    alert.informativeText = Strings::localized(QStringLiteral("TREE_MOVE_FAILED_INFO"))
                                .arg(from ? from->peClassName() : QString());
    alert.buttons = {Strings::localized(QStringLiteral("OK_BUTTON_TITLE"))};
    AlertPresenter::shared().runModal(alert);
}

void RosterMove::reportPedometerChange(const Result& result, const PeClassPtr& target)
{
    Alert alert;
    alert.style = AlertStyle::Informational;
    alert.messageText = Strings::localized(QStringLiteral("TREE_MOVE_PEDOMETER_TAKEN_TITLE"));
    // The text and the number of arguments are chosen by the same test: four values when there is
    // a new number, three when newNumber is 0.
    const QString key = result.newNumber != 0 ? QStringLiteral("TREE_MOVE_PEDOMETER_TAKEN_INFO")
                                              : QStringLiteral("TREE_MOVE_NO_PEDOMETER_INFO");
    // One pass: the class and student names are never read as placeholders.
    const QString previous = QString::number(result.previousNumber);
    const QString className = target ? target->peClassName() : QString();
    const QString student = TreeModelAccess::labelOf(result.entry);
    alert.informativeText = result.newNumber != 0
        ? Strings::localized(key).arg(previous, className, student, QString::number(result.newNumber))
        : Strings::localized(key).arg(previous, className, student);
    alert.buttons = {Strings::localized(QStringLiteral("OK_BUTTON_TITLE"))};
    AlertPresenter::shared().runModal(alert);
}
