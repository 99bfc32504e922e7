/*
 * Sends a small numbered job down both output routes, PdfJobWriter for a file and QtPrintService
 * for a QPrinter. The job records the area it was given, the pages it was asked to paint and the
 * painter's transform for each, and the tests compare these with the expected layout. Some
 * finished files are also examined with the external pdfinfo tool. The printers are all set to
 * write PDF, so no paper is involved.
 */
#include "PdfJobWriter.h"
#include "PrintJob.h"
#include "QtPrintService.h"

#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Draws its page number at a known place and remembers what it was asked.
class NumberedJob : public PrintJob {
public:
    NumberedJob(PrintPageLayout layout, int pages) : m_layout(layout), m_pages(pages) {}

    PrintPageLayout pageLayout() const override { return m_layout; }
    void layOutOn(const QSizeF& size) override { area = size; }
    int pageCount() const override { return m_pages; }
    void paint(int page, QPainter& painter) const override
    {
        painted.append(page);
        // Taken before anything is drawn, so it shows only what the caller set up.
        transforms.append(painter.transform());
        painter.setFont(QFont(QStringLiteral("Liberation Sans"), 12));
        painter.drawText(QPointF(10, 30), QStringLiteral("Page%1").arg(page + 1));
    }
    QString title() const override { return QStringLiteral("Numbered"); }

    QSizeF area;
    // Mutable because paint() is const, yet the recording happens there. The two lists run in
    // step: entry i of `transforms` belongs to the page in entry i of `painted`.
    mutable QList<int> painted;
    mutable QList<QTransform> transforms;

private:
    PrintPageLayout m_layout;
    int m_pages;
};

// Asks pdfinfo about a single page, counted from 1, which makes it report that page's size too. If
// the tool can't be started the result is an empty string, and the caller's check for some text in
// it fails.
QString pdfInfo(const QString& path, int page)
{
    QProcess process;
    process.start(QStandardPaths::findExecutable("pdfinfo"),
                  {"-f", QString::number(page), "-l", QString::number(page), path});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

}

// Print jobs written as PDF files and painted onto a printer: page sizes, the drawing area a
// paper job is laid out on, scaling to fit and the page range the user picked.
class TestPrintService : public QObject {
    Q_OBJECT

private slots:
    void fixedPagesExactSize();
    void paperJobInsideMargins();
    void unwritableFileKeepsNothing();
    void printerScalesFixedPagesToFit();
    void printerHonoursPageRange_data();
    void printerHonoursPageRange();
    void eachJobBringsItsOwnLayout();

private:
    // Shared by all the tests, which therefore use different file names; the rows of the
    // page-range test overwrite one file.
    QTemporaryDir m_dir;
};

void TestPrintService::fixedPagesExactSize()
{
    NumberedJob job(PrintPageLayout::fixedPage(QSizeF(910, 792)), 3);
    const QString path = m_dir.filePath("fixed.pdf");
    QString error;
    QVERIFY2(PdfJobWriter::write(job, path, &error), qPrintable(error));
    QCOMPARE(job.painted, (QList<int>{0, 1, 2}));
    // One unit is one point, from the page's top left.
    QCOMPARE(job.transforms.first(), QTransform());
    // Asking for the last page checks that the size also holds beyond the first.
    const QString info = pdfInfo(path, 3);
    QVERIFY2(info.contains(QRegularExpression("Pages:\\s+3\\n")), qPrintable(info));
    QVERIFY2(info.contains("910 x 792 pts"), qPrintable(info));
}

void TestPrintService::paperJobInsideMargins()
{
    NumberedJob job(PrintPageLayout::onPrinterPaper(QPageLayout::Portrait, QMarginsF(10, 10, 10, 10), 0.9), 2);
    const QString path = m_dir.filePath("paper.pdf");
    QVERIFY(PdfJobWriter::write(job, path, nullptr, QPageSize(QPageSize::A4)));
    // A4 is 595 x 842 points; 10-point margins and a scale of 0.9 leave this much to lay out on.
    QCOMPARE(job.area.width(), (595.0 - 20) / 0.9);
    // Dividing by the scale makes up for the shrinking: 822 / 0.9 is about 913.3 units, which
    // cover 822 points again when painted at 0.9.
    QCOMPARE(job.area.height(), (842.0 - 20) / 0.9);
    QCOMPARE(job.transforms.first().m11(), 0.9);
    QVERIFY(pdfInfo(path, 1).contains("595 x 842 pts"));
}

