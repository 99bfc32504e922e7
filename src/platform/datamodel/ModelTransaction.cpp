/*
 * Ties a database transaction to the registry's notes of objects made, and rolls back on
 * destruction if nothing has ended it before. The constructor begins the transaction and then a
 * noting level. commit and rollback both clear m_open first, so only one of them ends the level
 * and a later call does nothing. When the file went back, forget takes the noted objects out of
 * memory too.
 */
#include "ModelTransaction.h"

#include "ModelRegistry.h"
#include "PeClass.h"
#include "Roster.h"
#include "Student.h"

ModelTransaction::ModelTransaction(DatabaseQueuePtr queue)
    : m_queue(std::move(queue))
{
    if (!m_queue || !m_queue->isOpen())
        return;
    m_queue->inDatabase([&](DatabaseConnection& db) { m_open = db.beginTransaction(); });
    // A refused begin starts no level, and commit and rollback then return early, so starts and
    // stops stay paired.
    if (m_open)
        m_firstMade = m_queue->models().startNotingMade();
}

ModelTransaction::~ModelTransaction()
{
    rollback();
}

bool ModelTransaction::commit()
{
    if (!m_open)
        return false;
    m_open = false;
    bool committed = false;
    m_queue->inDatabase([&](DatabaseConnection& db) { committed = db.commit(); });
    // A refused commit has already taken the file back; only the objects are left to let go.
    const ModelRegistry::Made made = m_queue->models().stopNotingMade(m_firstMade, committed);
    if (!committed)
        forget(made);
    return committed;
}

void ModelTransaction::rollback()
{
    if (!m_open)
        return;
    m_open = false;
    m_queue->inDatabase([&](DatabaseConnection& db) { db.rollback(); });
    forget(m_queue->models().stopNotingMade(m_firstMade, false));
}

void ModelTransaction::forget(const ModelRegistry::Made& made)
{
    if (made.isEmpty())
        return;
    ModelRegistry& registry = m_queue->models();
    // Newest first: when a class and then an entry in it were made, the entry goes while the class
    // is not yet marked removed, so the class still hears of it.
    for (auto step = made.crbegin(); step != made.crend(); ++step) {
        const auto& [kind, id] = *step;
        const ModelObjectPtr object = registry.find(kind, id);
        registry.erase(kind, id);
        if (!object)
            continue;
        if (kind == ModelKind::Roster) {
            const RosterPtr roster = std::static_pointer_cast<Roster>(object);
            if (const PeClassPtr peClass = roster->peClass(); peClass && !peClass->isRemoved())
                emit peClass->rosterRemoved(roster);
        } else if (kind == ModelKind::Student) {
            // The name index finds an item only by key and id together, so the key is built from
            // the student's current name.
            const StudentPtr student = std::static_pointer_cast<Student>(object);
            registry.unindexStudent(ModelRegistry::nameKey(student->firstName(), student->lastName()), id);
        }
        object->markRemoved();
    }
    // The name counts followed every entry made; they are read from the file again.
    registry.forgetNameCounts();
    QStringList keys;
    // A student who was there before may have lost a namesake, so the names of all remaining live
    // students are passed on.
    for (const StudentPtr& student : registry.objectsAs<Student>(ModelKind::Student))
        keys << ModelRegistry::nameKey(student->firstName(), student->lastName());
    m_queue->inDatabase([&](DatabaseConnection& db) { Student::refreshDuplicates(m_queue, db, keys); });
}
