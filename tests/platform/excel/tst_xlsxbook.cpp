/*
 * Checks XlsxBook by writing a workbook into a temporary folder, loading it and comparing cells,
 * used range or error message with what was written. Qt Test runs a method ending in _data first
 * and then repeats the test of the same name for each row it added. Rows of one test reuse the
 * same file name, so each run writes or clears its file before loading. Good files come from
 * XlsxFixture's cell methods; odd or damaged ones are assembled as bytes.
 */
#include "XlsxBook.h"
#include "XlsxFixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

// The reading half of the Excel layer: what a class-list import sees of a workbook's first sheet.
class XlsxBookTest : public QObject {
    Q_OBJECT
private slots:
    void everyCellKindReadsAsWritten_data();
    void everyCellKindReadsAsWritten();
    void usedRangeCountsOnlyCellsWithAValue();
    void emptySheetHasNoUsedRows();
    void onlyTheFirstSheetIsRead();
    void sheetNamedByAnAbsolutePathIsRead();
    void unreadableFilesSayWhy_data();
    void unreadableFilesSayWhy();
    void limitsRefuseTheWorkbook_data();
    void limitsRefuseTheWorkbook();
    void inlineTextIsReadToTheSheetsEnd_data();
    void inlineTextIsReadToTheSheetsEnd();
    void onlyARegularFileIsRead_data();
    void onlyARegularFileIsRead();

private:
    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    // Shared by all tests of the run and deleted with its contents when the test object goes.
    QTemporaryDir m_dir;
};

void XlsxBookTest::everyCellKindReadsAsWritten_data()
{
    QTest::addColumn<bool>("inlineStrings");
    QTest::newRow("shared strings") << false;
    QTest::newRow("inline strings") << true;
}

