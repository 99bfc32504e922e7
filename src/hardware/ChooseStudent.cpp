/*
 * Turns a pedometer reading into a stored workout through cascading picks of instructor, grade,
 * class and roster entry. A pick above the roster refills the list below it and empties those
 * further down, so picks are made from the top; windowDidLoad replays the current selection in
 * that order. User input changes the picks and texts and ends in changed(), on which the window
 * redraws. OKPressed checks the choice, finds or creates the roster entry, stores the workout,
 * closes and then tells the delegate; CancelPressed does so only after a confirmation.
 */
#include "ChooseStudent.h"

#include "ChooseStudentDialog.h"

#include "AlertPresenter.h"
#include "CurrentlySelected.h"
#include "DataModel.h"
#include "Grade.h"
#include "Instructor.h"
#include "PeClass.h"
#include "Pedometer.h"
#include "Roster.h"
#include "Strings.h"
#include "Student.h"
#include "VarnixLogger.h"
#include "Workout.h"

#include <QCollator>
#include <QRegularExpression>

#include <algorithm>

namespace {
// Ascending by display text, compared as the user's language sorts.
template <class T>
QList<std::shared_ptr<T>> sortedByDescription(QList<std::shared_ptr<T>> items)
{
    QCollator collator;
    // Nulls must go before sorting, since the comparator dereferences both items. The stable sort
    // keeps items of equal text in the order they came.
    items.removeAll(nullptr);
    std::stable_sort(items.begin(), items.end(), [&](const auto& a, const auto& b) {
        return collator.compare(a->description(), b->description()) < 0;
    });
    return items;
}

template <class T>
int indexOf(const QList<std::shared_ptr<T>>& list, const std::shared_ptr<T>& item)
{
    // A null item gives -1, as does one missing from the list, and selectItem takes -1 as "no
    // pick".
    return item ? int(list.indexOf(item)) : -1;
}

QString studentText(const RosterPtr& roster)
{
    const StudentPtr student = roster ? roster->student() : nullptr;
    // An entry without a student still gets a row, with empty text, so that row numbers keep
    // matching the list's indexes.
    return student ? QStringLiteral("%1 %2").arg(student->firstName(), student->lastName()) : QString();
}
}

QString ChooseStudent::instructionText()
{
    return QStringLiteral("Choose the student that did the workout or choose the class and enter a new student name");
}

QString ChooseStudent::invalidChoiceText()
{
    return QStringLiteral(
        "A valid class and student must be chosen or a valid class must be chosen and a new student name entered");
}

// Only the instructor list is filled here; the other three stay empty until something above them
// is picked. The delegate and the model are not owned, and either may be null.
ChooseStudent::ChooseStudent(const PedometerData& data, qint64 pedometerNum, quint8 spm,
                             ChooseStudentDelegate* delegate, DataModel* dataModel, QWidget* parent)
    : m_pedometerNumber(pedometerNum)
    , m_pedometerData(data)
    , m_spm(spm)
    , m_parent(parent)
    , m_delegate(delegate)
    , m_dataModel(dataModel)
{
    if (m_dataModel)
        m_instructors = sortedByDescription(m_dataModel->enumeratorOfInstructors());
}

ChooseStudent::~ChooseStudent()
{
    // The window holds a reference to this object, so it must not outlive it. If the parent widget
    // has already destroyed the window, the QPointer is null and the delete does nothing.
    delete m_window.data();
}

ChooseStudentDialog* ChooseStudent::window() const
{
    return m_window.data();
}

QList<RosterPtr> ChooseStudent::sortedRosters(QList<RosterPtr> rosters)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    rosters.removeAll(nullptr);
    std::stable_sort(rosters.begin(), rosters.end(), [&](const RosterPtr& a, const RosterPtr& b) {
        const QString ta = a->student() ? a->student()->description() : QString();
        const QString tb = b->student() ? b->student()->description() : QString();
        return collator.compare(ta, tb) < 0;
    });
    return rosters;
}

void ChooseStudent::setInstruction(const QString& text)
{
    m_instruction = text;
    emit changed();
}

