/*
 * Runs DateText on tables of locale, text and expected date, and checks the order of day, month
 * and year it takes from a locale's format. parse and format get the same fixed current year, so
 * the century chosen for a two-digit year does not depend on the day the tests run. One table
 * feeds typed texts to parse, both good and refused; the other goes from a date to its text and
 * back, so the two functions must agree on when a year needs four digits. Qt Test runs a slot once
 * for each row of the slot with the same name plus _data.
 */
#include "DateText.h"

#include <QtTest>

// Typed dates are read as a whole in the locale's short date format, with the year in two or four
// digits; what the fields show reads back as the same date.
class TestDateText : public QObject {
    Q_OBJECT

private slots:
    void typedTexts_data();
    void typedTexts();
    void shownTextReadsBack_data();
    void shownTextReadsBack();
    void numericPartsFollowTheFormat();
};

namespace {
// Two-digit years fall in the hundred years from 1946 to 2045 with this value. Changing it moves
// the dates and texts that the window rows expect.
constexpr int kThisYear = 2026;
// A default QDate is invalid; typedTexts takes that as the sign that parse must return nothing.
const QDate kRefused;
} // namespace

void TestDateText::typedTexts_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");

    // The texts a teacher typed into the Reports tab's fields.
    QTest::newRow("11/15/26") << "en_US" << "11/15/26" << QDate(2026, 11, 15);
    QTest::newRow("12/31/26") << "en_US" << "12/31/26" << QDate(2026, 12, 31);
    QTest::newRow("12/09/2026") << "en_US" << "12/09/2026" << QDate(2026, 12, 9);
    QTest::newRow("1/2/27") << "en_US" << "1/2/27" << QDate(2027, 1, 2);
    QTest::newRow("leap day") << "en_US" << "2/29/28" << QDate(2028, 2, 29);
    // 2027 has no 29 February, so the text is refused and not moved on to 1 March.
    QTest::newRow("no leap day") << "en_US" << "2/29/27" << kRefused;
    QTest::newRow("2/30/27") << "en_US" << "2/30/27" << kRefused;
    QTest::newRow("empty") << "en_US" << "" << kRefused;
    QTest::newRow("only spaces") << "en_US" << "   " << kRefused;
    QTest::newRow("spaces around") << "en_US" << " 11/15/26 " << QDate(2026, 11, 15);
    QTest::newRow("month 13") << "en_US" << "13/1/26" << kRefused;
    QTest::newRow("day 0") << "en_US" << "1/0/26" << kRefused;
    QTest::newRow("three-digit day") << "en_US" << "1/015/26" << kRefused;
    QTest::newRow("one-digit year") << "en_US" << "12/9/6" << kRefused;
    QTest::newRow("three-digit year") << "en_US" << "12/9/026" << kRefused;
    QTest::newRow("five-digit year") << "en_US" << "12/9/20266" << kRefused;
    QTest::newRow("no year") << "en_US" << "12/9" << kRefused;
    QTest::newRow("a part left over") << "en_US" << "12/9/26/1" << kRefused;
    // The first three parts, 12/31/2612, would make a valid date by themselves; 9 and 26 left over
    // are what refuses the text.
    QTest::newRow("typed into the old date") << "en_US" << "12/31/2612/9/26" << kRefused;
    QTest::newRow("other separator") << "en_US" << "12-9-26" << kRefused;
    QTest::newRow("letter after") << "en_US" << "12/9/26x" << kRefused;
    QTest::newRow("month name") << "en_US" << "Dec 9, 2026" << kRefused;
    QTest::newRow("full year of the last century") << "en_US" << "12/9/1926" << QDate(1926, 12, 9);
    // 46 taken as 2046 would lie 20 years after 2026, outside the window, so it means 1946; 45 in
    // the next row lies 19 years ahead and stays 2045.
    QTest::newRow("two digits, first year of the window") << "en_US" << "1/1/46" << QDate(1946, 1, 1);
    QTest::newRow("two digits, last year of the window") << "en_US" << "12/31/45" << QDate(2045, 12, 31);

    // Other orders and separators, and a two-digit year where the format writes four.
    QTest::newRow("en_GB four-digit year") << "en_GB" << "15/11/2026" << QDate(2026, 11, 15);
    QTest::newRow("en_GB two-digit year") << "en_GB" << "15/11/26" << QDate(2026, 11, 15);
    // The format puts the day first, so 15 stands in the month's place. The order is not switched
    // to rescue the text.
    QTest::newRow("en_GB month and day swapped") << "en_GB" << "11/15/2026" << kRefused;
    QTest::newRow("de_DE") << "de_DE" << "15.11.26" << QDate(2026, 11, 15);
    QTest::newRow("de_DE four-digit year") << "de_DE" << "15.11.2026" << QDate(2026, 11, 15);
    QTest::newRow("sv_SE") << "sv_SE" << "2026-11-15" << QDate(2026, 11, 15);
    QTest::newRow("sv_SE two-digit year") << "sv_SE" << "26-11-15" << QDate(2026, 11, 15);
    QTest::newRow("hu_HU") << "hu_HU" << "2026. 11. 15." << QDate(2026, 11, 15);
    QTest::newRow("hu_HU without the last dot") << "hu_HU" << "2026. 11. 15" << QDate(2026, 11, 15);
    QTest::newRow("ar_EG without direction marks") << "ar_EG" << "15/11/2026" << QDate(2026, 11, 15);
    QTest::newRow("ar_EG as shown") << "ar_EG" << QLocale("ar_EG").toString(QDate(2026, 11, 15), QLocale::ShortFormat)
                                    << QDate(2026, 11, 15);
    QTest::newRow("C month name") << "C" << "15 Nov 2026" << QDate(2026, 11, 15);
    QTest::newRow("C two-digit year") << "C" << "15 Nov 26" << QDate(2026, 11, 15);
    // The C locale's short format writes the month as a name, so a number in that place does not
    // match.
    QTest::newRow("C digits only") << "C" << "15/11/2026" << kRefused;
}

