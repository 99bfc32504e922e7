/*
 * Drives the tree of instructors, grades, classes and students through a fixture and checks what
 * each step leaves behind. A test first makes its objects through f, then calls build to turn them
 * into rows, and then edits or selects through f->tree. The outcome is read from several sides:
 * f->dump for the rows, f->selection for the current objects, f->host.calls for what the host was
 * told, and f->scalar for the stored tables. The edits act on the current selection, so a test
 * selects before it edits. A function whose name ends in _data supplies the rows for the function
 * of the same name, which Qt Test runs once per row.
 */
#include "TreeFixture.h"

#include "AppManager.h"
#include "StudentWrapper.h"
#include "UserDefaults.h"

#include <QSignalSpy>

// Building the class tree, its labels and colours, and the edits at every level.
class TestClassTree : public QObject {
    Q_OBJECT

private:
    // Holds an object only between init and cleanup, so nothing a test stores or selects carries
    // over to the next one.
    std::unique_ptr<TreeFixture> f;

    // Two instructors, made out of order, with grades, classes and students.
    void smallDistrict()
    {
        // Objects at each level are made in an order that differs from the sorted one, so a tree
        // that merely kept insertion order would fail. The lower-case "adams" must still come
        // before "Zimmer", which a plain comparison of character codes would reverse.
        const InstructorPtr zimmer = f->instructor(QStringLiteral("Zimmer"));
        const InstructorPtr adams = f->instructor(QStringLiteral("adams"));
        const GradePtr second = f->grade(adams, QStringLiteral("Second"));
        const GradePtr first = f->grade(adams, QStringLiteral("First"));
        f->grade(zimmer, QStringLiteral("Fifth"));
        const PeClassPtr b = f->peClass(first, QStringLiteral("PE B"));
        const PeClassPtr a = f->peClass(first, QStringLiteral("PE A"));
        f->peClass(second, QStringLiteral("PE C"));
        // The last argument is the pedometer number. Number 1 is used in both classes, because
        // numbers have to be unique only within one class.
        f->student(a, QStringLiteral("Zoe"), QStringLiteral("Baker"), 1);
        f->student(a, QStringLiteral("Zed"), QStringLiteral("Adams"), 2);
        f->student(a, QStringLiteral("Ann"), QStringLiteral("Baker"), 3);
        f->student(b, QStringLiteral("Bob"), QStringLiteral("Adams"), 1);
    }

private slots:
    // Qt Test calls this before each test function and again before each data row, so the rows of
    // a table start from a new fixture too.
    void init() { f = std::make_unique<TreeFixture>(); }
    void cleanup() { f.reset(); }

    void buildShowsEveryLevelSortedWithClassesClosed()
    {
        smallDistrict();
        f->build();
        // In the dump a "+" marks an open row, parentheses hold its children and commas separate
        // siblings. PE A has children but no "+", so it is closed. Its students go by last name
        // and then first name: Zed Adams, Ann Baker, Zoe Baker.
        QCOMPARE(f->dump(), QStringLiteral("adams+(First+(PE A(Zed Adams,Ann Baker,Zoe Baker),PE B(Bob Adams)),"
                                           "Second+(PE C)),Zimmer+(Fifth)"));
        QVERIFY(f->model().selectedNodes().isEmpty());
        QCOMPARE(f->host.calls, QStringList{QStringLiteral("cleared")});
    }

    void veryLongNamesAreCutOnlyOnScreen()
    {
        const GradePtr grade = f->grade(f->instructor(QStringLiteral("Adams")), QStringLiteral("First"));
        // Two names that look alike on screen still sort by their whole text.
        const QString shared(600, QLatin1Char('Q'));
        // The 600 shared characters are more than the 500 shown, so these two labels look
        // identical on screen. Only character 601 separates them, and "B" is made before "A" so
        // that insertion order cannot pass for sorting.
        const PeClassPtr later = f->peClass(grade, shared + QStringLiteral("B"));
        const PeClassPtr earlier = f->peClass(grade, shared + QStringLiteral("A"));
        const PeClassPtr huge = f->peClass(grade, QString(20'000'000, QLatin1Char('C')));
        f->build();

        // A name of all "C" sorts before the names starting with "Q", so the huge one takes row 0.
        QCOMPARE(f->model().indexForNode(f->nodeOf(huge)).row(), 0);
        QCOMPARE(f->model().indexForNode(f->nodeOf(earlier)).row(), 1);
        QCOMPARE(f->model().indexForNode(f->nodeOf(later)).row(), 2);
        // The cut happens where the model answers for the display text: 500 characters plus one
        // ellipsis character, 501 in all.
        const QString shown = f->model().data(f->model().indexForNode(f->nodeOf(huge)), Qt::DisplayRole).toString();
        QCOMPARE(shown, QString(500, QLatin1Char('C')) + QChar(0x2026));
        // The node and the object keep all 20,000,000 characters. Cutting in either place would
        // break the sorting of long names or lose part of the stored name.
        QCOMPARE(f->nodeOf(huge)->representedObjectString().size(), 20'000'000);
        QCOMPARE(huge->description().size(), 20'000'000);
        // A name within the column's length is shown whole.
        QCOMPARE(f->model().data(f->model().indexForNode(f->nodeOf(grade)), Qt::DisplayRole).toString(), QStringLiteral("First"));
    }

    void buildForAnotherFileClearsTheSelectionFirst()
    {
        smallDistrict();
        f->build();
        const PeClassPtr a = TreeModelAccessHelper(f.get()).classNamed(QStringLiteral("PE A"));
        f->tree->selectClass(a);
        QCOMPARE(f->selection.peClass(), a);
        // Created after the class is selected, so it counts only what the second build emits.
        QSignalSpy changes(&f->selection, &CurrentlySelected::peClassChanged);
        f->build();
        QVERIFY(!f->selection.peClass());
        QVERIFY(!f->selection.instructor());
        QVERIFY(f->selection.objects().isEmpty());
        // The whole rebuild gives one notification, for the class going from PE A to none.
        QCOMPARE(changes.count(), 1);
    }

