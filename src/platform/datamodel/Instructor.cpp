/*
 * Keeps the Instructor table and its live objects in step. Reads go through fromRow, which asks
 * the queue's ModelRegistry for the row's id before it builds an object, so repeated enumerations
 * hand back the same instances. Setters write to the file first and touch the member and the
 * signals only when the write was stored. Removal runs in one transaction, with ModelRemoval
 * dealing with the rows below, and memory follows only after that has succeeded.
 */
#include "Instructor.h"

#include "Grade.h"
#include "ModelRemoval.h"
#include "ModelRegistry.h"

Instructor::Instructor(const DatabaseQueuePtr& queue, const QUuid& id, QString name, QString number, bool active)
    : ModelObject(queue, id)
    , m_name(std::move(name))
    , m_number(std::move(number))
    , m_active(active)
{
}

InstructorPtr Instructor::fromRow(const DatabaseQueuePtr& queue, const ResultSet& rs)
{
    const QUuid id = rs.uuidForColumn(QStringLiteral("InstructorId"));
    ModelRegistry& registry = queue->models();
    // An object already live wins over the row: it is returned with the values it holds, and the
    // other columns are not read.
    if (InstructorPtr live = registry.findAs<Instructor>(ModelKind::Instructor, id))
        return live;
    // A NULL in Active counts as active: NULL gives true at the first test, 0 gives false, 1 gives
    // true. The INSERT below names no Active column, and its object is built as active.
    InstructorPtr instructor(new Instructor(queue, id, rs.stringForColumn(QStringLiteral("InstructorName")),
                                            rs.stringForColumn(QStringLiteral("InstructorNumber")),
                                            rs.columnIsNull(QStringLiteral("Active")) || rs.boolForColumn(QStringLiteral("Active"))));
    registry.insert(ModelKind::Instructor, id, instructor);
    return instructor;
}

InstructorPtr Instructor::initWithiInstructorName(const QString& name, const QString& instructorNumber,
                                                  const DatabaseQueuePtr& database)
{
    if (!database || !database->isOpen()) {
        logRefused("Instructor", QStringLiteral("no database is open"));
        return nullptr;
    }
    const QUuid id = QUuid::createUuid();
    bool ok = false;
    database->inDatabase([&](DatabaseConnection& db) {
        ok = db.executeUpdate(QStringLiteral("INSERT INTO Instructor (InstructorId, InstructorName, InstructorNumber) VALUES (?, ?, ?)"),
                              {id, name, instructorNumber});
    });
    if (!ok)
        return nullptr;
    // Built only once the row is in the file. insertMade lets the rollback of a surrounding
    // ModelTransaction drop the object together with its row.
    InstructorPtr instructor(new Instructor(database, id, name, instructorNumber, true));
    database->models().insertMade(ModelKind::Instructor, id, instructor);
    return instructor;
}

QList<InstructorPtr> Instructor::getAllInstructorsInDatabase(const DatabaseQueuePtr& database)
{
    QList<InstructorPtr> instructors;
    if (!database || !database->isOpen())
        return instructors;
    database->inDatabase([&](DatabaseConnection& db) {
        ResultSetPtr rs = db.executeQuery(QStringLiteral(
            "SELECT InstructorId, InstructorName, InstructorNumber, Active FROM Instructor ORDER BY rowid"));
        // A null result set ends the loop at once, so a failed query gives the same empty list as
        // an empty table.
        while (rs && rs->next())
            instructors.append(fromRow(database, *rs));
    });
    return instructors;
}

void Instructor::setInstructorName(const QString& name)
{
    // On a removed object even an equal name goes on to store, so the call meets the same refusal
    // as a real change.
    if (name == m_name && !isRemoved())
        return;
    if (!store("Instructor name", QStringLiteral("UPDATE Instructor SET InstructorName = ? WHERE InstructorId = ?"),
               {name, identifier()}))
        return;
    m_name = name;
    emit instructorNameChanged(m_name);
    emit changed();
}

void Instructor::setInstructorNumber(const QString& number)
{
    if (number == m_number && !isRemoved())
        return;
    if (!store("Instructor number", QStringLiteral("UPDATE Instructor SET InstructorNumber = ? WHERE InstructorId = ?"),
               {number, identifier()}))
        return;
    m_number = number;
    emit instructorNumberChanged(m_number);
    emit changed();
}

QList<GradePtr> Instructor::enumeratorOfGrades()
{
    QList<GradePtr> grades;
    DatabaseQueuePtr queue = database();
    if (!queue || isRemoved())
        return grades;
    // shared_from_this needs a shared_ptr that already owns the object; both factories wrap the
    // new object in one at once.
    InstructorPtr me = self<Instructor>();
    queue->inDatabase([&](DatabaseConnection& db) {
        ResultSetPtr rs = db.executeQuery(QStringLiteral(
            "SELECT GradeId, GradeName, Active FROM Grade WHERE InstructorId = ? ORDER BY rowid"), {identifier()});
        while (rs && rs->next())
            grades.append(Grade::fromRow(queue, *rs, me));
    });
    return grades;
}

int Instructor::countOfGrades()
{
    // Goes through the full enumeration, so each count costs a query and a Grade::fromRow call per
    // row.
    return int(enumeratorOfGrades().size());
}

bool Instructor::remove()
{
    const QUuid id = identifier();
    ModelRemoval removal;
    // The chain stops at the first failure, and the false it returns rolls everything back. The
    // check for one changed row makes an id that matches no row a failure instead of a silent
    // success.
    const bool ok = inTransaction("Instructor removal", [&](DatabaseConnection& db) {
        return removal.collect(db, ModelRemoval::Level::Instructor, id) && removal.deleteRows(db)
            && db.executeUpdate(QStringLiteral("DELETE FROM Instructor WHERE InstructorId = ?"), {id})
            && db.changes() == 1;
    });
    if (!ok)
        return false;
    DatabaseQueuePtr queue = database();
    removal.forgetLiveObjects(queue);
    // The collected lists hold only what hangs below, so the instructor's own entry is erased
    // here. This drops the registry's reference; the caller has to hold its own across the call,
    // since markRemoved still runs on this object.
    if (queue)
        queue->models().erase(ModelKind::Instructor, id);
    markRemoved();
    return true;
}
