#pragma once

#include "ModelObject.h"

#include <QList>
#include <QString>

// A numbered pedometer of the file. Numbers are unique in practice but not by constraint;
// look-ups take the first record with the number.
class Pedometer : public ModelObject {
    Q_OBJECT
public:
    // The largest number: a Zento user id holds six decimal digits, and the first file format's
    // number sequence wraps after it.
    static constexpr qint64 maximumPedometerNumber = 199999;

    // Stores a new pedometer; nothing without an open database or for a number outside
    // 1 ... maximumPedometerNumber.
    static PedometerPtr initWithDbQueue(const DatabaseQueuePtr& database, qint64 pedometerNumber,
                                        const QString& serialNumber);
    // Looks up only.
    static PedometerPtr getWithPedometerNumber(qint64 pedometerNumber, const DatabaseQueuePtr& database);
    static PedometerPtr getWithPedometerNumber(qint64 pedometerNumber);
    static PedometerPtr getWithSerialNumber(const QString& serialNumber, const DatabaseQueuePtr& database);
    static PedometerPtr getWithSerialNumber(const QString& serialNumber);
    // Finds the pedometer with the number, or makes it (with the serial number) when there is none.
    static PedometerPtr getWithPedometerNumber(qint64 pedometerNumber, const QString& serialNumber,
                                               const DatabaseQueuePtr& database);
    static PedometerPtr getWithPedometerNumber(qint64 pedometerNumber, const QString& serialNumber);
    // Every pedometer of the file, in ascending number.
    static QList<PedometerPtr> pedometers(const DatabaseQueuePtr& database);
    static QList<PedometerPtr> pedometers();

    QUuid pedometerId() const { return identifier(); }
    qint64 pedometerNumber() const { return m_number; }
    QString serialNumber() const { return m_serial; }
    void setSerialNumber(const QString& serialNumber);

    QString description() const override { return QString::number(m_number); }

signals:
    void serialNumberChanged(const QString& serialNumber);

private:
    friend class Roster;
    Pedometer(const DatabaseQueuePtr& queue, const QUuid& id, qint64 number, QString serial);
    static PedometerPtr fromRow(const DatabaseQueuePtr& queue, const ResultSet& rs);
    static PedometerPtr findOne(const DatabaseQueuePtr& database, const QString& where, const QVariant& value);

    qint64 m_number = 0;
    QString m_serial;
};