void ChooseStudent::showWindow()
{
    // Built and filled once; a later call shows the same window with the picks and texts it had.
    // The dialog connects to changed() in its constructor, so what windowDidLoad fills in reaches
    // it.
    if (!m_window) {
        m_window = new ChooseStudentDialog(*this, m_parent);
        m_open = true;
        windowDidLoad();
    }
    m_open = true;
    m_window->show();
    bringToFront();
}

void ChooseStudent::windowDidLoad()
{
    m_open = true;
    m_instruction = instructionText();

    const CurrentlySelected& selected = CurrentlySelected::shared();
    InstructorPtr instructor;
    GradePtr grade;
    PeClassPtr peClass;
    // The selection is resolved upwards, a class giving its grade and a grade its instructor, so
    // that the picks lie on one path. The separately selected grade counts only without a class,
    // the selected instructor only without a grade.
    if (const RosterPtr roster = selected.roster(); roster && roster->peClass()) {
        peClass = roster->peClass();
    } else if (selected.peClass()) {
        peClass = selected.peClass();
    }
    if (peClass)
        grade = peClass->grade();
    else
        grade = selected.grade();
    if (grade)
        instructor = grade->instructor();
    else
        instructor = selected.instructor();

    bringToFront();
    for (Combo combo : {InstructorCombo, GradeCombo, ClassCombo, RosterCombo})
        m_text[combo].clear();
    // Each pick fills the list below it before that list is picked from.
    if (instructor) {
        // The text is set before the pick because selectItem(-1) leaves texts alone: an instructor
        // missing from the list is then still shown by name, without being picked.
        m_text[InstructorCombo] = instructor->description();
        selectItem(InstructorCombo, indexOf(m_instructors, instructor));
    }
    if (grade) {
        m_text[GradeCombo] = grade->description();
        selectItem(GradeCombo, indexOf(m_grades, grade));
    }
    if (peClass) {
        m_text[ClassCombo] = peClass->description();
        selectItem(ClassCombo, indexOf(m_peClasses, peClass));
    }
    bringToFront();
    emit changed();
}

void ChooseStudent::bringToFront()
{
    if (m_window) {
        m_window->raise();
        m_window->activateWindow();
    }
    emit raised();
}

void ChooseStudent::close()
{
    // Makes closed() fire once per opening, however often close is called. The window is only
    // hidden, so its contents remain for a later showWindow.
    if (!m_open)
        return;
    m_open = false;
    if (m_window)
        m_window->hide();
    emit closed();
}

QString ChooseStudent::objectValueForItemAtIndex(Combo combo, int index) const
{
    if (index < 0)
        return QString();
    switch (combo) {
    case InstructorCombo:
        return index < m_instructors.size() ? m_instructors.at(index)->description() : QString();
    case GradeCombo:
        return index < m_grades.size() ? m_grades.at(index)->description() : QString();
    case ClassCombo:
        return index < m_peClasses.size() ? m_peClasses.at(index)->description() : QString();
    case RosterCombo:
        return index < m_rosters.size() ? studentText(m_rosters.at(index)) : QString();
    }
    return QString();
}

int ChooseStudent::numberOfItemsInComboBox(Combo combo) const
{
    switch (combo) {
    case InstructorCombo:
        return int(m_instructors.size());
    case GradeCombo:
        return int(m_grades.size());
    case ClassCombo:
        return int(m_peClasses.size());
    case RosterCombo:
        return int(m_rosters.size());
    }
    return 0;
}

void ChooseStudent::selectItem(Combo combo, int index)
{
    // An index past the end counts as no pick: with three grades, 3 becomes -1. Past this point a
    // non-negative index is valid for its list, which the at() calls below rely on.
    if (index >= numberOfItemsInComboBox(combo))
        index = -1;
    m_selected[combo] = std::max(index, -1);
    if (index >= 0)
        m_text[combo] = objectValueForItemAtIndex(combo, index);
    switch (combo) {
    case InstructorCombo:
        if (index < 0)
            break;
        m_grades = sortedByDescription(m_instructors.at(index)->enumeratorOfGrades());
        m_peClasses.clear();
        m_rosters.clear();
        // Old indexes would point into lists that have been replaced, so the picks below are
        // dropped together with those lists.
        m_selected[GradeCombo] = m_selected[ClassCombo] = m_selected[RosterCombo] = -1;
        break;
    case GradeCombo:
        if (index < 0)
            break;
        m_peClasses = sortedByDescription(m_grades.at(index)->peClasses());
        m_rosters.clear();
        m_selected[ClassCombo] = m_selected[RosterCombo] = -1;
        break;
    case ClassCombo:
        if (index < 0)
            break;
        m_rosters = sortedRosters(m_peClasses.at(index)->enumeratorOfRosters());
        // Only the pick is dropped; a student name typed before the class was chosen stays in
        // m_text and can still be used.
        m_selected[RosterCombo] = -1;
        break;
    case RosterCombo:
        m_okEnabled = index >= 0;
        break;
    }
    emit changed();
}

