/*
 * Checks the pure text and name helpers used when older databases are converted: splitting
 * personal names, turning clock text into seconds, normalising read times, and making UUIDs and
 * file names. The first four tests are table-driven: Qt Test runs the slot ending in _data first,
 * then calls the slot of the same name once per row, and that slot fetches its columns by name.
 * The rows are therefore the specification, and many of them fix a boundary or an odd input. No
 * test depends on another; the two that deal with paths create their own TestEnvironment, and no
 * database is opened.
 */
#include "Convert10to20.h"
#include "ConversionReadTime.h"
#include "DatabaseConversion.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

class TestConversionParsers : public QObject {
    Q_OBJECT

private slots:
    void parseName_data()
    {
        QTest::addColumn<QString>("fullName");
        QTest::addColumn<QStringList>("parts"); // title, first, middle, last, suffix
        // Puts the five name parts into one list column, so a row reads as input followed by
        // result and a failure points to the index of the part that differs.
        auto row = [](const char* tag, const QString& name, QStringList parts) { QTest::newRow(tag) << name << parts; };
        row("title, middle and suffix", QStringLiteral("Dr. John Paul Smith Jr."), {"Dr", "John", "Paul", "Smith", "Jr"});
        row("two middle names", QStringLiteral("John Paul George Smith"), {"", "John", "Paul George", "Smith", ""});
        row("first and last", QStringLiteral("Ann Lee"), {"", "Ann", "", "Lee", ""});
        row("one name", QStringLiteral("Smith"), {"", "Smith", "", "", ""});
        // With a title in front, a lone name counts as the last name, whereas "Smith" without a
        // title counts as the first name.
        row("title and one name", QStringLiteral("Mrs Smith"), {"Mrs", "", "", "Smith", ""});
        // Title matching ignores case but the spelling is kept: "MISS." gives "MISS", losing only
        // its full stop.
        row("title in another case", QStringLiteral("MISS. jones"), {"MISS", "", "", "jones", ""});
        row("a single title", QStringLiteral("Dr."), {"Dr", "", "", "", ""});
        row("a single suffix", QStringLiteral("III"), {"", "", "", "", "III"});
        row("empty", QString(), {"", "", "", "", ""});
        row("only blanks", QStringLiteral("  \t  "), {"", "", "", "", ""});
        row("blanks around and between", QStringLiteral("  Ann    Marie \t Lee  "), {"", "Ann", "Marie", "Lee", ""});
        // A comma acts as a mere separator and does not swap the order, so "Smith, John" gives
        // first name Smith and last name John.
        row("commas", QStringLiteral("Smith, John"), {"", "Smith", "", "John", ""});
        row("roman suffix", QStringLiteral("Henry Tudor viii"), {"", "Henry", "", "Tudor", "viii"});
        // A title is recognised only at the start, so the final word here remains the last name.
        row("title word not first", QStringLiteral("John Mayor"), {"", "John", "", "Mayor", ""});
    }

    void parseName()
    {
        QFETCH(QString, fullName);
        QFETCH(QStringList, parts);
        const ParsedName name = DatabaseConversion::parseName(fullName);
        // The extra parentheses are required: without them the preprocessor would take the commas
        // inside the braces as separators between macro arguments.
        QCOMPARE((QStringList{name.title, name.first, name.middle, name.last, name.suffix}), parts);
    }

    void parseNameSimple_data()
    {
        QTest::addColumn<QString>("fullName");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::newRow("everything") << QStringLiteral("Dr. John Paul Smith Jr.") << QStringLiteral("Dr John Paul") << QStringLiteral("Smith Jr");
        // The title and first name are joined with a blank even when the first name is empty,
        // hence the trailing blank in "Mrs ". The "name and suffix" row shows the same for an
        // empty last name, where " Jr" starts with a blank. Trimming in the parser would change
        // both results.
        QTest::newRow("title and last name") << QStringLiteral("Mrs Smith") << QStringLiteral("Mrs ") << QStringLiteral("Smith");
        QTest::newRow("one name") << QStringLiteral("Smith") << QStringLiteral("Smith") << QString();
        QTest::newRow("first and last") << QStringLiteral("Ann Lee") << QStringLiteral("Ann") << QStringLiteral("Lee");
        QTest::newRow("name and suffix") << QStringLiteral("Smith Jr") << QStringLiteral("Smith") << QStringLiteral(" Jr");
        QTest::newRow("empty") << QString() << QString() << QString();
    }

