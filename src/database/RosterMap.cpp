/*
 * Builds a roster's four-part key by reading the row's UUID columns by name.
 */
#include "RosterMap.h"

#include "ResultSet.h"

RosterMap RosterMap::initFromRS(const ResultSet& rs)
{
    return RosterMap(rs.uuidForColumn(QStringLiteral("InstructorId")), rs.uuidForColumn(QStringLiteral("GradeId")),
                     rs.uuidForColumn(QStringLiteral("PeClassId")), rs.uuidForColumn(QStringLiteral("RosterId")));
}
