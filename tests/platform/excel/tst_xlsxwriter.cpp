/*
 * Builds small workbooks through XlsxWriterBook, saves them under the root of a TestEnvironment
 * and checks the result with WorkbookReadBack or, at archive level, ZipDirectory. Number texts are
 * checked on XlsxCellText alone, with no workbook. A book is created, given formats and sheets,
 * filled from the top row down and saved, and the reader opens the file after that. Refused calls
 * show in their return value, and they also make the later save fail.
 */
#include "TestEnvironment.h"
#include "WorkbookReadBack.h"
#include "XlsxCellText.h"
#include "XlsxWriterBook.h"
#include "XlsxWriterFont.h"
#include "XlsxWriterFormat.h"
#include "XlsxWriterSheet.h"
#include "ZipDirectory.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {

XlsxWriterBook::Options constantMemoryIn(const QString& folder)
{
    XlsxWriterBook::Options options;
    options.constantMemory = true;
    options.temporaryFolder = folder;
    return options;
}

} // namespace

// The writing half of the Excel layer, read back with an independent reader.
class TestXlsxWriter : public QObject {
    Q_OBJECT
private slots:
    void numbersReadAsTheyDisplay_data();
    void numbersReadAsTheyDisplay();
    void columnsFitTheirWidestValueAfterTheRows();
    void cellsUnderAFormattedColumnKeepTheDefaultLook();
    void textsStayTextsAndAreStorable();
    void rowsGoInOrderInConstantMemory();
    void aFolderThatIsNotThereFailsTheSave();
    void aCutOffFileHasNoTableOfContents();
};

// A row with an empty custom format uses its built-in number; otherwise the custom format decides
// and the number is ignored.
void TestXlsxWriter::numbersReadAsTheyDisplay_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("builtIn");
    QTest::addColumn<QString>("custom");
    QTest::addColumn<QString>("shown");
    QTest::newRow("thousands") << 12345.0 << 3 << QString() << "12,345";
    QTest::newRow("thousands, small") << 300.0 << 3 << QString() << "300";
    QTest::newRow("thousands, millions") << 1234567.0 << 3 << QString() << "1,234,567";
    QTest::newRow("general whole") << 42.0 << 0 << QString() << "42";
    QTest::newRow("general fraction") << 0.125 << 0 << QString() << "0.125";
    // Times are fractions of a day, hence the 86,400 seconds. The hour keeps a single digit below
    // ten.
    QTest::newRow("ninety seconds") << 90.0 / 86400.0 << 0 << "[h]:mm:ss" << "0:01:30";
    // The bracketed hour does not wrap at 24: 93,784 seconds are 26 hours (93,600), 3 minutes
    // (180) and 4 seconds.
    QTest::newRow("past a day") << 93784.0 / 86400.0 << 0 << "[h]:mm:ss" << "26:03:04";
    QTest::newRow("quarter") << 0.25 << 0 << "0.0%" << "25.0%";
    QTest::newRow("nothing") << 0.0 << 0 << "0.0%" << "0.0%";
    QTest::newRow("unknown custom") << 7.0 << 0 << "yyyy" << "7";
    QTest::newRow("negative thousands") << -1234.0 << 3 << QString() << "-1,234";
    QTest::newRow("negative general") << -42.0 << 0 << QString() << "-42";
    QTest::newRow("ten hours") << 36000.0 / 86400.0 << 0 << "[h]:mm:ss" << "10:00:00";
}

void TestXlsxWriter::numbersReadAsTheyDisplay()
{
    QFETCH(double, value);
    QFETCH(int, builtIn);
    QFETCH(QString, custom);
    QFETCH(QString, shown);
    // The type of the second argument picks the overload: an int is a built-in format number, a
    // QString a custom format.
    QCOMPARE(custom.isEmpty() ? XlsxCellText::number(value, builtIn) : XlsxCellText::number(value, custom), shown);
    // Column widths count the same characters without making the text.
    QCOMPARE(custom.isEmpty() ? XlsxCellText::length(value, builtIn) : XlsxCellText::length(value, custom),
             int(shown.size()));
}

