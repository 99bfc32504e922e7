/*
 * Calls the tree controller and its drag controller directly and checks the selection, the open
 * rows, the database and the alerts shown. Every test builds the same small district first, then
 * clicks through the fixture or runs a drag. A drag has a fixed order: begin a session, validate
 * or accept a drop with the data it returned, then end the session, since the controller remembers
 * the dragged node in between. Answers to warnings are set ahead, and time passes only when a test
 * advances the fixture's scheduler.
 */
#include "TreeFixture.h"

#include "OutlineViewDragController.h"
#include "VXPOutlineView.h"

#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>

// One open class, selecting a class, the upload tab's guard, and drag and drop.
class TestTreeNavigation : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TreeFixture> f;
    InstructorPtr t, u;
    GradePtr g, h;
    PeClassPtr a, b, c;
    RosterPtr ann, bob, cal;

    // T/G: PE A (Ann Baker 1, Bob Adams 2), PE B (Cal Dunn 1); U/H: PE C (empty).
    void district()
    {
        // Pedometer 1 is used in both "PE A" and "PE B", while 2 is used only in "PE A". Bob can
        // therefore move to "PE B" with his number, but Ann's would collide with Cal's.
        t = f->instructor("T");
        u = f->instructor("U");
        g = f->grade(t, "G");
        h = f->grade(u, "H");
        a = f->peClass(g, "PE A");
        b = f->peClass(g, "PE B");
        c = f->peClass(h, "PE C");
        ann = f->student(a, "Ann", "Baker", 1);
        bob = f->student(a, "Bob", "Adams", 2);
        cal = f->student(b, "Cal", "Dunn", 1);
        f->build();
        f->tree->setDragAndDropAllowed(true);
    }

    // Starts a drag of the object's row, as the outline view does.
    QMimeData* drag(const ModelObjectPtr& object)
    {
        // The caller owns the returned data and deletes it once the drag is over.
        ColoredTreeNode* row = f->nodeOf(object);
        return f->tree->dragController().draggingSessionWillBegin({f->model().sharedNode(row)});
    }

    // Ends the session whether or not the drop was taken, so no dragged node is left over for a
    // later step. The data remains the caller's to delete.
    bool drop(QMimeData* data, const ModelObjectPtr& target)
    {
        const bool done = f->tree->dragController().acceptDrop(data, f->nodeOf(target));
        f->tree->dragController().draggingSessionEnded();
        return done;
    }

