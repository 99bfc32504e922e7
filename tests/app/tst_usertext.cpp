/*
 * Sends names full of percent signs through the code that builds messages and file names, and
 * checks that they come out untouched. Each test runs once per row of addNameRows. Two of them use
 * School, which opens a database and creates classes and students, then provoke a real alert by
 * moving a student or pressing OK in the dialog. The text caught by the environment is compared
 * with one joined by plain concatenation. The third test needs only empty files.
 */
#include "ChooseStudent.h"
#include "CurrentlySelected.h"
#include "DBContext.h"
#include "DataModel.h"
#include "DatabaseConversion.h"
#include "DatabaseCreator.h"
#include "Grade.h"
#include "Instructor.h"
#include "PeClass.h"
#include "Pedometer.h"
#include "Roster.h"
#include "RosterMove.h"
#include "Strings.h"
#include "Student.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace {

// Names as a teacher may type them: every one of them looks like a placeholder to QString::arg.
void addNameRows()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("firstName");
    QTest::addColumn<QString>("lastName");
    // With chained arg calls, an inserted name can offer a marker to the next call: "%1 in %2"
    // filled with "Ann %2" and then "4B" gives "Ann 4B in 4B". These rows catch such a second
    // replacement.
    QTest::newRow("%1 and %2") << QStringLiteral("6A %1 %2 'Room' 100%") << QStringLiteral("Ann %1")
                               << QStringLiteral("Lee %2");
    QTest::newRow("%L1") << QStringLiteral("Gym %L1") << QStringLiteral("Bo %L2") << QStringLiteral("Kim %L1");
    QTest::newRow("%%") << QStringLiteral("Gym %%") << QStringLiteral("Cy %%1") << QStringLiteral("Moe");
    QTest::newRow("100%") << QStringLiteral("100%") << QStringLiteral("Dee") << QStringLiteral("100%");
    QTest::newRow("%4 as in the text") << QStringLiteral("Room %4") << QStringLiteral("Eve %3")
                                       << QStringLiteral("%9");
}

struct School {
    School()
        : path(QDir(env.documents()).filePath(QStringLiteral("School.db")))
    {
        CurrentlySelected::setShared(&selection);
        // The file is opened only if it could be created. A constructor cannot end the test that
        // calls it, so the outcome is kept in ok, which the tests check before they use the
        // school.
        ok = DatabaseCreator::createEmptyDatabaseWithFile(path)
            && DBContext::shared().openDatabaseWithFilename(path) == DatabaseOpenCurrentVersion;
        queue = DBContext::shared().dbQueue();
    }
    ~School()
    {
        selection.clear();
        DBContext::shared().closeDatabase();
        // This body runs before the members are destroyed, so the shared pointer is reset while
        // selection still exists and is not left dangling.
        CurrentlySelected::setShared(nullptr);
    }
    PeClassPtr addClass(const QString& name)
    {
        const InstructorPtr instructor = Instructor::initWithiInstructorName(QStringLiteral("Pat"), QStringLiteral("1"), queue);
        return PeClass::initWithClassName(name, Grade::initIntoGrade(QStringLiteral("4"), instructor, queue), QString(),
                                          queue);
    }
    RosterPtr addStudent(const PeClassPtr& peClass, const QString& first, const QString& last, qint64 pedometer)
    {
        const RosterPtr roster = Roster::initWithPeClass(
            peClass, Student::initWithFirstName(first, last, QString(), Student::NotGiven, queue), queue);
        roster->setPedometer(Pedometer::getWithPedometerNumber(pedometer, QString(), queue));
        return roster;
    }

    // Comes first because the initialiser of path calls env.documents(), and members are
    // initialised in the order of declaration. It is also destroyed last.
    TestEnvironment env;
    QString path;
    CurrentlySelected selection;
    bool ok = false;
    DatabaseQueuePtr queue;
};

class NoDelegate : public ChooseStudentDelegate {
public:
    void addWorkout(const WorkoutPtr&) override {}
    void saveCancelled() override {}
    void readingAlreadyStored(const RosterPtr&) override {}
};

} // namespace

// Names, class names and file names are shown exactly as typed, and the numbers beside them
// are the right ones, in every message that places them.
class UserTextTest : public QObject {
    Q_OBJECT
private slots:
    void moveAlertShowsNamesAndNumbers_data() { addNameRows(); }
    void moveAlertShowsNamesAndNumbers();
    void keptPedometerAlertShowsTheHolder_data() { addNameRows(); }
    void keptPedometerAlertShowsTheHolder();
    void backupNameKeepsTheFileName_data() { addNameRows(); }
    void backupNameKeepsTheFileName();
};

