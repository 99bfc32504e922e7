/*
 * Turns a column configuration and a set of rows into report pages, stores them as a PDF and can
 * pass the same pages on to printing. Control runs from layOut, which fixes page size and starting
 * height, through title and headers to drawRows, which opens further pages itself. The drawing
 * methods share a pen position and m_canvas, so they work only while drawOnto is running. Because
 * y grows upward, moving down the page means subtracting. Log lines and the usage event gathered
 * during drawing are held back until writeReport has stored the file.
 */
#include "ReportBuilder.h"

#include "AlertPresenter.h"
#include "FileManagement.h"
#include "PdfJobWriter.h"
#include "PrivateFolder.h"
#include "PrintService.h"
#include "ReportCells.h"
#include "Scheduler.h"
#include "Strings.h"
#include "VarnixLogger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kColumnGap = 5;
// Widths and gaps totalling up to 552 points stay in portrait. With the widest margin, 30 on both
// sides, that fills the 612 point page exactly.
constexpr int kPortraitLimit = 552;
constexpr int kRowPitch = 20;
// A row drawn below this height is the last of its page. With rows 20 apart the lowest baseline
// falls between 30 and 49, above the page number at 18.
constexpr int kLastBaseline = 50;
constexpr int kFurtherPageTop = 720;
constexpr int kPageNumberY = 18;
constexpr int kFooterX = 12;
const QColor kBlack(0, 0, 0);
const QColor kFooterGrey(170, 170, 170);

const QString kEventFunction = QStringLiteral("-[ReportBuilder drawReportData]");

// The row drawing of each report, named as its log lines name it.
struct RowDrawing {
    QString member;
    // Goes into the message text, while member goes into the function name of the log line; the
    // two differ for workouts.
    QString switchName;
};

RowDrawing rowDrawing(ReportType type)
{
    switch (type) {
    case ReportType::Workouts:
        return {QStringLiteral("drawReportDataForWorkouts"), QStringLiteral("drawReportDataForWorkoutsReport")};
    case ReportType::QuickSummary:
        return {QStringLiteral("drawReportDataForClassSummary"), QStringLiteral("drawReportDataForClassSummary")};
    case ReportType::WeeklySummary:
        return {QStringLiteral("drawReportDataForWeeklySummary"), QStringLiteral("drawReportDataForWeeklySummary")};
    case ReportType::MonthlySummary:
        return {QStringLiteral("drawReportDataForMonthlySummary"),
                QStringLiteral("drawReportDataForMonthlySummary")};
    case ReportType::ClassRoster:
        return {QStringLiteral("drawReportDataForClassRoster"), QStringLiteral("drawReportDataForClassRoster")};
    case ReportType::Invalid:
        break;
    }
    return {};
}

bool isValidType(ReportType type)
{
    // An enum class can carry any number cast into it, so the value itself is tested.
    // drawReportData logs a type outside 0 to 4 instead of drawing rows.
    return qint64(type) >= 0 && qint64(type) <= 4;
}

}

// m_config is declared before m_reportType and m_locationToSave, so it is filled first and both
// can be read from it after the parameter was moved away. Reordering these members in the class
// would break that.
ReportBuilder::ReportBuilder(ReportBuilderConfig config, ReportRows rows)
    : m_config(std::move(config)), m_rows(std::move(rows)), m_reportType(m_config.reportType()),
      m_locationToSave(m_config.fileUrl())
{
    // Has to precede measuring and drawing, since centring and truncation depend on the widths of
    // these faces.
    ReportFonts::registerFaces();
}

// Type and path are copies out of the configuration and must change together with it. The rows
// stay, and the page size and finished pages keep their old values until the next drawing.
void ReportBuilder::setReportConfig(const ReportBuilderConfig& config)
{
    m_config = config;
    m_reportType = config.reportType();
    m_locationToSave = config.fileUrl();
}

QString ReportBuilder::stringForColumn(ReportColumn column)
{
    return ReportCells::header(column);
}

QString ReportBuilder::stringForReportType(ReportType type)
{
    switch (type) {
    case ReportType::Workouts:
        return Strings::localized(QStringLiteral("Report_Workouts_Report"));
    case ReportType::QuickSummary:
        return Strings::localized(QStringLiteral("Report_Quick_Summary"));
    case ReportType::WeeklySummary:
        return Strings::localized(QStringLiteral("Report_Weekly_Summary"));
    case ReportType::MonthlySummary:
        return Strings::localized(QStringLiteral("Report_Monthly_Summary"));
    case ReportType::ClassRoster:
        return Strings::localized(QStringLiteral("Report_Class_Roster"));
    case ReportType::Invalid:
        break;
    }
    return QStringLiteral("INVALID REPORT TYPE");
}

