#pragma once

#include "WorkoutEntry.h"

#include <QAbstractTableModel>
#include <QList>

// The reading screen's workout table: the listed workouts shown by pedometer number. Every row
// index the table hands back is resolved in that shown order.
class WorkoutTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        StudentColumn = 0,
        PedometerColumn = 1,
        StepsColumn = 2,
        ActivityTimeColumn = 3,
        MvpaColumn = 4,
        ClearedDataColumn = 5,
        ColumnCount = 6,
    };
    // The student combo box's items, for the row's workout.
    static constexpr int StudentNamesRole = Qt::UserRole + 1;
    // Setting a row's student by its position in the combo box's list.
    static constexpr int StudentIndexRole = Qt::UserRole + 2;

    explicit WorkoutTableModel(QObject* parent = nullptr);

    // The entries as the screen keeps them (newest first); the table shows them sorted.
    void reload(const QList<WorkoutEntryPtr>& workouts);
    WorkoutEntryPtr entryAtRow(int row) const;
    QList<WorkoutEntryPtr> shownEntries() const { return m_shown; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The text of a cell, as the table shows it; nothing for another column or a row outside.
    QVariant objectValue(int column, int row) const;
    // Column 5: "Clear" for a cleared pedometer, "Pending" while clearing applies, else "N/A".
    static QString clearedDataText(bool didClearData);
    // "m:ss" below an hour, else "h:mm:ss".
    static QString timeText(double seconds);

signals:
    // The row's workout was given to another student; `previous` had it until now.
    void studentChanged(const WorkoutEntryPtr& entry, const RosterPtr& previous);

private:
    QList<WorkoutEntryPtr> m_shown;
};
