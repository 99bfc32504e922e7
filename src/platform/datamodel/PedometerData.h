#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <variant>

// One pedometer reading, as a Zento data block or a Velko reading delivers it. Times are in
// seconds. The read time is text for a Zento block and most Velko readings, a date value for a
// Velko reading without steps, and absent when the reading brought none; the stored workout turns
// every form into local time text.
class PedometerData {
public:
    using ReadTime = std::variant<std::monostate, QString, QDateTime>;

    // The values of a reading, filled by the decoders and handed to the constructor whole.
    struct Fields {
        quint8 spm = 0;      // steps-per-minute level of the pedometer
        qint32 step = 0;     // steps
        qint64 userID = 0;   // pedometer number; 0 in a Velko reading
        double mvpa = 0;
        double actTime = 0;
        double mvpa60 = 0;
        double mvpa80 = 0;
        double mvpa90 = 0;
        double mvpa100 = 0;
        double mvpa110 = 0;
        double mvpa120 = 0;
        double mvpa130 = 0;
        double mvpa140 = 0;
        double mvpa150 = 0;
        double mvpa160 = 0;
        ReadTime readTime;
    };

    PedometerData() = default;
    explicit PedometerData(Fields fields)
        : m_fields(std::move(fields))
    {
    }

    const Fields& fields() const { return m_fields; }

    quint8 spm() const { return m_fields.spm; }
    qint32 step() const { return m_fields.step; }
    qint64 userID() const { return m_fields.userID; }
    double mvpa() const { return m_fields.mvpa; }
    double actTime() const { return m_fields.actTime; }
    double mvpa60() const { return m_fields.mvpa60; }
    double mvpa80() const { return m_fields.mvpa80; }
    double mvpa90() const { return m_fields.mvpa90; }
    double mvpa100() const { return m_fields.mvpa100; }
    double mvpa110() const { return m_fields.mvpa110; }
    double mvpa120() const { return m_fields.mvpa120; }
    double mvpa130() const { return m_fields.mvpa130; }
    double mvpa140() const { return m_fields.mvpa140; }
    double mvpa150() const { return m_fields.mvpa150; }
    double mvpa160() const { return m_fields.mvpa160; }

    const ReadTime& readTime() const { return m_fields.readTime; }
    bool hasReadTime() const { return !std::holds_alternative<std::monostate>(m_fields.readTime); }
    bool readTimeIsText() const { return std::holds_alternative<QString>(m_fields.readTime); }
    QString readTimeText() const
    {
        const QString* text = std::get_if<QString>(&m_fields.readTime);
        return text ? *text : QString();
    }
    QDateTime readTimeDate() const
    {
        const QDateTime* date = std::get_if<QDateTime>(&m_fields.readTime);
        return date ? *date : QDateTime();
    }

private:
    Fields m_fields;
};
using PedometerDataPtr = std::shared_ptr<const PedometerData>;
