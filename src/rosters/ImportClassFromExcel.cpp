/*
 * Turns the first sheet of a workbook into a list of student rows. readClassFromExcel drives it:
 * it opens the book, maps header texts to columns, then loadClassList reads the data rows through
 * the cell functions and checks them against each other and against the currently selected class.
 * A missing column is carried as -1 and gives an empty or default value, not an error. Problems
 * that stop the import give an empty optional after an alert; problems of single rows are gathered
 * into one message. A pedometer number of 0 means that one is still to be assigned.
 */
#include "ImportClassFromExcel.h"

#include "SchemaLengths.h"

#include "AlertPresenter.h"
#include "CurrentlySelected.h"
#include "PeClass.h"
#include "Pedometer.h"
#include "Roster.h"
#include "Strings.h"
#include "SystemLog.h"
#include "VarnixLogger.h"
#include "XlsxBook.h"
#include "XlsxSheet.h"

#include <QDir>
#include <QSet>

#include <cmath>
#include <limits>

namespace {

constexpr qint64 kInt32Min = std::numeric_limits<qint32>::min();
constexpr qint64 kInt32Max = std::numeric_limits<qint32>::max();

// Row numbers in messages are the spreadsheet's own, as the teacher finds them there.
QString sheetRow(const StudentWrapper& row)
{
    // The wrapper keeps the index of the reading loop, counted from 0, so index 4 is shown as row
    // 5.
    return QString::number(row.rowNumber() + 1);
}

QString nextFreeMessage(const StudentWrapper& row)
{
    return QStringLiteral("You will be assigned the next available pedometer number for %1 %2.\n\n")
        .arg(row.firstName(), row.lastName());
}

} // namespace

qint64 ImportClassFromExcel::truncatedNumber(double value, qint64 lowest, qint64 highest)
{
    // Comparisons with NaN are false, so it would pass both bounds tests and reach a cast that is
    // undefined for it.
    if (std::isnan(value))
        return 0;
    const double truncated = std::trunc(value);
    // The bounds are tested before the cast, because a double outside the range of qint64 has no
    // defined conversion. The 64-bit maximum rounds up to 2 to the power 63 as a double, and >=
    // stops that value too. Inside the bounds 12.9 gives 12 and -3.7 gives -3; infinities end at a
    // bound.
    if (truncated <= double(lowest))
        return lowest;
    if (truncated >= double(highest))
        return highest;
    return qint64(truncated);
}

// For example, " 42b" gives 42, "-7" gives -7, and "A12" gives 0 because it does not start with a
// digit.
qint64 ImportClassFromExcel::leadingInteger(const QString& text)
{
    qsizetype at = 0;
    while (at < text.size() && text.at(at).isSpace())
        ++at;
    bool negative = false;
    if (at < text.size() && (text.at(at) == QLatin1Char('+') || text.at(at) == QLatin1Char('-'))) {
        negative = text.at(at) == QLatin1Char('-');
        ++at;
    }
    qint64 value = 0;
    for (; at < text.size(); ++at) {
        const QChar c = text.at(at);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        value = value * 10 + (c.unicode() - '0');
        // Past the bounds the value only saturates, so the digits that follow change nothing.
        if (value > kInt32Max + 1)
            value = kInt32Max + 1;
    }
    // The cap is one more than the positive maximum, so 2147483648 negated is exactly the lower
    // bound, while the clamp brings the positive form down to 2147483647.
    value = negative ? -value : value;
    return std::clamp(value, kInt32Min, kInt32Max);
}

QString ImportClassFromExcel::nameFromCell(const XlsxSheet& sheet, int row, int col)
{
    if (col < 0)
        return QString();
    return sheet.readStr(row, col).value_or(QString());
}

// The result is 0 for the male words and 1 for the female ones, while in the sheet the digit 2
// means male and 1 female. Case is ignored, but surrounding spaces are not removed, so "M " gets
// the default.
qint64 ImportClassFromExcel::genderFromCell(const XlsxSheet& sheet, int row, int col)
{
    if (col < 0)
        return StudentWrapper::defaultGender();
    QString text;
    if (const auto cell = sheet.readStr(row, col)) {
        text = *cell;
    } else if (sheet.cellType(row, col) == XlsxSheet::Number) {
        // A typed 1 or 2 is stored as a number; it means what the same text means.
        const double number = sheet.readNum(row, col);
        // A number such as 1.5 or 3 leaves the text empty, which matches neither set and gives the
        // default.
        if (number == 1.0 || number == 2.0)
            text = QString::number(int(number));
    }
    const QString upper = text.toUpper();
    static const QSet<QString> male{QStringLiteral("MALE"), QStringLiteral("M"), QStringLiteral("BOY"),
                                    QStringLiteral("B"), QStringLiteral("2")};
    static const QSet<QString> female{QStringLiteral("FEMALE"), QStringLiteral("F"), QStringLiteral("GIRL"),
                                      QStringLiteral("G"), QStringLiteral("1")};
    if (male.contains(upper))
        return 0;
    if (female.contains(upper))
        return 1;
    return StudentWrapper::defaultGender();
}

