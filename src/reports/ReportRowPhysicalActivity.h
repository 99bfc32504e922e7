/*
 * Holds one student's activity totals and averages as plain values and exposes them as gadget
 * properties. The names come from ReportRowStudent, and ReportRow adds the lookup by field name,
 * which reads these properties through the class's meta-object.
 */
#pragma once

#include "PhysActReport.h"
#include "ReportRow.h"
#include "ReportRowStudent.h"

#include <QObject>
#include <QString>

// One student of the physical-activity table and printed report, read by field name.
class ReportRowPhysicalActivity : public ReportRowStudent, public ReportRow<ReportRowPhysicalActivity> {
    // The property names are the field names that value() accepts, so renaming one makes lookups
    // by the old name return a null QVariant. Their order here is the order fieldNames() lists
    // them in.
    Q_GADGET
    Q_PROPERTY(QString instructor READ instructor CONSTANT)
    Q_PROPERTY(QString grade READ grade CONSTANT)
    Q_PROPERTY(QString peClass READ peClass CONSTANT)
    Q_PROPERTY(QString firstName READ firstName CONSTANT)
    Q_PROPERTY(QString lastName READ lastName CONSTANT)
    Q_PROPERTY(QString studentName READ studentName CONSTANT)
    Q_PROPERTY(qint64 days READ days CONSTANT)
    Q_PROPERTY(qint64 steps READ steps CONSTANT)
    Q_PROPERTY(qint64 avgSteps READ avgSteps CONSTANT)
    Q_PROPERTY(qint64 activityTime READ activityTime CONSTANT)
    Q_PROPERTY(qint64 avgActivity READ avgActivity CONSTANT)
    Q_PROPERTY(qint64 mvpa READ mvpa CONSTANT)
    Q_PROPERTY(qint64 avgMvpa READ avgMvpa CONSTANT)

public:
    explicit ReportRowPhysicalActivity(const PhysActReport& report);

    QString studentName() const { return m_studentName; }
    qint64 days() const { return m_days; }
    qint64 steps() const { return m_steps; }
    // The averages are 0 when there are no days, whatever the record holds.
    qint64 avgSteps() const { return m_avgSteps; }
    qint64 activityTime() const { return m_activityTime; }
    qint64 avgActivity() const { return m_avgActivity; }
    qint64 mvpa() const { return m_mvpa; }
    qint64 avgMvpa() const { return m_avgMvpa; }

private:
    QString m_studentName;
    // The numbers have no default values, so the constructor must initialise each one.
    qint64 m_days;
    qint64 m_steps;
    qint64 m_avgSteps;
    qint64 m_activityTime;
    qint64 m_avgActivity;
    qint64 m_mvpa;
    qint64 m_avgMvpa;
};
