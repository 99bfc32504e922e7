/*
 * Puts a class tree controller over a new database file, with a fake window that records what the
 * tree asks of it. A test makes its objects through the fixture, calls build() to load them into
 * the tree, then clicks rows and compares the recorded calls, labels or row counts. The current
 * selection and the database context are shared by the whole process, so two fixtures alive at
 * once would overwrite each other's state.
 */
#pragma once

#include "ClassTreeController.h"
#include "ClassTreeHost.h"
#include "ColoredTreeNode.h"
#include "CurrentlySelected.h"
#include "DBContext.h"
#include "DataModel.h"
#include "DatabaseCreator.h"
#include "NewModelFile.h"
#include "Grade.h"
#include "Instructor.h"
#include "OutlineViewController.h"
#include "PeClass.h"
#include "Pedometer.h"
#include "Roster.h"
#include "Student.h"
#include "TestEnvironment.h"
#include "Workout.h"

#include <QAbstractItemModelTester>
#include <QStringList>
#include <QtTest>

#include <deque>
#include <memory>

// The window around the tree, as a test sees it: the tab, the upload tab's state and every
// call the tree makes.
class FakeHost : public ClassTreeHost {
public:
    int tab = ClassSetupTab;
    qint64 workouts = 0;
    bool badReads = false;
    std::deque<bool> warningAnswers; // empty: the user leaves the readings (true)
    int warnings = 0;
    QStringList calls;

    int currentTabSelected() const override { return tab; }
    qint64 totalWorkoutsRecorded() const override { return workouts; }
    bool hasBadPedometerReads() const override { return badReads; }
    // Queued answers are used up in order. With one false queued, the first call gives false and
    // the second gives true, and warnings ends at 2.
    bool showBadUploadPedometerWarning() override
    {
        ++warnings;
        if (warningAnswers.empty())
            return true;
        const bool answer = warningAnswers.front();
        warningAnswers.pop_front();
        return answer;
    }
    void clearWorkoutsRecordedTextField() override { calls << QStringLiteral("clear"); }
    void updateWorkoutsRecordedAddingCount(qint64 count) override
    {
        calls << QStringLiteral("count %1").arg(count);
    }
    void instructorSelectedInOutline() override { calls << QStringLiteral("instructor"); }
    void gradeSelectedInOutline() override { calls << QStringLiteral("grade"); }
    void peClassSelectedInOutline() override { calls << QStringLiteral("class"); }
    // A null roster is recorded too, as "roster " with nothing after the space.
    void rosterSelectedInOutline(const RosterPtr& roster) override
    {
        calls << QStringLiteral("roster %1").arg(roster ? roster->description() : QString());
    }
    void selectionClearedInOutline() override { calls << QStringLiteral("cleared"); }
    void updateReportsWithViewReported(bool viewReported) override
    {
        calls << QStringLiteral("reports %1").arg(viewReported);
    }
};

