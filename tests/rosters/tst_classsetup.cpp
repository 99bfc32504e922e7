/*
 * Runs the class setup tab against a real database file and class tree, mostly without widgets,
 * and checks the tree, table, fields, buttons, selection and stored records together. Each test
 * makes a local Fixture, adds records through the data model, calls build() to fill the tree and
 * then click() to select. The tree reports the selection to ForwardingHost, which passes it to the
 * tab, and the tab refills its fields and table. Typed text goes in through userEditedField and is
 * committed by a lost-focus call or by the next action. Alerts are recorded by the test
 * environment and answered from the test.
 */
#include "ClassSetupView.h"
#include "ClassTreeController.h"
#include "CurrentlySelected.h"
#include "DBContext.h"
#include "DataModel.h"
#include "DatabaseConnection.h"
#include "DatabaseCreator.h"
#include "DuplicateStudentDialog.h"
#include "Grade.h"
#include "Instructor.h"
#include "ManageClassesController.h"
#include "NewModelFile.h"
#include "OutlineViewController.h"
#include "PeClass.h"
#include "Pedometer.h"
#include "ResultSet.h"
#include "Roster.h"
#include "Student.h"
#include "StudentsTable.h"
#include "TestEnvironment.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

using C = ManageClassesController;

// The window around the tree, passing the selection on to the tab as the program does.
class ForwardingHost : public ClassTreeHost {
public:
    // The tree takes its host before the tab exists, and the tab is destroyed before the tree. The
    // pointer is null at both ends of that span, which is why the forwarding functions test it.
    C* tab = nullptr;
    void instructorSelectedInOutline() override { if (tab) tab->instructorSelectedInOutline(); }
    void gradeSelectedInOutline() override { if (tab) tab->gradeSelectedInOutline(); }
    void peClassSelectedInOutline() override { if (tab) tab->peClassSelectedInOutline(); }
    void rosterSelectedInOutline(const RosterPtr& roster) override { if (tab) tab->rosterSelectedInOutline(roster); }
    void selectionClearedInOutline() override { if (tab) tab->selectionClearedInOutline(); }
};

