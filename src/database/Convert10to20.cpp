/*
 * Rewrites a version-10 file in place into the version-20 tables, inside one transaction, so a
 * failure leaves the file as it was. The old tables link their rows by grade, class and student
 * texts, the new ones by ids. The transfers therefore run from grades to classes, students and
 * workouts, and the first three return maps from the old texts to the new ids for the later ones
 * to use. Rows whose texts lead to no id are skipped and counted, and the counts feed the log line
 * and notCarriedOver(). The old tables are only read and stay in the file.
 */
#include "Convert10to20.h"

#include "ConversionError.h"
#include "ConversionSql.h"
#include "ConversionStatement.h"
#include "ConversionLimit.h"
#include "DatabaseConnection.h"
#include "SystemLog.h"
#include "SystemUserInfo.h"

#include <limits>
#include <set>

#include <sqlite3.h>

namespace {

// These lists name the columns the records below are built from. requireColumns() checks them
// before the first row is used, so a column newly read from an old table belongs here as well.
const QStringList classColumns = {QStringLiteral("grade"), QStringLiteral("class")};
const QStringList userColumns = {QStringLiteral("grade"), QStringLiteral("class"), QStringLiteral("user_name"),
                                 QStringLiteral("pedometer_number"), QStringLiteral("sex")};
const QStringList readingColumns = {
    QStringLiteral("grade"),   QStringLiteral("class"),    QStringLiteral("user_name"), QStringLiteral("mvpa"),
    QStringLiteral("mvpa60"),  QStringLiteral("mvpa80"),   QStringLiteral("mvpa90"),    QStringLiteral("mvpa100"),
    QStringLiteral("mvpa110"), QStringLiteral("mvpa120"),  QStringLiteral("mvpa130"),   QStringLiteral("mvpa140"),
    QStringLiteral("mvpa150"), QStringLiteral("mvpa160"),  QStringLiteral("act_time"),  QStringLiteral("spm"),
    QStringLiteral("step"),    QStringLiteral("pedometer_number"), QStringLiteral("read_time")};

// Values beyond 32 bits stop at the nearest end instead of wrapping: 3000000000 becomes
// 2147483647.
qint32 saturated(qint64 value)
{
    if (value > std::numeric_limits<qint32>::max())
        return std::numeric_limits<qint32>::max();
    if (value < std::numeric_limits<qint32>::min())
        return std::numeric_limits<qint32>::min();
    return qint32(value);
}

// Both ends belong to the range, so 60 passes as a minute or second count.
bool inRange(qint64 value, qint64 low, qint64 high)
{
    return value >= low && value <= high;
}

// Map keys and lookups both use texts trimmed this way. A lookup with the raw text would miss rows
// that differ only in padding, and they would be counted as skipped.
QString trimmedColumn(const ResultSet& row, const QString& column)
{
    return DatabaseConversion::trimBlanks(row.stringForColumn(column));
}

// The grade and class of a version-10 row, looked up with trimmed texts; nothing when either
// is not found.
std::optional<qint64> classOf(const ResultSet& row, const GradeMap& gradeMap, const ClassMap& classMap)
{
    const auto grade = gradeMap.constFind(trimmedColumn(row, QStringLiteral("grade")));
    if (grade == gradeMap.constEnd())
        return std::nullopt;
    const auto classes = classMap.constFind(grade.value());
    if (classes == classMap.constEnd())
        return std::nullopt;
    // The class name is searched only within its grade, so a class "A" of grade 3 and a class "A"
    // of grade 4 keep separate ids.
    const auto found = classes->constFind(trimmedColumn(row, QStringLiteral("class")));
    if (found == classes->constEnd())
        return std::nullopt;
    return found.value();
}

} // namespace

std::optional<PeClassStruct> PeClassStruct::initFromResultSet(const ResultSet& row, const GradeMap& gradeMap)
{
    const auto grade = gradeMap.constFind(trimmedColumn(row, QStringLiteral("grade")));
    if (grade == gradeMap.constEnd())
        return std::nullopt;
    PeClassStruct record;
    record.name = trimmedColumn(row, QStringLiteral("class"));
    record.gradeId = grade.value();
    record.description = QString(QLatin1String(""));
    return record;
}

