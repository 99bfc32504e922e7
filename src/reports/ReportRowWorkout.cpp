/*
 * Builds workout rows from a record or straight from a result set, and works out the values
 * derived from their numbers. The reader keeps one block of names per roster id and hands it to
 * each row with that id, while the numbers are read anew for every row. Dates, rates and
 * percentages are computed on each call, so no stored copy has to be kept in step.
 */
#include "ReportRowWorkout.h"

#include "DisplayValueTransformers.h"
#include "ReportColumns.h"
#include "ReportQuery.h"
#include "ResultSet.h"

#include <QLocale>

ReportRowWorkout::ReportRowWorkout(const WorkoutReport& workout) : m_numbers(workout.numbers())
{
    // Rows made from records each get a block of their own; only the reader shares them.
    auto* entry = new ReportRowWorkoutEntry;
    entry->instructorName = workout.instructorName();
    entry->classname = workout.className();
    entry->gradeName = workout.gradeName();
    entry->studentFirstname = workout.studentFirstName();
    entry->studentLastname = workout.studentLastName();
    entry->studentNumber = workout.studentNumber();
    entry->pedoNumber = workout.pedometerID();
    // The block is filled before it goes behind a pointer to const, because rows that share it
    // must not change it.
    m_entry = QExplicitlySharedDataPointer<const ReportRowWorkoutEntry>(entry);
}

ReportRowWorkout::Reader::Reader(const ResultSet& rows)
    : m_columns(rows), m_rosterId(rows.columnIndex(QStringLiteral("RosterId")))
{
}

ReportRowWorkout ReportRowWorkout::Reader::row(const ResultSet& row)
{
    using namespace ReportColumns;
    const WorkoutReport::Columns& c = m_columns;
    ReportRowWorkout made;
    // Every workout of a roster entry joins the same names and pedometer.
    const QByteArray roster = m_rosterId < 0 ? QByteArray() : row.dataForColumnIndex(m_rosterId);
    // Without a roster id column the lookup yields end(), so each row builds its own block and
    // nothing is cached.
    auto found = m_rosterId < 0 ? m_entries.end() : m_entries.find(roster);
    if (found == m_entries.end()) {
        auto* entry = new ReportRowWorkoutEntry;
        entry->instructorName = text(row, c.instructorName);
        entry->classname = text(row, c.className);
        entry->gradeName = text(row, c.gradeName);
        entry->studentFirstname = text(row, c.firstName);
        entry->studentLastname = text(row, c.lastName);
        entry->studentNumber = text(row, c.studentNumber);
        entry->pedoNumber = ReportQuery::clampToInt32(pedometerNumber(row, c.pedNumber));
        made.m_entry = QExplicitlySharedDataPointer<const ReportRowWorkoutEntry>(entry);
        if (m_rosterId >= 0)
            m_entries.insert(roster, made.m_entry);
    } else {
        made.m_entry = *found;
    }
    made.m_numbers = WorkoutReport::Numbers(row, c);
    return made;
}

QString ReportRowWorkout::date() const
{
    // The time is converted to local time first, so the printed day depends on the machine's time
    // zone.
    const QDateTime& readTime = m_numbers.readTime;
    return readTime.isValid() ? QLocale().toString(readTime.toLocalTime(), QStringLiteral("M-d-yy"))
                                : QStringLiteral("");
}

QString ReportRowWorkout::time() const
{
    const QDateTime& readTime = m_numbers.readTime;
    return readTime.isValid() ? QLocale().toString(readTime.toLocalTime(), QStringLiteral("h:mm Ap"))
                                : QStringLiteral("");
}

qint64 ReportRowWorkout::stepsPerMinute() const
{
    // Zero or negative activity time gives 0 instead of a division by it. The fraction is cut, not
    // rounded: 100 steps with an activity time of 90 make 6000 / 90 = 66.7, returned as 66.
    if (!(activityTime() > 0))
        return 0;
    // In 64 bits: a 32-bit product of steps and 60 overflows past about 35 million steps.
    return qint64(double(qint64(steps()) * 60) / double(activityTime()));
}

double ReportRowWorkout::percentMVPA() const
{
    // The result is a fraction, not a number out of 100: 45 of 180 gives 0.25. Passing through
    // float keeps about seven significant digits.
    if (activityTime() > 0 && mvpa() > 0)
        return double(float(double(mvpa()) / double(activityTime())));
    return 0;
}

QString ReportRowWorkout::percentMVPAString() const
{
    return DisplayValueTransformers::percentage(percentMVPA());
}

qint64 ReportRowWorkout::mvpaBand(int band) const
{
    const int index = WorkoutReport::bandIndex(band);
    // The sign is tested before indexing, as a negative index would read outside the array.
    return index < 0 ? 0 : m_numbers.bands[index];
}
