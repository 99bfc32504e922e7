/*
 * Builds test workbooks in two ways: an XlsxFixture object writes one through libxlsxwriter, while
 * the static methods put a package together by hand, so that a test decides the XML and the zip
 * records itself. An object is used in a fixed order: sheet() adds a sheet and makes it the
 * current one, the cell methods write into that sheet, and close() puts the file on disk. The
 * static methods share no state with an object; they return the zip as bytes, which writeFile()
 * then stores.
 */
#pragma once

#include "ZipFixture.h"

#include <xlsxwriter.h>

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QVariant>

// Workbooks written for a test with libxlsxwriter: one call per cell, the kinds the readers meet.
class XlsxFixture {
public:
    explicit XlsxFixture(const QString& path, bool inlineStrings = false) : m_path(path)
    {
        // The braces zero the struct, so the options that are not set here keep the library's
        // defaults.
        lxw_workbook_options options{};
        // In constant-memory mode the library writes text into the cells instead of a shared
        // string table. It also flushes a row as soon as a later one is begun, so with
        // inlineStrings a test must write its rows in ascending order.
        options.constant_memory = inlineStrings ? LXW_TRUE : LXW_FALSE;
        m_book = workbook_new_opt(path.toUtf8().constData(), &options);
        m_format = workbook_add_format(m_book);
        format_set_bold(m_format);
    }
    // Closes a workbook the test left open, but drops the result; a test that depends on the file
    // calls close() itself and checks it.
    ~XlsxFixture() { close(); }

    // Later cell calls go to the sheet added last, so one sheet must be finished before the next
    // is added. With a null name the library picks its own, such as Sheet1.
    lxw_worksheet* sheet(const char* name = nullptr)
    {
        m_sheet = workbook_add_worksheet(m_book, name);
        return m_sheet;
    }
    void text(int row, int col, const QString& text)
    {
        worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(col), text.toUtf8().constData(), nullptr);
    }
    void number(int row, int col, double value)
    {
        worksheet_write_number(m_sheet, lxw_row_t(row), lxw_col_t(col), value, nullptr);
    }
    void boolean(int row, int col, bool value)
    {
        worksheet_write_boolean(m_sheet, lxw_row_t(row), lxw_col_t(col), value ? 1 : 0, nullptr);
    }
    // The library does not calculate: `cached` is stored beside the formula as its result, and a
    // reader that does not calculate either sees just that number.
    void formula(int row, int col, const char* formula, double cached)
    {
        worksheet_write_formula_num(m_sheet, lxw_row_t(row), lxw_col_t(col), formula, nullptr, cached);
    }
    void formattedBlank(int row, int col)
    {
        // The format is what makes this cell exist in the file: the library ignores a blank
        // written without one.
        worksheet_write_blank(m_sheet, lxw_row_t(row), lxw_col_t(col), m_format);
    }
    // A text in two runs, the second bold.
    void richText(int row, int col, const char* first, const char* second)
    {
        lxw_rich_string_tuple a{nullptr, const_cast<char*>(first)};
        lxw_rich_string_tuple b{m_format, const_cast<char*>(second)};
        // The library finds the end of the runs by the closing null pointer, so it must stay last.
        lxw_rich_string_tuple* runs[] = {&a, &b, nullptr};
        worksheet_write_rich_string(m_sheet, lxw_row_t(row), lxw_col_t(col), runs, nullptr);
    }
    // A row of values: QString for text, double or int for numbers, an invalid QVariant skips.
    void row(int row, const QVariantList& values)
    {
        for (int col = 0; col < values.size(); ++col) {
            const QVariant& value = values.at(col);
            // The column still advances, so a skipped value leaves a gap: {"Ann", QVariant(), 5}
            // fills columns 0 and 2.
            if (!value.isValid())
                continue;
            if (value.typeId() == QMetaType::QString)
                text(row, col, value.toString());
            else
                number(row, col, value.toDouble());
        }
    }
    // The file is written here, not by the cell calls, so it can be loaded only afterwards. A
    // second call does nothing and returns true.
    bool close()
    {
        if (!m_book)
            return true;
        const lxw_error error = workbook_close(m_book);
        // workbook_close() frees the workbook along with its sheets and formats. Clearing the
        // pointer keeps the destructor from closing it again; no cell may be written after this.
        m_book = nullptr;
        return error == LXW_NO_ERROR;
    }

    // A zip of stored entries; `declaredSize`, when not negative, replaces every entry's
    // unpacked size in the central directory.
    static QByteArray storedZip(const QList<QPair<QByteArray, QByteArray>>& entries, qint64 declaredSize = -1)
    {
        QList<ZipFixture::Entry> zipped;
        for (const auto& [name, data] : entries) {
            ZipFixture::Entry entry = ZipFixture::stored(name, data);
            // Only the stated size changes, not the data, so a part of a few bytes can claim to
            // unpack to many megabytes.
            entry.declaredSize = declaredSize;
            zipped << entry;
        }
        return ZipFixture::zip(zipped);
    }

    // A workbook of one sheet whose <sheetData> is given as XML, packed as a program that
    // writes its text inline does. `absoluteSheetPath` names the sheet part as openpyxl does.
    static QByteArray sheetWorkbook(const QByteArray& sheetData, bool absoluteSheetPath = false)
    {
        const QByteArray types = R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
                                 R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
                                 R"(<Default Extension="xml" ContentType="application/xml"/>)"
                                 R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
                                 R"(<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/></Types>)";
        // A reader follows a chain: this part leads to xl/workbook.xml, whose sheet entry carries
        // r:id "rId1", and the workbook's own relationships turn that id into the sheet part. Ids
        // count per relationships part, so the two "rId1" do not clash.
        const QByteArray rootRels = R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
                                    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)";
        const QByteArray workbook = R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
                                    R"(<sheets><sheet name="Sheet" sheetId="1" r:id="rId1"/></sheets></workbook>)";
        // A relative target starts from the workbook's folder, xl/, and one with a leading slash
        // from the root of the package, so both spellings lead to xl/worksheets/sheet1.xml.
        const QByteArray bookRels = QByteArray(R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
                                               R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target=")")
            + (absoluteSheetPath ? "/xl/worksheets/sheet1.xml" : "worksheets/sheet1.xml") + R"("/></Relationships>)";
        // The rows go in unescaped and unchecked, so broken markup or stray bytes reach the reader
        // as given. The package has no shared string table, so text cells must carry their text
        // themselves.
        const QByteArray sheetXml = R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)"
            + sheetData + "</sheetData></worksheet>";
        return storedZip({{"[Content_Types].xml", types},
                          {"_rels/.rels", rootRels},
                          {"xl/workbook.xml", workbook},
                          {"xl/_rels/workbook.xml.rels", bookRels},
                          {"xl/worksheets/sheet1.xml", sheetXml}});
    }

    static bool writeFile(const QString& path, const QByteArray& bytes) { return ZipFixture::writeFile(path, bytes); }

private:
    QString m_path;
    lxw_workbook* m_book = nullptr;
    // Owned by the workbook, as m_format is; null until sheet() is called, which must come before
    // any cell.
    lxw_worksheet* m_sheet = nullptr;
    lxw_format* m_format = nullptr;
};
