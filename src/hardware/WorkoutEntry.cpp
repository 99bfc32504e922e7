/*
 * Pairs a workout with the sorted roster entries of its class and moves it between them. The
 * sorted list is the shared reference: the names offered, a picked position and typed text are all
 * resolved against it, and both ways of choosing end in moveTo.
 */
#include "WorkoutEntry.h"

#include "PeClass.h"
#include "Roster.h"
#include "Student.h"
#include "Workout.h"

#include <algorithm>

WorkoutEntry::WorkoutEntry(WorkoutPtr workout)
    : m_workout(std::move(workout))
{
    const RosterPtr roster = m_workout ? m_workout->roster() : nullptr;
    setPeClass(roster ? roster->peClass() : nullptr);
}

QString WorkoutEntry::displayText(const RosterPtr& roster)
{
    const StudentPtr student = roster ? roster->student() : nullptr;
    return student ? student->description() : QString();
}

// Passing the class already held leaves the list as it is, even if the class's rosters have
// changed since.
void WorkoutEntry::setPeClass(const PeClassPtr& peClass)
{
    if (peClass == m_peClass)
        return;
    m_peClass = peClass;
    m_rosterList = peClass ? peClass->enumeratorOfRosters() : QList<RosterPtr>();
    std::stable_sort(m_rosterList.begin(), m_rosterList.end(),
                     [](const RosterPtr& a, const RosterPtr& b) {
                         // QString's < compares character codes, so "Zoe" sorts before "adam".
                         return displayText(a) < displayText(b);
                     });
}

QStringList WorkoutEntry::studentNames() const
{
    QStringList names;
    for (const RosterPtr& roster : m_rosterList)
        names << displayText(roster);
    return names;
}

QString WorkoutEntry::comboBoxCellObjectValueForItemAtIndex(int index) const
{
    if (index < 0 || index >= m_rosterList.size())
        return QString();
    return displayText(m_rosterList.at(index));
}

// The match is exact, including case. With two entries "Sam Lee" the text "Sam Lee" is refused,
// and a text matching nobody is refused as well.
bool WorkoutEntry::changeToStudentWithName(const QString& name)
{
    RosterPtr match;
    for (const RosterPtr& roster : m_rosterList) {
        if (displayText(roster) != name)
            continue;
        if (match)
            return false; // two students of that name: the text does not say which
        match = roster;
    }
    return match && moveTo(match);
}

bool WorkoutEntry::changeToStudentAtIndex(int index)
{
    if (index < 0 || index >= m_rosterList.size())
        return false;
    return moveTo(m_rosterList.at(index));
}

bool WorkoutEntry::moveTo(const RosterPtr& roster)
{
    if (!m_workout || !roster)
        return false;
    // An entry the workout already belongs to counts as success without a write, so callers must
    // compare rosters to detect a real change.
    if (m_workout->roster() == roster)
        return true;
    m_workout->setRoster(roster);
    // The model refuses a change it could not store; the workout then stays where it was.
    return m_workout->roster() == roster;
}
