/*
 * Sends real mouse and drag events to a shown outline view and checks that the selection, the open
 * rows and the stored records follow. The pointer positions come from the rows as they lie at that
 * moment, so a test opens a class before it points at a student inside. Drag tests first begin a
 * session on the drag controller and then send the events to the viewport, carrying the data that
 * session returned. The tree controller decides what a click or drop may do; the view is checked
 * for showing the same outcome.
 */
#include "TreeFixture.h"

#include "OutlineViewDragController.h"
#include "VXPOutlineView.h"

#include <QDropEvent>
#include <QMimeData>

// The outline view on screen: clicks and drops arrive at the tree controller as the user made
// them, and the view follows the controller's open rows.
class TestOutlineView : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TreeFixture> f;
    // Works on the tree held by the fixture through a plain pointer, so it must be destroyed
    // before f.
    std::unique_ptr<VXPOutlineView> view;
    PeClassPtr a, b;
    RosterPtr ann, cal;

    QModelIndex indexOf(const ModelObjectPtr& object)
    {
        return f->model().indexForNode(f->nodeOf(object));
    }

    // Opening or closing a class shifts the rows below it, so take the point just before using it.
    // The row's parents must be open, or there is no visible rectangle to take a centre from.
    QPoint centerOf(const ModelObjectPtr& object)
    {
        return view->visualRect(indexOf(object)).center();
    }

    // Returns whether a handler accepted the drop; a QDropEvent starts out ignored, so an
    // untouched event gives false. The data still belongs to the caller afterwards.
    bool dropAt(QMimeData* data, const QPoint& pos)
    {
        // Qt delivers a drop to the widget that accepted the drag's entry.
        QDragEnterEvent enter(pos, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &enter);
        QDragMoveEvent move(pos, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &move);
        QDropEvent event(QPointF(pos), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &event);
        return event.isAccepted();
    }

