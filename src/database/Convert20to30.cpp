/*
 * Rebuilds a database of the previous format as a new file in which random UUIDs replace the
 * numeric ids, then puts that file in the old one's place. convertDatabase drives it: it copies
 * instructors, grades, classes, pedometers and students in that order, and each student's workouts
 * are copied along with the student. The transfers share m_run, whose maps lead from an old id or
 * pedometer number to the new UUID, so each one depends on those run before it. Rows whose parent
 * is missing are counted, not treated as errors, and the counts feed logSummary and
 * notCarriedOver. Any exception ends the step: the new file is removed and convertDatabase returns
 * false.
 */
#include "Convert20to30.h"

#include "ConversionError.h"
#include "ConversionFileOperations.h"
#include "ConversionLimit.h"
#include "ConversionReadTime.h"
#include "ConversionSql.h"
#include "ConversionStatement.h"
#include "DatabaseConnection.h"
#include "DatabaseCreator.h"
#include "SystemLog.h"

#include <QFileInfo>

#include <cmath>

#include <sqlite3.h>

namespace {

// The order matters in two ways. It must match the column list of the INSERT in transferWorkouts
// after WorkoutId and RosterId, so 2 ids plus these 15 values fill its 17 placeholders. ReadTime
// must also stay last, because transferWorkouts finds it with last().
const QStringList workoutValueColumns = {
    QStringLiteral("Steps"),   QStringLiteral("SPM"),     QStringLiteral("MVPA"),    QStringLiteral("ActiveTime"),
    QStringLiteral("MVPA60"),  QStringLiteral("MVPA80"),  QStringLiteral("MVPA90"),  QStringLiteral("MVPA100"),
    QStringLiteral("MVPA110"), QStringLiteral("MVPA120"), QStringLiteral("MVPA130"), QStringLiteral("MVPA140"),
    QStringLiteral("MVPA150"), QStringLiteral("MVPA160"), QStringLiteral("ReadTime")};

// Runs one transfer in a transaction of the new file: on failure the transaction is rolled
// back, the transfer's message is logged and the failure passes on, so the step fails.
template <typename Transfer>
void inTransaction(DatabaseConnection& newDb, const QString& message, Transfer&& transfer)
{
    try {
        ConversionSql::inTransaction(newDb, std::forward<Transfer>(transfer));
    } catch (const std::exception& error) {
        // A failed transfer is logged twice: here with the message of its table, and again in the
        // catch block of convertDatabase, which also does the cleanup. The bare throw keeps the
        // exception's own type.
        SystemLog::write(message.arg(ConversionSql::reason(error)));
        throw;
    }
}

// A text column the current format requires: a missing value becomes the empty text.
QString requiredText(const ResultSet& row, const QString& column)
{
    return row.stringForColumn(column);
}

// A text column the current format allows to be empty keeps its NULL.
QVariant optionalText(const ResultSet& row, const QString& column)
{
    return row.columnIsNull(column) ? QVariant() : QVariant(row.stringForColumn(column));
}

// The number of a pedometer, or nothing for none: NULL and 0 mean no pedometer (0 is the
// invalid user id of a pedometer), and so does a value that is not a whole number.
std::optional<qint64> pedometerNumber(const QVariant& value)
{
    // Examples: the real 12.0 gives 12 and 12.5 gives nothing; the text " 7 " gives 7, while "7.0"
    // and "abc" give nothing. Negative whole numbers are kept.
    if (value.isNull())
        return std::nullopt;
    bool ok = false;
    qint64 number = 0;
    if (value.typeId() == QMetaType::Double) {
        // Only a finite whole number inside the 64-bit range can be converted at all.
        const double real = value.toDouble();
        // The lower bound is included because -2^63 is itself a valid 64-bit value. The upper
        // bound is excluded because 2^63 is one too large, and the largest 64-bit integer has no
        // exact double to compare with. The test must come before the cast, as casting a double
        // outside the range is undefined behaviour.
        ok = std::isfinite(real) && real >= -9223372036854775808.0 && real < 9223372036854775808.0
            && std::trunc(real) == real;
        number = ok ? qint64(real) : 0;
    } else {
        // Whatever is not a double goes through its text form, so integers and numbers stored as
        // text are parsed by the same rule.
        number = value.toString().trimmed().toLongLong(&ok);
    }
    if (!ok || number == 0)
        return std::nullopt;
    return number;
}

// Tells whether a read time already has the layout of the new file, so that transferWorkouts can
// copy it without parsing. Only the shape is tested, not the ranges of month or hour: "2015-03-09
// 08:05:00" passes, "2015-3-9 8:05" fails on its length.
bool isStoredForm(const QString& text)
{
    static const QString pattern = QStringLiteral("dddd-dd-dd dd:dd:dd");
    if (text.size() != pattern.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A 'd' in the pattern stands for one ASCII digit; any other pattern character must match
        // exactly. The explicit '0' to '9' range keeps out digits of other scripts, which
        // QChar::isDigit would accept.
        if (pattern.at(i) == QLatin1Char('d') ? (c < QLatin1Char('0') || c > QLatin1Char('9')) : c != pattern.at(i))
            return false;
    }
    return true;
}

// Cuts the last suffix together with its dot: "/a/school.db" has the suffix "db", so 2 + 1
// characters go and "/a/school" is left. A path without a suffix, or one that ends in a dot, comes
// back unchanged.
QString withoutExtension(const QString& path)
{
    const QFileInfo info(path);
    if (info.suffix().isEmpty())
        return path;
    return path.left(path.size() - info.suffix().size() - 1);
}

} // namespace

