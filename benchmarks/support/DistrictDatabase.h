#pragma once

#include <QString>

// A district-sized database of the current format, written through the data-model layer the way
// the program writes it: instructors, grades, classes, students with their roster entries and
// pedometers, and one workout per roster entry for every school day. Benchmarks share the file.
namespace DistrictDatabase {

struct Shape {
    int instructors = 50;
    int gradesPerInstructor = 2;
    int classesPerGrade = 3;      // 300 classes
    int studentsPerClass = 30;    // 9,000 roster entries
    int schoolDays = 180;         // 1.62 million workouts
    unsigned seed = 20240819;

    int classes() const { return instructors * gradesPerInstructor * classesPerGrade; }
    int rosterEntries() const { return classes() * studentsPerClass; }
    qint64 workouts() const { return qint64(rosterEntries()) * schoolDays; }
};

struct Result {
    QString path;
    bool built = false;          // false when an existing file was reused
    qint64 workouts = 0;
    qint64 rows = 0;             // every row written, workouts included
    double treeSeconds = 0;      // writing instructors down to roster entries
    double workoutSeconds = 0;   // writing the workouts
};

// Writes a new district file at the path (replacing what is there). The file is closed after;
// the program's open database (DBContext) is not touched.
Result generate(const QString& path, const Shape& shape = {});

// The district file at the path: reused when it is a current-format file holding the shape's
// roster entries and workouts, else generated.
Result makeOrReuse(const QString& path, const Shape& shape = {});

// A path outside the source tree that benchmarks share (the system's temporary folder).
QString defaultPath();

} // namespace DistrictDatabase
