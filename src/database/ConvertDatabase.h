#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <memory>
#include <vector>

class DatabaseConnection;
class DatabaseConversion;
class DatabaseQueue;

// The outcome of converting an older database file in place.
enum class ConversionResult : quint32 {
    Converted = 0,
    CouldNotOpen = 1,
    NoFile = 2,
    Failed = 3,
};

// Converts a database file of an older format to the current one through the chain of
// conversion steps. The work is done on a private copy, recovered there from the file's journal
// or log; the file at the path is replaced only when every step and the final check succeeded,
// and the file as it lay stays beside it as "<name>N.backup", with its journal or log beside
// that. Any failure leaves the file exactly as it was. The file is locked against other
// programs from the copy until it is renamed away.
class ConvertDatabase {
public:
    ConvertDatabase();
    ~ConvertDatabase();
    ConvertDatabase(const ConvertDatabase&) = delete;
    ConvertDatabase& operator=(const ConvertDatabase&) = delete;

    ConversionResult convertDb(const QString& path);

    // Why the last conversion refused the file or failed, when it knows; empty otherwise.
    QString lastFailureReason() const { return m_lastReason; }
    // After a successful conversion: what the steps did not carry over (one phrase per kind)
    // and where the file as it was is kept.
    QStringList notCarriedOver() const { return m_notCarriedOver; }
    QString backupPath() const { return m_backupPath; }

    const std::vector<std::unique_ptr<DatabaseConversion>>& converters() const { return m_converters; }

    // -1 when the version cannot be read, 10 when there is no Parameters table.
    static qint32 getVersionNumber(DatabaseQueue& queue);
    static qint32 getVersionNumber(DatabaseConnection& db);
    static void updateParametersToNewVersion(qint32 version, DatabaseQueue& queue);
    // The version of a file, read through its own read-only connection.
    static qint32 getDatabaseVersionNumber(const QString& path);

private:
    ConversionResult replaceSource(const QString& path, const QString& workPath, qint32 finalVersion);

    std::vector<std::unique_ptr<DatabaseConversion>> m_converters;
    QString m_lastReason;
    QStringList m_notCarriedOver;
    QString m_backupPath;
};
