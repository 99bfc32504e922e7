#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

class QAbstractItemModel;
class QCheckBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class ReportSortProxy;
class QTableView;
class QWidget;

// One page of the Reports tab as the user sees it: a row of column check boxes, a message line
// and the table, shown through a sort proxy. The page knows its columns by identifier; the
// reports controller decides what they hold.
class ReportPageView {
public:
    // One visible column as printing needs it.
    struct VisibleColumn {
        QString identifier;
        int width = 0;
    };

    // identifiers and titles follow the model's columns; the table may be made by the caller
    // (the workouts page hands in its delete-aware table), else a plain one is made.
    ReportPageView(QAbstractItemModel* model, QStringList identifiers, const QStringList& titles,
                   QTableView* table = nullptr);
    ~ReportPageView();
    ReportPageView(const ReportPageView&) = delete;
    ReportPageView& operator=(const ReportPageView&) = delete;

    QWidget* widget() const { return m_widget; }
    QTableView* table() const { return m_table; }
    ReportSortProxy* proxy() const { return m_proxy; }
    // The check box of a column, or nothing for an identifier the page lacks.
    QCheckBox* checkBox(const QString& identifier) const;
    // Where the Total button goes, beside the check boxes.
    QHBoxLayout* buttonRow() const { return m_buttonRow; }

    // The logical column of an identifier, or -1.
    int columnIndex(const QString& identifier) const { return int(m_identifiers.indexOf(identifier)); }
    bool hasColumn(const QString& identifier) const { return columnIndex(identifier) >= 0; }
    // Nothing for an identifier the table lacks.
    void setColumnHidden(const QString& identifier, bool hide);
    bool isColumnVisible(const QString& identifier) const;
    // Each check box switched on or off by its column's visibility.
    void updateCheckBox(const QString& identifier);

    // The visible columns in the order the user sees them, with their widths on screen.
    QList<VisibleColumn> visibleColumnsInOrder() const;
    // The model rows in the order the table shows them.
    QList<int> arrangedSourceRows() const;
    // The model row of the selected table row, or -1.
    int selectedSourceRow() const;
    // Back to the model's own order, with no sort mark in the header.
    void clearSort();

    // A line above the table; an empty text hides it.
    void showMessage(const QString& text);
    QString message() const;

    // While the page's rows are being read: a moving bar and how many rows have come so far.
    void setBusy(bool busy, qint64 rowsSoFar = 0);
    bool isBusy() const { return m_busy; }
    QString busyText() const;

    // Sizes the columns to the rows shown (the first rows of the table), never narrower than
    // what the user made a column in this run. Every refill does it.
    void sizeColumnsToRows();

private:
    QStringList m_identifiers;
    QPointer<QWidget> m_widget;
    QTableView* m_table = nullptr;
    ReportSortProxy* m_proxy = nullptr;
    QList<QCheckBox*> m_checkBoxes;
    QGridLayout* m_checkBoxGrid = nullptr;
    QHBoxLayout* m_buttonRow = nullptr;
    QLabel* m_message = nullptr;
    QWidget* m_busyRow = nullptr;
    QProgressBar* m_busyBar = nullptr;
    QLabel* m_busyLabel = nullptr;
    bool m_busy = false;
    // The widths the user gave columns (by logical column), which sizing keeps as a floor.
    QHash<int, int> m_userWidths;
    bool m_sizing = false;
};
