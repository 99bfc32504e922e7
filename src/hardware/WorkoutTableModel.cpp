/*
 * Presents the workouts as a table in which only the student column can be edited. The reading
 * screen supplies the rows through reload; objectValue computes the plain cell values, and data
 * adapts them to the role asked for. An edit arrives in setData as a list position or as typed
 * text and is passed to the row's WorkoutEntry. If the workout changed hands, the view is told
 * first and studentChanged then carries the entry with its former roster.
 */
#include "WorkoutTableModel.h"

#include "AppManager.h"
#include "DisplayText.h"
#include "Roster.h"
#include "Student.h"
#include "Strings.h"
#include "UserDefaults.h"
#include "Workout.h"

#include <algorithm>

WorkoutTableModel::WorkoutTableModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

// Replaces all rows inside a model reset, so indexes held by views become invalid. Each entry must
// hold a workout, because the comparison reads its pedometer id.
void WorkoutTableModel::reload(const QList<WorkoutEntryPtr>& workouts)
{
    beginResetModel();
    m_shown = workouts;
    // Stable, so workouts of one pedometer keep the screen's newest-first order.
    std::stable_sort(m_shown.begin(), m_shown.end(),
                     [](const WorkoutEntryPtr& a, const WorkoutEntryPtr& b) {
                         return a->workout()->pedometerId() < b->workout()->pedometerId();
                     });
    endResetModel();
}

// Gives null for a row out of range, which objectValue turns into an empty cell.
WorkoutEntryPtr WorkoutTableModel::entryAtRow(int row) const
{
    if (row < 0 || row >= m_shown.size())
        return nullptr;
    return m_shown.at(row);
}

int WorkoutTableModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : int(m_shown.size());
}

int WorkoutTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

// Fractions of a second are dropped and hours appear only from 3600 on: 75.9 gives "1:15" and 3725
// gives "1:02:05".
QString WorkoutTableModel::timeText(double seconds)
{
    const qint64 s = qint64(seconds);
    const qint64 sec = s % 60;
    const qint64 min = (s / 60) % 60;
    if (s < 3600)
        return QStringLiteral("%1:%2").arg(min).arg(sec, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600)
        .arg(min, 2, 10, QLatin1Char('0'))
        .arg(sec, 2, 10, QLatin1Char('0'));
}

// A clear already done wins over the settings. Otherwise "Pending" needs both the application's
// permission and the user's preference; if either is missing, the text is "N/A".
QString WorkoutTableModel::clearedDataText(bool didClearData)
{
    if (didClearData)
        return QStringLiteral("Clear");
    if (AppManager::shared().allowsClearingOfData()
        && UserDefaults::shared().boolValue(QStringLiteral("clearPedometerAfterReading")))
        return QStringLiteral("Pending");
    return QStringLiteral("N/A");
}

QVariant WorkoutTableModel::objectValue(int column, int row) const
{
    const WorkoutEntryPtr entry = entryAtRow(row);
    const WorkoutPtr workout = entry ? entry->workout() : nullptr;
    if (!workout)
        return {};
    switch (column) {
    case StudentColumn: {
        const RosterPtr roster = workout->roster();
        const StudentPtr student = roster ? roster->student() : nullptr;
        return student ? student->fullName() : QString();
    }
    case PedometerColumn:
        return QString::number(workout->pedometerId());
    case StepsColumn:
        // Steps stay a number, unlike the other columns, which give text.
        return QVariant::fromValue<qint64>(workout->step());
    case ActivityTimeColumn:
        return timeText(workout->actTime());
    case MvpaColumn:
        return timeText(workout->mvpa());
    case ClearedDataColumn:
        return clearedDataText(workout->didClearData());
    default:
        return {};
    }
}

QVariant WorkoutTableModel::data(const QModelIndex& index, int role) const
{
    // Rejects invalid, foreign and out-of-range indexes, so the unchecked m_shown.at calls below
    // stay within the list.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role == Qt::DisplayRole) {
        const QVariant value = objectValue(index.column(), index.row());
        // Only strings are shortened for display; numbers pass unchanged, and EditRole hands out
        // the full text.
        return value.typeId() == QMetaType::QString ? QVariant(DisplayText::cut(value.toString())) : value;
    }
    if (role == Qt::EditRole)
        return objectValue(index.column(), index.row());
    // These names are in the entry's roster order, the same order in which StudentIndexRole
    // positions are resolved.
    if (role == StudentNamesRole && index.column() == StudentColumn)
        return m_shown.at(index.row())->studentNames();
    if (role == Qt::TextAlignmentRole && index.column() != StudentColumn)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

// Handles the student column under two roles: StudentIndexRole takes a position in the entry's
// roster list, EditRole a name that must be unambiguous. Another role, or a refused move, returns
// false and emits nothing.
bool WorkoutTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)
        || index.column() != StudentColumn)
        return false;
    const WorkoutEntryPtr entry = m_shown.at(index.row());
    // Remembered before the move, since afterwards the workout no longer knows its former roster.
    const RosterPtr previous = entry->workout() ? entry->workout()->roster() : nullptr;
    bool moved = false;
    if (role == StudentIndexRole)
        moved = entry->changeToStudentAtIndex(value.toInt());
    else if (role == Qt::EditRole)
        moved = entry->changeToStudentWithName(value.toString());
    if (moved) {
        emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
        // Choosing the current student again also reports success, so the rosters are compared to
        // keep studentChanged for real moves.
        if (entry->workout() && entry->workout()->roster() != previous)
            emit studentChanged(entry, previous);
    }
    return moved;
}

Qt::ItemFlags WorkoutTableModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags base = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == StudentColumn)
        base |= Qt::ItemIsEditable;
    return base;
}

QVariant WorkoutTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The section number indexes this array directly, so the keys must stay in the order of the
    // column constants.
    static const char* const keys[ColumnCount] = {
        "UPLOAD_COLUMN_STUDENT", "UPLOAD_COLUMN_PEDOMETER", "UPLOAD_COLUMN_STEPS",
        "UPLOAD_COLUMN_ACTIVITY", "UPLOAD_COLUMN_MVPA", "UPLOAD_COLUMN_CLEARED",
    };
    // Guards the array access below against sections outside the table.
    if (section < 0 || section >= ColumnCount)
        return {};
    return Strings::localized(QString::fromLatin1(keys[section]));
}
