#pragma once

#include <QString>

#include <atomic>
#include <functional>

class DatabaseConnection;
class DatabaseQueue;
class XlsxWriterBook;
class XlsxWriterFormat;

// How one export went, and what it reports while it runs.
struct ExportRun {
    // Called on the exporting thread now and then; rows of all sheets together. The last call,
    // once every row is written and the file is being saved, has both counts equal.
    std::function<void(qint64 rowsWritten, qint64 rowsExpected)> progressed;
    // Asked between rows; true stops the export with nothing written.
    std::function<bool()> cancelRequested;

    qint64 rowsWritten = 0;
    qint64 rowsExpected = 0;
    bool cancelled = false;
    // Empty while all is well; else the reason, in words for the user.
    QString error;

    bool failed() const { return cancelled || !error.isEmpty(); }
    bool fail(const QString& why);
};

// The whole database written to one Excel workbook: the sheets "Instructors", "Grades",
// "PE Classes", "Students" and "Workouts" (continued on "Workouts 2", ... beyond a sheet's rows).
// The file is read through a read-only connection of its own, inside one read transaction so
// the sheets agree with each other, and the workbook goes to a part file beside the
// destination that replaces it only once it is complete.
class ExportFullDb {
public:
    ExportFullDb() = delete;

    // The export as the menu starts it, all on the calling thread: true when the workbook was
    // written and handed to the desktop to open; else an alert says why and nothing changed.
    static bool exportPedometerDataToExcel(const QString& databasePath, const QString& documentPath);

    // The writing half, without anything shown: may run on a worker thread.
    static void writeWorkbook(const QString& databasePath, const QString& documentPath, ExportRun& run);
    // The half that must run on the main thread: the failure alert, or the opening of the
    // workbook and the usage event. A cancelled export shows nothing. True when written.
    static bool finishExport(const ExportRun& run, const QString& documentPath);

    static XlsxWriterFormat* headerFormatForBook(XlsxWriterBook& book);
    static bool exportInstructorsToWorkbook(XlsxWriterBook& book, DatabaseQueue& queue, ExportRun& run);
    static bool exportGradesToWorkbook(XlsxWriterBook& book, DatabaseQueue& queue, ExportRun& run);
    static bool exportClassesToWorkbook(XlsxWriterBook& book, DatabaseQueue& queue, ExportRun& run);
    static bool exportStudentsToWorkbook(XlsxWriterBook& book, DatabaseQueue& queue, ExportRun& run);
    static bool exportWorkoutsToWorkbook(XlsxWriterBook& book, DatabaseQueue& queue, ExportRun& run);

    static const QString& sqlForInstructorExport();
    static const QString& sqlForGradeExport();
    static const QString& sqlForClassesExport();
    static const QString& sqlForStudentExport();
    static const QString& sqlForWorkoutExport();

    static void showAlertWithTitle(const QString& title, const QString& informativeText);

    // The hidden file beside the destination that the workbook is written to before it takes
    // the destination's place: ".varnix-export-<16 hex digits>.part", the digits from a hash of
    // the destination's path, so each destination has one and its name is short whatever the
    // destination's.
    static QString partFilePath(const QString& documentPath);

    // The text a stored gender shows: 1 "Female", 2 "NA", anything else "Male".
    static QString genderText(qint64 gender);
    // Steps per minute of activity in whole numbers, truncated; 0 without activity. A value
    // beyond the 64-bit range stops at its limit.
    static qint64 stepsPerMinute(qint64 steps, qint64 activeSeconds);
    // The share of the activity that was MVPA, worked out in single precision; 0 unless both
    // are at least one second.
    static double mvpaShare(qint64 mvpaSeconds, qint64 activeSeconds);

    // Data rows a sheet holds below its header: all a sheet has, unless a test asks for fewer
    // (0 returns to all).
    static constexpr int maxRowsPerSheet = 1048575;
    static int rowsPerSheet();
    static void setRowsPerSheet(int rows);
    // Rows between two progress reports.
    static constexpr int progressInterval = 2000;
};