    void sortOrders_data()
    {
        // Order 0 sorts by first name and then last name, order 1 by last name and then first
        // name. The student strings are "First Last" and are listed in the order in which they are
        // added.
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("students");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("last name, then first")
            << 1 << QStringList{"Zoe Baker", "Zed Adams", "Ann Baker"}
            << QStringList{"Zed Adams", "Ann Baker", "Zoe Baker"};
        QTest::newRow("first name, then last")
            << 0 << QStringList{"Bob Adams", "Ann Zed", "Ann Adams"}
            << QStringList{"Ann Adams", "Ann Zed", "Bob Adams"};
        // "ann baker" and "Ann Baker" compare as equal, so the expected list keeps them in the
        // order they were added. A sort that did not keep equal entries in order could swap them.
        QTest::newRow("letter case does not count")
            << 1 << QStringList{"ann baker", "Bob Adams", "Ann Baker"}
            << QStringList{"Bob Adams", "ann baker", "Ann Baker"};
    }

    void sortOrders()
    {
        QFETCH(int, order);
        QFETCH(QStringList, students);
        QFETCH(QStringList, expected);
        const PeClassPtr pe = f->peClass(f->grade(f->instructor("T"), "G"), "PE");
        // section splits at the space, so "Zoe Baker" gives first name "Zoe" and last name
        // "Baker". The names in the table must therefore hold exactly one space.
        for (const QString& name : students)
            f->student(pe, name.section(' ', 0, 0), name.section(' ', 1, 1));
        f->build();
        QSignalSpy told(f->tree.get(), &ClassTreeController::treeSortOrderChanged);
        // The rows already exist at this point, so the call has to re-sort a built tree, announce
        // the change once and store the new order.
        f->tree->setTreeSortOrder(order);
        QCOMPARE(told.count(), 1);
        // The order is stored under exactly this key. A key spelled in any other way would be a
        // different setting.
        QCOMPARE(f->env.defaults.intValue("kDefaultStortOrderUserDefaults"), order);
        QStringList shown;
        // The path {0, 0, 0} is the first class of the first grade of the first instructor, and
        // its children are the student rows.
        for (const auto& row : f->node({0, 0, 0})->childNodes())
            shown << row->representedObjectString();
        QCOMPARE(shown, expected);
    }

    void sortNodesComparesAsTheRulesSay()
    {
        const PeClassPtr pe = f->peClass(f->grade(f->instructor("T"), "G"), "PE");
        const RosterPtr one = f->student(pe, "Ann", "Baker");
        const RosterPtr two = f->student(pe, "ann", "BAKER");
        const RosterPtr three = f->student(pe, "Zoe", "Adams");
        // The two names differ only in letter case, so they compare as 0.
        QCOMPARE(f->tree->sortNodes(one, two), 0);
        // A result of -1 puts the first argument earlier. Adams precedes Baker, so this also shows
        // that a new fixture sorts by last name: by first name, Zoe would come after Ann.
        QCOMPARE(f->tree->sortNodes(three, one), -1);
        // On the upload tab, once a workout was counted, the reading state orders, larger first.
        one->setWorkoutRecorded(RosterRecorded);
        // The tab alone changes nothing. While the host's workout count is 0, the names still
        // decide.
        f->host.tab = ClassTreeHost::UploadTab;
        QCOMPARE(f->tree->sortNodes(three, one), -1);
        f->host.workouts = 1;
        // Now the recorded state of "one" outranks the unread state of "three", so "three" goes
        // after it although Adams precedes Baker.
        QCOMPARE(f->tree->sortNodes(three, one), 1);
        // Both entries are unread and compare as 0 although their names differ, so in this mode
        // the name does not break a tie.
        QCOMPARE(f->tree->sortNodes(two, three), 0);
        f->host.workouts = 0;
        QCOMPARE(f->tree->sortNodes(three, one), -1);
        // Objects of two kinds compare by their display texts.
        QCOMPARE(f->tree->sortNodes(pe, one), 1);
    }

    void storedSortOrderIsUsedAtStart()
    {
        f->env.defaults.setValue("kDefaultStortOrderUserDefaults", 0);
        // The stored value must be set before this second controller is constructed, since the
        // check right after it expects the value to be in place without any further call.
        ClassTreeController other(&f->host);
        QCOMPARE(other.treeSortOrder(), qint64(0));
        f->env.defaults.setValue("kDefaultStortOrderUserDefaults", 1);
        // Reads the setting again, so a controller that already exists can pick up a value stored
        // later.
        other.applyStoredSortOrder();
        QCOMPARE(other.treeSortOrder(), qint64(1));
    }

