/*
 * Keeps the PeClass table and its live objects in step and gives access to the roster entries of a
 * class. An object holds a strong pointer to its grade but no list of entries; those are queried
 * from the Roster table on each call. Membership is kept on the entry's side: addRostersObject has
 * the entry move itself here, and containsRoster asks the entry for its class. Changes reach the
 * members and signals only after the file has stored them.
 */
#include "PeClass.h"

#include "Grade.h"
#include "ModelRegistry.h"
#include "ModelRemoval.h"
#include "Roster.h"

PeClass::PeClass(const DatabaseQueuePtr& queue, const QUuid& id, QString name, QString description, GradePtr grade,
                 bool active)
    : ModelObject(queue, id)
    , m_name(std::move(name))
    , m_description(std::move(description))
    , m_grade(std::move(grade))
    , m_active(active)
{
}

PeClassPtr PeClass::fromRow(const DatabaseQueuePtr& queue, const ResultSet& rs, const GradePtr& grade)
{
    const QUuid id = rs.uuidForColumn(QStringLiteral("PeClassId"));
    ModelRegistry& registry = queue->models();
    // A live object keeps the grade it already has; the grade passed in is used only for one built
    // here.
    if (PeClassPtr live = registry.findAs<PeClass>(ModelKind::PeClass, id))
        return live;
    // Active is false only for a stored value that reads as false; NULL counts as active.
    PeClassPtr peClass(new PeClass(queue, id, rs.stringForColumn(QStringLiteral("PeClassName")),
                                   rs.stringForColumn(QStringLiteral("PeClassDescription")), grade,
                                   rs.columnIsNull(QStringLiteral("Active")) || rs.boolForColumn(QStringLiteral("Active"))));
    registry.insert(ModelKind::PeClass, id, peClass);
    return peClass;
}

PeClassPtr PeClass::initWithClassName(const QString& className, const GradePtr& grade, const QString& description,
                                      const DatabaseQueuePtr& database)
{
    if (!database || !database->isOpen()) {
        logRefused("PE class", QStringLiteral("no database is open"));
        return nullptr;
    }
    // Checked before the INSERT, which writes the grade's id: a null pointer could not give one,
    // and the id of a removed grade no longer names a row.
    if (!grade || grade->isRemoved()) {
        logRefused("PE class", QStringLiteral("it has no grade"));
        return nullptr;
    }
    const QUuid id = QUuid::createUuid();
    bool ok = false;
    database->inDatabase([&](DatabaseConnection& db) {
        ok = db.executeUpdate(QStringLiteral("INSERT INTO PeClass (PeClassId, PeClassName, PeClassDescription, GradeId) VALUES (?, ?, ?, ?)"),
                              {id, className, description, grade->gradeId()});
    });
    if (!ok)
        return nullptr;
    // A refused INSERT has returned by now, so no object exists without its row. It starts active,
    // as fromRow would read a NULL.
    PeClassPtr peClass(new PeClass(database, id, className, description, grade, true));
    database->models().insertMade(ModelKind::PeClass, id, peClass);
    return peClass;
}

void PeClass::setPeClassName(const QString& name)
{
    // An equal name ends here without a write or a signal, except on a removed object, where store
    // is left to refuse.
    if (name == m_name && !isRemoved())
        return;
    if (!store("PE class name", QStringLiteral("UPDATE PeClass SET PeClassName = ? WHERE PeClassId = ?"), {name, identifier()}))
        return;
    m_name = name;
    emit peClassNameChanged(m_name);
    emit changed();
}

void PeClass::setDescription(const QString& description)
{
    if (description == m_description && !isRemoved())
        return;
    if (!store("PE class description", QStringLiteral("UPDATE PeClass SET PeClassDescription = ? WHERE PeClassId = ?"),
               {description, identifier()}))
        return;
    m_description = description;
    emit descriptionChanged(m_description);
    emit changed();
}

void PeClass::setGrade(const GradePtr& grade)
{
    // A null grade is ignored, so a class cannot lose its grade through this call. Comparing
    // pointers stands for comparing rows, because the registry keeps one object per row.
    if (!grade || grade == m_grade)
        return;
    if (!store("PE class grade", QStringLiteral("UPDATE PeClass SET GradeId = ? WHERE PeClassId = ?"),
               {grade->gradeId(), identifier()}))
        return;
    m_grade = grade;
    emit gradeChanged(m_grade);
    emit changed();
}

QList<RosterPtr> PeClass::enumeratorOfRosters()
{
    QList<RosterPtr> rosters;
    DatabaseQueuePtr queue = database();
    if (!queue || isRemoved())
        return rosters;
    // shared_from_this throws when no shared_ptr owns the object, so a PeClass must come from one
    // of the two factories. The same pointer is passed on with every row as the class of the
    // entry.
    PeClassPtr me = self<PeClass>();
    queue->inDatabase([&](DatabaseConnection& db) {
        ResultSetPtr rs = db.executeQuery(Roster::selectForClass(), {identifier()});
        while (rs && rs->next())
            rosters.append(Roster::fromRow(queue, db, *rs, me));
    });
    return rosters;
}

int PeClass::countOfRosters()
{
    DatabaseQueuePtr queue = database();
    if (!queue || isRemoved())
        return 0;
    int count = 0;
    queue->inDatabase([&](DatabaseConnection& db) {
        // Counted by the database, so unlike enumeratorOfRosters this builds no Roster objects. A
        // failed query leaves the 0 set above, the same answer as for a class without entries.
        ResultSetPtr rs = db.executeQuery(QStringLiteral("SELECT COUNT(*) FROM Roster WHERE PeClassId = ?"), {identifier()});
        if (rs && rs->next())
            count = rs->intForColumnIndex(0);
    });
    return count;
}

void PeClass::addRostersObject(const RosterPtr& roster)
{
    if (!roster || roster->isRemoved())
        return;
    // An entry that is already here does not reach setPeClass, so adding it a second time changes
    // nothing.
    if (containsRoster(roster))
        return;
    roster->setPeClass(self<PeClass>());
}

bool PeClass::containsRoster(const RosterPtr& roster) const
{
    // False when either side is removed or the entry has no class. The classes are compared by id,
    // not by pointer.
    return roster && !roster->isRemoved() && !isRemoved() && roster->peClass()
        && roster->peClass()->peClassId() == peClassId();
}

bool PeClass::remove()
{
    const QUuid id = identifier();
    ModelRemoval removal;
    // Entries and their workouts go first, then the class row. If that row is already gone, the
    // changed count is not 1, the block returns false and the deletes before it are undone.
    const bool ok = inTransaction("PE class removal", [&](DatabaseConnection& db) {
        return removal.collect(db, ModelRemoval::Level::PeClass, id) && removal.deleteRows(db)
            && db.executeUpdate(QStringLiteral("DELETE FROM PeClass WHERE PeClassId = ?"), {id}) && db.changes() == 1;
    });
    if (!ok)
        return false;
    DatabaseQueuePtr queue = database();
    // Added only after the commit: with the id in the list earlier, deleteRows would have deleted
    // the class row itself, and the check for one changed row would have failed. In the list now,
    // it also makes forgetLiveObjects take this class out of the registry, so the caller needs its
    // own reference across the call.
    removal.peClassIds.append(id); // its own entries go with it, without a notice each
    removal.forgetLiveObjects(queue);
    markRemoved();
    return true;
}
