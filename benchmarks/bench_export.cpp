// The whole-database export of a district file (1.62 million workouts, so two Workouts sheets)
// beside its floor: the same statements and the same cells through SQLite and libxlsxwriter
// alone. Each case runs in a child process of its own, so its peak memory (the
// child's peak resident set) is its own; it prints that, its time and the size of the workbook.
// The district file is kept apart from the other benchmarks', so none rebuilds it meanwhile.

#include "BenchmarkMain.h"
#include "DistrictDatabase.h"
#include "ExportFullDb.h"
#include "ResidentMemory.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <xlsxwriter.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Measured {
    double seconds = -1;
    double cpuSeconds = -1; // less disturbed than the wall time by a busy machine

    double peakMegabytes = -1;
    bool ok = false;
};

// Runs the work in a child process and brings back its time and peak memory.
Measured inChild(const std::function<bool()>& work)
{
    int channel[2];
    if (pipe(channel) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        const auto start = std::chrono::steady_clock::now();
        Measured result;
        result.ok = work();
        result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        result.peakMegabytes = ResidentMemory::peakMegabytes();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        result.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
            + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        [[maybe_unused]] const ssize_t written = write(channel[1], &result, sizeof result);
        _exit(0);
    }
    close(channel[1]);
    Measured result;
    if (child < 0 || read(channel[0], &result, sizeof result) != ssize_t(sizeof result))
        result = {};
    close(channel[0]);
    if (child > 0)
        waitpid(child, nullptr, 0);
    return result;
}

const DistrictDatabase::Result& district()
{
    // The cases write their workbooks below it.
    QDir(QDir::tempPath()).mkpath(QStringLiteral("varnix-bench"));
    static const DistrictDatabase::Result result = DistrictDatabase::makeOrReuse([] {
        // VARNIX_DISTRICT_DB names another file, for runs that must not share this one.
        const QString chosen = qEnvironmentVariable("VARNIX_DISTRICT_DB");
        if (!chosen.isEmpty())
            return chosen;
        QDir dir(QDir::tempPath());
        dir.mkpath(QStringLiteral("varnix-bench-export"));
        return dir.filePath(QStringLiteral("varnix-bench-export/District31.db"));
    }());
    return result;
}

void BM_ExportDistrict(benchmark::State& state)
{
    const auto& file = district();
    QTemporaryDir out(QDir::tempPath() + QStringLiteral("/varnix-bench/export-XXXXXX"));
    const QString book = out.filePath(QStringLiteral("District.xlsx"));
    Measured measured;
    for (auto _ : state) {
        measured = inChild([&] {
            ExportRun run;
            ExportFullDb::writeWorkbook(file.path, book, run);
            if (!run.error.isEmpty())
                std::fprintf(stderr, "export failed: %s\n", run.error.toUtf8().constData());
            return run.error.isEmpty();
        });
        state.SetIterationTime(measured.seconds);
    }
    if (!measured.ok)
        state.SkipWithError("the export failed");
    state.counters["peak_MB"] = measured.peakMegabytes;
    state.counters["cpu_s"] = measured.cpuSeconds;
    state.counters["workouts"] = double(file.workouts);
    state.counters["file_MB"] = QFileInfo(book).size() / 1048576.0;
}

