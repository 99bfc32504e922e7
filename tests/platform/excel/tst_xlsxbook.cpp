/*
 * Checks what the workbook reader makes of files that each test writes first. Most tests fill a
 * fixture in an inner block, close it, then load the file with a fresh book and look at sheet 0.
 * The bad-file tests write raw bytes instead and expect load() to fail with a fitting message. Row
 * and column indices start at 0, and the files share one temporary folder.
 */
#include "XlsxBook.h"
#include "XlsxFixture.h"

#include <QTemporaryDir>
#include <QtTest>

// The reading half of the Excel layer: what a class-list import sees of a workbook's first sheet.
class XlsxBookTest : public QObject {
    Q_OBJECT
private slots:
    void everyCellKindReadsAsWritten_data();
    void everyCellKindReadsAsWritten();
    void usedRangeCountsOnlyCellsWithAValue();
    void emptySheetHasNoUsedRows();
    void onlyTheFirstSheetIsRead();
    void unreadableFilesSayWhy_data();
    void unreadableFilesSayWhy();
    void limitsRefuseTheWorkbook_data();
    void limitsRefuseTheWorkbook();

private:
    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    // The folder and the workbooks in it go when the test object is destroyed.
    QTemporaryDir m_dir;
};

void XlsxBookTest::everyCellKindReadsAsWritten_data()
{
    // Each row runs the test once. The two ways of storing texts must give the same answers.
    QTest::addColumn<bool>("inlineStrings");
    QTest::newRow("shared strings") << false;
    QTest::newRow("inline strings") << true;
}

void XlsxBookTest::everyCellKindReadsAsWritten()
{
    QFETCH(bool, inlineStrings);
    const QString file = path(inlineStrings ? "inline.xlsx" : "shared.xlsx");
    {
        XlsxFixture x(file, inlineStrings);
        x.sheet();
        x.text(0, 0, QStringLiteral("First Name"));
        x.text(0, 1, QStringLiteral("Zoë Ångström"));
        x.number(1, 0, 12.5);
        x.boolean(1, 1, true);
        x.formula(2, 0, "=1+1", 2.0);
        x.formattedBlank(2, 1);
        if (!inlineStrings) // constant-memory mode cannot write rich strings
            x.richText(3, 0, "Ann ", "Marie");
        // Closed here and not left to the destructor, so that a failed write stops the test before
        // the reader is blamed. The file has to be complete before load().
        QVERIFY(x.close());
    }
    XlsxBook book;
    QVERIFY2(book.load(file), qPrintable(book.errorMessage()));
    XlsxSheet* sheet = book.getSheet(0);
    QVERIFY(sheet);
    QCOMPARE(sheet->cellType(0, 0), XlsxSheet::Text);
    QCOMPARE(sheet->readStr(0, 0), std::optional<QString>(QStringLiteral("First Name")));
    QCOMPARE(sheet->readStr(0, 1), std::optional<QString>(QStringLiteral("Zoë Ångström")));
    QCOMPARE(sheet->cellType(1, 0), XlsxSheet::Number);
    QCOMPARE(sheet->readNum(1, 0), 12.5);
    // A number is not turned into text: readStr() gives an empty optional here, while readNum()
    // gives 12.5.
    QVERIFY(!sheet->readStr(1, 0));
    QCOMPARE(sheet->cellType(1, 1), XlsxSheet::Boolean);
    QCOMPARE(sheet->cellType(2, 0), XlsxSheet::Number);
    // The value comes from the cached result stored beside the formula, here 2.0.
    QCOMPARE(sheet->readNum(2, 0), 2.0);
    QCOMPARE(sheet->cellType(2, 1), XlsxSheet::Empty);
    if (!inlineStrings)
        QCOMPARE(sheet->readStr(3, 0), std::optional<QString>(QStringLiteral("Ann Marie")));
    // A position far outside the written cells reads as empty and is no error.
    QCOMPARE(sheet->cellType(40, 40), XlsxSheet::Empty);
}

void XlsxBookTest::usedRangeCountsOnlyCellsWithAValue()
{
    const QString file = path("range.xlsx");
    {
        XlsxFixture x(file);
        x.sheet();
        x.formattedBlank(0, 0);
        x.text(2, 1, QStringLiteral("Last"));
        x.number(5, 3, 7);
        x.formattedBlank(9, 9);
        QVERIFY(x.close());
    }
    XlsxBook book;
    QVERIFY(book.load(file));
    XlsxSheet* sheet = book.getSheet(0);
    QVERIFY(sheet);
    // The end of the range is one past the last value. The values at (2, 1) and (5, 3) give rows 2
    // to 6 and columns 1 to 4; the formatted blanks at (0, 0) and (9, 9) do not widen it.
    QCOMPARE(sheet->firstRow(), 2);
    QCOMPARE(sheet->lastRow(), 6);
    QCOMPARE(sheet->firstCol(), 1);
    QCOMPARE(sheet->lastCol(), 4);
}