// The folders in the path don't exist. The write must fail with a message before the job is asked
// to paint a page.
void TestPrintService::unwritableFileKeepsNothing()
{
    NumberedJob job(PrintPageLayout::fixedPage(QSizeF(612, 792)), 1);
    QString error;
    QVERIFY(!PdfJobWriter::write(job, m_dir.filePath("missing/folder/report.pdf"), &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(job.painted.isEmpty());
}

void TestPrintService::printerScalesFixedPagesToFit()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_dir.filePath("printed.pdf"));
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setFullPage(true);
    // A page 910 points wide goes onto letter paper 612 wide.
    NumberedJob job(PrintPageLayout::fixedPage(QSizeF(910, 792)), 1);
    QVERIFY(QtPrintService::paintOnto(job, printer));
    const double fit = 612.0 / 910.0;
    // Two factors multiply here: printer dots per point, and the shrinking to fit. Width decides
    // the latter, since 792 points of height already match letter paper. At 1200 dots per inch
    // this would be 1200 / 72 * 0.6725, about 11.2.
    QCOMPARE(job.transforms.first().m11(), printer.resolution() / 72.0 * fit);
}

// `from` and `to` count pages from 1 as a user does, while `painted` counts from 0. A range past
// the end stops at the last of the four pages, so 3 to 9 paints indexes 2 and 3.
void TestPrintService::printerHonoursPageRange_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QList<int>>("painted");
    QTest::newRow("all pages") << 0 << 0 << QList<int>{0, 1, 2, 3};
    QTest::newRow("pages 2 to 3") << 2 << 3 << QList<int>{1, 2};
    QTest::newRow("past the end") << 3 << 9 << QList<int>{2, 3};
}

void TestPrintService::printerHonoursPageRange()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QList<int>, painted);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_dir.filePath("range.pdf"));
    // A `from` of 0 sets no range and leaves the printer at its default of all pages.
    if (from > 0) {
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(from, to);
    }
    NumberedJob job(PrintPageLayout::fixedPage(QSizeF(612, 792)), 4);
    QVERIFY(QtPrintService::paintOnto(job, printer));
    QCOMPARE(job.painted, painted);
}

// Prepares one printer for two jobs in turn, to show that margins, full-page mode and page range
// don't carry over from the first to the second.
void TestPrintService::eachJobBringsItsOwnLayout()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // The user's paper stays; everything else comes from each job.
    printer.setPageSize(QPageSize(QPageSize::A4));
    NumberedJob paper(PrintPageLayout::onPrinterPaper(QPageLayout::Portrait, QMarginsF(10, 10, 10, 10), 0.9), 2);
    QtPrintService::prepare(printer, paper);
    QVERIFY(!printer.fullPage());
    QCOMPARE(printer.pageLayout().margins(QPageLayout::Point), QMarginsF(10, 10, 10, 10));
    // A range left over from the first job; the next job has one page, so keeping it would select
    // nothing.
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 2);

    NumberedJob fixed(PrintPageLayout::fixedPage(QSizeF(910, 792)), 1);
    QtPrintService::prepare(printer, fixed);
    QVERIFY(printer.fullPage());
    QCOMPARE(printer.pageLayout().margins(QPageLayout::Point), QMarginsF());
    // The page is 910 wide and 792 high, so the paper is turned, though it is still A4.
    QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Landscape);
    QCOMPARE(printer.printRange(), QPrinter::AllPages);
    QCOMPARE(printer.pageLayout().pageSize().id(), QPageSize::A4);
    QCOMPARE(printer.docName(), QStringLiteral("Numbered"));
}

// Needs the GUI application, because the job uses fonts to draw its text.
QTEST_MAIN(TestPrintService)
#include "tst_printservice.moc"