// Gives nothing when the grade or class is unknown, because a student row cannot be written
// without its ClassId; the caller counts the row as skipped.
std::optional<StudentStruct> StudentStruct::initFromResultset(const ResultSet& row, const GradeMap& gradeMap,
                                                              const ClassMap& classMap)
{
    const std::optional<qint64> classId = classOf(row, gradeMap, classMap);
    if (!classId)
        return std::nullopt;
    StudentStruct record;
    record.classId = *classId;
    // The whole trimmed name is kept beside its two parts. transferStudentData() uses it as the
    // map key, and the readings refer to their student by that same full name.
    record.name = trimmedColumn(row, QStringLiteral("user_name"));
    const SimpleName parsed = DatabaseConversion::parseNameSimple(record.name);
    record.firstName = DatabaseConversion::trimBlanks(parsed.first);
    record.lastName = DatabaseConversion::trimBlanks(parsed.last);
    record.pedNumber = Convert10to20::leadingInteger(row.stringForColumn(QStringLiteral("pedometer_number")));
    const QString sex = row.stringForColumn(QStringLiteral("sex"));
    // Only the exact texts "M" and "F" give 0 and 1; anything else, an empty text included, gives
    // 2.
    record.gender = sex == QLatin1String("M") ? 0 : sex == QLatin1String("F") ? 1 : 2;
    return record;
}

// Finds the student in two steps, first the class id and then the full name within that class.
// Without a match there is no StudentId to store, so the reading yields nothing.
std::optional<WorkoutStruct> WorkoutStruct::initFromResultSet(const ResultSet& row, const GradeMap& gradeMap,
                                                              const ClassMap& classMap, const StudentMap& students)
{
    const std::optional<qint64> classId = classOf(row, gradeMap, classMap);
    if (!classId)
        return std::nullopt;
    const auto inClass = students.constFind(*classId);
    if (inClass == students.constEnd())
        return std::nullopt;
    const auto student = inClass->constFind(trimmedColumn(row, QStringLiteral("user_name")));
    if (student == inClass->constEnd())
        return std::nullopt;

    // The activity columns hold times as text, such as "12:30", and the new table stores seconds.
    // A text that cannot be read as a time becomes 0 and does not cost the whole reading.
    const auto seconds = [&](const char* column) {
        return Convert10to20::convertTimeStringToSeconds(row.stringForColumn(QLatin1String(column)));
    };
    WorkoutStruct record;
    record.classId = *classId;
    record.studentId = student.value();
    record.MVPA = seconds("mvpa");
    record.MVPA60 = seconds("mvpa60");
    record.MVPA80 = seconds("mvpa80");
    record.MVPA90 = seconds("mvpa90");
    record.MVPA100 = seconds("mvpa100");
    record.MVPA110 = seconds("mvpa110");
    record.MVPA120 = seconds("mvpa120");
    record.MVPA130 = seconds("mvpa130");
    record.MVPA140 = seconds("mvpa140");
    record.MVPA150 = seconds("mvpa150");
    record.MVPA160 = seconds("mvpa160");
    record.activeTime = seconds("act_time");
    record.SPM = row.intForColumn(QStringLiteral("spm"));
    record.steps = row.intForColumn(QStringLiteral("step"));
    // Workout.PedNumber is NOT NULL, so a text without a number becomes 0 here, whereas a
    // student's missing number is stored as NULL.
    record.pedNumber = Convert10to20::leadingInteger(row.stringForColumn(QStringLiteral("pedometer_number"))).value_or(0);
    // The read time is passed on as the column delivers it; this step does not parse or reformat
    // it.
    record.readTime = row.objectForColumnName(QStringLiteral("read_time"));
    return record;
}

// Supplies the instructor from the system account, since the records built from the old tables
// carry none: the full name, or "Instructor" when that is empty, and the login name as the
// instructor number.
bool Convert10to20::convertDatabase(const QString& path)
{
    const SystemUserInfo::User user = SystemUserInfo::current();
    const QString instructorName = user.fullName.isEmpty() ? QStringLiteral("Instructor") : user.fullName;

    DatabaseConnection db(path);
    // Opening without the create flag makes a missing file fail here instead of leaving a new,
    // empty database behind.
    if (!db.openWithFlags(SQLITE_OPEN_READWRITE)) {
        SystemLog::write(QStringLiteral("Varnix: Conversion failed: %1").arg(db.lastErrorMessage()));
        return false;
    }
    // The bound has to be set before the first statement to cover the whole conversion. It takes
    // effect only while the caller keeps a ConversionLimit alive.
    ConversionLimit::apply(db);
    db.setCrashOnErrors(true);
    const bool converted = convertDb(db, instructorName, QStringLiteral("Institution"), user.loginName);
    db.close();
    return converted;
}