void XlsxBookTest::everyCellKindReadsAsWritten()
{
    QFETCH(bool, inlineStrings);
    const QString file = path(inlineStrings ? "inline.xlsx" : "shared.xlsx");
    {
        // The inner block ends the fixture's life before the book is loaded; the explicit close()
        // inside it lets a failed write show up as such, not as a reading error.
        XlsxFixture x(file, inlineStrings);
        x.sheet();
        x.text(0, 0, QStringLiteral("First Name"));
        x.text(0, 1, QStringLiteral("Zoë Ångström"));
        x.number(1, 0, 12.5);
        x.boolean(1, 1, true);
        // Neither side calculates the formula, so the 2.0 read back below is the cached value
        // given here.
        x.formula(2, 0, "=1+1", 2.0);
        x.formattedBlank(2, 1);
        if (!inlineStrings) // constant-memory mode cannot write rich strings
            x.richText(3, 0, "Ann ", "Marie");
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
    // A number is not turned into text: readStr() returns no value for it.
    QVERIFY(!sheet->readStr(1, 0));
    QCOMPARE(sheet->cellType(1, 1), XlsxSheet::Boolean);
    QCOMPARE(sheet->cellType(2, 0), XlsxSheet::Number);
    QCOMPARE(sheet->readNum(2, 0), 2.0);
    // The cell is present in the file with a format but no value, and must read like one that was
    // never written.
    QCOMPARE(sheet->cellType(2, 1), XlsxSheet::Empty);
    if (!inlineStrings)
        QCOMPARE(sheet->readStr(3, 0), std::optional<QString>(QStringLiteral("Ann Marie")));
    // Far outside the written cells, which end at row 3 and column 1: asking there gives Empty.
    QCOMPARE(sheet->cellType(40, 40), XlsxSheet::Empty);
}

void XlsxBookTest::usedRangeCountsOnlyCellsWithAValue()
{
    const QString file = path("range.xlsx");
    {
        XlsxFixture x(file);
        x.sheet();
        // The two blanks lie outside the cells with values on both sides. If they counted, the
        // range would run from 0 to 10 in both directions.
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
    // Indexes start at 0 and the last ones are exclusive: values in rows 2 and 5 give 2 to 6, and
    // values in columns 1 and 3 give 1 to 4.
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
    // With an exclusive end, equal bounds mean an empty range, so a loop from first to last runs
    // zero times.
    QCOMPARE(sheet->firstRow(), sheet->lastRow());
    QCOMPARE(sheet->firstCol(), sheet->lastCol());
    // Asking for a sheet that is not there returns null and leaves a message, even though the load
    // itself succeeded.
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
        // Had the second sheet been merged in, this cell would raise lastRow() to 21 and
        // cellCount() above 1.
        x.text(20, 20, QStringLiteral("Far away"));
        QVERIFY(x.close());
    }
    XlsxBook book;
    QVERIFY(book.load(file));
    XlsxSheet* sheet = book.getSheet(0);
    QVERIFY(sheet);
    QCOMPARE(sheet->readStr(0, 0), std::optional<QString>(QStringLiteral("First")));
    QCOMPARE(sheet->lastRow(), 1);
    QCOMPARE(sheet->cellCount(), 1);
}

void XlsxBookTest::sheetNamedByAnAbsolutePathIsRead()
{
    // openpyxl names the sheet part "/xl/worksheets/sheet1.xml" and writes its text inline.
    const QByteArray sheetData = R"(<row r="1"><c r="A1" t="inlineStr"><is><t>First</t></is></c><c r="B1" t="inlineStr"><is><t>Ped</t></is></c></row>)"
                                 R"(<row r="2"><c r="A2" t="inlineStr"><is><t>Zoe</t></is></c><c r="B2" t="n"><v>30001</v></c>)"
                                 R"(<c r="C2"><v>2.5</v></c><c r="D2" t="b"><v>1</v></c><c r="E2" t="str"><f>A2</f><v>Zoe</v></c>)"
                                 R"(<c r="F2" s="1"/></row>)";
    const QString file = path("absolute.xlsx");
    QVERIFY(XlsxFixture::writeFile(file, XlsxFixture::sheetWorkbook(sheetData, true)));
    XlsxBook book;
    QVERIFY2(book.load(file), qPrintable(book.errorMessage()));
    XlsxSheet* sheet = book.getSheet(0);
    QVERIFY(sheet);
    QCOMPARE(sheet->readStr(1, 0), std::optional<QString>(QStringLiteral("Zoe")));
    QCOMPARE(sheet->cellType(1, 1), XlsxSheet::Number);
    QCOMPARE(sheet->readNum(1, 1), 30001.0);
    QCOMPARE(sheet->readNum(1, 2), 2.5);
    QCOMPARE(sheet->cellType(1, 3), XlsxSheet::Boolean);
    // A boolean can also be read as a number, true being 1.
    QCOMPARE(sheet->readNum(1, 3), 1.0);
    QCOMPARE(sheet->readStr(1, 4), std::optional<QString>(QStringLiteral("Zoe")));
    QCOMPARE(sheet->cellType(1, 5), XlsxSheet::Empty);
    // Columns A to E hold values, so the exclusive end is 5; the valueless F2 does not extend it.
    QCOMPARE(sheet->lastCol(), 5);

    // Bytes some program left after the zip's end do not hide the workbook.
    QVERIFY(XlsxFixture::writeFile(file, XlsxFixture::sheetWorkbook(sheetData, true) + QByteArray(100, '\0')));
    XlsxBook followed;
    QVERIFY2(followed.load(file), qPrintable(followed.errorMessage()));
    QVERIFY(followed.getSheet(0));
    QCOMPARE(followed.getSheet(0)->readStr(1, 0), std::optional<QString>(QStringLiteral("Zoe")));
}

void XlsxBookTest::unreadableFilesSayWhy_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    QTest::newRow("not a zip") << QByteArray("this is not a workbook, only text\n").repeated(10)
                               << QStringLiteral("not an Excel workbook");
    QTest::newRow("zip without a workbook")
        << XlsxFixture::storedZip({{"hello.txt", "hello"}}) << QStringLiteral("holds no workbook");
    QTest::newRow("workbook part that is not XML")
        << XlsxFixture::storedZip({{"[Content_Types].xml", "garbage"}, {"xl/workbook.xml", "<<<"}})
        << QStringLiteral("could not be read");
    // The part holds four bytes and merely declares 60 MB, so the refusal must come from the size
    // in the central directory.
    QTest::newRow("unpacks too large")
        << XlsxFixture::storedZip({{"xl/workbook.xml", "<x/>"}}, 60LL * 1024 * 1024)
        << QStringLiteral("unpacks to more than 50 MB");
    QByteArray cut = XlsxFixture::storedZip({{"xl/workbook.xml", "<x/>"}});
    // A zip's end record takes 22 bytes when it has no comment, so losing 30 removes it and
    // damages the directory before it.
    cut.chop(30);
    QTest::newRow("cut short") << cut << QStringLiteral("not an Excel workbook");
    // The workbook inside is built like the readable ones, which leaves the changed end records as
    // the ground for refusal.
    QTest::newRow("large-file zip records")
        << ZipFixture::withLargeFileEnd(XlsxFixture::sheetWorkbook("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"))
        << QStringLiteral("not an Excel workbook");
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
    // After a failed load no sheet may be handed out, not even a partly read one.
    QVERIFY(!book.getSheet(0));
}

