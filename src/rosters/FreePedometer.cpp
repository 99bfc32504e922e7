/*
 * Picks pedometers by number, treating one as taken only when the given class uses it or the
 * caller has reserved it. forClass() tries an existing record, then a number above the highest
 * one, then the first gap from 1 upward; numbersUsedIn() supplies the numbers in use. Without a
 * database queue, no pedometer is returned.
 */
#include "FreePedometer.h"

#include "DBContext.h"
#include "PeClass.h"
#include "Pedometer.h"
#include "Roster.h"

#include <algorithm>

// A null class gives an empty set, and entries without a pedometer add nothing.
QSet<qint64> FreePedometer::numbersUsedIn(const PeClassPtr& peClass, const RosterPtr& except)
{
    QSet<qint64> used;
    if (!peClass)
        return used;
    for (const RosterPtr& roster : peClass->enumeratorOfRosters()) {
        if (roster != except && roster->pedometer())
            used.insert(roster->pedometer()->pedometerNumber());
    }
    return used;
}

PedometerPtr FreePedometer::forClass(const PeClassPtr& peClass, const QSet<qint64>& reserved)
{
    const DatabaseQueuePtr queue = DBContext::shared().dbQueue();
    if (!queue)
        return nullptr;
    const QSet<qint64> used = numbersUsedIn(peClass);
    const QList<PedometerPtr> all = Pedometer::pedometers(queue);
    qint64 highest = 0;
    for (const PedometerPtr& pedometer : all) {
        const qint64 number = pedometer->pedometerNumber();
        // A file may hold records numbered outside 1 ... maximum; no reader can read such a one.
        if (number < 1 || number > Pedometer::maximumPedometerNumber)
            continue;
        highest = std::max(highest, number);
        if (!used.contains(number) && !reserved.contains(number))
            return pedometer;
    }
    // With records 1 to 3 all taken, next is 4; if 4 is reserved, it moves on to 5. With no usable
    // record it starts at 2.
    qint64 next = std::max<qint64>(1, highest) + 1;
    while (reserved.contains(next) || used.contains(next))
        ++next;
    if (next <= Pedometer::maximumPedometerNumber)
        return Pedometer::initWithDbQueue(queue, next, QString());
    // Past the largest number: the lowest number the class leaves free.
    for (qint64 number = 1; number <= Pedometer::maximumPedometerNumber; ++number) {
        if (!used.contains(number) && !reserved.contains(number))
            return findOrCreate(number);
    }
    return nullptr;
}

PedometerPtr FreePedometer::findOrCreate(qint64 pedometerNumber)
{
    const DatabaseQueuePtr queue = DBContext::shared().dbQueue();
    if (!queue)
        return nullptr;
    return Pedometer::getWithPedometerNumber(pedometerNumber, QString(), queue);
}
