#pragma once

#include "XlsxSheet.h"

#include <QString>

#include <memory>

// An .xlsx workbook read for its first sheet: the few calls the class-list import makes of a
// spreadsheet library (load, error message, first sheet), on liborcus. Outside files are
// bounded before they are read: the file size, its unpacked size (from the zip's directory,
// before anything is inflated), and the first sheet's rows, columns and cell texts.
class XlsxBook {
public:
    static constexpr qint64 maximumFileBytes = 20LL * 1024 * 1024;
    static constexpr qint64 maximumUnpackedBytes = 50LL * 1024 * 1024;
    static constexpr int maximumRows = 10000;
    static constexpr int maximumColumns = 256;
    static constexpr int maximumCellTextLength = 1000;

    XlsxBook();
    ~XlsxBook();
    XlsxBook(const XlsxBook&) = delete;
    XlsxBook& operator=(const XlsxBook&) = delete;

    // True when the file was read; otherwise errorMessage() says why.
    bool load(const QString& path);
    // Reads the workbook from memory, as load does after reading the file.
    bool loadBytes(const QByteArray& bytes);
    // The text of the last error, empty when there was none.
    QString errorMessage() const { return m_error; }
    // Only the first sheet (index 0) is kept; nothing (with an error message) otherwise.
    XlsxSheet* getSheet(int index);

    // Whether the zip's central directory lists an acceptable workbook; sets the error otherwise.
    bool checkZipDirectory(const QByteArray& bytes);

private:
    QString m_error;
    std::unique_ptr<XlsxSheet> m_firstSheet;
};
