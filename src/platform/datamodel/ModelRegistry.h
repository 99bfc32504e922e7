#pragma once

#include "ModelTypes.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

#include <array>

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
    void insert(ModelKind kind, const QUuid& id, ModelObjectPtr object);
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

    // How many students carry each folded "first|last" name; read from the file on first need.
    static QString nameKey(const QString& firstName, const QString& lastName);
    int nameCount(DatabaseConnection& db, const QString& key);
    // The live students under each name key, so a rename re-marks only those it concerns.
    void indexStudent(const QString& key, const QUuid& id) { m_studentsByName.insert(key, id); }
    void unindexStudent(const QString& key, const QUuid& id) { m_studentsByName.remove(key, id); }
    QList<QUuid> studentsNamed(const QString& key) const { return m_studentsByName.values(key); }
    void adjustNameCount(DatabaseConnection& db, const QString& key, int delta);

private:
    void loadNameCounts(DatabaseConnection& db);

    std::array<QHash<QUuid, ModelObjectPtr>, 6> m_objects;
    QHash<QString, int> m_nameCounts;
    QMultiHash<QString, QUuid> m_studentsByName;
    bool m_nameCountsLoaded = false;
};
