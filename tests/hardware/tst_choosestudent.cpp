/*
 * Runs the student chooser against a real database file and checks what it stores, what it tells
 * its delegate and what it shows. A test builds a Choosing, sets the current selection if the
 * dialog is to open with something chosen, makes the dialog, fills the combos, and then calls
 * OKPressed() or CancelPressed(). The selection has to come before the dialog, which takes its
 * first choice from it while loading. Only windowShowsTheChoice() works through real widgets; the
 * other tests call the chooser's methods directly.
 */
#include "UploadFixture.h"

#include "ChooseStudent.h"
#include "ChooseStudentDialog.h"
#include "Strings.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// Keeps the three outcomes apart, so a test can tell a stored workout from one that was already
// there and from a cancelled dialog.
class RecordingChooseDelegate : public ChooseStudentDelegate {
public:
    void addWorkout(const WorkoutPtr& workout) override { added << workout; }
    void saveCancelled() override { ++cancelled; }
    void readingAlreadyStored(const RosterPtr& roster) override { alreadyStored << roster; }
    QList<WorkoutPtr> added;
    int cancelled = 0;
    QList<RosterPtr> alreadyStored;
};

// Only the user id varies. Two calls with the same id give equal values, which the test of
// repeated readings builds on.
PedometerData reading(qint64 userId)
{
    PedometerData::Fields fields;
    fields.spm = 4;
    fields.step = 2345;
    fields.userID = userId;
    fields.actTime = 1500;
    fields.mvpa = 700;
    fields.readTime = QStringLiteral("2015-03-09 10:00:00");
    return PedometerData(fields);
}

// Two instructors with a grade each; "Gym" holds Cy (pedometer 31) and Ann (pedometer 30).
struct Choosing {
    Choosing()
    {
        gym = db.addClass(QStringLiteral("Gym"), QStringLiteral("Pat Doe"));
        swim = db.addClass(QStringLiteral("Swim"), QStringLiteral("Alex Roe"));
        // Cy is added before ann, and "ann" is in lower case. Neither the order of creation nor a
        // comparison by character code, where "C" comes before "a", gives the expected order ann,
        // Cy.
        cy = db.addStudent(gym, QStringLiteral("Cy"), QStringLiteral("Zane"), 31);
        ann = db.addStudent(gym, QStringLiteral("ann"), QStringLiteral("Bell"), 30);
    }
    std::unique_ptr<ChooseStudent> dialog(qint64 number = 42)
    {
        // The number serves both as the reading's user id and as the pedometer's number. The
        // default 42 is held by no student of Choosing, so assigning it meets no holder.
        auto d = std::make_unique<ChooseStudent>(reading(number), number, 4, &delegate, &model);
        d->setSelectClass([this](const PeClassPtr& c) { selectedClasses << c; });
        // Called by hand because no window is shown that would load; the lists and the first
        // choice are filled here.
        d->windowDidLoad();
        return d;
    }

    // The environment comes first because db's initialiser uses it. The classes and roster entries
    // come last, so they are released before the database is closed.
    TestEnvironment env;
    UploadDatabase db{env};
    DataModel model;
    RecordingChooseDelegate delegate;
    QList<PeClassPtr> selectedClasses;
    PeClassPtr gym, swim;
    RosterPtr cy, ann;
};

} // namespace

class ChooseStudentTest : public QObject {
    Q_OBJECT
private slots:
    void preselectionFollowsTheTree_data();
    void preselectionFollowsTheTree();
    void listsCascadeAndAreSorted();
    void okButtonFollowsTheChoice();
    void incompleteChoiceChangesTheInstruction_data();
    void incompleteChoiceChangesTheInstruction();
    void newStudentFromTypedName_data();
    void newStudentFromTypedName();
    void existingStudentAndTheAssignCheck_data();
    void existingStudentAndTheAssignCheck();
    void pedometerHeldInTheClassStaysPut();
    void sameReadingGivenTwiceIsStoredOnce_data();
    void sameReadingGivenTwiceIsStoredOnce();
    void failedStoreKeepsTheDialogOpen();
    void cancelAsksFirst();
    void windowShowsTheChoice();
};

