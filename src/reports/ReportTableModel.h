#pragma once

#include "ReportSortProxy.h"

#include <QAbstractTableModel>
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

// One column of a report table: its identifier, its header title, the text a cell shows and the
// value the column sorts by (the shown value when none is given).
template <typename Row>
struct ReportTableColumn {
    QString identifier;
    QString title;
    std::function<QVariant(const Row&)> text;
    std::function<QVariant(const Row&)> sortKey = {};
    bool numeric = false;
};


// A report page's rows as a read-only table, in the order they were made (the page's proxy shows
// them sorted). Every row keeps its own record, so a row found through a sorted view is always
// the row the user sees. Total rows show bold on a background.
template <typename Row>
class ReportTableModel final : public QAbstractTableModel {
public:
    using Column = ReportTableColumn<Row>;

    explicit ReportTableModel(QList<Column> columns, QObject* parent = nullptr)
        : QAbstractTableModel(parent), m_columns(std::move(columns))
    {
    }

    void setRows(QList<Row> rows)
    {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }
    const QList<Row>& rows() const { return m_rows; }
    const Row& rowAt(int row) const { return m_rows.at(row); }
    const QList<Column>& columns() const { return m_columns; }

    // What a cell sorts by: the column's sort key, else its text.
    static QVariant sortValue(const Column& column, const Row& row)
    {
        return column.sortKey ? column.sortKey(row) : column.text(row);
    }

    // The rows' order by a column, as the table's header sorts them; empty when cancelled.
    static QList<int> sortedOrder(const QList<Row>& rows, const Column& column, Qt::SortOrder order,
                                  const std::function<bool()>& cancelled = {})
    {
        QList<QVariant> keys;
        keys.reserve(rows.size());
        for (const Row& row : rows) {
            keys.append(sortValue(column, row));
            if (cancelled && (keys.size() & 0xfff) == 0 && cancelled())
                return {};
        }
        return reportSortOrder(keys, order, cancelled);
    }

    // Takes out the rows that match; the number taken.
    qsizetype removeRowsWhere(const std::function<bool(const Row&)>& match)
    {
        qsizetype removed = 0;
        for (int row = int(m_rows.size()) - 1; row >= 0; --row) {
            if (!match(m_rows.at(row)))
                continue;
            beginRemoveRows({}, row, row);
            m_rows.removeAt(row);
            endRemoveRows();
            ++removed;
        }
        return removed;
    }

    void setTotalRowTest(std::function<bool(const Row&)> isTotal) { m_isTotal = std::move(isTotal); }
    bool isTotalRow(int row) const { return m_isTotal && row >= 0 && row < m_rows.size() && m_isTotal(m_rows.at(row)); }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_columns.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns.size())
            return {};
        const Column& column = m_columns.at(index.column());
        const Row& row = m_rows.at(index.row());
        switch (role) {
        case Qt::DisplayRole:
            return column.text(row);
        case ReportSortRole:
            return sortValue(column, row);
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::AlignVCenter | (column.numeric ? Qt::AlignRight : Qt::AlignLeft));
        case Qt::FontRole:
            if (isTotalRow(index.row())) {
                QFont bold;
                bold.setBold(true);
                return bold;
            }
            return {};
        case Qt::BackgroundRole:
            if (isTotalRow(index.row()))
                return QBrush(QColor(0xdd, 0xe6, 0xf0));
            return {};
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
            return {};
        if (role == Qt::DisplayRole)
            return m_columns.at(section).title;
        return {};
    }

private:
    QList<Column> m_columns;
    QList<Row> m_rows;
    std::function<bool(const Row&)> m_isTotal;
};
