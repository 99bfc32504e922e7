#include "ApplicationShell.h"
#include "DBContext.h"
#include "DataModel.h"
#include "DatabaseBackend.h"
#include "ProgramParts.h"
#include "StandardDefaults.h"
#include "TestEnvironment.h"

#include <QAction>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

namespace {

// Only the class tree of the program's parts: the hub and reader managers live for the whole
// process and would outlive each test's clock.
ShellParts treeOnly(ProgramParts& parts)
{
    ShellParts p;
    p.tree = &parts.tree;
    return p;
}

// The program launched on the class tree alone, with the alerts of its start set aside.
struct TreeOnlyProgram {
    explicit TreeOnlyProgram(TestEnvironment& env)
        : shell(treeOnly(parts))
    {
        parts.attach(shell.appDelegate());
        shell.launch({});
        env.alerts.shown.clear();
    }
    ProgramParts parts;
    ApplicationShell shell;
};

} // namespace

// File → Export Database on the real data layer: the warning with its check box, the save
// panel, the export on its worker and the workbook handed to the desktop.
class TestExportMenu : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { DBContext::shared().closeDatabase(); }
    void exportRunsBehindTheWarningUntilItIsTicked();
    void cancelAtTheWarningExportsNothing();
    void okWithoutTheTickWarnsAgain();
    void itemNeedsAnOpenDatabase();
    void workbookNoApplicationOpensIsNamed();
};

void TestExportMenu::exportRunsBehindTheWarningUntilItIsTicked()
{
    TestEnvironment env;
    TreeOnlyProgram program(env);
    ApplicationShell& shell = program.shell;
    QVERIFY(shell.appDelegate().dataModel()->newInstructorWithName(QStringLiteral("Ms. Kay"), QStringLiteral("7")));
    QAction* item = shell.window().exportDatabaseItem();
    QVERIFY(item->isEnabled());
    QSignalSpy finished(&shell.menu(), &MenuController::exportFinished);

    const QString book = env.documents() + QStringLiteral("/Export.xlsx");
    env.alerts.tickCheckBox(true);
    env.alerts.answer(AlertFirstButton);
    env.alerts.answerPanel(book);
    item->trigger();
    QCOMPARE(env.alerts.shown.size(), 1);
    const Alert warning = env.alerts.shown.first().alert;
    QCOMPARE(warning.messageText, QStringLiteral("Export the whole database to Excel?"));
    QCOMPARE(warning.checkBoxText, QStringLiteral("Do not show this message again"));
    QCOMPARE(warning.buttons, (QStringList{"OK", "Cancel"}));
    QCOMPARE(env.alerts.savePanels.size(), 1);
    QCOMPARE(env.alerts.savePanels.first().requiredSuffix, QStringLiteral("xlsx"));
    QCOMPARE(env.alerts.savePanels.first().nameFieldValue, QStringLiteral("Varnix Export.xlsx"));
    QCOMPARE(env.alerts.savePanels.first().directory, env.documents());
    // While the worker runs, a second export cannot be started.
    QVERIFY(shell.menu().isExporting());
    QVERIFY(!item->isEnabled());
    // Readings and timers wait while the export reads the file.
    QVERIFY(Scheduler::shared().gate().isHeld());
    item->trigger();
    QCOMPARE(env.alerts.savePanels.size(), 1);

    QVERIFY(finished.wait(60000));
    QCOMPARE(finished.first().first().toBool(), true);
    QVERIFY(item->isEnabled());
    QVERIFY(!Scheduler::shared().gate().isHeld());
    QVERIFY(QFileInfo(book).size() > 0);
    QCOMPARE(env.desktop.openedFiles, QStringList{book});
    QCOMPARE(env.defaults.value(DefaultsKey::exportWarning), QVariant(true));

    // Ticked once: the next export goes straight to the save panel.
    const QString second = env.documents() + QStringLiteral("/Second.xlsx");
    env.alerts.answerPanel(second);
    item->trigger();
    QCOMPARE(env.alerts.shown.size(), 1);
    QCOMPARE(env.alerts.savePanels.size(), 2);
    QVERIFY(finished.wait(60000));
    QCOMPARE(env.desktop.openedFiles, (QStringList{book, second}));
}

void TestExportMenu::cancelAtTheWarningExportsNothing()
{
    TestEnvironment env;
    TreeOnlyProgram program(env);
    ApplicationShell& shell = program.shell;
    env.alerts.tickCheckBox(true);
    env.alerts.answer(AlertSecondButton);
    shell.window().exportDatabaseItem()->trigger();
    QCOMPARE(env.alerts.shown.size(), 1);
    QVERIFY(env.alerts.savePanels.isEmpty());
    QVERIFY(!env.defaults.contains(DefaultsKey::exportWarning));
    QVERIFY(!shell.menu().isExporting());

    // Cancelling the save panel exports nothing either.
    env.alerts.answer(AlertFirstButton);
    shell.window().exportDatabaseItem()->trigger();
    QCOMPARE(env.alerts.savePanels.size(), 1);
    QVERIFY(!shell.menu().isExporting());
    QVERIFY(env.desktop.openedFiles.isEmpty());
}

void TestExportMenu::okWithoutTheTickWarnsAgain()
{
    TestEnvironment env;
    TreeOnlyProgram program(env);
    ApplicationShell& shell = program.shell;
    env.alerts.answer(AlertFirstButton);
    shell.window().exportDatabaseItem()->trigger();
    QCOMPARE(env.defaults.value(DefaultsKey::exportWarning), QVariant(false));
    env.alerts.answer(AlertSecondButton);
    shell.window().exportDatabaseItem()->trigger();
    QCOMPARE(env.alerts.shown.size(), 2);
}

void TestExportMenu::itemNeedsAnOpenDatabase()
{
    TestEnvironment env;
    TreeOnlyProgram program(env);
    ApplicationShell& shell = program.shell;
    DatabaseBackend::shared().closeDatabase();
    shell.menu().validateExportItem();
    QVERIFY(!shell.window().exportDatabaseItem()->isEnabled());
    shell.window().exportDatabaseItem()->trigger();
    shell.menu().exportDatabase();
    QVERIFY(env.alerts.shown.isEmpty());
    QVERIFY(env.alerts.savePanels.isEmpty());
}

// The desktop answers from its event loop, after the export has finished, that nothing opened the
// workbook: the user is told where it is.
void TestExportMenu::workbookNoApplicationOpensIsNamed()
{
    TestEnvironment env;
    env.defaults.setValue(DefaultsKey::exportWarning, true);
    TreeOnlyProgram program(env);
    ApplicationShell& shell = program.shell;
    QSignalSpy finished(&shell.menu(), &MenuController::exportFinished);
    env.desktop.accepts = false;
    env.desktop.answersLater = true;
    const QString book = env.documents() + QStringLiteral("/Export.xlsx");
    env.alerts.answerPanel(book);
    shell.window().exportDatabaseItem()->trigger();
    QVERIFY(finished.wait(60000));
    QCOMPARE(env.desktop.openedFiles, QStringList{book});
    QVERIFY(env.alerts.shown.isEmpty());

    env.desktop.answerPending();
    QCOMPARE(env.alerts.shown.size(), 1);
    const Alert& alert = env.alerts.shown.first().alert;
    QCOMPARE(alert.messageText, QStringLiteral("Database Exported"));
    QVERIFY2(alert.informativeText.contains(book), qPrintable(alert.informativeText));
    QVERIFY(alert.selectableText);
}

QTEST_MAIN(TestExportMenu)
#include "tst_exportmenu.moc"
