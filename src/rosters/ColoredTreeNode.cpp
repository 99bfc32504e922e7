/*
 * Keeps one tree row's label and colour in step with the model object it shows. Construction reads
 * kind, label and colour once, then connects to the object's signals; each signal later recomputes
 * the value from the model and compares it with the cached one, so views hear labelChanged or
 * colorChanged only on a real difference. Children are held by shared pointer while the link to
 * the parent is a plain pointer, and a row's position is worked out by walking those links
 * upwards.
 */
#include "ColoredTreeNode.h"

#include "AppManager.h"
#include "Grade.h"
#include "Instructor.h"
#include "PeClass.h"
#include "Roster.h"
#include "Student.h"
#include "StudentColoring.h"
#include "TreeModelAccess.h"

#include <array>

namespace {

// Filled once, on first use, from the app-wide colours; indexed by reading state.
const std::array<QColor, 7>& colorTable()
{
    // The colours are read once, so a colour changed in AppManager after the first row is made
    // does not reach this table.
    static const std::array<QColor, 7> table = [] {
        const AppManager& colors = AppManager::shared();
        return std::array<QColor, 7>{colors.colorQuenzoLabel(), colors.colorQuenzoRed(),
                                     colors.colorQuenzoGreen(), colors.colorQuenzoBlue(),
                                     colors.colorQuenzoBlue(), colors.colorQuenzoBlue(),
                                     colors.colorQuenzoBlue()};
    }();
    return table;
}

} // namespace

ColoredTreeNode::Ptr ColoredTreeNode::treeNodeWithRepresentedObject(ModelObjectPtr object,
                                                                    const StudentColoring* coloring)
{
    return std::make_shared<ColoredTreeNode>(std::move(object), coloring);
}

// m_object is declared first in the class, so it is already filled when kindOf and labelOf read
// it; the parameter has been moved from by then.
ColoredTreeNode::ColoredTreeNode(ModelObjectPtr object, const StudentColoring* coloring)
    : m_object(std::move(object)),
      m_kind(TreeModelAccess::kindOf(m_object)),
      m_label(TreeModelAccess::labelOf(m_object)),
      m_color(colorTable()[0]),
      m_coloring(coloring)
{
    if (m_kind == Kind::Roster && m_coloring && m_coloring->isOn()) {
        if (const RosterPtr roster = TreeModelAccess::asRoster(m_object))
            m_color = colorForWorkout(roster->workoutRecorded());
    }
    observe();
}

// The model objects' signals are connected with the node as context, so they end with it.
ColoredTreeNode::~ColoredTreeNode() = default;

void ColoredTreeNode::observe()
{
    using namespace TreeModelAccess;
    if (const RosterPtr roster = asRoster(m_object)) {
        if (m_coloring)
            connect(m_coloring, &StudentColoring::changed, this, [this] { readingStateChanged(); });
        connect(roster.get(), &Roster::workoutRecordedChanged, this, [this] { readingStateChanged(); });
        connect(roster.get(), &Roster::studentChanged, this, [this] { studentReplaced(); });
        observeStudent();
    } else if (const PeClassPtr peClass = asPeClass(m_object)) {
        connect(peClass.get(), &PeClass::peClassNameChanged, this, [this] { relabel(); });
    } else if (const GradePtr grade = asGrade(m_object)) {
        connect(grade.get(), &Grade::gradeNameChanged, this, [this] { relabel(); });
    } else if (const InstructorPtr instructor = asInstructor(m_object)) {
        connect(instructor.get(), &Instructor::instructorNameChanged, this, [this] { relabel(); });
    }
}

void ColoredTreeNode::observeStudent()
{
    const RosterPtr roster = TreeModelAccess::asRoster(m_object);
    const StudentPtr student = roster ? roster->student() : nullptr;
    if (!student)
        return;
    // These connections are kept because the entry's student can be replaced while the row lives;
    // the other connections last as long as the node.
    m_studentConnections << connect(student.get(), &Student::firstNameChanged, this, [this] { relabel(); });
    m_studentConnections << connect(student.get(), &Student::lastNameChanged, this, [this] { relabel(); });
}

