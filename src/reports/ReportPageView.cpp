/*
 * Builds a page's widgets around a sorting proxy and translates between what the table shows and
 * what the model holds. A column's place in m_identifiers is its logical column in the table and
 * its index in m_checkBoxes, so the three must stay in step. Rows read from the table are proxy
 * rows and are mapped back before they leave the class. No signal here ties a check box to its
 * column: callers use setColumnHidden and updateCheckBox for that.
 */
#include "ReportPageView.h"

#include "ReportTableModel.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// These limits apply only to the automatic first sizing; they are not set on the header.
constexpr int kMinimumColumnWidth = 40;
constexpr int kMaximumColumnWidth = 260;
// Check boxes per line above the table, so the workouts page's 24 still fit a laptop screen.
constexpr int kCheckBoxesPerLine = 8;
}

ReportPageView::ReportPageView(QAbstractItemModel* model, QStringList identifiers, const QStringList& titles,
                               QTableView* table)
    : m_identifiers(std::move(identifiers))
{
    m_widget = new QWidget;
    auto* layout = new QVBoxLayout(m_widget);
    auto* top = new QHBoxLayout;
    m_checkBoxGrid = new QGridLayout;
    m_checkBoxGrid->setHorizontalSpacing(12);
    m_checkBoxGrid->setVerticalSpacing(2);
    for (int i = 0; i < m_identifiers.size(); ++i) {
        // value gives an empty caption when there are fewer titles than identifiers. With eight
        // boxes per line, box 9 lands in row 1, column 1.
        auto* box = new QCheckBox(titles.value(i), m_widget);
        box->setObjectName(m_identifiers.at(i) + QStringLiteral("Checkbox"));
        box->setChecked(true);
        m_checkBoxes.append(box);
        m_checkBoxGrid->addWidget(box, i / kCheckBoxesPerLine, i % kCheckBoxesPerLine);
    }
    top->addLayout(m_checkBoxGrid);
    top->addStretch(1);
    m_buttonRow = new QHBoxLayout;
    top->addLayout(m_buttonRow);
    layout->addLayout(top);

    m_message = new QLabel(m_widget);
    m_message->setWordWrap(true);
    m_message->setStyleSheet(QStringLiteral("color: #b00020; font-weight: bold;"));
    m_message->hide();
    layout->addWidget(m_message);

    // The table becomes a child of the page's widget, so one handed in by the caller is deleted
    // along with the page.
    m_table = table ? table : new QTableView;
    m_table->setParent(m_widget);
    m_proxy = new QSortFilterProxyModel(m_widget);
    // Sorting compares the values the model gives for this role, not the displayed text.
    m_proxy->setSortRole(ReportSortRole);
    m_proxy->setSourceModel(model);
    m_table->setModel(m_proxy);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setAlternatingRowColors(true);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionsMovable(true);
    m_table->horizontalHeader()->setStretchLastSection(false);
    // Must come before setSortingEnabled, which sorts at once by the header's current mark;
    // section -1 keeps the model's order.
    m_table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_table->setSortingEnabled(true);
    // Rows one line of text tall, so a page shows as many students as it can; measuring every
    // row instead would cost seconds on a district's year.
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 8);
    layout->addWidget(m_table, 1);

    // The first rows a page shows size its columns to their headers and values; the printed
    // report takes its column widths from the table, so a column never starts far wider or
    // narrower than what it holds. After that the widths are the user's.
    QObject::connect(m_proxy, &QAbstractItemModel::modelReset, m_widget, [this] {
        // An empty reset leaves the flag unset, so the one sizing waits for a reset that brings
        // rows.
        if (m_columnsSized || m_proxy->rowCount() == 0)
            return;
        m_columnsSized = true;
        QHeaderView* header = m_table->horizontalHeader();
        for (int column = 0; column < header->count(); ++column) {
            m_table->resizeColumnToContents(column);
            // Contents 25 pixels wide get 40, 120 stays, and 400 is cut to 260.
            header->resizeSection(column, qBound(kMinimumColumnWidth, header->sectionSize(column), kMaximumColumnWidth));
        }
    });
}

ReportPageView::~ReportPageView()
{
    // The QPointer is null if a parent widget has already deleted the page's widget, and deleting
    // null does nothing.
    delete m_widget.data();
}

QCheckBox* ReportPageView::checkBox(const QString& identifier) const
{
    const int column = columnIndex(identifier);
    return column < 0 ? nullptr : m_checkBoxes.at(column);
}

void ReportPageView::setColumnHidden(const QString& identifier, bool hide)
{
    const int column = columnIndex(identifier);
    if (column >= 0)
        m_table->setColumnHidden(column, hide);
}

bool ReportPageView::isColumnVisible(const QString& identifier) const
{
    const int column = columnIndex(identifier);
    return column >= 0 && !m_table->isColumnHidden(column);
}

void ReportPageView::updateCheckBox(const QString& identifier)
{
    if (QCheckBox* box = checkBox(identifier))
        box->setChecked(isColumnVisible(identifier));
}

// Walks the header by visual position, so a column dragged to the front comes first. Columns
// beyond the known identifiers are skipped.
QList<ReportPageView::VisibleColumn> ReportPageView::visibleColumnsInOrder() const
{
    QList<VisibleColumn> columns;
    const QHeaderView* header = m_table->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (logical < 0 || logical >= m_identifiers.size() || header->isSectionHidden(logical))
            continue;
        columns.append({m_identifiers.at(logical), header->sectionSize(logical)});
    }
    return columns;
}

// A table showing model rows 2, 0, 1 from top to bottom gives exactly that list.
QList<int> ReportPageView::arrangedSourceRows() const
{
    QList<int> rows;
    rows.reserve(m_proxy->rowCount());
    for (int row = 0; row < m_proxy->rowCount(); ++row)
        rows.append(m_proxy->mapToSource(m_proxy->index(row, 0)).row());
    return rows;
}

int ReportPageView::selectedSourceRow() const
{
    const QItemSelectionModel* selection = m_table->selectionModel();
    if (!selection)
        return -1;
    const QModelIndexList rows = selection->selectedRows();
    if (rows.isEmpty())
        return -1;
    return m_proxy->mapToSource(rows.first()).row();
}

void ReportPageView::clearSort()
{
    // The mark is cleared together with the order; for the proxy, sorting by column -1 restores
    // the source order.
    m_table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_proxy->sort(-1);
}

void ReportPageView::showMessage(const QString& text)
{
    m_message->setText(text);
    m_message->setVisible(!text.isEmpty());
}

QString ReportPageView::message() const
{
    return m_message->text();
}
