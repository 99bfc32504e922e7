/*
 * Turns a workout record into display values once, at construction, so the getters have nothing
 * left to format.
 */
#include "ReportRowWorkout.h"

#include "DisplayValueTransformers.h"

#include <QLocale>

#include <cmath>

// Times are whole seconds on screen; a value that cannot be truncated shows as nothing.
static qint64 truncated(double seconds)
{
    // NaN, infinities and magnitudes near the qint64 limit (about 9.22e18) are caught first, since
    // casting such a double is undefined.
    if (!std::isfinite(seconds) || std::fabs(seconds) >= 9.2e18)
        return 0;
    // The cast drops the fraction toward zero: 59.9 gives 59.
    return qint64(seconds);
}

ReportRowWorkout::ReportRowWorkout(const WorkoutReport& workout)
    : m_instructorName(workout.instructorName()),
      m_classname(workout.className()),
      m_gradeName(workout.gradeName()),
      m_studentFirstname(workout.studentFirstName()),
      m_studentLastname(workout.studentLastName()),
      m_studentNumber(workout.studentNumber()),
      m_pedoNumber(workout.pedometerID()),
      m_steps(workout.step()),
      m_stepsPerMinute(workout.stepsPerMinute()),
      m_percentMVPAString(DisplayValueTransformers::percentage(double(workout.percentMVPA()))),
      m_mvpa(truncated(workout.mvpa())),
      m_activityTime(truncated(workout.actTime())),
      m_spm(workout.spm()),
      m_workoutId(workout.workoutId()),
      m_readTime(workout.readTime()),
      m_percentMVPA(workout.percentMVPA())
{
    const QLocale locale;
    if (m_readTime.isValid()) {
        const QDateTime local = m_readTime.toLocalTime();
        m_date = locale.toString(local, QStringLiteral("M-d-yy"));
        m_time = locale.toString(local, QStringLiteral("h:mm Ap"));
    } else {
        m_date = QStringLiteral("");
        m_time = QStringLiteral("");
    }
    // Slot i holds band 80 + 10 * i, so slot 3 is band 110, the one mvpa110 returns.
    for (int i = 0; i < WorkoutReport::bandCount; ++i)
        m_bands[i] = truncated(workout.mvpaBand(80 + 10 * i));
}

qint64 ReportRowWorkout::mvpaBand(int band) const
{
    // A negative index marks an unknown band and must not reach the array.
    const int index = WorkoutReport::bandIndex(band);
    return index < 0 ? 0 : m_bands[index];
}
