#pragma once

#include <QList>
#include <QString>

// The records of one report query, or the reason it failed. A failed statement is not the same
// as a range without workouts: the pages tell the user the one and show an empty table for the
// other.
template <typename Record>
class ReportQueryResult {
public:
    ReportQueryResult() = default;
    explicit ReportQueryResult(QList<Record> records) : m_records(std::move(records)) {}

    static ReportQueryResult failure(const QString& message)
    {
        ReportQueryResult result;
        result.m_failed = true;
        result.m_errorMessage = message;
        return result;
    }

    bool failed() const { return m_failed; }
    // SQLite's message when the statement failed.
    QString errorMessage() const { return m_errorMessage; }
    const QList<Record>& records() const { return m_records; }
    qsizetype size() const { return m_records.size(); }
    bool isEmpty() const { return m_records.isEmpty(); }
    const Record& at(qsizetype i) const { return m_records.at(i); }
    auto begin() const { return m_records.cbegin(); }
    auto end() const { return m_records.cend(); }

private:
    QList<Record> m_records;
    QString m_errorMessage;
    bool m_failed = false;
};
