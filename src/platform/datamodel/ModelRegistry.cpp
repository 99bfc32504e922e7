/*
 * Holds live objects in one hash per ModelKind, notes those made during open transactions, and
 * counts students by folded name. The notes work as a stack: a level remembers the list position
 * it began at, and ending it either cuts the list back to there or leaves the notes to the level
 * around it. The name counts are loaded on first need; from then on setCounted moves one student
 * at a time between keys, until forgetNameCounts forces a fresh read.
 */
#include "ModelRegistry.h"

#include "DatabaseConnection.h"
#include "ModelObject.h"

ModelObjectPtr ModelRegistry::find(ModelKind kind, const QUuid& id) const
{
    // An id that is not registered gives a null pointer. The enum value is the array index, so
    // m_objects needs a slot for each ModelKind.
    return m_objects[size_t(kind)].value(id);
}

void ModelRegistry::insert(ModelKind kind, const QUuid& id, ModelObjectPtr object)
{
    m_objects[size_t(kind)].insert(id, std::move(object));
}

void ModelRegistry::insertMade(ModelKind kind, const QUuid& id, ModelObjectPtr object)
{
    insert(kind, id, std::move(object));
    if (m_notingDepth > 0)
        m_made.append({kind, id});
}

qsizetype ModelRegistry::startNotingMade()
{
    ++m_notingDepth;
    return m_made.size();
}

ModelRegistry::Made ModelRegistry::stopNotingMade(qsizetype first, bool committed)
{
    m_notingDepth = qMax(0, m_notingDepth - 1);
    Made handedBack;
    first = qBound<qsizetype>(0, first, m_made.size());
    // Say an outer level began at 0 and noted two objects, and an inner one began at 2 and noted
    // one. Rolling back the inner level hands back that one and keeps the outer two; committing it
    // keeps all three for the outer level to decide on.
    if (!committed) {
        handedBack = m_made.mid(first);
        m_made.resize(first);
    }
    // With the outermost level ended, no rollback can ask for these notes any more.
    if (m_notingDepth == 0)
        m_made.clear();
    return handedBack;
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
    forgetNameCounts();
    m_studentsByName.clear();
    objects = {};
}

QString ModelRegistry::nameKey(const QString& firstName, const QString& lastName)
{
    // The bar keeps the border between the names: "Ann" and "Alee" give "ann|alee", while " Anna"
    // and "LEE " give "anna|lee".
    return firstName.trimmed().toCaseFolded() + QLatin1Char('|') + lastName.trimmed().toCaseFolded();
}

void ModelRegistry::loadNameCounts(DatabaseConnection& db)
{
    m_nameCounts.clear();
    m_countedStudents.clear();
    // IN gives one row per student however many roster entries there are, so nobody is counted
    // twice.
    ResultSetPtr rs = db.executeQuery(QStringLiteral(
        "SELECT StudentId, FirstName, LastName FROM Student WHERE StudentId IN (SELECT StudentId FROM Roster)"));
    while (rs && rs->next()) {
        const QString key = nameKey(rs->stringForColumnIndex(1), rs->stringForColumnIndex(2));
        m_countedStudents.insert(rs->uuidForColumnIndex(0), key);
        ++m_nameCounts[key];
    }
    // A read that failed or broke off leaves the flag false, so the next need reads again instead
    // of relying on partial counts.
    m_nameCountsLoaded = rs != nullptr && !db.hadError();
}

// True means the counts were there before the call and the caller still has to apply its change;
// it does not report whether loading worked.
bool ModelRegistry::ensureNameCounts(DatabaseConnection& db)
{
    if (m_nameCountsLoaded)
        return true;
    // Read after a change, the file already holds it: nothing is left to follow.
    loadNameCounts(db);
    return false;
}

int ModelRegistry::nameCount(DatabaseConnection& db, const QString& key)
{
    ensureNameCounts(db);
    return m_nameCounts.value(key);
}

bool ModelRegistry::hasNamesake(DatabaseConnection& db, const QString& key, const QUuid& studentId)
{
    const int count = nameCount(db, key);
    const auto counted = m_countedStudents.constFind(studentId);
    // The student is subtracted only when counted under this very key. A count of 2 that includes
    // it leaves 1, a namesake; a count of 1 that is the student itself leaves 0. For a student
    // without an entry, a count of 1 is already somebody else.
    const bool self = counted != m_countedStudents.cend() && counted.value() == key;
    return count - (self ? 1 : 0) > 0;
}

QStringList ModelRegistry::setCounted(const QUuid& id, const std::optional<QString>& key)
{
    QStringList changed;
    const auto counted = m_countedStudents.find(id);
    if (counted != m_countedStudents.end()) {
        if (key && counted.value() == *key)
            return changed;
        // The old key loses one before the new key gains one, and both are reported: a move from
        // "a|x" to "b|x" returns the two keys. Without a new key the student is only taken out.
        int& count = m_nameCounts[counted.value()];
        count = qMax(0, count - 1);
        changed << counted.value();
        m_countedStudents.erase(counted);
    }
    if (key) {
        m_countedStudents.insert(id, *key);
        ++m_nameCounts[*key];
        changed << *key;
    }
    return changed;
}

QStringList ModelRegistry::studentGotEntry(DatabaseConnection& db, const QUuid& id, const QString& key)
{
    if (!ensureNameCounts(db))
        return {key};
    return setCounted(id, key);
}

QStringList ModelRegistry::recountStudent(DatabaseConnection& db, const QUuid& id)
{
    ResultSetPtr rs = db.executeQuery(
        QStringLiteral("SELECT FirstName, LastName FROM Student WHERE StudentId = ? "
                       "AND EXISTS (SELECT 1 FROM Roster WHERE Roster.StudentId = Student.StudentId)"),
        {id});
    if (!rs)
        return {};
    // No row means that the student is gone or has no roster entry; the key then stays empty, and
    // setCounted takes the student out.
    std::optional<QString> key;
    if (rs->next())
        key = nameKey(rs->stringForColumnIndex(0), rs->stringForColumnIndex(1));
    rs.reset();
    if (db.hadError())
        return {};
    if (!ensureNameCounts(db))
        return key ? QStringList{*key} : QStringList{};
    return setCounted(id, key);
}

QStringList ModelRegistry::studentRenamed(DatabaseConnection& db, const QUuid& id, const QString& newKey)
{
    if (!ensureNameCounts(db) || !m_countedStudents.contains(id))
        return {};
    return setCounted(id, newKey);
}

void ModelRegistry::forgetNameCounts()
{
    m_nameCounts.clear();
    m_countedStudents.clear();
    m_nameCountsLoaded = false;
}
