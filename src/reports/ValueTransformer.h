#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

// The named value transformers that report tables and fields attach to their columns: a thin
// QVariant face over DisplayValueTransformers. None of them throws; a value of the wrong kind
// shows the transformer's fallback.
//
// Names: ToMonthStart, NumberFormatterWithCommas, PedometerValueTransformer,
// IdNoCommasTransformer, TransformSecondsToTime, ToSlashDate, PercentageTransformer,
// GenderValueTransformer, ToWorkoutSlashDate.
class ValueTransformer {
public:
    virtual ~ValueTransformer() = default;

    virtual QString name() const = 0;
    // The kind of value that transformedValue gives.
    virtual QMetaType transformedValueType() const = 0;
    virtual bool allowsReverseTransformation() const { return false; }
    // A null QVariant stands for no value, in and out.
    virtual QVariant transformedValue(const QVariant& value) const = 0;
    virtual QVariant reverseTransformedValue(const QVariant& value) const;

    // Nothing for an unknown name.
    static const ValueTransformer* named(const QString& name);
    static QStringList names();

    // The pedometer transformer shows a PedometerPtr (or a plain number) as its number and looks
    // numbers up in the open database. Tests and other holders of pedometers may replace both:
    // the number of a pedometer held in a QVariant, and the pedometer with a number (a null
    // QVariant when there is none).
    struct PedometerAccess {
        std::function<std::optional<qint64>(const QVariant&)> numberOf;
        std::function<QVariant(qint32)> withNumber;
    };
    static void setPedometerAccess(PedometerAccess access);
};
