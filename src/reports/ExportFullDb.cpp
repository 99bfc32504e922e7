/*
 * Copies a pedometer database into a workbook of five kinds of sheet and then opens it. Control
 * runs from exportPedometerDataToExcel() to writeWorkbook(), which checks the paths, opens the
 * database read-only and writes the sheets inside one read transaction, and then to
 * finishExport(), which tells the user the outcome. Each sheet pairs a SQL statement with a
 * SheetWriter, and eachRow() carries the rows between them. The ExportRun handed along holds the
 * first error, the cancel state and the row counts. The workbook is built under a locked part
 * file's name and renamed over the destination only after it is saved.
 */
#include "ExportFullDb.h"

#include "DBContext.h"

#include "AlertPresenter.h"
#include "DatabaseConnection.h"
#include "DatabaseQueue.h"
#include "DesktopServices.h"
#include "FileDescriptor.h"
#include "Strings.h"
#include "SystemLog.h"
#include "VarnixLogger.h"
#include "XlsxWriterBook.h"
#include "XlsxWriterFont.h"
#include "XlsxWriterFormat.h"
#include "XlsxWriterSheet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCryptographicHash>

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString exportFunction = QStringLiteral("+[ExportFullDb exportPedometerDataToExcel:documentPath:]");

// Atomic, so that setting it on one thread while an export reads it on another is no data race.
// The writer reads it again for each row, so a change also reaches an export that is already
// running.
std::atomic<int> g_rowsPerSheet{ExportFullDb::maxRowsPerSheet};

// Beyond this many rows the workbook's parts may pass 4 GB.
constexpr qint64 zip64Rows = 500000;

// Inside SheetWriter the member text() hides this function, which is why the code there calls
// Strings::localized() directly.
QString text(const char* key)
{
    return Strings::localized(QString::fromLatin1(key));
}

// The formats every sheet writes with; Workouts adds its number formats.
struct SheetFormats {
    XlsxWriterFormat* header = nullptr;
    XlsxWriterFormat* plain = nullptr;
};

// One sheet's rows, continued on "<name> 2", "<name> 3", ... when a sheet is full, with the
// header repeated there.
class SheetWriter {
public:
    enum class Widths {
        // Columns fit their header, then, once data is written, their values in the plain format.
        FitValues,
        // Columns fit their header; the columns from `fixedFrom` on get `fixedWidth`.
        FitHeaderThenFixed,
    };

    // Order of use: begin() has to succeed before the first nextRow(), because m_sheet is null
    // until then, and nextRow() has to come before a row's values, because row 0 belongs to the
    // header. The book and the run are held by reference and must outlive the writer.
    SheetWriter(XlsxWriterBook& book, ExportRun& run, QString name, QStringList headers, Widths widths,
                int fixedFrom = -1, double fixedWidth = 0)
        : m_book(book), m_run(run), m_name(std::move(name)), m_headers(std::move(headers)), m_widths(widths),
          m_fixedFrom(fixedFrom), m_fixedWidth(fixedWidth)
    {
        // A constructor has no result to return, so a format that could not be made stays null
        // here and is reported by begin().
        m_formats.header = ExportFullDb::headerFormatForBook(book);
        m_formats.plain = book.addFormat();
    }

    const SheetFormats& formats() const { return m_formats; }

    // Opens the next sheet of this series and writes its header row. The exporting functions call
    // it for the first sheet and nextRow() calls it for the later ones, so the formats, the widths
    // and the header come out the same on each.
    bool begin()
    {
        if (!m_formats.header || !m_formats.plain)
            return writeFailed();
        // Part 1 keeps the plain name and later parts get their number: "Workouts", "Workouts 2",
        // "Workouts 3".
        ++m_part;
        const QString name = m_part == 1 ? m_name : QStringLiteral("%1 %2").arg(m_name, QString::number(m_part));
        m_sheet = m_book.addSheet(name);
        if (!m_sheet)
            return writeFailed();
        m_row = 0;
        m_fitted.assign(size_t(m_headers.size()), false);
        for (int col = 0; col < m_headers.size(); ++col)
            if (!m_sheet->writeStr(0, col, m_headers.at(col), m_formats.header))
                return writeFailed();
        const int last = int(m_headers.size()) - 1;
        // Covers all columns first; the fixed width below then replaces this setting from
        // `fixedFrom` on, so the two calls cannot change places.
        if (!m_sheet->setCol(0, last, -1, m_formats.header))
            return writeFailed();
        if (m_widths == Widths::FitHeaderThenFixed && m_fixedFrom >= 0 && m_fixedFrom <= last
            && !m_sheet->setCol(m_fixedFrom, last, m_fixedWidth, m_formats.header))
            return writeFailed();
        return true;
    }