// Works in two phases. First everything is copied into a new file while the old rows are only
// read; then the two files change places by two moves. A false result means that path was not
// replaced by the new file.
bool Convert20to30::convertDatabase(const QString& path)
{
    // Clears the id maps and counters of an earlier call. Old numeric ids are only unique within
    // one file, so a leftover entry could tie a row to a UUID that the new file does not hold.
    m_run = Run();
    ConversionFileOperations& files = ConversionFileOperations::shared();

    // Opened for writing although its rows are only read, because an index is added to its Workout
    // table below. IF NOT EXISTS lets a later run on the same file get past that statement.
    DatabaseConnection oldDb(path);
    // Each connection is used by this step alone, so SQLite need not lock around every call.
    if (!oldDb.openWithFlags(SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX)) {
        SystemLog::write(QStringLiteral("Varnix: Error in conversion %1").arg(oldDb.lastErrorMessage()));
        return false;
    }
    ConversionLimit::apply(oldDb);
    oldDb.setCrashOnErrors(true);

    // The new file is made beside the old one, in the same private folder.
    const QString newPath = getTemporaryFilename(QFileInfo(path).absolutePath());
    if (!DatabaseCreator::createEmptyDatabaseWithFile(newPath)) {
        oldDb.close();
        // A failed creation may still have left a file behind, so its presence is checked before
        // removing it.
        if (files.exists(newPath))
            files.remove(newPath, nullptr);
        SystemLog::write(QStringLiteral("Varnix: Error in conversion %1")
                             .arg(QStringLiteral("Unable to create a new database at %1").arg(newPath)));
        return false;
    }
    DatabaseConnection newDb(newPath);
    try {
        // Throwing here, instead of returning, sends a failed open through the same cleanup as a
        // failed transfer.
        if (!newDb.openWithFlags(SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX))
            throw ConversionError(newDb.lastErrorMessage());
        ConversionLimit::apply(newDb);
        newDb.setCrashOnErrors(true);
        // Every workout gets a random id, so its index is written all over; with the default
        // cache of a few megabytes a district's file would be read and written page by page.
        newDb.executeUpdate(QStringLiteral("PRAGMA cache_size = -131072"));
        // The workouts of one student lie scattered through the old table.
        oldDb.executeUpdate(QStringLiteral("PRAGMA cache_size = -131072"));
        // The workouts are looked up per student; without an index that is a scan per student.
        ConversionSql::run(oldDb, QStringLiteral("CREATE INDEX IF NOT EXISTS ConversionWorkoutStudentIndex ON "
                                                 "Workout(StudentId)"));
        // Workouts are copied student by student, so those of no copied student are counted
        // as the difference.
        ResultSetPtr workouts = ConversionSql::query(oldDb, QStringLiteral("SELECT COUNT(*) FROM Workout"));
        m_run.workoutsInOldFile = workouts->next() ? workouts->longForColumnIndex(0) : 0;
        // Ends the finished count query now; the variable would otherwise keep it until the end of
        // the try block.
        workouts.reset();
        // The order is fixed by the id maps: grades look up instructors, classes look up grades,
        // and students look up classes and pedometers. The duplicate check comes last because it
        // needs the complete Roster table.
        transferInstructors(oldDb, newDb);
        transferGrades(oldDb, newDb);
        transferClasses(oldDb, newDb);
        transferPedometers(oldDb, newDb);
        transferStudents(oldDb, newDb);
        removeDuplicatePedometers(newDb);
    } catch (const std::exception& error) {
        SystemLog::write(QStringLiteral("Varnix: Error in conversion %1").arg(ConversionSql::reason(error)));
        // The statement is prepared on newDb but held in a member, so it would outlive this local
        // connection. It has to go before newDb is closed, since SQLite does not fully close a
        // connection that still has unfinalized statements.
        m_workoutInsert.reset();
        // Both connections are closed before the file is removed, because Windows refuses to
        // delete a file that is still open.
        oldDb.close();
        newDb.close();
        if (files.exists(newPath))
            files.remove(newPath, nullptr);
        return false;
    }
    // As in the failure path, the prepared insert must be released before its connection closes.
    // The files can only be moved once both connections are closed.
    m_workoutInsert.reset();
    oldDb.close();
    newDb.close();
    // Written before the files change places, so the log can hold a summary even for a run that
    // then fails on a move and returns false.
    logSummary();

    QString error;
    // The old database is kept under this name after a successful run. For "/data/school.db" the
    // name is built from "/data/school" and the extension "db3".
    const QString intermediate = getUnusedFilename(withoutExtension(path), QStringLiteral("db3"));
    // The old file has to leave path before the new one can take it. If this first move fails,
    // only the new file needs removing.
    if (!files.move(path, intermediate, &error)) {
        SystemLog::write(
            QStringLiteral("Varnix: Convert20to30: Error moving old database to backup location %1").arg(error));
        files.remove(newPath, nullptr);
        return false;
    }
    // Between the two moves no file stands at path, so a failure here has to bring the old
    // database back before returning.
    if (!files.move(newPath, path, &error)) {
        SystemLog::write(
            QStringLiteral("Varnix: Convert20to30: Error moving new database to original location %1").arg(error));
        // The step leaves its file as it found it.
        files.move(intermediate, path, nullptr);
        files.remove(newPath, nullptr);
        return false;
    }
    return true;
}

