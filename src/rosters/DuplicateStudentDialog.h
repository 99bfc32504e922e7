#pragma once

#include "ModelTypes.h"

#include <QDialog>
#include <QList>

#include <memory>

class DataModel;
class QTreeWidget;

// The merge of a student marked duplicate: the student on top, the other students of the same
// name below, each with what tells them apart (class, instructor, student number, pedometer,
// workouts). "Same Student" merges the chosen one into the student on top, keeping every workout.
class DuplicateStudentDialog : public QDialog {
    Q_OBJECT
public:
    DuplicateStudentDialog(DataModel& dataModel, StudentPtr student, QList<StudentPtr> duplicates,
                           QWidget* parent = nullptr);
    static std::unique_ptr<DuplicateStudentDialog> duplicateStudentDialogWithStudent(
        DataModel& dataModel, const StudentPtr& student, const QList<StudentPtr>& duplicates, QWidget* parent = nullptr);

    StudentPtr student() const { return m_student; }
    // The duplicates not merged yet, in the order shown.
    QList<StudentPtr> duplicates() const { return m_duplicates; }
    // The roster entries the merges removed.
    QList<RosterPtr> removedRosters() const { return m_removedStudents; }
    QTreeWidget* duplicateStudentTable() const { return m_duplicateStudentTable; }

    // Merges the duplicate chosen in the lower table; nothing without a choice.
    void sameButtonClicked();
    // Merges the duplicate in that row of the lower table.
    bool mergeDuplicateAt(int row);
    void okClicked();

    // One line describing a student's entries: class, instructor, student number, pedometer, workouts.
    static QStringList describe(DataModel& dataModel, const StudentPtr& student);

private:
    void fillTables();

    DataModel& m_dataModel;
    StudentPtr m_student;
    QList<StudentPtr> m_duplicates;
    QList<RosterPtr> m_removedStudents;
    QTreeWidget* m_currentStudentTable = nullptr;
    QTreeWidget* m_duplicateStudentTable = nullptr;
};
