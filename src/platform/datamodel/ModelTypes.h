#pragma once

#include <memory>

// The model classes are live objects, one per row of the open file, shared by everyone who
// holds them, so a selection that outlives its file never dangles.
class ModelObject;
class Instructor;
class Grade;
class PeClass;
class Student;
class Roster;
class Workout;
class Pedometer;

using ModelObjectPtr = std::shared_ptr<ModelObject>;
using InstructorPtr = std::shared_ptr<Instructor>;
using GradePtr = std::shared_ptr<Grade>;
using PeClassPtr = std::shared_ptr<PeClass>;
using StudentPtr = std::shared_ptr<Student>;
using RosterPtr = std::shared_ptr<Roster>;
using WorkoutPtr = std::shared_ptr<Workout>;
using PedometerPtr = std::shared_ptr<Pedometer>;
