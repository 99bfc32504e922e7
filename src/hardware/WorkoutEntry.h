#pragma once

#include "ModelTypes.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// One listed workout of the reading screen, with the roster entries of its class so that the
// workout can be moved to another student of that class.
class WorkoutEntry {
public:
    explicit WorkoutEntry(WorkoutPtr workout);

    WorkoutPtr workout() const { return m_workout; }
    void setWorkout(WorkoutPtr workout) { m_workout = std::move(workout); }
    PeClassPtr peClass() const { return m_peClass; }
    // Refills the roster list, sorted by the students' display texts, when the class changes.
    void setPeClass(const PeClassPtr& peClass);
    QList<RosterPtr> rosterList() const { return m_rosterList; }

    // The students' display texts in list order: the items of the student combo box.
    QStringList studentNames() const;
    int numberOfItemsInComboBoxCell() const { return int(m_rosterList.size()); }
    QString comboBoxCellObjectValueForItemAtIndex(int index) const;

    // Typed text: accepted only when it names exactly one student of the class, since two
    // students may share a name. True when the workout moved.
    bool changeToStudentWithName(const QString& name);
    // The student picked from the list, by position. True when the workout moved.
    bool changeToStudentAtIndex(int index);

    static QString displayText(const RosterPtr& roster);

private:
    bool moveTo(const RosterPtr& roster);

    WorkoutPtr m_workout;
    PeClassPtr m_peClass;
    QList<RosterPtr> m_rosterList;
};

using WorkoutEntryPtr = std::shared_ptr<WorkoutEntry>;