void Convert20to30::transferInstructors(DatabaseConnection& oldDb, DatabaseConnection& newDb)
{
    ResultSetPtr rows = ConversionSql::query(oldDb, QStringLiteral("SELECT * FROM Instructor"));
    ConversionSql::requireColumns(*rows, {QStringLiteral("InstructorId"), QStringLiteral("Name"),
                                          QStringLiteral("InstructorNumber")},
                                  QStringLiteral("Instructor"));
    inTransaction(newDb, QStringLiteral("Varnix: Unable to add instructors to new database %1"), [&] {
        while (rows->next()) {
            const QUuid id = newUuid();
            ConversionSql::run(newDb,
                               QStringLiteral("INSERT INTO Instructor (InstructorId, InstructorName, "
                                              "InstructorNumber) VALUES (?, ?, ?)"),
                               {id, requiredText(*rows, QStringLiteral("Name")),
                                rows->objectForColumnName(QStringLiteral("InstructorNumber"))});
            // The map is filled inside the transaction but is not undone by a rollback. That does
            // no harm, because a failed transfer ends the whole step and the next call starts with
            // an empty m_run.
            m_run.instructors.insert(rows->longForColumn(QStringLiteral("InstructorId")), id);
            ++m_run.instructorsCopied;
        }
    });
}

void Convert20to30::transferGrades(DatabaseConnection& oldDb, DatabaseConnection& newDb)
{
    ResultSetPtr rows = ConversionSql::query(oldDb, QStringLiteral("SELECT * FROM Grade"));
    ConversionSql::requireColumns(*rows, {QStringLiteral("GradeId"), QStringLiteral("GradeName"),
                                          QStringLiteral("InstructorId")},
                                  QStringLiteral("Grade"));
    inTransaction(newDb, QStringLiteral("Varnix: Unable to add grades to new database %1"), [&] {
        while (rows->next()) {
            const auto instructor = m_run.instructors.constFind(rows->longForColumn(QStringLiteral("InstructorId")));
            // The NULL test is needed beside the lookup: SQLite reads a NULL as the integer 0,
            // which could match an instructor whose id really is 0.
            if (rows->columnIsNull(QStringLiteral("InstructorId")) || instructor == m_run.instructors.constEnd()) {
                // A skipped grade gets no entry in m_run.grades, so its classes are skipped in
                // turn by transferClasses. Students of those classes are still copied, but without
                // their class.
                ++m_run.gradesSkipped;
                continue;
            }
            const QUuid id = newUuid();
            ConversionSql::run(newDb,
                               QStringLiteral("INSERT INTO Grade (GradeId, InstructorId, GradeName) VALUES (?, ?, ?)"),
                               {id, instructor.value(), requiredText(*rows, QStringLiteral("GradeName"))});
            m_run.grades.insert(rows->longForColumn(QStringLiteral("GradeId")), id);
            ++m_run.gradesCopied;
        }
    });
}

