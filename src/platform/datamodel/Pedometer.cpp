/*
 * Stores, finds and lists the pedometer records of a database file and shares one live object per
 * record through the queue's registry. Look-ups by number or serial number run through findOne,
 * and both it and pedometers() turn rows into objects with fromRow, which prefers an object that
 * is already live. Creating and changing follow one order: the row is written first, and only a
 * successful write leads to an object, a new member value or a signal. The overloads without a
 * database argument pass on the queue of the shared DBContext.
 */
#include "Pedometer.h"

#include "DBContext.h"
#include "ModelRegistry.h"

Pedometer::Pedometer(const DatabaseQueuePtr& queue, const QUuid& id, qint64 number, QString serial)
    : ModelObject(queue, id)
    , m_number(number)
    , m_serial(std::move(serial))
{
}

// The row must carry PedometerId, PedNumber and PedSerial; Roster::fromRow passes rows of its join
// under the same names. For a live pedometer the other columns are ignored, so setters have to
// keep the members in step with the table.
PedometerPtr Pedometer::fromRow(const DatabaseQueuePtr& queue, const ResultSet& rs)
{
    const QUuid id = rs.uuidForColumn(QStringLiteral("PedometerId"));
    ModelRegistry& registry = queue->models();
    if (PedometerPtr live = registry.findAs<Pedometer>(ModelKind::Pedometer, id))
        return live;
    PedometerPtr pedometer(new Pedometer(queue, id, rs.longForColumn(QStringLiteral("PedNumber")),
                                         rs.stringForColumn(QStringLiteral("PedSerial"))));
    registry.insert(ModelKind::Pedometer, id, pedometer);
    return pedometer;
}

PedometerPtr Pedometer::initWithDbQueue(const DatabaseQueuePtr& database, qint64 pedometerNumber, const QString& serialNumber)
{
    if (!database || !database->isOpen()) {
        logRefused("Pedometer", QStringLiteral("no database is open"));
        return nullptr;
    }
    // Accepts 1 and 199999, refuses 0 and 200000. Zero has to stay out because
    // Roster::pedometerNumber() returns it for an entry without a pedometer.
    if (pedometerNumber < 1 || pedometerNumber > maximumPedometerNumber) {
        logRefused("Pedometer", QStringLiteral("%1 is not a pedometer number").arg(pedometerNumber));
        return nullptr;
    }
    const QUuid id = QUuid::createUuid();
    bool ok = false;
    database->inDatabase([&](DatabaseConnection& db) {
        // An empty serial number is stored as NULL, which fromRow reads back as empty text.
        ok = db.executeUpdate(QStringLiteral("INSERT INTO Pedometer (PedometerId, PedNumber, PedSerial) VALUES (?, ?, ?)"),
                              {id, pedometerNumber, serialNumber.isEmpty() ? QVariant() : QVariant(serialNumber)});
    });
    if (!ok)
        return nullptr;
    PedometerPtr pedometer(new Pedometer(database, id, pedometerNumber, serialNumber));
    database->models().insertMade(ModelKind::Pedometer, id, pedometer);
    return pedometer;
}

// The where text becomes part of the SQL, so it must be a fixed fragment with exactly one '?',
// which value fills. Among several matches the lowest rowid wins: of rows 3 and 8 with the same
// number, row 3 is returned.
PedometerPtr Pedometer::findOne(const DatabaseQueuePtr& database, const QString& where, const QVariant& value)
{
    PedometerPtr found;
    if (!database || !database->isOpen())
        return found;
    database->inDatabase([&](DatabaseConnection& db) {
        ResultSetPtr rs = db.executeQuery(
            QStringLiteral("SELECT PedometerId, PedNumber, PedSerial FROM Pedometer WHERE ") + where + QStringLiteral(" ORDER BY rowid LIMIT 1"),
            {value});
        if (rs && rs->next())
            found = fromRow(database, *rs);
    });
    return found;
}

PedometerPtr Pedometer::getWithPedometerNumber(qint64 pedometerNumber, const DatabaseQueuePtr& database)
{
    if (pedometerNumber == 0)
        return nullptr;
    return findOne(database, QStringLiteral("PedNumber = ?"), pedometerNumber);
}

PedometerPtr Pedometer::getWithPedometerNumber(qint64 pedometerNumber)
{
    return getWithPedometerNumber(pedometerNumber, DBContext::shared().dbQueue());
}

PedometerPtr Pedometer::getWithSerialNumber(const QString& serialNumber, const DatabaseQueuePtr& database)
{
    // Pedometers without a serial number hold NULL there, so an empty text names none of them.
    if (serialNumber.isEmpty())
        return nullptr;
    return findOne(database, QStringLiteral("PedSerial = ?"), serialNumber);
}

PedometerPtr Pedometer::getWithSerialNumber(const QString& serialNumber)
{
    return getWithSerialNumber(serialNumber, DBContext::shared().dbQueue());
}

PedometerPtr Pedometer::getWithPedometerNumber(qint64 pedometerNumber, const QString& serialNumber,
                                               const DatabaseQueuePtr& database)
{
    // A pedometer that is found keeps its own serial number; the argument counts only for a new
    // one. With number 7 stored under "A", asking for 7 and "B" returns the pedometer with "A".
    if (PedometerPtr existing = getWithPedometerNumber(pedometerNumber, database))
        return existing;
    return initWithDbQueue(database, pedometerNumber, serialNumber);
}

PedometerPtr Pedometer::getWithPedometerNumber(qint64 pedometerNumber, const QString& serialNumber)
{
    return getWithPedometerNumber(pedometerNumber, serialNumber, DBContext::shared().dbQueue());
}

QList<PedometerPtr> Pedometer::pedometers(const DatabaseQueuePtr& database)
{
    QList<PedometerPtr> list;
    if (!database || !database->isOpen())
        return list;
    database->inDatabase([&](DatabaseConnection& db) {
        // Pedometers sharing a number follow each other in rowid order, so the list is stable.
        ResultSetPtr rs = db.executeQuery(
            QStringLiteral("SELECT PedometerId, PedNumber, PedSerial FROM Pedometer ORDER BY PedNumber, rowid"));
        while (rs && rs->next())
            list.append(fromRow(database, *rs));
    });
    return list;
}

QList<PedometerPtr> Pedometer::pedometers()
{
    return pedometers(DBContext::shared().dbQueue());
}

void Pedometer::setSerialNumber(const QString& serialNumber)
{
    // For a removed pedometer even an unchanged value goes on to store(), so the call is not
    // passed over as a success.
    if (serialNumber == m_serial && !isRemoved())
        return;
    if (!store("Pedometer serial number", QStringLiteral("UPDATE Pedometer SET PedSerial = ? WHERE PedometerId = ?"),
               {serialNumber.isEmpty() ? QVariant() : QVariant(serialNumber), identifier()}))
        return;
    // Reached only after the write succeeded; a failed one leaves the old value and sends no
    // signal.
    m_serial = serialNumber;
    emit serialNumberChanged(m_serial);
    emit changed();
}
