#pragma once

#include "ReportRow.h"
#include "WorkoutReport.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariant>

// One line of the workouts table and PDF, read by field name. Besides the shown fields it carries
// its workout's id (so a row of a sorted table still finds the record to delete) and its read
// time (so the date column sorts by date).
class ReportRowWorkout : public ReportRow<ReportRowWorkout> {
    Q_GADGET
    Q_PROPERTY(QString instructorName READ instructorName CONSTANT)
    Q_PROPERTY(QString classname READ classname CONSTANT)
    Q_PROPERTY(QString gradeName READ gradeName CONSTANT)
    Q_PROPERTY(QString studentFirstname READ studentFirstname CONSTANT)
    Q_PROPERTY(QString studentLastname READ studentLastname CONSTANT)
    Q_PROPERTY(QString studentNumber READ studentNumber CONSTANT)
    Q_PROPERTY(qint64 pedoNumber READ pedoNumber CONSTANT)
    Q_PROPERTY(QString date READ date CONSTANT)
    Q_PROPERTY(QString time READ time CONSTANT)
    Q_PROPERTY(qint32 steps READ steps CONSTANT)
    Q_PROPERTY(qint64 stepsPerMinute READ stepsPerMinute CONSTANT)
    Q_PROPERTY(QString percentMVPAString READ percentMVPAString CONSTANT)
    Q_PROPERTY(qint64 mvpa READ mvpa CONSTANT)
    Q_PROPERTY(qint64 activityTime READ activityTime CONSTANT)
    Q_PROPERTY(qint32 spm READ spm CONSTANT)
    Q_PROPERTY(qint64 mvpa80 READ mvpa80 CONSTANT)
    Q_PROPERTY(qint64 mvpa90 READ mvpa90 CONSTANT)
    Q_PROPERTY(qint64 mvpa100 READ mvpa100 CONSTANT)
    Q_PROPERTY(qint64 mvpa110 READ mvpa110 CONSTANT)
    Q_PROPERTY(qint64 mvpa120 READ mvpa120 CONSTANT)
    Q_PROPERTY(qint64 mvpa130 READ mvpa130 CONSTANT)
    Q_PROPERTY(qint64 mvpa140 READ mvpa140 CONSTANT)
    Q_PROPERTY(qint64 mvpa150 READ mvpa150 CONSTANT)
    Q_PROPERTY(qint64 mvpa160 READ mvpa160 CONSTANT)
    Q_PROPERTY(QString spmString READ spmString CONSTANT)
    Q_PROPERTY(QUuid workoutId READ workoutId CONSTANT)
    Q_PROPERTY(QDateTime readTime READ readTime CONSTANT)
    Q_PROPERTY(QDate readDay READ readDay CONSTANT)
    Q_PROPERTY(double percentMVPA READ percentMVPA CONSTANT)

public:
    explicit ReportRowWorkout(const WorkoutReport& workout);

    QString instructorName() const { return m_instructorName; }
    QString classname() const { return m_classname; }
    QString gradeName() const { return m_gradeName; }
    QString studentFirstname() const { return m_studentFirstname; }
    QString studentLastname() const { return m_studentLastname; }
    QString studentNumber() const { return m_studentNumber; }
    // -1 for an entry without a pedometer; shown as an empty cell.
    qint64 pedoNumber() const { return m_pedoNumber; }
    // "M-d-yy" (3-2-15) for the PDF; "" when the read time could not be read.
    QString date() const { return m_date; }
    // "h:mm AM" in the locale's marker; "" when the read time could not be read.
    QString time() const { return m_time; }
    qint32 steps() const { return m_steps; }
    qint64 stepsPerMinute() const { return m_stepsPerMinute; }
    QString percentMVPAString() const { return m_percentMVPAString; }
    qint64 mvpa() const { return m_mvpa; }
    qint64 activityTime() const { return m_activityTime; }
    qint32 spm() const { return m_spm; }
    // band 80, 90, ..., 160; 0 for any other value.
    qint64 mvpaBand(int band) const;
    qint64 mvpa80() const { return m_bands[0]; }
    qint64 mvpa90() const { return m_bands[1]; }
    qint64 mvpa100() const { return m_bands[2]; }
    qint64 mvpa110() const { return m_bands[3]; }
    qint64 mvpa120() const { return m_bands[4]; }
    qint64 mvpa130() const { return m_bands[5]; }
    qint64 mvpa140() const { return m_bands[6]; }
    qint64 mvpa150() const { return m_bands[7]; }
    qint64 mvpa160() const { return m_bands[8]; }
    QString spmString() const { return QString::number(m_spm); }

    QUuid workoutId() const { return m_workoutId; }
    // Invalid when the stored read time could not be read.
    QDateTime readTime() const { return m_readTime; }
    QDate readDay() const { return m_readTime.date(); }
    // The number behind percentMVPAString, for sorting.
    double percentMVPA() const { return m_percentMVPA; }

private:
    QString m_instructorName;
    QString m_classname;
    QString m_gradeName;
    QString m_studentFirstname;
    QString m_studentLastname;
    QString m_studentNumber;
    qint64 m_pedoNumber;
    QString m_date;
    QString m_time;
    qint32 m_steps;
    qint64 m_stepsPerMinute;
    QString m_percentMVPAString;
    qint64 m_mvpa;
    qint64 m_activityTime;
    qint32 m_spm;
    qint64 m_bands[WorkoutReport::bandCount];
    QUuid m_workoutId;
    QDateTime m_readTime;
    double m_percentMVPA;
};
