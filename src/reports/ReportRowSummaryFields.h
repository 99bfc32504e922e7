#pragma once

#include "ReportRowStudent.h"
#include "SummaryReport.h"

#include <QString>

// The fields of a summary row, taken from a summary record. The quick, monthly and weekly rows
// carry the same fields and differ only in the width of the pedometer number.
template <typename PedNumber>
class ReportRowSummaryFields : public ReportRowStudent {
public:
    explicit ReportRowSummaryFields(const SummaryReport& summary)
        : ReportRowStudent(summary.instructorName(), summary.gradeName(), summary.className(), summary.firstName(),
                           summary.lastName()),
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

    // -1 on a Total row and for an entry without a pedometer; shown as an empty cell.
    PedNumber pedNum() const { return m_pedNum; }
    // The week or month start ("yyyy-MM-dd"), or "Total".
    QString timeRange() const { return m_timeRange; }
    qint32 days() const { return m_days; }
    qint32 steps() const { return m_steps; }
    qint32 avgSteps() const { return m_avgSteps; }
    qint32 activityTime() const { return m_activityTime; }
    qint32 avgActivityTime() const { return m_avgActivityTime; }
    qint32 mvpa() const { return m_mvpa; }
    qint32 avgMvpa() const { return m_avgMvpa; }

private:
    PedNumber m_pedNum;
    QString m_timeRange;
    qint32 m_days;
    qint32 m_steps;
    qint32 m_avgSteps;
    qint32 m_activityTime;
    qint32 m_avgActivityTime;
    qint32 m_mvpa;
    qint32 m_avgMvpa;
};