// The result is 0 when there is no number. The text "12 blue" and the numeric cell 12.7 both give
// 12. Values are held to the 32-bit bounds here; loadClassList checks the range of real pedometer
// numbers later.
qint64 ImportClassFromExcel::pedometerNumberFromCell(const XlsxSheet& sheet, int row, int col)
{
    if (col < 0)
        return 0;
    switch (sheet.cellType(row, col)) {
    case XlsxSheet::Text:
        return leadingInteger(sheet.readStr(row, col).value_or(QString()));
    case XlsxSheet::Number:
        return truncatedNumber(sheet.readNum(row, col), kInt32Min, kInt32Max);
    default:
        return 0;
    }
}

// Text is kept as typed, so "00123" keeps its zeros. A numeric cell loses its fraction and is
// written as an integer, so 1234.0 becomes "1234".
QString ImportClassFromExcel::studentNumberFromCell(const XlsxSheet& sheet, int row, int col)
{
    if (col < 0)
        return QString();
    switch (sheet.cellType(row, col)) {
    case XlsxSheet::Text:
        return sheet.readStr(row, col).value_or(QString());
    case XlsxSheet::Number:
        return QString::number(truncatedNumber(sheet.readNum(row, col), std::numeric_limits<qint64>::min(),
                                               std::numeric_limits<qint64>::max()));
    default:
        return QString();
    }
}

ImportClassFromExcel::HeaderMap ImportClassFromExcel::FindHeaders(const XlsxSheet& sheet)
{
    HeaderMap headers;
    const int row = sheet.firstRow();
    for (int col = sheet.firstCol(); col < sheet.lastCol(); ++col) {
        const auto cell = sheet.readStr(row, col);
        if (!cell)
            continue;
        // Only ordinary spaces go; tabs and other white space stay.
        const QString header = QString(*cell).remove(QLatin1Char(' ')).toUpper();
        // Each test is made on its own, and a later header overrides an earlier one.
        if (header == QLatin1String("FIRSTNAME") || header == QLatin1String("FIRST"))
            headers.firstName = col;
        if (header == QLatin1String("LASTNAME") || header == QLatin1String("LAST"))
            headers.lastName = col;
        if (header.startsWith(QLatin1String("PED")))
            headers.pedometerNumber = col;
        if (header == QLatin1String("GENDER") || header == QLatin1String("SEX"))
            headers.gender = col;
        if (header == QLatin1String("STUDENTNUMBER") || header == QLatin1String("STUDENTNO")
            || header == QLatin1String("STUNO") || header.startsWith(QLatin1String("STU")))
            headers.studentNumber = col;
    }
    return headers;
}

// Any non-zero value counts, including one the range check would later set to 0, because
// loadClassList passes the rows as they were read.
bool ImportClassFromExcel::importFileHasDuplicatePedometerNumbersForStudents(const QList<StudentWrapper>& rows)
{
    QSet<qint64> seen;
    for (const StudentWrapper& row : rows) {
        if (row.pedometerNumber() == 0)
            continue;
        if (seen.contains(row.pedometerNumber()))
            return true;
        seen.insert(row.pedometerNumber());
    }
    return false;
}

