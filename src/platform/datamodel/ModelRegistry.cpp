/*
 * Keeps one hash of live objects per kind, plus a lazily loaded count of students per folded name.
 * Objects are found by identifier, and the kind's enum value picks the array slot, so a new kind
 * also needs a larger array. Name counts are read from the Student table once and then adjusted by
 * deltas until clear() drops them.
 */
#include "ModelRegistry.h"

#include "DatabaseConnection.h"
#include "ModelObject.h"

ModelObjectPtr ModelRegistry::find(ModelKind kind, const QUuid& id) const
{
    // Null for an unknown identifier, which callers take as the sign to build the object.
    return m_objects[size_t(kind)].value(id);
}

void ModelRegistry::insert(ModelKind kind, const QUuid& id, ModelObjectPtr object)
{
    m_objects[size_t(kind)].insert(id, std::move(object));
}

void ModelRegistry::erase(ModelKind kind, const QUuid& id)
{
    m_objects[size_t(kind)].remove(id);
}

QList<ModelObjectPtr> ModelRegistry::objects(ModelKind kind) const
{
    return m_objects[size_t(kind)].values();
}

void ModelRegistry::clear()
{
    // Moved out first: an object that dies here must not find a half-cleared registry.
    auto objects = std::move(m_objects);
    m_objects = {};
    m_nameCounts.clear();
    m_studentsByName.clear();
    m_nameCountsLoaded = false;
    objects = {};
}

QString ModelRegistry::nameKey(const QString& firstName, const QString& lastName)
{
    // " Ann " and "LEE" give "ann|lee", so case and outer spaces do not keep namesakes apart.
    return firstName.trimmed().toCaseFolded() + QLatin1Char('|') + lastName.trimmed().toCaseFolded();
}

void ModelRegistry::loadNameCounts(DatabaseConnection& db)
{
    m_nameCounts.clear();
    ResultSetPtr rs = db.executeQuery(QStringLiteral("SELECT FirstName, LastName FROM Student"));
    while (rs && rs->next())
        ++m_nameCounts[nameKey(rs->stringForColumnIndex(0), rs->stringForColumnIndex(1))];
    // A failed query leaves this false, so the next call tries again.
    m_nameCountsLoaded = rs != nullptr;
}

int ModelRegistry::nameCount(DatabaseConnection& db, const QString& key)
{
    if (!m_nameCountsLoaded)
        loadNameCounts(db);
    return m_nameCounts.value(key);
}

void ModelRegistry::adjustNameCount(DatabaseConnection& db, const QString& key, int delta)
{
    if (!m_nameCountsLoaded) {
        // Read after the change, the file already holds the new count.
        loadNameCounts(db);
        return;
    }
    int& count = m_nameCounts[key];
    // Held at 0 or above: a count of 0 with delta -1 stays 0.
    count = qMax(0, count + delta);
}