QString ReportBuilder::usageName(ReportType type)
{
    switch (type) {
    case ReportType::Workouts:
        return QStringLiteral("Workouts");
    case ReportType::QuickSummary:
        return QStringLiteral("Quick Summary");
    case ReportType::WeeklySummary:
        return QStringLiteral("Weekly Summary");
    case ReportType::MonthlySummary:
        return QStringLiteral("Monthly Summary");
    case ReportType::ClassRoster:
        return QStringLiteral("Class Roster");
    case ReportType::Invalid:
        break;
    }
    return QStringLiteral("Invalid Report");
}

int ReportBuilder::marginForReport(ReportType type)
{
    return type == ReportType::ClassRoster ? 30 : 5;
}

QString ReportBuilder::fileNameForReport(ReportType type)
{
    switch (type) {
    case ReportType::Workouts:
        return QStringLiteral("workoutReport.pdf");
    case ReportType::QuickSummary:
        return QStringLiteral("quickSummary.pdf");
    case ReportType::WeeklySummary:
        return QStringLiteral("weeklySummaryReport.pdf");
    case ReportType::MonthlySummary:
        return QStringLiteral("monthlySummaryReport.pdf");
    case ReportType::ClassRoster:
        return QStringLiteral("classRosterReport.pdf");
    case ReportType::Invalid:
        break;
    }
    return QString();
}

QString ReportBuilder::prepareReportFile(ReportType type)
{
    const QString name = fileNameForReport(type);
    // Joined to the caches folder, an empty name would yield the path of the folder itself.
    if (name.isEmpty())
        return QString();
    const QString path = QDir(FileManagement::cachesDirectoryPath()).filePath(name);
    return prepareReportFile(path) ? path : QString();
}

bool ReportBuilder::clearReportPlace(const QString& path, QString* reason)
{
    const QFileInfo info(path);
    const PrivateFolder::Prepared prepared = PrivateFolder::prepareEntry(info.path(), info.fileName());
    // The reason is written only on failure, so a caller's string is left alone when the place is
    // ready.
    if (!prepared.ok() && reason)
        *reason = prepared.reason;
    return prepared.ok();
}

bool ReportBuilder::prepareReportFile(const QString& path, QString* reason)
{
    if (!clearReportPlace(path, reason))
        return false;
    // The place holds a file, a folder or nothing now; the empty file is made only in its absence.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          0600);
    // A negative descriptor is the normal outcome for a file that already exists: O_EXCL refuses
    // it and its contents stay. It is therefore not reported as a failure.
    if (fd >= 0)
        ::close(fd);
    return true;
}

int ReportBuilder::getYear()
{
    static const int year = Scheduler::shared().now().date().year();
    return year;
}

QString ReportBuilder::footerLine()
{
    return Strings::localized(QStringLiteral("Trademark_Copyright_Notice")).arg(getYear());
}

// With a count of 7 but five columns added the result is 5, and a negative count gives 0. A count
// below the number added leaves out the trailing columns.
qint64 ReportBuilder::columnCount() const
{
    // A count set past the columns added would read beyond them.
    return qBound<qint64>(0, m_config.columns(), m_config.columnIDs().size());
}

void ReportBuilder::layOut()
{
    qint64 total = 0;
    const qint64 columns = columnCount();
    // The gap is counted between columns but not after the last one: three columns of 180 make 540
    // + 10 = 550 and stay portrait, three of 181 make 553 and go landscape.
    for (qint64 position = 0; position < columns; ++position)
        total += m_config.columnWidthAt(position) + (position + 1 < columns ? kColumnGap : 0);
    // The height is the same in both layouts; landscape changes the width and the starting height.
    m_pageHeight = 792;
    if (columns > 0 && total > kPortraitLimit) {
        m_pageLayout = PageLayout::Landscape;
        // Wide enough for the left margin on both sides, so the last column is never cut off.
        m_pageWidth = int(qMax<qint64>(792, total + 2 * marginForReport(m_reportType)));
        m_startingY = 762;
    } else {
        m_pageLayout = PageLayout::Portrait;
        m_pageWidth = 612;
        m_startingY = 720;
    }
}

