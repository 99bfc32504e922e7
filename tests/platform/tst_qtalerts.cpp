/*
 * Drives QtAlertPresenter through real message boxes and file dialogs and compares the answers it
 * gives with the buttons or keys used. A modal call blocks until its window closes, so a modal
 * test first queues a step on the event loop and then makes the call; the step runs inside the
 * nested loop, looks at the window and closes it. What the step sees is copied into locals, which
 * are compared once the call has returned. The sheet test differs: it gets control back at once
 * and waits for a callback.
 */
#include "QtAlertPresenter.h"
#include "Scheduler.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QMessageBox>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <functional>

namespace {

// Runs `step` on the alert box once its modal loop has started.
void whenBoxIsOpen(std::function<void(QMessageBox&)> step)
{
    // Queued although the caller is on the same thread: the lambda waits until the blocking call
    // that follows spins its own loop. A direct call would run before any window existed. `step`
    // is captured by value because this function has returned by then. The step must close the
    // box, or the blocking call never comes back.
    QMetaObject::invokeMethod(
        qApp,
        [step] {
            // The cast gives null when the active modal window is of another type or there is
            // none; the failed check then leaves the lambda and `step` is not run.
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            step(*box);
        },
        Qt::QueuedConnection);
}

// Runs `step` on the file panel once its modal loop has started.
void whenFileDialogIsOpen(std::function<void(QFileDialog&)> step)
{
    // Same queueing as for the alert box; again the step has to accept or reject the dialog to let
    // the blocked panel call return.
    QMetaObject::invokeMethod(
        qApp,
        [step] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            step(*dialog);
        },
        Qt::QueuedConnection);
}

// Compares the whole text, including any `&` shortcut marker, and takes the first match. Null when
// no button carries the title.
QAbstractButton* buttonTitled(QMessageBox& box, const QString& title)
{
    for (QAbstractButton* button : box.buttons())
        if (button->text() == title)
            return button;
    return nullptr;
}

} // namespace

// The presenter the program shows its alerts with: answers by button order, the first button
// the default, and the scheduler's gate held while a modal alert is open.
class QtAlertsTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs a slot ending in `_data` with the slot of the same name, which then runs once
    // for each row of the table.
    void answerFollowsButtonOrder_data();
    void answerFollowsButtonOrder();
    void returnChoosesTheFirstButton();
    void escapeAnswersOnlyCancel_data();
    void escapeAnswersOnlyCancel();
    void sheetAnswersThroughItsCallback();
    void checkBoxStateComesBack_data();
    void checkBoxStateComesBack();
    void savePanelConfirmsWithItsPrompt();
    void savePanelTakesTheTypedNameWhole_data();
    void savePanelTakesTheTypedNameWhole();
    void openPanelStartsInItsFolderWithItsFilter();
    void titleAndScrollingTextAreShown();
    void scrollingTextIsBoundedByTheScreen_data();
    void scrollingTextIsBoundedByTheScreen();
};

void QtAlertsTest::answerFollowsButtonOrder_data()
{
    QTest::addColumn<int>("clicked");
    QTest::newRow("first") << 0;
    QTest::newRow("second") << 1;
    QTest::newRow("third") << 2;
}

void QtAlertsTest::answerFollowsButtonOrder()
{
    QFETCH(int, clicked);
    QtAlertPresenter presenter;
    Alert alert;
    alert.messageText = QStringLiteral("DATABASE_INVALID_DATABASE");
    alert.buttons = QStringList{"Convert", "Create New", "Find Other"};
    // Starts at the failing value, so the test cannot pass if the step never ran.
    bool heldWhileOpen = false;
    whenBoxIsOpen([&](QMessageBox& box) {
        // Sampled inside the loop, since the gate must be open again by the time runModal returns.
        heldWhileOpen = Scheduler::shared().gate().isHeld();
        QCOMPARE(box.buttons().size(), 3);
        // Found by title, because the box may list its buttons in the platform's layout order and
        // not in the order the alert gave them.
        QAbstractButton* button = buttonTitled(box, alert.buttons[clicked]);
        QVERIFY(button);
        button->click();
    });
    // Answers count up from 1000 in alert order: row "third" clicks "Find Other" at index 2 and
    // expects 1002.
    QCOMPARE(presenter.runModal(alert), 1000 + clicked);
    QVERIFY(heldWhileOpen);
    QVERIFY(!Scheduler::shared().gate().isHeld());
}