void ChooseStudent::setComboText(Combo combo, const QString& text)
{
    m_text[combo] = text;
    // With "Grade 3" picked, the text "Grade 4" drops the pick, while "Grade 3" coming back from
    // the window keeps it. Typing never makes a pick, even when the text equals an item.
    if (m_selected[combo] >= 0 && objectValueForItemAtIndex(combo, m_selected[combo]) != text)
        m_selected[combo] = -1;
    emit changed();
}

void ChooseStudent::textShouldEndEditing()
{
    // The class has to be picked, not just typed, because a new student needs an existing class to
    // join. Text of blanks alone passes here and is turned down in OKPressed, where splitName
    // finds no first name.
    m_okEnabled = m_selected[ClassCombo] >= 0 && !m_text[RosterCombo].isEmpty();
    emit changed();
}

void ChooseStudent::setAssignPedometer(bool on)
{
    m_assignPedometer = on;
    emit changed();
}

std::pair<QString, QString> ChooseStudent::splitName(const QString& typed)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList parts = typed.trimmed().split(blanks, Qt::SkipEmptyParts);
    // Empty or blank input gives two empty strings; a single word such as "Ann" gives ("Ann", "").
    if (parts.isEmpty())
        return {QString(), QString()};
    return {parts.first(), parts.mid(1).join(QLatin1Char(' '))};
}

RosterPtr ChooseStudent::rosterForChoice(const PeClassPtr& peClass)
{
    // A picked entry wins over the typed text; next comes the entry left by an earlier OK, and
    // only then is a student created.
    const int picked = m_selected[RosterCombo];
    if (picked >= 0 && picked < m_rosters.size())
        return m_rosters.at(picked);
    const auto [first, last] = splitName(m_text[RosterCombo]);
    const QString name = first + QLatin1Char(' ') + last;
    // Both class and name must match, so choosing another class or name after a failure creates a
    // new student. The name is rebuilt from splitName's parts, so "Ann  Lee" and "Ann Lee" count
    // as the same.
    if (m_createdRoster && m_createdRoster->peClass() == peClass && m_createdName == name)
        return m_createdRoster;
    if (!m_dataModel)
        return nullptr;
    // Gender "not given", as for a student made on the Class Setup tab.
    const StudentPtr student = m_dataModel->newStudentNamed(first, last, QString(), Student::NotGiven);
    const RosterPtr roster = student ? m_dataModel->addStudentToClass(peClass, student) : nullptr;
    if (roster) {
        m_createdRoster = roster;
        m_createdName = name;
        // The new entry is one of the class's now.
        m_rosters = sortedRosters(peClass->enumeratorOfRosters());
    }
    return roster;
}

