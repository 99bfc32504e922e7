/*
 * Checks the conversions between stored values and display text: times, numbers, ids, percentages,
 * dates, gender and pedometers. Some tests call the free functions directly; others look a
 * transformer up by name and pass QVariants through it, where an invalid QVariant means no value.
 * Tables filled by the _data() slots feed the slots of the same name, one run per row. The default
 * locale is set once for the whole run, while the environment is rebuilt for each run. The
 * pedometer access functions are shared by the whole process, so the test that replaces them also
 * clears them.
 */
#include "Converters.h"
#include "DisplayValueTransformers.h"
#include "TestEnvironment.h"
#include "ValueTransformer.h"

#include <QLocale>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace DisplayValueTransformers;

class TestValueTransformers : public QObject {
    Q_OBJECT

private slots:
    // Expected texts such as "12,345" are in US English form. Without this, code that formats with
    // the default QLocale would follow the machine's settings.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    // Qt Test calls init() and cleanup() around each data row as well, so a row cannot see what an
    // earlier one left in the environment.
    void init() { m_env = std::make_unique<TestEnvironment>(); }
    void cleanup() { m_env.reset(); }

    // Qt Test pairs a _data() slot with its test by name, so the two have to be renamed together.
    void secondsToTime_data();
    void secondsToTime();
    void convertTimeStringToSeconds_data();
    void convertTimeStringToSeconds();
    void gender_data();
    void gender();
    void percentage_data();
    void percentage();
    void numbers();
    void dates_data();
    void dates();
    void adapters_data();
    void adapters();
    void pedometerReverse();
    void registry();

private:
    // No test body reads it; init() and cleanup() just keep an environment alive while a row runs.
    std::unique_ptr<TestEnvironment> m_env;
};

void TestValueTransformers::secondsToTime_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0.0 << "0:00";
    QTest::newRow("59") << 59.0 << "0:59";
    QTest::newRow("60") << 60.0 << "1:00";
    QTest::newRow("65") << 65.0 << "1:05";
    QTest::newRow("3599") << 3599.0 << "59:59";
    QTest::newRow("3600") << 3600.0 << "1:00:00";
    // 3725 = 1 x 3600 + 2 x 60 + 5. Minutes are padded to two digits only when hours stand before
    // them; compare 65, which gives "1:05".
    QTest::newRow("3725") << 3725.0 << "1:02:05";
    // Hours do not wrap into days: 90000 / 3600 = 25.
    QTest::newRow("90000") << 90000.0 << "25:00:00";
    // Rounding would give 62 seconds and "1:02".
    QTest::newRow("61.9 drops the fraction") << 61.9 << "1:01";
    // Neither this value nor infinity has an integer equivalent, and converting them in C++ is
    // undefined, so both have to be caught before the conversion.
    QTest::newRow("not a number") << std::nan("") << "0:00";
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << "0:00";
    // Integer division of -65 by 60 leaves -1 and -5, so the sign has to be split off first or it
    // would appear in both parts.
    QTest::newRow("negative keeps one sign") << -65.0 << "-1:05";
    // The text amounts to 2555555555555555 x 3600 + 33 x 60 + 20 = 9.2e18 seconds. Larger input is
    // held there, just below the 64-bit limit of about 9.22e18.
    QTest::newRow("beyond 64 bits") << 1e30 << "2555555555555555:33:20";
}

void TestValueTransformers::secondsToTime()
{
    QFETCH(double, seconds);
    QFETCH(QString, text);
    // The qualified name is needed: inside this class the bare name finds the test slot, which
    // hides the function brought in by the using directive.
    QCOMPARE(DisplayValueTransformers::secondsToTime(seconds), text);
}