bool Convert10to20::convertDb(DatabaseConnection& db, const QString& instructorName, const QString& institution,
                              const QString& instructorNumber)
{
    // The counts start anew on each call, so one object can convert several files and
    // notCarriedOver() speaks only of the latest.
    m_classesCopied = m_studentsCopied = m_workoutsCopied = 0;
    m_classesSkipped = m_studentsSkipped = m_workoutsSkipped = 0;
    try {
        // The order is fixed by the ids: a class needs its GradeId, a student its ClassId and a
        // workout its StudentId. An exception in any step rolls back all of them, including the
        // dropped and created tables, and ends in the catch below.
        ConversionSql::inTransaction(db, [&] {
            makeNewTables(db);
            const qint64 instructorId = createInstructorRecord(db, instructorName, institution, instructorNumber);
            const GradeMap grades = transferGradeData(db, instructorId);
            const ClassMap classes = transferClassData(db, grades);
            const StudentMap students = transferStudentData(db, grades, classes);
            transferWorkoutData(db, grades, classes, students);
            // Needs the NextPedometerNumber row that makeNewTables() inserted; an UPDATE without
            // it would change nothing.
            updatePedometerNumber(db);
        });
    } catch (const std::exception& error) {
        SystemLog::write(QStringLiteral("Varnix: Conversion failed: %1").arg(ConversionSql::reason(error)));
        return false;
    }
    SystemLog::write(QStringLiteral("Varnix: Convert10to20: copied %1 classes, %2 students and %3 workouts; "
                                    "skipped %4 classes, %5 students and %6 workouts whose grade, class or "
                                    "student was not found")
                         .arg(m_classesCopied)
                         .arg(m_studentsCopied)
                         .arg(m_workoutsCopied)
                         .arg(m_classesSkipped)
                         .arg(m_studentsSkipped)
                         .arg(m_workoutsSkipped));
    return true;
}

// Describes the losses of the last convertDb() call, with one line for each kind of row that was
// skipped. An empty list means that no row was skipped.
QStringList Convert10to20::notCarriedOver() const
{
    QStringList left;
    if (m_classesSkipped > 0)
        left << QStringLiteral("%1 class(es) of the first format whose grade was not found").arg(m_classesSkipped);
    if (m_studentsSkipped > 0)
        left << QStringLiteral("%1 student(s) of the first format whose grade or class was not found").arg(m_studentsSkipped);
    if (m_workoutsSkipped > 0)
        left << QStringLiteral("%1 reading(s) of the first format whose grade, class or student was not found").arg(m_workoutsSkipped);
    return left;
}

// Clears away tables that already bear the new names, so that the creation cannot collide with
// them and no earlier rows mix with the converted ones. The old data sits in tables with other
// names and is not touched.
void Convert10to20::makeNewTables(DatabaseConnection& db)
{
    for (const char* table : {"PeClass", "Student", "Workout", "Instructor", "Grade", "Parameters"})
        ConversionSql::run(db, QStringLiteral("DROP TABLE IF EXISTS %1").arg(QLatin1String(table)));
    // The chain stops at the first table that cannot be created, so the error message read
    // afterwards belongs to that table.
    if (!createPeClassTable(db) || !createStudentTable(db) || !createInstructorTable(db) || !createWorkoutTable(db)
        || !createGradeTable(db))
        throw ConversionError(QStringLiteral("Unable to create the tables: %1").arg(db.lastErrorMessage()));
    ConversionSql::run(db, QStringLiteral("CREATE TABLE [Parameters] ([Name] [CHAR(50)] NOT NULL PRIMARY KEY, "
                                          "[Value] [CHAR(50)] NOT NULL);"));
    ConversionSql::run(db, QStringLiteral("INSERT INTO Parameters (Name, Value) VALUES ('Version',  ?)"),
                       {QStringLiteral("20")});
    // The 1 only makes the row exist; updatePedometerNumber() sets the real value at the end of
    // the conversion.
    ConversionSql::run(db, QStringLiteral("INSERT INTO Parameters (Name, Value) VALUES ('NextPedometerNumber', 1)"));
}

bool Convert10to20::createPeClassTable(DatabaseConnection& db)
{
    return db.executeUpdate(QStringLiteral("CREATE TABLE [PeClass] ( [ClassId] INTEGER NOT NULL PRIMARY KEY "
                                           "AUTOINCREMENT, [Name] [CHAR(100)] NOT NULL, [GradeId] INTEGER NOT NULL, "
                                           "[Description] [CHAR(1000)]);"));
}