void ChooseStudent::OKPressed()
{
    // m_okEnabled is updated only by a roster pick or at the end of editing, so the choice is
    // checked afresh here before anything is created.
    const bool typedName = !splitName(m_text[RosterCombo]).first.isEmpty();
    const int classIndex = m_selected[ClassCombo];
    if ((m_selected[RosterCombo] < 0 && !typedName) || classIndex < 0 || classIndex >= m_peClasses.size()) {
        setInstruction(invalidChoiceText());
        return;
    }
    const PeClassPtr peClass = m_peClasses.at(classIndex);
    const bool newStudent = m_selected[RosterCombo] < 0;
    const PedometerPtr pedometer = Pedometer::getWithPedometerNumber(m_pedometerNumber);

    const RosterPtr roster = rosterForChoice(peClass);
    // A pedometer that was not cleared brings its last reading again; it is stored once.
    const bool storedAlready = roster && m_dataModel && m_dataModel->latestWorkoutIsLike(roster, m_pedometerData);
    // Null has two meanings: the reading was stored before, which counts as success, or there was
    // no roster entry, no model or no stored workout. The second case keeps the dialog open for
    // another try, with m_createdRoster still set.
    const WorkoutPtr workout =
        roster && m_dataModel && !storedAlready
            ? m_dataModel->newWorkoutForRoster(roster, qint32(m_spm), m_pedometerData, m_pedometerNumber)
            : nullptr;
    if (!workout && !storedAlready) {
        VarnixLogger::common().localLog(
            QStringLiteral("Varnix: The workout of pedometer %1 could not be stored").arg(m_pedometerNumber),
            QStringLiteral("-[ChooseStudent OKPressed:]"));
        setInstruction(Strings::localized(QStringLiteral("ZENTO_CHOOSE_STUDENT_STORE_FAILED")));
        return;
    }

    // Pedometers stay unique within a class: another entry holding this one keeps it.
    const bool assigning = (newStudent || m_assignPedometer) && pedometer;
    RosterPtr holder;
    // A new student gets the pedometer whatever the check box says; for an existing one
    // m_assignPedometer decides. If Ann holds pedometer 12 and Ben is chosen, Ben gets the
    // workout, Ann keeps the pedometer and the alert names her.
    if (assigning) {
        for (const RosterPtr& other : peClass->enumeratorOfRosters()) {
            if (other && other != roster && other->pedometer() == pedometer) {
                holder = other;
                break;
            }
        }
    }
    // The roster entry cannot be null from here on, since both a stored workout and storedAlready
    // require one.
    if (assigning && !holder)
        roster->setPedometer(pedometer);

    m_createdRoster.reset();
    close();
    if (holder) {
        Alert alert;
        alert.style = AlertStyle::Informational;
        alert.messageText = Strings::localized(QStringLiteral("ZENTO_PEDOMETER_KEPT_TITLE"));
        alert.informativeText = Strings::localized(QStringLiteral("ZENTO_PEDOMETER_KEPT_INFO"))
                                    .arg(QString::number(m_pedometerNumber),
                                         holder->student() ? holder->student()->fullName() : QString());
        alert.buttons = {Strings::localized(QStringLiteral("OK_BUTTON_TITLE"))};
        // The callback captures nothing, so it stays valid even when this object is gone before
        // the sheet is answered.
        AlertPresenter::shared().beginSheet(alert, [](int) {});
    }
    if (m_selectClass)
        m_selectClass(roster->peClass());
    // The delegate forgets this dialog here; nothing of it may be used afterwards.
    if (!m_delegate)
        return;
    // The workout is null here only when the reading was already stored, so the delegate gets
    // exactly one of the two calls.
    if (workout)
        m_delegate->addWorkout(workout);
    else
        m_delegate->readingAlreadyStored(roster);
}

void ChooseStudent::CancelPressed()
{
    // Cancel and closing the window both lead here, and this flag keeps a second question from
    // opening over the first. The answer resets it.
    if (m_cancelAsked)
        return;
    m_cancelAsked = true;
    Alert alert;
    alert.style = AlertStyle::Warning;
    alert.messageText = QStringLiteral("Do not save workout data?");
    alert.informativeText = QStringLiteral("Pressing OK discards this pedometer data.");
    alert.buttons = {Strings::localized(QStringLiteral("OK_BUTTON_TITLE")),
                     Strings::localized(QStringLiteral("CANCEL_BUTTON_TITLE"))};
    // The answer may come after this object has been deleted; the QPointer is then null and the
    // callback returns without touching it.
    QPointer<ChooseStudent> self(this);
    AlertPresenter::shared().beginSheet(alert, [self](int answer) {
        if (!self)
            return;
        self->m_cancelAsked = false;
        // The first button is OK, which discards the reading. Another answer leaves the dialog
        // open with its picks and texts as they were.
        if (answer != AlertFirstButton)
            return;
        self->close();
        if (self->m_delegate)
            self->m_delegate->saveCancelled();
    });
}