void TestValueTransformers::convertTimeStringToSeconds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("seconds");
    // 1 x 3600 + 2 x 60 + 3 = 3723.
    QTest::newRow("h:m:s") << "1:02:03" << qint64(3723);
    // Sixty minutes are still accepted, 60 x 60 + 30 = 3630, but 61 in the next row turns the
    // whole result into 0.
    QTest::newRow("m:s") << "60:30" << qint64(3630);
    QTest::newRow("more than 60 minutes") << "61:00" << qint64(0);
    QTest::newRow("seconds only") << "45" << qint64(45);
    QTest::newRow("four parts") << "1:2:3:4" << qint64(0);
    QTest::newRow("empty") << "" << qint64(0);
    // A null QString, as distinct from the empty one above; both give 0.
    QTest::newRow("none") << QString() << qint64(0);
    // Leading blanks are skipped and reading stops at the first character that is not a digit. A
    // part without digits counts as 0, as "x:y" shows.
    QTest::newRow("leading blanks and trailing letters") << "  7abc" << qint64(7);
    QTest::newRow("sign") << "-5" << qint64(-5);
    QTest::newRow("no digits") << "x:y" << qint64(0);
    // Each part saturates at 32 bits, the sum is taken in 64.
    QTest::newRow("huge hours") << "99999999999:0:0" << qint64(2147483647) * 3600;
}

void TestValueTransformers::convertTimeStringToSeconds()
{
    QFETCH(QString, text);
    QFETCH(qint64, seconds);
    QCOMPARE(Converters::ConvertTimeStringToSeconds(text), seconds);
}

void TestValueTransformers::gender_data()
{
    // Both columns are QVariants because the table runs both ways: text gives a number, and a
    // number gives text.
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("result");
    QTest::newRow("f") << QVariant("f") << QVariant(1);
    QTest::newRow("Girl") << QVariant("Girl") << QVariant(1);
    QTest::newRow("F") << QVariant("F") << QVariant(1);
    QTest::newRow("boy") << QVariant("boy") << QVariant(0);
    QTest::newRow("Male") << QVariant("Male") << QVariant(0);
    // Text that is not recognised, the empty string included, gives 2, the number shown as "NA".
    QTest::newRow("x") << QVariant("x") << QVariant(2);
    QTest::newRow("empty text") << QVariant("") << QVariant(2);
    QTest::newRow("0") << QVariant(0) << QVariant("Male");
    QTest::newRow("1") << QVariant(1) << QVariant("Female");
    QTest::newRow("2") << QVariant(2) << QVariant("NA");
    // Numbers outside 0 to 2 give an empty string, not an invalid QVariant.
    QTest::newRow("3") << QVariant(3) << QVariant("");
    QTest::newRow("-1") << QVariant(-1) << QVariant("");
    QTest::newRow("none counts as 0") << QVariant() << QVariant("Male");
}

void TestValueTransformers::gender()
{
    QFETCH(QVariant, value);
    QFETCH(QVariant, result);
    const ValueTransformer* t = ValueTransformer::named("GenderValueTransformer");
    QVERIFY(t);
    QCOMPARE(t->transformedValue(value), result);
    // Both directions must agree, since the kind of the value, not the method called, decides
    // which way the conversion goes.
    QCOMPARE(t->reverseTransformedValue(value), result);
}

void TestValueTransformers::percentage_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    // A missing value is written with a space, "0 %", which sets it apart from a real zero, "0%".
    QTest::newRow("none") << QVariant() << "0 %";
    QTest::newRow("0") << QVariant(0) << "0%";
    QTest::newRow("0.25") << QVariant(0.25) << "25%";
    QTest::newRow("0.123") << QVariant(0.123) << "12.3%";
    // One decimal at most, rounded: 16.666... becomes 16.7, while 0.25 shows no decimal at all.
    QTest::newRow("a sixth") << QVariant(1.0 / 6.0) << "16.7%";
    // A float reaches the transformer as a QVariant type of its own, so it has to be accepted
    // beside double.
    QTest::newRow("single precision") << QVariant(float(100.0 / 600.0)) << "16.7%";
    QTest::newRow("1") << QVariant(1) << "100%";
    QTest::newRow("grouped") << QVariant(12.345) << "1,234.5%";
    // "0.5" could be converted to a number, but text is refused and treated like a missing value.
    QTest::newRow("text is the wrong kind") << QVariant("0.5") << "0 %";
}

void TestValueTransformers::percentage()
{
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    QCOMPARE(ValueTransformer::named("PercentageTransformer")->transformedValue(value), QVariant(text));
}

