/*
 * Checks how a 48-byte pedometer block, or a map of named values, turns into pedometer data, and
 * how numbers are written back as BCD. A function ending in _data feeds rows to the test of the
 * same name, and Qt Test runs that test once per row. Tests that build a block start from a
 * uniform fill and overwrite just the bytes under test, so a wrong offset shows up in the result.
 */
#include "PedometerDataDecoder.h"
#include "TestEnvironment.h"

#include <QtTest>

#include <cmath>
#include <limits>

class TestPedometerData : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init() and cleanup() around each row, not just each function, so no row sees
    // the environment of the one before.
    void init() { m_env = std::make_unique<TestEnvironment>(); }
    void cleanup() { m_env.reset(); }

    void bcdDecode_data();
    void bcdDecode();
    void timeField_data();
    void timeField();
    void sampleBlockDecodes();
    void stepsIgnoreByteThree();
    void bandsBeyondActivityGiveNegativeSixtyBand();
    void blockOfAnotherSizeIsRefused_data();
    void blockOfAnotherSizeIsRefused();
    void velkoValues_data();
    void velkoValues();
    void readTimeKeepsItsForm();
    void encodersWriteBcd();

private:
    std::unique_ptr<TestEnvironment> m_env;
};

void TestPedometerData::bcdDecode_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("value");
    QTest::newRow("0x45") << 0x45 << 45;
    QTest::newRow("0x99") << 0x99 << 99;
    // The high digit counts ten times and the low digit is added as it is: 0x1A gives 1 * 10 + 10
    // = 20, and 0xFF gives 150 + 15 = 165.
    QTest::newRow("0x1A not rejected") << 0x1A << 20;
    QTest::newRow("0xFF not rejected") << 0xFF << 165;
}

void TestPedometerData::bcdDecode()
{
    QFETCH(int, byte);
    QFETCH(int, value);
    QCOMPARE(int(PedometerDataDecoder::bcdDecode(quint8(byte))), value);
}

void TestPedometerData::timeField_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<double>("seconds");
    // Hours, minutes and seconds are BCD, but the fourth byte is a plain count of 1/128 s: 3600 +
    // 720 + 1 + 64/128 = 4321.5.
    QTest::newRow("1:12:01 and 64/128") << QByteArray("\x01\x12\x01\x40", 4) << 4321.5;
    // The fraction byte may exceed one second, since 255/128 = 1.9921875 is added without a limit.
    QTest::newRow("255/128 only") << QByteArray("\x00\x00\x00\xFF", 4) << 1.9921875;
    QTest::newRow("99:59:59") << QByteArray("\x99\x59\x59\x00", 4) << 359999.0;
}

void TestPedometerData::timeField()
{
    QFETCH(QByteArray, bytes);
    QFETCH(double, seconds);
    QByteArray block(48, '\0');
    block.replace(8, 4, bytes);
    QCOMPARE(PedometerDataDecoder::convertToDouble(block, 8), seconds);
    // Offset 46 would need bytes 46 to 49 of a block whose last byte is 47, and the result is then
    // 0.0.
    QCOMPARE(PedometerDataDecoder::convertToDouble(block, 46), 0.0); // runs past the end
}

void TestPedometerData::sampleBlockDecodes()
{
    QByteArray block(48, '\0');
    PedometerDataDecoder::generateTestData(block);
    // The user number 17 and the spm value 4 are handed in beside the block; they are not read
    // from it.
    const auto data = PedometerDataDecoder::initWithData(block, 17, 4);
    QVERIFY(data);
    QCOMPARE(data->step(), 12345);
    QCOMPARE(data->userID(), qint64(17));
    QCOMPARE(data->spm(), quint8(4));
    QCOMPARE(data->mvpa(), 4321.0);
    QCOMPARE(data->actTime(), 1111.0);
    const QList<double> bands{data->mvpa80(), data->mvpa90(), data->mvpa100(), data->mvpa110(),
                              data->mvpa120(), data->mvpa130(), data->mvpa140(), data->mvpa150(),
                              data->mvpa160()};
    QCOMPARE(bands, (QList<double>{80, 90, 100, 110, 120, 130, 140, 150, 160}));
    // The 60 band has no field of its own. It is the activity time less the nine stored bands:
    // 1111 - (80 + 90 + ... + 160) = 1111 - 1080 = 31.
    QCOMPARE(data->mvpa60(), 31.0);
    QVERIFY(data->readTimeIsText());
    QCOMPARE(data->readTimeText(), QStringLiteral("2015-03-09 09:00:00"));
}

void TestPedometerData::stepsIgnoreByteThree()
{
    QByteArray block(48, '\0');
    block[0] = char(0x01);
    block[1] = char(0x23);
    block[2] = char(0x45);
    // A nonzero fourth byte would change the count if it were read; the steps come from 01 23 45
    // alone.
    block[3] = char(0x99);
    QCOMPARE(PedometerDataDecoder::initWithData(block, 1, 0)->step(), 12345);
}