// PedNumber may be NULL here, which is how a student without a pedometer is stored.
bool Convert10to20::createStudentTable(DatabaseConnection& db)
{
    return db.executeUpdate(QStringLiteral("CREATE TABLE [Student] ( [StudentId] INTEGER NOT NULL PRIMARY KEY "
                                           "AUTOINCREMENT, [ClassId] INTEGER NOT NULL, [FirstName] [CHAR(50)] NOT "
                                           "NULL, [LastName] [CHAR(50)], [PedNumber] INT, [Gender] INT, "
                                           "[StudentNumber] [CHAR(50)]);"));
}

bool Convert10to20::createInstructorTable(DatabaseConnection& db)
{
    return db.executeUpdate(QStringLiteral("CREATE TABLE [Instructor] ([InstructorId] INTEGER NOT NULL PRIMARY KEY "
                                           "AUTOINCREMENT, [Name] [CHAR(50)] NOT NULL, [Institution] [CHAR(100)], "
                                           "[InstructorNumber] [CHAR(20)]);"));
}

// PedNumber is required here, unlike in Student, so the workout records always bring a number, 0
// if need be.
bool Convert10to20::createWorkoutTable(DatabaseConnection& db)
{
    return db.executeUpdate(QStringLiteral(
        "CREATE TABLE [Workout] ([WorkoutId] INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, [StudentId] INTEGER NOT "
        "NULL, [PedNumber] INT NOT NULL, [Steps] INT, [SPM] INT, [MVPA] INT, [ActiveTime] INT, [MVPA60] INT, "
        "[MVPA80] INT, [MVPA90] INT, [MVPA100] INT, [MVPA110] INT, [MVPA120] INT, [MVPA130] INT, [MVPA140] INT, "
        "[MVPA150] INT, [MVPA160] INT, [ReadTime] DateTime);"));
}

bool Convert10to20::createGradeTable(DatabaseConnection& db)
{
    return db.executeUpdate(QStringLiteral("CREATE TABLE [Grade] ([GradeId] INTEGER NOT NULL PRIMARY KEY "
                                           "AUTOINCREMENT, [GradeName] [CHAR(50)] NOT NULL,[InstructorId] INTEGER "
                                           "NOT NULL);"));
}

qint64 Convert10to20::createInstructorRecord(DatabaseConnection& db, const QString& instructorName,
                                             const QString& institution, const QString& instructorNumber)
{
    if (!db.executeUpdate(QStringLiteral("INSERT INTO Instructor (Name, Institution, InstructorNumber) VALUES "
                                         "(@name, @institution, @number)"),
                          {instructorName, institution, instructorNumber}))
        throw ConversionError(QStringLiteral("Unable to create Instructor record"));
    // InstructorId is an INTEGER PRIMARY KEY and thus the row id itself, so the last inserted row
    // id can be used directly as the grades' InstructorId.
    return db.lastInsertRowId();
}

// Many class rows share a grade, so the set reduces their trimmed names to one Grade row each. The
// ids are then read back into the map that the later lookups use.
GradeMap Convert10to20::transferGradeData(DatabaseConnection& db, qint64 instructorId)
{
    // Sorted, so that the grades of a file always get the same ids.
    std::set<QString> gradeNames;
    ResultSetPtr rows = ConversionSql::query(db, QStringLiteral("SELECT grade FROM group_class"));
    while (rows->next())
        gradeNames.insert(trimmedColumn(*rows, QStringLiteral("grade")));
    rows.reset();

    // The order is that of text, not of numbers: of the grades "2" and "10", "10" is inserted
    // first and gets the lower id.
    for (const QString& gradeName : gradeNames) {
        ConversionSql::run(db, QStringLiteral("INSERT INTO Grade (GradeName, InstructorId) VALUES (@gradeName, "
                                              "@instructorId)"),
                           {gradeName, instructorId});
    }

    GradeMap grades;
    // SQLite ignores case in table names, so GRADE is the Grade table created above.
    rows = ConversionSql::query(db, QStringLiteral("SELECT GradeId, GradeName FROM GRADE"));
    while (rows->next())
        grades.insert(rows->stringForColumn(QStringLiteral("GradeName")), rows->longForColumn(QStringLiteral("GradeId")));
    return grades;
}

