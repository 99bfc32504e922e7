/*
 * Shows a flat source table in another row order without touching the source. The order is kept as
 * two arrays that are inverses of each other, m_order from shown row to source row and m_rowOf
 * back; both empty means the source's own order. It comes from a sort done here, from setOrder, or
 * from an order handed in before a source reset, and adopt stores it. Row counts come straight
 * from the source, so the arrays have to follow a source change before its end signal goes out.
 */
#include "ReportSortProxy.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <algorithm>
#include <numeric>

bool reportSortLess(const QVariant& left, const QVariant& right)
{
    // A missing key counts as greater than a present one and two missing keys as equal. Ascending
    // order therefore puts them last and descending order first.
    if (!left.isValid())
        return false;
    if (!right.isValid())
        return true;
    // The left key's type picks the comparison and the right key is converted to it, so the keys
    // of one column need a common type for a consistent order. Numbers given as text sort as text:
    // "10" before "9".
    switch (left.userType()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Bool:
        return left.toLongLong() < right.toLongLong();
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return left.toULongLong() < right.toULongLong();
    case QMetaType::Float:
    case QMetaType::Double:
        return left.toDouble() < right.toDouble();
    case QMetaType::QDate:
        return left.toDate() < right.toDate();
    case QMetaType::QTime:
        return left.toTime() < right.toTime();
    case QMetaType::QDateTime:
        return left.toDateTime() < right.toDateTime();
    default:
        return left.toString().compare(right.toString(), Qt::CaseSensitive) < 0;
    }
}

namespace {
struct SortCancelled {};
}

QList<int> reportSortOrder(const QList<QVariant>& keys, Qt::SortOrder order, const std::function<bool()>& cancelled)
{
    QList<int> rows(keys.size());
    std::iota(rows.begin(), rows.end(), 0);
    quint32 comparisons = 0;
    // The sort offers no way to stop, so a cancelled one leaves by throwing. The question is put
    // once in 65536 comparisons, and an empty `cancelled` is not asked at all.
    const auto less = [&](int a, int b) {
        if (cancelled && (++comparisons & 0xffff) == 0 && cancelled())
            throw SortCancelled{};
        return reportSortLess(keys.at(a), keys.at(b));
    };
    try {
        // Descending swaps the arguments instead of reversing the result, which would turn equal
        // keys round: keys 3, 1, 3 give rows 0, 2, 1, where a reversed ascending order gives 2, 0,
        // 1.
        if (order == Qt::AscendingOrder)
            std::stable_sort(rows.begin(), rows.end(), less);
        else
            std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) { return less(b, a); });
    } catch (const SortCancelled&) {
        return {};
    }
    return rows;
}

ReportSortProxy::ReportSortProxy(QObject* parent) : QAbstractProxyModel(parent) {}

void ReportSortProxy::setSourceModel(QAbstractItemModel* source)
{
    beginResetModel();
    if (QAbstractItemModel* old = sourceModel())
        old->disconnect(this);
    QAbstractProxyModel::setSourceModel(source);
    m_order.clear();
    m_rowOf.clear();
    if (source) {
        connect(source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
        connect(source, &QAbstractItemModel::modelReset, this, [this] {
            // The flag tells an empty order that was handed over, meaning the source's own order,
            // from none handed over at all.
            const bool handed = m_hasNextOrder;
            QList<int> order = std::move(m_nextOrder);
            m_nextOrder.clear();
            m_hasNextOrder = false;
            // Rows that came without their order are sorted here, as the header shows.
            if (!handed && m_sortColumn >= 0)
                order = sortedHere(m_sortColumn, m_sortOrder);
            adopt(order.size() == sourceModel()->rowCount() ? std::move(order) : QList<int>());
            endResetModel();
        });
        connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                [this](const QModelIndex&, int first, int last) {
                    // Neighbouring source rows may lie scattered in the shown order, which one
                    // removal signal cannot express, so a range becomes a reset.
                    if (first != last) {
                        m_removing = -2;
                        beginResetModel();
                        return;
                    }
                    m_removing = m_rowOf.isEmpty() ? first : m_rowOf.at(first);
                    beginRemoveRows({}, m_removing, m_removing);
                });
        connect(source, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex&, int first, int last) {
            if (m_removing == -2) {
                adopt({});
                endResetModel();
            } else if (!m_order.isEmpty()) {
                // With order 2, 0, 3, 1 and source row 1 going, shown row 3 drops out and the
                // higher source rows move down: 1, 0, 2.
                m_order.removeAt(m_removing);
                for (int& row : m_order)
                    if (row > first)
                        row -= last - first + 1;
                adopt(std::move(m_order));
                endRemoveRows();
            } else {
                endRemoveRows();
            }
            m_removing = -1;
        });
        connect(source, &QAbstractItemModel::dataChanged, this, [this] {
            if (rowCount() > 0)
                emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        });
        connect(source, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged);
    }
    endResetModel();
}