// Width -1 asks for a column as wide as its widest value. The columns are set while rows 1 and 2
// are still to come or just written, so the fit has to take in values written after the first
// setCol.
void TestXlsxWriter::columnsFitTheirWidestValueAfterTheRows()
{
    TestEnvironment env;
    const QString path = env.root() + QStringLiteral("/widths.xlsx");
    auto book = XlsxWriterBook::create(path, constantMemoryIn(env.root()));
    QVERIFY(book);
    XlsxWriterFormat* thousands = book->addFormat();
    thousands->setNumFormat(3);
    XlsxWriterFont* font = book->addFont();
    font->setBold(true);
    XlsxWriterFormat* header = book->addFormat();
    header->setFont(*font);
    XlsxWriterSheet* sheet = book->addSheet(QStringLiteral("Sheet"));
    QVERIFY(sheet);
    QVERIFY(sheet->writeStr(0, 0, QStringLiteral("Name"), header));
    QVERIFY(sheet->writeStr(0, 1, QStringLiteral("Steps"), header));
    QVERIFY(sheet->setCol(0, 3, -1, header));
    QVERIFY(sheet->writeStr(1, 0, QStringLiteral("A rather long name"), nullptr));
    QVERIFY(sheet->writeNum(1, 1, 1234567, thousands));
    // A line break splits the text for measuring: the longer line has 23 characters, the whole
    // text 34.
    QVERIFY(sheet->writeStr(2, 2, QStringLiteral("first line\nthe second, longer line"), nullptr));
    // Later settings replace earlier ones over the same columns.
    QVERIFY(sheet->setCol(1, 1, -1, nullptr));
    // Column 3 was set to fit above and now takes the fixed width 8, as do columns 4 and 5.
    QVERIFY(sheet->setCol(3, 5, 8, nullptr));
    QCOMPARE(sheet->widestValue(1), 9.0); // "1,234,567"
    QVERIFY(book->save());

    WorkbookReadBack read;
    QVERIFY2(read.read(path), qPrintable(read.error()));
    const double name = read.width(QStringLiteral("Sheet"), 0);
    const double steps = read.width(QStringLiteral("Sheet"), 1);
    const double lines = read.width(QStringLiteral("Sheet"), 2);
    // Ranges are used because the saved width includes some margin. The longest name has 18
    // characters, and the limit of 28 for column 2 rules out a width taken from both its lines
    // together.
    QVERIFY2(name >= 18 && name < 22, qPrintable(QString::number(name)));
    QVERIFY2(steps >= 9 && steps < 12, qPrintable(QString::number(steps)));
    QVERIFY2(lines >= 24 && lines < 28, qPrintable(QString::number(lines)));
    for (int col = 3; col <= 5; ++col) {
        // Eight characters as a spreadsheet program shows them, with its cell margins.
        const double fixed = read.width(QStringLiteral("Sheet"), col);
        QVERIFY2(fixed >= 8 && fixed < 9, qPrintable(QString::number(fixed)));
    }
    QCOMPARE(read.width(QStringLiteral("Sheet"), 6), -1.0);
    QCOMPARE(read.cell(QStringLiteral("Sheet"), 1, 1).value("fmt").toString(), QStringLiteral("#,##0"));
    QVERIFY(read.cell(QStringLiteral("Sheet"), 0, 0).value("bold").toBool());
}

