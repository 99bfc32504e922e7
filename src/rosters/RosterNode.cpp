/*
 * Keeps a roster row's tooltip and image in step with its student's name and duplicate flag. The
 * constructor connects to the roster and its student, followStudent moves the student connections
 * when the roster gets another student, and listeners redraw on changed.
 */
#include "RosterNode.h"

#include "Roster.h"
#include "Student.h"

RosterNode::RosterNode(RosterPtr roster) : m_roster(std::move(roster))
{
    if (!m_roster)
        return;
    // The observations end with the node, as its connections are its own.
    connect(m_roster.get(), &Roster::studentChanged, this, [this](const StudentPtr& student) {
        followStudent(student);
        emit changed();
    });
    followStudent(m_roster->student());
    // The first marking is applied without emitting changed, as nothing can be connected to the
    // node yet.
    applyDuplicateMarking();
}

void RosterNode::followStudent(const StudentPtr& student)
{
    // The old connections go first, or the previous student would keep refreshing this row. On the
    // first call they are empty and disconnecting them does nothing.
    for (auto& connection : m_studentConnections)
        disconnect(connection);
    if (!student)
        return;
    auto reapply = [this] {
        applyDuplicateMarking();
        emit changed();
    };
    m_studentConnections[0] = connect(student.get(), &Student::isDuplicatedChanged, this, reapply);
    // The plain tooltip names the student, so a rename refreshes it too.
    m_studentConnections[1] = connect(student.get(), &Student::firstNameChanged, this, reapply);
    m_studentConnections[2] = connect(student.get(), &Student::lastNameChanged, this, reapply);
}

void RosterNode::applyDuplicateMarking()
{
    const StudentPtr student = m_roster ? m_roster->student() : nullptr;
    if (!student)
        return;
    if (student->isDuplicated()) {
        m_tooltip = QStringLiteral("Duplicate Student!");
        m_image = warningImage();
    } else {
        m_tooltip = QStringLiteral("%1 %2").arg(student->firstName(), student->lastName());
        // The image is cleared so that the warning disappears once the student is no longer a
        // duplicate.
        m_image = QIcon();
    }
}

QIcon RosterNode::warningImage()
{
    static const QIcon image(QStringLiteral(":/images/Warning.png"));
    return image;
}
