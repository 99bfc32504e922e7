#include "QtAlertPresenter.h"
#include "Scheduler.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include <functional>

namespace {

// Runs `step` on the alert box once its modal loop has started.
void whenBoxIsOpen(std::function<void(QMessageBox&)> step)
{
    QMetaObject::invokeMethod(
        qApp,
        [step] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            step(*box);
        },
        Qt::QueuedConnection);
}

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
    void answerFollowsButtonOrder_data();
    void answerFollowsButtonOrder();
    void returnChoosesTheFirstButton();
    void sheetAnswersThroughItsCallback();
    void checkBoxStateComesBack_data();
    void checkBoxStateComesBack();
    void savePanelConfirmsWithItsPrompt();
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
    bool heldWhileOpen = false;
    whenBoxIsOpen([&](QMessageBox& box) {
        heldWhileOpen = Scheduler::shared().gate().isHeld();
        QCOMPARE(box.buttons().size(), 3);
        QAbstractButton* button = buttonTitled(box, alert.buttons[clicked]);
        QVERIFY(button);
        button->click();
    });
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
        QTest::keyClick(&box, Qt::Key_Return);
    });
    QCOMPARE(presenter.runModal(alert), 1000);
}

void QtAlertsTest::sheetAnswersThroughItsCallback()
{
    QtAlertPresenter presenter;
    QWidget window;
    AlertPresenter::setParentWindow(&window);
    window.show();
    Alert alert;
    alert.buttons = QStringList{"OK", "Don't Show Again"};
    int answer = 0;
    presenter.beginSheet(alert, [&](int response) { answer = response; });
    // A sheet holds nothing back.
    QVERIFY(!Scheduler::shared().gate().isHeld());
    auto* box = window.findChild<QMessageBox*>();
    QVERIFY(box);
    QAbstractButton* second = buttonTitled(*box, "Don't Show Again");
    QVERIFY(second);
    second->click();
    QTRY_COMPARE(answer, 1001);
    AlertPresenter::setParentWindow(nullptr);
}

void QtAlertsTest::checkBoxStateComesBack_data()
{
    QTest::addColumn<bool>("startsTicked");
    QTest::addColumn<bool>("click");
    QTest::addColumn<int>("button");
    QTest::newRow("ticked, then OK") << false << true << 0;
    QTest::newRow("left alone, then OK") << false << false << 0;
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
    alert.checkBoxState = std::make_shared<bool>(startsTicked);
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
    QCOMPARE(*alert.checkBoxState, click ? !startsTicked : startsTicked);

    // Without a text there is no box.
    Alert plain;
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
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            label = dialog->labelText(QFileDialog::Accept);
            dialog->reject();
        },
        Qt::QueuedConnection);
    QCOMPARE(presenter.runSavePanel(panel), std::optional<QString>());
    QCOMPARE(label, panel.prompt);
}

QTEST_MAIN(QtAlertsTest)
#include "tst_qtalerts.moc"
