#pragma once

#include "SummaryReport.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

// One line of the weekly summary table and PDF, read by field name.
class ReportRowWeeklySummary {
    Q_GADGET
    Q_PROPERTY(QString instructor READ instructor CONSTANT)
    Q_PROPERTY(QString grade READ grade CONSTANT)
    Q_PROPERTY(QString peClass READ peClass CONSTANT)
    Q_PROPERTY(QString firstName READ firstName CONSTANT)
    Q_PROPERTY(QString lastName READ lastName CONSTANT)
    Q_PROPERTY(qint64 pedNum READ pedNum CONSTANT)
    Q_PROPERTY(QString timeRange READ timeRange CONSTANT)
    Q_PROPERTY(qint32 days READ days CONSTANT)
    Q_PROPERTY(qint32 steps READ steps CONSTANT)
    Q_PROPERTY(qint32 avgSteps READ avgSteps CONSTANT)
    Q_PROPERTY(qint32 activityTime READ activityTime CONSTANT)
    Q_PROPERTY(qint32 avgActivityTime READ avgActivityTime CONSTANT)
    Q_PROPERTY(qint32 mvpa READ mvpa CONSTANT)
    Q_PROPERTY(qint32 avgMvpa READ avgMvpa CONSTANT)

public:
    explicit ReportRowWeeklySummary(const SummaryReport& summary);

    QString instructor() const { return m_instructor; }
    QString grade() const { return m_grade; }
    QString peClass() const { return m_peClass; }
    QString firstName() const { return m_firstName; }
    QString lastName() const { return m_lastName; }
    // -1 on a Total row and for an entry without a pedometer; shown as an empty cell.
    qint64 pedNum() const { return m_pedNum; }
    // The week or month start ("yyyy-MM-dd"), or "Total".
    QString timeRange() const { return m_timeRange; }
    qint32 days() const { return m_days; }
    qint32 steps() const { return m_steps; }
    qint32 avgSteps() const { return m_avgSteps; }
    qint32 activityTime() const { return m_activityTime; }
    qint32 avgActivityTime() const { return m_avgActivityTime; }
    qint32 mvpa() const { return m_mvpa; }
    qint32 avgMvpa() const { return m_avgMvpa; }

    // A field by its name; a null QVariant for a name the row does not have.
    QVariant value(const QString& field) const;
    static QStringList fieldNames();

private:
    QString m_instructor;
    QString m_grade;
    QString m_peClass;
    QString m_firstName;
    QString m_lastName;
    qint64 m_pedNum;
    QString m_timeRange;
    qint32 m_days;
    qint32 m_steps;
    qint32 m_avgSteps;
    qint32 m_activityTime;
    qint32 m_avgActivityTime;
    qint32 m_mvpa;
    qint32 m_avgMvpa;
};
