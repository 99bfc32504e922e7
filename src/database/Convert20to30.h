#pragma once

#include "DatabaseConversion.h"

#include "ConversionStatement.h"

#include <QHash>
#include <QUuid>

#include <memory>

class DatabaseConnection;

// Version 20 numbered its rows and kept students in their class; version 30 names every row
// by a UUID and joins students to classes and pedometers through roster entries. This step
// copies a version-20 file into a new file of the current schema and puts it in its place.
class Convert20to30 : public DatabaseConversion {
public:
    bool convertDatabase(const QString& path) override;
    qint32 getStartingVersionNumber() const override { return 20; }
    qint32 getEndingVersionNumber() const override { return 30; }
    QStringList notCarriedOver() const override;
    QStringList tablesRead() const override
    {
        return {QStringLiteral("Instructor"), QStringLiteral("Grade"), QStringLiteral("PeClass"),
                QStringLiteral("Student"), QStringLiteral("Workout")};
    }

private:
    void transferInstructors(DatabaseConnection& oldDb, DatabaseConnection& newDb);
    void transferGrades(DatabaseConnection& oldDb, DatabaseConnection& newDb);
    void transferClasses(DatabaseConnection& oldDb, DatabaseConnection& newDb);
    void transferPedometers(DatabaseConnection& oldDb, DatabaseConnection& newDb);
    void transferStudents(DatabaseConnection& oldDb, DatabaseConnection& newDb);
    void transferWorkouts(DatabaseConnection& oldDb, DatabaseConnection& newDb, qint64 oldStudentId,
                          const QUuid& rosterId);
    void removeDuplicatePedometers(DatabaseConnection& newDb);
    void logSummary() const;

    // What one run builds up: the id maps (old id -> new UUID) and the counts of its summary.
    struct Run {
        QHash<qint64, QUuid> instructors;
        QHash<qint64, QUuid> grades;
        QHash<qint64, QUuid> classes;
        QHash<qint64, QUuid> pedometers;
        bool workoutColumnsChecked = false;
        int instructorsCopied = 0;
        int gradesCopied = 0;
        int classesCopied = 0;
        int studentsCopied = 0;
        int workoutsCopied = 0;
        qint64 workoutsInOldFile = 0;
        int gradesSkipped = 0;
        int classesSkipped = 0;
        int studentsSkipped = 0;
        int studentsWithoutClass = 0;
        int readTimesRewritten = 0;
        int readTimesUnreadable = 0;
        int pedometersCleared = 0;
    };
    Run m_run;
    std::unique_ptr<ConversionStatement> m_workoutInsert;
};