    // Starts the next data row; false when the export is to stop.
    bool nextRow()
    {
        // m_row counts the data rows of the current sheet, without the header. With a limit of 3,
        // rows 1 to 3 fill the first sheet, and the fourth call finds m_row at 3, opens the next
        // sheet, which resets it to 0, and goes on at row 1 there.
        if (m_row >= ExportFullDb::rowsPerSheet() && !begin())
            return false;
        ++m_row;
        // Cleared for each row, so a column that gets a value has its width set once in that row,
        // before the value is written.
        std::fill(m_fitted.begin(), m_fitted.end(), false);
        ++m_run.rowsWritten;
        // Asked only every 256 rows to keep the callback cheap. A cancel sets its own flag and
        // leaves no error text, which lets finishExport() tell it from a failure. The callback may
        // be unset, so it is tested before the call.
        if (m_run.rowsWritten % 256 == 0 && m_run.cancelRequested && m_run.cancelRequested()) {
            m_run.cancelled = true;
            return false;
        }
        if (m_run.rowsWritten % ExportFullDb::progressInterval == 0)
            reportProgress();
        return true;
    }

    // Empty texts leave their cells empty; the column still counts.
    bool text(int col, const QString& value)
    {
        if (value.isEmpty())
            return true;
        fitValue(col);
        return m_sheet->writeStr(m_row, col, value, m_formats.plain) || writeFailed();
    }

    // A null `format` means the plain one. As in text(), a failed write records the book's error
    // and returns false, so callers can chain cells with && and stop at the first that fails.
    bool number(int col, double value, const XlsxWriterFormat* format = nullptr)
    {
        fitValue(col);
        return m_sheet->writeNum(m_row, col, value, format ? format : m_formats.plain) || writeFailed();
    }

    void reportProgress() const
    {
        if (m_run.progressed)
            m_run.progressed(m_run.rowsWritten, m_run.rowsExpected);
    }

private:
    // Does nothing for sheets with fixed widths, for a column beyond the headers, or for one
    // already handled in this row. Otherwise it also moves the column from the header format, set
    // by begin(), to the plain one.
    void fitValue(int col)
    {
        if (m_widths != Widths::FitValues || col < 0 || size_t(col) >= m_fitted.size() || m_fitted[size_t(col)])
            return;
        m_fitted[size_t(col)] = true;
        m_sheet->setCol(col, col, -1, m_formats.plain);
    }

    // The result is false in every case, so callers can return it directly. The reason goes
    // through ExportRun::fail(), which keeps an earlier one if there is any.
    bool writeFailed()
    {
        return m_run.fail(Strings::localized(QStringLiteral("EXPORT_REASON_WRITE_FAILED"))
                              .arg(m_book.lastError()));
    }

    XlsxWriterBook& m_book;
    ExportRun& m_run;
    QString m_name;
    QStringList m_headers;
    Widths m_widths;
    int m_fixedFrom;
    double m_fixedWidth;
    SheetFormats m_formats;
    XlsxWriterSheet* m_sheet = nullptr;
    int m_part = 0;
    // The sheet row last started; 0 is the header row.
    int m_row = 0;
    // One flag per header column, sized anew by begin().
    std::vector<bool> m_fitted;
};

// The columns of a result by name, looked up once instead of for every row.
class Columns {
public:
    // A name that is not found still takes its place in the list as a negative index, so the
    // positions stay in step with `names`. Only the first missing name is remembered; eachRow()
    // refuses the result before any row is handled, so a handler never meets a negative index.
    Columns(const ResultSet& rs, const QStringList& names)
    {
        for (const QString& name : names) {
            const int index = rs.columnIndex(name);
            if (index < 0 && m_missing.isEmpty())
                m_missing = name;
            m_indexes.push_back(index);
        }
    }
    QString missing() const { return m_missing; }
    // `i` is the position in the list of names given to the constructor, not the column number in
    // the result or on the sheet.
    int operator[](int i) const { return m_indexes[size_t(i)]; }

private:
    std::vector<int> m_indexes;
    QString m_missing;
};

// Runs the sheet's query on the queue and hands every row on; false (with the reason kept)
// when the query cannot run, a row cannot be read, or the handler stops.
bool eachRow(DatabaseQueue& queue, ExportRun& run, const QString& sql, const QStringList& columnNames,
             const std::function<bool(const ResultSet&, const Columns&)>& handle)
{
    // Stays false when the queue does not call the function at all, a case that would otherwise
    // end without any reason being recorded.
    bool ran = false;
    bool ok = false;
    queue.inDatabase([&](DatabaseConnection& db) {
        ran = true;
        ResultSetPtr rs = db.executeQuery(sql);
        if (!rs) {
            run.fail(Strings::localized(QStringLiteral("EXPORT_REASON_READ_FAILED")).arg(db.lastErrorMessage()));
            return;
        }
        const Columns columns(*rs, columnNames);
        if (!columns.missing().isEmpty()) {
            run.fail(Strings::localized(QStringLiteral("EXPORT_REASON_READ_FAILED")).arg(columns.missing()));
            return;
        }
        while (rs->next()) {
            // The handler has already recorded why it stopped, either as an error or as a cancel,
            // so `ok` simply stays false.
            if (!handle(*rs, columns))
                return;
        }
        // next() gives false at the end of the rows and also after an error, so the error state
        // has to be asked; without this, a read that broke off would pass for a complete sheet.
        if (db.hadError()) {
            run.fail(Strings::localized(QStringLiteral("EXPORT_REASON_READ_FAILED")).arg(db.lastErrorMessage()));
            return;
        }
        ok = true;
    });
    if (!ran)
        run.fail(Strings::localized(QStringLiteral("EXPORT_REASON_READ_FAILED"))
                     .arg(QStringLiteral("the database connection is closed")));
    return ok && !run.failed();
}

