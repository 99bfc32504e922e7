#pragma once

#include "ReportRow.h"
#include "WorkoutReport.h"

#include <QDateTime>
#include <QExplicitlySharedDataPointer>
#include <QHash>
#include <QObject>
#include <QSharedData>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariant>

// What the workouts of one roster entry share in their rows.
struct ReportRowWorkoutEntry : QSharedData {
    QString instructorName;
    QString classname;
    QString gradeName;
    QString studentFirstname;
    QString studentLastname;
    QString studentNumber;
    qint64 pedoNumber = -1;
};

// One line of the workouts table and PDF, read by field name. Besides the shown fields it carries
// its workout's id (so a row of a sorted table still finds the workout to delete) and its read
// time (so the date column sorts by date). A district's year is over a million rows, so a row is
// lean: the names and pedometer of its roster entry are shared by all the entry's rows, and the
// texts that follow from its numbers are made when asked for.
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

    // Makes the rows of the workouts statement straight from its result set, reading an entry's
    // names once for all its workouts: the same rows as records would give.
    class Reader {
    public:
        explicit Reader(const ResultSet& rows);
        ReportRowWorkout row(const ResultSet& row);

    private:
        WorkoutReport::Columns m_columns;
        int m_rosterId;
        QHash<QByteArray, QExplicitlySharedDataPointer<const ReportRowWorkoutEntry>> m_entries;
    };

    QString instructorName() const { return m_entry->instructorName; }
    QString classname() const { return m_entry->classname; }
    QString gradeName() const { return m_entry->gradeName; }
    QString studentFirstname() const { return m_entry->studentFirstname; }
    QString studentLastname() const { return m_entry->studentLastname; }
    QString studentNumber() const { return m_entry->studentNumber; }
    // -1 for an entry without a pedometer; shown as an empty cell.
    qint64 pedoNumber() const { return m_entry->pedoNumber; }
    // "M-d-yy" (3-2-15) for the PDF; "" when the read time could not be read.
    QString date() const;
    // "h:mm AM" in the locale's marker; "" when the read time could not be read.
    QString time() const;
    qint32 steps() const { return m_numbers.steps; }
    qint64 stepsPerMinute() const;
    QString percentMVPAString() const;
    qint64 mvpa() const { return m_numbers.mvpa; }
    qint64 activityTime() const { return m_numbers.activeTime; }
    qint32 spm() const { return m_numbers.spm; }
    // band 80, 90, ..., 160; 0 for any other value.
    qint64 mvpaBand(int band) const;
    qint64 mvpa80() const { return m_numbers.bands[0]; }
    qint64 mvpa90() const { return m_numbers.bands[1]; }
    qint64 mvpa100() const { return m_numbers.bands[2]; }
    qint64 mvpa110() const { return m_numbers.bands[3]; }
    qint64 mvpa120() const { return m_numbers.bands[4]; }
    qint64 mvpa130() const { return m_numbers.bands[5]; }
    qint64 mvpa140() const { return m_numbers.bands[6]; }
    qint64 mvpa150() const { return m_numbers.bands[7]; }
    qint64 mvpa160() const { return m_numbers.bands[8]; }
    QString spmString() const { return QString::number(m_numbers.spm); }

    QUuid workoutId() const { return m_numbers.workoutId; }
    // Invalid when the stored read time could not be read.
    QDateTime readTime() const { return m_numbers.readTime; }
    QDate readDay() const { return m_numbers.readTime.date(); }
    // The number behind percentMVPAString, for sorting.
    double percentMVPA() const;

private:
    ReportRowWorkout() = default;

    QExplicitlySharedDataPointer<const ReportRowWorkoutEntry> m_entry;
    WorkoutReport::Numbers m_numbers;
};
Q_DECLARE_TYPEINFO(ReportRowWorkout, Q_RELOCATABLE_TYPE);