// The moving student and Zed both hold pedometer 1, which works while they are in different
// classes. The move brings them together, so the newcomer must get another number and the alert
// must tell it.
void UserTextTest::moveAlertShowsNamesAndNumbers()
{
    QFETCH(QString, className);
    QFETCH(QString, firstName);
    QFETCH(QString, lastName);
    School school;
    QVERIFY(school.ok);
    const PeClassPtr from = school.addClass(QStringLiteral("Old"));
    const PeClassPtr target = school.addClass(className);
    const RosterPtr moving = school.addStudent(from, firstName, lastName, 1);
    school.addStudent(target, QStringLiteral("Zed"), QStringLiteral("Holder"), 1);

    const RosterMove::Result result = RosterMove::move(moving, target);
    QVERIFY(result.moved);
    QVERIFY(result.pedometerTaken);
    // Which number is handed out is left to the program. The test rules out 0 and the taken 1,
    // then puts the actual number in the expected text.
    QVERIFY(result.newNumber != 0 && result.newNumber != 1);
    RosterMove::reportPedometerChange(result, target);

    QCOMPARE(school.env.alerts.shown.size(), 1);
    const QString expected = QStringLiteral("Pedometer 1 is already used in ") + className + QStringLiteral(", so ")
                             + firstName + QLatin1Char(' ') + lastName + QStringLiteral(" now has pedometer ")
                             + QString::number(result.newNumber) + QLatin1Char('.');
    QCOMPARE(school.env.alerts.shown.first().alert.informativeText, expected);
}

// Zoe holds pedometer 31, but the reading given to her comes from pedometer 30, with the wish to
// assign it. Since the named student already has 30, OKPressed must show one alert, in which the
// holder's full name stands twice.
void UserTextTest::keptPedometerAlertShowsTheHolder()
{
    QFETCH(QString, className);
    QFETCH(QString, firstName);
    QFETCH(QString, lastName);
    School school;
    QVERIFY(school.ok);
    const PeClassPtr peClass = school.addClass(className);
    school.addStudent(peClass, firstName, lastName, 30);
    school.addStudent(peClass, QStringLiteral("Zoe"), QStringLiteral("Zane"), 31);
    school.selection.setPeClass(peClass);

    PedometerData::Fields fields;
    fields.step = 100;
    fields.userID = 30;
    fields.readTime = QStringLiteral("2015-03-09 10:00:00");
    DataModel model;
    NoDelegate delegate;
    ChooseStudent dialog(PedometerData(fields), 30, 4, &delegate, &model);
    dialog.windowDidLoad();
    // Zoe is read with the pedometer the named student holds.
    const int zoe = dialog.rosters().first()->student()->firstName() == QStringLiteral("Zoe") ? 0 : 1;
    // Zoe's place in the list depends on the names of the data row, so it is looked up. With two
    // students in the class, she is at 1 whenever she is not at 0.
    dialog.selectItem(ChooseStudent::RosterCombo, zoe);
    dialog.setAssignPedometer(true);
    dialog.OKPressed();

    QCOMPARE(school.env.alerts.shown.size(), 1);
    const QString holder = firstName + QLatin1Char(' ') + lastName;
    const QString expected = QStringLiteral("Pedometer 30 belongs to ") + holder
                             + QStringLiteral(" in this class, and a pedometer is lent to one student of a class only. "
                                              "It stays with ")
                             + holder + QLatin1Char('.');
    QCOMPARE(school.env.alerts.shown.first().alert.informativeText, expected);
}

void UserTextTest::backupNameKeepsTheFileName()
{
    QFETCH(QString, className);
    TestEnvironment env;
    // The backup of a converted file is named after it, with the next free number.
    const QString base = QDir(env.documents()).filePath(className + QStringLiteral(".db"));
    // The number follows the whole file name, extension included. For the class "100%" the file
    // "100%.db1.backup" is taken here, so "100%.db2.backup" is expected below.
    QFile taken(base + QStringLiteral("1.backup"));
    QVERIFY(taken.open(QIODevice::WriteOnly));
    taken.close();
    QFile source(base);
    QVERIFY(source.open(QIODevice::WriteOnly));
    source.close();
    QCOMPARE(DatabaseConversion::getUnusedFilename(base, QStringLiteral("backup")), base + QStringLiteral("2.backup"));
}

QTEST_MAIN(UserTextTest)
#include "tst_usertext.moc"