// NULL becomes a null string, which SheetWriter::text() treats like an empty one and leaves the
// cell unwritten.
QString textAt(const ResultSet& rs, int index)
{
    return rs.columnIndexIsNull(index) ? QString() : rs.stringForColumnIndex(index);
}

// A NULL number leaves its cell empty.
bool numberAt(SheetWriter& sheet, int col, const ResultSet& rs, int index, double divisor = 1.0,
              const XlsxWriterFormat* format = nullptr)
{
    if (rs.columnIndexIsNull(index))
        return true;
    // The divisor changes the unit: with 86400, a stored 5400 seconds becomes 0.0625, the fraction
    // of a day that spreadsheets use for a duration of 1:30:00.
    return sheet.number(col, double(rs.longForColumnIndex(index)) / divisor, format);
}

// Gives 0 when the query fails. The counts feed the progress display and the choice of zip64, so a
// failure here does not end the export. The table name is put into the statement as it stands and
// must therefore be a constant of the program.
qint64 countRows(DatabaseConnection& db, const char* table)
{
    ResultSetPtr rs = db.executeQuery(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table));
    return rs && rs->next() ? rs->longForColumnIndex(0) : 0;
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The hidden file the workbook is written to beside its destination, created here and held
// with a lock for as long as the export runs. The lock tells a part file that a killed export
// left behind, which the next export replaces, from one that another export is writing.
class PartFile {
public:
    PartFile() = default;
    // Covers the early returns of writeWorkbook(): an object that still owns its file removes it
    // when it goes out of scope.
    ~PartFile() { discard(); }
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    // False with the reason, for the user, when the file cannot be made.
    bool create(const QString& path, const QString& documentPath, QString* error)
    {
        // Kept even when creation fails, because failed() puts it into the message. Ownership is
        // shown by m_fd alone.
        m_path = path;
        const QByteArray name = QFile::encodeName(path);
        // A second round follows the removal of a part file left behind; a third would mean
        // someone keeps putting one there.
        for (int round = 0; round < 2; ++round) {
            // O_EXCL makes the call fail if the name exists in any form, even as a dangling link,
            // so nothing already there is opened or overwritten by this step.
            FileDescriptor fd(::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
            if (fd.get() >= 0) {
                // LOCK_NB reports a lock that cannot be had at once instead of waiting for it. The
                // file was created just above, so it is removed again before giving up.
                if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
                    *error = failed(systemError(errno));
                    ::unlink(name.constData());
                    return false;
                }
                // From here on this object owns the file. discard() acts only on a valid
                // descriptor, so a create() that failed because another export holds the name
                // never deletes that export's file.
                m_fd = std::move(fd);
                return true;
            }
            // Only an existing name is worth a second round; a missing permission or a full disk
            // would fail again in the same way.
            if (errno != EEXIST) {
                *error = failed(systemError(errno));
                return false;
            }
            struct stat info;
            // lstat() looks at a link itself rather than at its target. If it fails, for example
            // because the file has vanished in the meantime, the next round tries to create the
            // file again.
            if (::lstat(name.constData(), &info) != 0)
                continue;
            if (S_ISDIR(info.st_mode)) {
                *error = failed(QStringLiteral("a folder has the name %1").arg(path));
                return false;
            }
            if (S_ISREG(info.st_mode)) {
                // O_NONBLOCK keeps the call from hanging should a pipe have taken the name since
                // the check above.
                FileDescriptor old(::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
                // The kernel drops a flock() lock when the process holding it ends, even if it was
                // killed. So EWOULDBLOCK means that an export is still at work, while a lock that
                // is granted marks the file as left behind.
                if (old.get() >= 0 && ::flock(old.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
                    *error = Strings::localized(QStringLiteral("EXPORT_REASON_ANOTHER_EXPORT")).arg(documentPath);
                    return false;
                }
            }
            // Left by an export that did not end, or not a file at all: only this one name is
            // removed, and a link is removed itself, never what it points to.
            if (::unlink(name.constData()) != 0 && errno != ENOENT) {
                *error = failed(systemError(errno));
                return false;
            }
        }
        *error = failed(systemError(EEXIST));
        return false;
    }

    const QString& path() const { return m_path; }
    // The workbook took the destination's place; the descriptor, and with it the lock, goes.
    void release() { m_fd = FileDescriptor(-1); }
    // An export that did not finish leaves nothing beside the destination.
    void discard()
    {
        // Without a descriptor the file was never made here, or it has been released after the
        // rename; in both cases the name is not this object's to delete.
        if (m_fd.get() < 0)
            return;
        ::unlink(QFile::encodeName(m_path).constData());
        // The lock goes after the name. In the other order, another export could find the file
        // unlocked, take it for a leftover and put its own in that place, which the unlink would
        // then remove.
        release();
    }

private:
    QString failed(const QString& why) const
    {
        return Strings::localized(QStringLiteral("EXPORT_REASON_WRITE_FAILED"))
            .arg(m_path + QStringLiteral(": ") + why);
    }

    QString m_path;
    FileDescriptor m_fd{-1};
};

// A sheet whose every column is the text of one result column, in the order of `columnNames`.
bool exportTextSheet(XlsxWriterBook& book, DatabaseQueue& queue, ExportRun& run, const QString& sheetName,
                     const QStringList& headers, const QString& sql, const QStringList& columnNames)
{
    // The headers and `columnNames` have to match in number and order: header n stands above the
    // values of column n.
    SheetWriter sheet(book, run, sheetName, headers, SheetWriter::Widths::FitValues);
    if (!sheet.begin())
        return false;
    return eachRow(queue, run, sql, columnNames, [&](const ResultSet& rs, const Columns& c) {
        if (!sheet.nextRow())
            return false;
        for (int col = 0; col < columnNames.size(); ++col)
            if (!sheet.text(col, textAt(rs, c[col])))
                return false;
        return true;
    });
}

} // namespace

int ExportFullDb::rowsPerSheet()
{
    return g_rowsPerSheet.load();
}

void ExportFullDb::setRowsPerSheet(int rows)
{
    // Zero, a negative number or anything from the maximum up sets the maximum, so the limit stays
    // between 1 and maxRowsPerSheet.
    g_rowsPerSheet = rows > 0 && rows < maxRowsPerSheet ? rows : maxRowsPerSheet;
}

namespace {

// SQLite calls this while a statement runs, and a result other than 0 makes that statement fail as
// interrupted. eachRow() then records a read error as well, but finishExport() looks at
// `cancelled` first, so the user gets no alert for it.
int interruptWhenCancelled(void* context)
{
    auto* run = static_cast<ExportRun*>(context);
    if (!run->cancelRequested || !run->cancelRequested())
        return 0;
    run->cancelled = true;
    return 1;
}

} // namespace

bool ExportRun::fail(const QString& why)
{
    // The first reason wins, as it lies nearest to the cause. Callers further out can therefore
    // add a general reason without checking whether a more exact one is there.
    if (error.isEmpty())
        error = why;
    return false;
}

// ---- The statements ----

const QString& ExportFullDb::sqlForInstructorExport()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid; the other statements work the same way. The names or aliases of the selected
    // columns have to match the list that the exporting function passes to eachRow().
    static const QString sql = QStringLiteral(
        "SELECT InstructorName, InstructorNumber FROM Instructor ORDER BY InstructorName");
    return sql;
}

