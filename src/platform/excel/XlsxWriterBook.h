#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

struct lxw_workbook;
class XlsxWriterFont;
class XlsxWriterFormat;
class XlsxWriterSheet;

// An .xlsx workbook being written (libxlsxwriter). Fonts, formats and sheets belong to the
// book and live until it is released. Nothing reaches the file until save(), which writes it
// once; a book released unsaved leaves no file. Failures are kept: lastError() names the first.
class XlsxWriterBook {
public:
    struct Options {
        // Rows are written to a temporary file as they are finished, so memory does not grow
        // with the sheet; rows must then be written in order.
        bool constantMemory = false;
        // Where those temporary files go; empty is the system's temporary folder.
        QString temporaryFolder;
        // Allows parts of the file beyond 4 GB.
        bool zip64 = false;
    };

    // Nothing (with the reason in *error) when the writer refuses the book.
    static std::unique_ptr<XlsxWriterBook> create(const QString& path, const Options& options,
                                                  QString* error = nullptr);
    ~XlsxWriterBook();
    XlsxWriterBook(const XlsxWriterBook&) = delete;
    XlsxWriterBook& operator=(const XlsxWriterBook&) = delete;

    XlsxWriterFont* addFont();
    XlsxWriterFormat* addFormat();
    // The number a format's setNumFormat takes for the custom format text.
    int addCustomNumFormat(const QString& text);
    QString customNumFormat(int number) const;
    // A new last sheet; nothing when the name is refused (too long, a character Excel does not
    // allow in sheet names, or taken).
    XlsxWriterSheet* addSheet(const QString& name);

    // Sets the columns and writes the file. False when anything written before failed.
    bool save();
    // Frees the book; unsaved, nothing is written.
    void release();

    QString path() const { return m_path; }
    bool hasFailed() const { return !m_error.isEmpty(); }
    QString lastError() const { return m_error; }

private:
    friend class XlsxWriterSheet;
    friend class XlsxWriterFormat;
    XlsxWriterBook(lxw_workbook* book, QString path);
    // Keeps the first failure; always false, so a caller can return it.
    bool fail(const QString& why);
    bool fail(int lxwError);
    // Whether the file on disk holds every part, each sheet at least as large as its rows.
    bool verifySaved(const std::vector<qint64>& rowBytes);

    lxw_workbook* m_book;
    QString m_path;
    QByteArray m_temporaryFolder; // the writer keeps the pointer
    QString m_error;
    std::vector<std::unique_ptr<XlsxWriterFont>> m_fonts;
    std::vector<std::unique_ptr<XlsxWriterFormat>> m_formats;
    std::vector<std::unique_ptr<XlsxWriterSheet>> m_sheets;
    QStringList m_customNumFormats;
};
