#pragma once

#include "DatabaseConversion.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <optional>

class DatabaseConnection;
class ResultSet;

// grade text -> GradeId
using GradeMap = QHash<QString, qint64>;
// GradeId -> (class name -> ClassId)
using ClassMap = QHash<qint64, QHash<QString, qint64>>;
// ClassId -> (user name -> StudentId)
using StudentMap = QHash<qint64, QHash<QString, qint64>>;

// One version-10 class row placed under its grade.
struct PeClassStruct {
    QString name;
    qint64 gradeId = 0;
    QString description;

    static std::optional<PeClassStruct> initFromResultSet(const ResultSet& row, const GradeMap& gradeMap);
};

// One version-10 student row placed in its class.
struct StudentStruct {
    qint64 classId = 0;
    QString name;
    QString firstName;
    QString lastName;
    std::optional<qint32> pedNumber; // none when the text holds no number
    qint64 gender = 2;

    static std::optional<StudentStruct> initFromResultset(const ResultSet& row, const GradeMap& gradeMap,
                                                          const ClassMap& classMap);
};

// One version-10 reading placed with its student.
struct WorkoutStruct {
    qint64 classId = 0;
    qint64 studentId = 0;
    qint32 pedNumber = 0;
    qint32 steps = 0;
    qint32 SPM = 0;
    qint32 MVPA = 0;
    qint32 activeTime = 0;
    qint32 MVPA60 = 0;
    qint32 MVPA80 = 0;
    qint32 MVPA90 = 0;
    qint32 MVPA100 = 0;
    qint32 MVPA110 = 0;
    qint32 MVPA120 = 0;
    qint32 MVPA130 = 0;
    qint32 MVPA140 = 0;
    qint32 MVPA150 = 0;
    qint32 MVPA160 = 0;
    QVariant readTime; // the text as stored, NULL kept

    static std::optional<WorkoutStruct> initFromResultSet(const ResultSet& row, const GradeMap& gradeMap,
                                                          const ClassMap& classMap, const StudentMap& students);
};

// The first format named classes, students and readings by their texts and had no instructor.
// This step adds the version-20 tables beside the old ones, makes one instructor for the
// person using the computer and copies everything across with numeric ids, in one transaction.
class Convert10to20 : public DatabaseConversion {
public:
    bool convertDatabase(const QString& path) override;
    qint32 getStartingVersionNumber() const override { return 10; }
    qint32 getEndingVersionNumber() const override { return 20; }
    QStringList notCarriedOver() const override;
    QStringList tablesRead() const override
    {
        return {QStringLiteral("group_class"), QStringLiteral("user"), QStringLiteral("Pedometer_data"),
                QStringLiteral("pedometer_number_sequence")};
    }

    bool convertDb(DatabaseConnection& db, const QString& instructorName, const QString& institution,
                   const QString& instructorNumber);

    void makeNewTables(DatabaseConnection& db);
    bool createPeClassTable(DatabaseConnection& db);
    bool createStudentTable(DatabaseConnection& db);
    bool createInstructorTable(DatabaseConnection& db);
    bool createWorkoutTable(DatabaseConnection& db);
    bool createGradeTable(DatabaseConnection& db);
    qint64 createInstructorRecord(DatabaseConnection& db, const QString& instructorName,
                                  const QString& institution, const QString& instructorNumber);
    GradeMap transferGradeData(DatabaseConnection& db, qint64 instructorId);
    ClassMap transferClassData(DatabaseConnection& db, const GradeMap& gradeMap);
    StudentMap transferStudentData(DatabaseConnection& db, const GradeMap& grades, const ClassMap& classes);
    void transferWorkoutData(DatabaseConnection& db, const GradeMap& grades, const ClassMap& classes,
                             const StudentMap& studentMap);
    void updatePedometerNumber(DatabaseConnection& db);

    static qint32 convertTimeStringToSeconds(const QString& text);
    // The leading decimal integer of a text, held to 32 bits; nothing when it has no digits.
    static std::optional<qint32> leadingInteger(const QString& text);

private:
    int m_classesCopied = 0;
    int m_studentsCopied = 0;
    int m_workoutsCopied = 0;
    int m_classesSkipped = 0;
    int m_studentsSkipped = 0;
    int m_workoutsSkipped = 0;
};
