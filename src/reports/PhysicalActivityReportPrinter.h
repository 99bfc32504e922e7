#pragma once

#include "ModelTypes.h"
#include "PhysActReport.h"

#include <QDate>
#include <QList>
#include <QString>

class PhysicalActivityPrintJob;
class QWidget;

// Prints the physical-activity report of the selected students: a fresh query over the report's
// days (the table's sorting and hidden columns do not matter), one page per student in query
// order, with the class averages of all of them.
class PhysicalActivityReportPrinter {
public:
    struct ClassAverages {
        qint64 steps = 0;
        qint64 activityTime = 0;
        qint64 mvpa = 0;
    };

    // Queries, opens the print dialog (or says there is nothing to print) and logs the usage
    // event once the dialog has closed, printed or cancelled. Returns true when pages printed.
    static bool createPhysicalActivityPDF(const QList<RosterPtr>& rosters, const QDate& firstDay,
                                          const QDate& lastDay, QWidget* parent = nullptr);
    // The same for records already read.
    static bool printRecords(const QList<PhysActReport>& records, const QDate& firstDay, const QDate& lastDay,
                             QWidget* parent = nullptr);

    // The pages of the records, with the stored title, introduction and (when it is to be shown)
    // logo.
    static std::unique_ptr<PhysicalActivityPrintJob> makeJob(const QList<PhysActReport>& records,
                                                             const QDate& firstDay, const QDate& lastDay);
    // The totals of all records over the days of all records, halves away from zero.
    static ClassAverages classAverages(const QList<PhysActReport>& records);
    // The two days in the short date style, joined by " to ".
    static QString dateLine(const QDate& firstDay, const QDate& lastDay);

private:
    static void logEvent();
};
