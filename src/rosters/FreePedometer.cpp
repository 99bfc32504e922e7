/*
 * Hands out pedometer numbers for the entries of one class by counting how many entries hold each
 * number. The constructor takes the counts from the class; the database records are read at the
 * first take, which then serves from an ordered set of free numbers. A choice counts as used at
 * once and release undoes one count, so successive calls of take give different numbers until one
 * is released.
 */
#include "FreePedometer.h"

#include "DBContext.h"
#include "PeClass.h"
#include "Pedometer.h"
#include "Roster.h"

#include <algorithm>

namespace {

bool withinNumbers(qint64 number)
{
    return number >= 1 && number <= Pedometer::maximumPedometerNumber;
}

} // namespace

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

FreePedometer::FreePedometer(const PeClassPtr& peClass, const QSet<qint64>& reserved)
    : m_queue(DBContext::shared().dbQueue())
    , m_reserved(reserved)
{
    if (!m_queue || !peClass)
        return;
    for (const RosterPtr& roster : peClass->enumeratorOfRosters()) {
        if (roster->pedometer())
            ++m_uses[roster->pedometer()->pedometerNumber()];
    }
}

void FreePedometer::loadPedometers()
{
    if (m_loaded)
        return;
    m_loaded = true;
    for (const PedometerPtr& pedometer : Pedometer::pedometers(m_queue)) {
        const qint64 number = pedometer->pedometerNumber();
        if (m_byNumber.contains(number))
            continue;
        m_byNumber.insert(number, pedometer);
        // A file may hold records numbered outside 1 ... maximum; no reader can read such a one.
        if (!withinNumbers(number))
            continue;
        m_highest = std::max(m_highest, number);
        // Numbers that takeNumbered gave out before this reading are already in m_uses, so they
        // are not offered again.
        if (isOffered(number))
            m_free.insert(number);
    }
}

bool FreePedometer::isOffered(qint64 number) const
{
    return !m_uses.contains(number) && !m_reserved.contains(number);
}

void FreePedometer::use(qint64 number)
{
    ++m_uses[number];
    m_free.erase(number);
}

// A null record passes through uncounted, so no number is marked as used without a pedometer
// behind it.
PedometerPtr FreePedometer::known(const PedometerPtr& pedometer)
{
    if (!pedometer)
        return nullptr;
    const qint64 number = pedometer->pedometerNumber();
    if (!m_byNumber.contains(number))
        m_byNumber.insert(number, pedometer);
    if (withinNumbers(number))
        m_highest = std::max(m_highest, number);
    use(number);
    return pedometer;
}

PedometerPtr FreePedometer::take()
{
    if (!m_queue)
        return nullptr;
    loadPedometers();
    if (!m_free.empty()) {
        // Copied out of the set, because use erases this very element. The set is ordered, so this
        // is the lowest free number.
        const qint64 number = *m_free.begin();
        use(number);
        return m_byNumber.value(number);
    }
    // With a highest number of 12 the search starts at 13; if 13 is reserved, the new record gets
    // 14.
    qint64 next = std::max<qint64>(1, m_highest) + 1;
    while (m_reserved.contains(next) || m_uses.contains(next))
        ++next;
    if (next <= Pedometer::maximumPedometerNumber)
        return known(Pedometer::initWithDbQueue(m_queue, next, QString()));
    // Past the largest number: the lowest number the class leaves free.
    for (qint64 number = 1; number <= Pedometer::maximumPedometerNumber; ++number) {
        // m_free is empty here, so a number found this way has no record yet and takeNumbered
        // makes one.
        if (isOffered(number))
            return takeNumbered(number);
    }
    return nullptr;
}

PedometerPtr FreePedometer::takeNumbered(qint64 pedometerNumber)
{
    if (!m_queue)
        return nullptr;
    if (!m_loaded) {
        // Until a free one is chosen the table is not read: one look-up by number does.
        const PedometerPtr pedometer = Pedometer::getWithPedometerNumber(pedometerNumber, QString(), m_queue);
        if (pedometer)
            use(pedometerNumber);
        return pedometer;
    }
    if (const PedometerPtr pedometer = m_byNumber.value(pedometerNumber)) {
        use(pedometerNumber);
        return pedometer;
    }
    return known(Pedometer::initWithDbQueue(m_queue, pedometerNumber, QString()));
}

void FreePedometer::release(qint64 pedometerNumber)
{
    const auto uses = m_uses.find(pedometerNumber);
    if (uses == m_uses.end())
        return;
    // Entries can share a number: from a count of 2 one release leaves 1, and the number stays
    // taken.
    if (--uses.value() > 0)
        return;
    m_uses.erase(uses);
    // Before the records are read m_byNumber is empty and nothing is put back here; loadPedometers
    // then finds the number unused by itself.
    if (withinNumbers(pedometerNumber) && m_byNumber.contains(pedometerNumber) && isOffered(pedometerNumber))
        m_free.insert(pedometerNumber);
}

bool FreePedometer::isUsedByOther(qint64 pedometerNumber, const RosterPtr& roster) const
{
    // The entry's own hold is taken off: a count of 1 that is its own becomes 0, while 2 leaves 1
    // for another entry.
    int uses = m_uses.value(pedometerNumber);
    if (roster && roster->pedometer() && roster->pedometer()->pedometerNumber() == pedometerNumber)
        --uses;
    return uses > 0;
}

PedometerPtr FreePedometer::forClass(const PeClassPtr& peClass, const QSet<qint64>& reserved)
{
    return FreePedometer(peClass, reserved).take();
}
