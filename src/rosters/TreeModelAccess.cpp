/*
 * Sorts model objects by their runtime class and reads the parent or label through the matching
 * typed pointer. Apart from the description, each answer goes through one cast helper that gives
 * null on a mismatch, so callers try one class after another. No state is kept between calls.
 */
#include "TreeModelAccess.h"

#include "Grade.h"
#include "Instructor.h"
#include "PeClass.h"
#include "Roster.h"
#include "Student.h"

namespace TreeModelAccess {

// Kinds are told apart by their exact class: a model object is one of these or none.
template <class T>
static std::shared_ptr<T> exactly(const ModelObjectPtr& object)
{
    if (!object)
        return nullptr;
    // A subclass with its own Q_OBJECT fails this test, unlike with qobject_cast; the match is
    // what makes the unchecked cast below valid.
    if (object->metaObject() != &T::staticMetaObject)
        return nullptr;
    return std::static_pointer_cast<T>(object);
}

ColoredTreeNode::Kind kindOf(const ModelObjectPtr& object)
{
    if (exactly<Roster>(object))
        return ColoredTreeNode::Kind::Roster;
    if (exactly<PeClass>(object))
        return ColoredTreeNode::Kind::PeClass;
    if (exactly<Grade>(object))
        return ColoredTreeNode::Kind::Grade;
    // Null lands here too, so this result does not promise that asInstructor gives a non-null
    // pointer.
    return ColoredTreeNode::Kind::Instructor;
}

InstructorPtr asInstructor(const ModelObjectPtr& object)
{
    return exactly<Instructor>(object);
}

GradePtr asGrade(const ModelObjectPtr& object)
{
    return exactly<Grade>(object);
}

PeClassPtr asPeClass(const ModelObjectPtr& object)
{
    return exactly<PeClass>(object);
}

RosterPtr asRoster(const ModelObjectPtr& object)
{
    return exactly<Roster>(object);
}

ModelObjectPtr parentObject(const ModelObjectPtr& object)
{
    if (const GradePtr grade = asGrade(object))
        return grade->instructor();
    if (const PeClassPtr peClass = asPeClass(object))
        return peClass->grade();
    if (const RosterPtr roster = asRoster(object))
        return roster->peClass();
    // An instructor has no parent, so a climb by repeated calls ends here.
    return nullptr;
}

QString labelOf(const ModelObjectPtr& object)
{
    if (const RosterPtr roster = asRoster(object)) {
        const StudentPtr student = roster->student();
        // Both names go into one arg call, so a "%2" typed in a first name stays literal. Without
        // a student the label is a single space, not empty.
        return QStringLiteral("%1 %2").arg(student ? student->firstName() : QString(),
                                           student ? student->lastName() : QString());
    }
    if (const PeClassPtr peClass = asPeClass(object))
        return peClass->peClassName();
    if (const GradePtr grade = asGrade(object))
        return grade->gradeName();
    if (const InstructorPtr instructor = asInstructor(object))
        return instructor->instructorName();
    return QString();
}

QString descriptionOf(const ModelObjectPtr& object)
{
    return object ? object->description() : QString();
}

} // namespace TreeModelAccess