void ChooseStudentTest::preselectionFollowsTheTree_data()
{
    // Picks the branch of the switch in the test; 4 falls to the default and leaves the selection
    // empty.
    QTest::addColumn<int>("what");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("rosterCount");
    // Even a selected roster entry fills the choice only down to its class: the fourth text stays
    // empty although both students are listed.
    QTest::newRow("roster entry") << 0 << QStringList{"Pat Doe", "4", "Gym", ""} << 2;
    QTest::newRow("class") << 1 << QStringList{"Pat Doe", "4", "Gym", ""} << 2;
    QTest::newRow("grade") << 2 << QStringList{"Pat Doe", "4", "", ""} << 0;
    QTest::newRow("instructor") << 3 << QStringList{"Pat Doe", "", "", ""} << 0;
    QTest::newRow("nothing") << 4 << QStringList{"", "", "", ""} << 0;
}

void ChooseStudentTest::preselectionFollowsTheTree()
{
    QFETCH(int, what);
    QFETCH(QStringList, texts);
    QFETCH(int, rosterCount);
    Choosing c;
    CurrentlySelected& selection = c.db.selection;
    switch (what) {
    case 0: selection.setRoster(c.ann); break;
    case 1: selection.setPeClass(c.gym); break;
    case 2: selection.setGrade(c.gym->grade()); break;
    case 3: selection.setInstructor(c.gym->grade()->instructor()); break;
    default: break;
    }
    auto d = c.dialog();
    QCOMPARE(d->instructionLabel(),
             QStringLiteral("Choose the student that did the workout or choose the class and enter a new student name"));
    QStringList shown;
    // The same order as the texts column: instructor, grade, class, student.
    for (auto combo : {ChooseStudent::InstructorCombo, ChooseStudent::GradeCombo, ChooseStudent::ClassCombo,
                       ChooseStudent::RosterCombo})
        shown << d->comboText(combo);
    QCOMPARE(shown, texts);
    QCOMPARE(d->rosters().size(), rosterCount);
    // No student is picked whatever was selected, which is why OK is disabled in each row.
    QCOMPARE(d->selectedIndex(ChooseStudent::RosterCombo), -1);
    QVERIFY(!d->isOKEnabled());
}

void ChooseStudentTest::listsCascadeAndAreSorted()
{
    // Sorting follows the user's language; English puts "bea" between "Alex" and "Pat".
    const QLocale before;
    // A default-constructed QLocale is a copy of the default in force, so the variable above holds
    // what the last line puts back.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Choosing c;
    c.db.addClass(QStringLiteral("Dance"), QStringLiteral("bea Moss"));
    auto d = c.dialog();
    QCOMPARE(d->numberOfItemsInComboBox(ChooseStudent::InstructorCombo), 3);
    QStringList names;
    for (int i = 0; i < 3; ++i)
        names << d->objectValueForItemAtIndex(ChooseStudent::InstructorCombo, i);
    QCOMPARE(names, (QStringList{"Alex Roe", "bea Moss", "Pat Doe"}));
    // Index 3 is one past the last of the three instructors and gives an empty string.
    QCOMPARE(d->objectValueForItemAtIndex(ChooseStudent::InstructorCombo, 3), QString());

    // Index 2 of the sorted list is Pat Doe, whose single grade holds Gym.
    d->selectItem(ChooseStudent::InstructorCombo, 2);
    QCOMPARE(d->grades().size(), 1);
    d->selectItem(ChooseStudent::GradeCombo, 0);
    d->selectItem(ChooseStudent::ClassCombo, 0);
    // Students by display text, without regard to case.
    QCOMPARE(d->objectValueForItemAtIndex(ChooseStudent::RosterCombo, 0), QStringLiteral("ann Bell"));
    QCOMPARE(d->objectValueForItemAtIndex(ChooseStudent::RosterCombo, 1), QStringLiteral("Cy Zane"));

    // Another instructor empties the lists below; typed texts stay.
    d->setComboText(ChooseStudent::RosterCombo, QStringLiteral("Someone New"));
    // Index 0 is Alex Roe. Grades and classes belong to the instructor, so the old class and
    // student lists no longer apply.
    d->selectItem(ChooseStudent::InstructorCombo, 0);
    QVERIFY(d->peClasses().isEmpty());
    QVERIFY(d->rosters().isEmpty());
    QCOMPARE(d->comboText(ChooseStudent::ClassCombo), QStringLiteral("Gym"));
    QCOMPARE(d->comboText(ChooseStudent::RosterCombo), QStringLiteral("Someone New"));
    // A text left standing is not a choice: the combo still reads "Gym" while no class is
    // selected.
    QCOMPARE(d->selectedIndex(ChooseStudent::ClassCombo), -1);
    QLocale::setDefault(before);
}

