/*
 * Drives libxlsxwriter from an empty workbook to a file that has been read back. Fonts, formats
 * and sheets are handed out as plain pointers that the book owns; after save() or release() the
 * underlying book is gone, and adding a sheet or format fails. The first failure is kept, and
 * save() then gives up the file instead of writing it. A finished file is opened again as a zip
 * and its sheet sizes are compared with the rows counted before closing.
 */
#include "XlsxWriterBook.h"

#include "XlsxWriterFont.h"
#include "XlsxWriterFormat.h"
#include "XlsxWriterSheet.h"
#include "ZipDirectory.h"

#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

std::unique_ptr<XlsxWriterBook> XlsxWriterBook::create(const QString& path, const Options& options,
                                                       QString* error)
{
    // The writer is given a pointer into this buffer. Copying the QByteArray into
    // m_temporaryFolder below shares the buffer, so the pointer outlives this function; changing
    // that member later would break it.
    QByteArray folder = options.temporaryFolder.toLocal8Bit();
    lxw_workbook_options lxwOptions{};
    lxwOptions.constant_memory = options.constantMemory ? LXW_TRUE : LXW_FALSE;
    lxwOptions.tmpdir = folder.isEmpty() ? nullptr : folder.data();
    lxwOptions.use_zip64 = options.zip64 ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* book = workbook_new_opt(path.toLocal8Bit().constData(), &lxwOptions);
    if (!book) {
        if (error)
            *error = QStringLiteral("the workbook %1 could not be started").arg(path);
        return nullptr;
    }
    // The constructor is private, so std::make_unique cannot reach it.
    std::unique_ptr<XlsxWriterBook> made(new XlsxWriterBook(book, path));
    made->m_temporaryFolder = folder;
    return made;
}

XlsxWriterBook::XlsxWriterBook(lxw_workbook* book, QString path) : m_book(book), m_path(std::move(path))
{
}

XlsxWriterBook::~XlsxWriterBook()
{
    release();
}

// May be called repeatedly: the null pointer marks a book already freed, here or by save(), and
// the destructor relies on that.
void XlsxWriterBook::release()
{
    if (m_book)
        lxw_workbook_free(m_book);
    m_book = nullptr;
    // Sheets and formats point into the freed book; they must not be used any more.
    for (auto& sheet : m_sheets)
        sheet->m_sheet = nullptr;
}

bool XlsxWriterBook::fail(const QString& why)
{
    if (m_error.isEmpty())
        m_error = why;
    return false;
}

bool XlsxWriterBook::fail(int lxwError)
{
    return fail(QString::fromLocal8Bit(lxw_strerror(lxw_error(lxwError))));
}

XlsxWriterFont* XlsxWriterBook::addFont()
{
    // Each object is allocated on its own, so pointers handed out earlier survive when the list
    // grows.
    m_fonts.push_back(std::make_unique<XlsxWriterFont>());
    return m_fonts.back().get();
}

XlsxWriterFormat* XlsxWriterBook::addFormat()
{
    if (!m_book) {
        fail(QStringLiteral("the workbook is already saved"));
        return nullptr;
    }
    lxw_format* format = workbook_add_format(m_book);
    if (!format) {
        fail(QStringLiteral("no format could be added"));
        return nullptr;
    }
    m_formats.push_back(std::unique_ptr<XlsxWriterFormat>(new XlsxWriterFormat(*this, format)));
    return m_formats.back().get();
}

// Equal texts share a number: the first format gets 164, a second one 165, and the first text
// asked for again gives 164.
int XlsxWriterBook::addCustomNumFormat(const QString& text)
{
    const int known = int(m_customNumFormats.indexOf(text));
    if (known >= 0)
        return XlsxWriterFormat::firstCustomNumFormat + known;
    m_customNumFormats << text;
    return XlsxWriterFormat::firstCustomNumFormat + int(m_customNumFormats.size()) - 1;
}

QString XlsxWriterBook::customNumFormat(int number) const
{
    // Built-in numbers give a negative index and, like numbers not yet handed out, an empty text.
    const int index = number - XlsxWriterFormat::firstCustomNumFormat;
    return index >= 0 && index < m_customNumFormats.size() ? m_customNumFormats.at(index) : QString();
}