// The column format is bold, so bold in rows 1 to 3 would show that a cell took its look from its
// column. Both a plain format and a null one are tried.
void TestXlsxWriter::cellsUnderAFormattedColumnKeepTheDefaultLook()
{
    TestEnvironment env;
    const QString path = env.root() + QStringLiteral("/looks.xlsx");
    auto book = XlsxWriterBook::create(path, constantMemoryIn(env.root()));
    QVERIFY(book);
    XlsxWriterFont* font = book->addFont();
    font->setBold(true);
    XlsxWriterFormat* header = book->addFormat();
    header->setFont(*font);
    XlsxWriterFormat* plain = book->addFormat();
    XlsxWriterSheet* sheet = book->addSheet(QStringLiteral("Sheet"));
    QVERIFY(sheet->writeStr(0, 0, QStringLiteral("Name"), header));
    QVERIFY(sheet->writeStr(0, 1, QStringLiteral("Steps"), header));
    QVERIFY(sheet->setCol(0, 1, -1, header));
    for (int row = 1; row <= 3; ++row) {
        QVERIFY(sheet->writeStr(row, 0, QStringLiteral("Student %1").arg(row), row == 2 ? nullptr : plain));
        QVERIFY(sheet->writeNum(row, 1, row * 1000, plain));
    }
    QVERIFY(book->save());

    WorkbookReadBack read;
    QVERIFY2(read.read(path), qPrintable(read.error()));
    QVERIFY(read.cell(QStringLiteral("Sheet"), 0, 0).value("bold").toBool());
    // The last row is the one the writer still holds when the columns are set.
    QCOMPARE(read.rows(QStringLiteral("Sheet")).size(), 4);
    // A cell that is absent would also read as not bold, so the values of the last row are checked
    // before the looks.
    QCOMPARE(read.cell(QStringLiteral("Sheet"), 3, 0).value("v").toString(), QStringLiteral("Student 3"));
    QCOMPARE(read.cell(QStringLiteral("Sheet"), 3, 1).value("v").toDouble(), 3000.0);
    for (int row = 1; row <= 3; ++row)
        for (int col = 0; col <= 1; ++col)
            QVERIFY2(!read.cell(QStringLiteral("Sheet"), row, col).value("bold").toBool(),
                     qPrintable(QStringLiteral("row %1, column %2").arg(row).arg(col)));
}

// Texts are stored as string cells whatever they look like. Characters the file format cannot hold
// are dropped and excess length is cut, and neither makes writeStr or the save fail.
void TestXlsxWriter::textsStayTextsAndAreStorable()
{
    TestEnvironment env;
    const QString path = env.root() + QStringLiteral("/texts.xlsx");
    auto book = XlsxWriterBook::create(path, constantMemoryIn(env.root()));
    XlsxWriterSheet* sheet = book->addSheet(QStringLiteral("Texts"));
    // Ten characters past the limit, so that the cut and its line in the log both come into play.
    const QString longText(XlsxWriterSheet::maxTextLength + 10, QLatin1Char('x'));
    QVERIFY(sheet->writeStr(0, 0, QStringLiteral("=1+1"), nullptr));
    QVERIFY(sheet->writeStr(1, 0, QStringLiteral("12345"), nullptr));
    QVERIFY(sheet->writeStr(2, 0, QString::fromUtf8("Zoë Ñúñez 李 🏃"), nullptr));
    // XML 1.0 forbids the bell character 0x07 but allows the tab, so just the bell is gone when
    // the text is read back.
    QVERIFY(sheet->writeStr(3, 0, QStringLiteral("bell\x07 and tab\t"), nullptr));
    QVERIFY(sheet->writeStr(4, 0, longText, nullptr));
    QVERIFY(book->save());
    QVERIFY(std::any_of(env.systemLogLines.begin(), env.systemLogLines.end(),
                        [](const QString& line) { return line.contains(QStringLiteral("was cut to 32767")); }));

    WorkbookReadBack read;
    QVERIFY2(read.read(path), qPrintable(read.error()));
    const QJsonObject formula = read.cell(QStringLiteral("Texts"), 0, 0);
    QCOMPARE(formula.value("v").toString(), QStringLiteral("=1+1"));
    // The type is compared as well as the value, since a formula or number could show the same
    // characters.
    QCOMPARE(formula.value("t").toString(), QStringLiteral("s"));
    QCOMPARE(read.cell(QStringLiteral("Texts"), 1, 0).value("t").toString(), QStringLiteral("s"));
    QCOMPARE(read.cell(QStringLiteral("Texts"), 2, 0).value("v").toString(), QString::fromUtf8("Zoë Ñúñez 李 🏃"));
    QCOMPARE(read.cell(QStringLiteral("Texts"), 3, 0).value("v").toString(), QStringLiteral("bell and tab\t"));
    QCOMPARE(read.cell(QStringLiteral("Texts"), 4, 0).value("v").toString().size(), XlsxWriterSheet::maxTextLength);
}

