#include "ReportRowWorkout.h"

#include "DisplayValueTransformers.h"
#include "ReportColumns.h"
#include "ReportQuery.h"
#include "ResultSet.h"

#include <QLocale>

#include <cmath>
#include <limits>

// Times are whole seconds on screen; a value that cannot be truncated shows as nothing.
static qint32 truncated(double seconds)
{
    if (!std::isfinite(seconds))
        return 0;
    const double whole = std::trunc(seconds);
    if (whole > std::numeric_limits<qint32>::max() || whole < std::numeric_limits<qint32>::min())
        return 0;
    return qint32(whole);
}

ReportRowWorkout::ReportRowWorkout(const WorkoutReport& workout)
    : m_workoutId(workout.workoutId()),
      m_readTime(workout.readTime()),
      m_steps(workout.step()),
      m_spm(workout.spm())
{
    auto* entry = new ReportRowWorkoutEntry;
    entry->instructorName = workout.instructorName();
    entry->classname = workout.className();
    entry->gradeName = workout.gradeName();
    entry->studentFirstname = workout.studentFirstName();
    entry->studentLastname = workout.studentLastName();
    entry->studentNumber = workout.studentNumber();
    entry->pedoNumber = workout.pedometerID();
    m_entry = QExplicitlySharedDataPointer<const ReportRowWorkoutEntry>(entry);
    double bands[WorkoutReport::bandCount];
    for (int i = 0; i < WorkoutReport::bandCount; ++i)
        bands[i] = workout.mvpaBand(80 + 10 * i);
    setTimes(workout.mvpa(), workout.actTime(), bands);
}

void ReportRowWorkout::setTimes(double mvpa, double activityTime, const double* bands)
{
    m_mvpa = truncated(mvpa);
    m_activityTime = truncated(activityTime);
    for (int i = 0; i < WorkoutReport::bandCount; ++i)
        m_bands[i] = truncated(bands[i]);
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
    made.m_steps = row.intForColumnIndex(c.steps);
    made.m_spm = row.intForColumnIndex(c.spm);
    made.m_workoutId = row.uuidForColumnIndex(c.workoutId);
    made.m_readTime = ReportColumns::readTime(row, c.readTime);
    made.m_mvpa = row.intForColumnIndex(c.mvpa);
    made.m_activityTime = row.intForColumnIndex(c.activeTime);
    for (int i = 0; i < WorkoutReport::bandCount; ++i)
        made.m_bands[i] = row.intForColumnIndex(c.bands[i]);
    return made;
}

QString ReportRowWorkout::date() const
{
    return m_readTime.isValid() ? QLocale().toString(m_readTime.toLocalTime(), QStringLiteral("M-d-yy"))
                                : QStringLiteral("");
}

QString ReportRowWorkout::time() const
{
    return m_readTime.isValid() ? QLocale().toString(m_readTime.toLocalTime(), QStringLiteral("h:mm Ap"))
                                : QStringLiteral("");
}

qint64 ReportRowWorkout::stepsPerMinute() const
{
    if (!(m_activityTime > 0))
        return 0;
    // In 64 bits: a 32-bit product of steps and 60 overflows past about 35 million steps.
    return qint64(double(qint64(m_steps) * 60) / double(m_activityTime));
}

double ReportRowWorkout::percentMVPA() const
{
    if (m_activityTime > 0 && m_mvpa > 0)
        return double(float(double(m_mvpa) / double(m_activityTime)));
    return 0;
}

QString ReportRowWorkout::percentMVPAString() const
{
    return DisplayValueTransformers::percentage(percentMVPA());
}

qint64 ReportRowWorkout::mvpaBand(int band) const
{
    const int index = WorkoutReport::bandIndex(band);
    return index < 0 ? 0 : m_bands[index];
}