// A fresh current-format file with the tree controller over it. Objects are made through the
// data-model facade, as the program makes them.
class TreeFixture {
public:
    // The shared selection is set before the tree exists, and the file is open before the
    // controller is made. The model tester comes last because it needs the finished tree model,
    // which it then checks at each change signal.
    TreeFixture()
    {
        CurrentlySelected::setShared(&selection);
        path = env.documents() + QStringLiteral("/Varnix.db");
        dataModel = openNewModelFile(path);
        tree = std::make_unique<ClassTreeController>(&host);
        tester = std::make_unique<QAbstractItemModelTester>(
            &tree->treeController(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    }

    // Takes things down in reverse: the tester watches the tree's model, so it goes before the
    // tree, and the database is closed after the data model is gone. The shared selection pointer
    // is cleared because the object it points to dies with this fixture.
    ~TreeFixture()
    {
        tester.reset();
        tree.reset();
        dataModel.reset();
        DBContext::shared().closeDatabase();
        CurrentlySelected::setShared(nullptr);
    }

    InstructorPtr instructor(const QString& name) { return dataModel->newInstructorWithName(name, QString()); }
    GradePtr grade(const InstructorPtr& owner, const QString& name)
    {
        return dataModel->newGradeForInstructor(owner, name);
    }
    PeClassPtr peClass(const GradePtr& owner, const QString& name)
    {
        return dataModel->newClassInGrade(owner, name, QString());
    }
    // A pedometer of 0 leaves the entry with whatever number addStudentToClass() gave it.
    RosterPtr student(const PeClassPtr& owner, const QString& first, const QString& last, qint64 pedometer = 0)
    {
        const StudentPtr made = dataModel->newStudentNamed(first, last, QString(), 2);
        const RosterPtr roster = dataModel->addStudentToClass(owner, made);
        if (pedometer != 0)
            roster->setPedometer(Pedometer::getWithPedometerNumber(pedometer, QString(), queue()));
        return roster;
    }
    // Workouts made here share one read time and differ in their steps.
    WorkoutPtr workout(const RosterPtr& roster, qint32 steps)
    {
        PedometerData::Fields fields;
        fields.step = steps;
        fields.readTime = QStringLiteral("2015-03-09 09:00:00");
        return dataModel->newWorkoutForRoster(roster, 5, PedometerData(fields), roster->pedometerNumber());
    }

    // Left out of the constructor so that a test can put its rows in the file first.
    void build() { tree->buildTree(dataModel.get()); }

    DatabaseQueuePtr queue() const { return DBContext::shared().dbQueue(); }
    OutlineViewController& model() { return tree->treeController(); }

    // One number from the file.
    qint64 scalar(const QString& sql, const QVariantList& arguments = {})
    {
        return scalarOf(queue(), sql, arguments);
    }
    bool execute(const QString& sql)
    {
        bool ok = false;
        queue()->inDatabase([&](DatabaseConnection& db) { ok = db.executeStatements(sql); });
        return ok;
    }

    ColoredTreeNode* node(const IndexPath& path) { return model().descendantNodeAtIndexPath(path); }
    // Gives null for an object that has no row in the tree, so callers must check before using it.
    ColoredTreeNode* nodeOf(const ModelObjectPtr& object)
    {
        const auto path = model().indexPathOfObject(object);
        return path ? node(*path) : nullptr;
    }

    // The tree as text: each row's label, "+" when open, its rows in parentheses.
    QString dump() { return dumpBelow(model().arrangedObjects()); }

    QStringList selectedLabels()
    {
        QStringList labels;
        for (ColoredTreeNode* selected : model().selectedNodes())
            labels << selected->representedObjectString();
        return labels;
    }

    // A click on a row, as the outline view passes it on.
    void click(const ModelObjectPtr& object)
    {
        // A failed QVERIFY leaves this helper but not the calling test, which runs on. A row the
        // controller refuses to select leaves the selection as it was and sends no click.
        ColoredTreeNode* row = nodeOf(object);
        QVERIFY(row);
        if (!tree->shouldSelectItem(row))
            return;
        model().setSelectionIndexPath(row->indexPath());
        tree->userClickedRow();
    }

    // Declared first, so it is built before the other members and destroyed after them.
    TestEnvironment env;
    CurrentlySelected selection;
    FakeHost host;
    QString path;
    std::unique_ptr<DataModel> dataModel;
    std::unique_ptr<ClassTreeController> tree;
    std::unique_ptr<QAbstractItemModelTester> tester;

private:
    // Goes down recursively, and lists children even under a closed row. An open row A with one
    // child B, followed by a row C, gives "A+(B),C".
    static QString dumpBelow(const QList<ColoredTreeNode::Ptr>& nodes)
    {
        QStringList parts;
        for (const auto& row : nodes) {
            QString text = row->representedObjectString();
            if (row->isExpanded())
                text += QLatin1Char('+');
            if (!row->childNodes().isEmpty())
                text += QLatin1Char('(') + dumpBelow(row->childNodes()) + QLatin1Char(')');
            parts << text;
        }
        return parts.join(QLatin1Char(','));
    }
};
