/*
 * Takes the upload tab through appearing and disappearing and checks what the user would meet:
 * list entries, alerts and the overlay. Each test builds its environment, database, host and
 * status before the view, so the view is destroyed before the objects it leans on. The selected
 * class in db.selection is the state the view reacts to: once the view has appeared, a change
 * there reaches it without a further call. Alerts land in env.alerts, where a test reads what was
 * shown and answers the open sheet.
 */
#include "UploadFixture.h"

#include "ReaderCollectionView.h"
#include "ReaderView.h"
#include "Strings.h"
#include "UploadDataView.h"

#include <QtTest>

// The upload tab around the reading screen: the class list, the choose-class overlay, the
// no-pedometer warning and the clearing of the screen when the selected class changes.
class UploadDataViewTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs the private slots in this order, not in the order of the definitions below. The
    // two tests that need UPLOAD_UNASSIGNED_PEDOS_INFO each set it themselves, so neither depends
    // on the text the other leaves behind.
    void classListIsEveryClassByName();
    void studentsWithoutPedometerAreListedInASheet();
    void aLongListOfStudentsWithoutPedometerScrolls();
    void classWithEveryPedometerWarnsOfNothing();
    void overlayCoversTheTabWhileNoClassIsSelected();
    void classChangeClearsTheScreen();
};

// The classes are added out of order and in mixed case to make the rule visible: 'Z' (90) comes
// before 'g' (103), whereas an order that ignores case would give Archery, gym, Zumba.
void UploadDataViewTest::classListIsEveryClassByName()
{
    TestEnvironment env;
    UploadDatabase db(env);
    DataModel model;
    FakeUploadHost host;
    host.model = &model;
    HardwareStatus status(host);
    db.addClass(QStringLiteral("gym"), QStringLiteral("Ann"));
    db.addClass(QStringLiteral("Zumba"), QStringLiteral("Bo"));
    db.addClass(QStringLiteral("Archery"), QStringLiteral("Cy"));
    UploadDataView upload(status);

    QStringList names;
    for (const PeClassPtr& peClass : upload.getClassList())
        names << peClass->peClassName();
    // A plain comparison: capitals before small letters.
    QCOMPARE(names, QStringList({QStringLiteral("Archery"), QStringLiteral("Zumba"), QStringLiteral("gym")}));

    upload.viewWillAppear();
    ReaderView* view = upload.hubReaderView();
    QCOMPARE(view->numberOfItemsInClassList(), 3);
    QCOMPARE(view->classListItemAtIndex(0), QStringLiteral("Archery (Cy)"));
    // Index 3 is one past the last of three entries and yields an empty string.
    QCOMPARE(view->classListItemAtIndex(3), QString());
    upload.viewWillDisappear();
}

// With 26 names the list moves to the alert's scrolling text and the informative text keeps only
// the heading; the two names in studentsWithoutPedometerAreListedInASheet stay in the informative
// text.
void UploadDataViewTest::aLongListOfStudentsWithoutPedometerScrolls()
{
    TestEnvironment env;
    UploadDatabase db(env);
    DataModel model;
    FakeUploadHost host;
    host.model = &model;
    HardwareStatus status(host);
    const PeClassPtr peClass = db.addClass(QStringLiteral("Gym"));
    QStringList names;
    for (int i = 0; i < 26; ++i) {
        // i runs from 0 to 25, giving KidA to KidZ, so names is already in sorted order and only
        // the listed names need sorting before the comparison.
        const QString last = QStringLiteral("Kid%1").arg(QChar(u'A' + i));
        db.addStudent(peClass, QStringLiteral("Ann"), last, std::nullopt);
        names << QStringLiteral("Ann ") + last;
    }
    db.selection.setPeClass(peClass);
    Strings::setText(QStringLiteral("UPLOAD_UNASSIGNED_PEDOS_INFO"), QStringLiteral("No pedometer:\n\n%1"));
    UploadDataView upload(status);

    upload.viewWillAppear();
    QCOMPARE(env.alerts.shown.size(), 1);
    const Alert alert = env.alerts.shown.first().alert;
    // The two line breaks that stood before %1 are gone along with the names.
    QCOMPARE(alert.informativeText, QStringLiteral("No pedometer:"));
    QStringList listed = alert.scrollingText.split(QLatin1Char('\n'));
    listed.sort();
    QCOMPARE(listed, names);
    env.alerts.answerSheet(1000);
    upload.viewWillDisappear();
}

