/*
 * Receives what liborcus reports while it parses a workbook and turns the cells of sheet 0 into
 * entries of the XlsxSheet given to the constructor. A shared text lands in a pool and a cell then
 * names it by index; numbers, booleans, dates and formula results arrive directly. Before a cell
 * is stored it has to pass admit(), which holds the limits and keeps the first reason for refusal.
 * Later sheets get a sink that discards everything. A refused cell does not stop the reading, so
 * refusal() has to be looked at afterwards.
 */
#include "XlsxImportFactory.h"

#include "Strings.h"
#include "XlsxSheet.h"
#include "XlsxWriterSheet.h"

#include <QDate>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace ss = orcus::spreadsheet;

// The pool of shared texts. An index is the position in order of arrival and stays valid, because
// entries are only added.
class XlsxImportFactory::SharedStrings final : public ss::iface::import_shared_strings {
public:
    size_t append(std::string_view s) override
    {
        m_pool.emplace_back(s);
        return m_pool.size() - 1;
    }
    // The reader may offer a text again; each call still gets its own index, which is all the
    // cells need.
    size_t add(std::string_view s) override { return append(s); }
    // The look of a run is dropped; only its text counts.
    void set_segment_font(size_t) override {}
    void set_segment_bold(bool) override {}
    void set_segment_italic(bool) override {}
    void set_segment_font_name(std::string_view) override {}
    void set_segment_font_size(double) override {}
    void set_segment_font_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override {}
    // A rich text is its runs joined.
    void append_segment(std::string_view s) override { m_segments.append(s); }
    size_t commit_segments() override
    {
        // With three texts in the pool, the joined runs become the fourth and the call returns 3.
        m_pool.push_back(std::move(m_segments));
        // A moved-from string has an unspecified value, so it is emptied before the runs of the
        // next text are appended.
        m_segments.clear();
        return m_pool.size() - 1;
    }

    // Null for an index past the pool. The pointer goes stale when the pool grows, so it is for
    // use at once, as in set_string.
    const std::string* at(size_t index) const { return index < m_pool.size() ? &m_pool[index] : nullptr; }

private:
    std::vector<std::string> m_pool;
    std::string m_segments;
};

// Cell addresses in the file's A1 form ("B3", "$C$10", "Sheet1!A1:D20"), as the reader asks for
// them while it reads a sheet's dimension and cell positions.
class XlsxImportFactory::ReferenceResolver final : public ss::iface::import_reference_resolver {
public:
    // Reads letters as the column and digits as the row, both zero-based in the result: "B3" gives
    // column 1, row 2, and "$AA$10" gives column 26 (1 * 26 + 1, less one), row 9. A missing part
    // reads as 0, so "C" is column 2, row 0. The sheet stays 0 whatever the prefix names.
    ss::src_address_t resolve_address(std::string_view address) override
    {
        if (const size_t bang = address.rfind('!'); bang != std::string_view::npos)
            address.remove_prefix(bang + 1);
        ss::src_address_t result{0, 0, 0};
        size_t at = 0;
        auto skipDollar = [&] {
            if (at < address.size() && address[at] == '$')
                ++at;
        };
        skipDollar();
        qint64 column = 0;
        while (at < address.size() && std::isalpha(static_cast<unsigned char>(address[at]))) {
            // Base 26 with A as 1. The cap keeps a long run of letters from overflowing, yet lies
            // above the 16384 columns of a sheet, so such a column stays out of range.
            column = std::min<qint64>(column * 26 + (std::toupper(static_cast<unsigned char>(address[at])) - 'A' + 1),
                                      1 << 20);
            ++at;
        }
        skipDollar();
        qint64 row = 0;
        while (at < address.size() && std::isdigit(static_cast<unsigned char>(address[at]))) {
            // Capped like the column; 1 << 24 is above the 1048576 rows of a sheet.
            row = std::min<qint64>(row * 10 + (address[at] - '0'), 1 << 24);
            ++at;
        }
        result.column = ss::col_t(std::max<qint64>(0, column - 1));
        result.row = ss::row_t(std::max<qint64>(0, row - 1));
        return result;
    }
    ss::src_range_t resolve_range(std::string_view range) override
    {
        // A single cell is a range from itself to itself. In "Sheet1!A1:D20" the first half
        // carries the sheet name, which resolve_address strips.
        const size_t colon = range.find(':');
        if (colon == std::string_view::npos) {
            const ss::src_address_t one = resolve_address(range);
            return {one, one};
        }
        return {resolve_address(range.substr(0, colon)), resolve_address(range.substr(colon + 1))};
    }
};