void ChooseStudentTest::okButtonFollowsTheChoice()
{
    Choosing c;
    c.db.selection.setPeClass(c.gym);
    auto d = c.dialog();
    // Index 1 is Cy, as the list is sorted by display text.
    d->selectItem(ChooseStudent::RosterCombo, 1);
    QVERIFY(d->isOKEnabled());
    d->selectItem(ChooseStudent::RosterCombo, -1);
    QVERIFY(!d->isOKEnabled());
    d->setComboText(ChooseStudent::RosterCombo, QStringLiteral("Dee"));
    // Ends the editing as a user leaving the field would, before the button is looked at.
    d->textShouldEndEditing();
    QVERIFY(d->isOKEnabled());
    d->setComboText(ChooseStudent::RosterCombo, QString());
    d->textShouldEndEditing();
    QVERIFY(!d->isOKEnabled());
}

void ChooseStudentTest::incompleteChoiceChangesTheInstruction_data()
{
    QTest::addColumn<bool>("classChosen");
    QTest::addColumn<QString>("typed");
    QTest::newRow("name but no class") << false << "Dee Fox";
    QTest::newRow("class but no name") << true << "";
    // Blanks alone count as no name, just like the empty text above.
    QTest::newRow("class and only blanks") << true << "   ";
}

void ChooseStudentTest::incompleteChoiceChangesTheInstruction()
{
    QFETCH(bool, classChosen);
    QFETCH(QString, typed);
    Choosing c;
    if (classChosen)
        c.db.selection.setPeClass(c.gym);
    auto d = c.dialog();
    d->setComboText(ChooseStudent::RosterCombo, typed);
    // Called directly and not through the button, so OKPressed() itself has to refuse the
    // incomplete choice.
    d->OKPressed();
    QCOMPARE(d->instructionLabel(), QStringLiteral("A valid class and student must be chosen or a valid class must be "
                                                   "chosen and a new student name entered"));
    QVERIFY(d->isOpen());
    QVERIFY(c.delegate.added.isEmpty());
    // Still the two students of Choosing: a refused choice must not leave a new student behind.
    QCOMPARE(c.gym->enumeratorOfRosters().size(), 2);
}

void ChooseStudentTest::newStudentFromTypedName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<bool>("pedometerKnown");
    QTest::newRow("one word") << "Lee" << "Lee" << "" << true;
    QTest::newRow("three words") << "Ann Marie Lee" << "Ann" << "Marie Lee" << true;
    // The first word becomes the first name and the others, joined by single blanks, the last
    // name. "  Ann   Marie  Lee " therefore gives "Ann" and "Marie Lee", and a single word leaves
    // the last name empty.
    QTest::newRow("runs of blanks") << "  Ann   Marie  Lee " << "Ann" << "Marie Lee" << true;
    // Nothing creates pedometer 42 in this row, so the student and the workout are stored without
    // a pedometer.
    QTest::newRow("number without pedometer") << "Dee Fox" << "Dee" << "Fox" << false;
}

void ChooseStudentTest::newStudentFromTypedName()
{
    QFETCH(QString, typed);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(bool, pedometerKnown);
    Choosing c;
    // Also the expected value further down: null when the pedometer is unknown, so one comparison
    // covers both cases.
    const PedometerPtr pedometer =
        pedometerKnown ? Pedometer::getWithPedometerNumber(42, QString(), c.db.queue) : nullptr;
    c.db.selection.setPeClass(c.gym);
    auto d = c.dialog(42);
    d->setAssignPedometer(false); // a new student gets the pedometer all the same
    d->setComboText(ChooseStudent::RosterCombo, typed);
    d->textShouldEndEditing();
    d->OKPressed();

    QCOMPARE(c.delegate.added.size(), 1);
    const RosterPtr roster = c.delegate.added.first()->roster();
    QVERIFY(roster);
    QCOMPARE(roster->peClass(), c.gym);
    QCOMPARE(roster->student()->firstName(), first);
    QCOMPARE(roster->student()->lastName(), last);
    QCOMPARE(roster->student()->gender(), qint64(Student::NotGiven));
    QCOMPARE(roster->pedometer(), pedometer);
    // The two students of Choosing and the new one.
    QCOMPARE(c.gym->enumeratorOfRosters().size(), 3);
    QCOMPARE(storedWorkoutCount(c.db.queue, roster), 1);
    QCOMPARE(c.delegate.added.first()->step(), 2345);
    // The hook set in dialog() ran exactly once, with the class that got the student.
    QCOMPARE(c.selectedClasses, QList<PeClassPtr>{c.gym});
    QVERIFY(!d->isOpen());
}