void UploadDataViewTest::studentsWithoutPedometerAreListedInASheet()
{
    TestEnvironment env;
    UploadDatabase db(env);
    DataModel model;
    FakeUploadHost host;
    host.model = &model;
    HardwareStatus status(host);
    const PeClassPtr peClass = db.addClass(QStringLiteral("Gym"));
    // Two of the three students have no number. Bo has pedometer 3 and must not appear in the
    // text.
    db.addStudent(peClass, QStringLiteral("Ann"), QStringLiteral("Lee"), std::nullopt);
    db.addStudent(peClass, QStringLiteral("Bo"), QStringLiteral("Chan"), 3);
    db.addStudent(peClass, QStringLiteral("Cy"), QStringLiteral("Dunn"), std::nullopt);
    db.selection.setPeClass(peClass);
    // The text has to be in place before viewWillAppear, which raises the alert. Each name brings
    // its own line break, so the expected text ends with one.
    Strings::setText(QStringLiteral("UPLOAD_UNASSIGNED_PEDOS_INFO"), QStringLiteral("No pedometer:\n%1"));
    UploadDataView upload(status);

    upload.viewWillAppear();
    QVERIFY(upload.showedPedoError());
    QCOMPARE(env.alerts.shown.size(), 1);
    const ScriptedAlertPresenter::Shown shown = env.alerts.shown.first();
    QVERIFY(shown.asSheet);
    QCOMPARE(shown.alert.style, AlertStyle::Warning);
    QCOMPARE(shown.alert.messageText, Strings::localized(QStringLiteral("UPLOAD_UNASSIGNED_PEDOS_TITLE")));
    QCOMPARE(shown.alert.informativeText, QStringLiteral("No pedometer:\nAnn Lee\nCy Dunn\n"));
    QCOMPARE(shown.alert.buttons, QStringList{Strings::localized(QStringLiteral("OK_BUTTON_TITLE"))});

    // The sheet does not block: readings go on until it is dismissed.
    QVERIFY(env.alerts.hasOpenSheet());
    env.alerts.answerSheet(1000);
    // The flag follows the sheet: true while it is open, false once it is answered.
    QVERIFY(!upload.showedPedoError());
    upload.viewWillDisappear();
}

void UploadDataViewTest::classWithEveryPedometerWarnsOfNothing()
{
    TestEnvironment env;
    UploadDatabase db(env);
    FakeUploadHost host;
    HardwareStatus status(host);
    UploadDataView upload(status);
    // Starting from true means that a check which left the flag alone would fail the test. The
    // first check has to reset it, the second has to leave it false.
    upload.setShowedPedoError(true);

    // Also with no class selected.
    upload.checkForPedonumbersInClass();
    QVERIFY(!upload.showedPedoError());
    db.selection.setPeClass(db.addNumberedClass(QStringLiteral("Gym"), {1, 2}));
    upload.checkForPedonumbersInClass();
    QVERIFY(!upload.showedPedoError());
    QVERIFY(env.alerts.shown.isEmpty());
}

// The overlay follows the selection alone: between appearing and disappearing, the test changes
// only db.selection and expects the overlay to go and come back.
void UploadDataViewTest::overlayCoversTheTabWhileNoClassIsSelected()
{
    TestEnvironment env;
    UploadDatabase db(env);
    FakeUploadHost host;
    HardwareStatus status(host);
    SimulatedHub hub(status);
    const PeClassPtr peClass = db.addNumberedClass(QStringLiteral("Gym"), {1});
    UploadDataView upload(status);
    upload.view()->resize(1000, 600);

    upload.viewWillAppear();
    upload.viewDidAppear();
    QVERIFY(upload.isChooseClassAlertShown());
    db.selection.setPeClass(peClass);
    QVERIFY(!upload.isChooseClassAlertShown());
    db.selection.setPeClass(nullptr);
    QVERIFY(upload.isChooseClassAlertShown());
    // The view is hidden while no class is selected, so the overlay is up at this moment and
    // hiding has to take it down as well as end the observing.
    upload.viewWillDisappear();
    QVERIFY(!upload.isChooseClassAlertShown());
    QVERIFY(!upload.isObserverSet());
    // Not observing while hidden.
    db.selection.setPeClass(peClass);
    // Going back to no class is the very change that raised the overlay above; selecting a class
    // first makes it a real change.
    db.selection.setPeClass(nullptr);
    QVERIFY(!upload.isChooseClassAlertShown());
}

// One entry is recorded and another is put on the bad-read list, so that both lists and both
// entries have something to clear. The entries belong to the class that is being left, so they
// must be reset although the selection already points to the other class.
void UploadDataViewTest::classChangeClearsTheScreen()
{
    TestEnvironment env;
    UploadDatabase db(env);
    DataModel model;
    FakeUploadHost host;
    host.model = &model;
    HardwareStatus status(host);
    SimulatedHub hub(status);
    const PeClassPtr gym = db.addNumberedClass(QStringLiteral("Gym"), {1, 2});
    const PeClassPtr dance = db.addNumberedClass(QStringLiteral("Dance"), {5});
    db.selection.setPeClass(gym);
    UploadDataView upload(status);
    upload.viewWillAppear();
    upload.viewDidAppear();
    ReaderView* view = upload.hubReaderView();
    const RosterPtr one = UploadDatabase::rosterOfPedometer(gym, 1);
    PedometerData::Fields fields;
    fields.step = 10;
    fields.readTime = QStringLiteral("2015-03-09 08:00:00");
    view->addWorkout(model.newWorkoutForRoster(one, 3, PedometerData(fields), 1));
    view->updateBadReadList(UploadDatabase::rosterOfPedometer(gym, 2));
    QCOMPARE(one->workoutRecorded(), int(ReaderView::Recorded));

    db.selection.setPeClass(dance);
    QVERIFY(view->workouts().isEmpty());
    QVERIFY(view->badReads().isEmpty());
    QCOMPARE(one->workoutRecorded(), int(ReaderView::NotRead));
    QCOMPARE(UploadDatabase::rosterOfPedometer(gym, 2)->workoutRecorded(), int(ReaderView::NotRead));
    QVERIFY(!status.badPedometerReads());
    QCOMPARE(storedWorkoutCount(db.queue, one), 1); // the stored workout stays
    upload.viewWillDisappear();
}

// QTEST_MAIN supplies main() with the application object that widgets need. The .moc include has
// to stay because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(UploadDataViewTest)
#include "tst_uploaddataview.moc"