// Takes the cells of the sheets after the first and drops them. It holds no state, so one object
// serves all those sheets.
class XlsxImportFactory::IgnoredSheet final : public ss::iface::import_sheet {
public:
    void set_auto(ss::row_t, ss::col_t, std::string_view) override {}
    void set_string(ss::row_t, ss::col_t, ss::string_id_t) override {}
    void set_value(ss::row_t, ss::col_t, double) override {}
    void set_bool(ss::row_t, ss::col_t, bool) override {}
    void set_date_time(ss::row_t, ss::col_t, int, int, int, int, int, double) override {}
    void set_format(ss::row_t, ss::col_t, size_t) override {}
    void set_format(ss::row_t, ss::col_t, ss::row_t, ss::col_t, size_t) override {}
    void fill_down_cells(ss::row_t, ss::col_t, ss::row_t) override {}
    ss::range_size_t get_sheet_size() const override { return {1048576, 16384}; }
};

// Writes the cells of the first sheet. Texts go through the factory's setFirstSheetText, while
// numbers and booleans ask admit() here and then go straight to the target.
class XlsxImportFactory::RecordingSheet final : public ss::iface::import_sheet {
public:
    RecordingSheet(XlsxImportFactory& owner, XlsxSheet& target) : m_owner(owner), m_target(target), m_formula(*this) {}

    void set_auto(ss::row_t row, ss::col_t col, std::string_view s) override
    {
        // A value the reader could not type: a number when the whole text is one.
        bool isNumber = false;
        // The text " 42 " is stored as the number 42, while "42 kg" stays a text with its spaces
        // as they were.
        const double value = QString::fromUtf8(s.data(), qsizetype(s.size())).trimmed().toDouble(&isNumber);
        if (isNumber)
            set_value(row, col, value);
        else
            text(row, col, s);
    }
    void set_string(ss::row_t row, ss::col_t col, ss::string_id_t sindex) override
    {
        // An index outside the pool stores nothing, so the cell reads as empty.
        if (const std::string* s = m_owner.sharedString(sindex))
            text(row, col, *s);
    }
    void set_value(ss::row_t row, ss::col_t col, double value) override
    {
        if (m_owner.admit(row, col, 0))
            m_target.setNumber(row, col, value);
    }
    void set_bool(ss::row_t row, ss::col_t col, bool value) override
    {
        if (m_owner.admit(row, col, 0))
            m_target.setBoolean(row, col, value);
    }
    void set_date_time(ss::row_t row, ss::col_t col, int year, int month, int day, int hour, int minute,
                       double second) override
    {
        // As the spreadsheet itself holds it: days since 30 December 1899 and the fraction of the day.
        const QDate date(year, month, day);
        // 1 January 2024 at 18:00 becomes 45292 + 64800 / 86400 = 45292.75. An invalid date counts
        // as day 0, which leaves just the time of day.
        const double days = date.isValid() ? double(QDate(1899, 12, 30).daysTo(date)) : 0.0;
        set_value(row, col, days + (hour * 3600.0 + minute * 60.0 + second) / 86400.0);
    }
    // Formats are not recorded, so a cell that is merely formatted does not widen the used rows
    // and columns.
    void set_format(ss::row_t, ss::col_t, size_t) override {}
    void set_format(ss::row_t, ss::col_t, ss::row_t, ss::col_t, size_t) override {}
    void fill_down_cells(ss::row_t, ss::col_t, ss::row_t) override {}
    ss::range_size_t get_sheet_size() const override { return {1048576, 16384}; }
    ss::iface::import_formula* get_formula() override { return &m_formula; }

    void text(ss::row_t row, ss::col_t col, std::string_view s)
    {
        m_owner.setFirstSheetText(row, col, QString::fromUtf8(s.data(), qsizetype(s.size())));
    }

private:
    // A formula cell counts by its cached result; one without a result stays empty.
    class Formula final : public ss::iface::import_formula {
    public:
        explicit Formula(RecordingSheet& sheet) : m_sheet(sheet) {}
        // One Formula object serves every formula cell of the sheet. The position is kept for the
        // result that follows, so it has to be set before a set_result call.
        void set_position(ss::row_t row, ss::col_t col) override
        {
            m_row = row;
            m_col = col;
        }
        void set_formula(ss::formula_grammar_t, std::string_view) override {}
        void set_shared_formula_index(size_t) override {}
        // Results are stored as they arrive, through the same limits as plain cells, which leaves
        // commit() nothing to do.
        void set_result_string(std::string_view value) override { m_sheet.text(m_row, m_col, value); }
        void set_result_value(double value) override { m_sheet.set_value(m_row, m_col, value); }
        void set_result_bool(bool value) override { m_sheet.set_bool(m_row, m_col, value); }
        void set_result_empty() override {}
        void commit() override {}

    private:
        RecordingSheet& m_sheet;
        ss::row_t m_row = 0;
        ss::col_t m_col = 0;
    };