// A fresh file, the class tree over it and the tab over the tree.
class Fixture {
public:
    // With `openDatabase` false the data model stays null. The helpers that make records
    // dereference it, so such a test can use only the tree and the tab.
    explicit Fixture(bool openDatabase = true)
    {
        // Tree, tab and tests share this one selection object. It is put in place before the tree
        // and the tab are made.
        CurrentlySelected::setShared(&selection);
        if (openDatabase) {
            dataModel = openNewModelFile(env.documents() + QStringLiteral("/Varnix.db"));
        }
        tree = std::make_unique<ClassTreeController>(&host);
        tab = std::make_unique<C>(*tree);
        // From here on, a selection made in the tree reaches the tab. Without this line clicks
        // would change the tree and leave the fields and the table as they were.
        host.tab = tab.get();
        // One tester watches the table's content and the other the arranged rows on top of it.
        // They check the model rules on each change, so a wrong row signal fails whichever test
        // caused it.
        contentTester = std::make_unique<QAbstractItemModelTester>(
            &tab->rostersTableController().content(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        arrangedTester = std::make_unique<QAbstractItemModelTester>(
            &tab->rostersTableController(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    }
    // Takes things down in reverse order of use. The testers watch models the tab owns, and the
    // tab refers to the tree, so each goes before what it depends on. The host's pointer is
    // cleared first so that a late message from the tree cannot reach a destroyed tab. The shared
    // selection is unset last, before the member it points to is destroyed.
    ~Fixture()
    {
        arrangedTester.reset();
        contentTester.reset();
        host.tab = nullptr;
        tab.reset();
        tree.reset();
        dataModel.reset();
        DBContext::shared().closeDatabase();
        CurrentlySelected::setShared(nullptr);
    }

    // The helpers write to the data model directly, so tests call this after making their records
    // and before the first click.
    void build() { tree->buildTree(dataModel.get()); }
    DatabaseQueuePtr queue() const { return DBContext::shared().dbQueue(); }
    InstructorPtr instructor(const QString& name) { return dataModel->newInstructorWithName(name, QString()); }
    GradePtr grade(const InstructorPtr& owner, const QString& name) { return dataModel->newGradeForInstructor(owner, name); }
    PeClassPtr peClass(const GradePtr& owner, const QString& name) { return dataModel->newClassInGrade(owner, name, QString()); }
    RosterPtr student(const PeClassPtr& owner, const QString& first, const QString& last, qint64 pedometer = 0)
    {
        const RosterPtr roster = dataModel->addStudentToClass(owner, dataModel->newStudentNamed(first, last, QString(), 2));
        // A pedometer of 0 means the entry keeps the one it received when it was added. Any other
        // number is looked up and assigned in its place.
        if (pedometer != 0)
            roster->setPedometer(Pedometer::getWithPedometerNumber(pedometer, QString(), queue()));
        return roster;
    }
    void workout(const RosterPtr& roster, qint32 steps, const QString& readTime)
    {
        PedometerData::Fields fields;
        fields.step = steps;
        fields.readTime = readTime;
        // The pedometer number is read from the entry at this moment, so an entry that needs a
        // certain number must have it before its workouts are added.
        dataModel->newWorkoutForRoster(roster, 5, PedometerData(fields), roster->pedometerNumber());
    }
    qint64 scalar(const QString& sql) { return scalarOf(queue(), sql); }
    // A click on a tree row, as the outline view passes it on.
    void click(const ModelObjectPtr& object)
    {
        // Setting the selection and reporting the click are separate steps, as they are in the
        // outline view. When the object is not in the tree, QVERIFY marks the test as failed but
        // leaves only this helper, and the calling test runs on.
        const auto path = tree->treeController().indexPathOfObject(object);
        QVERIFY(path);
        tree->treeController().setSelectionIndexPath(*path);
        tree->userClickedRow();
    }
    // The table's first names in arranged order.
    QStringList table()
    {
        QStringList names;
        RostersTableController& t = tab->rostersTableController();
        for (int row = 0; row < t.count(); ++row)
            names << t.rosterAt(row)->student()->fullName();
        return names;
    }
    QString selectedStudent()
    {
        // A null entry, as when no row is selected, becomes an empty string. The data tables use
        // that to say that no student is selected.
        const RosterPtr roster = tab->rostersTableController().rosterAt(tab->selectedRow());
        return roster ? roster->student()->fullName() : QString();
    }

    // Members are destroyed from the bottom up, so the environment, the selection and the host
    // outlive the objects that use them.
    TestEnvironment env;
    CurrentlySelected selection;
    ForwardingHost host;
    std::unique_ptr<DataModel> dataModel;
    std::unique_ptr<ClassTreeController> tree;
    std::unique_ptr<C> tab;
    std::unique_ptr<QAbstractItemModelTester> contentTester;
    std::unique_ptr<QAbstractItemModelTester> arrangedTester;
};

QString buttons(const C& tab)
{
    QString on;
    // Gives one digit per button in the order of the enum, which lets a whole button state be
    // compared at once: "10000000" means only the first button, new instructor, is on.
    for (int b = 0; b < C::ButtonCount; ++b)
        on += tab.isButtonEnabled(C::Button(b)) ? QLatin1Char('1') : QLatin1Char('0');
    return on;
}

QString fields(const C& tab)
{
    QStringList shown;
    // A disabled field shows as "-" whatever text it holds, and an enabled empty one leaves
    // nothing between the bars. "Pat|7|Fifth|-|-" therefore means a grade is selected and the two
    // class fields are off.
    for (int f = 0; f < C::FieldCount; ++f)
        shown << (tab.isFieldEnabled(C::Field(f)) ? tab.fieldText(C::Field(f)) : QStringLiteral("-"));
    return shown.join(QLatin1Char('|'));
}

} // namespace

// Fixtures are local to the tests instead of being made in init, so a test can choose one without
// a database. A check that fails early still destroys the fixture as the function returns.
class ClassSetupTest : public QObject {
    Q_OBJECT
private slots:
    void enablementFollowsTheSelection_data();
    void enablementFollowsTheSelection();
    void buildingAClassByKeyboard();
    void tabOutOfTheLastColumnAddsAStudent();
    void anOpenGenderEditorIsClosedBeforeTheTableRefills_data();
    void anOpenGenderEditorIsClosedBeforeTheTableRefills();
    void deletingAStudentSelectsTheRowBefore_data();
    void deletingAStudentSelectsTheRowBefore();
    void anAnswerOtherThanYesChangesNothing_data();
    void anAnswerOtherThanYesChangesNothing();
    void instructorSheetDeletesTheInstructorItAskedAbout();
    void deletingTheLastInstructorLeavesOnlyNewOn();
    void typedNameIsKeptWhenAnotherRowIsClicked();
    void descriptionDoesNotResortButNamesDo();
    void newInstructorWithoutADatabaseShowsTheAlert();
    void duplicateMergeKeepsEveryWorkout_data();
    void duplicateMergeKeepsEveryWorkout();
    void warningOfAStudentNotMarkedDoesNothing();
    void aStudentLeftInNoClassIsNobodysDuplicate_data();
    void aStudentLeftInNoClassIsNobodysDuplicate();
    void treeOrderLeadsTheTableAndHeaderKeysStayBehind();
    void pedometerEditFollowsTheClassRules();
    void typedTextKeepsTheLengthsTheDatabaseDeclares();
};

void ClassSetupTest::enablementFollowsTheSelection_data()
{
    QTest::addColumn<QString>("select");
    QTest::addColumn<QString>("expectedFields");
    QTest::addColumn<QString>("expectedButtons"); // new/delete instructor, grade, class, student
    QTest::addColumn<QStringList>("expectedTable");
    QTest::addColumn<QString>("expectedSelected");
    // Each level down switches on two more buttons, deleting that level and adding to it: 3 for an
    // instructor, 5 for a grade and 7 for a class. A student adds only its own delete button,
    // making 8.
    QTest::newRow("instructor") << "instructor" << "Pat|7|-|-|-" << "11100000" << QStringList() << QString();
    QTest::newRow("grade") << "grade" << "Pat|7|Fifth|-|-" << "11111000" << QStringList() << QString();
    // The table fills only once a class is known. Bob Adams comes before Ann Baker because the
    // starting order goes by last name.
    QTest::newRow("class") << "class" << "Pat|7|Fifth|Gym|Mornings" << "11111110"
                           << QStringList{"Bob Adams", "Ann Baker"} << QString();
    QTest::newRow("student") << "student" << "Pat|7|Fifth|Gym|Mornings" << "11111111"
                             << QStringList{"Bob Adams", "Ann Baker"} << QStringLiteral("Ann Baker");
    QTest::newRow("nothing") << "nothing" << "-|-|-|-|-" << "10000000" << QStringList() << QString();
}

void ClassSetupTest::enablementFollowsTheSelection()
{
    QFETCH(QString, select);
    QFETCH(QString, expectedFields);
    QFETCH(QString, expectedButtons);
    QFETCH(QStringList, expectedTable);
    QFETCH(QString, expectedSelected);
    Fixture f;
    const InstructorPtr pat = f.dataModel->newInstructorWithName("Pat", "7");
    const GradePtr fifth = f.grade(pat, "Fifth");
    const PeClassPtr gym = f.dataModel->newClassInGrade(fifth, "Gym", "Mornings");
    const RosterPtr ann = f.student(gym, "Ann", "Baker");
    f.student(gym, "Bob", "Adams");
    f.build();
    if (select == "instructor")
        f.click(pat);
    else if (select == "grade")
        f.click(fifth);
    else if (select == "class")
        f.click(gym);
    else if (select == "student") {
        // The class is clicked before the student, so this row tests going from a class to one of
        // its entries.
        f.click(gym);
        f.click(ann);
    } else {
        // Something is selected first and then cleared. Starting with nothing selected would not
        // show that the fields, buttons and table are emptied again.
        f.click(pat);
        f.tree->treeController().clearSelection();
        f.tree->outlineSelected(false);
    }
    QCOMPARE(fields(*f.tab), expectedFields);
    QCOMPARE(buttons(*f.tab), expectedButtons);
    QCOMPARE(f.table(), expectedTable);
    QCOMPARE(f.selectedStudent(), expectedSelected);
}

void ClassSetupTest::buildingAClassByKeyboard()
{
    Fixture f;
    f.build();
    // These signals ask the view to select a field's text or to open a cell. No view exists here,
    // so the spies stand in for it and show what the user would be placed on.
    QSignalSpy fieldSelected(f.tab.get(), &C::selectFieldText);
    QSignalSpy cellEdited(f.tab.get(), &C::editTableCell);

    f.tab->newInstructorListener();
    QCOMPARE(f.tab->fieldText(C::InstructorName), QStringLiteral("New Instructor"));
    // Typing only leaves the text waiting in the tab. The lost-focus call after it writes the text
    // to the record.
    f.tab->userEditedField(C::InstructorName, "Ms Lee");
    f.tab->instructorNameLostFocus();
    f.tab->userEditedField(C::InstructorNumber, "42");
    f.tab->instuctorNumberLostFocus();

    f.tab->newGradeListener();
    f.tab->userEditedField(C::GradeName, "Fourth");
    f.tab->gradeLostFocus();

    f.tab->newPeClassListener();
    f.tab->userEditedField(C::PeClassName, "Swim");
    f.tab->userEditedField(C::PeClassDescription, "Tuesdays");
    // The new student's button commits both typed class fields first.
    f.tab->newStudentListener();
    // One request each for the new instructor, grade and class, so the user can type over the
    // default name at once.
    QCOMPARE(fieldSelected.size(), 3);
    QCOMPARE(fieldSelected.at(0).at(0).value<C::Field>(), C::InstructorName);
    QCOMPARE(fieldSelected.at(2).at(0).value<C::Field>(), C::PeClassName);

    QCOMPARE(f.scalar("SELECT COUNT(*) FROM Instructor WHERE InstructorName = 'Ms Lee' AND InstructorNumber = '42'"), 1);
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM Grade WHERE GradeName = 'Fourth'"), 1);
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM PeClass WHERE PeClassName = 'Swim' AND PeClassDescription = 'Tuesdays'"), 1);
    // A new student starts as "First Last", and cell (0, FirstName) is the one asked to open,
    // ready for the real name.
    QCOMPARE(f.table(), QStringList{"First Last"});
    QCOMPARE(cellEdited.size(), 1);
    QCOMPARE(cellEdited.first().at(0).toInt(), 0);
    QCOMPARE(cellEdited.first().at(1).toInt(), int(RosterTableModel::FirstName));
    const RosterPtr made = f.tab->rostersTableController().rosterAt(0);
    QCOMPARE(made->student()->gender(), qint64(Student::NotGiven));
    QCOMPARE(made->student()->studentNumber(), QString());
    // No pedometer was chosen, yet the new entry already holds a real one.
    QVERIFY(made->pedometerNumber() > 0);

    // The typed name goes in through the arranged row, and the tab keeps the student current.
    RostersTableController& table = f.tab->rostersTableController();
    QVERIFY(table.setData(table.index(0, RosterTableModel::FirstName), "Zed", Qt::EditRole));
    QVERIFY(table.setData(table.index(0, RosterTableModel::LastName), "Young", Qt::EditRole));
    f.tab->controlTextDidEndEditing();
    f.tab->createNewStudent();
    // The row is taken from the latest edit request, because where a new student lands depends on
    // the sort order.
    QVERIFY(table.setData(table.index(cellEdited.last().at(0).toInt(), 0), "Amy", Qt::EditRole));
    QVERIFY(table.setData(table.index(cellEdited.last().at(0).toInt(), 1), "Adams", Qt::EditRole));
    QCOMPARE(f.table(), (QStringList{"Amy Adams", "Zed Young"}));
    // The re-sort moved the new student to the top; it is still the selected one.
    QCOMPARE(f.selectedStudent(), QStringLiteral("Amy Adams"));
    QCOMPARE(f.tab->selectedRow(), 0);
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM Roster"), 2);
}

void ClassSetupTest::tabOutOfTheLastColumnAddsAStudent()
{
    Fixture f;
    const PeClassPtr gym = f.peClass(f.grade(f.instructor("Pat"), "Fifth"), "Gym");
    f.student(gym, "Ann", "Baker");
    f.build();
    f.click(gym);
    ClassSetupView view(*f.tab);
    view.show();
    StudentsTable* table = view.studentsTable();
    // Only the pedometer column starts a new student on Tab. From the columns before it, Tab keeps
    // its usual meaning.
    QVERIFY(!table->tabCreatesStudent(RosterTableModel::FirstName));
    QVERIFY(table->tabCreatesStudent(RosterTableModel::PedometerNumber));
    const QModelIndex last = table->model()->index(0, RosterTableModel::PedometerNumber);
    table->setCurrentIndex(last);
    table->edit(last);
    // The view makes its editor as a child of the viewport. The key goes to the editor and not to
    // the table, since that is where the user's key press would arrive.
    QWidget* editor = table->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    QTest::keyClick(editor, Qt::Key_Tab);
    // The new row may appear only after further events have been handled, so the check is repeated
    // until it holds or times out.
    QTRY_COMPARE(f.table().size(), 2);
    // Column 0 of the new row is open for editing.
    QTRY_VERIFY(table->isEditing());
    // The row is not assumed, since the sort decides where "First Last" goes. The current row is
    // looked up and its student checked instead.
    QCOMPARE(table->currentIndex().column(), int(RosterTableModel::FirstName));
    QCOMPARE(f.tab->rostersTableController().rosterAt(table->currentIndex().row())->student()->firstName(),
             QStringLiteral("First"));
}

void ClassSetupTest::anOpenGenderEditorIsClosedBeforeTheTableRefills_data()
{
    // The four rows pair two things that can go wrong on their own: whether the list of the combo
    // box is open, and whether the edit ends by a commit or by a click that fills the table with
    // another class.
    QTest::addColumn<bool>("popupOpen");
    QTest::addColumn<bool>("viaTree");
    QTest::newRow("closed list, commit") << false << false;
    QTest::newRow("open list, commit") << true << false;
    QTest::newRow("closed list, tree click") << false << true;
    QTest::newRow("open list, tree click") << true << true;
}

void ClassSetupTest::anOpenGenderEditorIsClosedBeforeTheTableRefills()
{
    QFETCH(bool, popupOpen);
    QFETCH(bool, viaTree);
    // Qt warns about closeEditor when a view is told to close an editor it no longer owns. Turning
    // that warning into a failure catches an editor closed after the rows beneath it have been
    // replaced.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("closeEditor")));
    Fixture f;
    const GradePtr fifth = f.grade(f.instructor("Pat"), "Fifth");
    const PeClassPtr gym = f.peClass(fifth, "Gym");
    const PeClassPtr swim = f.peClass(fifth, "Swim");
    const RosterPtr ann = f.student(gym, "Ann", "Baker");
    f.student(swim, "Bob", "Cole");
    f.build();
    f.click(gym);
    ClassSetupView view(*f.tab);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    StudentsTable* table = view.studentsTable();
    const QModelIndex gender = table->model()->index(0, RosterTableModel::Gender);
    table->setCurrentIndex(gender);
    table->edit(gender);
    // QPointer turns null when the combo box is deleted. The check near the end uses that, where a
    // plain pointer would be left dangling.
    QPointer<QComboBox> box = table->viewport()->findChild<QComboBox*>();
    QVERIFY(box);
    box->setFocus();
    // Finds the entry by its stored value, so the order of the list does not matter. Changing the
    // index alters only the box; the student must not have the value until the edit is committed.
    const int female = box->findData(qint64(Student::Female));
    QVERIFY(female >= 0);
    box->setCurrentIndex(female);
    if (popupOpen) {
        box->showPopup();
        QCoreApplication::processEvents();
    }

    if (viaTree)
        f.click(swim);
    else
        f.tab->commitEdits();
    QCoreApplication::processEvents();

    // The chosen value is kept and no editor is left over the refilled rows.
    QCOMPARE(ann->student()->gender(), qint64(Student::Female));
    QVERIFY(!table->isEditing());
    // A view deletes its editors later, through the event loop, so the test waits for the box to
    // go instead of checking once.
    QTRY_VERIFY(!box);
    QVERIFY(!table->viewport()->findChild<QComboBox*>());
    if (viaTree)
        QCOMPARE(f.table(), QStringList{QStringLiteral("Bob Cole")});
}

void ClassSetupTest::deletingAStudentSelectsTheRowBefore_data()
{
    QTest::addColumn<int>("students");
    QTest::addColumn<int>("deleted");
    QTest::addColumn<QString>("expectedSelected");
    // The row above the deleted one is selected next. Deleting row 0 has none above, so the row
    // that moves up into its place is taken: A, B and C become B and C, with B selected.
    QTest::newRow("first of three") << 3 << 0 << QStringLiteral("B Bee");
    QTest::newRow("middle of three") << 3 << 1 << QStringLiteral("A Ay");
    QTest::newRow("last of three") << 3 << 2 << QStringLiteral("B Bee");
    // With no row left nothing is selected, so the delete button goes off too, as checked at the
    // end of the test.
    QTest::newRow("the only one") << 1 << 0 << QString();
}

void ClassSetupTest::deletingAStudentSelectsTheRowBefore()
{
    QFETCH(int, students);
    QFETCH(int, deleted);
    QFETCH(QString, expectedSelected);
    Fixture f;
    const PeClassPtr gym = f.peClass(f.grade(f.instructor("Pat"), "Fifth"), "Gym");
    const QStringList names{"A Ay", "B Bee", "C Cee"};
    for (int i = 0; i < students; ++i)
        f.student(gym, names[i].section(' ', 0, 0), names[i].section(' ', 1, 1));
    f.build();
    f.click(gym);
    // Selecting in the table also sets the shared selection, which the next check reads and the
    // delete listener then acts on.
    f.tab->studentSelectedInTable(deleted);
    QCOMPARE(f.selection.roster()->student()->fullName(), names[deleted]);
    // No answer was set beforehand and the student is still deleted, so an alert left unanswered
    // by the test counts as its first button, "Yes".
    f.tab->deleteStudentListener();
    const Alert& alert = f.env.alerts.shown.last().alert;
    QCOMPARE(alert.messageText, QStringLiteral("Are you absolutely sure you want to delete %1?").arg(names[deleted]));
    QCOMPARE(alert.informativeText, QStringLiteral("This action CANNOT be undone!"));
    QCOMPARE(alert.buttons, (QStringList{"Yes", "No"}));
    QCOMPARE(alert.style, AlertStyle::Warning);
    // This question is a plain alert, answered before the listener goes on. Deleting an instructor
    // asks through a sheet, which is answered later.
    QVERIFY(!f.env.alerts.shown.last().asSheet);
    QCOMPARE(f.table().size(), students - 1);
    QVERIFY(!f.table().contains(names[deleted]));
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM Roster"), students - 1);
    QCOMPARE(f.selectedStudent(), expectedSelected);
    QCOMPARE(f.tab->isButtonEnabled(C::DeleteStudent), !expectedSelected.isEmpty());
    // The table's selected row and the shared selection have to name the same entry. If they
    // differed, the next delete would act on another student than the one highlighted.
    const RosterPtr current = f.selection.roster();
    QCOMPARE(current ? current->student()->fullName() : QString(), expectedSelected);
}

void ClassSetupTest::anAnswerOtherThanYesChangesNothing_data()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("expectedMessage");
    QTest::newRow("grade") << "grade" << "Are you absolutely sure you want to delete Grade: Fifth?";
    QTest::newRow("class") << "class" << "Are you absolutely sure you want to delete this P.E. class: Gym?";
    QTest::newRow("student") << "student" << "Are you absolutely sure you want to delete Ann Baker?";
    QTest::newRow("instructor") << "instructor" << "Are you absolutely sure you want to delete the Instructor: Pat?";
}

void ClassSetupTest::anAnswerOtherThanYesChangesNothing()
{
    QFETCH(QString, level);
    QFETCH(QString, expectedMessage);
    Fixture f;
    const PeClassPtr gym = f.peClass(f.grade(f.instructor("Pat"), "Fifth"), "Gym");
    const RosterPtr ann = f.student(gym, "Ann", "Baker");
    f.build();
    f.click(gym);
    f.click(ann);
    // The answer is set before the listener runs, because a plain alert takes it at once. The
    // instructor's question is a sheet, so that branch answers it after the listener has returned.
    f.env.alerts.answer(AlertSecondButton);
    if (level == "grade")
        f.tab->deleteGradeListener();
    else if (level == "class")
        f.tab->deletePeClassListener();
    else if (level == "student")
        f.tab->deleteStudentListener();
    else {
        f.tab->deleteInstructorListener();
        QVERIFY(f.env.alerts.shown.last().asSheet);
        f.env.alerts.answerSheet(AlertSecondButton);
    }
    QCOMPARE(f.env.alerts.shown.last().alert.messageText, expectedMessage);
    // One instructor, one grade, one class and one entry add up to 4. A deletion at any of the
    // levels would lower the sum.
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM Instructor") + f.scalar("SELECT COUNT(*) FROM Grade")
                 + f.scalar("SELECT COUNT(*) FROM PeClass") + f.scalar("SELECT COUNT(*) FROM Roster"),
             4);
    QCOMPARE(f.table(), QStringList{"Ann Baker"});
    QCOMPARE(f.selection.roster(), ann);
}

void ClassSetupTest::instructorSheetDeletesTheInstructorItAskedAbout()
{
    Fixture f;
    const InstructorPtr pat = f.instructor("Pat");
    const InstructorPtr lou = f.instructor("Lou");
    f.build();
    f.click(pat);
    f.tab->deleteInstructorListener();
    // The sheet holds nothing back: the user selects another instructor before answering.
    f.click(lou);
    // The answer belongs to the instructor named when the sheet opened, not to the current
    // selection. Pat has to go although Lou is the one selected by now.
    f.env.alerts.answerSheet(AlertFirstButton);
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM Instructor"), 1);
    QVERIFY(pat->isRemoved());
    QVERIFY(!lou->isRemoved());
    // Answering again for an instructor already gone does nothing.
    f.click(lou);
    f.tab->deleteInstructorListener();
    // Removes Lou directly while the sheet is still open, so that the "Yes" below arrives for a
    // record that has already gone.
    lou->remove();
    f.env.alerts.answerSheet(AlertFirstButton);
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM Instructor"), 0);
}

void ClassSetupTest::deletingTheLastInstructorLeavesOnlyNewOn()
{
    Fixture f;
    const InstructorPtr pat = f.instructor("Pat");
    // The grade and the class give the instructor something beneath it, so the deletion has to
    // clear a whole branch. The state afterwards equals the "nothing" row of the enablement test.
    f.peClass(f.grade(pat, "Fifth"), "Gym");
    f.build();
    f.click(pat);
    f.tab->deleteInstructorListener();
    f.env.alerts.answerSheet(AlertFirstButton);
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM Instructor"), 0);
    QCOMPARE(buttons(*f.tab), QStringLiteral("10000000"));
    QCOMPARE(fields(*f.tab), QStringLiteral("-|-|-|-|-"));
}

void ClassSetupTest::typedNameIsKeptWhenAnotherRowIsClicked()
{
    Fixture f;
    const InstructorPtr pat = f.instructor("Pat");
    const GradePtr fifth = f.grade(pat, "Fifth");
    const InstructorPtr lou = f.instructor("Lou");
    f.build();
    f.click(fifth);
    // Two fields are left uncommitted, and they belong to different records: the selected grade
    // and the instructor above it.
    f.tab->userEditedField(C::GradeName, "Fifth A");
    f.tab->userEditedField(C::InstructorName, "Pat Doe");
    // The click reaches the tree before the field's end of editing.
    f.click(lou);
    // Waiting text is written to the records that were selected when it was typed, before the
    // selection moves. If the order were reversed, Lou would be renamed "Pat Doe".
    QCOMPARE(fifth->gradeName(), QStringLiteral("Fifth A"));
    QCOMPARE(pat->instructorName(), QStringLiteral("Pat Doe"));
    QCOMPARE(lou->instructorName(), QStringLiteral("Lou"));
    QCOMPARE(f.tab->fieldText(C::InstructorName), QStringLiteral("Lou"));
    // The field's own end of editing, arriving late, changes nothing more.
    f.tab->instructorNameLostFocus();
    QCOMPARE(lou->instructorName(), QStringLiteral("Lou"));
}

void ClassSetupTest::descriptionDoesNotResortButNamesDo()
{
    Fixture f;
    const GradePtr fifth = f.grade(f.instructor("Pat"), "Fifth");
    const PeClassPtr b = f.peClass(fifth, "B class");
    f.peClass(fifth, "C class");
    f.build();
    f.click(b);
    // The tree signals layoutChanged when it re-sorts. A spy on it separates an edit that changes
    // the order from one that only changes a stored value.
    QSignalSpy sorts(&f.tree->treeController(), &QAbstractItemModel::layoutChanged);
    f.tab->userEditedField(C::PeClassDescription, "Friday");
    f.tab->peClassDescriptionLostFocus();
    QCOMPARE(sorts.count(), 0);
    QCOMPARE(b->peClassDescription(), QStringLiteral("Friday"));
    f.tab->userEditedField(C::PeClassName, "D class");
    f.tab->peClassNameLostFocus();
    // Asks for at least one sort, since how many the change of name sets off is not the point
    // here.
    QVERIFY(sorts.count() >= 1);
    QCOMPARE(b->peClassName(), QStringLiteral("D class"));
    // With nothing selected the handlers only log.
    f.tree->treeController().clearSelection();
    f.tree->outlineSelected(false);
    f.tab->instuctorNumberLostFocus();
    f.tab->peClassDescriptionLostFocus();
    QVERIFY(f.env.hasConsoleLine("THIS SHOULD NEVER HAPPEN. updateInstructoNumber WAS CALLED WHILE currentlySelectedInstructor WAS NULL"));
    QVERIFY(f.env.hasConsoleLine("THIS SHOULD NEVER HAPPEN. updatePeClassDescription WAS CALLED WHILE currentlySelectedPeClass WAS NULL"));
}

void ClassSetupTest::newInstructorWithoutADatabaseShowsTheAlert()
{
    // Nothing is open and the tree was never built, so the new-instructor button has to report the
    // failure and leave the tree empty.
    Fixture f(false);
    f.tab->newInstructorListener();
    QCOMPARE(f.env.alerts.shown.size(), 1);
    QVERIFY(f.tree->treeController().arrangedObjects().isEmpty());
}

void ClassSetupTest::duplicateMergeKeepsEveryWorkout_data()
{
    QTest::addColumn<bool>("firstHasWorkouts");
    QTest::addColumn<QStringList>("expectedTable");
    QTest::addColumn<int>("expectedWorkouts");
    // An entry without workouts is the extra one and goes; entries with workouts all stay.
    QTest::newRow("extra entry without workouts") << false << QStringList{"Ann Baker"} << 2;
    QTest::newRow("both entries with workouts") << true << QStringList{"Ann Baker", "Ann Baker"} << 3;
}

void ClassSetupTest::duplicateMergeKeepsEveryWorkout()
{
    QFETCH(bool, firstHasWorkouts);
    QFETCH(QStringList, expectedTable);
    QFETCH(int, expectedWorkouts);
    Fixture f;
    const PeClassPtr gym = f.peClass(f.grade(f.instructor("Pat"), "Fifth"), "Gym");
    const RosterPtr first = f.student(gym, "Ann", "Baker", 1);
    // Same name and same class, but different pedometers, so the two entries stay distinct while
    // their students count as duplicates of each other.
    const RosterPtr second = f.student(gym, "Ann", "Baker", 2);
    if (firstHasWorkouts)
        f.workout(first, 100, "2015-03-09 09:00:00");
    f.workout(second, 200, "2015-03-10 09:00:00");
    f.workout(second, 300, "2015-03-11 09:00:00");
    f.build();
    f.click(gym);
    f.click(second);
    QVERIFY(second->student()->isDuplicated());
    QCOMPARE(f.tab->rostersTableController().content().data(
                 f.tab->rostersTableController().content().index(0, RosterTableModel::Warning), Qt::ToolTipRole),
             QVariant("Duplicate Student!"));
    bool emptyMergeChangedNothing = false;
    // The runner takes the place of showing the dialog and presses its buttons in code. It
    // captures a local variable by reference, which holds because warningClicked calls it before
    // returning.
    f.tab->setDuplicateRunner([&](DataModel& model, const StudentPtr& student, const QList<StudentPtr>& duplicates) {
        DuplicateStudentDialog dialog(model, student, duplicates);
        // Pressing the merge button with no duplicate chosen has to leave the single duplicate
        // listed and remove no entry.
        dialog.sameButtonClicked(); // nothing chosen yet
        emptyMergeChangedNothing = dialog.removedRosters().isEmpty() && dialog.duplicates().size() == 1;
        dialog.duplicateStudentTable()->setCurrentItem(dialog.duplicateStudentTable()->topLevelItem(0));
        dialog.sameButtonClicked();
        dialog.okClicked();
        // The removed entries go back to the tab, which has to drop them from the table, the tree
        // and the selection.
        return dialog.removedRosters();
    });
    f.tab->warningClicked(0);
    QVERIFY(emptyMergeChangedNothing);
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM Workout"), expectedWorkouts);
    // The merge leaves one student record in both cases. What differs is the number of entries:
    // when both have workouts, the two stay and belong to the same student, so the table shows the
    // name twice.
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM Student"), 1);
    QCOMPARE(f.table(), expectedTable);
    QCOMPARE(gym->enumeratorOfRosters().size(), expectedTable.size());
    const RosterPtr survivor = gym->enumeratorOfRosters().first();
    // Nothing points at a removed entry.
    QVERIFY(!f.selection.roster() || !f.selection.roster()->isRemoved());
    QCOMPARE(f.selection.peClass(), gym);
    // The class, the table and the tree each keep their own list of entries, so all three are
    // compared with the same count.
    QCOMPARE(f.tree->treeController().classNodeOf(gym)->childCount(), expectedTable.size());
    QVERIFY(!survivor->student()->isDuplicated());
}

void ClassSetupTest::warningOfAStudentNotMarkedDoesNothing()
{
    Fixture f;
    const PeClassPtr gym = f.peClass(f.grade(f.instructor("Pat"), "Fifth"), "Gym");
    const RosterPtr ann = f.student(gym, "Ann", "Baker");
    f.build();
    f.click(gym);
    f.click(ann);
    // The flag is set only if the runner is called. Ann has no namesake, so a click on her warning
    // cell has to stop before that.
    bool ran = false;
    f.tab->setDuplicateRunner([&](DataModel&, const StudentPtr&, const QList<StudentPtr>&) {
        ran = true;
        return QList<RosterPtr>();
    });
    f.tab->warningClicked(0);
    QVERIFY(!ran);
}

void ClassSetupTest::aStudentLeftInNoClassIsNobodysDuplicate_data()
{
    QTest::addColumn<QString>("deleted");
    QTest::newRow("the entry") << "entry";
    QTest::newRow("the class") << "class";
    QTest::newRow("the instructor") << "instructor";
}

void ClassSetupTest::aStudentLeftInNoClassIsNobodysDuplicate()
{
    QFETCH(QString, deleted);
    Fixture f;
    const PeClassPtr gym = f.peClass(f.grade(f.instructor("Pat"), "Fifth"), "Gym");
    const RosterPtr ann = f.student(gym, "Ann", "Baker");
    f.student(gym, "Bob", "Cole");
    const RosterPtr swimmer = f.student(f.peClass(f.grade(f.instructor("Lou"), "Sixth"), "Swim"), "Ann", "Baker");
    // The different case is deliberate: this student still has to be offered as a duplicate of
    // "Ann Baker", which shows that names are compared without regard to case.
    const RosterPtr dancer = f.student(f.peClass(f.grade(f.instructor("Max"), "Seventh"), "Dance"), "ann", "BAKER");
    f.build();
    // Deleted through the tab, as the teacher deletes them.
    auto remove = [&](const RosterPtr& entry) {
        const PeClassPtr peClass = entry->peClass();
        const InstructorPtr instructor = peClass->grade()->instructor();
        f.click(peClass);
        if (deleted == "entry") {
            f.click(entry);
            f.env.alerts.answer(AlertFirstButton);
            f.tab->deleteStudentListener();
        } else if (deleted == "class") {
            f.env.alerts.answer(AlertFirstButton);
            f.tab->deletePeClassListener();
        } else {
            f.click(instructor);
            f.tab->deleteInstructorListener();
            f.env.alerts.answerSheet(AlertFirstButton);
        }
        QVERIFY(entry->isRemoved());
    };
    QStringList offered;
    // Records what the dialog would offer, as "grade / class|instructor", and closes it without
    // merging. The students therefore change only through the deletions in this test.
    f.tab->setDuplicateRunner([&](DataModel& model, const StudentPtr& student, const QList<StudentPtr>& duplicates) {
        DuplicateStudentDialog dialog(model, student, duplicates);
        offered.clear();
        for (int row = 0; row < dialog.duplicateStudentTable()->topLevelItemCount(); ++row) {
            const QTreeWidgetItem* item = dialog.duplicateStudentTable()->topLevelItem(row);
            offered << item->text(1) + QLatin1Char('|') + item->text(2);
        }
        dialog.okClicked();
        return dialog.removedRosters();
    });
    // Selects the class and the student again so that the table is refilled after each deletion,
    // then finds the row by first name. The tooltip is the duplicate text for a marked student and
    // the plain name otherwise.
    auto warning = [&] {
        f.click(gym);
        f.click(ann);
        const RosterTableModel& content = f.tab->rostersTableController().content();
        for (int row = 0; row < content.rowCount(); ++row) {
            const QModelIndex cell = content.index(row, RosterTableModel::Warning);
            if (content.data(content.index(row, RosterTableModel::FirstName), Qt::DisplayRole).toString() == QLatin1String("Ann"))
                return content.data(cell, Qt::ToolTipRole).toString();
        }
        return QString();
    };

    QCOMPARE(warning(), QStringLiteral("Duplicate Student!"));
    f.tab->warningClicked(0);
    // Both namesakes are offered at first. As each one loses its class it drops out of the list,
    // and the mark goes only with the last of them.
    QCOMPARE(offered, (QStringList{"Sixth / Swim|Lou", "Seventh / Dance|Max"}));

    remove(swimmer);
    QCOMPARE(warning(), QStringLiteral("Duplicate Student!"));
    offered.clear();
    f.tab->warningClicked(0);
    QCOMPARE(offered, QStringList{"Seventh / Dance|Max"});

    remove(dancer);
    QCOMPARE(warning(), QStringLiteral("Ann Baker"));
    QVERIFY(!ann->student()->isDuplicated());
    // A made-up value shows whether the dialog ran at all: the runner clears the list as it
    // starts, so finding the value unchanged means it was not called.
    offered = QStringList{"not shown"};
    f.tab->warningClicked(0);
    QCOMPARE(offered, QStringList{"not shown"});
    QVERIFY(f.dataModel->findDuplicatesToStudent(ann->student()).isEmpty());
    // The records stay; they only no longer count.
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM Student"), 4);
}

void ClassSetupTest::treeOrderLeadsTheTableAndHeaderKeysStayBehind()
{
    Fixture f;
    const PeClassPtr gym = f.peClass(f.grade(f.instructor("Pat"), "Fifth"), "Gym");
    f.student(gym, "Ann", "Young");
    f.student(gym, "Bob", "Adams");
    f.student(gym, "Ann", "Adams");
    f.build();
    // Order 1 compares last names first and then first names: both Adams rows, Ann before Bob, and
    // then Young. Order 0 compares first names first, which puts the two Anns together.
    f.tree->setTreeSortOrder(1);
    f.click(gym);
    QCOMPARE(f.table(), (QStringList{"Ann Adams", "Bob Adams", "Ann Young"}));
    f.tree->setTreeSortOrder(0);
    QCOMPARE(f.table(), (QStringList{"Ann Adams", "Ann Young", "Bob Adams"}));
    // A header click leads; switching the tree's order back puts its key first, the click behind.
    f.tab->headerClicked(RosterTableModel::LastName);
    // The second click on the same heading turns the order round. Young now comes before Adams,
    // and the two Adams rows stay in first-name order because the tree's key still applies behind
    // the clicked one.
    f.tab->headerClicked(RosterTableModel::LastName);
    QCOMPARE(f.table(), (QStringList{"Ann Young", "Ann Adams", "Bob Adams"}));
    f.tree->setTreeSortOrder(0);
    QCOMPARE(f.table(), (QStringList{"Ann Young", "Ann Adams", "Bob Adams"}));
    // The rows look the same before and after the last switch, since first name upwards with last
    // name downwards happens to give the same list. Only the keys show that the tree's order leads
    // again and that the click was kept behind it.
    const auto descriptors = f.tab->rostersTableController().sortDescriptors();
    QCOMPARE(descriptors.first().column, int(RosterTableModel::FirstName));
    QCOMPARE(descriptors.at(1).column, int(RosterTableModel::LastName));
    QVERIFY(!descriptors.at(1).ascending);
}

void ClassSetupTest::pedometerEditFollowsTheClassRules()
{
    Fixture f;
    const PeClassPtr gym = f.peClass(f.grade(f.instructor("Pat"), "Fifth"), "Gym");
    const RosterPtr ann = f.student(gym, "Ann", "Adams", 1);
    f.student(gym, "Bob", "Baker", 2);
    f.build();
    f.click(gym);
    RostersTableController& table = f.tab->rostersTableController();
    // The index is used for several edits. That works because the rows are ordered by name, so a
    // new pedometer number does not move Ann from row 0.
    const QModelIndex annPedometer = table.index(0, RosterTableModel::PedometerNumber);
    QVERIFY(table.setData(annPedometer, "7", Qt::EditRole));
    QCOMPARE(ann->pedometerNumber(), 7);
    // The allowed range is 1 to 199999. The values just outside it and text without a number are
    // refused, and the 7 accepted before them stays.
    QVERIFY(!table.setData(annPedometer, "0", Qt::EditRole));
    QVERIFY(!table.setData(annPedometer, "200000", Qt::EditRole));
    QVERIFY(!table.setData(annPedometer, "abc", Qt::EditRole));
    QCOMPARE(ann->pedometerNumber(), 7);
    // Bob's number stays his; the teacher is told.
    table.setData(annPedometer, "2", Qt::EditRole);
    QCOMPARE(ann->pedometerNumber(), 7);
    QVERIFY(f.env.alerts.shown.last().alert.messageText.contains(QStringLiteral("Pedometer 2 is already used")));
}

void ClassSetupTest::typedTextKeepsTheLengthsTheDatabaseDeclares()
{
    Fixture f;
    const PeClassPtr gym = f.peClass(f.grade(f.instructor("Pat"), "Fifth"), "Gym");
    const RosterPtr ann = f.student(gym, "Ann", "Adams", 1);
    f.build();
    f.click(gym);
    // 600 characters are cut to 500 for a description, and 70 to 50 for a first name below. The
    // records in memory are the ones compared, so what the screen shows matches what is kept.
    f.tab->userEditedField(C::PeClassDescription, QString(600, QLatin1Char('d')));
    f.tab->peClassDescriptionLostFocus();
    QCOMPARE(gym->peClassDescription().size(), 500);
    RostersTableController& table = f.tab->rostersTableController();
    // Text that is too long is accepted and shortened, so setData still reports success, unlike a
    // pedometer number outside its range.
    QVERIFY(table.setData(table.index(0, RosterTableModel::FirstName), QString(70, QLatin1Char('n')), Qt::EditRole));
    QCOMPARE(ann->student()->firstName(), QString(50, QLatin1Char('n')));
}

// As the test class is declared in this .cpp file, moc's output is included after the generated
// main. Leaving it out would break the link.
QTEST_MAIN(ClassSetupTest)
#include "tst_classsetup.moc"
