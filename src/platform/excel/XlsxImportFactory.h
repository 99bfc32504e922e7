#pragma once

#include <orcus/spreadsheet/import_interface.hpp>

#include <QString>

#include <memory>
#include <string>
#include <vector>

class XlsxSheet;

// What liborcus hands over while it reads an .xlsx file, recorded for the first sheet only:
// shared and inline strings (rich-text runs joined), numbers, booleans, dates as serial day
// numbers, and formula cells by their cached result. Cells past the row and column limits and
// over-long texts are not stored; the first such case is kept as the reason to refuse the file.
class XlsxImportFactory final : public orcus::spreadsheet::iface::import_factory {
public:
    XlsxImportFactory(XlsxSheet& firstSheet, int maximumRows, int maximumColumns, int maximumTextLength);
    ~XlsxImportFactory() override;

    orcus::spreadsheet::iface::import_shared_strings* get_shared_strings() override;
    orcus::spreadsheet::iface::import_reference_resolver* get_reference_resolver(
        orcus::spreadsheet::formula_ref_context_t context) override;
    orcus::spreadsheet::iface::import_sheet* append_sheet(orcus::spreadsheet::sheet_t sheet_index,
                                                          std::string_view name) override;
    orcus::spreadsheet::iface::import_sheet* get_sheet(std::string_view name) override;
    orcus::spreadsheet::iface::import_sheet* get_sheet(orcus::spreadsheet::sheet_t sheet_index) override;
    void finalize() override {}

    bool hasFirstSheet() const { return m_hasFirstSheet; }
    // Empty while every cell of the first sheet was within the limits.
    QString refusal() const { return m_refusal; }

    // A text cell of the first sheet, as liborcus or the reader itself found it.
    void setFirstSheetText(int row, int col, const QString& text);
    // A number or boolean cell of the first sheet that the reader itself found.
    void setFirstSheetNumber(int row, int col, double value);
    void setFirstSheetBoolean(int row, int col, bool value);

    // For the recording sheet.
    const std::string* sharedString(size_t index) const;
    bool admit(int row, int col, size_t textLength);

private:
    class SharedStrings;
    class RecordingSheet;
    class IgnoredSheet;
    class ReferenceResolver;

    XlsxSheet& m_target;
    int m_maximumRows;
    int m_maximumColumns;
    int m_maximumTextLength;
    bool m_hasFirstSheet = false;
    QString m_refusal;
    std::unique_ptr<SharedStrings> m_strings;
    std::unique_ptr<RecordingSheet> m_first;
    std::unique_ptr<IgnoredSheet> m_ignored;
    std::unique_ptr<ReferenceResolver> m_resolver;
    std::vector<std::string> m_sheetNames;
};
