#pragma once

#include "StudentWrapper.h"

#include <QList>
#include <QString>

#include <optional>

class XlsxBook;
class XlsxSheet;

// Reads a class list from the first sheet of an .xlsx workbook: finds the columns by their
// headers, reads and checks every row, and tells the teacher what it rejected or changed.
class ImportClassFromExcel {
public:
    // Column indexes of the recognised headers, -1 for a header not found.
    struct HeaderMap {
        qint32 firstName = -1;
        qint32 lastName = -1;
        qint32 gender = -1;
        qint32 pedometerNumber = -1;
        qint32 studentNumber = -1;
    };

    // The accepted rows in sheet order, or nothing when the import is refused or the file
    // cannot be read (the teacher has been told why).
    static std::optional<QList<StudentWrapper>> readClassFromExcel(const QString& path);
    static HeaderMap FindHeaders(const XlsxSheet& sheet);
    static std::optional<QList<StudentWrapper>> loadClassList(const XlsxSheet& sheet, const HeaderMap& headers,
                                                              XlsxBook& book);
    // True when a non-zero pedometer number occurs in two or more rows.
    static bool importFileHasDuplicatePedometerNumbersForStudents(const QList<StudentWrapper>& rows);

    // The file that could not be read, and why.
    static void showReadFailure(const QString& path, const QString& reason);
    // An informational alert with a message and informative text.
    static void showAlertWithTitle(const QString& title, const QString& informativeText);
    // An informational alert whose long text scrolls in a box under the title.
    static void showAlertWithTextView(const QString& title, const QString& text);

    // The cell rules, one column kind each.
    static QString nameFromCell(const XlsxSheet& sheet, int row, int col);
    static qint64 genderFromCell(const XlsxSheet& sheet, int row, int col);
    static qint64 pedometerNumberFromCell(const XlsxSheet& sheet, int row, int col);
    static QString studentNumberFromCell(const XlsxSheet& sheet, int row, int col);
    // The integer at the start of a text: white space skipped, an optional sign, then digits;
    // 0 when the text begins otherwise. Saturates at the signed 32-bit bounds.
    static qint64 leadingInteger(const QString& text);
    // A number truncated toward zero into the bounds; 0 for NaN.
    static qint64 truncatedNumber(double value, qint64 lowest, qint64 highest);
};