    void colorsFollowReadingStateOnlyWhileColoringIsOn_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QColor>("expected");
        const AppManager& colors = AppManager::shared();
        // States 0 to 3 cover the named cases, and 4 shares the blue of 3. Values outside that
        // range, such as 7 and -1, fall back to the ordinary label colour.
        QTest::newRow("not read") << 0 << colors.colorQuenzoLabel();
        QTest::newRow("bad read") << 1 << colors.colorQuenzoRed();
        QTest::newRow("recorded") << 2 << colors.colorQuenzoGreen();
        QTest::newRow("reading") << 3 << colors.colorQuenzoBlue();
        QTest::newRow("4") << 4 << colors.colorQuenzoBlue();
        QTest::newRow("7") << 7 << colors.colorQuenzoLabel();
        QTest::newRow("negative") << -1 << colors.colorQuenzoLabel();
    }

    void colorsFollowReadingStateOnlyWhileColoringIsOn()
    {
        QFETCH(int, state);
        QFETCH(QColor, expected);
        const PeClassPtr pe = f->peClass(f->grade(f->instructor("T"), "G"), "PE");
        const RosterPtr roster = f->student(pe, "Ann", "Baker");
        const RosterPtr other = f->student(pe, "Bob", "Baker");
        f->build();
        ColoredTreeNode* row = f->nodeOf(roster);
        roster->setWorkoutRecorded(state);
        // A second student with a fixed state shows that switching the colouring on reaches every
        // student row and not just the one under test.
        other->setWorkoutRecorded(RosterRecorded);
        // With colouring off the state is stored on the entry, but the row keeps the label colour.
        QCOMPARE(row->color(), AppManager::shared().colorQuenzoLabel());
        QCOMPARE(f->nodeOf(other)->color(), AppManager::shared().colorQuenzoLabel());
        // Recolours the rows that already exist. The tree is not rebuilt, so the row pointer taken
        // earlier stays usable.
        f->tree->setShouldColorStudents(true);
        QCOMPARE(row->color(), expected);
        QCOMPARE(f->nodeOf(other)->color(), AppManager::shared().colorQuenzoGreen());
        const QModelIndex index = f->model().indexForNode(row);
        // The view gets its text colour through this role, so the model has to hand out the same
        // colour as the node.
        QCOMPARE(f->model().data(index, Qt::ForegroundRole).value<QBrush>().color(), expected);
        f->tree->setShouldColorStudents(false);
        QCOMPARE(row->color(), AppManager::shared().colorQuenzoLabel());
    }

    void sameColorAsksNoRedraw()
    {
        const PeClassPtr pe = f->peClass(f->grade(f->instructor("T"), "G"), "PE");
        const RosterPtr roster = f->student(pe, "Ann", "Baker");
        f->build();
        f->tree->setShouldColorStudents(true);
        // Set before the spy is created, so that this first change to blue is not counted.
        roster->setWorkoutRecorded(RosterReading);
        QSignalSpy redraws(&f->model(), &QAbstractItemModel::dataChanged);
        // States 3 and 4 are both blue. The state changes but the colour does not, so no
        // dataChanged may follow.
        roster->setWorkoutRecorded(4);
        QCOMPARE(redraws.count(), 0);
        roster->setWorkoutRecorded(RosterRecorded);
        QCOMPARE(redraws.count(), 1);
        // A node made while colouring is on starts in its state's colour.
        auto fresh = ColoredTreeNode::treeNodeWithRepresentedObject(roster, &f->tree->studentColoring());
        QCOMPARE(fresh->color(), AppManager::shared().colorQuenzoGreen());
    }

    void renamingAStudentRelabelsEveryRowOfTheStudent()
    {
        const GradePtr g = f->grade(f->instructor("T"), "G");
        const PeClassPtr a = f->peClass(g, "PE A");
        const PeClassPtr b = f->peClass(g, "PE B");
        const RosterPtr inA = f->student(a, "Ann", "Baker");
        // Puts the same student into a second class. There are now two entries, and so two rows,
        // that share one student object.
        const RosterPtr inB = f->dataModel->addStudentToClass(b, inA->student());
        f->build();
        // The name is changed once, on the shared student, and both rows have to follow it.
        inA->student()->setFirstName(QStringLiteral("Anna"));
        QCOMPARE(f->nodeOf(inA)->representedObjectString(), QStringLiteral("Anna Baker"));
        QCOMPARE(f->nodeOf(inB)->representedObjectString(), QStringLiteral("Anna Baker"));
        // Another student for the entry: the old student's renames no longer reach the row.
        const StudentPtr old = inA->student();
        // Replaces the student of the PE A entry only. The PE B entry still refers to the old one.
        inA->setStudent(f->dataModel->newStudentNamed("Cal", "Dunn", QString(), 2));
        QCOMPARE(f->nodeOf(inA)->representedObjectString(), QStringLiteral("Cal Dunn"));
        // The row in PE A must have stopped listening to the old student, while the row in PE B
        // still follows and becomes "Anna Zed", with the first name from the earlier rename.
        old->setLastName(QStringLiteral("Zed"));
        QCOMPARE(f->nodeOf(inA)->representedObjectString(), QStringLiteral("Cal Dunn"));
        QCOMPARE(f->nodeOf(inB)->representedObjectString(), QStringLiteral("Anna Zed"));
    }

    void nodesAreEqualForEqualObjects()
    {
        const InstructorPtr t = f->instructor("T");
        // Nodes can be made without a tree and without a colouring, which is the optional second
        // argument.
        auto one = ColoredTreeNode::treeNodeWithRepresentedObject(t);
        auto two = ColoredTreeNode::treeNodeWithRepresentedObject(t);
        auto other = ColoredTreeNode::treeNodeWithRepresentedObject(f->instructor("U"));
        // Equality goes by the represented object, not by the node's address. Equal nodes must
        // also give equal hashes, or hashed containers would treat them as different.
        QVERIFY(one->isEqual(two.get()));
        QCOMPARE(one->hash(), two->hash());
        QVERIFY(!one->isEqual(other.get()));
        QVERIFY(!one->isEqual(nullptr));
        // The plain-text form of a node is its label. For a type it does not offer, the node
        // returns an invalid QVariant.
        QCOMPARE(one->pasteboardPropertyListForType("text/plain").toString(), QStringLiteral("T"));
        QVERIFY(!one->pasteboardPropertyListForType("image/png").isValid());
    }

    void indexPathOfObjectFindsTheFirstInPreOrder()
    {
        smallDistrict();
        f->build();
        const PeClassPtr a = TreeModelAccessHelper(f.get()).classNamed("PE A");
        // PE A was made after PE B, and First after Second, yet both sit at position 0 because
        // paths count sorted positions.
        QCOMPARE(f->model().indexPathOfObject(a), std::optional<IndexPath>(IndexPath{0, 0, 0}));
        // A student who was never added to a class has no row, so the result is an empty optional.
        QVERIFY(!f->model().indexPathOfObject(f->dataModel->newStudentNamed("N", "O", {}, 2)));
    }

    void addingAtEveryLevelSelectsTheNewRowAndStoresIt()
    {
        // Mills sorts before "New Instructor", so the new row must land at path {1} and the
        // selection has to follow it there.
        f->instructor("Mills");
        f->build();
        f->tree->addNewInstructorToCurrentDatabase();
        QCOMPARE(f->selectedLabels(), QStringList{"New Instructor"});
        QCOMPARE(f->selection.instructor()->instructorName(), QStringLiteral("New Instructor"));
        QCOMPARE(f->model().selectionIndexPath(), std::optional<IndexPath>(IndexPath{1}));
        QCOMPARE(f->scalar("SELECT COUNT(*) FROM Instructor WHERE InstructorName = 'New Instructor'"), 1);

        // Each add works under what the previous one selected, so the steps must run from
        // instructor to grade to class to student.
        f->tree->addNewGradeToCurrentInstructor();
        QCOMPARE(f->selectedLabels(), QStringList{"New Grade"});
        QCOMPARE(f->selection.grade()->instructor(), f->selection.instructor());
        f->tree->addNewPeClassToCurrentGrade();
        QCOMPARE(f->selectedLabels(), QStringList{"New Class"});
        const PeClassPtr made = f->selection.peClass();
        QVERIFY(made);
        const RosterPtr roster = f->tree->addNewStudentToCurrentPeClassWithStudent(
            f->dataModel->newStudentNamed("Ann", "Baker", {}, 2));
        QVERIFY(roster);
        QCOMPARE(f->selectedLabels(), QStringList{"Ann Baker"});
        QCOMPARE(f->selection.roster(), roster);
        // Selecting the student's row keeps its class as the current one.
        QCOMPARE(f->selection.peClass(), made);
        // build leaves classes closed, so the add has to open this one to bring the new student's
        // row into view.
        QVERIFY(f->nodeOf(made)->isExpanded());
        QCOMPARE(f->scalar("SELECT COUNT(*) FROM Roster"), 1);
        QVERIFY(f->host.calls.contains("roster Ann Baker"));
        QCOMPARE(f->dump(), QStringLiteral("Mills,New Instructor+(New Grade+(New Class+(Ann Baker)))"));
        // The choose-student dialog's entries arrive through the class's notification, once.
        const RosterPtr again = f->dataModel->addStudentToClass(made, roster->student());
        // Adding a student who is already in the class returns the existing entry and makes no
        // second one.
        QCOMPARE(again, roster);
        f->student(made, "Bob", "Adams");
        // Ann once plus Bob gives 2; a duplicate row for Ann would make it 3.
        QCOMPARE(f->nodeOf(made)->childCount(), 2);
        QCOMPARE(f->nodeOf(made)->childAt(0)->representedObjectString(), QStringLiteral("Bob Adams"));
        // Bob Adams sorts ahead and pushes Ann from position 0 to 1. The selection must stay with
        // her and not with the position.
        QCOMPARE(f->selectedLabels(), QStringList{"Ann Baker"});
    }

    void addingOrMovingAStudentSortsTheTreeOnce()
    {
        const GradePtr g = f->grade(f->instructor("T"), "G");
        const PeClassPtr a = f->peClass(g, "PE A");
        const PeClassPtr b = f->peClass(g, "PE B");
        f->student(a, "Cal", "Dunn");
        f->build();
        f->tree->selectClass(a);
        // A re-sort walks the whole tree; an import adds its rows one at a time.
        QSignalSpy sorts(&f->model(), &QAbstractItemModel::layoutChanged);
        const RosterPtr roster = f->tree->addNewStudentToCurrentPeClassWithStudent(
            f->dataModel->newStudentNamed("Ann", "Baker", {}, 2));
        // layoutChanged is emitted when the rows are re-sorted, so one signal means one sort for
        // the whole add, including the selecting of the new row.
        QCOMPARE(sorts.count(), 1);
        QCOMPARE(f->nodeOf(a)->childAt(0)->representedObjectString(), QStringLiteral("Ann Baker"));
        // The count starts again from zero so that the move is measured on its own.
        sorts.clear();
        QVERIFY(f->tree->moveNode(f->nodeOf(roster), f->nodeOf(b)));
        QCOMPARE(sorts.count(), 1);
        // The moved entry has left PE A, and PE B is now open around it.
        QCOMPARE(f->dump(), QStringLiteral("T+(G+(PE A(Cal Dunn),PE B+(Ann Baker)))"));
    }

    void renamingFollowsTheFile_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("sql");
        QTest::newRow("instructor") << 0 << "SELECT COUNT(*) FROM Instructor WHERE InstructorName = 'Renamed'";
        QTest::newRow("grade") << 1 << "SELECT COUNT(*) FROM Grade WHERE GradeName = 'Renamed'";
        QTest::newRow("class") << 2 << "SELECT COUNT(*) FROM PeClass WHERE PeClassName = 'Renamed'";
    }

    void renamingFollowsTheFile()
    {
        QFETCH(int, level);
        QFETCH(QString, sql);
        const InstructorPtr t = f->instructor("T");
        const GradePtr g = f->grade(t, "G");
        const PeClassPtr pe = f->peClass(g, "PE");
        f->build();
        f->tree->selectClass(pe);
        // The level picks how much of this path is used: level 0 gives {0} for the instructor,
        // level 1 gives {0, 0} for the grade, and level 2 keeps all three steps for the class.
        IndexPath path{0, 0, 0};
        f->model().setSelectionIndexPath(path.mid(0, level + 1));
        // The path was set directly on the model, so this call carries it over to the current
        // objects that the rename methods work on.
        f->tree->outlineSelected(false);
        if (level == 0)
            f->tree->updateInstructorName("Renamed");
        else if (level == 1)
            f->tree->updateGradeName("Renamed");
        else
            f->tree->updatePeClassName("Renamed");
        QCOMPARE(f->node(path.mid(0, level + 1))->representedObjectString(), QStringLiteral("Renamed"));
        QCOMPARE(f->scalar(sql), 1);

        // A typed name keeps within the 50 characters its column declares.
        const QString typed = QStringLiteral("Renamed") + QString(100, QLatin1Char('x'));
        if (level == 0)
            f->tree->updateInstructorName(typed);
        else if (level == 1)
            f->tree->updateGradeName(typed);
        else
            f->tree->updatePeClassName(typed);
        // The typed text has 7 + 100 = 107 characters. The first 50 remain: "Renamed" followed by
        // 43 times "x".
        QCOMPARE(f->node(path.mid(0, level + 1))->representedObjectString(), typed.left(50));
    }

    void renamingWithNothingSelectedIsLogged()
    {
        // An empty tree has no class to select, so the rename below has nothing to work on and
        // must only write to the console.
        f->build();
        f->tree->updatePeClassName("Renamed");
        QVERIFY(f->env.consoleLines.join('\n').contains(
            "THIS SHOULD NEVER HAPPEN. updatePeClassName WAS CALLED WHILE currentlySelectedPeClass WAS NULL"));
    }

    void removingAtEveryLevel_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("left");
        // The last column is the dump expected after the removal. A parent whose last child is
        // gone shows neither "+" nor parentheses, as T does once its grade is removed.
        QTest::newRow("instructor") << 0 << "Instructor" << "U+(H)";
        QTest::newRow("grade") << 1 << "Grade" << "T,U+(H)";
        QTest::newRow("class") << 2 << "PeClass" << "T+(G),U+(H)";
        QTest::newRow("student") << 3 << "Roster" << "T+(G+(PE)),U+(H)";
    }

    void removingAtEveryLevel()
    {
        QFETCH(int, level);
        QFETCH(QString, table);
        QFETCH(QString, left);
        const InstructorPtr t = f->instructor("T");
        // A second branch that every removal has to leave alone. It also gives the tree an
        // instructor to select after T is gone.
        f->grade(f->instructor("U"), "H");
        const PeClassPtr pe = f->peClass(f->grade(t, "G"), "PE");
        const RosterPtr roster = f->student(pe, "Ann", "Baker");
        // The workout hangs below the student's entry, so a removal at any of the four levels has
        // to take it along.
        f->workout(roster, 100);
        f->build();
        const IndexPath path = IndexPath{0, 0, 0, 0}.mid(0, level + 1);
        f->model().setSelectionIndexPath(path);
        f->tree->outlineSelected(false);
        // There are two instructors and two grades but only one class and one entry, so the check
        // is on the difference and not on a fixed count.
        const qint64 before = f->scalar("SELECT COUNT(*) FROM " + table);
        switch (level) {
        case 0: f->tree->removeCurrentInstructor(); break;
        case 1: f->tree->removeCurrentGrade(); break;
        case 2: f->tree->removeCurrentPeClass(); break;
        default: f->tree->removeCurrentRoster(); break;
        }
        QCOMPARE(f->scalar("SELECT COUNT(*) FROM " + table), before - 1);
        QCOMPARE(f->scalar("SELECT COUNT(*) FROM Workout"), 0);
        QCOMPARE(f->dump(), left);
        // The selection is the parent (the first instructor for a removed instructor).
        const IndexPath parent = level == 0 ? IndexPath{0} : path.mid(0, level);
        // For a removed class at {0, 0, 0} the parent is the grade at {0, 0}. For a removed
        // instructor, {0} now means U, which has moved up into T's place.
        QCOMPARE(f->model().selectionIndexPath(), std::optional<IndexPath>(parent));
        QVERIFY(!f->selection.roster());
        if (level == 0)
            QCOMPARE(f->selection.instructor()->instructorName(), QStringLiteral("U"));
        // After a class is removed no class may stay current. After a student is removed the
        // parent is the class itself, so one may.
        if (level >= 2)
            QVERIFY(!f->selection.peClass() || level == 3);
        QVERIFY(f->env.alerts.shown.isEmpty());
    }

    void aRemoveTheFileRefusesChangesNothing_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("table");
        QTest::newRow("instructor") << 0 << "Instructor";
        QTest::newRow("grade") << 1 << "Grade";
        QTest::newRow("class") << 2 << "PeClass";
        QTest::newRow("student") << 3 << "Roster";
    }

    void aRemoveTheFileRefusesChangesNothing()
    {
        QFETCH(int, level);
        QFETCH(QString, table);
        const PeClassPtr pe = f->peClass(f->grade(f->instructor("T"), "G"), "PE");
        f->student(pe, "Ann", "Baker");
        f->build();
        const IndexPath path = IndexPath{0, 0, 0, 0}.mid(0, level + 1);
        f->model().setSelectionIndexPath(path);
        f->tree->outlineSelected(false);
        // Taken after the selection is made, so that only the removal can make the later dump
        // differ.
        const QString before = f->dump();
        // RAISE(ABORT) makes SQLite fail the DELETE and undo what that statement did. The trigger
        // sits on the table of the level under test, so the removal fails at exactly that object.
        QVERIFY(f->execute(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON %1 "
                                          "BEGIN SELECT RAISE(ABORT, 'refused'); END;").arg(table)));
        switch (level) {
        case 0: f->tree->removeCurrentInstructor(); break;
        case 1: f->tree->removeCurrentGrade(); break;
        case 2: f->tree->removeCurrentPeClass(); break;
        default: f->tree->removeCurrentRoster(); break;
        }
        // The user is told once, and the rows, the table and the selection stay as they were.
        // Dropping the row before the file has agreed would leave the tree and the file out of
        // step.
        QCOMPARE(f->env.alerts.shown.size(), 1);
        QCOMPARE(f->dump(), before);
        QCOMPARE(f->scalar("SELECT COUNT(*) FROM " + table), 1);
        QCOMPARE(f->model().selectionIndexPath(), std::optional<IndexPath>(path));
    }

    void freePedometer_data()
    {
        // The columns are the numbers already in the file, those held by entries of the class in
        // question, those held in another class, and those the caller wants left alone.
        QTest::addColumn<QList<qint64>>("existing");
        QTest::addColumn<QList<qint64>>("usedInClass");
        QTest::addColumn<QList<qint64>>("usedElsewhere");
        QTest::addColumn<QList<qint64>>("reserved");
        QTest::addColumn<qint64>("expected");
        using L = QList<qint64>;
        QTest::newRow("empty database: 2") << L{} << L{} << L{} << L{} << qint64(2);
        // Of the existing numbers 1, 2 and 3, the class uses 1 and 3, so the existing 2 is handed
        // out and no new pedometer is needed.
        QTest::newRow("first unused by number") << L{1, 2, 3} << L{1, 3} << L{} << L{} << qint64(2);
        QTest::newRow("another class's pedometer is free here") << L{4} << L{} << L{4} << L{} << qint64(4);
        // With nothing free among the existing numbers the result is 5 + 1 = 6. The gap from 2 to
        // 4 is not filled.
        QTest::newRow("all used: highest + 1") << L{1, 5} << L{1, 5} << L{} << L{} << qint64(6);
        // 1 is in use, and 2 exists but is reserved. Counting on from the highest gives 3, which
        // is reserved as well, so the answer is 4.
        QTest::newRow("reserved numbers are skipped") << L{1, 2} << L{1} << L{} << L{2, 3} << qint64(4);
        QTest::newRow("a number no pedometer can have is never handed out") << L{-1, 0, 3} << L{} << L{} << L{} << qint64(3);
        QTest::newRow("nor counted as the highest") << L{0, 250000} << L{} << L{} << L{} << qint64(2);
        // 199999 + 1 would be past the maximum, so the search starts over from 1. That number is
        // used, which leaves 2.
        QTest::newRow("past the maximum: lowest free from 1")
            << L{1, 199999} << L{1, 199999} << L{} << L{} << qint64(2);
    }

    void freePedometer()
    {
        QFETCH(QList<qint64>, existing);
        QFETCH(QList<qint64>, usedInClass);
        QFETCH(QList<qint64>, usedElsewhere);
        QFETCH(QList<qint64>, reserved);
        QFETCH(qint64, expected);
        const GradePtr g = f->grade(f->instructor("T"), "G");
        const PeClassPtr pe = f->peClass(g, "PE");
        const PeClassPtr other = f->peClass(g, "Other");
        // Numbers within the range are made through Pedometer, the others by SQL directly, which
        // bypasses the program's own way of making them.
        for (qint64 number : existing) {
            // An older or foreign file may hold numbers the program never makes.
            if (number < 1 || number > Pedometer::maximumPedometerNumber)
                QVERIFY(f->execute(QStringLiteral("INSERT INTO Pedometer (PedometerId, PedNumber) "
                                                  "VALUES (randomblob(16), %1)").arg(number)));
            else
                QVERIFY(Pedometer::getWithPedometerNumber(number, QString(), f->queue()));
        }
        // The number doubles as the last name, so each entry gets a student of its own.
        for (qint64 number : usedInClass)
            f->student(pe, "S", QString::number(number), number);
        for (qint64 number : usedElsewhere)
            f->student(other, "O", QString::number(number), number);
        const QSet<qint64> keep(reserved.begin(), reserved.end());
        const PedometerPtr chosen = f->tree->getAvailablePedometerForClass(pe, keep);
        QVERIFY(chosen);
        QCOMPARE(chosen->pedometerNumber(), expected);
    }

    void importKeepsNumbersUniqueInTheClass_data()
    {
        // A row's own number comes from the imported list, and 0 means that it names none. Both
        // lists are in the order of the imported rows.
        QTest::addColumn<QList<qint64>>("named");
        QTest::addColumn<QList<qint64>>("expected");
        using L = QList<qint64>;
        // The first row finds an empty file and gets 2, and the second ends with the 12 it names.
        // The third gets the existing free 3 and not 12 + 1 = 13.
        QTest::newRow("0 keeps the free one, 12 ends with 12") << L{0, 12, 0} << L{2, 12, 3};
        // The third row names 2, so that number is kept back while the first two rows are served.
        // They get 3 and 4, and the third then gets its 2.
        QTest::newRow("an earlier row never takes a later row's number") << L{0, 0, 2} << L{3, 4, 2};
    }

    void importKeepsNumbersUniqueInTheClass()
    {
        QFETCH(QList<qint64>, named);
        QFETCH(QList<qint64>, expected);
        const PeClassPtr pe = f->peClass(f->grade(f->instructor("T"), "G"), "PE");
        f->build();
        f->tree->selectClass(pe);
        QList<StudentWrapper> rows;
        // The first names S0, S1 and so on mark the position of each row, so the entries can be
        // matched to the list afterwards.
        for (int i = 0; i < named.size(); ++i)
            rows << StudentWrapper(QStringLiteral("S%1").arg(i), QStringLiteral("Row"), 2, QString(), named[i], i);
        f->tree->addStudentsToCurrentClass(rows);
        QList<qint64> numbers;
        // The class need not list its entries in import order, so each one is looked up by its
        // first name to line the numbers up with the expected list.
        for (int i = 0; i < named.size(); ++i) {
            for (const RosterPtr& roster : pe->enumeratorOfRosters()) {
                if (roster->student()->firstName() == QStringLiteral("S%1").arg(i))
                    numbers << roster->pedometerNumber();
            }
        }
        QCOMPARE(numbers, expected);
        QCOMPARE(f->nodeOf(pe)->childCount(), named.size());
        // Adding a single student selects that student, but after an import the class must still
        // be current and its row the only one selected.
        QCOMPARE(f->selection.peClass(), pe);
        QCOMPARE(f->selectedLabels(), QStringList{"PE"});
        if (named.contains(12)) // 2, 3 (made for the second row on the way, then the third's) and 12
            QCOMPARE(f->scalar("SELECT COUNT(*) FROM Pedometer"), 3);
    }

    void importSortsOnceWhateverItsLength_data()
    {
        QTest::addColumn<int>("rows");
        QTest::newRow("one row") << 1;
        QTest::newRow("six rows") << 6;
    }

    void importSortsOnceWhateverItsLength()
    {
        QFETCH(int, rows);
        const PeClassPtr pe = f->peClass(f->grade(f->instructor("T"), "G"), "PE");
        f->build();
        f->tree->selectClass(pe);
        QList<StudentWrapper> list;
        // The last names count down while the rows count up. With six rows, S0 is Row6 and S5 is
        // Row1, so the sorted order is the reverse of the order of adding.
        for (int i = 0; i < rows; ++i)
            list << StudentWrapper(QStringLiteral("S%1").arg(i), QStringLiteral("Row%1").arg(rows - i), 2,
                                   QString(), 0, i);
        QSignalSpy sorts(&f->model(), &QAbstractItemModel::layoutChanged);
        f->tree->addStudentsToCurrentClass(list);
        // Once when the rows are in, once more when the class keeps its name.
        QCOMPARE(sorts.count(), 2);
        QCOMPARE(f->nodeOf(pe)->childCount(), rows);
        // Row1 belongs to the last imported student, S5 for six rows and S0 for one. It is first
        // only if the sort took place after all rows were in.
        QCOMPARE(f->nodeOf(pe)->childAt(0)->representedObjectString(),
                 QStringLiteral("S%1 Row1").arg(rows - 1));
        // A student added after the import goes to its sorted place again.
        f->tree->addNewStudentToCurrentPeClassWithStudent(f->dataModel->newStudentNamed("Z", "Row9", {}, 2));
        // Row9 sorts after every imported name, so the new student sits at index rows, the last of
        // rows + 1 children.
        QCOMPARE(f->nodeOf(pe)->childAt(rows)->representedObjectString(), QStringLiteral("Z Row9"));
    }

    void aReplacedDataModelIsNeverUsed()
    {
        f->instructor("T");
        f->build();
        // Destroys the data model while the tree lives on. The tree must then report null and not
        // keep a pointer to the destroyed object.
        f->dataModel.reset();
        QVERIFY(!f->tree->dataModel());
        // Without a data model the add must do nothing: the file keeps its one instructor, and the
        // row already shown stays.
        f->tree->addNewInstructorToCurrentDatabase();
        QCOMPARE(f->scalar("SELECT COUNT(*) FROM Instructor"), 1);
        QCOMPARE(f->dump(), QStringLiteral("T"));
    }

    void importWithoutAClassAddsNothing()
    {
        f->instructor("T");
        f->build();
        // There is an instructor but no selected class. The import has to stop before it makes any
        // student, or the file would hold students who belong to no class.
        f->tree->addStudentsToCurrentClass({StudentWrapper("A", "B", 2, {}, 0, 0)});
        QCOMPARE(f->scalar("SELECT COUNT(*) FROM Student"), 0);
        QVERIFY(f->env.consoleLines.join('\n').contains("ERROR: IMPORT STUDENTS CALLED WITH NO PE CLASS SELECTED"));
    }

    void updateStudentFindsOrMakesThePedometer()
    {
        const PeClassPtr pe = f->peClass(f->grade(f->instructor("T"), "G"), "PE");
        const RosterPtr ann = f->student(pe, "Ann", "Baker", 3);
        const RosterPtr bob = f->student(pe, "Bob", "Adams", 4);
        f->build();
        // Nothing is selected yet, so the call only leaves a message on the console and ann keeps
        // number 3.
        f->tree->updateStudent(ann, 12);
        QVERIFY(f->env.consoleLines.join('\n').contains("updateStudentPedometerNumber WAS CALLED"));
        QCOMPARE(ann->pedometerNumber(), qint64(3));
        f->tree->selectClass(pe);
        f->model().setSelectionIndexPath(f->nodeOf(ann)->indexPath());
        f->tree->outlineSelected(false);
        // With ann selected the same call takes effect. No pedometer 12 exists in this fixture, so
        // one has to be made.
        f->tree->updateStudent(ann, 12);
        QCOMPARE(ann->pedometerNumber(), qint64(12));
        // A number another entry of the class holds stays with that entry.
        f->tree->updateStudent(ann, 4);
        // Bob holds 4 in the same class, so the request is turned down and ann keeps the 12 from
        // the step before.
        QCOMPARE(ann->pedometerNumber(), qint64(12));
        QCOMPARE(bob->pedometerNumber(), qint64(4));
    }

    void selectionIsCopiedAndTheClassNotifiedOncePerChange()
    {
        const PeClassPtr pe = f->peClass(f->grade(f->instructor("T"), "G"), "PE");
        const RosterPtr ann = f->student(pe, "Ann", "Baker");
        const RosterPtr bob = f->student(pe, "Bob", "Adams");
        f->build();
        QSignalSpy changes(&f->selection, &CurrentlySelected::peClassChanged);
        // The first click takes the current class from none to PE and gives one signal. The next
        // two clicks stay within PE and must give none.
        f->click(pe);
        f->click(ann);
        f->click(bob);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(f->selection.roster(), bob);
        QCOMPARE(f->selection.grade(), pe->grade());
        QCOMPARE(f->selection.instructor(), pe->grade()->instructor());
        // With single selection the list holds only the object clicked last.
        QCOMPARE(f->selection.objects(), QList<ModelObjectPtr>{bob});
        // Going up to the grade empties the class and the entry, which is the second change of
        // class.
        f->click(pe->grade());
        QCOMPARE(changes.count(), 2);
        QVERIFY(!f->selection.peClass());
        QVERIFY(!f->selection.roster());
    }

    void reportsTabTakesEverySelectedObject()
    {
        const GradePtr g = f->grade(f->instructor("T"), "G");
        const PeClassPtr a = f->peClass(g, "PE A");
        const PeClassPtr b = f->peClass(g, "PE B");
        const RosterPtr ann = f->student(b, "Ann", "Baker");
        f->build();
        f->host.tab = ClassTreeHost::ReportsTab;
        f->tree->setAllowsMultipleSelection(true);
        // Classes start closed, so PE B is opened before ann's row inside it is selected.
        f->tree->expandClass(b);
        // The paths are passed with ann first, but the selection must come back in tree order: PE
        // A, then ann in PE B.
        f->model().setSelectionIndexPaths({f->nodeOf(ann)->indexPath(), f->nodeOf(a)->indexPath()});
        f->host.calls.clear();
        f->tree->userClickedRow();
        QCOMPARE(f->selection.objects(), (QList<ModelObjectPtr>{a, ann}));
        // The current class comes from the first selected object in tree order, which is PE A and
        // not ann's own class PE B.
        QCOMPARE(f->selection.peClass(), a);
        QVERIFY(f->host.calls.contains("reports 0"));
        // Deselecting everything keeps the objects and leaves the reports as they were.
        f->model().clearSelection();
        f->host.calls.clear();
        f->tree->userClickedRow();
        QCOMPARE(f->selection.objects(), (QList<ModelObjectPtr>{a, ann}));
        QVERIFY(!f->selection.peClass());
        QVERIFY(!f->selection.instructor());
        // Only "cleared" may appear here. A "reports" call would mean that the reports were drawn
        // again for an empty selection.
        QCOMPARE(f->host.calls, QStringList{"cleared"});
    }

    void rosterSelectedInTableSelectsItsRow()
    {
        const PeClassPtr pe = f->peClass(f->grade(f->instructor("T"), "G"), "PE");
        const RosterPtr ann = f->student(pe, "Ann", "Baker");
        const RosterPtr bob = f->student(pe, "Bob", "Adams");
        f->build();
        f->tree->selectClass(pe);
        f->tree->rosterSelectedInTable(ann);
        QCOMPARE(f->selectedLabels(), QStringList{"Ann Baker"});
        QCOMPARE(f->selection.roster(), ann);
        // A null entry empties the current entry but leaves the highlighted row as it is, so
        // afterwards the row and the current entry differ.
        f->tree->rosterSelectedInTable(nullptr);
        QVERIFY(!f->selection.roster());
        QCOMPARE(f->selectedLabels(), QStringList{"Ann Baker"});
        Q_UNUSED(bob);
    }

    void removeRosterTakesOnlyTheRow()
    {
        const GradePtr g = f->grade(f->instructor("T"), "G");
        const PeClassPtr pe = f->peClass(g, "PE");
        const RosterPtr ann = f->student(pe, "Ann", "Baker");
        f->build();
        const QString before = f->dump();
        // An entry of a class the tree does not show changes nothing.
        const PeClassPtr later = f->peClass(g, "Later");
        // The class was made after build and has no row, so removeRoster finds nothing to take
        // away.
        f->tree->removeRoster(f->student(later, "Bob", "Adams"));
        QCOMPARE(f->dump(), before);
        f->tree->removeRoster(ann);
        QCOMPARE(f->dump(), QStringLiteral("T+(G+(PE))"));
        // Both entries, ann's and Bob's, are still in the file, because removeRoster drops the row
        // from the tree and deletes nothing stored.
        QCOMPARE(f->scalar("SELECT COUNT(*) FROM Roster"), 2);
    }

private:
    // Finds a class by name for the tests whose objects come from smallDistrict, which hands none
    // of them back. It walks the data model and not the tree, returns the first match, and gives
    // null when no class has the name. It borrows the fixture, which must outlive it.
    struct TreeModelAccessHelper {
        TreeFixture* fixture;
        explicit TreeModelAccessHelper(TreeFixture* f) : fixture(f) {}
        PeClassPtr classNamed(const QString& name)
        {
            for (const InstructorPtr& i : fixture->dataModel->enumeratorOfInstructors())
                for (const GradePtr& g : i->enumeratorOfGrades())
                    for (const PeClassPtr& c : g->peClasses())
                        if (c->peClassName() == name)
                            return c;
            return nullptr;
        }
    };
};

// Supplies main, which runs the private slots as tests. The moc output is included below because
// the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestClassTree)
#include "tst_classtree.moc"