void Convert20to30::transferClasses(DatabaseConnection& oldDb, DatabaseConnection& newDb)
{
    ResultSetPtr rows = ConversionSql::query(oldDb, QStringLiteral("SELECT * FROM PeClass"));
    ConversionSql::requireColumns(*rows, {QStringLiteral("ClassId"), QStringLiteral("Name"),
                                          QStringLiteral("Description"), QStringLiteral("GradeId")},
                                  QStringLiteral("PeClass"));
    inTransaction(newDb, QStringLiteral("Varnix: Unable to add peClasses to new database %1"), [&] {
        while (rows->next()) {
            const auto grade = m_run.grades.constFind(rows->longForColumn(QStringLiteral("GradeId")));
            // Same rule as for grades: NULL is tested on its own so that it cannot pass for a
            // grade with id 0.
            if (rows->columnIsNull(QStringLiteral("GradeId")) || grade == m_run.grades.constEnd()) {
                ++m_run.classesSkipped;
                continue;
            }
            const QUuid id = newUuid();
            ConversionSql::run(newDb,
                               QStringLiteral("INSERT INTO PeClass (PeClassId, PeClassName, PeClassDescription, "
                                              "GradeId) VALUES (?, ?, ?, ?)"),
                               {id, requiredText(*rows, QStringLiteral("Name")),
                                rows->objectForColumnName(QStringLiteral("Description")), grade.value()});
            m_run.classes.insert(rows->longForColumn(QStringLiteral("ClassId")), id);
            ++m_run.classesCopied;
        }
    });
}

// The old format has no pedometer table, only a number on each student. Each distinct usable
// number becomes one Pedometer row, and the map is keyed by that number, not by an old id.
void Convert20to30::transferPedometers(DatabaseConnection& oldDb, DatabaseConnection& newDb)
{
    ResultSetPtr rows = ConversionSql::query(oldDb, QStringLiteral("SELECT DISTINCT PedNumber FROM Student"));
    inTransaction(newDb, QStringLiteral("Varnix: Unable to add pedometers to new database %1"), [&] {
        while (rows->next()) {
            const std::optional<qint64> number = pedometerNumber(rows->objectForColumnName(QStringLiteral("PedNumber")));
            // The same number stored once as text and once as a number is still one pedometer.
            if (!number || m_run.pedometers.contains(*number))
                continue;
            const QUuid id = newUuid();
            ConversionSql::run(newDb,
                               QStringLiteral("INSERT INTO Pedometer (PedometerId, PedNumber) VALUES (@pedometerId, "
                                              "@pedNumber)"),
                               {id, *number});
            m_run.pedometers.insert(*number, id);
        }
    });
}