void ChooseStudentTest::existingStudentAndTheAssignCheck_data()
{
    QTest::addColumn<bool>("assign");
    QTest::newRow("assign on") << true;
    QTest::newRow("assign off") << false;
}

void ChooseStudentTest::existingStudentAndTheAssignCheck()
{
    QFETCH(bool, assign);
    Choosing c;
    // Pedometer 42 has to be in the database before it can be assigned to Cy.
    const PedometerPtr pedometer = Pedometer::getWithPedometerNumber(42, QString(), c.db.queue);
    c.db.selection.setPeClass(c.gym);
    auto d = c.dialog(42);
    d->setAssignPedometer(assign);
    d->selectItem(ChooseStudent::RosterCombo, 1); // Cy, who holds pedometer 31
    d->OKPressed();
    QCOMPARE(c.delegate.added.size(), 1);
    QCOMPARE(c.delegate.added.first()->roster(), c.cy);
    // The workout keeps the number of the pedometer that was read, whether or not Cy takes that
    // pedometer over.
    QCOMPARE(c.delegate.added.first()->pedometerId(), qint64(42));
    // With the check on, 42 replaces Cy's 31; with it off, Cy keeps 31.
    QCOMPARE(c.cy->pedometerNumber(), assign ? qint64(42) : qint64(31));
    QCOMPARE(c.gym->enumeratorOfRosters().size(), 2);
    // Nobody in the class holds 42, so there is no conflict to report.
    QVERIFY(c.env.alerts.shown.isEmpty());
}

// The assign check is on, but ann already holds pedometer 30 in the same class. The workout still
// goes to Cy, both students keep their numbers, 30 and 31, and one alert names ann as the holder.
void ChooseStudentTest::pedometerHeldInTheClassStaysPut()
{
    Choosing c;
    c.db.selection.setPeClass(c.gym);
    auto d = c.dialog(30); // Ann's pedometer, read for Cy
    d->setAssignPedometer(true);
    d->selectItem(ChooseStudent::RosterCombo, 1);
    d->OKPressed();
    QCOMPARE(c.delegate.added.size(), 1);
    QCOMPARE(c.delegate.added.first()->roster(), c.cy);
    QCOMPARE(c.ann->pedometerNumber(), qint64(30));
    QCOMPARE(c.cy->pedometerNumber(), qint64(31));
    QCOMPARE(c.env.alerts.shown.size(), 1);
    QVERIFY(c.env.alerts.shown.first().alert.informativeText.contains(QStringLiteral("ann Bell")));
}

void ChooseStudentTest::sameReadingGivenTwiceIsStoredOnce_data()
{
    QTest::addColumn<int>("extraSteps");
    QTest::addColumn<int>("expectedWorkouts");
    QTest::newRow("the same reading again") << 0 << 1;
    // Ten more steps make 2355 instead of 2345, enough for a second workout.
    QTest::newRow("a changed reading") << 10 << 2;
}

void ChooseStudentTest::sameReadingGivenTwiceIsStoredOnce()
{
    QFETCH(int, extraSteps);
    QFETCH(int, expectedWorkouts);
    Choosing c;
    c.db.selection.setPeClass(c.gym);
    auto first = c.dialog(42);
    first->selectItem(ChooseStudent::RosterCombo, 1); // Cy
    first->OKPressed();
    QCOMPARE(c.delegate.added.size(), 1);

    // The pedometer was not cleared and is read again the next day.
    c.env.scheduler.shiftWallClock(std::chrono::hours(24));
    // The read time changes in both rows, so a new time alone must not make the reading count as a
    // new one.
    PedometerData::Fields fields = reading(42).fields();
    fields.step += extraSteps;
    fields.readTime = QStringLiteral("2015-03-10 10:00:00");
    // Built here and not through dialog(), which would always use the unchanged reading.
    ChooseStudent second(PedometerData(fields), 42, 4, &c.delegate, &c.model);
    second.windowDidLoad();
    second.selectItem(ChooseStudent::RosterCombo, 1);
    second.OKPressed();

    // The dialog closes in both cases; an already stored reading is finished business, not an
    // error.
    QVERIFY(!second.isOpen());
    QCOMPARE(storedWorkoutCount(c.db.queue, c.cy), expectedWorkouts);
    QCOMPARE(c.delegate.added.size(), expectedWorkouts);
    // The repeated reading is reported through readingAlreadyStored() instead of addWorkout(),
    // with the student it belongs to.
    QCOMPARE(c.delegate.alreadyStored, expectedWorkouts == 1 ? QList<RosterPtr>{c.cy} : QList<RosterPtr>());
}