// The floor under the export: the export's own statements read with SQLite's C interface, and
// exactly the cells the export writes (the same values, kinds, formats and sheets) written with
// libxlsxwriter's, in constant-memory mode. What the export adds above this is its own work:
// text checks, fitting the columns to their values, progress and cancel checks.
namespace Reference {

struct Formats {
    lxw_format* header = nullptr;
    lxw_format* thousands = nullptr;
    lxw_format* duration = nullptr;
    lxw_format* percent = nullptr;
};

// Rows of one statement on sheets of one name, continued on "<name> 2", ... when a sheet is full.
class Sheets {
public:
    Sheets(lxw_workbook* book, const Formats& formats, std::string name, std::vector<std::string> headers)
        : m_book(book), m_formats(formats), m_name(std::move(name)), m_headers(std::move(headers))
    {
    }
    lxw_worksheet* sheet() const { return m_sheet; }
    lxw_row_t row() const { return m_row; }
    void begin()
    {
        ++m_part;
        m_sheet = workbook_add_worksheet(m_book, m_part == 1 ? m_name.c_str() : (m_name + ' ' + std::to_string(m_part)).c_str());
        for (size_t col = 0; col < m_headers.size(); ++col)
            worksheet_write_string(m_sheet, 0, lxw_col_t(col), m_headers[col].c_str(), m_formats.header);
        m_row = 0;
    }
    void nextRow()
    {
        if (!m_sheet || m_row == lxw_row_t(ExportFullDb::maxRowsPerSheet))
            begin();
        ++m_row;
    }
    // A NULL or empty text leaves its cell empty.
    void text(sqlite3_stmt* statement, int column, lxw_col_t col)
    {
        const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        if (value && *value)
            worksheet_write_string(m_sheet, m_row, col, value, nullptr);
    }
    void text(const char* value, lxw_col_t col) { worksheet_write_string(m_sheet, m_row, col, value, nullptr); }
    // A NULL number leaves its cell empty.
    void number(sqlite3_stmt* statement, int column, lxw_col_t col, double divisor = 1.0, lxw_format* format = nullptr)
    {
        if (sqlite3_column_type(statement, column) != SQLITE_NULL)
            worksheet_write_number(m_sheet, m_row, col, double(sqlite3_column_int64(statement, column)) / divisor, format);
    }

private:
    lxw_workbook* m_book;
    const Formats& m_formats;
    std::string m_name;
    std::vector<std::string> m_headers;
    lxw_worksheet* m_sheet = nullptr;
    lxw_row_t m_row = 0;
    int m_part = 0;
};

bool eachRow(sqlite3* db, const QString& sql, const std::function<void(sqlite3_stmt*)>& handle)
{
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK)
        return false;
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
        handle(statement);
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE;
}

bool textSheet(sqlite3* db, lxw_workbook* book, const Formats& formats, const char* name,
               std::vector<std::string> headers, const QString& sql, std::vector<int> columns)
{
    Sheets sheets(book, formats, name, std::move(headers));
    sheets.begin();
    return eachRow(db, sql, [&](sqlite3_stmt* row) {
        sheets.nextRow();
        for (size_t col = 0; col < columns.size(); ++col)
            sheets.text(row, columns[col], lxw_col_t(col));
    });
}