// Splits each old student row in two: a Student row for the person, and a Roster row that ties the
// person to a class and a pedometer. One transaction covers all students and their workouts, so a
// failure at any student undoes them all.
void Convert20to30::transferStudents(DatabaseConnection& oldDb, DatabaseConnection& newDb)
{
    ResultSetPtr rows = ConversionSql::query(oldDb, QStringLiteral("SELECT * FROM Student"));
    ConversionSql::requireColumns(*rows, {QStringLiteral("StudentId"), QStringLiteral("ClassId"),
                                          QStringLiteral("FirstName"), QStringLiteral("LastName"),
                                          QStringLiteral("PedNumber"), QStringLiteral("Gender"),
                                          QStringLiteral("StudentNumber")},
                                  QStringLiteral("Student"));
    inTransaction(newDb, QStringLiteral("Varnix: Error adding students to database: %1"), [&] {
        while (rows->next()) {
            const QUuid studentId = newUuid();
            const qint64 oldStudentId = rows->longForColumn(QStringLiteral("StudentId"));
            // A student without a class id is left out completely. The workouts go uncopied too
            // and show up later in the difference between workoutsInOldFile and workoutsCopied.
            if (rows->columnIsNull(QStringLiteral("ClassId"))) {
                ++m_run.studentsSkipped;
                continue;
            }
            QVariant classId = QString(QLatin1String(""));
            const auto peClass = m_run.classes.constFind(rows->longForColumn(QStringLiteral("ClassId")));
            // A class id that is not in the map still gives a copied student with a roster row;
            // classId then keeps its initial value and the case is counted apart from the skipped
            // students.
            if (peClass != m_run.classes.constEnd())
                classId = peClass.value();
            else
                ++m_run.studentsWithoutClass;
            QVariant pedometerId;
            if (const std::optional<qint64> number =
                    pedometerNumber(rows->objectForColumnName(QStringLiteral("PedNumber")))) {
                // The lookup finds an entry because transferPedometers read the same column
                // through the same pedometerNumber. Without a usable number pedometerId stays an
                // empty QVariant.
                pedometerId = m_run.pedometers.value(*number);
            }
            // A gender that was never given is the code for "not given".
            const qint64 gender =
                rows->columnIsNull(QStringLiteral("Gender")) ? 2 : rows->longForColumn(QStringLiteral("Gender"));

            ConversionSql::run(newDb,
                               QStringLiteral("INSERT INTO Student (StudentId, FirstName, LastName, Gender, "
                                              "StudentNumber) VALUES (?, ?, ?, ?, ?)"),
                               {studentId, requiredText(*rows, QStringLiteral("FirstName")),
                                optionalText(*rows, QStringLiteral("LastName")), gender,
                                optionalText(*rows, QStringLiteral("StudentNumber"))});
            const QUuid rosterId = newUuid();
            ConversionSql::run(newDb,
                               QStringLiteral("INSERT INTO  Roster (RosterId, PeClassId, StudentId, PedometerId, "
                                              "Active) VALUES (?, ?, ?, ?, 1)"),
                               {rosterId, classId, studentId, pedometerId});
            ++m_run.studentsCopied;
            // Must follow the Roster insert, since the new workouts refer to the roster entry and
            // not to the student. It runs inside the transaction already open here and starts none
            // of its own.
            transferWorkouts(oldDb, newDb, oldStudentId, rosterId);
        }
    });
}

void Convert20to30::transferWorkouts(DatabaseConnection& oldDb, DatabaseConnection& newDb, qint64 oldStudentId,
                                     const QUuid& rosterId)
{
    static const QString insertText = QStringLiteral(
        "INSERT INTO Workout (WorkoutId, RosterId, Steps, SPM, MVPA, ActiveTime, MVPA60, MVPA80, MVPA90, MVPA100, "
        "MVPA110, MVPA120, MVPA130, MVPA140, MVPA150, MVPA160, ReadTime) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?, ?, ?, ?, ?)");
    // Prepared at the first student and reused for every later one, which saves parsing the same
    // SQL for each student. convertDatabase releases it.
    if (!m_workoutInsert)
        m_workoutInsert = std::make_unique<ConversionStatement>(newDb, insertText);
    ConversionStatement& insert = *m_workoutInsert;
    ResultSetPtr rows =
        ConversionSql::query(oldDb, QStringLiteral("SELECT * from Workout WHERE StudentId = ?"), {oldStudentId});
    // All students read the same Workout table, so checking the columns once per run is enough.
    if (!m_run.workoutColumnsChecked) {
        ConversionSql::requireColumns(*rows, workoutValueColumns, QStringLiteral("Workout"));
        m_run.workoutColumnsChecked = true;
    }
    // Column positions are looked up once per result set, so the loop over the rows need not
    // search by name for 15 values each time.
    QList<int> columns;
    for (const QString& name : workoutValueColumns)
        columns << rows->columnIndex(name);
    const int readTimeColumn = columns.last();

    QVariantList arguments;
    arguments.reserve(2 + columns.size());
    while (rows->next()) {
        // QList keeps its capacity on clear, so the memory reserved above serves every row.
        arguments.clear();
        arguments << newUuid() << rosterId;
        for (int column : columns)
            arguments << rows->objectForColumnIndex(column);
        // Four outcomes: NULL is copied and not counted; a value that is not text is kept and
        // counted as unreadable; text already in the stored form is kept and not counted; other
        // text is rewritten if normalised can read it, and otherwise kept and counted as
        // unreadable. In no case is the workout dropped because of its time.
        if (rows->columnIndexIsNull(readTimeColumn)) {
            // nothing to read
        } else if (arguments.last().typeId() != QMetaType::QString) {
            ++m_run.readTimesUnreadable;
        } else if (const QString readTime = arguments.last().toString(); !isStoredForm(readTime)) {
            if (const std::optional<QString> stored = ConversionReadTime::normalised(readTime)) {
                arguments.last() = *stored;
                ++m_run.readTimesRewritten;
            } else {
                ++m_run.readTimesUnreadable;
            }
        }
        insert.run(arguments);
        ++m_run.workoutsCopied;
    }
}

