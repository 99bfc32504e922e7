/*
 * Lets the user fold duplicate students into one, row by row. describe() fills both tables by
 * walking the data model from instructors down to roster entries. A merge goes through
 * mergeDuplicateAt(), which changes the model at once, records the removed roster entries and
 * refills both tables. Row n of the lower table stands for m_duplicates[n], so the two must change
 * together. OK only closes the dialog; the removed entries stay readable afterwards.
 */
#include "DuplicateStudentDialog.h"

#include "DataModel.h"
#include "DatabaseConnection.h"
#include "DatabaseQueue.h"
#include "Grade.h"
#include "Instructor.h"
#include "PeClass.h"
#include "ResultSet.h"
#include "Roster.h"
#include "Strings.h"
#include "Student.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QString text(const char* key)
{
    return Strings::localized(QString::fromLatin1(key));
}

// The header order must match the order of the list describe() returns.
QTreeWidget* makeTable(QWidget* parent)
{
    auto* table = new QTreeWidget(parent);
    table->setRootIsDecorated(false);
    table->setHeaderLabels({text("DUPLICATE_COLUMN_NAME"), text("DUPLICATE_COLUMN_CLASS"),
                            text("DUPLICATE_COLUMN_INSTRUCTOR"), text("COLUMN_STUDENT_NUMBER"),
                            text("COLUMN_PEDOMETER"), text("DUPLICATE_COLUMN_WORKOUTS")});
    table->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    return table;
}

// Runs one query per roster entry. A missing queue, a missing roster or a failed query gives 0,
// the same as an entry without workouts. The lambda writes count by reference, so the result
// relies on inDatabase finishing before it returns.
qint64 workoutCount(const RosterPtr& roster)
{
    const DatabaseQueuePtr queue = DataModel::currentDBQueue();
    qint64 count = 0;
    if (!queue || !roster)
        return 0;
    queue->inDatabase([&](DatabaseConnection& db) {
        ResultSetPtr rs = db.executeQuery(QStringLiteral("SELECT COUNT(*) FROM Workout WHERE RosterId = ?"),
                                          {roster->rosterId()});
        if (rs && rs->next())
            count = rs->longForColumnIndex(0);
    });
    return count;
}

} // namespace

DuplicateStudentDialog::DuplicateStudentDialog(DataModel& dataModel, StudentPtr student, QList<StudentPtr> duplicates,
                                               QWidget* parent)
    : QDialog(parent), m_dataModel(dataModel), m_student(std::move(student)), m_duplicates(std::move(duplicates))
{
    setWindowTitle(text("DUPLICATE_TITLE"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(text("DUPLICATE_INTRO"), this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    m_currentStudentTable = makeTable(this);
    m_currentStudentTable->setMaximumHeight(80);
    // Replaces the single selection set by makeTable(), since only a row of the lower table can be
    // merged.
    m_currentStudentTable->setSelectionMode(QAbstractItemView::NoSelection);
    layout->addWidget(m_currentStudentTable);
    m_duplicateStudentTable = makeTable(this);
    layout->addWidget(m_duplicateStudentTable, 1);
    auto* buttons = new QDialogButtonBox(this);
    // The click connections below do the work, not the roles, so a merge leaves the dialog open
    // for the next one.
    QPushButton* same = buttons->addButton(text("DUPLICATE_SAME_BUTTON"), QDialogButtonBox::ActionRole);
    QPushButton* ok = buttons->addButton(text("DUPLICATE_OK_BUTTON"), QDialogButtonBox::AcceptRole);
    same->setObjectName(QStringLiteral("sameButton"));
    ok->setDefault(true);
    layout->addWidget(buttons);
    connect(same, &QPushButton::clicked, this, &DuplicateStudentDialog::sameButtonClicked);
    connect(ok, &QPushButton::clicked, this, &DuplicateStudentDialog::okClicked);
    resize(720, 360);
    // Comes last because it needs both tables to exist.
    fillTables();
}

// The caller owns the dialog even when a parent is given, and must let go of it before the parent
// is destroyed, as a Qt parent deletes its children too.
std::unique_ptr<DuplicateStudentDialog> DuplicateStudentDialog::duplicateStudentDialogWithStudent(
    DataModel& dataModel, const StudentPtr& student, const QList<StudentPtr>& duplicates, QWidget* parent)
{
    return std::make_unique<DuplicateStudentDialog>(dataModel, student, duplicates, parent);
}

// Entries are matched by the student itself, not by name, because duplicates share the name. A
// student in two classes of one instructor, with 5 and 7 workouts, gets both classes, the
// instructor once and "12". A null student gives an empty name and number.
QStringList DuplicateStudentDialog::describe(DataModel& dataModel, const StudentPtr& student)
{
    QStringList classes;
    QStringList instructors;
    QStringList pedometers;
    qint64 workouts = 0;
    for (const InstructorPtr& instructor : dataModel.enumeratorOfInstructors()) {
        for (const GradePtr& grade : instructor->enumeratorOfGrades()) {
            for (const PeClassPtr& peClass : grade->peClasses()) {
                for (const RosterPtr& roster : peClass->enumeratorOfRosters()) {
                    if (roster->student() != student)
                        continue;
                    classes << QStringLiteral("%1 / %2").arg(grade->gradeName(), peClass->peClassName());
                    if (!instructors.contains(instructor->instructorName()))
                        instructors << instructor->instructorName();
                    if (roster->pedometerNumber() != 0)
                        pedometers << QString::number(roster->pedometerNumber());
                    workouts += workoutCount(roster);
                }
            }
        }
    }
    return {student ? student->fullName() : QString(), classes.join(QStringLiteral(", ")),
            instructors.join(QStringLiteral(", ")), student ? student->studentNumber() : QString(),
            pedometers.join(QStringLiteral(", ")), QString::number(workouts)};
}

// Rebuilds the upper table too, since a merge can change what the kept student's row shows. The
// lower rows follow the order of m_duplicates and must stay unsorted.
void DuplicateStudentDialog::fillTables()
{
    m_currentStudentTable->clear();
    m_currentStudentTable->addTopLevelItem(new QTreeWidgetItem(describe(m_dataModel, m_student)));
    m_duplicateStudentTable->clear();
    for (const StudentPtr& duplicate : m_duplicates)
        m_duplicateStudentTable->addTopLevelItem(new QTreeWidgetItem(describe(m_dataModel, duplicate)));
}

void DuplicateStudentDialog::sameButtonClicked()
{
    const QList<QTreeWidgetItem*> chosen = m_duplicateStudentTable->selectedItems();
    if (chosen.isEmpty())
        return;
    mergeDuplicateAt(m_duplicateStudentTable->indexOfTopLevelItem(chosen.first()));
}

// Returns false for a row out of range or a refused merge. An empty list alone is not a refusal:
// if the duplicate is now removed, the merge counts as done. The local copy keeps the duplicate
// available after the call that removes it.
bool DuplicateStudentDialog::mergeDuplicateAt(int row)
{
    if (row < 0 || row >= m_duplicates.size() || !m_student)
        return false;
    const StudentPtr duplicate = m_duplicates.at(row);
    const QList<RosterPtr> removed = m_dataModel.consolidateStudent(m_student, duplicate);
    // A refused merge changes nothing; the duplicate stays in the list.
    if (!duplicate->isRemoved() && removed.isEmpty())
        return false;
    m_removedStudents << removed;
    m_duplicates.removeAt(row);
    fillTables();
    return true;
}

void DuplicateStudentDialog::okClicked()
{
    accept();
}
