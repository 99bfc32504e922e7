/*
 * Collects summary records by student and works out a total for each student. Sums run in 64 bits
 * and are narrowed to the records' 32-bit fields as they are stored. groupedByStudent calls
 * totalOf once per group when totals are wanted, and its groups hold at least one record each.
 */
#include "StudentTotals.h"

#include <QHash>

#include <limits>

namespace {

// Clamps instead of casting, because a cast would wrap: 3,000,000,000 becomes 2,147,483,647, not a
// negative number.
qint32 saturated(qint64 value)
{
    if (value > std::numeric_limits<qint32>::max())
        return std::numeric_limits<qint32>::max();
    if (value < std::numeric_limits<qint32>::min())
        return std::numeric_limits<qint32>::min();
    return static_cast<qint32>(value);
}

qint32 average(qint64 sum, qint64 days)
{
    return days == 0 ? 0 : saturated(sum / days);
}

} // namespace

namespace StudentTotals {

SummaryReport totalOf(const QList<SummaryReport>& group)
{
    if (group.isEmpty())
        return {};
    qint64 steps = 0, mvpa = 0, activity = 0, days = 0;
    for (const SummaryReport& record : group) {
        steps += record.steps();
        mvpa += record.mvpa();
        activity += record.activityTime();
        days += record.days();
    }
    // Starting from a copy keeps the student's identity and whatever else is not overwritten
    // below.
    SummaryReport total = group.first();
    total.setSteps(saturated(steps));
    total.setMvpa(saturated(mvpa));
    total.setActivityTime(saturated(activity));
    total.setDays(saturated(days));
    // The averages use the unclamped sums: 3,000,000,000 steps over 2 days average 1,500,000,000,
    // although the stored total stops at the limit.
    total.setAvgSteps(average(steps, days));
    total.setAvgActivityTime(average(activity, days));
    total.setAvgMvpa(average(mvpa, days));
    total.setWeekOf(QStringLiteral("Total"));
    total.setInstructorName(QStringLiteral(""));
    total.setGradeName(QStringLiteral(""));
    total.setClassName(QStringLiteral(""));
    total.setPedNum(-1);
    return total;
}

QList<SummaryReport> groupedByStudent(const QList<SummaryReport>& records, bool withTotals)
{
    // One pass: each student's records collect under the position where the student first showed.
    QHash<QUuid, qsizetype> groupOf;
    QList<QList<SummaryReport>> groups;
    groupOf.reserve(records.size());
    for (const SummaryReport& record : records) {
        auto found = groupOf.constFind(record.studentUUID());
        if (found == groupOf.constEnd()) {
            // The size before the append is the new group's index, so the insert has to come
            // first.
            found = groupOf.insert(record.studentUUID(), groups.size());
            groups.append(QList<SummaryReport>());
        }
        groups[*found].append(record);
    }
    QList<SummaryReport> out;
    out.reserve(records.size() + (withTotals ? groups.size() : 0));
    for (const QList<SummaryReport>& group : groups) {
        out.append(group);
        if (withTotals)
            out.append(totalOf(group));
    }
    return out;
}

}