void ColoredTreeNode::dropStudentObservations()
{
    for (const auto& connection : m_studentConnections)
        disconnect(connection);
    m_studentConnections.clear();
}

void ColoredTreeNode::studentReplaced()
{
    // Later renames of the previous student no longer concern this row.
    dropStudentObservations();
    // Reads the entry's present student, so this works only once the roster already holds the new
    // one. With no student nothing is connected, but the label is still refreshed.
    observeStudent();
    relabel();
}

void ColoredTreeNode::readingStateChanged()
{
    const RosterPtr roster = TreeModelAccess::asRoster(m_object);
    if (!roster)
        return;
    const QColor next = (m_coloring && m_coloring->isOn()) ? colorForWorkout(roster->workoutRecorded())
                                                           : AppManager::shared().colorQuenzoLabel();
    // States that share a colour cause no redraw: going from 3 to 4 stays blue and ends here.
    if (next == m_color)
        return;
    setColor(next);
    emit colorChanged(this);
}

void ColoredTreeNode::relabel()
{
    setRepresentedObjectString(TreeModelAccess::labelOf(m_object));
}

void ColoredTreeNode::setRepresentedObjectString(const QString& label)
{
    if (label == m_label)
        return;
    m_label = label;
    emit labelChanged(this);
}

void ColoredTreeNode::setColor(const QColor& color)
{
    // Emits nothing, unlike setRepresentedObjectString; a caller that needs a redraw must signal
    // it, as readingStateChanged does.
    m_color = color;
}

QColor ColoredTreeNode::colorForWorkout(qint64 workoutRecorded)
{
    const auto& table = colorTable();
    // The range tests come first so that the table is never indexed outside 0 to 6; -1 or 7 gets
    // entry 0.
    if (workoutRecorded < 0 || workoutRecorded >= qint64(table.size()) || !table[workoutRecorded].isValid())
        return table[0];
    return table[workoutRecorded];
}

bool ColoredTreeNode::isEqual(const ColoredTreeNode* other) const
{
    if (other == this)
        return true;
    return other && other->m_object == m_object;
}

size_t ColoredTreeNode::hash() const
{
    // Hashes the object's address, so two rows showing the same object hash alike, in keeping with
    // isEqual.
    return std::hash<const void*>()(m_object.get());
}

QStringList ColoredTreeNode::writableTypesForPasteboard()
{
    return {QStringLiteral("text/plain")};
}

QVariant ColoredTreeNode::pasteboardPropertyListForType(const QString& type) const
{
    if (type == QLatin1String("text/plain"))
        return m_label;
    return {};
}

ColoredTreeNode* ColoredTreeNode::childAt(int index) const
{
    if (index < 0 || index >= m_children.size())
        return nullptr;
    return m_children.at(index).get();
}

int ColoredTreeNode::indexOf(const ColoredTreeNode* child) const
{
    // Matches the node itself, not isEqual, so another row for the same object is not found.
    for (int i = 0; i < m_children.size(); ++i) {
        if (m_children.at(i).get() == child)
            return i;
    }
    return -1;
}

QList<int> ColoredTreeNode::indexPath() const
{
    QList<int> path;
    // Climbs from the row, hence the prepend; the node without a parent adds no index. The second
    // student in the first class of the third grade of the first instructor gives [0, 2, 0, 1].
    for (const ColoredTreeNode* node = this; node->m_parent; node = node->m_parent)
        path.prepend(node->m_parent->indexOf(node));
    return path;
}

void ColoredTreeNode::appendChild(Ptr child)
{
    if (!child)
        return;
    // Must precede the move, which leaves child empty. No former parent's list is updated and no
    // signal is sent.
    child->m_parent = this;
    m_children.append(std::move(child));
}