const QString& ExportFullDb::sqlForGradeExport()
{
    // The WHERE clause carries the join condition. A grade whose instructor does not exist is left
    // out, and an instructor without grades has no row here.
    static const QString sql = QStringLiteral(
        "SELECT InstructorName, GradeName FROM Grade INNER JOIN Instructor WHERE (Grade.InstructorId = "
        "Instructor.InstructorId) ORDER BY InstructorName, GradeName");
    return sql;
}

const QString& ExportFullDb::sqlForClassesExport()
{
    static const QString sql = QStringLiteral(
        "SELECT InstructorName, Grade.GradeName, PeClassName AS ClassName, PeClassDescription as "
        "ClassDescription FROM PeClass INNER JOIN Grade, Instructor WHERE (PeClass.GradeId = Grade.GradeId AND "
        "Instructor.InstructorId = Grade.InstructorId) ORDER BY InstructorName, GradeName, PeClassName");
    return sql;
}

const QString& ExportFullDb::sqlForStudentExport()
{
    // Goes through Roster, so there is one row for each class a student is in: two classes give
    // two rows, and a student in no class gives none. The left join keeps entries without a
    // pedometer, with NULL as the number.
    static const QString sql = QStringLiteral(
        "SELECT PeClassName as ClassName, Student.FirstName, Student.LastName, Pedometer.PedNumber, "
        "Student.Gender, Student.StudentNumber FROM Student INNER JOIN Roster ON Student.StudentId = "
        "Roster.StudentId INNER JOIN PeClass ON PeClass.PeClassId = Roster.PeClassId INNER JOIN Grade ON "
        "PeClass.GradeId = Grade.GradeId INNER JOIN Instructor ON Grade.InstructorId = Instructor.InstructorId "
        "OUTER LEFT JOIN Pedometer On Roster.PedometerId = Pedometer.PedometerId ORDER BY InstructorName, "
        "GradeName, PeClassName, LastName, FirstName");
    return sql;
}

