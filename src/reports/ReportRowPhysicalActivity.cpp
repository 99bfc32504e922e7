/*
 * Fills a physical-activity row from one report record, copying totals as they are.
 */
#include "ReportRowPhysicalActivity.h"

// The average getters are called only when days is above 0; a zero or negative count gives 0 for
// all three.
ReportRowPhysicalActivity::ReportRowPhysicalActivity(const PhysActReport& report)
    : ReportRowStudent(report.instructorName(), report.gradeName(), report.className(), report.studentFirstName(),
                       report.studentLastName()),
      m_studentName(report.studentFullName()),
      m_days(report.days()),
      m_steps(report.steps()),
      m_avgSteps(report.days() > 0 ? report.avgSteps() : 0),
      m_activityTime(report.actTime()),
      m_avgActivity(report.days() > 0 ? report.avgActTime() : 0),
      m_mvpa(report.mvpa()),
      m_avgMvpa(report.days() > 0 ? report.avgMvpa() : 0)
{
}