void QtAlertsTest::returnChoosesTheFirstButton()
{
    QtAlertPresenter presenter;
    Alert alert;
    alert.buttons = QStringList{"Find Other", "Create New"};
    whenBoxIsOpen([&](QMessageBox& box) {
        QCOMPARE(box.defaultButton(), qobject_cast<QPushButton*>(buttonTitled(box, "Find Other")));
        // The key goes to the box and not to a button, so it is the dialog's default button
        // handling that is exercised.
        QTest::keyClick(&box, Qt::Key_Return);
    });
    QCOMPARE(presenter.runModal(alert), 1000);
}

void QtAlertsTest::escapeAnswersOnlyCancel_data()
{
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<int>("answer"); // -1: Escape leaves the alert open
    // Cancel stands first here and second in the next row, which shows that Escape goes by the
    // title and not by the position: 1000 here, 1001 there.
    QTest::newRow("cancel first, delete second") << QStringList{"Cancel", "Delete"} << 1000;
    QTest::newRow("cancel second") << QStringList{"Replace", "Cancel"} << 1001;
    // With a single button Escape has just one possible answer, so it is accepted whatever the
    // title says.
    QTest::newRow("a lone button") << QStringList{"OK"} << 1000;
    QTest::newRow("no cancel") << QStringList{"Find Other", "Create New"} << -1;
}

void QtAlertsTest::escapeAnswersOnlyCancel()
{
    QFETCH(QStringList, buttons);
    QFETCH(int, answer);
    QtAlertPresenter presenter;
    Alert alert;
    alert.buttons = buttons;
    bool stayedOpen = false;
    whenBoxIsOpen([&](QMessageBox& box) {
        QTest::keyClick(&box, Qt::Key_Escape);
        // Still visible means Escape was ignored. The step then has to click a button itself, or
        // runModal would block for good.
        if (box.isVisible()) {
            stayedOpen = true;
            buttonTitled(box, buttons.first())->click();
        }
    });
    const int response = presenter.runModal(alert);
    if (answer < 0) {
        QVERIFY(stayedOpen);
        // This 1000 comes from the step's click on the first button, not from Escape.
        QCOMPARE(response, 1000);
    } else {
        QVERIFY(!stayedOpen);
        QCOMPARE(response, answer);
    }
}

void QtAlertsTest::sheetAnswersThroughItsCallback()
{
    QtAlertPresenter presenter;
    QWidget window;
    // The parent is static state shared by all presenters, not a setting of this one.
    AlertPresenter::setParentWindow(&window);
    window.show();
    Alert alert;
    alert.buttons = QStringList{"OK", "Don't Show Again"};
    // Zero is no button's answer, as those start at 1000, so it marks a callback that has not run
    // yet.
    int answer = 0;
    presenter.beginSheet(alert, [&](int response) { answer = response; });
    // A sheet holds nothing back.
    QVERIFY(!Scheduler::shared().gate().isHeld());
    // Finding the box among the window's children also proves that the sheet was attached to the
    // parent set above.
    auto* box = window.findChild<QMessageBox*>();
    QVERIFY(box);
    QAbstractButton* second = buttonTitled(*box, "Don't Show Again");
    QVERIFY(second);
    second->click();
    // Keeps the event loop turning while it waits, so the callback may arrive later than the
    // click.
    QTRY_COMPARE(answer, 1001);
    // Reset while `window` still exists, since the static setting outlives this test.
    AlertPresenter::setParentWindow(nullptr);
}

void QtAlertsTest::checkBoxStateComesBack_data()
{
    QTest::addColumn<bool>("startsTicked");
    QTest::addColumn<bool>("click");
    QTest::addColumn<int>("button");
    QTest::newRow("ticked, then OK") << false << true << 0;
    QTest::newRow("left alone, then OK") << false << false << 0;
    // The tick is reported back even when the answer is Cancel; the caller decides whether to use
    // it.
    QTest::newRow("ticked, then Cancel") << false << true << 1;
    QTest::newRow("starts ticked, unticked") << true << true << 0;
}

