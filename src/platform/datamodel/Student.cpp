/*
 * Stores, loads and edits students and keeps each live student's duplicate mark current. The
 * registry indexes students by a key made from both names; fromRow, initWithFirstName and rename
 * keep that index up to date, and refreshDuplicates uses it to reach the live students behind a
 * key. The mark is worked out from the database and the index, is not written to the Student
 * table, and reaches observers through setDuplicated. Roster entries pass a student's changed()
 * on, so a new name or mark shows there too.
 */
#include "Student.h"

#include "ModelRegistry.h"
#include "ModelRemoval.h"

Student::Student(const DatabaseQueuePtr& queue, const QUuid& id, QString firstName, QString lastName, qint64 gender,
                 QString studentNumber)
    : ModelObject(queue, id)
    , m_firstName(std::move(firstName))
    , m_lastName(std::move(lastName))
    , m_gender(gender)
    , m_studentNumber(std::move(studentNumber))
{
}

// Needs the five columns read here, from findOrLoad or from the join of Roster. A live student is
// returned untouched, whatever the row says.
StudentPtr Student::fromRow(const DatabaseQueuePtr& queue, DatabaseConnection& db, const ResultSet& rs)
{
    const QUuid id = rs.uuidForColumn(QStringLiteral("StudentId"));
    ModelRegistry& registry = queue->models();
    if (StudentPtr live = registry.findAs<Student>(ModelKind::Student, id))
        return live;
    StudentPtr student(new Student(queue, id, rs.stringForColumn(QStringLiteral("FirstName")),
                                   rs.stringForColumn(QStringLiteral("LastName")), rs.longForColumn(QStringLiteral("Gender")),
                                   rs.stringForColumn(QStringLiteral("StudentNumber"))));
    const QString key = ModelRegistry::nameKey(student->m_firstName, student->m_lastName);
    // Set directly rather than through setDuplicated, as nobody can be listening to an object that
    // is still being built.
    student->m_duplicated = registry.hasNamesake(db, key, id);
    registry.insert(ModelKind::Student, id, student);
    // Without this index entry refreshDuplicates would not reach the student when a namesake
    // appears or goes.
    registry.indexStudent(key, id);
    return student;
}

// Takes the connection of a block that is already running, so it can be called inside inDatabase.
// Returns null when no row has the identifier.
StudentPtr Student::findOrLoad(const DatabaseQueuePtr& queue, DatabaseConnection& db, const QUuid& id)
{
    if (StudentPtr live = queue->models().findAs<Student>(ModelKind::Student, id))
        return live;
    ResultSetPtr rs = db.executeQuery(
        QStringLiteral("SELECT StudentId, FirstName, LastName, Gender, StudentNumber FROM Student WHERE StudentId = ?"), {id});
    if (rs && rs->next())
        return fromRow(queue, db, *rs);
    return nullptr;
}

StudentPtr Student::initWithFirstName(const QString& firstName, const QString& lastName, const QString& studentNumber,
                                      qint64 gender, const DatabaseQueuePtr& database)
{
    if (!database || !database->isOpen()) {
        logRefused("Student", QStringLiteral("no database is open"));
        return nullptr;
    }
    const QUuid id = QUuid::createUuid();
    StudentPtr student;
    database->inDatabase([&](DatabaseConnection& db) {
        if (!db.executeUpdate(QStringLiteral("INSERT INTO Student (StudentId, FirstName, LastName, Gender, StudentNumber) VALUES (?, ?, ?, ?, ?)"),
                              {id, firstName, lastName, gender, studentNumber}))
            return;
        // Built inside the block because refreshDuplicates needs it: the student must be both
        // registered and indexed before the refresh, or it would be skipped. If the insert fails,
        // the pointer stays null and is returned so.
        student.reset(new Student(database, id, firstName, lastName, gender, studentNumber));
        ModelRegistry& registry = database->models();
        registry.insertMade(ModelKind::Student, id, student);
        const QString key = ModelRegistry::nameKey(firstName, lastName);
        registry.indexStudent(key, id);
        // Counted once it has an entry; until then only its own mark can change.
        refreshDuplicates(database, db, {key});
    });
    return student;
}

// Updates live students only; the others get their mark in fromRow when they are loaded. The keys
// "a", "b", "a" lead to one pass for "a" and one for "b". The rows and the index must already be
// in their new state, since hasNamesake is asked afresh for each student.
void Student::refreshDuplicates(const DatabaseQueuePtr& queue, DatabaseConnection& db, const QStringList& keys)
{
    ModelRegistry& registry = queue->models();
    // Callers gather keys from several students at once; each is looked at once.
    QStringList unique = keys;
    unique.removeDuplicates();
    for (const QString& key : std::as_const(unique)) {
        for (const QUuid& id : registry.studentsNamed(key)) {
            if (StudentPtr student = registry.findAs<Student>(ModelKind::Student, id))
                student->setDuplicated(registry.hasNamesake(db, key, id));
        }
    }
}

// The early return keeps a refresh over many namesakes from sending signals for students whose
// mark stays the same.
void Student::setDuplicated(bool duplicated)
{
    if (duplicated == m_duplicated)
        return;
    m_duplicated = duplicated;
    emit isDuplicatedChanged(m_duplicated);
    emit changed();
}