void ReportSortProxy::adopt(QList<int> order)
{
    m_order = std::move(order);
    m_rowOf.clear();
    if (m_order.isEmpty())
        return;
    // The order must hold each source row once: 2, 0, 1 gives the inverse 1, 2, 0.
    m_rowOf.resize(m_order.size());
    for (int shown = 0; shown < m_order.size(); ++shown)
        m_rowOf[m_order.at(shown)] = shown;
}

void ReportSortProxy::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= columnCount()) {
        m_sortColumn = -1;
        m_sortOrder = Qt::AscendingOrder;
        setOrder({});
        return;
    }
    m_sortColumn = column;
    m_sortOrder = order;
    if (m_sorter && m_sorter(column, order))
        return;
    setOrder(sortedHere(column, order));
}

QList<int> ReportSortProxy::sortedHere(int column, Qt::SortOrder order) const
{
    QList<QVariant> keys;
    const int rows = sourceModel() ? sourceModel()->rowCount() : 0;
    keys.reserve(rows);
    for (int row = 0; row < rows; ++row)
        keys.append(sourceModel()->index(row, column).data(ReportSortRole));
    return reportSortOrder(keys, order);
}

void ReportSortProxy::setOrder(QList<int> order)
{
    // A sort that comes back after the number of rows has changed no longer fits and is dropped.
    if (sourceModel() && !order.isEmpty() && order.size() != sourceModel()->rowCount())
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Selections and other persistent indexes are turned into source indexes while the old order
    // still stands, then mapped back through the new one; after adopt they would point at other
    // rows.
    const QModelIndexList before = persistentIndexList();
    QList<QModelIndex> sources;
    sources.reserve(before.size());
    for (const QModelIndex& index : before)
        sources.append(mapToSource(index));
    adopt(std::move(order));
    QModelIndexList after;
    after.reserve(sources.size());
    for (const QModelIndex& source : sources)
        after.append(mapFromSource(source));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

QList<int> ReportSortProxy::arrangedSourceRows() const
{
    if (!m_order.isEmpty())
        return m_order;
    QList<int> rows(rowCount());
    std::iota(rows.begin(), rows.end(), 0);
    return rows;
}

QModelIndex ReportSortProxy::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex ReportSortProxy::parent(const QModelIndex&) const
{
    return {};
}

int ReportSortProxy::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !sourceModel() ? 0 : sourceModel()->rowCount();
}

int ReportSortProxy::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !sourceModel() ? 0 : sourceModel()->columnCount();
}

bool ReportSortProxy::hasChildren(const QModelIndex& parent) const
{
    return !parent.isValid() && rowCount() > 0;
}

QModelIndex ReportSortProxy::mapToSource(const QModelIndex& proxyIndex) const
{
    if (!proxyIndex.isValid() || !sourceModel() || proxyIndex.row() >= rowCount())
        return {};
    return sourceModel()->index(sourceRow(proxyIndex.row()), proxyIndex.column());
}

QModelIndex ReportSortProxy::mapFromSource(const QModelIndex& sourceIndex) const
{
    if (!sourceIndex.isValid() || sourceIndex.row() >= rowCount())
        return {};
    // An empty m_rowOf means that shown and source rows are numbered alike.
    const int row = m_rowOf.isEmpty() ? sourceIndex.row() : m_rowOf.at(sourceIndex.row());
    return createIndex(row, sourceIndex.column());
}
