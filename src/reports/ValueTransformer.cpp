/*
 * Keeps a table of named converters between QVariant values and their display forms, most of them
 * thin wrappers over DisplayValueTransformers. makeAll pairs each name with a forward function and
 * sometimes a reverse one, and named() searches that table. The helpers at the top sort incoming
 * values by kind and decide what counts as a number. The pedometer entry also consults the
 * replaceable functions held by pedometerAccess() on each call, so a replacement reaches
 * transformers that were already handed out.
 */
#include "ValueTransformer.h"

#include "DisplayValueTransformers.h"
#include "Pedometer.h"

#include <QDate>
#include <QDateTime>
#include <QHash>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using Transform = std::function<QVariant(const QVariant&)>;

// Adapts plain functions to the ValueTransformer interface. An empty reverse function marks a
// one-way transformer, which is what allowsReverseTransformation reports.
class FunctionTransformer final : public ValueTransformer {
public:
    FunctionTransformer(QString name, QMetaType type, Transform forward, Transform reverse = {})
        : m_name(std::move(name)), m_type(type), m_forward(std::move(forward)), m_reverse(std::move(reverse))
    {
    }
    QString name() const override { return m_name; }
    QMetaType transformedValueType() const override { return m_type; }
    bool allowsReverseTransformation() const override { return bool(m_reverse); }
    QVariant transformedValue(const QVariant& value) const override
    {
        // An exception ends here as a null QVariant, which keeps the interface's promise that no
        // transformer throws.
        try {
            return m_forward(value);
        } catch (...) {
            return QVariant();
        }
    }
    QVariant reverseTransformedValue(const QVariant& value) const override
    {
        if (!m_reverse)
            return QVariant();
        try {
            return m_reverse(value);
        } catch (...) {
            return QVariant();
        }
    }

private:
    QString m_name;
    QMetaType m_type;
    Transform m_forward;
    Transform m_reverse;
};

// The static sits inside the function so that it is built on first use, whatever the order in
// which other files initialise. The returned reference lets setPedometerAccess overwrite it.
ValueTransformer::PedometerAccess& pedometerAccess()
{
    static ValueTransformer::PedometerAccess access;
    return access;
}