void QtAlertsTest::checkBoxStateComesBack()
{
    QFETCH(bool, startsTicked);
    QFETCH(bool, click);
    QFETCH(int, button);
    QtAlertPresenter presenter;
    Alert alert;
    alert.buttons = QStringList{"OK", "Cancel"};
    alert.checkBoxText = QStringLiteral("Do not show this message again");
    // Held by a shared pointer so that the state the presenter writes can be read from this alert
    // after the call.
    alert.checkBoxState = std::make_shared<bool>(startsTicked);
    // Starts as the opposite of the expected value, so a step that never ran fails the comparison
    // below.
    bool shownTicked = !startsTicked;
    whenBoxIsOpen([&](QMessageBox& box) {
        QVERIFY(box.checkBox());
        QCOMPARE(box.checkBox()->text(), alert.checkBoxText);
        shownTicked = box.checkBox()->isChecked();
        if (click)
            box.checkBox()->click();
        buttonTitled(box, alert.buttons[button])->click();
    });
    QCOMPARE(presenter.runModal(alert), 1000 + button);
    QCOMPARE(shownTicked, startsTicked);
    // A click flips the starting state: the last row starts true, is clicked once and must end
    // false.
    QCOMPARE(*alert.checkBoxState, click ? !startsTicked : startsTicked);

    // Without a text there is no box.
    Alert plain;
    // `plain` names no buttons either, yet the step counts on the box having at least one to
    // click.
    whenBoxIsOpen([&](QMessageBox& box) {
        QVERIFY(!box.checkBox());
        box.buttons().first()->click();
    });
    presenter.runModal(plain);
}

void QtAlertsTest::savePanelConfirmsWithItsPrompt()
{
    QtAlertPresenter presenter;
    SavePanel panel;
    panel.title = QStringLiteral("Create New Database");
    panel.prompt = panel.title;
    panel.requiredSuffix = QStringLiteral("db");
    QString label;
    whenFileDialogIsOpen([&](QFileDialog& dialog) {
        label = dialog.labelText(QFileDialog::Accept);
        dialog.reject();
    });
    // A rejected dialog gives an empty optional, which is not the same as an optional holding an
    // empty name.
    QCOMPARE(presenter.runSavePanel(panel), std::optional<QString>());
    QCOMPARE(label, panel.prompt);
}

void QtAlertsTest::savePanelTakesTheTypedNameWhole_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("made");
    // Qt's own dialog would read the quoted word as the one name to save under.
    QTest::newRow("quoted word") << "Gym 100% \"Fall\" list" << "Gym 100% \"Fall\" list.db";
    // A name that already ends in the suffix must not get it twice.
    QTest::newRow("quoted with suffix") << "\"A\" \"B\".db" << "\"A\" \"B\".db";
    QTest::newRow("plain name") << "School" << "School.db";
}

void QtAlertsTest::savePanelTakesTheTypedNameWhole()
{
    QFETCH(QString, typed);
    QFETCH(QString, made);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QtAlertPresenter presenter;
    SavePanel panel;
    panel.requiredSuffix = QStringLiteral("db");
    panel.directory = folder.path();
    panel.fileTypeName = QStringLiteral("Varnix database");
    QStringList filters;
    whenFileDialogIsOpen([&](QFileDialog& dialog) {
        filters = dialog.nameFilters();
        // `fileNameEdit` is the object name inside Qt's own widget dialog; a native system dialog
        // would have no such child.
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(typed);
        // accept() is protected in QFileDialog, so it is invoked by name through the meta-object
        // system.
        QMetaObject::invokeMethod(&dialog, "accept");
    });
    const std::optional<QString> chosen = presenter.runSavePanel(panel);
    // For "School" the expected path is the temporary folder followed by School.db.
    QCOMPARE(chosen, std::optional<QString>(QDir(folder.path()).filePath(made)));
    QCOMPARE(filters, QStringList{QStringLiteral("Varnix database (*.db)")});
}

