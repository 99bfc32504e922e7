/*
 * Builds the widget of one report page, with check boxes, a button row, a message line, a busy row
 * and a sortable table, and answers what the table currently shows. An identifier's position in
 * m_identifiers is also its check box index and its model column, so the three must stay in the
 * same order. The table works on a sorting proxy, so selected rows are mapped back to source rows
 * before they leave this class. Widths dragged by the user are collected by a header signal and
 * used again in sizeColumnsToRows.
 */
#include "ReportPageView.h"

#include "ReportSortProxy.h"
#include "Strings.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QTableView>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// Both limits apply to automatic sizing only; a width the user dragged may exceed the upper one.
constexpr int kMinimumColumnWidth = 40;
constexpr int kMaximumColumnWidth = 260;
constexpr int kRowsSized = 60;
// Check boxes per line above the table, so the workouts page's 24 still fit a laptop screen.
constexpr int kCheckBoxesPerLine = 8;
}

// A table passed in is placed under the page's widget and destroyed with it; without one a plain
// table is made. The model is only referenced through the proxy and remains the caller's.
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
        // value() gives an empty caption when there are fewer titles than identifiers.
        auto* box = new QCheckBox(titles.value(i), m_widget);
        box->setObjectName(m_identifiers.at(i) + QStringLiteral("Checkbox"));
        box->setChecked(true);
        m_checkBoxes.append(box);
        // Fills line by line: index 9 lands on the second line in the second place (9 / 8 = 1, 9 %
        // 8 = 1).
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

    m_busyRow = new QWidget(m_widget);
    auto* busy = new QHBoxLayout(m_busyRow);
    busy->setContentsMargins(0, 0, 0, 0);
    m_busyBar = new QProgressBar(m_busyRow);
    m_busyBar->setObjectName(QStringLiteral("reportBusyBar"));
    // An equal minimum and maximum make the bar show activity without a percentage.
    m_busyBar->setRange(0, 0);
    m_busyBar->setMaximumWidth(160);
    m_busyBar->setTextVisible(false);
    m_busyLabel = new QLabel(m_busyRow);
    busy->addWidget(m_busyBar);
    busy->addWidget(m_busyLabel, 1);
    m_busyRow->hide();
    layout->addWidget(m_busyRow);

    m_table = table ? table : new QTableView;
    m_table->setParent(m_widget);
    m_proxy = new ReportSortProxy(m_widget);
    m_proxy->setSourceModel(model);
    m_table->setModel(m_proxy);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setAlternatingRowColors(true);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionsMovable(true);
    m_table->horizontalHeader()->setStretchLastSection(false);
    // Enabling sorting sorts at once by the header's current section, so the indicator is cleared
    // first and the rows start in the model's order.
    m_table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_table->setSortingEnabled(true);
    // Rows one line of text tall, so a page shows as many students as it can; measuring every
    // row instead would cost seconds on a district's year.
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 8);
    // Columns are sized to the first rows, about a screenful, not to thousands of rows.
    m_table->horizontalHeader()->setResizeContentsPrecision(kRowsSized);
    layout->addWidget(m_table, 1);

    // A width the user dragged is kept as the column's floor for the rest of the run. Hiding a
    // column (to 0) and showing it again (from 0) is no width of the user's.
    QObject::connect(m_table->horizontalHeader(), &QHeaderView::sectionResized, m_widget,
                     [this](int logical, int oldSize, int size) {
                         // m_sizing is set while sizeColumnsToRows works, which keeps its
                         // automatic widths from being recorded as the user's. A drag from 80 to
                         // 120 stores 120.
                         if (!m_sizing && oldSize > 0 && size > 0)
                             m_userWidths.insert(logical, size);
                     });
}

ReportPageView::~ReportPageView()
{
    // Deleting the widget also deletes its children, among them the table and the proxy. The
    // resize connection uses the widget as its context and ends with it.
    delete m_widget.data();
}

QCheckBox* ReportPageView::checkBox(const QString& identifier) const
{
    const int column = columnIndex(identifier);
    return column < 0 ? nullptr : m_checkBoxes.at(column);
}

// An unknown identifier is ignored. The check box is not changed here; updateCheckBox brings it
// into line.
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

// Walks the header from left to right as displayed, because the user can move columns. If the
// third column was dragged to the front, visual 0 gives logical 2 and that column comes first.
// Hidden columns and those without an identifier are left out.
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

QList<int> ReportPageView::arrangedSourceRows() const
{
    return m_proxy->arrangedSourceRows();
}

int ReportPageView::selectedSourceRow() const
{
    const QItemSelectionModel* selection = m_table->selectionModel();
    if (!selection)
        return -1;
    const QModelIndexList rows = selection->selectedRows();
    if (rows.isEmpty())
        return -1;
    // The selection holds proxy rows, whose numbers change with sorting, so the row is translated
    // to the model's numbering. Single selection makes the first entry the only one.
    return m_proxy->mapToSource(rows.first()).row();
}

void ReportPageView::clearSort()
{
    // The arrow in the header and the order in the proxy are separate states, so both are reset.
    m_table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_proxy->sort(-1);
}

// An empty text clears the message and hides its line.
void ReportPageView::showMessage(const QString& text)
{
    m_message->setText(text);
    m_message->setVisible(!text.isEmpty());
}

QString ReportPageView::message() const
{
    return m_message->text();
}

void ReportPageView::setBusy(bool busy, qint64 rowsSoFar)
{
    m_busy = busy;
    if (!busy)
        m_busyLabel->clear();
    else if (rowsSoFar > 0)
        m_busyLabel->setText(Strings::localized(QStringLiteral("REPORT_REFILL_BUSY_ROWS")).arg(QLocale().toString(rowsSoFar)));
    else
        m_busyLabel->setText(Strings::localized(QStringLiteral("REPORT_REFILL_BUSY")));
    m_busyRow->setVisible(busy);
}

QString ReportPageView::busyText() const
{
    return m_busy ? m_busyLabel->text() : QString();
}

void ReportPageView::sizeColumnsToRows()
{
    // Without rows there would be only headers to measure, so the present widths are kept.
    if (m_proxy->rowCount() == 0)
        return;
    // The printed report takes its column widths from the table, so a column never starts far
    // wider or narrower than what it holds.
    m_sizing = true;
    QHeaderView* header = m_table->horizontalHeader();
    for (int column = 0; column < header->count(); ++column) {
        m_table->resizeColumnToContents(column);
        // Contents of 320 points are held to 260, and contents of 30 raised to 40. A dragged width
        // then acts as a floor: 300 wins over 260, while 100 gives way to contents of 180.
        int width = qBound(kMinimumColumnWidth, header->sectionSize(column), kMaximumColumnWidth);
        width = qMax(width, m_userWidths.value(column, 0));
        header->resizeSection(column, width);
    }
    // Must be cleared again, or later drags by the user would go unrecorded.
    m_sizing = false;
}