void TestDateText::typedTexts()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(QDate, date);
    const std::optional<QDate> read = DateText::parse(text, QLocale(locale), kThisYear);
    // Refused rows end here. The optional is tested before it is read for the message, which shows
    // the date that was wrongly accepted.
    if (!date.isValid()) {
        QVERIFY2(!read, qPrintable(read ? read->toString(Qt::ISODate) : QString()));
        return;
    }
    QVERIFY(read);
    QCOMPARE(*read, date);
}

void TestDateText::shownTextReadsBack_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("shown");

    QTest::newRow("this year") << "en_US" << QDate(2026, 12, 9) << "12/9/26";
    QTest::newRow("last year of the window") << "en_US" << QDate(2045, 12, 31) << "12/31/45";
    // Shortened to 26, the year would read back as 2026, so it is written in full although the
    // en_US format has two digits.
    QTest::newRow("before the window") << "en_US" << QDate(1926, 12, 9) << "12/9/1926";
    // The same at the other end: 46 would read back as 1946.
    QTest::newRow("after the window") << "en_US" << QDate(2046, 1, 1) << "1/1/2046";
    QTest::newRow("four digits in the format") << "en_GB" << QDate(1926, 12, 9) << "09/12/1926";
    QTest::newRow("month name") << "C" << QDate(2026, 12, 9) << "9 Dec 2026";
}

void TestDateText::shownTextReadsBack()
{
    QFETCH(QString, locale);
    QFETCH(QDate, date);
    QFETCH(QString, shown);
    QCOMPARE(DateText::format(date, QLocale(locale), kThisYear), shown);
    QCOMPARE(DateText::parse(shown, QLocale(locale), kThisYear), std::optional<QDate>(date));
}

void TestDateText::numericPartsFollowTheFormat()
{
    using P = DateText::Part;
    // The parentheses around the list keep its commas from splitting the macro's arguments.
    QCOMPARE(DateText::numericParts(QLocale("en_US")), (QList<P>{P::Month, P::Day, P::Year}));
    QCOMPARE(DateText::numericParts(QLocale("de_DE")), (QList<P>{P::Day, P::Month, P::Year}));
    QCOMPARE(DateText::numericParts(QLocale("sv_SE")), (QList<P>{P::Year, P::Month, P::Day}));
    // With the month as a name there is no order of three numbers to give, and the list is empty.
    QVERIFY(DateText::numericParts(QLocale::c()).isEmpty());
}

QTEST_GUILESS_MAIN(TestDateText)
#include "tst_datetext.moc"
