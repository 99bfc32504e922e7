#pragma once

#include "PageLayout.h"
#include "ReportBuilderConfig.h"
#include "ReportCanvas.h"
#include "ReportPages.h"
#include "ReportRows.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

class QWidget;

// Draws one tabular report (workouts, quick, weekly or monthly summary, class roster) into the
// configuration's PDF file and then opens the print dialog for it. One builder serves one print.
class ReportBuilder {
public:
    ReportBuilder(ReportBuilderConfig config, ReportRows rows);

    // Lays out, draws and writes the PDF, then shows the print dialog with its preview; returns
    // when the dialog has closed. When the file cannot be written the user is told and no dialog
    // opens. Returns true when the PDF was written.
    bool generateReport(QWidget* parent = nullptr);
    // The same without the dialog (the file only).
    bool writeReport();
    // Lays out and draws the pages onto `canvas` only: no file, no log lines.
    void drawOnto(ReportCanvas& canvas);

    // The pages of the last drawing.
    const ReportPages& pages() const { return m_pages; }

    ReportBuilderConfig reportConfig() const { return m_config; }
    void setReportConfig(const ReportBuilderConfig& config);
    PageLayout pageLayout() const { return m_pageLayout; }
    int pageWidth() const { return m_pageWidth; }
    int pageHeight() const { return m_pageHeight; }
    int currentPageNumber() const { return m_currentPageNumber; }

    static QString stringForColumn(ReportColumn column);
    // The localized title; "INVALID REPORT TYPE" for any type but the five reports.
    static QString stringForReportType(ReportType type);
    // The "Report Type" of the usage event: "Workouts" ... "Class Roster", "Invalid Report".
    static QString usageName(ReportType type);
    // Left margin of headers and cells: 30 for the class roster, else 5.
    static int marginForReport(ReportType type);
    // "workoutReport.pdf", "quickSummary.pdf", "weeklySummaryReport.pdf",
    // "monthlySummaryReport.pdf", "classRosterReport.pdf"; "" for any other type.
    static QString fileNameForReport(ReportType type);
    // The report's file in the program's caches folder, the folder and an empty file made when
    // missing; "" for a type without a file or when the folder cannot be used.
    static QString prepareReportFile(ReportType type);
    // Readies the place of a report file: its folder made when missing, checked to be a real
    // folder of the user and made private; a link, pipe, socket or device in the file's place
    // removed without being followed (so the PDF is written in its place, never through it);
    // an empty file made when nothing is there. False, with the reason, when the folder cannot
    // be used.
    static bool prepareReportFile(const QString& path, QString* reason = nullptr);
    // The same without making the empty file: what the writing does just before it writes.
    static bool clearReportPlace(const QString& path, QString* reason = nullptr);
    // The footer line of every page, naming the product and its maker with the year.
    static QString footerLine();
    // The current calendar year, taken on first use and kept for the run.
    static int getYear();

private:
    qint64 columnCount() const;
    void layOut();
    void drawReportTitle();
    void drawColumnHeaders();
    void drawReportData();
    void drawRows(const QString& member);
    void drawPageNumber();
    QString truncatedLine(const QString& text, qint64 width) const;
    void noteLog(const QString& line, const QString& function);

    ReportBuilderConfig m_config;
    ReportRows m_rows;
    ReportType m_reportType;
    QString m_locationToSave;
    PageLayout m_pageLayout = PageLayout::Portrait;
    int m_currentXPosition = 0;
    int m_currentYPosition = 0;
    int m_currentPageNumber = 1;
    int m_pageWidth = 612;
    int m_pageHeight = 792;
    int m_startingY = 720;
    ReportCanvas* m_canvas = nullptr;
    ReportPages m_pages;
    // Log lines and the usage event of a drawing, given out only once the file is written.
    struct LogLine {
        QString line;
        QString function;
    };
    QList<LogLine> m_logLines;
    QVariantMap m_eventAttributes;
};