// In constant memory a row is written out once a later one begins, so there is no going back to
// it. Starting at row 5 is fine, as rows may be skipped, but row 2 after it is refused.
void TestXlsxWriter::rowsGoInOrderInConstantMemory()
{
    TestEnvironment env;
    const QString path = env.root() + QStringLiteral("/order.xlsx");
    auto book = XlsxWriterBook::create(path, constantMemoryIn(env.root()));
    XlsxWriterSheet* sheet = book->addSheet(QStringLiteral("Rows"));
    QVERIFY(sheet->writeNum(5, 0, 1, nullptr));
    QVERIFY(!sheet->writeNum(2, 0, 1, nullptr));
    QVERIFY(!book->lastError().isEmpty());
    // Rows count from zero, so maxRows is the first index past the end.
    QVERIFY(!sheet->writeNum(XlsxWriterSheet::maxRows, 0, 1, nullptr));
    // A book that failed does not write a file that lacks cells.
    QVERIFY(!book->save());
    QVERIFY(!QFileInfo::exists(path));
    QVERIFY(!book->addSheet(QStringLiteral("More")));
}

// Creating a book whose folder does not exist succeeds, and the failure shows at save. The first
// book also has refused sheet names, so a second one is needed.
void TestXlsxWriter::aFolderThatIsNotThereFailsTheSave()
{
    TestEnvironment env;
    const QString path = env.root() + QStringLiteral("/missing/book.xlsx");
    auto book = XlsxWriterBook::create(path, {});
    QVERIFY(book);
    XlsxWriterSheet* sheet = book->addSheet(QStringLiteral("One"));
    QVERIFY(sheet->writeStr(0, 0, QStringLiteral("text"), nullptr));
    QVERIFY(!book->addSheet(QStringLiteral("One")));
    QVERIFY(!book->addSheet(QStringLiteral("Bad[name]")));
    // Refused sheet names are failures of the book.
    QVERIFY(!book->save());
    QVERIFY(!QFileInfo::exists(path));

    // With one valid sheet and no refused name, the missing folder is what is left to fail this
    // save.
    auto second = XlsxWriterBook::create(path, {});
    second->addSheet(QStringLiteral("One"));
    QVERIFY(!second->save());
    QVERIFY(!second->lastError().isEmpty());
}

// A zip archive keeps its table of contents at the end, so a shortened file loses it even when the
// cell data is intact. The whole file is read first to show that the table was there.
void TestXlsxWriter::aCutOffFileHasNoTableOfContents()
{
    TestEnvironment env;
    const QString path = env.root() + QStringLiteral("/whole.xlsx");
    auto book = XlsxWriterBook::create(path, constantMemoryIn(env.root()));
    XlsxWriterSheet* sheet = book->addSheet(QStringLiteral("Rows"));
    for (int row = 0; row < 200; ++row)
        QVERIFY(sheet->writeStr(row, 0, QStringLiteral("row %1").arg(row), nullptr));
    QVERIFY(book->save());

    ZipDirectory whole;
    QVERIFY2(whole.read(path), qPrintable(whole.error()));
    // A loose lower bound: the markup and text of each of the 200 rows take more than 10 bytes.
    QVERIFY(whole.uncompressedSize(QStringLiteral("xl/worksheets/sheet1.xml")) > 200 * 10);
    QCOMPARE(whole.uncompressedSize(QStringLiteral("xl/worksheets/sheet2.xml")), -1);

    QFile file(path);
    // Without an archive comment the closing zip record takes 22 bytes, so removing the last 30
    // takes it whole.
    QVERIFY(file.resize(file.size() - 30));
    ZipDirectory cut;
    QVERIFY(!cut.read(path));
    QVERIFY(!cut.error().isEmpty());
}

QTEST_GUILESS_MAIN(TestXlsxWriter)
#include "tst_xlsxwriter.moc"