private slots:
    // The records come first, then the tree built from them, then the view on that tree. The wait
    // for exposure makes sure the rows are laid out before a test clicks on them.
    void init()
    {
        f = std::make_unique<TreeFixture>();
        const GradePtr g = f->grade(f->instructor("T"), "G");
        a = f->peClass(g, "PE A");
        b = f->peClass(g, "PE B");
        ann = f->student(a, "Ann", "Baker", 1);
        cal = f->student(b, "Cal", "Dunn", 2);
        f->build();
        f->tree->setDragAndDropAllowed(true);
        view = std::make_unique<VXPOutlineView>(f->tree.get());
        view->resize(300, 400);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    }

    // Runs against the order of construction: the view lets go of the tree before the fixture that
    // holds it is destroyed.
    void cleanup()
    {
        view.reset();
        a.reset(); b.reset(); ann.reset(); cal.reset();
        f.reset();
    }

    // The node's open flag and the view's own expansion are two separate states, so both are
    // checked. The second click shows that opening "PE B" closes "PE A".
    void clickingAClassRowOpensIt()
    {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centerOf(a));
        QCOMPARE(f->selection.peClass(), a);
        QVERIFY(f->nodeOf(a)->isExpanded());
        QVERIFY(view->isExpanded(indexOf(a)));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centerOf(b));
        QCOMPARE(f->selection.peClass(), b);
        QVERIFY(!view->isExpanded(indexOf(a)));
        QVERIFY(view->isExpanded(indexOf(b)));
    }

    void aRefusedClickChangesNothing()
    {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centerOf(a));
        f->host.tab = ClassTreeHost::UploadTab;
        f->host.badReads = true;
        // The reply to the warning is set before the click, because the question is asked while
        // the click is being handled.
        f->host.warningAnswers = {false};
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centerOf(b));
        QCOMPARE(f->host.warnings, 1);
        QCOMPARE(f->selection.peClass(), a);
        QCOMPARE(f->selectedLabels(), QStringList{"PE A"});
        QVERIFY(view->isExpanded(indexOf(a)));
    }

    void aRightClickLeavesTheSelection()
    {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centerOf(a));
        // The press that opens the "Sort" menu selects no row, so the selection and the tabs
        // that follow it stay in step.
        QTest::mouseClick(view->viewport(), Qt::RightButton, {}, centerOf(ann));
        QCOMPARE(f->selectedLabels(), QStringList{"PE A"});
        QCOMPARE(f->selection.peClass(), a);
        // Ann's row lies inside the open class, so a press taken as a selection would have set a
        // roster here.
        QVERIFY(!f->selection.roster());
        QVERIFY(view->isExpanded(indexOf(a)));
    }

    void droppingAStudentOnAnotherClassMovesIt()
    {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centerOf(a));
        std::unique_ptr<QMimeData> data(f->tree->dragController().draggingSessionWillBegin(
            {f->model().sharedNode(f->nodeOf(ann))}));
        // The middle of a class row proposes that class itself as the parent, not the grade above
        // it.
        QCOMPARE(view->proposedParentAt(centerOf(b)), f->nodeOf(b));
        QVERIFY(dropAt(data.get(), centerOf(b)));
        f->tree->dragController().draggingSessionEnded();
        QCOMPARE(ann->peClass(), b);
        // The move also selects the student in the new place, which is why "PE B" opens and "PE A"
        // closes below.
        QCOMPARE(f->selectedLabels(), QStringList{"Ann Baker"});
        QVERIFY(view->isExpanded(indexOf(b)));
        QVERIFY(!view->isExpanded(indexOf(a)));
    }

    void aDragTakesThePressedRowWhereItWasHeld()
    {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centerOf(a));
        QVERIFY(view->isExpanded(indexOf(a)));
        // Pressing "PE B" closes "PE A" above it, so the row moves up under the pointer.
        const QRect before = view->visualRect(indexOf(b));
        const QPoint press = before.topLeft() + QPoint(12, 3);
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, press);
        QVERIFY(view->visualRect(indexOf(b)).top() < before.top());
        // Whatever the selection does meanwhile, the pressed row is the one picked up, held
        // where the pointer took it.
        f->tree->treeController().setSelectionIndexPath(*f->tree->treeController().indexPathOfObject(a));
        QCOMPARE(view->rowToDrag(), f->nodeOf(b));
        // The hot spot is measured against the row as it lay before the press. Had the row moved
        // up 20 pixels and been measured afterwards, the result would be (12, 23) instead of (12,
        // 3).
        QCOMPARE(view->dragHotSpot(), QPoint(12, 3));
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, press);
    }

    void theClassADragWouldGoIntoIsOutlined()
    {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centerOf(a));
        std::unique_ptr<QMimeData> data(f->tree->dragController().draggingSessionWillBegin(
            {f->model().sharedNode(f->nodeOf(ann))}));
        QDragEnterEvent enter(centerOf(b), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &enter);
        QDragMoveEvent overB(centerOf(b), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &overB);
        QCOMPARE(view->dropTarget(), indexOf(b));
        // Over the student's own class nothing would happen, so nothing is outlined.
        QDragMoveEvent overA(centerOf(a), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &overA);
        QVERIFY(!view->dropTarget().isValid());
        // Outlines "PE B" once more, so that the leave event has a mark to clear.
        QCoreApplication::sendEvent(view->viewport(), &overB);
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(view->viewport(), &leave);
        QVERIFY(!view->dropTarget().isValid());
        f->tree->dragController().draggingSessionEnded();
        QCOMPARE(ann->peClass(), a);
    }

    // The right type and a student's name are not enough; the data must be the object the running
    // session handed out. Cal's drag is open meanwhile and "PE A" would be a valid target for it,
    // so the refusal comes from the foreign data alone, and Cal must not be moved in its place.
    void dataFromElsewhereIsNotDropped()
    {
        QMimeData foreign;
        foreign.setData(OutlineViewDragController::pboardType(), QByteArray());
        foreign.setText("Ann Baker");
        std::unique_ptr<QMimeData> own(f->tree->dragController().draggingSessionWillBegin(
            {f->model().sharedNode(f->nodeOf(cal))}));
        QVERIFY(!dropAt(&foreign, centerOf(a)));
        QCOMPARE(cal->peClass(), b);
    }
};

QTEST_MAIN(TestOutlineView)
#include "tst_outlineview.moc"