// Finds the other students with the same name key among those that have an entry, in rowid order.
// The student itself is left out by its identifier, so a name held by nobody else gives an empty
// list.
QList<StudentPtr> Student::findDuplicateStudents(const StudentPtr& student, const DatabaseQueuePtr& database)
{
    QList<StudentPtr> duplicates;
    if (!student || !database || !database->isOpen())
        return duplicates;
    const QString key = ModelRegistry::nameKey(student->firstName(), student->lastName());
    database->inDatabase([&](DatabaseConnection& db) {
        // Folding the case of any script is done here rather than in SQL, whose lower() knows ASCII only.
        QList<QUuid> ids;
        // A student without an entry is in no class to merge from.
        ResultSetPtr rs = db.executeQuery(QStringLiteral(
            "SELECT StudentId, FirstName, LastName FROM Student WHERE StudentId IN (SELECT StudentId FROM Roster) ORDER BY rowid"));
        while (rs && rs->next()) {
            const QUuid id = rs->uuidForColumnIndex(0);
            if (id != student->studentId() && ModelRegistry::nameKey(rs->stringForColumnIndex(1), rs->stringForColumnIndex(2)) == key)
                ids.append(id);
        }
        // The query is closed before findOrLoad runs further ones on the same connection; that is
        // why the loop above gathers only identifiers.
        rs.reset();
        for (const QUuid& id : ids) {
            if (StudentPtr found = findOrLoad(database, db, id))
                duplicates.append(found);
        }
    });
    return duplicates;
}

// "Ann" and "Lee" give "Ann Lee"; with one part empty the other stands alone, without a stray
// space, and two empty parts give an empty text.
QString Student::fullName() const
{
    if (m_lastName.isEmpty())
        return m_firstName;
    if (m_firstName.isEmpty())
        return m_lastName;
    return m_firstName + QLatin1Char(' ') + m_lastName;
}

// Common path of setFirstName and setLastName, each passing the other name unchanged. Members,
// index and marks change only after the row was updated.
void Student::rename(const char* operation, const QString& firstName, const QString& lastName)
{
    DatabaseQueuePtr queue = writableQueue(operation);
    if (!queue)
        return;
    // Must be taken before the members are overwritten, as the index still files the student under
    // this key.
    const QString oldKey = ModelRegistry::nameKey(m_firstName, m_lastName);
    const QString newKey = ModelRegistry::nameKey(firstName, lastName);
    bool ok = false;
    queue->inDatabase([&](DatabaseConnection& db) {
        ok = db.executeUpdate(QStringLiteral("UPDATE Student SET FirstName = ?, LastName = ? WHERE StudentId = ?"),
                              {firstName, lastName, identifier()});
        if (!ok)
            return;
        // Compared before the assignments below, which would make both tests false.
        const bool firstChanged = firstName != m_firstName;
        const bool lastChanged = lastName != m_lastName;
        m_firstName = firstName;
        m_lastName = lastName;
        // Names that differ only in case share a key, so turning "ann" into "Ann" leaves index and
        // marks alone but still emits the name signals.
        if (oldKey != newKey) {
            ModelRegistry& registry = queue->models();
            registry.unindexStudent(oldKey, identifier());
            registry.indexStudent(newKey, identifier());
            registry.studentRenamed(db, identifier(), newKey);
            // Both keys are needed. If one of two students named Ann Lee becomes Ann Ray, the one
            // left behind may lose its mark, and an existing Ann Ray may gain one.
            refreshDuplicates(queue, db, {oldKey, newKey});
        }
        if (firstChanged)
            emit firstNameChanged(m_firstName);
        if (lastChanged)
            emit lastNameChanged(m_lastName);
        emit changed();
    });
}

void Student::setFirstName(const QString& firstName)
{
    if (firstName == m_firstName && !isRemoved())
        return;
    rename("Student first name", firstName, m_lastName);
}

void Student::setLastName(const QString& lastName)
{
    if (lastName == m_lastName && !isRemoved())
        return;
    rename("Student last name", m_firstName, lastName);
}

void Student::setGender(qint64 gender)
{
    // An unchanged value ends the call only for a student that still exists; for a removed one
    // store() is still asked.
    if (gender == m_gender && !isRemoved())
        return;
    if (!store("Student gender", QStringLiteral("UPDATE Student SET Gender = ? WHERE StudentId = ?"), {gender, identifier()}))
        return;
    m_gender = gender;
    emit genderChanged(m_gender);
    emit changed();
}

void Student::setStudentNumber(const QString& studentNumber)
{
    if (studentNumber == m_studentNumber && !isRemoved())
        return;
    if (!store("Student number", QStringLiteral("UPDATE Student SET StudentNumber = ? WHERE StudentId = ?"),
               {studentNumber, identifier()}))
        return;
    m_studentNumber = studentNumber;
    emit studentNumberChanged(m_studentNumber);
    emit changed();
}

bool Student::remove()
{
    const QUuid id = identifier();
    ModelRemoval removal;
    const bool ok = inTransaction("Student removal", [&](DatabaseConnection& db) {
        // The order matters: collect gathers what hangs on the student before deleteRows deletes
        // it, and the student's own row goes last, so that changes() speaks of that row. If it was
        // already gone, the count is 0 and the removal fails.
        return removal.collect(db, ModelRemoval::Level::Student, id) && removal.deleteRows(db)
            && db.executeUpdate(QStringLiteral("DELETE FROM Student WHERE StudentId = ?"), {id}) && db.changes() == 1;
    });
    if (!ok)
        return false;
    DatabaseQueuePtr queue = database();
    // Its namesakes are marked again there, the student itself no longer counted.
    removal.forgetLiveObjects(queue);
    if (queue) {
        queue->models().erase(ModelKind::Student, id);
        // The names are still in the members here, so they give the key under which the student
        // was indexed.
        queue->models().unindexStudent(ModelRegistry::nameKey(m_firstName, m_lastName), id);
    }
    markRemoved();
    return true;
}