// Per-drawing state is reset first, so the same builder can draw again. layOut must run before
// beginPage, which needs the page size. drawRows closes and opens pages in pairs, so the final
// endPage closes whichever page is then open.
void ReportBuilder::drawOnto(ReportCanvas& canvas)
{
    m_canvas = &canvas;
    m_logLines.clear();
    m_eventAttributes.clear();
    m_currentPageNumber = 1;
    layOut();
    canvas.beginPage(QSizeF(m_pageWidth, m_pageHeight));
    m_currentYPosition = m_startingY;
    drawReportTitle();
    m_currentYPosition -= 30;
    drawColumnHeaders();
    drawReportData();
    canvas.endPage();
    // The canvas belongs to the caller and is not kept beyond this call.
    m_canvas = nullptr;
}

void ReportBuilder::drawReportTitle()
{
    const QString title = stringForReportType(m_reportType);
    const QRectF ink = ReportFonts::inkBounds(title, ReportFont::Title);
    // Centres the visible ink: on a 612 point page a title 200 wide starts at 306 - 100 = 206.
    const int x = int(m_pageWidth / 2 - ink.width() / 2);
    m_canvas->drawText(title, QPointF(x, m_currentYPosition + ink.height() / 2), ReportFont::Title, kBlack);
}

// Starts at the current height and leaves the pen one row lower, ready for the first row. The x
// steps match those in drawRows, which keeps headers and cells aligned.
void ReportBuilder::drawColumnHeaders()
{
    m_currentXPosition = marginForReport(m_reportType);
    for (qint64 position = 0; position < columnCount(); ++position) {
        m_canvas->drawText(stringForColumn(m_config.columnId(position)),
                           QPointF(m_currentXPosition, m_currentYPosition), ReportFont::ColumnHeader, kBlack);
        m_currentXPosition += int(m_config.columnWidthAt(position)) + kColumnGap;
    }
    m_currentYPosition -= kRowPitch;
}

void ReportBuilder::drawReportData()
{
    // Numbers the first page; drawRows numbers each page it opens afterwards.
    drawPageNumber();
    if (isValidType(m_reportType)) {
        drawRows(rowDrawing(m_reportType).member);
    } else {
        noteLog(QStringLiteral("THIS SHOULD NEVER HAPPEN. An invalid report type of \"%1\" was found in "
                               "ReportBuilder.drawReportData switch.")
                    .arg(qint64(m_reportType)),
                kEventFunction);
    }
    m_eventAttributes = {{QStringLiteral("Report Type"), usageName(m_reportType)}};
}

void ReportBuilder::drawRows(const QString& member)
{
    const RowDrawing drawing = rowDrawing(m_reportType);
    const QString function = QStringLiteral("-[ReportBuilder %1]").arg(member);
    const bool hasTotals = m_reportType == ReportType::WeeklySummary || m_reportType == ReportType::MonthlySummary;
    const int margin = marginForReport(m_reportType);
    const qint64 columns = columnCount();
    for (qsizetype row = 0; row < m_rows.size(); ++row) {
        // Only the weekly and monthly summaries have total rows, recognised by their timeRange
        // field. They are drawn bold and left uncut, even where the text is wider than its column.
        const bool total = hasTotals
                           && m_rows.value(row, QStringLiteral("timeRange")).toString() == QLatin1String("Total");
        m_currentXPosition = margin;
        for (qint64 position = 0; position < columns; ++position) {
            const ReportColumn id = m_config.columnId(position);
            const qint64 width = m_config.columnWidthAt(position);
            QString text;
            if (const auto cell = ReportCells::cell(m_reportType, id)) {
                text = ReportCells::format(m_rows.value(row, cell->field), cell->format);
            } else {
                text = QStringLiteral("INVALID COLUMN ID");
                // Noted for each affected cell, so one unknown column in a report of 200 rows
                // gives 200 lines.
                noteLog(QStringLiteral("Column ID of \"%1\" is invalid. In ReportBuilder.%2 switch.")
                            .arg(QString::number(int(id)), drawing.switchName),
                        function);
            }
            // Both sides have their fractions dropped: text of 40.9 points counts as 40 and is
            // left whole in a column 40 wide.
            if (!total && m_config.textWidthFor(text, position) > width)
                text = truncatedLine(text, width);
            m_canvas->drawText(text, QPointF(m_currentXPosition, m_currentYPosition),
                               total ? ReportFont::BoldText : ReportFont::Text, kBlack);
            m_currentXPosition += int(width) + kColumnGap;
        }
        // The break depends on the baseline just used, not on the next one. On a portrait first
        // page rows run from 670 down to 30: the row at 50 does not end the page, the one at 30
        // does, which makes 33 rows.
        const int drawnAt = m_currentYPosition;
        m_currentYPosition -= kRowPitch;
        if (drawnAt < kLastBaseline) {
            m_canvas->endPage();
            m_canvas->beginPage(QSizeF(m_pageWidth, m_pageHeight));
            // The height must be set before the headers are drawn, as they start from it, and the
            // page counter raised before the number is printed. Rows then continue from 700.
            m_currentYPosition = kFurtherPageTop;
            ++m_currentPageNumber;
            drawPageNumber();
            drawColumnHeaders();
        }
    }
}