std::optional<QList<StudentWrapper>> ImportClassFromExcel::loadClassList(const XlsxSheet& sheet,
                                                                         const HeaderMap& headers, XlsxBook& book)
{
    Q_UNUSED(book);
    QList<StudentWrapper> read;
    // Data begins below the header row. The row index goes into the wrapper so that messages can
    // still name the row after others have been dropped.
    for (int row = sheet.firstRow() + 1; row < sheet.lastRow(); ++row) {
        read << StudentWrapper(nameFromCell(sheet, row, headers.firstName), nameFromCell(sheet, row, headers.lastName),
                               genderFromCell(sheet, row, headers.gender),
                               studentNumberFromCell(sheet, row, headers.studentNumber),
                               pedometerNumberFromCell(sheet, row, headers.pedometerNumber), row);
    }
    // This comes before single rows are judged, so a refused file shows one alert and no list of
    // row messages.
    if (importFileHasDuplicatePedometerNumbersForStudents(read)) {
        showAlertWithTitle(QStringLiteral("Duplicate Pedometer Numbers found"),
                           QStringLiteral("The import file contains duplicate Pedometer numbers.  Please fix."));
        return std::nullopt;
    }

    const qint64 maximum = qint64(qint32(Pedometer::maximumPedometerNumber));
    QList<RosterPtr> classEntries;
    if (const PeClassPtr peClass = CurrentlySelected::shared().peClass())
        classEntries = peClass->enumeratorOfRosters();
    QString messages;
    QList<StudentWrapper> kept;
    for (StudentWrapper row : read) {
        // One name is enough; a row is dropped when both are empty. A blank row within the sheet's
        // range therefore also adds a message.
        if (row.firstName().isEmpty() && row.lastName().isEmpty()) {
            messages += QStringLiteral("Row %1 was rejected because no first or last name was found.\n\n")
                            .arg(sheetRow(row));
            continue;
        }
        // The database keeps names and numbers only so long; a longer cell is cut and said.
        const StudentWrapper asRead = row;
        row.setFirstName(SchemaLengths::fit(row.firstName(), SchemaLengths::firstName));
        row.setLastName(SchemaLengths::fit(row.lastName(), SchemaLengths::lastName));
        row.setStudentNumber(SchemaLengths::fit(row.studentNumber(), SchemaLengths::studentNumber));
        if (row.firstName() != asRead.firstName() || row.lastName() != asRead.lastName()
            || row.studentNumber() != asRead.studentNumber())
            messages += QStringLiteral("Row %1 had a name or student number longer than %2 characters; it was shortened.\n")
                            .arg(sheetRow(row), QString::number(SchemaLengths::firstName));
        // A row without a number holds 0 and lands here too, with the same message. Setting 0
        // makes the row skip the clash test below, so it is given one reason and not two.
        if (row.pedometerNumber() < 1 || row.pedometerNumber() > maximum) {
            messages += QStringLiteral("Row %1 must use a pedometer between 1 and %2.\n")
                            .arg(sheetRow(row), QString::number(maximum));
            messages += nextFreeMessage(row);
            row.setPedometerNumber(0);
        }
        // A row without a number gets a free one anyway; only a named number can clash.
        if (row.pedometerNumber() != 0) {
            for (const RosterPtr& entry : classEntries) {
                if (entry->pedometerNumber() != row.pedometerNumber())
                    continue;
                messages += QStringLiteral("Row %1 Import encountered a duplicate pedometer number:%2.\n")
                                .arg(sheetRow(row), QString::number(row.pedometerNumber()));
                messages += nextFreeMessage(row);
                row.setPedometerNumber(0);
                // The row's number is 0 from here on. Without the break, a later entry whose
                // number is 0 would match it and add a second message.
                break;
            }
        }
        kept << row;
    }
    // Row problems do not stop the import: they are shown together once, and the kept rows are
    // returned, possibly as an empty list.
    if (!messages.isEmpty())
        showAlertWithTextView(QStringLiteral("Some Errors where discovered while importing students."), messages);
    return kept;
}

std::optional<QList<StudentWrapper>> ImportClassFromExcel::readClassFromExcel(const QString& path)
{
    const QString function = QString::fromLatin1(__func__);
    // The workbook is released on every way out.
    XlsxBook book;
    if (!book.load(path)) {
        const QString message = book.errorMessage();
        SystemLog::write(QStringLiteral("Varnix: Book Error message: %1").arg(message));
        // The event is sent when there is a message to log, but the alert below is shown in either
        // case.
        if (!message.isEmpty())
            VarnixLogger::common().event(VarnixLogger::EventLogType::ImportStudents,
                                         {{QStringLiteral("Error"), QStringLiteral("Book")},
                                          {QStringLiteral("Messages"), message}},
                                         function);
        showReadFailure(path, message);
        return std::nullopt;
    }
    XlsxSheet* sheet = book.getSheet(0);
    if (!sheet) {
        const QString message = book.errorMessage();
        if (!message.isEmpty()) {
            SystemLog::write(QStringLiteral("Varnix: Sheet Error message: %1").arg(message));
            VarnixLogger::common().event(VarnixLogger::EventLogType::ImportStudents,
                                         {{QStringLiteral("Error"), QStringLiteral("Sheet")},
                                          {QStringLiteral("Messages"), message}},
                                         function);
        }
        showReadFailure(path, message);
        return std::nullopt;
    }
    const HeaderMap headers = FindHeaders(*sheet);
    // Refused when neither name column is found; with one of them present, the other name is read
    // as empty.
    if (headers.firstName < 0 && headers.lastName < 0) {
        showAlertWithTitle(QStringLiteral("Not enough fields to do import"),
                           QStringLiteral("The import file must contain at least a column for first and last name."));
        return std::nullopt;
    }
    auto rows = loadClassList(*sheet, headers, book);
    if (!rows)
        return std::nullopt;
    VarnixLogger::common().event(VarnixLogger::EventLogType::ImportStudents, {}, function);
    return rows;
}

void ImportClassFromExcel::showReadFailure(const QString& path, const QString& reason)
{
    // The localized text takes the path first and the reason second. Both go in through one arg
    // call, so a percent sign followed by a digit in the path is not taken for a place to fill.
    showAlertWithTitle(Strings::localized(QStringLiteral("IMPORT_READ_FAILED_TITLE")),
                       Strings::localized(QStringLiteral("IMPORT_READ_FAILED_INFO")).arg(QDir::toNativeSeparators(path), reason));
}

void ImportClassFromExcel::showAlertWithTitle(const QString& title, const QString& informativeText)
{
    Alert alert;
    alert.style = AlertStyle::Informational;
    alert.messageText = title;
    alert.informativeText = informativeText;
    AlertPresenter::shared().runModal(alert);
}

void ImportClassFromExcel::showAlertWithTextView(const QString& title, const QString& text)
{
    Alert alert;
    alert.style = AlertStyle::Informational;
    alert.messageText = title;
    alert.scrollingText = text;
    AlertPresenter::shared().runModal(alert);
}
