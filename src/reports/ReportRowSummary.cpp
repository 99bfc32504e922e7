#include "ReportRowSummary.h"

#include "ReportRowFields.h"

ReportRowSummary::ReportRowSummary(const SummaryReport& summary)
    : m_instructor(summary.instructorName()),
      m_grade(summary.gradeName()),
      m_peClass(summary.className()),
      m_firstName(summary.firstName()),
      m_lastName(summary.lastName()),
      m_pedNum(summary.pedNum()),
      m_timeRange(summary.weekOf()),
      m_days(summary.days()),
      m_steps(summary.steps()),
      m_avgSteps(summary.avgSteps()),
      m_activityTime(summary.activityTime()),
      m_avgActivityTime(summary.avgActivityTime()),
      m_mvpa(summary.mvpa()),
      m_avgMvpa(summary.avgMvpa())
{
}

QVariant ReportRowSummary::value(const QString& field) const
{
    return ReportRowFields::read(*this, field);
}

QStringList ReportRowSummary::fieldNames()
{
    return ReportRowFields::names<ReportRowSummary>();
}