void XlsxBookTest::emptySheetHasNoUsedRows()
{
    const QString file = path("empty.xlsx");
    {
        XlsxFixture x(file);
        x.sheet();
        QVERIFY(x.close());
    }
    XlsxBook book;
    QVERIFY(book.load(file));
    XlsxSheet* sheet = book.getSheet(0);
    QVERIFY(sheet);
    // With the end exclusive, equal first and last values mean an empty range, so a loop from
    // first to last does not run.
    QCOMPARE(sheet->firstRow(), sheet->lastRow());
    QCOMPARE(sheet->firstCol(), sheet->lastCol());
    // Asking for a sheet that cannot be had gives null and sets the error message, although the
    // load itself succeeded.
    QVERIFY(!book.getSheet(1));
    QVERIFY(!book.errorMessage().isEmpty());
}

void XlsxBookTest::onlyTheFirstSheetIsRead()
{
    const QString file = path("two.xlsx");
    {
        XlsxFixture x(file);
        x.sheet("Class");
        x.text(0, 0, QStringLiteral("First"));
        x.sheet("Other");
        x.text(0, 0, QStringLiteral("Ignored"));
        x.text(20, 20, QStringLiteral("Far away"));
        QVERIFY(x.close());
    }
    XlsxBook book;
    QVERIFY(book.load(file));
    XlsxSheet* sheet = book.getSheet(0);
    QVERIFY(sheet);
    QCOMPARE(sheet->readStr(0, 0), std::optional<QString>(QStringLiteral("First")));
    // The cell at (20, 20) of the second sheet would make this 21, and counting both sheets would
    // make cellCount() 3.
    QCOMPARE(sheet->lastRow(), 1);
    QCOMPARE(sheet->cellCount(), 1);
}

void XlsxBookTest::unreadableFilesSayWhy_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    // 340 bytes of plain text, in which no zip directory can be found.
    QTest::newRow("not a zip") << QByteArray("this is not a workbook, only text\n").repeated(10)
                               << QStringLiteral("not an Excel workbook");
    QTest::newRow("zip without a workbook")
        << XlsxFixture::storedZip({{"hello.txt", "hello"}}) << QStringLiteral("holds no workbook");
    // The zip is whole and has the part with the right name, so the failure comes later, when its
    // XML is parsed.
    QTest::newRow("workbook part that is not XML")
        << XlsxFixture::storedZip({{"[Content_Types].xml", "garbage"}, {"xl/workbook.xml", "<<<"}})
        << QStringLiteral("could not be read");
    // The entry holds 4 bytes and only claims 60 MB, so the refusal rests on the size listed in
    // the directory.
    QTest::newRow("unpacks too large")
        << XlsxFixture::storedZip({{"xl/workbook.xml", "<x/>"}}, 60LL * 1024 * 1024)
        << QStringLiteral("unpacks to more than 50 MB");
    QByteArray cut = XlsxFixture::storedZip({{"xl/workbook.xml", "<x/>"}});
    // This zip is 132 bytes long. The last 30 are the 22-byte end record and the final 8 bytes of
    // the directory, so a reader has nothing to find the directory by.
    cut.chop(30);
    QTest::newRow("cut short") << cut << QStringLiteral("not an Excel workbook");
}

void XlsxBookTest::unreadableFilesSayWhy()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    const QString file = path("bad.xlsx");
    QVERIFY(XlsxFixture::writeFile(file, bytes));
    XlsxBook book;
    QVERIFY(!book.load(file));
    QVERIFY2(book.errorMessage().contains(expected), qPrintable(book.errorMessage()));
    // A failed load leaves no sheet to read by mistake.
    QVERIFY(!book.getSheet(0));
}

void XlsxBookTest::limitsRefuseTheWorkbook_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("expected");
    // The limits are counts and the columns here are indices: row 9999 is the 10000th row and
    // column 255 the 256th. An empty expected text means that the load must succeed.
    QTest::newRow("last allowed cell") << 9999 << 255 << 1000 << QString();
    QTest::newRow("too many rows") << 10000 << 0 << 1 << QStringLiteral("more than 10000 rows");
    QTest::newRow("too many columns") << 0 << 256 << 1 << QStringLiteral("more than 256 columns");
    // The message counts rows from 1, so index 3 is reported as row 4.
    QTest::newRow("text too long") << 3 << 0 << 1001 << QStringLiteral("more than 1000 characters (row 4)");
}

void XlsxBookTest::limitsRefuseTheWorkbook()
{
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(int, length);
    QFETCH(QString, expected);
    const QString file = path("limits.xlsx");
    {
        XlsxFixture x(file);
        x.sheet();
        x.text(0, 0, QStringLiteral("First"));
        x.text(row, col, QString(length, QLatin1Char('x')));
        QVERIFY(x.close());
    }
    XlsxBook book;
    // One comparison covers both outcomes: load() must succeed exactly when no message is
    // expected.
    QCOMPARE(book.load(file), expected.isEmpty());
    QVERIFY2(book.errorMessage().contains(expected), qPrintable(book.errorMessage()));
}

QTEST_GUILESS_MAIN(XlsxBookTest)
#include "tst_xlsxbook.moc"
