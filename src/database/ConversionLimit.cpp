/*
 * Holds one process-wide record of the running conversion: its folder, deadline, byte allowance
 * and the reason it was stopped. The constructor fills the record and the destructor empties it;
 * in between, apply() sets look() as SQLite's progress handler on a connection. SQLite calls
 * look() while statements execute, and a non-zero return interrupts the current one. The reason
 * goes with the record, so it has to be read while the ConversionLimit object still exists.
 */
#include "ConversionLimit.h"

#include "DatabaseConnection.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <sqlite3.h>

#include <optional>

namespace {

using Clock = std::chrono::steady_clock;

// A district's version-20 file of 100 MB converts in about 12 s and writes about 4 times its
// size into the private folder.
constexpr std::chrono::seconds kBaseTime{60};
constexpr std::chrono::milliseconds kTimePerMegabyte{2000};
constexpr qint64 kBaseBytes = 64LL * 1024 * 1024;
constexpr qint64 kBytesPerSourceByte = 16;
// Virtual-machine steps between two looks; a look reads the folder, so not too often.
constexpr int kStepsBetweenLooks = 100000;

struct Run {
    QString folder;
    Clock::time_point deadline;
    std::chrono::milliseconds time{0};
    qint64 bytes = 0;
    QString reason;
};

std::optional<Run> g_run;
std::chrono::milliseconds g_testTime{0};
qint64 g_testBytes = 0;

// Counts the files directly in the folder, hidden ones included; subfolders are not entered.
qint64 bytesIn(const QString& folder)
{
    qint64 total = 0;
    for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
        total += entry.size();
    return total;
}

int look(void*)
{
    if (!g_run)
        return 0;
    Run* run = &*g_run;
    // Once a bound was passed, later looks keep interrupting and the first reason stands.
    if (!run->reason.isEmpty())
        return 1;
    if (Clock::now() > run->deadline) {
        run->reason = QStringLiteral("the conversion was stopped after %1 seconds, far longer than a file of this size needs")
                          .arg(std::chrono::duration_cast<std::chrono::seconds>(run->time).count());
        return 1;
    }
    if (bytesIn(run->folder) > run->bytes) {
        run->reason = QStringLiteral("the conversion was stopped when its files passed %1 MB, far more than a file of "
                                     "this size needs")
                          .arg(QLocale(QLocale::English).toString(run->bytes / (1024 * 1024)));
        return 1;
    }
    return 0;
}

} // namespace

ConversionLimit::ConversionLimit(const QString& folder, qint64 sourceBytes)
{
    Run run;
    run.folder = folder;
    const qint64 size = std::max<qint64>(0, sourceBytes);
    // A source of 100 MB gets 60 + 2 * 100 = 260 seconds and 64 + 16 * 100 = 1664 MB. The division
    // drops a begun megabyte, so the time grows in whole megabytes while the byte bound follows
    // the exact size.
    const auto usual = std::chrono::duration_cast<std::chrono::milliseconds>(kBaseTime + kTimePerMegabyte * (size / (1024 * 1024)));
    run.time = g_testTime.count() > 0 ? g_testTime : usual;
    run.bytes = g_testBytes > 0 ? g_testBytes : kBaseBytes + kBytesPerSourceByte * size;
    run.deadline = Clock::now() + run.time;
    g_run = std::move(run);
}

ConversionLimit::~ConversionLimit()
{
    g_run.reset();
}

void ConversionLimit::apply(DatabaseConnection& db)
{
    if (g_run && db.handle())
        sqlite3_progress_handler(db.handle(), kStepsBetweenLooks, &look, nullptr);
}

QString ConversionLimit::reason()
{
    return g_run ? g_run->reason : QString();
}

void ConversionLimit::setBoundsForTesting(std::chrono::milliseconds time, qint64 bytes)
{
    g_testTime = time;
    g_testBytes = bytes;
}
