#pragma once

#include "DatabaseConversion.h"

#include <QHash>
#include <QUuid>

class DatabaseConnection;

// Version 20 numbered its rows and kept students in their class; version 30 names every row
// by a UUID and joins students to classes and pedometers through roster entries. This step
// copies a version-20 file into a new file of the current schema and puts it in its place.
class Convert20to30 : public DatabaseConversion {
public:
    bool convertDatabase(const QString& path) override;
    qint32 getStartingVersionNumber() const override { return 20; }
    qint32 getEndingVersionNumber() const override { return 30; }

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

    QHash<qint64, QUuid> m_instructors;
    QHash<qint64, QUuid> m_grades;
    QHash<qint64, QUuid> m_classes;
    QHash<qint64, QUuid> m_pedometers;

    bool m_workoutColumnsChecked = false;
    int m_instructorsCopied = 0;
    int m_gradesCopied = 0;
    int m_classesCopied = 0;
    int m_studentsCopied = 0;
    int m_workoutsCopied = 0;
    int m_gradesSkipped = 0;
    int m_classesSkipped = 0;
    int m_studentsSkipped = 0;
    int m_studentsWithoutClass = 0;
    int m_readTimesRewritten = 0;
    int m_readTimesUnreadable = 0;
    int m_pedometersCleared = 0;
};