XlsxWriterSheet* XlsxWriterBook::addSheet(const QString& name)
{
    if (!m_book) {
        fail(QStringLiteral("the workbook is already saved"));
        return nullptr;
    }
    const QByteArray utf8 = name.toUtf8();
    // Checked separately because the error code says why a name is refused, while adding the sheet
    // reports failure only as null.
    const lxw_error invalid = workbook_validate_sheet_name(m_book, utf8.constData());
    if (invalid != LXW_NO_ERROR) {
        fail(int(invalid));
        return nullptr;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(m_book, utf8.constData());
    if (!sheet) {
        // In constant memory the sheet's temporary file is made here.
        fail(QStringLiteral("the sheet \"%1\" could not be added").arg(name));
        return nullptr;
    }
    m_sheets.push_back(std::unique_ptr<XlsxWriterSheet>(new XlsxWriterSheet(*this, sheet, name)));
    return m_sheets.back().get();
}

bool XlsxWriterBook::save()
{
    if (!m_book)
        return fail(QStringLiteral("the workbook is already saved"));
    bool columnsSet = true;
    // applyColumns() stands first in the condition so that it runs for every sheet, even after one
    // has failed.
    for (auto& sheet : m_sheets)
        columnsSet = sheet->applyColumns() && columnsSet;
    // The writer does not look at its own temporary files: rows that a full disk refused would
    // be missing from a file it calls saved. So their state is checked here, and their sizes
    // kept to compare with what the saved file holds.
    std::vector<qint64> rowBytes(m_sheets.size(), 0);
    for (size_t i = 0; i < m_sheets.size() && !hasFailed(); ++i) {
        lxw_worksheet* sheet = m_sheets[i]->m_sheet;
        // There is no such file when rows are kept in memory; the sheet's count then stays 0.
        FILE* rows = sheet ? sheet->optimize_tmpfile : nullptr;
        if (!rows)
            continue;
        // Cleared so that an old error is not reported. The stream can also carry an error flag
        // from an earlier write while errno stays 0, and EIO stands in then.
        errno = 0;
        if (std::fflush(rows) != 0 || std::ferror(rows)) {
            const int why = errno;
            fail(QStringLiteral("the rows of sheet \"%1\" could not be stored: %2")
                     .arg(m_sheets[i]->name(), QString::fromLocal8Bit(std::strerror(why ? why : EIO))));
            break;
        }
        // Read after the flush, the position is the number of bytes of rows written so far.
        rowBytes[i] = std::ftell(rows);
    }
    // Freeing the book without closing it is what keeps a partial file from being written.
    if (hasFailed() || !columnsSet) {
        release();
        return false;
    }
    // Closing writes the file and frees the book, whatever its result.
    const lxw_error error = workbook_close(m_book);
    // Cleared at once, or the destructor would free the book a second time.
    m_book = nullptr;
    for (auto& sheet : m_sheets)
        sheet->m_sheet = nullptr;
    if (error != LXW_NO_ERROR)
        return fail(int(error));
    return verifySaved(rowBytes);
}

bool XlsxWriterBook::verifySaved(const std::vector<qint64>& rowBytes)
{
    ZipDirectory saved;
    if (!saved.read(m_path))
        return fail(QStringLiteral("the saved file is incomplete: %1").arg(saved.error()));
    for (const char* part : {"[Content_Types].xml", "xl/workbook.xml", "xl/styles.xml"})
        if (!saved.contains(QString::fromLatin1(part)))
            return fail(QStringLiteral("the saved file lacks %1").arg(QString::fromLatin1(part)));
    // Parts are numbered from 1 in the order the sheets were added, so m_sheets[0] is sheet1.xml.
    // With 5000 bytes of rows, a part of 5000 bytes fails and one of 5001 passes.
    for (size_t i = 0; i < m_sheets.size(); ++i) {
        const qint64 size = saved.uncompressedSize(QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1));
        // A sheet holds its rows and more: its header and closing lines.
        if (size <= rowBytes[i])
            return fail(QStringLiteral("sheet \"%1\" is incomplete in the saved file").arg(m_sheets[i]->name()));
    }
    return true;
}