void XlsxBookTest::limitsRefuseTheWorkbook_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("expected");
    // Row and column are indexes from 0, so 9999 and 255 are the 10000th row and the 256th column.
    // The rows below each go one past a single limit, which shows which check refused the file.
    QTest::newRow("last allowed cell") << 9999 << 255 << 1000 << QString();
    QTest::newRow("too many rows") << 10000 << 0 << 1 << QStringLiteral("more than 10000 rows");
    QTest::newRow("too many columns") << 0 << 256 << 1 << QStringLiteral("more than 256 columns");
    // The message counts rows from 1, as a spreadsheet shows them: index 3 is reported as row 4.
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
    // An empty expectation stands for a workbook that must load.
    QCOMPARE(book.load(file), expected.isEmpty());
    // Every string contains the empty one, so this also holds for the allowed case.
    QVERIFY2(book.errorMessage().contains(expected), qPrintable(book.errorMessage()));
}

void XlsxBookTest::inlineTextIsReadToTheSheetsEnd_data()
{
    QTest::addColumn<QByteArray>("third");       // the XML of row 3's name
    QTest::addColumn<bool>("absoluteSheetPath"); // our own pass reads every cell, not only the text
    QTest::addColumn<QString>("expected");       // row 3's name as read; empty: refused
    QTest::addColumn<QString>("refusal");
    // Each case runs with both spellings of the sheet path, and the suffix keeps the row names
    // apart.
    for (const bool absolute : {false, true}) {
        const QByteArray how = absolute ? " (every cell read here)" : "";
        QTest::newRow("reference to a control character" + how) << QByteArray("Cy&#1;ra") << absolute << "Cyra" << QString();
        QTest::newRow("hexadecimal reference" + how) << QByteArray("Cy&#x1F;ra&#x0b;") << absolute << "Cyra" << QString();
        // A hexadecimal escape in C++ runs on as long as hexadecimal digits follow; here the
        // letter r ends it. With an a or b next, the byte would be a different one.
        QTest::newRow("raw control byte" + how) << QByteArray("Cy\x01ra\x1b") << absolute << "Cyra" << QString();
        // Tab and line feed are among the few control characters XML 1.0 allows, so they must
        // survive while the others are dropped.
        QTest::newRow("tab and line break stay" + how) << QByteArray("Cy&#9;ra&#10;") << absolute << "Cy\tra\n" << QString();
        // Unescaping must happen once: &amp; becomes an ampersand, and the "&#1;" this yields is
        // plain text, not a reference to remove.
        QTest::newRow("an escaped ampersand is text" + how) << QByteArray("Cy&amp;#1;") << absolute << "Cy&#1;" << QString();
        QTest::newRow("byte that is not UTF-8" + how) << QByteArray("Cy\xFFra") << absolute << QString()
                                                     << "reading stopped at row 3";
        QTest::newRow("broken markup" + how) << QByteArray("Cy<ra") << absolute << QString() << "reading stopped at row 3";
    }
}

