/*
 * Shows the roster entries of a class as an editable table and passes edits on to the student or
 * the pedometer editor. setContent wraps the entries in nodes and watch turns their signals into
 * dataChanged for the row. Display values are meant for reading, while the edit role gives raw
 * values that the sorting proxy compares. The node list is the only row state, so changes to it
 * are wrapped in the model's reset or remove calls.
 */
#include "RosterTableModel.h"

#include "SchemaLengths.h"

#include "Pedometer.h"
#include "Roster.h"
#include "Strings.h"
#include "Student.h"

namespace {

// Both arrays are indexed by Column, so their order and length must follow the enum; a new column
// needs an entry in each.
const char* const kIdentifiers[] = {"manageColumnFirstName", "manageColumnLastName", "manageColumnStudentNumber",
                                    "manageColumnGender", "manageColumnPedometer", "manageColumnWarning"};
const char* const kTitles[] = {"COLUMN_FIRST_NAME", "COLUMN_LAST_NAME", "COLUMN_STUDENT_NUMBER",
                               "COLUMN_GENDER", "COLUMN_PEDOMETER", ""};

} // namespace

RosterTableModel::RosterTableModel(QObject* parent) : QAbstractTableModel(parent) {}

QString RosterTableModel::columnIdentifier(int column)
{
    // ColumnCount itself is out of range, as it counts the columns and has no entry in the array.
    if (column < 0 || column >= ColumnCount)
        return QString();
    return QString::fromLatin1(kIdentifiers[column]);
}

int RosterTableModel::columnWithIdentifier(const QString& identifier)
{
    for (int column = 0; column < ColumnCount; ++column) {
        if (identifier == QLatin1String(kIdentifiers[column]))
            return column;
    }
    // An unknown identifier gives -1, which columnIdentifier in turn answers with an empty string.
    return -1;
}

QString RosterTableModel::genderText(qint64 gender)
{
    switch (gender) {
    case Student::Male: return Strings::localized(QStringLiteral("GENDER_MALE"));
    case Student::Female: return Strings::localized(QStringLiteral("GENDER_FEMALE"));
    // A value that is neither Male nor Female, even an unexpected stored one, is shown as not
    // given.
    default: return Strings::localized(QStringLiteral("GENDER_NOT_GIVEN"));
    }
}

void RosterTableModel::watch(const RosterNode::Ptr& node)
{
    // The lambda captures the raw pointer because a shared one would sit in the node's own
    // connection and keep the node alive forever.
    RosterNode* raw = node.get();
    connect(raw, &RosterNode::changed, this, [this, raw] {
        // The row is looked up at each signal since removals shift it: once row 1 is removed, the
        // node from row 3 is found at row 2.
        for (int row = 0; row < m_nodes.size(); ++row) {
            if (m_nodes.at(row).get() == raw)
                emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
        }
    });
    if (const RosterPtr roster = node->representedObject()) {
        // Changes made elsewhere (the tree, a reading) show at once.
        connect(roster.get(), &Roster::pedometerChanged, raw, &RosterNode::changed);
        if (const StudentPtr student = roster->student()) {
            connect(student.get(), &Student::genderChanged, raw, &RosterNode::changed);
            connect(student.get(), &Student::studentNumberChanged, raw, &RosterNode::changed);
        }
    }
}

void RosterTableModel::setContent(const QList<RosterPtr>& rosters)
{
    beginResetModel();
    m_nodes.clear();
    for (const RosterPtr& roster : rosters) {
        // Null entries get no row, so rows can differ from positions in the list: for A, null, B
        // the entry B is in row 1.
        if (!roster)
            continue;
        m_nodes << RosterNode::rosterNodeWithRoster(roster);
        watch(m_nodes.last());
    }
    endResetModel();
}

RosterPtr RosterTableModel::rosterAt(int row) const
{
    return row >= 0 && row < m_nodes.size() ? m_nodes.at(row)->representedObject() : nullptr;
}