const QString& ExportFullDb::sqlForWorkoutExport()
{
    // The pedometer is joined as on the Students sheet, so the workouts of an entry that has
    // no pedometer any more are in the export too.
    static const QString sql = QStringLiteral(
        "SELECT InstructorName, GradeName, PeClassName AS ClassName, Student.FirstName, Student.LastName, "
        "Student.StudentNumber, Pedometer.PedNumber, Workout.ReadTime, Workout.SPM, Workout.Steps, "
        "Workout.ActiveTime, Workout.MVPA, Workout.MVPA80, Workout.MVPA90, Workout.MVPA100, Workout.MVPA110, "
        "Workout.MVPA120, Workout.MVPA130, Workout.MVPA140, Workout.MVPA150, Workout.MVPA160 FROM Instructor "
        "INNER JOIN Grade ON Instructor.[InstructorId] = Grade.InstructorId INNER JOIN PeClass ON "
        "Grade.[GradeId] = PeClass.[GradeId] INNER JOIN Roster ON PeClass.[PeClassId] = Roster.[PeClassId] "
        "INNER JOIN Student ON Student.[StudentId] = Roster.[StudentId] INNER JOIN Workout ON Roster.[RosterId] "
        "= Workout.[RosterId] LEFT JOIN Pedometer ON Roster.PedometerId = Pedometer.PedometerId ORDER BY "
        "InstructorName, GradeName, PeClassName, LastName, FirstName, Student.StudentId, ReadTime");
    return sql;
}

// ---- Values ----

QString ExportFullDb::genderText(qint64 gender)
{
    // Codes other than 1 and 2 read "Male", unlike DisplayValueTransformers::genderText(), which
    // gives an empty text for codes it does not know.
    switch (gender) {
    case 1: return QStringLiteral("Female");
    case 2: return QStringLiteral("NA");
    default: return QStringLiteral("Male");
    }
}

qint64 ExportFullDb::stepsPerMinute(qint64 steps, qint64 activeSeconds)
{
    // Keeps the division from a zero divisor. Otherwise the quotient is cut to a whole number: 100
    // steps in 90 seconds are 6000 / 90, which gives 66.
    if (activeSeconds < 1)
        return 0;
    // Worked out in 128 bits, so no stored count overflows it; only the quotient is held to 64.
    const __int128 perMinute = __int128(steps) * 60 / activeSeconds;
    if (perMinute > std::numeric_limits<qint64>::max())
        return std::numeric_limits<qint64>::max();
    if (perMinute < std::numeric_limits<qint64>::min())
        return std::numeric_limits<qint64>::min();
    return qint64(perMinute);
}

double ExportFullDb::mvpaShare(qint64 mvpaSeconds, qint64 activeSeconds)
{
    if (mvpaSeconds < 1 || activeSeconds < 1)
        return 0;
    // Divided in single precision, so the cell holds the share to about seven digits: 600 of 1800
    // seconds gives 0.3333333, shown as 33.3%. The share is not capped and exceeds 1 when the
    // first count is the larger.
    return double(float(mvpaSeconds) / float(activeSeconds));
}

// ---- Sheets ----

XlsxWriterFormat* ExportFullDb::headerFormatForBook(XlsxWriterBook& book)
{
    // Makes a new font and format on each call, and SheetWriter calls it once per series, so the
    // continuation sheets share one header format.
    XlsxWriterFont* font = book.addFont();
    font->setBold(true);
    XlsxWriterFormat* format = book.addFormat();
    if (!format)
        return nullptr;
    format->setAlignH(XlsxWriterFormat::AlignH::Centre);
    format->setFont(*font);
    return format;
}

bool ExportFullDb::exportInstructorsToWorkbook(XlsxWriterBook& book, DatabaseQueue& queue, ExportRun& run)
{
    return exportTextSheet(book, queue, run, QStringLiteral("Instructors"),
                           {QStringLiteral("Instructor Name"), QStringLiteral("Instructor Number")},
                           sqlForInstructorExport(), {"InstructorName", "InstructorNumber"});
}

bool ExportFullDb::exportGradesToWorkbook(XlsxWriterBook& book, DatabaseQueue& queue, ExportRun& run)
{
    return exportTextSheet(book, queue, run, QStringLiteral("Grades"),
                           {QStringLiteral("Instructor Name"), QStringLiteral("Grade Name")}, sqlForGradeExport(),
                           {"InstructorName", "GradeName"});
}

bool ExportFullDb::exportClassesToWorkbook(XlsxWriterBook& book, DatabaseQueue& queue, ExportRun& run)
{
    return exportTextSheet(book, queue, run, QStringLiteral("PE Classes"),
                           {QStringLiteral("Instructor Name"), QStringLiteral("Grade Name"), QStringLiteral("Class Name"),
                            QStringLiteral("Description")},
                           sqlForClassesExport(), {"InstructorName", "GradeName", "ClassName", "ClassDescription"});
}