    XlsxImportFactory& m_owner;
    XlsxSheet& m_target;
    Formula m_formula;
};

// The recording sheet receives *this before construction has finished. It may only keep the
// reference at that point, not call the factory.
XlsxImportFactory::XlsxImportFactory(XlsxSheet& firstSheet, int maximumRows, int maximumColumns,
                                     int maximumTextLength)
    : m_target(firstSheet)
    , m_maximumRows(maximumRows)
    , m_maximumColumns(maximumColumns)
    , m_maximumTextLength(maximumTextLength)
    , m_strings(std::make_unique<SharedStrings>())
    , m_first(std::make_unique<RecordingSheet>(*this, firstSheet))
    , m_ignored(std::make_unique<IgnoredSheet>())
    , m_resolver(std::make_unique<ReferenceResolver>())
{
}

// Defined here because the unique_ptr members need the nested classes complete, and the header
// only declares them.
XlsxImportFactory::~XlsxImportFactory() = default;

ss::iface::import_shared_strings* XlsxImportFactory::get_shared_strings()
{
    return m_strings.get();
}

ss::iface::import_reference_resolver* XlsxImportFactory::get_reference_resolver(ss::formula_ref_context_t)
{
    return m_resolver.get();
}

ss::iface::import_sheet* XlsxImportFactory::append_sheet(ss::sheet_t sheet_index, std::string_view name)
{
    if (sheet_index < 0)
        return nullptr;
    // The list has to cover the index before get_sheet is called below, since that refuses an
    // index beyond it. Sheets may therefore arrive in any order, with empty names in the gaps.
    if (size_t(sheet_index) >= m_sheetNames.size())
        m_sheetNames.resize(size_t(sheet_index) + 1);
    m_sheetNames[size_t(sheet_index)] = std::string(name);
    return get_sheet(sheet_index);
}

ss::iface::import_sheet* XlsxImportFactory::get_sheet(std::string_view name)
{
    // The first sheet of that name wins.
    for (size_t i = 0; i < m_sheetNames.size(); ++i) {
        if (m_sheetNames[i] == name)
            return get_sheet(ss::sheet_t(i));
    }
    return nullptr;
}

ss::iface::import_sheet* XlsxImportFactory::get_sheet(ss::sheet_t sheet_index)
{
    if (sheet_index < 0 || size_t(sheet_index) >= m_sheetNames.size())
        return nullptr;
    if (sheet_index == 0) {
        // Set as soon as the sheet is asked for, so an existing sheet without cells can be told
        // from a missing one.
        m_hasFirstSheet = true;
        return m_first.get();
    }
    return m_ignored.get();
}

const std::string* XlsxImportFactory::sharedString(size_t index) const
{
    return m_strings->at(index);
}

// Decides whether a cell may be stored. Numbers and booleans pass a text length of 0, so only
// their position is tested. A negative position is turned away without a reason being kept.
bool XlsxImportFactory::admit(int row, int col, size_t textLength)
{
    QString reason;
    if (row < 0 || col < 0)
        return false;
    // Positions are zero-based, so a limit of 10000 admits rows 0 to 9999 and refuses row 10000. A
    // text exactly as long as its limit still passes.
    if (row >= m_maximumRows)
        reason = Strings::localized(QStringLiteral("EXCEL_TOO_MANY_ROWS")).arg(m_maximumRows);
    else if (col >= m_maximumColumns)
        reason = Strings::localized(QStringLiteral("EXCEL_TOO_MANY_COLUMNS")).arg(m_maximumColumns);
    else if (textLength > size_t(m_maximumTextLength))
        reason = Strings::localized(QStringLiteral("EXCEL_CELL_TOO_LONG"))
                     .arg(QString::number(m_maximumTextLength), QString::number(row + 1));
    if (reason.isEmpty())
        return true;
    // Later refusals leave the first reason in place, so the message names the first cell that
    // broke a limit.
    if (m_refusal.isEmpty())
        m_refusal = reason;
    return false;
}

void XlsxImportFactory::setFirstSheetText(int row, int col, const QString& text)
{
    // A control character a spreadsheet program left in a cell is dropped, as the export drops it.
    if (admit(row, col, size_t(text.size())))
        m_target.setText(row, col, XlsxWriterSheet::storableText(text));
}

// Shares admit() with the recording sheet, so cells from either source meet the same limits and
// the same single refusal.
void XlsxImportFactory::setFirstSheetNumber(int row, int col, double value)
{
    if (admit(row, col, 0))
        m_target.setNumber(row, col, value);
}

void XlsxImportFactory::setFirstSheetBoolean(int row, int col, bool value)
{
    if (admit(row, col, 0))
        m_target.setBoolean(row, col, value);
}