bool RosterTableModel::removeObject(const RosterNode& node)
{
    for (int row = 0; row < m_nodes.size(); ++row) {
        // Equality compares the roster entry and not the node's address, so a node built just for
        // this call finds its row.
        if (!m_nodes.at(row)->isEqual(node))
            continue;
        // Views and the proxy must hear of the removal before the list changes, or their row
        // mappings would no longer match.
        beginRemoveRows({}, row, row);
        m_nodes.removeAt(row);
        endRemoveRows();
        return true;
    }
    return false;
}

int RosterTableModel::rowCount(const QModelIndex& parent) const
{
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(m_nodes.size());
}

int RosterTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant RosterTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_nodes.size())
        return {};
    const RosterNode& node = *m_nodes.at(index.row());
    const RosterPtr roster = node.representedObject();
    const StudentPtr student = roster ? roster->student() : nullptr;
    // The tooltip is answered before the student and column checks, so it appears over the whole
    // row.
    if (role == Qt::ToolTipRole)
        return node.tooltip();
    if (!student)
        return {};
    // The warning column has an image and no text, so other roles get an empty value.
    if (index.column() == Warning)
        return role == Qt::DecorationRole ? QVariant(node.image()) : QVariant();
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    // Gender and pedometer differ by role: a pedometer number of 0 is displayed as an empty cell
    // but read as 0 through the edit role.
    switch (index.column()) {
    case FirstName: return student->firstName();
    case LastName: return student->lastName();
    case StudentNumber: return student->studentNumber();
    case Gender: return role == Qt::EditRole ? QVariant(student->gender()) : QVariant(genderText(student->gender()));
    case PedometerNumber: {
        const qint64 number = roster->pedometerNumber();
        if (role == Qt::EditRole)
            return number;
        return number == 0 ? QString() : QString::number(number);
    }
    default: return {};
    }
}

bool RosterTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= m_nodes.size())
        return false;
    const RosterPtr roster = m_nodes.at(index.row())->representedObject();
    const StudentPtr student = roster ? roster->student() : nullptr;
    if (!student)
        return false;
    switch (index.column()) {
    case FirstName:
        // The text is fitted to the column's length before the comparison, so the setter runs only
        // when the text to be stored really differs. An unchanged text still counts as accepted.
        if (const QString text = SchemaLengths::fit(value.toString(), SchemaLengths::firstName);
            text != student->firstName())
            student->setFirstName(text);
        break;
    case LastName:
        if (const QString text = SchemaLengths::fit(value.toString(), SchemaLengths::lastName);
            text != student->lastName())
            student->setLastName(text);
        break;
    case StudentNumber:
        if (const QString text = SchemaLengths::fit(value.toString(), SchemaLengths::studentNumber);
            text != student->studentNumber())
            student->setStudentNumber(text);
        break;
    case Gender: {
        bool ok = false;
        const qint64 gender = value.toLongLong(&ok);
        // The range test relies on Male being the lowest and NotGiven the highest gender value.
        if (!ok || gender < Student::Male || gender > Student::NotGiven)
            return false;
        if (gender != student->gender())
            student->setGender(gender);
        break;
    }
    case PedometerNumber: {
        bool ok = false;
        // Surrounding spaces are allowed, so " 12 " reads as 12, while an empty or non-numeric
        // text fails the conversion.
        const qint64 number = value.toString().trimmed().toLongLong(&ok);
        // Zero is refused, so a pedometer cannot be cleared by typing here, and re-entering the
        // current number does not reach the editor.
        if (!ok || number < 1 || number > Pedometer::maximumPedometerNumber || number == roster->pedometerNumber())
            return false;
        // The model does not assign the pedometer itself; the editor receives the entry and the
        // requested number.
        if (m_pedometerEditor)
            m_pedometerEditor(roster, number);
        break;
    }
    default:
        return false;
    }
    // The whole row is announced, since the tooltip shown over all columns contains the names.
    emit dataChanged(index.siblingAtColumn(0), index.siblingAtColumn(ColumnCount - 1));
    return true;
}

QVariant RosterTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return {};
    // The warning column's empty key gives an empty header without a lookup.
    const QString key = QString::fromLatin1(kTitles[section]);
    return key.isEmpty() ? QString() : Strings::localized(key);
}

Qt::ItemFlags RosterTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() != Warning)
        flags |= Qt::ItemIsEditable;
    return flags;
}