bool ExportFullDb::exportStudentsToWorkbook(XlsxWriterBook& book, DatabaseQueue& queue, ExportRun& run)
{
    SheetWriter sheet(book, run, QStringLiteral("Students"),
                      {QStringLiteral("Class Name"), QStringLiteral("First Name"), QStringLiteral("Last Name"),
                       QStringLiteral("Ped Number"), QStringLiteral("Gender"), QStringLiteral("Student Number")},
                      SheetWriter::Widths::FitValues);
    if (!sheet.begin())
        return false;
    return eachRow(queue, run, sqlForStudentExport(),
                   {"ClassName", "FirstName", "LastName", "PedNumber", "Gender", "StudentNumber"},
                   [&](const ResultSet& rs, const Columns& c) {
                       // The chain stops at the first cell that fails, and nextRow() has to be its
                       // first link because it selects the row. A NULL gender is passed on as code
                       // 0; a NULL pedometer number leaves its cell empty.
                       return sheet.nextRow() && sheet.text(0, textAt(rs, c[0])) && sheet.text(1, textAt(rs, c[1]))
                           && sheet.text(2, textAt(rs, c[2])) && numberAt(sheet, 3, rs, c[3])
                           && sheet.text(4, genderText(rs.columnIndexIsNull(c[4]) ? 0 : rs.longForColumnIndex(c[4])))
                           && sheet.text(5, textAt(rs, c[5]));
                   });
}

bool ExportFullDb::exportWorkoutsToWorkbook(XlsxWriterBook& book, DatabaseQueue& queue, ExportRun& run)
{
    const QStringList bands = {QStringLiteral("MVPA80"),  QStringLiteral("MVPA90"),  QStringLiteral("MVPA100"),
                               QStringLiteral("MVPA110"), QStringLiteral("MVPA120"), QStringLiteral("MVPA130"),
                               QStringLiteral("MVPA140"), QStringLiteral("MVPA150"), QStringLiteral("MVPA160")};
    QStringList headers = {QStringLiteral("Class Name"), QStringLiteral("First Name"), QStringLiteral("Last Name"),
                           QStringLiteral("Student Number"), QStringLiteral("Read Time"), QStringLiteral("Ped Number"),
                           QStringLiteral("SPM"), QStringLiteral("Steps"), QStringLiteral("Steps/Min"),
                           QStringLiteral("ActiveTime"), QStringLiteral("MVPA"), QStringLiteral("% MVPA")};
    headers << bands;
    // The fixed width starts at column 10, "MVPA", and takes in the share and the nine bands after
    // it; the ten columns before it fit their headers.
    SheetWriter sheet(book, run, QStringLiteral("Workouts"), headers, SheetWriter::Widths::FitHeaderThenFixed, 10, 8);

    XlsxWriterFormat* thousands = book.addFormat();
    XlsxWriterFormat* duration = book.addFormat();
    XlsxWriterFormat* percent = book.addFormat();
    if (!thousands || !duration || !percent)
        return run.fail(Strings::localized(QStringLiteral("EXPORT_REASON_WRITE_FAILED")).arg(book.lastError()));
    thousands->setNumFormat(3);
    // The brackets keep the hours from starting again at 24: 90000 seconds show as 25:00:00, not
    // 1:00:00.
    duration->setNumFormat(book.addCustomNumFormat(QStringLiteral("[h]:mm:ss")));
    percent->setNumFormat(book.addCustomNumFormat(QStringLiteral("0.0%")));
    if (!sheet.begin())
        return false;

    // This order is what the numbers in c[...] below refer to. It differs from the sheet's order,
    // which has two worked-out columns, "Steps/Min" at 8 and "% MVPA" at 11: active time is c[8]
    // but sheet column 9, and the bands start at c[10] but at sheet column 12. A column added here
    // moves the indexes after it.
    QStringList columns = {"ClassName", "FirstName", "LastName", "StudentNumber", "ReadTime", "PedNumber", "SPM",
                           "Steps", "ActiveTime", "MVPA"};
    columns << bands;
    constexpr double day = 86400.0;
    return eachRow(queue, run, sqlForWorkoutExport(), columns, [&](const ResultSet& rs, const Columns& c) {
        if (!sheet.nextRow())
            return false;
        for (int col = 0; col < 5; ++col)
            if (!sheet.text(col, textAt(rs, c[col])))
                return false;
        if (!numberAt(sheet, 5, rs, c[5]) || !numberAt(sheet, 6, rs, c[6]) || !numberAt(sheet, 7, rs, c[7], 1.0, thousands))
            return false;
        // Taken from the NULL state rather than from the values, so that a stored 0 still counts
        // as present and gets its result worked out.
        const bool hasSteps = !rs.columnIndexIsNull(c[7]);
        const bool hasActive = !rs.columnIndexIsNull(c[8]);
        const bool hasMvpa = !rs.columnIndexIsNull(c[9]);
        const qint64 steps = rs.longForColumnIndex(c[7]);
        const qint64 active = rs.longForColumnIndex(c[8]);
        const qint64 mvpa = rs.longForColumnIndex(c[9]);
        // A worked-out value needs what it is worked out from; a missing one leaves it empty.
        if (hasSteps && hasActive && !sheet.number(8, double(stepsPerMinute(steps, active)), thousands))
            return false;
        if (!numberAt(sheet, 9, rs, c[8], day, duration) || !numberAt(sheet, 10, rs, c[9], day, duration))
            return false;
        if (hasMvpa && hasActive && !sheet.number(11, mvpaShare(mvpa, active), percent))
            return false;
        for (int band = 0; band < bands.size(); ++band)
            if (!numberAt(sheet, 12 + band, rs, c[10 + band], day, duration))
                return false;
        return true;
    });
}