bool isNumber(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Float:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

// With acceptText, unreadable text counts as 0 and not as missing: " 12.5 " gives 12.5 and "abc"
// gives 0. Without it, text gives no value, like other kinds that are not numbers.
std::optional<double> doubleOf(const QVariant& v, bool acceptText)
{
    if (isNumber(v))
        return v.toDouble();
    if (acceptText && v.metaType().id() == QMetaType::QString) {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        return ok ? std::optional<double>(d) : std::optional<double>(0.0);
    }
    return std::nullopt;
}

// Integer value of a number or text, truncated toward zero; none for anything else.
std::optional<qint64> integerOf(const QVariant& v)
{
    // Whole-number parsing comes first because a double holds integers exactly only up to 2^53, so
    // long ids would lose digits. "12.7" fails that and passes through the double to give 12;
    // "abc" fails both and gives 0.
    if (v.metaType().id() == QMetaType::QString) {
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        if (ok)
            return n;
        const double d = v.toString().trimmed().toDouble(&ok);
        if (ok && std::isfinite(d) && std::fabs(d) < 9.2e18)
            return qint64(d);
        return 0;
    }
    if (!isNumber(v))
        return std::nullopt;
    if (v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float) {
        const double d = v.toDouble();
        // The bound lies just below 2^63, about 9.223e18. Converting a double beyond the qint64
        // range is undefined, so such values, infinities and NaN become 0.
        if (!std::isfinite(d) || std::fabs(d) >= 9.2e18)
            return 0;
        return qint64(d);
    }
    return v.toLongLong();
}

QVariant optionalText(const std::optional<QString>& text)
{
    return text ? QVariant(*text) : QVariant();
}

// The date transformers read text; a date value (the tables' sort key) is written directly.
QVariant dateText(const QVariant& value, std::optional<QString> (*fromText)(const QString&))
{
    // Real dates bypass fromText, so both slash-date transformers write them alike.
    if (value.metaType().id() == QMetaType::QDate)
        return DisplayValueTransformers::shortDate(value.toDate());
    if (value.metaType().id() == QMetaType::QDateTime)
        return DisplayValueTransformers::shortDate(value.toDateTime().date());
    if (value.metaType().id() != QMetaType::QString)
        return QVariant();
    return optionalText(fromText(value.toString()));
}

std::vector<std::unique_ptr<ValueTransformer>> makeAll()
{
    using namespace DisplayValueTransformers;
    const QMetaType text = QMetaType::fromType<QString>();
    std::vector<std::unique_ptr<ValueTransformer>> all;
    auto add = [&](const char* name, QMetaType type, Transform forward, Transform reverse = {}) {
        all.push_back(std::make_unique<FunctionTransformer>(QString::fromLatin1(name), type,
                                                            std::move(forward), std::move(reverse)));
    };

    add("ToMonthStart", text, [](const QVariant& v) {
        // toMonthStart reads text, so a date is first written in year-month-day form.
        if (v.metaType().id() == QMetaType::QDate)
            return optionalText(toMonthStart(v.toDate().toString(QStringLiteral("yyyy-MM-dd"))));
        if (v.metaType().id() != QMetaType::QString)
            return QVariant();
        return optionalText(toMonthStart(v.toString()));
    });
    add("NumberFormatterWithCommas", text, [](const QVariant& v) {
        // Integer types go to the whole-number overload so that large values keep their digits.
        // Floating-point values and text go through a double instead, where the formatter may give
        // no text.
        const std::optional<qint64> whole = isNumber(v) && v.metaType().id() != QMetaType::Double
                                                    && v.metaType().id() != QMetaType::Float
                                                ? std::optional<qint64>(v.toLongLong())
                                                : std::nullopt;
        if (whole)
            return QVariant(numberWithCommas(*whole));
        const std::optional<double> d = doubleOf(v, true);
        return d ? optionalText(numberWithCommas(*d)) : QVariant();
    });
    add("PedometerValueTransformer", QMetaType::fromType<qint64>(),
        [](const QVariant& v) {
            if (v.isNull())
                return QVariant();
            // The number is sought in a fixed order: the installed function, then a PedometerPtr,
            // then a plain number or text. A null PedometerPtr ends the search with no value.
            std::optional<qint64> number;
            if (pedometerAccess().numberOf)
                number = pedometerAccess().numberOf(v);
            if (!number && v.metaType() == QMetaType::fromType<PedometerPtr>()) {
                const PedometerPtr pedometer = v.value<PedometerPtr>();
                if (!pedometer)
                    return QVariant();
                number = pedometer->pedometerNumber();
            }
            if (!number)
                number = integerOf(v);
            return number ? QVariant(pedometerNumber(*number)) : QVariant();
        },
        [](const QVariant& v) {
            // Null is treated as 0, and 0 means no pedometer, so neither lookup runs. The zero
            // test is made on the 32-bit value because that is the form the lookups take.
            const std::optional<qint64> n = v.isNull() ? std::optional<qint64>(0) : integerOf(v);
            if (!n || qint32(*n) == 0)
                return QVariant();
            const qint32 number = qint32(*n);
            if (pedometerAccess().withNumber)
                return pedometerAccess().withNumber(number);
            const PedometerPtr pedometer = Pedometer::getWithPedometerNumber(number);
            return pedometer ? QVariant::fromValue(pedometer) : QVariant();
        });
    add("IdNoCommasTransformer", text, [](const QVariant& v) {
        // Null is passed on as no id, while a value of an unsuitable kind becomes 0.
        return QVariant(idNoCommas(v.isNull() ? std::optional<qint64>() : integerOf(v).value_or(0)));
    });
    add("TransformSecondsToTime", text, [](const QVariant& v) {
        return QVariant(secondsToTime(v.isNull() ? std::optional<double>() : doubleOf(v, true)));
    });
    add("ToSlashDate", text, [](const QVariant& v) { return dateText(v, &toSlashDate); });
    add("PercentageTransformer", text, [](const QVariant& v) {
        // Text is refused here: "50" as a string is passed on as no value, unlike in the seconds
        // transformer.
        return QVariant(percentage(doubleOf(v, false)));
    });
    // One function serves both directions, so the kind of value decides, not the method called:
    // text becomes a code and anything else becomes text. Null counts as 0, and a value that is
    // not a number as -1.
    const Transform gender = [](const QVariant& v) {
        if (v.metaType().id() == QMetaType::QString)
            return QVariant(genderCode(v.toString()));
        return QVariant(genderText(v.isNull() ? 0 : integerOf(v).value_or(-1)));
    };
    add("GenderValueTransformer", text, gender, gender);
    add("ToWorkoutSlashDate", text, [](const QVariant& v) { return dateText(v, &toWorkoutSlashDate); });
    return all;
}

const std::vector<std::unique_ptr<ValueTransformer>>& registry()
{
    // Built once on first use and not changed afterwards, so pointers from named() stay valid
    // while the program runs.
    static const std::vector<std::unique_ptr<ValueTransformer>> all = makeAll();
    return all;
}

}

QVariant ValueTransformer::reverseTransformedValue(const QVariant&) const
{
    return QVariant();
}

// The match is exact and case-sensitive.
const ValueTransformer* ValueTransformer::named(const QString& name)
{
    for (const auto& t : registry())
        if (t->name() == name)
            return t.get();
    return nullptr;
}

QStringList ValueTransformer::names()
{
    QStringList list;
    for (const auto& t : registry())
        list << t->name();
    return list;
}

// Replaces both functions together. One left empty brings back the built-in behaviour for its
// direction: reading a PedometerPtr, or looking the number up through Pedometer.
void ValueTransformer::setPedometerAccess(PedometerAccess access)
{
    pedometerAccess() = std::move(access);
}
