#pragma once

#include "DatabaseQueue.h"
#include "ModelTypes.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QtGlobal>

#include <set>

// Choosing pedometers for the entries of one class. Pedometers are unique within a class only: a
// pedometer another class uses is free here. The class's numbers are read once, and the file's
// pedometers once when the first free one is chosen, so a class list of thousands of students does
// not read them again for every row, and giving one entry a named pedometer does not read them at all.
class FreePedometer {
public:
    // `reserved` numbers are never handed out as free ones.
    explicit FreePedometer(const PeClassPtr& peClass, const QSet<qint64>& reserved = {});

    // The first pedometer, by ascending number, that the class does not use and that is not
    // reserved; else a new one numbered max(1, highest) + 1; past the largest number, the lowest
    // number from 1 that the class does not use. Nothing when every number is taken. The class
    // uses it from now on.
    PedometerPtr take();
    // The pedometer with that number, made when the file has none; the class uses it from now on.
    PedometerPtr takeNumbered(qint64 pedometerNumber);
    // An entry of the class gave up the number.
    void release(qint64 pedometerNumber);
    // Whether an entry of the class other than `roster` holds the number.
    bool isUsedByOther(qint64 pedometerNumber, const RosterPtr& roster) const;

    // One choice, for one new entry.
    static PedometerPtr forClass(const PeClassPtr& peClass, const QSet<qint64>& reserved = {});
    // The numbers the class's entries hold (other than `except`).
    static QSet<qint64> numbersUsedIn(const PeClassPtr& peClass, const RosterPtr& except = nullptr);

private:
    bool isOffered(qint64 number) const;
    void use(qint64 number);
    PedometerPtr known(const PedometerPtr& pedometer);
    void loadPedometers();

    DatabaseQueuePtr m_queue;
    QSet<qint64> m_reserved;
    // Whether the file's pedometers below have been read.
    bool m_loaded = false;
    // How many entries of the class hold each number.
    QHash<qint64, int> m_uses;
    // The first record of each number, as the look-ups by number find it.
    QMap<qint64, PedometerPtr> m_byNumber;
    // Numbers of records within 1 ... maximum that the class does not use and that are not reserved.
    std::set<qint64> m_free;
    qint64 m_highest = 0;
};