ClassMap Convert10to20::transferClassData(DatabaseConnection& db, const GradeMap& gradeMap)
{
    ClassMap classes;
    // Each grade gets an inner map up front, even if it ends up without classes, so the fill at
    // the end finds a place for every class written.
    for (qint64 gradeId : gradeMap)
        classes.insert(gradeId, {});

    // The records are gathered first and written only after the reading statement is closed.
    std::vector<PeClassStruct> records;
    ResultSetPtr rows = ConversionSql::query(db, QStringLiteral("SELECT * FROM group_class"));
    ConversionSql::requireColumns(*rows, classColumns, QStringLiteral("group_class"));
    while (rows->next()) {
        if (std::optional<PeClassStruct> record = PeClassStruct::initFromResultSet(*rows, gradeMap))
            records.push_back(std::move(*record));
        else
            ++m_classesSkipped;
    }
    rows.reset();

    for (const PeClassStruct& record : records) {
        ConversionSql::run(db, QStringLiteral("INSERT INTO PeClass (Name, GradeId, Description) VALUES (@name,  "
                                              "@gradeId, @description)"),
                           {record.name, record.gradeId, record.description});
        ++m_classesCopied;
    }

    // The ids are read back from the new table and filed under grade and name. If a grade has two
    // classes of the same name, both rows are kept, but the map holds one id, and the students and
    // readings of that name go to it.
    rows = ConversionSql::query(db, QStringLiteral("SELECT GradeId, ClassId, Name FROM PeClass"));
    while (rows->next()) {
        const auto inner = classes.find(rows->longForColumn(QStringLiteral("GradeId")));
        if (inner != classes.end())
            inner->insert(rows->stringForColumn(QStringLiteral("Name")), rows->longForColumn(QStringLiteral("ClassId")));
    }
    return classes;
}

// Returns student ids by class id and full name. The new Student table stores the name in two
// parts, so the map is built while inserting rather than read back from the table.
StudentMap Convert10to20::transferStudentData(DatabaseConnection& db, const GradeMap& grades, const ClassMap& classes)
{
    StudentMap students;
    // A class without students still gets an entry, so its readings fail at the name lookup and
    // not at the class.
    for (const auto& inner : classes) {
        for (qint64 classId : inner)
            students.insert(classId, {});
    }

    std::vector<StudentStruct> records;
    ResultSetPtr rows = ConversionSql::query(db, QStringLiteral("SELECT * FROM user"));
    ConversionSql::requireColumns(*rows, userColumns, QStringLiteral("user"));
    while (rows->next()) {
        if (std::optional<StudentStruct> record = StudentStruct::initFromResultset(*rows, grades, classes))
            records.push_back(std::move(*record));
        else
            ++m_studentsSkipped;
    }
    rows.reset();

    for (const StudentStruct& record : records) {
        // Pedometer number 0 is no pedometer, so a text without a number stays without one.
        const QVariant pedNumber = record.pedNumber ? QVariant(*record.pedNumber) : QVariant();
        ConversionSql::run(db, QStringLiteral("INSERT INTO Student (ClassId, FirstName, LastName, PedNumber, Gender, "
                                              "StudentNumber) VALUES (?, ?, ?, ?, ?, ?)"),
                           {record.classId, record.firstName, record.lastName, pedNumber, record.gender,
                            QString(QLatin1String(""))});
        // The row id is valid only until the next insert, so it is taken at once. Where two
        // students of a class share a full name, both are stored and the later one replaces the
        // earlier in the map, so the readings of that name go to the later one.
        students[record.classId].insert(record.name, db.lastInsertRowId());
        ++m_studentsCopied;
    }
    return students;
}

// Readings can be numerous, so they are not gathered in memory as classes and students are; each
// goes straight from the old row into one prepared insert.
void Convert10to20::transferWorkoutData(DatabaseConnection& db, const GradeMap& grades, const ClassMap& classes,
                                        const StudentMap& studentMap)
{
    ResultSetPtr rows = ConversionSql::query(db, QStringLiteral("SELECT * FROM Pedometer_data"));
    ConversionSql::requireColumns(*rows, readingColumns, QStringLiteral("Pedometer_data"));
    ConversionStatement insert(db, QStringLiteral(
        "INSERT INTO Workout (StudentId, PedNumber, Steps, MVPA, ActiveTime, SPM, MVPA60, MVPA80, MVPA90, MVPA100, "
        "MVPA110, MVPA120, MVPA130, MVPA140, MVPA150, MVPA160, ReadTime) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?, ?, ?, ?, ?)"));
    // The readings are written while they are read: the new table is not the one being read.
    while (rows->next()) {
        const std::optional<WorkoutStruct> record = WorkoutStruct::initFromResultSet(*rows, grades, classes, studentMap);
        if (!record) {
            // A reading without a known student is left out and the run goes on; only a failing
            // statement ends the conversion.
            ++m_workoutsSkipped;
            continue;
        }
        // The values bind by position and follow the column list of the INSERT above, where SPM
        // comes after ActiveTime, not the order of CREATE TABLE. Nearly all are plain integers, so
        // a swapped pair would be stored without an error.
        insert.run({record->studentId, record->pedNumber, record->steps, record->MVPA, record->activeTime, record->SPM,
                    record->MVPA60, record->MVPA80, record->MVPA90, record->MVPA100, record->MVPA110, record->MVPA120,
                    record->MVPA130, record->MVPA140, record->MVPA150, record->MVPA160, record->readTime});
        ++m_workoutsCopied;
    }
}

