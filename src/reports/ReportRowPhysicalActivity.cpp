#include "ReportRowPhysicalActivity.h"

#include "ReportRowFields.h"

ReportRowPhysicalActivity::ReportRowPhysicalActivity(const PhysActReport& report)
    : m_instructor(report.instructorName()),
      m_grade(report.gradeName()),
      m_peClass(report.className()),
      m_firstName(report.studentFirstName()),
      m_lastName(report.studentLastName()),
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

QVariant ReportRowPhysicalActivity::value(const QString& field) const
{
    return ReportRowFields::read(*this, field);
}

QStringList ReportRowPhysicalActivity::fieldNames()
{
    return ReportRowFields::names<ReportRowPhysicalActivity>();
}
