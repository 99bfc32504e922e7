#pragma once

#include "DatabaseQueue.h"
#include "ReportColumns.h"
#include "ReportQueryResult.h"
#include "ReportStatement.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QUuid>

class ResultSet;

// One student's totals and daily averages over the whole range, for the physical-activity report.
class PhysActReport {
public:
    // Where the record's columns are in a result set, looked up once per statement.
    struct Columns : ReportColumns::Totals {
        using Totals::Totals;
    };

    PhysActReport() = default;
    explicit PhysActReport(const ResultSet& row);
    PhysActReport(const ResultSet& row, const Columns& columns);

    // The chosen days run from firstDay to lastDay, both included, in local time.
    static ReportQueryResult<PhysActReport> getPhysActReportForRosters(
        const QList<QUuid>& rosterIds, const QDate& firstDay, const QDate& lastDay,
        const DatabaseQueuePtr& queue);
    static ReportStatement statement(const QList<QUuid>& rosterIds, const QDate& firstDay,
                                     const QDate& lastDay, WorkoutAccess access = WorkoutAccess::ByRoster);

    // The made-up student of the sample page: random names, 12456 steps, 160 s MVPA, 3600 s of
    // activity over 2 days, and the averages by whole division (6228, 80, 1800).
    static PhysActReport ReportWithDemoData();

    QString instructorName() const { return m_instructorName; }
    void setInstructorName(const QString& v) { m_instructorName = v; }
    QString gradeName() const { return m_gradeName; }
    void setGradeName(const QString& v) { m_gradeName = v; }
    QString className() const { return m_className; }
    void setClassName(const QString& v) { m_className = v; }
    QString studentFirstName() const { return m_studentFirstName; }
    void setStudentFirstName(const QString& v) { m_studentFirstName = v; }
    QString studentLastName() const { return m_studentLastName; }
    void setStudentLastName(const QString& v) { m_studentLastName = v; }
    qint64 steps() const { return m_steps; }
    void setSteps(qint64 v) { m_steps = v; }
    qint64 avgSteps() const { return m_avgSteps; }
    void setAvgSteps(qint64 v) { m_avgSteps = v; }
    qint64 mvpa() const { return m_mvpa; }
    void setMvpa(qint64 v) { m_mvpa = v; }
    qint64 avgMvpa() const { return m_avgMvpa; }
    void setAvgMvpa(qint64 v) { m_avgMvpa = v; }
    qint64 actTime() const { return m_actTime; }
    void setActTime(qint64 v) { m_actTime = v; }
    qint64 avgActTime() const { return m_avgActTime; }
    void setAvgActTime(qint64 v) { m_avgActTime = v; }
    qint64 days() const { return m_days; }
    void setDays(qint64 v) { m_days = v; }
    QUuid classId() const { return m_classId; }

    QString studentFullName() const { return m_studentFirstName + QLatin1Char(' ') + m_studentLastName; }

private:
    QString m_instructorName;
    QString m_gradeName;
    QString m_className;
    QString m_studentFirstName;
    QString m_studentLastName;
    qint64 m_steps = 0;
    qint64 m_avgSteps = 0;
    qint64 m_mvpa = 0;
    qint64 m_avgMvpa = 0;
    qint64 m_actTime = 0;
    qint64 m_avgActTime = 0;
    qint64 m_days = 0;
    QUuid m_classId;
};
