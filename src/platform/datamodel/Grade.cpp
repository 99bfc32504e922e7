/*
 * Maps rows of the Grade table to shared live objects and writes their changes back through the
 * database queue. A grade comes either from a row that was read or from a fresh insert, and both
 * paths enter it in the queue's model registry under its id. Setters store first and touch the
 * member and emit signals only after that succeeds, and removal likewise deletes rows before it
 * updates the registry and marks the object.
 */
#include "Grade.h"

#include "Instructor.h"
#include "ModelRegistry.h"
#include "ModelRemoval.h"
#include "PeClass.h"

Grade::Grade(const DatabaseQueuePtr& queue, const QUuid& id, QString name, InstructorPtr instructor, bool active)
    : ModelObject(queue, id)
    , m_name(std::move(name))
    , m_instructor(std::move(instructor))
    , m_active(active)
{
}

GradePtr Grade::fromRow(const DatabaseQueuePtr& queue, const ResultSet& rs, const InstructorPtr& instructor)
{
    const QUuid id = rs.uuidForColumn(QStringLiteral("GradeId"));
    ModelRegistry& registry = queue->models();
    // A grade that is already live is returned as it is, so the row's name and active flag and the
    // instructor passed in are ignored for it.
    if (GradePtr live = registry.findAs<Grade>(ModelKind::Grade, id))
        return live;
    // A NULL in Active counts as active; only a stored false value makes the grade inactive.
    GradePtr grade(new Grade(queue, id, rs.stringForColumn(QStringLiteral("GradeName")), instructor,
                             rs.columnIsNull(QStringLiteral("Active")) || rs.boolForColumn(QStringLiteral("Active"))));
    registry.insert(ModelKind::Grade, id, grade);
    return grade;
}

GradePtr Grade::initIntoGrade(const QString& gradeName, const InstructorPtr& instructor, const DatabaseQueuePtr& database)
{
    if (!database || !database->isOpen()) {
        logRefused("Grade", QStringLiteral("no database is open"));
        return nullptr;
    }
    if (!instructor || instructor->isRemoved()) {
        logRefused("Grade", QStringLiteral("it has no instructor"));
        return nullptr;
    }
    const QUuid id = QUuid::createUuid();
    bool ok = false;
    database->inDatabase([&](DatabaseConnection& db) {
        // Active is not among the inserted columns; the new object is simply built as active.
        ok = db.executeUpdate(QStringLiteral("INSERT INTO Grade (GradeId, InstructorId, GradeName) VALUES (?, ?, ?)"),
                              {id, instructor->instructorId(), gradeName});
    });
    if (!ok)
        return nullptr;
    GradePtr grade(new Grade(database, id, gradeName, instructor, true));
    database->models().insertMade(ModelKind::Grade, id, grade);
    return grade;
}

void Grade::setGradeName(const QString& name)
{
    // For a removed grade even an unchanged name goes on to store, instead of passing as a silent
    // success here.
    if (name == m_name && !isRemoved())
        return;
    if (!store("Grade name", QStringLiteral("UPDATE Grade SET GradeName = ? WHERE GradeId = ?"), {name, identifier()}))
        return;
    m_name = name;
    emit gradeNameChanged(m_name);
    emit changed();
}

void Grade::setInstructor(const InstructorPtr& instructor)
{
    if (!instructor || instructor == m_instructor)
        return;
    if (!store("Grade instructor", QStringLiteral("UPDATE Grade SET InstructorId = ? WHERE GradeId = ?"),
               {instructor->instructorId(), identifier()}))
        return;
    m_instructor = instructor;
    emit instructorChanged(m_instructor);
    emit changed();
}

QList<PeClassPtr> Grade::peClasses()
{
    QList<PeClassPtr> classes;
    DatabaseQueuePtr queue = database();
    if (!queue || isRemoved())
        return classes;
    GradePtr me = self<Grade>();
    queue->inDatabase([&](DatabaseConnection& db) {
        ResultSetPtr rs = db.executeQuery(QStringLiteral(
            "SELECT PeClassId, PeClassName, PeClassDescription, Active FROM PeClass WHERE GradeId = ? ORDER BY rowid"),
            {identifier()});
        // A failed query gives a null result set, so the caller gets an empty list, just as for a
        // grade without classes.
        while (rs && rs->next())
            classes.append(PeClass::fromRow(queue, *rs, me));
    });
    return classes;
}

bool Grade::remove()
{
    const QUuid id = identifier();
    ModelRemoval removal;
    // The steps stop at the first failure. If the grade's row is already gone, the DELETE still
    // runs but changes() is 0, so the block returns false.
    const bool ok = inTransaction("Grade removal", [&](DatabaseConnection& db) {
        return removal.collect(db, ModelRemoval::Level::Grade, id) && removal.deleteRows(db)
            && db.executeUpdate(QStringLiteral("DELETE FROM Grade WHERE GradeId = ?"), {id}) && db.changes() == 1;
    });
    if (!ok)
        return false;
    DatabaseQueuePtr queue = database();
    removal.forgetLiveObjects(queue);
    if (queue)
        queue->models().erase(ModelKind::Grade, id);
    markRemoved();
    return true;
}