private slots:
    void init() { f = std::make_unique<TreeFixture>(); }
    // One test object serves all test functions, so these pointers would otherwise keep records of
    // a fixture that is gone.
    void cleanup()
    {
        t.reset(); u.reset(); g.reset(); h.reset(); a.reset(); b.reset(); c.reset();
        ann.reset(); bob.reset(); cal.reset();
        f.reset();
    }

    // Only a click on the class that is already open and selected acts as a toggle; a click on
    // another class moves the open state there.
    void clickingOpensAndClosesOneClass()
    {
        district();
        f->click(a);
        QVERIFY(f->nodeOf(a)->isExpanded());
        QCOMPARE(f->selection.peClass(), a);
        f->click(b);
        QVERIFY(!f->nodeOf(a)->isExpanded());
        QVERIFY(f->nodeOf(b)->isExpanded());
        QCOMPARE(f->selectedLabels(), QStringList{"PE B"});
        // A click on the open, selected class closes it.
        f->click(b);
        QVERIFY(!f->nodeOf(b)->isExpanded());
        // Re-reading the selection without a click leaves it open.
        f->tree->expandClass(b);
        // Passing false marks this as no click. With "PE B" open and selected, a click here would
        // close it again.
        f->tree->outlineSelected(false);
        QVERIFY(f->nodeOf(b)->isExpanded());
    }

    // Opening by the triangle has to end as a click does: one open class, and that class selected.
    void openingByTheDisclosureClosesTheOtherAndSelects()
    {
        district();
        f->click(a);
        QVERIFY(f->tree->userExpandedItem(f->nodeOf(b)));
        QVERIFY(!f->nodeOf(a)->isExpanded());
        QVERIFY(f->nodeOf(b)->isExpanded());
        QCOMPARE(f->selection.peClass(), b);
        QCOMPARE(f->selectedLabels(), QStringList{"PE B"});
    }

    void reportsTabKeepsSeveralOpenUntilTheTabChanges()
    {
        district();
        f->click(a);
        f->host.tab = ClassTreeHost::ReportsTab;
        f->tree->setAllowsMultipleSelection(true);
        f->tree->userExpandedItem(f->nodeOf(b));
        QVERIFY(f->nodeOf(a)->isExpanded());
        QVERIFY(f->nodeOf(b)->isExpanded());
        f->host.tab = ClassTreeHost::ClassSetupTab;
        f->tree->setAllowsMultipleSelection(false);
        // Opening "PE B" by its triangle on the reports tab did not move the selection, so the
        // class passed here is still "PE A", and that is the one left open.
        f->tree->closeAllButOneClass(f->selection.peClass());
        QVERIFY(f->nodeOf(a)->isExpanded());
        QVERIFY(!f->nodeOf(b)->isExpanded());
    }

    void selectClassOpensTheWayDown()
    {
        district();
        // Both levels above the class are closed, so selectClass has to open the instructor and
        // the grade as well as the class.
        f->tree->collapseItem(f->nodeOf(u));
        f->tree->collapseItem(f->nodeOf(h));
        // "PE C" starts without students; this one gives it a row to show when it opens.
        f->student(c, "Dee", "Eve");
        f->tree->selectClass(c);
        QVERIFY(f->nodeOf(u)->isExpanded());
        QVERIFY(f->nodeOf(h)->isExpanded());
        QVERIFY(f->nodeOf(c)->isExpanded());
        QCOMPARE(f->selectedLabels(), QStringList{"PE C"});
        QCOMPARE(f->selection.peClass(), c);
        QCOMPARE(f->selection.instructor(), u);
        // A class of no row in the tree changes nothing.
        const PeClassPtr stray = f->peClass(h, "Stray");
        f->tree->selectClass(stray);
        QCOMPARE(f->selection.peClass(), c);
    }

    void uploadTabStepsAreCounted()
    {
        district();
        f->host.tab = ClassTreeHost::UploadTab;
        f->tree->setShouldColorStudents(true);
        // Earlier setup may have logged calls of its own, so the log is emptied before each click
        // that is judged by it.
        f->host.calls.clear();
        f->click(a);
        QVERIFY(f->host.calls.contains("count 0"));
        QVERIFY(f->host.calls.contains("clear"));
        f->host.calls.clear();
        f->click(ann);
        // Going from the class to a student inside it must not clear again; only the choice of the
        // class did.
        QVERIFY(!f->host.calls.contains("clear"));
    }

    void guardAsksOnceForUnfinishedReadings()
    {
        district();
        f->click(a);
        f->host.tab = ClassTreeHost::UploadTab;
        f->host.badReads = true;
        f->host.warningAnswers = {false};
        ColoredTreeNode* row = f->nodeOf(b);
        // shouldSelectItem only answers and selects nothing, so the same row can be tried
        // repeatedly from the same starting point.
        QVERIFY(!f->tree->shouldSelectItem(row));
        QCOMPARE(f->host.warnings, 1);
        // The same row again within 0.5 s: refused without asking.
        QVERIFY(!f->tree->shouldSelectItem(row));
        QCOMPARE(f->host.warnings, 1);
        // The scheduler stands still between the two calls above, which puts them at the same
        // moment. This step reaches the end of the half second in which a refusal is repeated
        // silently.
        f->env.scheduler.advanceSeconds(0.5);
        // The refusal is still on record after the wait, but it no longer answers for the row: the
        // next call asks again and the count goes from 1 to 2.
        QVERIFY(!f->tree->lastShouldSelectClass());
        f->host.warningAnswers = {true};
        QVERIFY(f->tree->shouldSelectItem(row));
        QCOMPARE(f->host.warnings, 2);
        // Without unfinished readings nothing is asked.
        f->host.badReads = false;
        // "PE C" has not been asked about before, so an answer remembered for "PE B" cannot
        // explain this yes.
        QVERIFY(f->tree->shouldSelectItem(f->nodeOf(c)));
        QCOMPARE(f->host.warnings, 2);
        // Another tab: never asked.
        f->host.badReads = true;
        f->host.tab = ClassTreeHost::ReportsTab;
        QVERIFY(f->tree->shouldSelectItem(f->nodeOf(c)));
        QCOMPARE(f->host.warnings, 2);
    }

    void guardCoversTheDisclosureTriangle()
    {
        district();
        f->click(a);
        f->host.tab = ClassTreeHost::UploadTab;
        f->host.badReads = true;
        f->host.warningAnswers = {false};
        QVERIFY(!f->tree->userExpandedItem(f->nodeOf(b)));
        QCOMPARE(f->host.warnings, 1);
        // A refused opening must leave everything as it was, including the class that would have
        // been closed to make room.
        QVERIFY(f->nodeOf(a)->isExpanded());
        QVERIFY(!f->nodeOf(b)->isExpanded());
        QCOMPARE(f->selection.peClass(), a);
        // Without this wait the same row would be refused again unasked, and the new answer would
        // never be used.
        f->env.scheduler.advanceSeconds(0.5);
        f->host.warningAnswers = {true};
        QVERIFY(f->tree->userExpandedItem(f->nodeOf(b)));
        QCOMPARE(f->host.warnings, 2); // asked once, not again for the selection that follows
        QCOMPARE(f->selection.peClass(), b);
        QVERIFY(!f->nodeOf(a)->isExpanded());
    }

    // The table holds names instead of pointers because Qt Test runs it before init() and
    // district(), when no records exist yet. The first three rows drop onto the present parent,
    // the next four onto a row of the wrong level, and the last onto no row.
    void refusedDrops_data()
    {
        QTest::addColumn<QString>("dragged");
        QTest::addColumn<QString>("target");
        QTest::newRow("grade onto its own instructor") << "g" << "t";
        QTest::newRow("class onto its own grade") << "a" << "g";
        QTest::newRow("student onto their own class") << "ann" << "a";
        QTest::newRow("student onto a grade") << "ann" << "h";
        QTest::newRow("student onto an instructor") << "ann" << "u";
        QTest::newRow("class onto an instructor") << "a" << "u";
        QTest::newRow("instructor onto an instructor") << "t" << "u";
        QTest::newRow("onto the top level") << "g" << "";
    }

    void refusedDrops()
    {
        QFETCH(QString, dragged);
        QFETCH(QString, target);
        district();
        const QHash<QString, ModelObjectPtr> objects{{"t", t}, {"u", u}, {"g", g}, {"h", h},
                                                     {"a", a}, {"ann", ann}};
        const QString before = f->dump();
        QMimeData* data = drag(objects.value(dragged));
        // A null target stands for the top level of the tree.
        ColoredTreeNode* onto = target.isEmpty() ? nullptr : f->nodeOf(objects.value(target));
        QVERIFY(!f->tree->dragController().validateDrop(data, onto));
        // Tried although validation has just said no: acceptDrop must refuse by itself and not
        // count on having been preceded by validateDrop.
        QVERIFY(!f->tree->dragController().acceptDrop(data, onto));
        f->tree->dragController().draggingSessionEnded();
        delete data;
        QCOMPARE(f->dump(), before);
    }

    void onlyOwnDragsWhileAllowedAreAccepted()
    {
        district();
        QMimeData* data = drag(ann);
        // A good target for Ann as long as her drag runs. Each refusal below therefore comes from
        // the one thing changed before it, not from the row.
        ColoredTreeNode* onto = f->nodeOf(b);
        QVERIFY(f->tree->dragController().validateDrop(data, onto));
        QVERIFY(data->hasFormat("MyCustomOutlineViewPboardType"));
        QCOMPARE(data->text(), QStringLiteral("Ann Baker"));
        // Someone else's data with the same type is refused.
        QMimeData foreign;
        foreign.setData("MyCustomOutlineViewPboardType", QByteArray());
        QVERIFY(!f->tree->dragController().validateDrop(&foreign, onto));
        // Drag and drop switched off (the Reports tab).
        f->tree->setDragAndDropAllowed(false);
        QVERIFY(!f->tree->dragController().validateDrop(data, onto));
        // Switched on again so that the last refusal can only come from the ended session.
        f->tree->setDragAndDropAllowed(true);
        // A drag that ended is forgotten.
        f->tree->dragController().draggingSessionEnded();
        QVERIFY(!f->tree->dragController().draggedNode());
        QVERIFY(!f->tree->dragController().validateDrop(data, onto));
        delete data;
    }

    void movingAStudentKeepsPedometerAndHistory()
    {
        district();
        f->workout(bob, 500);
        f->workout(bob, 700);
        f->click(a);
        f->click(bob);
        QMimeData* data = drag(bob);
        QVERIFY(drop(data, b));
        delete data;
        QCOMPARE(bob->peClass(), b);
        // Cal holds only 1 in "PE B", so 2 is free there. Nothing had to change, which is also why
        // no alert is expected at the end.
        QCOMPARE(bob->pedometerNumber(), qint64(2));
        // Only Ann is left of the two.
        QCOMPARE(f->scalar("SELECT COUNT(*) FROM Roster WHERE PeClassId = ?", {a->peClassId()}), 1);
        // Workouts hang on the roster entry, so moving that same entry brings both along without
        // touching them.
        QCOMPARE(f->scalar("SELECT COUNT(*) FROM Workout WHERE RosterId = ?", {bob->rosterId()}), 2);
        // In the dump a plus marks an open row and brackets hold its children. Students stand by
        // last name, so Bob Adams comes before Cal Dunn.
        QCOMPARE(f->dump(), QStringLiteral("T+(G+(PE A(Ann Baker),PE B+(Bob Adams,Cal Dunn))),U+(H+(PE C))"));
        QCOMPARE(f->selectedLabels(), QStringList{"Bob Adams"});
        QCOMPARE(f->selection.roster(), bob);
        QCOMPARE(f->selection.peClass(), b);
        QVERIFY(f->env.alerts.shown.isEmpty());
    }

    // Ann has an entry in both classes. The drop merges them: the entry in "PE B" takes over the
    // workouts and becomes active, and the dragged one is removed.
    void movingIntoAClassThatHoldsTheStudentKeepsOneRow()
    {
        district();
        const RosterPtr annInB = f->dataModel->addStudentToClass(b, ann->student());
        annInB->setIsActive(false);
        f->workout(ann, 300);
        f->workout(annInB, 400);
        QCOMPARE(f->nodeOf(b)->childCount(), 2);
        QMimeData* data = drag(ann);
        QVERIFY(drop(data, b));
        delete data;
        QVERIFY(ann->isRemoved());
        QVERIFY(annInB->isActive());
        // Still Cal and one Ann. The inactive entry already had a row before the drop, so the
        // merge adds none.
        QCOMPARE(f->nodeOf(b)->childCount(), 2);
        QCOMPARE(f->nodeOf(a)->childCount(), 1);
        QCOMPARE(f->scalar("SELECT COUNT(*) FROM Workout WHERE RosterId = ?", {annInB->rosterId()}), 2);
        // With one workout from each entry, a total of 2 shows that they were handed over and
        // neither copied nor lost.
        QCOMPARE(f->scalar("SELECT COUNT(*) FROM Workout"), 2);
        QCOMPARE(f->selection.roster(), annInB);
        QCOMPARE(f->selectedLabels(), QStringList{"Ann Baker"});
        // Cal holds pedometer 1 in PE B, so Ann was given a free one and told so.
        QCOMPARE(annInB->pedometerNumber(), qint64(2));
        QCOMPARE(f->env.alerts.shown.size(), 1);
        QCOMPARE(f->env.alerts.shown.first().alert.style, AlertStyle::Informational);
        QCOMPARE(f->env.alerts.shown.first().alert.informativeText,
                 QStringLiteral("Pedometer 1 is already used in PE B, so Ann Baker now has pedometer 2."));
    }

    // Each trigger stops a different path at a late step. The first applies when the target
    // already holds the student and the old entry has to be deleted; the second when the entry
    // itself changes class.
    void aFailureHalfWayChangesNothing_data()
    {
        QTest::addColumn<bool>("targetHoldsStudent");
        QTest::addColumn<QString>("trigger");
        QTest::newRow("workouts handed over, old entry refused")
            << true << "CREATE TRIGGER refuse BEFORE DELETE ON Roster BEGIN SELECT RAISE(ABORT, 'no'); END;";
        QTest::newRow("entry changing class refused")
            << false << "CREATE TRIGGER refuse BEFORE UPDATE OF PeClassId ON Roster BEGIN SELECT RAISE(ABORT, 'no'); END;";
    }

    // RAISE(ABORT) takes back only the statement that failed, so anything written before it stays
    // unless the whole move is rolled back. The tree, the objects in memory and the tables must
    // all agree with the state before the drop.
    void aFailureHalfWayChangesNothing()
    {
        QFETCH(bool, targetHoldsStudent);
        QFETCH(QString, trigger);
        district();
        RosterPtr annInB;
        if (targetHoldsStudent)
            annInB = f->dataModel->addStudentToClass(b, bob->student());
        f->workout(bob, 500);
        const QString before = f->dump();
        // Put in place after the records are made, so it meets only the statements of the move.
        QVERIFY(f->execute(trigger));
        QMimeData* data = drag(bob);
        QVERIFY(!drop(data, b));
        delete data;
        QCOMPARE(f->dump(), before);
        QCOMPARE(bob->peClass(), a);
        QVERIFY(!bob->isRemoved());
        // The district has three entries; the row with a second entry for Bob makes it four.
        QCOMPARE(f->scalar("SELECT COUNT(*) FROM Roster"), targetHoldsStudent ? 4 : 3);
        // In the first case the workout had already gone to the other entry when the delete
        // failed, so this shows it came back.
        QCOMPARE(f->scalar("SELECT COUNT(*) FROM Workout WHERE RosterId = ?", {bob->rosterId()}), 1);
        QCOMPARE(f->env.alerts.shown.size(), 1);
    }

    // The open state and the selection must follow the class to its new parent, although its row
    // leaves one grade and appears in another.
    void movingAnOpenClassKeepsItOpenAndSelected()
    {
        district();
        f->click(a);
        QMimeData* data = drag(a);
        QVERIFY(drop(data, h));
        delete data;
        QCOMPARE(a->grade(), h);
        QCOMPARE(f->scalar("SELECT COUNT(*) FROM PeClass WHERE GradeId = ?", {h->gradeId()}), 2);
        QVERIFY(f->nodeOf(a)->isExpanded());
        QCOMPARE(f->selectedLabels(), QStringList{"PE A"});
        // The class stays selected, but the selection's grade has to change with it from "G" to
        // "H".
        QCOMPARE(f->selection.grade(), h);
        QCOMPARE(f->dump(), QStringLiteral("T+(G+(PE B(Cal Dunn))),U+(H+(PE A+(Bob Adams,Ann Baker),PE C))"));
    }

    void movingAGradeToAnotherInstructor()
    {
        district();
        QMimeData* data = drag(h);
        QVERIFY(drop(data, t));
        delete data;
        QCOMPARE(h->instructor(), t);
        QCOMPARE(f->scalar("SELECT COUNT(*) FROM Grade WHERE InstructorId = ?", {t->instructorId()}), 2);
        QCOMPARE(f->selection.grade(), h);
        // Instructors and grades that have children stand open from the start, so "H" arrives
        // open. "U" has lost its only child and is dumped without plus or brackets.
        QCOMPARE(f->dump(), QStringLiteral("T+(G+(PE A(Bob Adams,Ann Baker),PE B(Cal Dunn)),H+(PE C)),U"));
    }

    void outlineViewShowsTheTree()
    {
        district();
        // A local view, so it is gone before cleanup() destroys the tree it works on.
        VXPOutlineView view(f->tree.get());
        QCOMPARE(view.focusPolicy(), Qt::NoFocus);
        QCOMPARE(view.model(), &f->model());
        // View and controller share one selection model, so a selection made in either is seen by
        // both without copying.
        QCOMPARE(view.selectionModel(), f->model().selectionModel());
        const QModelIndex instructorRow = f->model().indexForNode(f->nodeOf(t));
        const QModelIndex gradeRow = f->model().indexForNode(f->nodeOf(g));
        const QModelIndex classRow = f->model().indexForNode(f->nodeOf(a));
        const QModelIndex studentRow = f->model().indexForNode(f->nodeOf(ann));
        // Instructor rows, grade rows and the empty area offer no menu; class and student rows
        // share the same one.
        QVERIFY(!view.menuForRow(instructorRow));
        QVERIFY(!view.menuForRow(gradeRow));
        QVERIFY(!view.menuForRow(QModelIndex()));
        QCOMPARE(view.menuForRow(classRow), view.sortMenu());
        QCOMPARE(view.menuForRow(studentRow), view.sortMenu());
        QCOMPARE(view.sortMenu()->actions().size(), 2);
        QCOMPARE(view.sortMenu()->actions().at(0)->text(), QStringLiteral("Sort By First Name"));
        QCOMPARE(view.sortMenu()->actions().at(1)->text(), QStringLiteral("Sort By Last Name"));
        QVERIFY(view.isExpanded(instructorRow));
        QVERIFY(!view.isExpanded(classRow));
        // Opened through the controller and not through the view, to show that the view follows.
        f->tree->selectClass(a);
        QVERIFY(view.isExpanded(classRow));
        // The stored order is applied half a second after the view is made.
        f->env.defaults.setValue("kDefaultStortOrderUserDefaults", 0);
        f->tree->setTreeSortOrder(1);
        // Written again after the order was set to 1, so that the stored and the current order
        // surely differ when the delayed step runs.
        f->env.defaults.setValue("kDefaultStortOrderUserDefaults", 0);
        f->env.scheduler.advanceSeconds(0.5);
        QCOMPARE(f->tree->treeSortOrder(), qint64(0));
        // The path leads through "T", "G" and "PE A" to its first student. By last name that would
        // be Bob Adams; order 0 goes by first name and puts Ann Baker there.
        QCOMPARE(f->node({0, 0, 0, 0})->representedObjectString(), QStringLiteral("Ann Baker"));
    }
};

QTEST_MAIN(TestTreeNavigation)
#include "tst_treenavigation.moc"