void QtAlertsTest::openPanelStartsInItsFolderWithItsFilter()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QtAlertPresenter presenter;
    OpenPanel panel;
    panel.allowedFileTypes << QStringLiteral("db");
    panel.directory = folder.path();
    panel.fileTypeName = QStringLiteral("Varnix database");
    QString shownFolder;
    QStringList filters;
    whenFileDialogIsOpen([&](QFileDialog& dialog) {
        shownFolder = dialog.directory().absolutePath();
        filters = dialog.nameFilters();
        dialog.reject();
    });
    QCOMPARE(presenter.runOpenPanel(panel), std::optional<QString>());
    // Both sides pass through QDir, so a different spelling of the same path, such as a trailing
    // slash, does not matter.
    QCOMPARE(shownFolder, QDir(folder.path()).absolutePath());
    QCOMPARE(filters, QStringList{QStringLiteral("Varnix database (*.db)")});
}

void QtAlertsTest::titleAndScrollingTextAreShown()
{
    QtAlertPresenter presenter;
    Alert alert;
    alert.style = AlertStyle::Informational;
    alert.windowTitle = QStringLiteral("Import");
    alert.messageText = QStringLiteral("Some Errors where discovered while importing students.");
    QString lines;
    // Each row ends in two line breaks, so 40 rows make 80 lines, far more than the view's fixed
    // height can show.
    for (int i = 1; i <= 40; ++i)
        lines += QStringLiteral("Row %1 was rejected because no first or last name was found.\n\n").arg(i);
    alert.scrollingText = lines;
    QString title;
    QString shown;
    bool wraps = true;
    int height = 0;
    bool textAboveButtons = false;
    whenBoxIsOpen([&](QMessageBox& box) {
        title = box.windowTitle();
        auto* view = box.findChild<QPlainTextEdit*>(QStringLiteral("alertScrollingText"));
        QVERIFY(view);
        shown = view->toPlainText();
        wraps = view->lineWrapMode() != QPlainTextEdit::NoWrap;
        height = view->height();
        auto* buttons = box.findChild<QDialogButtonBox*>();
        // Each geometry is relative to the widget's parent, so the comparison holds while the view
        // and the button box are siblings. Without a button box the result stays false.
        textAboveButtons = buttons && view->geometry().bottom() <= buttons->geometry().top();
        box.buttons().first()->click();
    });
    QCOMPARE(presenter.runModal(alert), 1000);
    QCOMPARE(title, alert.windowTitle);
    // Trimmed on both sides because the last row ends in blank lines.
    QCOMPARE(shown.trimmed(), lines.trimmed());
    QVERIFY(!wraps);
    QCOMPARE(height, 150);
    QVERIFY(textAboveButtons);
}

void QtAlertsTest::scrollingTextIsBoundedByTheScreen_data()
{
    QTest::addColumn<int>("lineLength");
    QTest::addColumn<int>("screenWidth");
    QTest::addColumn<bool>("capped");
    QTest::newRow("short lines fit") << 40 << 1920 << false;
    // 2000 characters cannot fit in 1024 pixels, so the width must be the screen less 80, that is
    // 944.
    QTest::newRow("a very long line") << 2000 << 1024 << true;
}

void QtAlertsTest::scrollingTextIsBoundedByTheScreen()
{
    QFETCH(int, lineLength);
    QFETCH(int, screenWidth);
    QFETCH(bool, capped);
    const QFontMetrics metrics(QApplication::font());
    // The short line comes last, so a width taken from the last line instead of the longest one
    // would fail.
    const QString text = QString(lineLength, QLatin1Char('x')) + QStringLiteral("\nshort");
    const int width = QtAlertPresenter::scrollingTextWidth(text, metrics, screenWidth);
    QVERIFY(width <= screenWidth);
    // The uncapped width has only a lower limit, the longest line plus 8 pixels, as the exact
    // figure depends on font and style.
    if (capped)
        QCOMPARE(width, screenWidth - 80);
    else
        QVERIFY(width >= metrics.horizontalAdvance(QString(lineLength, QLatin1Char('x'))) + 8);
}

// Creates a QApplication, which widgets need, before running the slots.
QTEST_MAIN(QtAlertsTest)
#include "tst_qtalerts.moc"