    void parseNameSimple()
    {
        QFETCH(QString, fullName);
        QFETCH(QString, first);
        QFETCH(QString, last);
        const SimpleName name = DatabaseConversion::parseNameSimple(fullName);
        QCOMPARE(name.first, first);
        QCOMPARE(name.last, last);
    }

    // Text that breaks a limit gives 0, the same result as empty text, so a caller cannot tell the
    // two apart. Valid parts are weighted and added: 1:02:03 is 3600 + 120 + 3 = 3723.
    void convertTimeStringToSeconds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("seconds");
        QTest::newRow("minutes and seconds") << QStringLiteral("5:30") << 330;
        QTest::newRow("hours, minutes, seconds") << QStringLiteral("1:02:03") << 3723;
        QTest::newRow("61 minutes") << QStringLiteral("61:00") << 0;
        QTest::newRow("61 minutes of an hour") << QStringLiteral("1:61:00") << 0;
        QTest::newRow("10000 hours") << QStringLiteral("10000:00:00") << 0;
        // The upper limits are inclusive: 9999 hours, 60 minutes and 60 seconds are still accepted
        // and add up to 36000060, while 61 minutes or 10000 hours give 0.
        QTest::newRow("9999 hours") << QStringLiteral("9999:60:60") << 9999 * 3600 + 3600 + 60;
        QTest::newRow("seconds alone") << QStringLiteral("45") << 45;
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("four parts") << QStringLiteral("1:2:3:4") << 0;
        // Seconds may exceed 60 when there are just two parts, so 0:75 is 75.
        QTest::newRow("75 seconds") << QStringLiteral("0:75") << 75;
        QTest::newRow("negative minutes") << QStringLiteral("-1:30") << 0;
        QTest::newRow("negative seconds of three parts") << QStringLiteral("0:1:-5") << 0;
        QTest::newRow("no digits") << QStringLiteral("abc") << 0;
        QTest::newRow("leading digits") << QStringLiteral("12abc") << 12;
        QTest::newRow("blanks") << QStringLiteral(" 5: 30") << 330;
        QTest::newRow("huge alone saturates") << QStringLiteral("99999999999999999999") << std::numeric_limits<qint32>::max();
        // A number standing alone keeps its sign and is clamped to the 32-bit range, unlike
        // "-1:30", where a negative part makes the whole result 0.
        QTest::newRow("huge negative saturates") << QStringLiteral("-99999999999") << std::numeric_limits<qint32>::min();
        // Here the sum overflows, not the parsing: 60 minutes add 3600 to a value that is already
        // the 32-bit maximum, so the addition has to be done in a wider type or checked.
        QTest::newRow("huge seconds saturate") << QStringLiteral("60:2147483647") << std::numeric_limits<qint32>::max();
    }

    void convertTimeStringToSeconds()
    {
        QFETCH(QString, text);
        QFETCH(int, seconds);
        QCOMPARE(Convert10to20::convertTimeStringToSeconds(text), seconds);
    }

    void readTimeIsNormalised_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored"); // null: cannot be read
        QTest::newRow("stored form") << QStringLiteral("2015-09-01 08:30:00") << QStringLiteral("2015-09-01 08:30:00");
        QTest::newRow("one-digit fields") << QStringLiteral("2015-9-1 8:05:07") << QStringLiteral("2015-09-01 08:05:07");
        QTest::newRow("slashes") << QStringLiteral("2015/09/01 08:05") << QStringLiteral("2015-09-01 08:05:00");
        QTest::newRow("T and fractions") << QStringLiteral("2015-09-01T08:05:07.250") << QStringLiteral("2015-09-01 08:05:07");
        // Text with a zone is converted to local time. The expected values need a local zone at
        // UTC-5 in September and UTC-6 in early March: 10:00 UTC becomes 05:00 here, and
        // 14:22:10+01:00 below is 13:22:10 UTC, thus 07:22:10.
        QTest::newRow("zone Z in summer") << QStringLiteral("2015-09-01T10:00:00Z") << QStringLiteral("2015-09-01 05:00:00");
        QTest::newRow("zone offset in winter") << QStringLiteral("2009-03-05 14:22:10 -0600") << QStringLiteral("2009-03-05 14:22:10");
        QTest::newRow("zone with colon") << QStringLiteral("2009-03-05 14:22:10+01:00") << QStringLiteral("2009-03-05 07:22:10");
        QTest::newRow("month first with PM") << QStringLiteral("3/5/2009 2:22:10 PM") << QStringLiteral("2009-03-05 14:22:10");
        QTest::newRow("month first, 12 AM") << QStringLiteral("3/5/2009 12:05 AM") << QStringLiteral("2009-03-05 00:05:00");
        QTest::newRow("two-digit year") << QStringLiteral("12/31/09 23:59:59") << QStringLiteral("2009-12-31 23:59:59");
        QTest::newRow("date alone") << QStringLiteral("2009-03-05") << QStringLiteral("2009-03-05 00:00:00");
        // In zones with United States daylight saving, clocks jumped from 2:00 to 3:00 that night,
        // so 2:30 did not exist. Passing the text through a local date-time could shift it by an
        // hour; the written digits must survive.
        QTest::newRow("daylight-saving gap kept as written") << QStringLiteral("2015-3-8 2:30:00") << QStringLiteral("2015-03-08 02:30:00");
        QTest::newRow("not a time") << QStringLiteral("not a time") << QString();
        QTest::newRow("month 13") << QStringLiteral("2015-13-01 08:00:00") << QString();
        QTest::newRow("hour 25") << QStringLiteral("2015-01-01 25:00:00") << QString();
        // With an AM or PM marker the hour has to fit a 12-hour clock, so 13 PM is refused rather
        // than read as 13:00.
        QTest::newRow("13 PM") << QStringLiteral("1/1/2015 13:00 PM") << QString();
        QTest::newRow("empty") << QString() << QString();
    }

    void readTimeIsNormalised()
    {
        QFETCH(QString, text);
        QFETCH(QString, stored);
        const std::optional<QString> result = ConversionReadTime::normalised(text);
        // A null expected string stands for "no result"; the failure message then shows what was
        // returned instead.
        if (stored.isNull()) {
            QVERIFY2(!result, qPrintable(result.value_or(QString())));
        } else {
            QVERIFY(result);
            QCOMPARE(*result, stored);
        }
    }

    void newUuidsAreRandomVersion4()
    {
        QSet<QUuid> seen;
        for (int i = 0; i < 1000; ++i) {
            const QUuid id = DatabaseConversion::newUuid();
            QCOMPARE(id.version(), QUuid::Random);
            QCOMPARE(id.variant(), QUuid::DCE);
            seen.insert(id);
        }
        QCOMPARE(seen.size(), 1000);
    }

    // A free name comes back unchanged. Once it is taken, a counter and the extension are appended
    // to the complete name, giving Varnix.db1.backup and then Varnix.db2.backup.
    void unusedFilenameCountsUp()
    {
        TestEnvironment env;
        const QString base = env.documents() + QStringLiteral("/Varnix.db");
        QCOMPARE(DatabaseConversion::getUnusedFilename(base, QStringLiteral("backup")), base);
        for (const QString& taken : {base, base + QStringLiteral("1.backup")}) {
            // Opening for writing creates an empty file, which stays on disk after the QFile
            // closes at the end of each pass; its existence is what makes the name taken.
            QFile file(taken);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QCOMPARE(DatabaseConversion::getUnusedFilename(base, QStringLiteral("backup")), base + QStringLiteral("2.backup"));
    }

    void temporaryFilenameIsVarnixAndAnUppercaseUuid()
    {
        TestEnvironment env;
        const QString name = DatabaseConversion::getTemporaryFilename();
        QCOMPARE(QFileInfo(name).absolutePath(), QFileInfo(env.root() + QStringLiteral("/tmp")).absoluteFilePath());
        // The anchored pattern rejects braces and lower-case digits, both of which
        // QUuid::toString() produces by default, and it also rules out an extension.
        QVERIFY2(QRegularExpression(QStringLiteral("^Varnix[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"))
                     .match(QFileInfo(name).fileName())
                     .hasMatch(),
                 qPrintable(name));
        // Only a name is handed out; creating the file is left to the caller.
        QVERIFY(!QFile::exists(name));
    }
};

QTEST_GUILESS_MAIN(TestConversionParsers)
#include "tst_conversion_parsers.moc"