void Convert20to30::removeDuplicatePedometers(DatabaseConnection& newDb)
{
    ConversionSql::run(newDb, QStringLiteral("UPDATE Roster SET PedometerId=NULL WHERE RosterId IN (SELECT RosterId "
                                             "FROM Roster JOIN Pedometer ON Roster.PedometerId=Pedometer.PedometerId "
                                             "WHERE Active=1 GROUP BY PeClassId, PedNumber HAVING COUNT(*) > 1)"));
    // Has to follow the UPDATE directly, because SQLite reports the row count of the most recent
    // change on the connection.
    m_run.pedometersCleared = newDb.changes();
}

// Builds its lines from the counters of the last convertDatabase call, which stay in m_run until
// the next one. A count of zero gives no line.
QStringList Convert20to30::notCarriedOver() const
{
    QStringList left;
    if (m_run.gradesSkipped > 0)
        left << QStringLiteral("%1 grade(s) whose instructor was not found").arg(m_run.gradesSkipped);
    if (m_run.classesSkipped > 0)
        left << QStringLiteral("%1 class(es) whose grade was not found").arg(m_run.classesSkipped);
    if (m_run.studentsSkipped > 0)
        left << QStringLiteral("%1 student(s) without a class").arg(m_run.studentsSkipped);
    // These students are in the new file, unlike the rows of the other entries; they are listed
    // because their link to a class was lost.
    if (m_run.studentsWithoutClass > 0)
        left << QStringLiteral("%1 student(s) of a class that was not carried over, kept but not shown in any class")
                    .arg(m_run.studentsWithoutClass);
    // Found by subtraction because workouts of missing students are never visited: with 1000 in
    // the old file and 940 copied, 60 are reported.
    const qint64 workoutsLeft = m_run.workoutsInOldFile - m_run.workoutsCopied;
    if (workoutsLeft > 0)
        left << QStringLiteral("%1 workout(s) whose student was not found or not carried over").arg(workoutsLeft);
    return left;
}

void Convert20to30::logSummary() const
{
    // Each arg call fills the lowest marker still left, so the calls must stay in the order of the
    // numbers %1 to %13. Adding a count in the middle means renumbering the text and placing its
    // arg at the same position.
    SystemLog::write(QStringLiteral("Varnix: Convert20to30: copied %1 instructors, %2 grades, %3 classes, %4 "
                                    "students and %5 workouts; skipped %6 grades whose instructor and %7 classes "
                                    "whose grade was not found and %8 students without a class id; %9 students "
                                    "kept with no class because their class was not found; %10 read times "
                                    "rewritten as yyyy-MM-dd HH:mm:ss and %11 kept as they were because they "
                                    "could not be read; %12 roster entries lost a pedometer number shared in "
                                    "their class; %13 workouts whose student was not found or not copied were "
                                    "left out")
                         .arg(m_run.instructorsCopied)
                         .arg(m_run.gradesCopied)
                         .arg(m_run.classesCopied)
                         .arg(m_run.studentsCopied)
                         .arg(m_run.workoutsCopied)
                         .arg(m_run.gradesSkipped)
                         .arg(m_run.classesSkipped)
                         .arg(m_run.studentsSkipped)
                         .arg(m_run.studentsWithoutClass)
                         .arg(m_run.readTimesRewritten)
                         .arg(m_run.readTimesUnreadable)
                         .arg(m_run.pedometersCleared)
                         .arg(m_run.workoutsInOldFile - m_run.workoutsCopied));
}
