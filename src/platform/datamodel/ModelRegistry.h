#pragma once

#include "ModelTypes.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QString>
#include <QUuid>

#include <array>
#include <optional>
#include <utility>

class DatabaseConnection;

enum class ModelKind { Instructor, Grade, PeClass, Student, Roster, Pedometer };

// The live objects of one open file, one per row. The registry holds them while the file is open,
// so in-memory state (a roster entry's reading state) survives between enumerations; closing the
// file lets go of them, and whoever still holds one keeps a valid object whose writes are refused.
class ModelRegistry {
public:
    ModelObjectPtr find(ModelKind kind, const QUuid& id) const;
    template <class T>
    std::shared_ptr<T> findAs(ModelKind kind, const QUuid& id) const
    {
        return std::static_pointer_cast<T>(find(kind, id));
    }
    // A row read from the file.
    void insert(ModelKind kind, const QUuid& id, ModelObjectPtr object);
    // A row just added to the file: an open transaction notes it, so that its rollback can let
    // the object go again. A row merely read meanwhile was there before and stays.
    void insertMade(ModelKind kind, const QUuid& id, ModelObjectPtr object);
    void erase(ModelKind kind, const QUuid& id);
    QList<ModelObjectPtr> objects(ModelKind kind) const;
    template <class T>
    QList<std::shared_ptr<T>> objectsAs(ModelKind kind) const
    {
        QList<std::shared_ptr<T>> list;
        for (const ModelObjectPtr& object : objects(kind))
            list.append(std::static_pointer_cast<T>(object));
        return list;
    }
    void clear();

    // The objects made while a transaction is open, so that its rollback can let them go.
    using Made = QList<std::pair<ModelKind, QUuid>>;
    // Begins one level; the position its notes start at.
    qsizetype startNotingMade();
    // Ends the level begun at `first`: a committed level leaves its notes to the level around
    // it; otherwise its notes are handed back.
    Made stopNotingMade(qsizetype first, bool committed);

    // How many students with at least one roster entry (active or not) carry each folded
    // "first|last" name; read from the file on first need. A student no class lists any more is
    // kept in the file but is nobody's duplicate.
    static QString nameKey(const QString& firstName, const QString& lastName);
    int nameCount(DatabaseConnection& db, const QString& key);
    // Whether another student with an entry carries the name.
    bool hasNamesake(DatabaseConnection& db, const QString& key, const QUuid& studentId);
    // The live students under each name key, so a rename re-marks only those it concerns.
    void indexStudent(const QString& key, const QUuid& id) { m_studentsByName.insert(key, id); }
    void unindexStudent(const QString& key, const QUuid& id) { m_studentsByName.remove(key, id); }
    QList<QUuid> studentsNamed(const QString& key) const { return m_studentsByName.values(key); }

    // The counts follow these; each gives the name keys whose count changed.
    // The student (named so) has just been given an entry.
    QStringList studentGotEntry(DatabaseConnection& db, const QUuid& id, const QString& key);
    // The student's entries were removed or moved, or the student was deleted: read again.
    QStringList recountStudent(DatabaseConnection& db, const QUuid& id);
    QStringList studentRenamed(DatabaseConnection& db, const QUuid& id, const QString& newKey);
    // The file was changed in ways not followed one by one (a rolled-back transaction): the
    // counts are read again at the next need.
    void forgetNameCounts();

private:
    void loadNameCounts(DatabaseConnection& db);
    bool ensureNameCounts(DatabaseConnection& db);
    // Counts the student under the key, or under none.
    QStringList setCounted(const QUuid& id, const std::optional<QString>& key);

    std::array<QHash<QUuid, ModelObjectPtr>, 6> m_objects;
    QHash<QString, int> m_nameCounts;
    // The students counted, each with the key it is counted under.
    QHash<QUuid, QString> m_countedStudents;
    QMultiHash<QString, QUuid> m_studentsByName;
    bool m_nameCountsLoaded = false;
    Made m_made;
    int m_notingDepth = 0;
};
