#pragma once

#include "DatabaseQueue.h"
#include "ReportColumns.h"
#include "ReportQueryResult.h"
#include "ReportStatement.h"

#include <QDate>
#include <QLocale>
#include <QList>
#include <QString>
#include <QUuid>

class ResultSet;

enum SummaryTimeFrame : qint64 { SummaryTimeFrameWeekly = 1, SummaryTimeFrameMonthly = 2, SummaryTimeFrameClass = 3 };

// One line of the weekly, monthly or per-class summary: a student's (or a class's) totals over a
// week, a month or the whole range. A plain value: copying it gives the "Total" rows their start.
class SummaryReport {
public:
    // Where the record's columns are in a result set, looked up once per statement.
    struct Columns : ReportColumns::Totals {
        explicit Columns(const ResultSet& rows);
        int studentNumber, studentId, pedNumber, startDate;
    };

    SummaryReport() = default;
    explicit SummaryReport(const ResultSet& row);
    SummaryReport(const ResultSet& row, const Columns& columns);

    // The chosen days run from firstDay to lastDay, both included, in local time. A week starts
    // on the locale's first day of the week, as the date range's weeks do, and is labelled by it.
    static ReportQueryResult<SummaryReport> getSummaryReportForTimeFrame(
        SummaryTimeFrame timeFrame, const QList<QUuid>& rosterIds, const QDate& firstDay,
        const QDate& lastDay, const DatabaseQueuePtr& queue, const QLocale& locale = QLocale());
    static ReportQueryResult<SummaryReport> getWeeklySummaryReportForRosters(
        const QList<QUuid>& rosterIds, const QDate& firstDay, const QDate& lastDay,
        const DatabaseQueuePtr& queue, const QLocale& locale = QLocale());
    static ReportQueryResult<SummaryReport> getMonthlySummaryReportForRosters(
        const QList<QUuid>& rosterIds, const QDate& firstDay, const QDate& lastDay,
        const DatabaseQueuePtr& queue);
    static ReportQueryResult<SummaryReport> getClassSummaryReportForRosters(
        const QList<QUuid>& rosterIds, const QDate& firstDay, const QDate& lastDay,
        const DatabaseQueuePtr& queue);

    static ReportStatement statement(SummaryTimeFrame timeFrame, const QList<QUuid>& rosterIds,
                                     const QDate& firstDay, const QDate& lastDay,
                                     WorkoutAccess access = WorkoutAccess::ByRoster,
                                     const QLocale& locale = QLocale());

    // The locale's first day of the week as SQLite's weekday number: Sunday 0, Monday 1 .. Saturday 6.
    static int firstWeekday(const QLocale& locale);

    QString instructorName() const { return m_instructorName; }
    void setInstructorName(const QString& v) { m_instructorName = v; }
    QString gradeName() const { return m_gradeName; }
    void setGradeName(const QString& v) { m_gradeName = v; }
    QString className() const { return m_className; }
    void setClassName(const QString& v) { m_className = v; }
    QUuid classId() const { return m_classId; }
    void setClassId(const QUuid& v) { m_classId = v; }
    QString firstName() const { return m_firstName; }
    void setFirstName(const QString& v) { m_firstName = v; }
    QString lastName() const { return m_lastName; }
    void setLastName(const QString& v) { m_lastName = v; }
    QString studentNumber() const { return m_studentNumber; }
    void setStudentNumber(const QString& v) { m_studentNumber = v; }
    QUuid studentUUID() const { return m_studentUUID; }
    void setStudentUUID(const QUuid& v) { m_studentUUID = v; }
    // -1 when the roster entry has no pedometer.
    qint32 pedNum() const { return m_pedNum; }
    void setPedNum(qint32 v) { m_pedNum = v; }
    // The week or month start as "yyyy-MM-dd" ("" when the read time could not be read).
    QString weekOf() const { return m_weekOf; }
    void setWeekOf(const QString& v) { m_weekOf = v; }
    qint32 steps() const { return m_steps; }
    void setSteps(qint32 v) { m_steps = v; }
    qint32 avgSteps() const { return m_avgSteps; }
    void setAvgSteps(qint32 v) { m_avgSteps = v; }
    qint32 mvpa() const { return m_mvpa; }
    void setMvpa(qint32 v) { m_mvpa = v; }
    qint32 avgMvpa() const { return m_avgMvpa; }
    void setAvgMvpa(qint32 v) { m_avgMvpa = v; }
    qint32 activityTime() const { return m_activityTime; }
    void setActivityTime(qint32 v) { m_activityTime = v; }
    qint32 avgActivityTime() const { return m_avgActivityTime; }
    void setAvgActivityTime(qint32 v) { m_avgActivityTime = v; }
    qint32 days() const { return m_days; }
    void setDays(qint32 v) { m_days = v; }

private:
    QString m_instructorName;
    QString m_gradeName;
    QString m_className;
    QUuid m_classId;
    QString m_firstName;
    QString m_lastName;
    QString m_studentNumber;
    QUuid m_studentUUID;
    qint32 m_pedNum = 0;
    QString m_weekOf;
    qint32 m_steps = 0;
    qint32 m_avgSteps = 0;
    qint32 m_mvpa = 0;
    qint32 m_avgMvpa = 0;
    qint32 m_activityTime = 0;
    qint32 m_avgActivityTime = 0;
    qint32 m_days = 0;
};
