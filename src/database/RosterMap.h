#pragma once

#include <QUuid>

class ResultSet;

// The four identifiers of one roster entry, read from a query so the live entry can be found
// again by walking down the loaded objects.
class RosterMap {
public:
    RosterMap() = default;
    RosterMap(QUuid instructorId, QUuid gradeId, QUuid peClassId, QUuid rosterId)
        : m_instructorId(instructorId)
        , m_gradeId(gradeId)
        , m_peClassId(peClassId)
        , m_rosterId(rosterId)
    {
    }

    // From the row's columns "InstructorId", "GradeId", "PeClassId" and "RosterId".
    static RosterMap initFromRS(const ResultSet& rs);

    QUuid instructorId() const { return m_instructorId; }
    void setInstructorId(const QUuid& id) { m_instructorId = id; }
    QUuid gradeId() const { return m_gradeId; }
    void setGradeId(const QUuid& id) { m_gradeId = id; }
    QUuid peClassId() const { return m_peClassId; }
    void setPeClassId(const QUuid& id) { m_peClassId = id; }
    QUuid rosterId() const { return m_rosterId; }
    void setRosterId(const QUuid& id) { m_rosterId = id; }

private:
    QUuid m_instructorId;
    QUuid m_gradeId;
    QUuid m_peClassId;
    QUuid m_rosterId;
};
