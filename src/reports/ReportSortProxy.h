#pragma once

#include <QAbstractProxyModel>
#include <QList>
#include <QVariant>

#include <functional>

// The role under which a report table gives a cell's sort value.
inline constexpr int ReportSortRole = Qt::UserRole + 1;

// Whether one sort value goes before another, as a table header sorts: numbers, dates and times
// by value, anything else as text; a missing value goes last.
bool reportSortLess(const QVariant& left, const QVariant& right);

// The positions 0 .. keys.size()-1 in the order of their keys, in a stable sort (equal keys keep
// their order in either direction). Empty when `cancelled` said so on the way.
QList<int> reportSortOrder(const QList<QVariant>& keys, Qt::SortOrder order,
                           const std::function<bool()>& cancelled = {});

// A report table as it is shown: the model's rows in an order that is worked out elsewhere (the
// refill that read the rows sorts them on its worker, so a district's year never sorts on the
// window's thread). A header click asks the page's sorter; without one the proxy sorts at once.
class ReportSortProxy final : public QAbstractProxyModel {
    Q_OBJECT
public:
    // True when the sorter takes the sort over (and hands its order back with setOrder); false
    // leaves it to the proxy, at once.
    using Sorter = std::function<bool(int column, Qt::SortOrder order)>;

    explicit ReportSortProxy(QObject* parent = nullptr);

    void setSourceModel(QAbstractItemModel* source) override;
    void setSorter(Sorter sorter) { m_sorter = std::move(sorter); }

    // The sort the header shows; -1 when the rows are in the model's own order.
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // The model rows in the order to show, taken at the model's next reset (a refill hands its
    // rows and their order over together); none keeps the model's order.
    void setNextOrder(QList<int> order) { m_nextOrder = std::move(order); m_hasNextOrder = true; }
    // Shows the rows in this order now (a sort that came back).
    void setOrder(QList<int> order);
    // The model row of every shown row, in the order shown.
    QList<int> arrangedSourceRows() const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;

private:
    void adopt(QList<int> order);
    QList<int> sortedHere(int column, Qt::SortOrder order) const;
    int sourceRow(int row) const { return m_order.isEmpty() ? row : m_order.at(row); }

    Sorter m_sorter;
    QList<int> m_order; // empty: the model's own order
    QList<int> m_rowOf; // the inverse of m_order
    QList<int> m_nextOrder;
    bool m_hasNextOrder = false;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    int m_removing = -1;
};
