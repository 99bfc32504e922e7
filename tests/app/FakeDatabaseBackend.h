/*
 * Stands in for the database layer by keeping a log of calls, queues of scripted answers and the
 * path that counts as open. Scripted answers are used up in the order they were added; once they
 * run out, opening goes by the word in the file and converting succeeds.
 */
#pragma once

#include "DatabaseBackend.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>

#include <deque>

// A data layer that answers as the test scripts it. Files are real (so "exists" and "can be
// made" are the file system's answers) but hold only a word: "current", "old" or "new".
class FakeDatabaseBackend final : public DatabaseBackend {
public:
    // The object registers itself for its lifetime and its destructor clears the shared pointer,
    // so two of them must not overlap.
    FakeDatabaseBackend() { DatabaseBackend::setShared(this); }
    ~FakeDatabaseBackend() override { DatabaseBackend::setShared(nullptr); }

    // The next open of `path` answers `result`, whatever the file holds.
    void scriptOpen(const QString& path, int result) { m_openResults[path].push_back(result); }
    void scriptConversion(int result) { m_conversionResults.push_back(result); }

    static bool writeFile(const QString& path, const QByteArray& word)
    {
        QFile file(path);
        // Truncating matters when the new word is shorter: "old" written over "current" would
        // otherwise read "oldrent".
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        return file.write(word) == word.size();
    }

    int openModelDatabaseFile(const QString& path) override
    {
        calls << QStringLiteral("open %1").arg(QFileInfo(path).fileName());
        int result = -1;
        auto it = m_openResults.find(path);
        // With 3 scripted for a file holding "current", the first open answers 3 and the second 1.
        if (it != m_openResults.end() && !it->empty()) {
            result = it->front();
            it->pop_front();
        } else {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly)) {
                const QByteArray word = file.readAll();
                result = word == "current" ? 1 : word == "old" ? 2 : word == "new" ? 3 : -1;
            }
        }
        // Only the answer 1 counts as open; after another answer databasePath still gives the path
        // it gave before.
        if (result == 1)
            m_open = path;
        return result;
    }
    void closeDatabase() override
    {
        calls << QStringLiteral("close");
        m_open.clear();
    }
    QString databasePath() const override { return m_open; }
    bool createEmptyDatabaseWithFile(const QString& path) override
    {
        calls << QStringLiteral("create %1").arg(QFileInfo(path).fileName());
        // writeFile stands first because && would skip it otherwise, and the file has to appear
        // even when creation is to fail.
        return writeFile(path, failCreation ? "" : "current") && !failCreation;
    }
    bool recreateTablesInFile(const QString& path) override
    {
        calls << QStringLiteral("recreate %1").arg(QFileInfo(path).fileName());
        // A failure leaves a half-made file behind, as SQLite does.
        return writeFile(path, failCreation ? "" : "current") && !failCreation;
    }
    int convertDb(const QString& path) override
    {
        calls << QStringLiteral("convert %1").arg(QFileInfo(path).fileName());
        int result = 0;
        if (!m_conversionResults.empty()) {
            result = m_conversionResults.front();
            m_conversionResults.pop_front();
        }
        // Another result leaves the file's word alone, so a later unscripted open still sees the
        // old version.
        if (result == 0)
            writeFile(path, "current");
        return result;
    }

    QString lastConversionNotice() const override { return conversionNotice; }
    QString lastConversionFailureReason() const override { return conversionFailureReason; }

    // Holds file names without folders, so expected entries do not depend on where the test keeps
    // its files.
    QStringList calls;
    bool failCreation = false;
    QString conversionNotice;
    QString conversionFailureReason;

private:
    QString m_open;
    QHash<QString, std::deque<int>> m_openResults;
    std::deque<int> m_conversionResults;
};
