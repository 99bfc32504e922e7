// The whole-database export of a district file (1.62 million workouts, so two Workouts sheets)
// beside libxlsxwriter alone writing the same number of cells, of the same kinds and formats, in
// constant-memory mode. Each case runs in a child process of its own, so its peak memory (the
// child's peak resident set) is its own; it prints that, its time and the size of the workbook.
// The district file is kept apart from the other benchmarks', so none rebuilds it meanwhile.

#include "BenchmarkMain.h"
#include "DistrictDatabase.h"
#include "ExportFullDb.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double peakMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return -1;
}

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
        result.peakMegabytes = peakMegabytes();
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
    static const DistrictDatabase::Result result = DistrictDatabase::makeOrReuse([] {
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

// A Workouts row as the export writes it: five texts, then numbers in the plain, thousands,
// duration and percent formats.
void BM_LibxlsxwriterAlone(benchmark::State& state)
{
    const auto& file = district();
    QTemporaryDir out(QDir::tempPath() + QStringLiteral("/varnix-bench/alone-XXXXXX"));
    const QByteArray book = QFile::encodeName(out.filePath(QStringLiteral("Alone.xlsx")));
    const QByteArray folder = QFile::encodeName(out.path());
    const qint64 rows = file.workouts;
    Measured measured;
    for (auto _ : state) {
      measured = inChild([&] {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        options.tmpdir = const_cast<char*>(folder.constData());
        options.use_zip64 = LXW_TRUE;
        lxw_workbook* workbook = workbook_new_opt(book.constData(), &options);
        lxw_format* header = workbook_add_format(workbook);
        format_set_bold(header);
        format_set_align(header, LXW_ALIGN_CENTER);
        // Cells of the plain format are written without one, as the export's writer does.
        lxw_format* plain = nullptr;
        lxw_format* thousands = workbook_add_format(workbook);
        format_set_num_format_index(thousands, 3);
        lxw_format* duration = workbook_add_format(workbook);
        format_set_num_format(duration, "[h]:mm:ss");
        lxw_format* percent = workbook_add_format(workbook);
        format_set_num_format(percent, "0.0%");
        lxw_worksheet* sheet = nullptr;
        int row = 0;
        int part = 0;
        for (qint64 i = 0; i < rows; ++i) {
            if (!sheet || row == ExportFullDb::maxRowsPerSheet) {
                const std::string name = ++part == 1 ? "Workouts" : "Workouts " + std::to_string(part);
                sheet = workbook_add_worksheet(workbook, name.c_str());
                for (int col = 0; col < 21; ++col)
                    worksheet_write_string(sheet, 0, lxw_col_t(col), "MVPA100", header);
                row = 0;
            }
            ++row;
            worksheet_write_string(sheet, lxw_row_t(row), 0, "Period 2", plain);
            worksheet_write_string(sheet, lxw_row_t(row), 1, "Nora", plain);
            worksheet_write_string(sheet, lxw_row_t(row), 2, "Okafor", plain);
            worksheet_write_string(sheet, lxw_row_t(row), 3, "4711", plain);
            worksheet_write_string(sheet, lxw_row_t(row), 4, "2024-10-07 10:15:00", plain);
            worksheet_write_number(sheet, lxw_row_t(row), 5, double(i % 30 + 1), plain);
            worksheet_write_number(sheet, lxw_row_t(row), 6, 4, plain);
            worksheet_write_number(sheet, lxw_row_t(row), 7, double(8000 + i % 5000), thousands);
            worksheet_write_number(sheet, lxw_row_t(row), 8, 96, thousands);
            worksheet_write_number(sheet, lxw_row_t(row), 9, 4980 / 86400.0, duration);
            worksheet_write_number(sheet, lxw_row_t(row), 10, double(1200 + i % 900) / 86400.0, duration);
            worksheet_write_number(sheet, lxw_row_t(row), 11, double(float(1200 + i % 900) / 4980.0f), percent);
            for (int band = 0; band < 9; ++band)
                worksheet_write_number(sheet, lxw_row_t(row), lxw_col_t(12 + band), double(900 - 90 * band) / 86400.0,
                                       duration);
        }
        return workbook_close(workbook) == LXW_NO_ERROR;
      });
      state.SetIterationTime(measured.seconds);
    }
    if (!measured.ok)
        state.SkipWithError("libxlsxwriter failed");
    state.counters["peak_MB"] = measured.peakMegabytes;
    state.counters["cpu_s"] = measured.cpuSeconds;
    state.counters["rows"] = double(rows);
    state.counters["file_MB"] = QFileInfo(QFile::decodeName(book)).size() / 1048576.0;
}

} // namespace

BENCHMARK(BM_ExportDistrict)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_LibxlsxwriterAlone)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv, UnknownArguments::Refuse);
}