void TestValueTransformers::numbers()
{
    // The cast selects the integer overload, which returns a plain string. The double overload
    // below returns an optional: 12.6 rounds to "13", and NaN gives no text.
    QCOMPARE(numberWithCommas(qint64(12345)), QStringLiteral("12,345"));
    QCOMPARE(numberWithCommas(qint64(-1234567)), QStringLiteral("-1,234,567"));
    QCOMPARE(numberWithCommas(12.6), std::optional<QString>("13"));
    QCOMPARE(numberWithCommas(std::nan("")), std::optional<QString>());
    QCOMPARE(idNoCommas(qint64(1234)), QStringLiteral("1234"));
    QCOMPARE(idNoCommas(qint64(12345)), QStringLiteral("12345"));
    // A negative id shows as blank, whereas a missing one shows as "0".
    QCOMPARE(idNoCommas(qint64(-1)), QStringLiteral(""));
    QCOMPARE(idNoCommas(std::nullopt), QStringLiteral("0"));
    QCOMPARE(pedometerNumber(42), QStringLiteral("42"));
}

void TestValueTransformers::dates_data()
{
    QTest::addColumn<QString>("transformer");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("text");
    // ToMonthStart and ToSlashDate read text as year-month-day, ToWorkoutSlashDate as
    // month-day-year. "Total" and "Average" pass through unchanged, and text in another form gives
    // an invalid QVariant.
    QTest::newRow("month start") << "ToMonthStart" << QVariant("2019-01-07") << QVariant("Jan, 2019");
    QTest::newRow("month Total") << "ToMonthStart" << QVariant("Total") << QVariant("Total");
    QTest::newRow("month Average") << "ToMonthStart" << QVariant("Average") << QVariant("Average");
    QTest::newRow("month other form") << "ToMonthStart" << QVariant("7/1/2019") << QVariant();
    QTest::newRow("month empty") << "ToMonthStart" << QVariant("") << QVariant();
    QTest::newRow("slash date") << "ToSlashDate" << QVariant("2015-03-02") << QVariant("3/2/15");
    QTest::newRow("slash Total") << "ToSlashDate" << QVariant("Total") << QVariant("Total");
    QTest::newRow("slash other form") << "ToSlashDate" << QVariant("3-2-15") << QVariant();
    QTest::newRow("slash from a date") << "ToSlashDate" << QVariant(QDate(2015, 3, 8)) << QVariant("3/8/15");
    QTest::newRow("workout date") << "ToWorkoutSlashDate" << QVariant("3-2-15") << QVariant("3/2/15");
    QTest::newRow("workout two-digit month") << "ToWorkoutSlashDate" << QVariant("12-31-99") << QVariant("12/31/99");
    QTest::newRow("workout Average") << "ToWorkoutSlashDate" << QVariant("Average") << QVariant("Average");
    QTest::newRow("workout other form") << "ToWorkoutSlashDate" << QVariant("2015-03-02") << QVariant();
    // The form is right but February has no 30th, so the result is invalid and does not roll over
    // into March.
    QTest::newRow("workout no date") << "ToWorkoutSlashDate" << QVariant("2-30-15") << QVariant();
    // The time of day is dropped.
    QTest::newRow("workout from a date value")
        << "ToWorkoutSlashDate" << QVariant(QDateTime(QDate(2015, 3, 2), QTime(21, 5))) << QVariant("3/2/15");
}

void TestValueTransformers::dates()
{
    QFETCH(QString, transformer);
    QFETCH(QVariant, value);
    QFETCH(QVariant, text);
    // The name in a row must be a registered one, because named() returns null for others.
    QCOMPARE(ValueTransformer::named(transformer)->transformedValue(value), text);
}