bool write(const QByteArray& databasePath, const QByteArray& bookPath, const QByteArray& folder)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(databasePath.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return false;
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = const_cast<char*>(folder.constData());
    options.use_zip64 = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(bookPath.constData(), &options);
    Formats formats;
    formats.header = workbook_add_format(book);
    format_set_bold(formats.header);
    format_set_align(formats.header, LXW_ALIGN_CENTER);
    formats.thousands = workbook_add_format(book);
    format_set_num_format_index(formats.thousands, 3);
    formats.duration = workbook_add_format(book);
    format_set_num_format(formats.duration, "[h]:mm:ss");
    formats.percent = workbook_add_format(book);
    format_set_num_format(formats.percent, "0.0%");

    // The export's statements name their columns; these are their positions in the results.
    bool read = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    read = read && textSheet(db, book, formats, "Instructors", {"Instructor Name", "Instructor Number"},
                             ExportFullDb::sqlForInstructorExport(), {0, 1});
    read = read && textSheet(db, book, formats, "Grades", {"Instructor Name", "Grade Name"},
                             ExportFullDb::sqlForGradeExport(), {0, 1});
    read = read && textSheet(db, book, formats, "PE Classes", {"Instructor Name", "Grade Name", "Class Name", "Description"},
                             ExportFullDb::sqlForClassesExport(), {0, 1, 2, 3});
    Sheets students(book, formats, "Students",
                    {"Class Name", "First Name", "Last Name", "Ped Number", "Gender", "Student Number"});
    students.begin();
    read = read && eachRow(db, ExportFullDb::sqlForStudentExport(), [&](sqlite3_stmt* row) {
        students.nextRow();
        students.text(row, 0, 0);
        students.text(row, 1, 1);
        students.text(row, 2, 2);
        students.number(row, 3, 3);
        const qint64 gender = sqlite3_column_type(row, 4) == SQLITE_NULL ? 0 : sqlite3_column_int64(row, 4);
        students.text(gender == 1 ? "Female" : gender == 2 ? "NA" : "Male", 4);
        students.text(row, 5, 5);
    });
    Sheets workouts(book, formats, "Workouts",
                    {"Class Name", "First Name", "Last Name", "Student Number", "Read Time", "Ped Number", "SPM",
                     "Steps", "Steps/Min", "ActiveTime", "MVPA", "% MVPA", "MVPA80", "MVPA90", "MVPA100", "MVPA110",
                     "MVPA120", "MVPA130", "MVPA140", "MVPA150", "MVPA160"});
    constexpr double day = 86400.0;
    // Result columns: 2 class, 3 first, 4 last, 5 student number, 6 pedometer, 7 read time, 8 SPM,
    // 9 steps, 10 active time, 11 MVPA, 12 to 20 the bands.
    read = read && eachRow(db, ExportFullDb::sqlForWorkoutExport(), [&](sqlite3_stmt* row) {
        workouts.nextRow();
        for (int col = 0; col < 4; ++col)
            workouts.text(row, 2 + col, lxw_col_t(col));
        workouts.text(row, 7, 4);
        workouts.number(row, 6, 5);
        workouts.number(row, 8, 6);
        workouts.number(row, 9, 7, 1.0, formats.thousands);
        const bool hasSteps = sqlite3_column_type(row, 9) != SQLITE_NULL;
        const bool hasActive = sqlite3_column_type(row, 10) != SQLITE_NULL;
        const bool hasMvpa = sqlite3_column_type(row, 11) != SQLITE_NULL;
        const qint64 steps = sqlite3_column_int64(row, 9);
        const qint64 active = sqlite3_column_int64(row, 10);
        const qint64 mvpa = sqlite3_column_int64(row, 11);
        if (hasSteps && hasActive)
            worksheet_write_number(workouts.sheet(), workouts.row(), 8,
                                   double(ExportFullDb::stepsPerMinute(steps, active)), formats.thousands);
        workouts.number(row, 10, 9, day, formats.duration);
        workouts.number(row, 11, 10, day, formats.duration);
        if (hasMvpa && hasActive)
            worksheet_write_number(workouts.sheet(), workouts.row(), 11, ExportFullDb::mvpaShare(mvpa, active),
                                   formats.percent);
        for (int band = 0; band < 9; ++band)
            workouts.number(row, 12 + band, lxw_col_t(12 + band), day, formats.duration);
    });
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return workbook_close(book) == LXW_NO_ERROR && read;
}

} // namespace Reference

void BM_SameCellsReference(benchmark::State& state)
{
    const auto& file = district();
    QTemporaryDir out(QDir::tempPath() + QStringLiteral("/varnix-bench/reference-XXXXXX"));
    const QByteArray book = QFile::encodeName(out.filePath(QStringLiteral("Reference.xlsx")));
    Measured measured;
    for (auto _ : state) {
        measured = inChild([&] { return Reference::write(QFile::encodeName(file.path), book, QFile::encodeName(out.path())); });
        state.SetIterationTime(measured.seconds);
    }
    if (!measured.ok)
        state.SkipWithError("the reference failed");
    state.counters["peak_MB"] = measured.peakMegabytes;
    state.counters["cpu_s"] = measured.cpuSeconds;
    state.counters["workouts"] = double(file.workouts);
    state.counters["file_MB"] = QFileInfo(QFile::decodeName(book)).size() / 1048576.0;
}

} // namespace

BENCHMARK(BM_ExportDistrict)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_SameCellsReference)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv, UnknownArguments::Refuse);
}