// ---- The export ----

void ExportFullDb::writeWorkbook(const QString& databasePath, const QString& documentPath, ExportRun& run)
{
    if (databasePath.isEmpty()) {
        run.fail(text("EXPORT_REASON_NO_DATABASE"));
        return;
    }
    if (!QFileInfo(databasePath).isFile()) {
        run.fail(Strings::localized(QStringLiteral("EXPORT_REASON_DATABASE_MISSING")).arg(databasePath));
        return;
    }
    const QFileInfo destination(documentPath);
    if (documentPath.isEmpty() || destination.isDir()) {
        run.fail(Strings::localized(QStringLiteral("EXPORT_REASON_BAD_DESTINATION")).arg(documentPath));
        return;
    }
    // The part file and the workbook's temporary folder both use this folder, so it has to exist
    // before anything is written.
    const QString folder = destination.absolutePath();
    if (!QFileInfo(folder).isDir()) {
        run.fail(Strings::localized(QStringLiteral("EXPORT_REASON_FOLDER_MISSING")).arg(folder));
        return;
    }

    // Opened read-only, so the export cannot change the database, nor create one if the file
    // disappears after the check above.
    DatabaseQueuePtr queue = DatabaseQueue::databaseQueueWithPath(databasePath, SQLITE_OPEN_READONLY);
    if (!queue) {
        run.fail(Strings::localized(QStringLiteral("EXPORT_REASON_NOT_A_DATABASE")).arg(databasePath));
        return;
    }
    bool readable = false;
    queue->inDatabase([&](DatabaseConnection& db) {
        // A file that is not SQLite opens; the first read tells.
        ResultSetPtr probe = db.executeQuery(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
        if (!probe || !probe->next() || db.hadError()) {
            // The low byte is the primary code, which takes in the extended forms: 517, a variant
            // of busy, gives 5, SQLITE_BUSY.
            const int code = db.lastErrorCode() & 0xff;
            const bool busy = code == SQLITE_BUSY || code == SQLITE_LOCKED;
            run.fail(Strings::localized(busy ? QStringLiteral("EXPORT_REASON_BUSY") : QStringLiteral("EXPORT_REASON_NOT_A_DATABASE"))
                         .arg(databasePath));
            return;
        }
        // The probe's statement is finished before the same connection goes on to the structure
        // check and the transaction.
        probe.reset();
        // The same check that opening a file makes: the program's tables, with the columns read here.
        QString missing;
        if (!DBContext::hasProgramStructure(db, &missing)) {
            run.fail(Strings::localized(QStringLiteral("EXPORT_REASON_NOT_VARNIX")).arg(databasePath, missing));
            return;
        }
        // One read transaction for all sheets, so they show the file at one moment.
        if (!db.executeStatements(QStringLiteral("BEGIN"))) {
            run.fail(Strings::localized(QStringLiteral("EXPORT_REASON_READ_FAILED")).arg(db.lastErrorMessage()));
            return;
        }
        // Sorting the workouts takes a while before the first row comes; a cancel stops it too.
        sqlite3_progress_handler(db.handle(), 100000, &interruptWhenCancelled, &run);
        // One table for each sheet, with Roster standing for Students because that sheet has a row
        // per roster entry. The joins can leave rows out, so the sum is an estimate. BEGIN alone
        // takes no snapshot in SQLite; the first of these counts does.
        for (const char* table : {"Instructor", "Grade", "PeClass", "Roster", "Workout"})
            run.rowsExpected += countRows(db, table);
        readable = true;
    });
    if (!readable) {
        // Takes effect only if the queue never ran the function above; otherwise the reason
        // recorded there stays.
        run.fail(Strings::localized(QStringLiteral("EXPORT_REASON_NOT_A_DATABASE")).arg(databasePath));
        queue->close();
        return;
    }

    // Declared before the book, so on each return the book is destroyed first and the part file is
    // removed after it.
    PartFile part;
    QString partError;
    if (!part.create(partFilePath(documentPath), documentPath, &partError)) {
        run.fail(partError);
        queue->close();
        return;
    }
    XlsxWriterBook::Options options;
    options.constantMemory = true;
    options.temporaryFolder = folder;
    // The choice is made when the book is created, before any row is written, which is why the
    // rows are counted beforehand. Exactly 500000 expected rows still go without zip64.
    options.zip64 = run.rowsExpected > zip64Rows;
    QString startError;
    std::unique_ptr<XlsxWriterBook> book = XlsxWriterBook::create(part.path(), options, &startError);
    if (!book) {
        run.fail(Strings::localized(QStringLiteral("EXPORT_REASON_WRITE_FAILED")).arg(startError));
        queue->close();
        return;
    }

    // The && chain skips the remaining sheets after a failure or a cancel. Its order is also the
    // order of the sheets in the workbook.
    const bool sheetsWritten = exportInstructorsToWorkbook(*book, *queue, run)
        && exportGradesToWorkbook(*book, *queue, run) && exportClassesToWorkbook(*book, *queue, run)
        && exportStudentsToWorkbook(*book, *queue, run) && exportWorkoutsToWorkbook(*book, *queue, run);
    // A read that ends in error may have read rubbish: the export counts as failed then.
    queue->inDatabase([&](DatabaseConnection& db) {
        // Ends the read transaction whether or not the sheets succeeded. An error here is recorded
        // in `run`, so the test below looks at run.failed() as well as at sheetsWritten.
        if (!db.executeStatements(QStringLiteral("COMMIT")))
            run.fail(Strings::localized(QStringLiteral("EXPORT_REASON_READ_FAILED")).arg(db.lastErrorMessage()));
    });
    // Reading is over, so the database is let go before the saving, which needs only the book.
    queue->close();
    if (!sheetsWritten || run.failed()) {
        book->release();
        // A cancel from nextRow() has no reason recorded and must not be given one here. For a
        // failure this is only the fallback if no step has recorded its own.
        if (!run.cancelled)
            run.fail(Strings::localized(QStringLiteral("EXPORT_REASON_WRITE_FAILED")).arg(book->lastError()));
        return;
    }
    // Every row is written; what is left is the saving, which the last report says.
    if (run.progressed)
        run.progressed(run.rowsWritten, run.rowsWritten);
    if (!book->save()) {
        run.fail(Strings::localized(QStringLiteral("EXPORT_REASON_WRITE_FAILED")).arg(book->lastError()));
        return;
    }

    // The new workbook takes the place of the old file as a whole, with the old file's access.
    if (destination.exists())
        QFile::setPermissions(part.path(), QFile::permissions(documentPath));
    // Both names are in one folder, hence on one file system, where rename() swaps the file in a
    // single step: a reader finds the old workbook or the complete new one. The permissions were
    // set before this, so the new file has them from the moment it appears.
    if (std::rename(QFile::encodeName(part.path()).constData(), QFile::encodeName(documentPath).constData()) != 0) {
        run.fail(Strings::localized(QStringLiteral("EXPORT_REASON_REPLACE_FAILED")).arg(documentPath, systemError(errno)));
        return;
    }
    // The part name is free again after the rename and another export may already have made its
    // own file there; without this call the destructor would delete that one.
    part.release();
}

QString ExportFullDb::partFilePath(const QString& documentPath)
{
    const QFileInfo info(documentPath);
    // Hashing the absolute path gives the same destination the same name in each run, which the
    // lock and the clean-up of leftovers depend on, while other workbooks in the folder get names
    // of their own. Eight bytes make 16 hex digits, so the name has 36 characters however long the
    // document's name is.
    const QByteArray hash =
        QCryptographicHash::hash(QFile::encodeName(info.absoluteFilePath()), QCryptographicHash::Sha256);
    return info.absoluteDir().filePath(
        QStringLiteral(".varnix-export-%1.part").arg(QString::fromLatin1(hash.left(8).toHex())));
}

bool ExportFullDb::finishExport(const ExportRun& run, const QString& documentPath)
{
    // Tested before the error, because a cancel that interrupts a query leaves an error text too.
    // A cancelled export ends without a log entry or an alert.
    if (run.cancelled)
        return false;
    if (!run.error.isEmpty()) {
        SystemLog::write(QStringLiteral("Varnix: the database export to %1 failed: %2").arg(documentPath, run.error));
        showAlertWithTitle(text("Error Exporting Data"),
                           QStringLiteral("%1\n\n%2").arg(text("Unable to export Student Data"), run.error));
        return false;
    }
    // Without an application for workbooks the user is at least told where it is.
    DesktopServices::shared().openFile(
        documentPath,
        DesktopServices::alertWhenRefused(text("EXPORT_SAVED_TITLE"),
                                          Strings::localized(QStringLiteral("EXPORT_SAVED_NOT_OPENED")).arg(documentPath)));
    // Recorded for each workbook that was written, whether or not an application could open it.
    VarnixLogger::common().event(VarnixLogger::EventLogType::ExportDatabase, {}, exportFunction);
    return true;
}

bool ExportFullDb::exportPedometerDataToExcel(const QString& databasePath, const QString& documentPath)
{
    ExportRun run;
    // Shows nothing to the user and leaves its outcome in `run`; the alerts and the opening of the
    // workbook all belong to finishExport(), which has to come second.
    writeWorkbook(databasePath, documentPath, run);
    return finishExport(run, documentPath);
}

void ExportFullDb::showAlertWithTitle(const QString& title, const QString& informativeText)
{
    Alert alert;
    alert.style = AlertStyle::Informational;
    alert.messageText = title;
    alert.informativeText = informativeText;
    AlertPresenter::shared().runModal(alert);
}
