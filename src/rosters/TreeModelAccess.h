#pragma once

#include "ColoredTreeNode.h"
#include "ModelTypes.h"

#include <QString>

// The few questions the class tree asks of any model object, whatever its kind.
namespace TreeModelAccess {

// Roster, PeClass, Grade; anything else (or nothing) counts as an instructor.
ColoredTreeNode::Kind kindOf(const ModelObjectPtr& object);
InstructorPtr asInstructor(const ModelObjectPtr& object);
GradePtr asGrade(const ModelObjectPtr& object);
PeClassPtr asPeClass(const ModelObjectPtr& object);
RosterPtr asRoster(const ModelObjectPtr& object);
// The object one level up: a grade's instructor, a class's grade, an entry's class.
ModelObjectPtr parentObject(const ModelObjectPtr& object);
// The row's label: "first last" for an entry, else the object's name.
QString labelOf(const ModelObjectPtr& object);
QString descriptionOf(const ModelObjectPtr& object);

} // namespace TreeModelAccess
