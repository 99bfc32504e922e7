#pragma once

#include "DBContext.h"
#include "ModelTypes.h"
#include "PedometerData.h"
#include "PhysActReport.h"
#include "SummaryReport.h"
#include "WorkoutReport.h"
#include "RosterMap.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

// The program's facade over the data-model layer: opening and closing the file, the factories,
// the instructors, the report queries and the duplicate merge. The open database itself belongs
// to DBContext; the facade keeps only the instructors it loaded and the path it opened.
class DataModel : public QObject {
    Q_OBJECT
public:
    explicit DataModel(QObject* parent = nullptr);
    ~DataModel() override;

    // ---- The file ----
    // DBContext's open result unchanged: -1 not a database, 1 current version (the file is now
    // the open database), 2 older version, 3 newer version. Only on 1 are the loaded instructors
    // dropped and the path kept.
    qint64 openModelDatabaseFile(const QString& path);
    void closeDatabase();
    // The open database's queue; nothing while no file is open.
    static DatabaseQueuePtr currentDBQueue();
    static int getExpectedVersion();
    QString databasePath() const { return m_databasePath; }
    void setDatabasePath(const QString& path) { m_databasePath = path; }

    // ---- Factories (nothing while no file is open) ----
    StudentPtr newStudentNamed(const QString& firstName, const QString& lastName, const QString& studentNumber,
                               qint64 gender);
    // The class's existing entry of that very student, made active again, or a new entry.
    RosterPtr addStudentToClass(const PeClassPtr& peClass, const StudentPtr& student);
    PeClassPtr newClassInGrade(const GradePtr& grade, const QString& className, const QString& description);
    GradePtr newGradeForInstructor(const InstructorPtr& instructor, const QString& gradeName);
    InstructorPtr newInstructorWithName(const QString& name, const QString& instructorNumber);
    // Stores the reading with the threshold of the pedometer's SPM level (spmThreshold).
    WorkoutPtr newWorkoutForRoster(const RosterPtr& roster, qint32 spm, const PedometerData& data, qint64 pedoNum);
    // 70 + 10 x level, the level clamped to 1 ... 9: always 80, 90, ... 160.
    static int spmThreshold(qint32 level);
    // Whether the entry already has a stored workout with the reading's values and read time
    // (a reading delivered twice).
    bool hasWorkoutLike(const RosterPtr& roster, const PedometerData& data) const;
    // Whether the entry's latest stored workout (by read time) holds the reading's steps,
    // activity time, MVPA and MVPA bands as they would be stored, whatever its read time: a
    // pedometer that was not cleared brings the same values again on every later reading.
    bool latestWorkoutIsLike(const RosterPtr& roster, const PedometerData& data) const;
    // Whether another entry of the roster's class has a stored workout holding the reading's
    // values as they would be stored and, with sameReadTime, its read time too: a reading given
    // to another student, which a pedometer that was not cleared brings again.
    bool classmateHasWorkoutLike(const RosterPtr& roster, const PedometerData& data, bool sameReadTime) const;

    // ---- Instructors (loaded on first use) ----
    int countOfInstructors();
    QList<InstructorPtr> enumeratorOfInstructors();
    InstructorPtr memberOfInstructors(const InstructorPtr& instructor);
    // The instructor's removal (with everything below it); the set changes only on success.
    bool removeInstructor(const InstructorPtr& instructor);
    void loadInstructors();

    // ---- Duplicate students ----
    QList<StudentPtr> findDuplicatesToStudent(const StudentPtr& student);
    // Merges the duplicate into the kept student in one transaction; returns the roster entries
    // that were removed (the caller takes them out of its views). Nothing changes on failure.
    QList<RosterPtr> consolidateStudent(const StudentPtr& kept, const StudentPtr& duplicate);
    // In the roster's class, removes the student's other entries that hold no workouts while
    // more than one is left; the survivor is active when any was.
    QList<RosterPtr> ensureSingleEntryForStudentInRoster(const RosterPtr& roster);
    // Walks down the loaded instructors, grades, classes and entries; nothing at the first level
    // without a match.
    RosterPtr locateRosterFromMap(const std::optional<RosterMap>& map);

    // ---- Report queries ----
    // The report entry points (getWorkoutReportsForRosters, getPhysActReportForRosters,
    // getWeeklySummariesForRosters, getMonthlySummariesForRosters, getClassSummariesForRosters)
    // hand their arguments with currentDBQueue() to the queries in src/reports/queries.
    // REPORT QUERY ENTRY POINTS BEGIN
    // Each takes the chosen local days, first and last included; the roster ids are bound in the
    // entries' order. No open file gives an empty result; a failed statement gives a failure.
    static ReportQueryResult<WorkoutReport> getWorkoutReportsForRosters(const QList<RosterPtr>& rosters,
                                                                        const QDate& firstDay, const QDate& lastDay);
    static ReportQueryResult<PhysActReport> getPhysActReportForRosters(const QList<RosterPtr>& rosters,
                                                                       const QDate& firstDay, const QDate& lastDay);
    // Weeks start on the locale's first day of the week, as the date range's do.
    static ReportQueryResult<SummaryReport> getWeeklySummariesForRosters(const QList<RosterPtr>& rosters,
                                                                         const QDate& firstDay, const QDate& lastDay,
                                                                         const QLocale& locale = QLocale());
    static ReportQueryResult<SummaryReport> getMonthlySummariesForRosters(const QList<RosterPtr>& rosters,
                                                                          const QDate& firstDay, const QDate& lastDay);
    static ReportQueryResult<SummaryReport> getClassSummariesForRosters(const QList<RosterPtr>& rosters,
                                                                        const QDate& firstDay, const QDate& lastDay);
    // REPORT QUERY ENTRY POINTS END

private:
    std::optional<QList<InstructorPtr>> m_instructorBackingStore;
    QString m_databasePath;
};