QString ReportBuilder::truncatedLine(const QString& text, qint64 width) const
{
    // The kept characters and the "..." together stay 3 points inside the column.
    const QString ellipsis = QStringLiteral("...");
    const qreal available = qreal(width) - 3;
    // This first guess ignores the dots; the loop below shortens it until text and dots fit
    // together. If nothing fits, the dots alone are returned.
    int length = ReportFonts::fittingLength(text, ReportFont::Text, available);
    while (length > 0 && ReportFonts::width(text.left(length) + ellipsis, ReportFont::Text) > available)
        --length;
    // Shortening by single code units can split a surrogate pair, so a leading half left at the
    // end is dropped too.
    if (length > 0 && text.at(length - 1).isHighSurrogate())
        --length;
    QString kept = text.left(length);
    // Blanks before the dots are removed, so a cut after "Anna " reads "Anna...".
    while (!kept.isEmpty() && kept.back().isSpace())
        kept.chop(1);
    return kept + ellipsis;
}

// Uses fixed heights and leaves the pen position untouched, so it can be called before headers or
// rows without shifting them.
void ReportBuilder::drawPageNumber()
{
    const QString number = QString::number(m_currentPageNumber);
    const QRectF ink = ReportFonts::inkBounds(number, ReportFont::Text);
    const int x = int(m_pageWidth / 2 - ink.width() / 2);
    m_canvas->drawText(number, QPointF(x, kPageNumberY), ReportFont::Text, kBlack);
    m_canvas->drawText(footerLine(), QPointF(kFooterX, kPageNumberY), ReportFont::Footer, kFooterGrey);
}

void ReportBuilder::noteLog(const QString& line, const QString& function)
{
    m_logLines.append(LogLine{line, function});
}

// The pages are drawn in memory before the file's place is touched. On failure the user is told in
// a modal alert, and the held log lines and usage event are not sent.
bool ReportBuilder::writeReport()
{
    m_pages = ReportPages();
    m_pages.setTitle(QFileInfo(m_locationToSave).fileName());
    drawOnto(m_pages);
    // Known only after drawOnto, because layOut chooses the layout during the drawing.
    m_pages.setLandscape(m_pageLayout == PageLayout::Landscape);
    QString error;
    // Writing is tried only once the place is ready, and error holds the reason of whichever step
    // failed.
    if (!clearReportPlace(m_locationToSave, &error) || !PdfJobWriter::write(m_pages, m_locationToSave, &error)) {
        VarnixLogger::common().localLog(QStringLiteral("Varnix: The report could not be written to %1: %2")
                                            .arg(m_locationToSave, error),
                                        QStringLiteral("-[ReportBuilder generateReport]"));
        Alert alert;
        alert.style = AlertStyle::Warning;
        alert.messageText = Strings::localized(QStringLiteral("PDF_Report_Not_Written_Title"));
        // Both values go into one arg call, so a "%2" inside the path is not mistaken for a
        // placeholder.
        alert.informativeText =
            Strings::localized(QStringLiteral("PDF_Report_Not_Written_Message")).arg(m_locationToSave, error);
        AlertPresenter::shared().runModal(alert);
        return false;
    }
    // The lines of the drawing, once the report really exists.
    for (const LogLine& line : std::as_const(m_logLines))
        VarnixLogger::common().localLog(line.line, line.function);
    VarnixLogger::common().event(VarnixLogger::EventLogType::PrintReports, m_eventAttributes, kEventFunction);
    return true;
}

bool ReportBuilder::generateReport(QWidget* parent)
{
    if (!writeReport())
        return false;
    // Prints the pages still held in memory rather than reading the PDF back. The outcome of the
    // dialog does not affect the result.
    PrintService::shared().print(m_pages, parent);
    return true;
}