// Carries the pedometer numbering on from where the old file stood: a stored 41 makes 42 the next
// number. Without the table or a row in it the number stays 0 and the next is 1.
void Convert10to20::updatePedometerNumber(DatabaseConnection& db)
{
    qint64 number = 0;
    // A file that never numbered a pedometer may lack the sequence table altogether.
    if (db.tableExists(QStringLiteral("pedometer_number_sequence"))) {
        ResultSetPtr rows = ConversionSql::query(db, QStringLiteral("SELECT number FROM pedometer_number_sequence"));
        if (rows->next())
            number = rows->longForColumn(QStringLiteral("number"));
    }
    // The highest number handed on is 199999, reached from 199998; from 199999 upward the
    // numbering starts again at 1.
    const qint64 next = number < 199999 ? number + 1 : 1;
    ConversionSql::run(db, QStringLiteral("UPDATE Parameters SET Value = ? WHERE Name='NextPedometerNumber'"),
                       {QString::number(next)});
}

// Reads the number at the start of a text and ignores what follows: "12abc" gives 12 and " -7"
// gives -7. A text without a leading digit, such as "abc" or an empty one, gives nothing, which
// lets callers tell a missing number from a real 0.
std::optional<qint32> Convert10to20::leadingInteger(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t')
                               || text.at(i) == QLatin1Char('\n') || text.at(i) == QLatin1Char('\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    // Held in 64 bits so that the step past the 32-bit range cannot overflow: the largest value
    // that still grows is 2147483648, and ten times that plus 9 fits easily.
    qint64 value = 0;
    bool anyDigit = false;
    for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i) {
        anyDigit = true;
        // Past 32 bits the value only saturates, so stop growing it.
        if (value <= qint64(std::numeric_limits<qint32>::max()) + 1)
            value = value * 10 + (text.at(i).unicode() - '0');
    }
    if (!anyDigit)
        return std::nullopt;
    // The sign is applied before clamping, so -2147483648 survives although its positive
    // counterpart is beyond the 32-bit range.
    return saturated(negative ? -value : value);
}

// The number of colons decides the reading: "45" is 45 seconds, "12:30" is 12 * 60 + 30 = 750 and
// "1:02:03" is 3600 + 120 + 3 = 3723. Empty texts and those out of range give 0.
qint32 Convert10to20::convertTimeStringToSeconds(const QString& text)
{
    if (text.isEmpty())
        return 0;
    const QStringList parts = text.split(QLatin1Char(':'));
    // A part without a number counts as 0, so ":30" is 30 seconds.
    const auto part = [&](int index) -> qint64 { return leadingInteger(parts.at(index)).value_or(0); };
    switch (parts.size()) {
    case 1:
        return saturated(part(0));
    case 2: {
        const qint64 minutes = part(0);
        // Minutes outside 0 to 60 void the whole text, so "75:00" gives 0 and not 4500.
        if (!inRange(minutes, 0, 60))
            return 0;
        return saturated(minutes * 60 + part(1));
    }
    case 3: {
        const qint64 hours = part(0);
        const qint64 minutes = part(1);
        const qint64 seconds = part(2);
        // All three parts must be in range or the result is 0. At the upper ends the sum is 9999 *
        // 3600 + 60 * 60 + 60 = 36000060, well inside 32 bits.
        if (!inRange(seconds, 0, 60) || !inRange(minutes, 0, 60) || !inRange(hours, 0, 9999))
            return 0;
        return saturated(hours * 3600 + minutes * 60 + seconds);
    }
    // Four or more parts are no known time form and count as no time.
    default:
        return 0;
    }
}