void ChooseStudentTest::failedStoreKeepsTheDialogOpen()
{
    Choosing c;
    c.db.selection.setPeClass(c.gym);
    auto d = c.dialog(42);
    d->selectItem(ChooseStudent::RosterCombo, 0);
    // Closed only after the lists were loaded and a student was picked, so that storing is the
    // step that fails.
    DBContext::shared().closeDatabase();
    d->OKPressed();
    QVERIFY(d->isOpen());
    QVERIFY(c.delegate.added.isEmpty());
    QCOMPARE(d->instructionLabel(), Strings::localized(QStringLiteral("ZENTO_CHOOSE_STUDENT_STORE_FAILED")));
    // Guards against a missing text: the comparison above would also pass if both sides were the
    // bare key.
    QVERIFY(d->instructionLabel() != QStringLiteral("ZENTO_CHOOSE_STUDENT_STORE_FAILED"));
}

void ChooseStudentTest::cancelAsksFirst()
{
    Choosing c;
    auto d = c.dialog();
    d->CancelPressed();
    QCOMPARE(c.env.alerts.shown.size(), 1);
    const Alert alert = c.env.alerts.shown.first().alert;
    QVERIFY(c.env.alerts.shown.first().asSheet);
    QCOMPARE(alert.style, AlertStyle::Warning);
    QCOMPARE(alert.messageText, QStringLiteral("Do not save workout data?"));
    QCOMPARE(alert.informativeText, QStringLiteral("Pressing OK discards this pedometer data."));
    QCOMPARE(alert.buttons, (QStringList{"OK", "Cancel"}));

    // The second button is the alert's own Cancel. It withdraws the request, so the dialog stays
    // open and the delegate hears nothing.
    c.env.alerts.answerSheet(AlertSecondButton);
    QVERIFY(d->isOpen());
    QCOMPARE(c.delegate.cancelled, 0);

    d->CancelPressed();
    // The first button, OK, confirms the discarding: the dialog closes and the delegate is told
    // once, with no workout added.
    c.env.alerts.answerSheet(AlertFirstButton);
    QVERIFY(!d->isOpen());
    QCOMPARE(c.delegate.cancelled, 1);
    QVERIFY(c.delegate.added.isEmpty());
}

void ChooseStudentTest::windowShowsTheChoice()
{
    Choosing c;
    c.db.selection.setPeClass(c.gym);
    // Declared before the chooser that takes it as parent, so it is destroyed after it.
    QWidget mainWindow;
    ChooseStudent choice(reading(42), 42, 4, &c.delegate, &c.model, &mainWindow);
    choice.showWindow();
    ChooseStudentDialog* window = choice.window();
    QVERIFY(window);
    QVERIFY(!window->isModal());
    QVERIFY(window->windowFlags() & Qt::Tool);
    QCOMPARE(window->combo(ChooseStudent::ClassCombo)->currentText(), QStringLiteral("Gym"));
    QCOMPARE(window->combo(ChooseStudent::RosterCombo)->count(), 2);
    QVERIFY(!window->okButton()->isEnabled());
    // Typed text reaches the choice, and picking an item replaces it.
    QTest::keyClicks(window->combo(ChooseStudent::RosterCombo)->lineEdit(), QStringLiteral("Dee"));
    QCOMPARE(choice.comboText(ChooseStudent::RosterCombo), QStringLiteral("Dee"));
    // After three typed letters the cursor stands at 3, so handing the text to the choice does not
    // move it while the user types.
    QCOMPARE(window->combo(ChooseStudent::RosterCombo)->lineEdit()->cursorPosition(), 3);
    window->combo(ChooseStudent::RosterCombo)->setCurrentIndex(0);
    // Qt sends activated() only when the user picks an item, not for setCurrentIndex(), so the
    // test sends it itself.
    emit window->combo(ChooseStudent::RosterCombo)->activated(0);
    QVERIFY(choice.isOKEnabled());
    QVERIFY(window->okButton()->isEnabled());
    window->okButton()->click();
    QCOMPARE(c.delegate.added.size(), 1);
    // Index 0 is ann; the typed "Dee" was replaced and no new student came of it.
    QCOMPARE(c.delegate.added.first()->roster(), c.ann);
    QVERIFY(!window->isVisible());
}

// Starts a full QApplication, which the widgets of the window test need.
QTEST_MAIN(ChooseStudentTest)
#include "tst_choosestudent.moc"