void TestValueTransformers::adapters_data()
{
    QTest::addColumn<QString>("transformer");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("text");
    // The transformers differ on a missing value: times give "0:00" and ids "0", while commas and
    // pedometers give an invalid QVariant.
    QTest::newRow("seconds none") << "TransformSecondsToTime" << QVariant() << QVariant("0:00");
    QTest::newRow("seconds number") << "TransformSecondsToTime" << QVariant(qint64(3725)) << QVariant("1:02:05");
    // Numeric text is converted, unlike in PercentageTransformer; a date cannot become a number
    // and falls back to "0:00".
    QTest::newRow("seconds text") << "TransformSecondsToTime" << QVariant("65") << QVariant("1:05");
    QTest::newRow("seconds wrong kind") << "TransformSecondsToTime" << QVariant(QDate(2015, 3, 2)) << QVariant("0:00");
    QTest::newRow("commas") << "NumberFormatterWithCommas" << QVariant(12345) << QVariant("12,345");
    QTest::newRow("commas none") << "NumberFormatterWithCommas" << QVariant() << QVariant();
    QTest::newRow("id") << "IdNoCommasTransformer" << QVariant(qint64(1234)) << QVariant("1234");
    QTest::newRow("id negative") << "IdNoCommasTransformer" << QVariant(-1) << QVariant("");
    QTest::newRow("id none") << "IdNoCommasTransformer" << QVariant() << QVariant("0");
    QTest::newRow("pedometer number") << "PedometerValueTransformer" << QVariant(12) << QVariant("12");
    QTest::newRow("pedometer none") << "PedometerValueTransformer" << QVariant() << QVariant();
}

void TestValueTransformers::adapters()
{
    QFETCH(QString, transformer);
    QFETCH(QVariant, value);
    QFETCH(QVariant, text);
    QCOMPARE(ValueTransformer::named(transformer)->transformedValue(value), text);
}

void TestValueTransformers::pedometerReverse()
{
    const ValueTransformer* t = ValueTransformer::named("PedometerValueTransformer");
    QVERIFY(t->allowsReverseTransformation());
    // Zero, empty text and no value all mean that there is no pedometer.
    QCOMPARE(t->reverseTransformedValue(QVariant("0")), QVariant());
    QCOMPARE(t->reverseTransformedValue(QVariant("")), QVariant());
    QCOMPARE(t->reverseTransformedValue(QVariant()), QVariant());
    // No database is open, so no pedometer has the number.
    QCOMPARE(t->reverseTransformedValue(QVariant("12")), QVariant());
    // The first function turns a pedometer into its number for display, the second finds a
    // pedometer by number for the reverse. Here a string plays the pedometer: "pedometer " has 10
    // characters, so mid(10) of "pedometer 31" leaves "31".
    ValueTransformer::setPedometerAccess(
        {[](const QVariant& v) -> std::optional<qint64> {
             if (v.toString().startsWith("pedometer "))
                 return v.toString().mid(10).toLongLong();
             return std::nullopt;
         },
         [](qint32 n) { return n == 7 ? QVariant(QStringLiteral("pedometer 7")) : QVariant(); }});
    QCOMPARE(t->reverseTransformedValue(QVariant(7)), QVariant("pedometer 7"));
    QCOMPARE(t->reverseTransformedValue(QVariant(8)), QVariant());
    QCOMPARE(t->transformedValue(QVariant("pedometer 31")), QVariant("31"));
    // The access functions are static state that outlives the environment, so an empty pair
    // replaces the lambdas before other tests run.
    ValueTransformer::setPedometerAccess({});
}

void TestValueTransformers::registry()
{
    const QStringList names{"ToMonthStart", "NumberFormatterWithCommas", "PedometerValueTransformer",
                            "IdNoCommasTransformer", "TransformSecondsToTime", "ToSlashDate",
                            "PercentageTransformer", "GenderValueTransformer", "ToWorkoutSlashDate"};
    // List equality includes the order, so a newly registered transformer has to be added here at
    // its matching position.
    QCOMPARE(ValueTransformer::names(), names);
    for (const QString& name : names) {
        const ValueTransformer* t = ValueTransformer::named(name);
        QVERIFY(t);
        // Two of the nine can be reversed; the others must say that they cannot.
        QCOMPARE(t->allowsReverseTransformation(),
                 name == "PedometerValueTransformer" || name == "GenderValueTransformer");
    }
    QVERIFY(!ValueTransformer::named("NoSuchTransformer"));
}

// Runs with a QCoreApplication, since nothing here needs widgets or a display.
QTEST_GUILESS_MAIN(TestValueTransformers)
#include "tst_valuetransformers.moc"