void XlsxBookTest::inlineTextIsReadToTheSheetsEnd()
{
    QFETCH(QByteArray, third);
    QFETCH(bool, absoluteSheetPath);
    QFETCH(QString, expected);
    QFETCH(QString, refusal);
    // The text under test sits in the middle, so rows 4 and 5 show whether reading went on after
    // it.
    const QList<QByteArray> names{"First", "Ann", third, "Dee", "Eve"};
    QByteArray rows;
    for (int row = 1; row <= names.size(); ++row) {
        const QByteArray r = QByteArray::number(row);
        // Column B repeats the row number, giving row 5 the value 5 that is checked at the end.
        rows += "<row r=\"" + r + "\"><c r=\"A" + r + "\" t=\"inlineStr\"><is><t>" + names.at(row - 1)
            + "</t></is></c><c r=\"B" + r + "\"><v>" + r + "</v></c></row>";
    }
    const QString file = path("inline.xlsx");
    QVERIFY(XlsxFixture::writeFile(file, XlsxFixture::sheetWorkbook(rows, absoluteSheetPath)));
    XlsxBook book;
    const bool loaded = book.load(file);
    // Text that cannot be decoded or parsed must fail the whole load; returning only the rows
    // before it would quietly lose pupils.
    if (!refusal.isEmpty()) {
        QVERIFY(!loaded);
        QVERIFY2(book.errorMessage().contains(refusal), qPrintable(book.errorMessage()));
        QVERIFY(!book.getSheet(0));
        return;
    }
    QVERIFY2(loaded, qPrintable(book.errorMessage()));
    XlsxSheet* sheet = book.getSheet(0);
    QVERIFY(sheet);
    QCOMPARE(sheet->readStr(2, 0), std::optional<QString>(expected));
    // Five rows give an exclusive end of 5; together with the last row's name and number this
    // shows that nothing after row 3 was lost.
    QCOMPARE(sheet->lastRow(), 5);
    QCOMPARE(sheet->readStr(4, 0), std::optional<QString>(QStringLiteral("Eve")));
    QCOMPARE(sheet->readNum(4, 1), 5.0);
}

void XlsxBookTest::onlyARegularFileIsRead_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("expected");
    // Opening a pipe for reading normally blocks until someone opens it for writing, so a reader
    // that did so would hang here instead of failing.
    QTest::newRow("a pipe without a writer") << "fifo" << "The file could not be opened: it is not a regular file";
    QTest::newRow("a folder") << "folder" << "The file could not be opened: it is not a regular file";
    QTest::newRow("no file") << "missing" << "The file could not be opened: it cannot be read (No such file or directory)";
    QTest::newRow("larger than the limit") << "large" << "The file is larger than 20 MB.";
}

void XlsxBookTest::onlyARegularFileIsRead()
{
    QFETCH(QString, kind);
    QFETCH(QString, expected);
    const QString file = path("class.xlsx");
    // The runs share one path, so whatever the previous one left has to go: the first call removes
    // a pipe or a file, the second a folder. Their results are ignored because there may be
    // nothing to remove.
    QFile::remove(file);
    QDir(file).removeRecursively();
    // The kind "missing" has no branch: after the clearing above, nothing exists at the path.
    if (kind == "fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    else if (kind == "folder")
        QVERIFY(QDir().mkpath(file));
    else if (kind == "large")
        QVERIFY(XlsxFixture::writeFile(file, QByteArray(int(XlsxBook::maximumFileBytes) + 1, 'x')));
    XlsxBook book;
    QVERIFY(!book.load(file));
    // The whole message is compared here, not a part of it. The large file is no zip either, so
    // its message also shows that size is judged before content.
    QCOMPARE(book.errorMessage(), expected);
    QVERIFY(!book.getSheet(0));
}

// Runs the tests with a QCoreApplication, so no display is needed. The class with Q_OBJECT is
// defined in this source file, so moc's output has to be included after it.
QTEST_GUILESS_MAIN(XlsxBookTest)
#include "tst_xlsxbook.moc"
