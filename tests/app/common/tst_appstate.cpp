/*
 * Checks small helpers that work without a database: fixed colours, the start values of flags and
 * of the selection, folder paths, delete keys in a table and button styling. Each test builds its
 * own objects, and those that ask for folders create a TestEnvironment first and compare against
 * its paths.
 */
#include "AppManager.h"
#include "ButtonStyling.h"
#include "CurrentlySelected.h"
#include "DeletableTable.h"
#include "Diagnostics.h"
#include "FileManagement.h"
#include "TestEnvironment.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>

namespace {
class CountingListener : public DeleteListener {
public:
    void deletePressed() override { ++count; }
    int count = 0;
};
} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data is not a test itself
// but fills the rows its partner reads with QFETCH.
class AppStateTest : public QObject {
    Q_OBJECT
private slots:
    void colours();
    void flagsStartFalse();
    void selectionStartsEmpty();
    void cachesFolderEndsWithAppId();
    void skipBackupNeedsAFile();
    void deleteKeysReachListener_data();
    void deleteKeysReachListener();
    void arrowKeysKeepTableBehaviour();
    void buttonHelpers();
};

void AppStateTest::colours()
{
    AppManager manager;
    // Compares channels as plain integers, because == on QColor also compares the colour spec and
    // so could fail for equal channels.
    auto bytes = [](const QColor& c) { return QList<int>{c.red(), c.green(), c.blue(), c.alpha()}; };
    QCOMPARE(bytes(manager.colorQuenzoRed()), (QList<int>{218, 41, 28, 255}));
    QCOMPARE(bytes(manager.colorQuenzoBlue()), (QList<int>{0, 164, 228, 255}));
    QCOMPARE(bytes(manager.colorQuenzoGreen()), (QList<int>{0, 154, 68, 255}));
    QCOMPARE(bytes(manager.colorQuenzoReflexBlue()), (QList<int>{0, 20, 137, 255}));
    QCOMPARE(manager.colorQuenzoLabel(), QApplication::palette().color(QPalette::WindowText));
    // The cast makes the expected value, about 0.855, a float, and QCOMPARE compares floats with a
    // tolerance.
    QCOMPARE(manager.colorQuenzoRed().redF(), float(218 / 255.0));
}

void AppStateTest::flagsStartFalse()
{
    AppManager manager;
    QVERIFY(!manager.betaBuild());
    QVERIFY(!manager.allowsClearingOfData());
}

void AppStateTest::selectionStartsEmpty()
{
    CurrentlySelected selection;
    QVERIFY(!selection.instructor() && !selection.grade() && !selection.roster() && !selection.peClass());
    QVERIFY(selection.objects().isEmpty());
    QSignalSpy spy(&selection, &CurrentlySelected::peClassChanged);
    selection.setPeClass(nullptr); // no change, no notice
    QCOMPARE(spy.count(), 0);
}

void AppStateTest::cachesFolderEndsWithAppId()
{
    TestEnvironment env;
    const QString caches = FileManagement::cachesDirectoryPath();
    QCOMPARE(QFileInfo(caches).fileName(), Diagnostics::appIdentifer());
    QCOMPARE(QFileInfo(caches).dir().dirName(), QString("Caches"));
    QVERIFY(!QFileInfo::exists(caches)); // not created here
    QCOMPARE(FileManagement::documentDirectoryPath(), env.documents());
}

void AppStateTest::skipBackupNeedsAFile()
{
    TestEnvironment env;
    // A missing file gives false without a line in the system log, while the existing folder below
    // gives true.
    QVERIFY(!FileManagement::addSkipBackupAttributeToItemAtPath(env.root() + "/missing"));
    QVERIFY(env.systemLogLines.isEmpty());
    QVERIFY(FileManagement::addSkipBackupAttributeToItemAtPath(env.documents()));
}

void AppStateTest::deleteKeysReachListener_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::newRow("forward delete") << int(Qt::Key_Delete) << QString(QChar(0x7F));
    QTest::newRow("backspace") << int(Qt::Key_Backspace) << QString(QChar(0x08));
}

void AppStateTest::deleteKeysReachListener()
{
    QFETCH(int, key);
    QFETCH(QString, text);
    DeletableTable table;
    CountingListener listener;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&table, &press);
    // A new key event starts out accepted, so this holds only if the table does not ignore it.
    QVERIFY(press.isAccepted()); // swallowed without a listener
    table.setDeleteListener(&listener);
    QKeyEvent again(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&table, &again);
    // Two presses were sent but one is counted: the press made before the listener was set is not
    // delivered later.
    QCOMPARE(listener.count, 1);
}

void AppStateTest::arrowKeysKeepTableBehaviour()
{
    DeletableTable table;
    CountingListener listener;
    table.setDeleteListener(&listener);
    // Three rows give the Down key somewhere to go from row 0.
    QStandardItemModel model(3, 1);
    table.setModel(&model);
    table.setCurrentIndex(model.index(0, 0));
    QTest::keyClick(&table, Qt::Key_Down);
    QCOMPARE(table.currentIndex().row(), 1);
    QCOMPARE(listener.count, 0);
}

void AppStateTest::buttonHelpers()
{
    QPushButton button;
    turnONButton(&button);
    QVERIFY(button.isChecked());
    turnOffButton(&button);
    QVERIFY(!button.isChecked());
    stylizeWithTitle(&button, "Steps", QColor(218, 41, 28));
    QCOMPARE(button.text(), QString("Steps"));
    QCOMPARE(button.palette().color(QPalette::ButtonText), QColor(218, 41, 28));
}

// Creates the QApplication that the widgets and the palette need. The moc include below is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(AppStateTest)
#include "tst_appstate.moc"