void TestPedometerData::bandsBeyondActivityGiveNegativeSixtyBand()
{
    QByteArray block(48, '\0');
    PedometerDataDecoder::bcdEncodeDouble(60, block, 8);   // activity 60 s
    PedometerDataDecoder::bcdEncodeDouble(100, block, 12); // band 80: 100 s
    const auto data = PedometerDataDecoder::initWithData(block, 1, 0);
    // The remainder is not clamped at zero: 60 - 100 = -40.
    QCOMPARE(data->mvpa60(), -40.0);
}

void TestPedometerData::blockOfAnotherSizeIsRefused_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("empty") << 0;
    QTest::newRow("short by one") << 47;
    QTest::newRow("long by one") << 49;
}

void TestPedometerData::blockOfAnotherSizeIsRefused()
{
    QFETCH(int, size);
    // The fill 0x11 is valid BCD, so the size is the one thing left to refuse.
    QVERIFY(!PedometerDataDecoder::initWithData(QByteArray(size, '\x11'), 1, 1));
}

void TestPedometerData::velkoValues_data()
{
    const double inf = std::numeric_limits<double>::infinity();
    QTest::addColumn<QVariantMap>("values");
    QTest::addColumn<qint32>("steps");
    QTest::addColumn<int>("spm");
    QTest::addColumn<double>("mvpa");
    QTest::newRow("nothing") << QVariantMap{} << 0 << 0 << 0.0;
    QTest::newRow("no spm") << QVariantMap{{"steps", 10}, {"mvpa", 12.5}} << 10 << 0 << 12.5;
    QTest::newRow("steps 1234.9") << QVariantMap{{"steps", 1234.9}} << 1234 << 0 << 0.0;
    // Fractions are cut toward zero; rounding down would give -4 here.
    QTest::newRow("steps -3.7") << QVariantMap{{"steps", -3.7}} << -3 << 0 << 0.0;
    // 300 - 256 = 44.
    QTest::newRow("spm 300 keeps its low byte") << QVariantMap{{"spm", 300}} << 0 << 44 << 0.0;
    // Finite values beyond the qint32 range stop at its nearest end, while the infinite ones
    // further down become 0.
    QTest::newRow("steps above 32 bits") << QVariantMap{{"steps", 1e12}} << std::numeric_limits<qint32>::max() << 0 << 0.0;
    QTest::newRow("steps below 32 bits") << QVariantMap{{"steps", -1e12}} << std::numeric_limits<qint32>::min() << 0 << 0.0;
    QTest::newRow("steps not a number") << QVariantMap{{"steps", std::nan("")}} << 0 << 0 << 0.0;
    QTest::newRow("infinite values") << QVariantMap{{"steps", inf}, {"spm", -inf}, {"mvpa", inf}} << 0 << 0 << 0.0;
    // 0xFF fits a limit to 32 bits first and the low byte after that: 0x7FFFFFFF ends in 0xFF.
    QTest::newRow("huge spm") << QVariantMap{{"spm", 1e30}} << 0 << 0xFF << 0.0;
}

void TestPedometerData::velkoValues()
{
    QFETCH(QVariantMap, values);
    QFETCH(qint32, steps);
    QFETCH(int, spm);
    QFETCH(double, mvpa);
    const auto data = PedometerDataDecoder::initWithKYTData(values);
    QCOMPARE(data.step(), steps);
    QCOMPARE(int(data.spm()), spm);
    QCOMPARE(data.mvpa(), mvpa);
    // None of the maps holds a user number, so it stays 0.
    QCOMPARE(data.userID(), qint64(0));
}

void TestPedometerData::readTimeKeepsItsForm()
{
    // The read time keeps the type it came with: a string is held as text, a QDateTime as a date,
    // and a map without epromDate leaves it unset.
    const auto text = PedometerDataDecoder::initWithKYTData({{"epromDate", "2015-03-09 09:30:00"}, {"actTime", 600}});
    QVERIFY(text.readTimeIsText());
    QCOMPARE(text.readTimeText(), QStringLiteral("2015-03-09 09:30:00"));
    QCOMPARE(text.actTime(), 600.0);

    const QDateTime when(QDate(2015, 3, 9), QTime(10, 15));
    const auto date = PedometerDataDecoder::initWithKYTData({{"epromDate", when}});
    QVERIFY(!date.readTimeIsText());
    QCOMPARE(date.readTimeDate(), when);

    QVERIFY(!PedometerDataDecoder::initWithKYTData({{"mvpa160", 3}}).hasReadTime());
}

void TestPedometerData::encodersWriteBcd()
{
    // The fill 0x77 shows which bytes an encoder touches: bcdEncodeInt writes three and leaves the
    // fourth.
    QByteArray block(48, '\x77');
    PedometerDataDecoder::bcdEncodeInt(12345, block, 0);
    QCOMPARE(block.left(4), QByteArray("\x01\x23\x45\x77", 4));
    PedometerDataDecoder::bcdEncodeDouble(4321, block, 4);
    // 4321 s is 1 h 12 min 1 s, hence 01 12 01.
    QCOMPARE(block.mid(4, 4), QByteArray("\x01\x12\x01\x77", 4)); // the fraction byte keeps its value
    QCOMPARE(int(PedometerDataDecoder::bcdEncode(59)), 0x59);
}

QTEST_GUILESS_MAIN(TestPedometerData)
#include "tst_pedometerdata.moc"
