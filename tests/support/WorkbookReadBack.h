#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// A workbook as openpyxl reads it (tests/support/xlsx_dump.py), for tests that check what a
// spreadsheet program would see.
class WorkbookReadBack {
public:
    // False, with the reason in error(), when no reader is set up or the file is unreadable.
    bool read(const QString& path);
    QString error() const { return m_error; }

    QStringList sheetNames() const;
    QJsonObject sheet(const QString& name) const;
    // Rows of the named sheet; a cell is null or {"v", "t", "fmt", "bold", "align"}.
    QJsonArray rows(const QString& name) const;
    QJsonObject cell(const QString& sheetName, int row, int col) const;
    // The column's width as stored, or a negative number when it has none.
    double width(const QString& sheetName, int col) const;

private:
    QJsonObject m_book;
    QString m_error;
};
