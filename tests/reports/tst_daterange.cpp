/*
 * Drives the report date range through stored preferences, dialog and popover actions and real key
 * presses, and compares the dates that come out. Before each test, and each data row of it, a new
 * TestEnvironment supplies preferences and a clock standing at Monday 9 March 2015. Dates leave
 * the code under test as optional return values, as posted notifications with a name and a date,
 * or as calls on RecordingHost. Start dates are expected at 00:00:00 and end dates at 23:59:59.
 * The typing tests first move the clock and default locale through TypingClock, and only then
 * build their widgets.
 */
#include "DateHelper.h"
#include "DatePickerViewController.h"
#include "DateRangeDialog.h"
#include "ReportsHost.h"
#include "Scheduler.h"
#include "StartEndDatePicker.h"
#include "TestEnvironment.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Stands in for the reports window and keeps each call in order, so a test can check how often a
// date was sent, or that nothing was sent at all.
struct RecordingHost final : ReportsHost {
    QWidget* window() const override { return nullptr; }
    void startDateChanged(const QDateTime& date) override { starts << date; }
    void endDateChanged(const QDateTime& date) override { ends << date; }
    void openDatesPickerPopover(QWidget* sender) override { popovers << sender; }
    QList<QDateTime> starts, ends;
    QList<QWidget*> popovers;
};

} // namespace

// The report date range: the start dates of the options over a fixed today in a Sunday-first
// and a Monday-first locale, the remembered choice and the date fields.
class TestDateRange : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs init and cleanup around each data row too, so preferences stored by one row
    // don't reach the next.
    void init() { m_env = std::make_unique<TestEnvironment>(); }
    // Without the reset, the next init would build its new environment while the old one is still
    // alive, because make_unique runs before the assignment drops the old object.
    void cleanup() { m_env.reset(); }

    void startDates_data();
    void startDates();
    void restoreAtStartUp_data();
    void restoreAtStartUp();
    void endOfTodayIsTheLastSecond();
    void dialogOffersTheFallbacksThenTheStoredChoice();
    void okStoresTheChoiceAndTellsTheDateFields();
    void fixedStartDateAndCancel();
    void showModalReturnsTheChoiceAndHoldsTheGate();
    void optionsShowTheirFields();
    void dateFieldsFollowTheBroadcastAndSendUserEdits();
    void pickerPopoverSendsItsDateType();
    void typingIntoTheDateFields_data();
    void typingIntoTheDateFields();
    void arrowsMoveThePartUnderTheCursor_data();
    void arrowsMoveThePartUnderTheCursor();
    void dialogFieldTakesTheTypedDate();

private:
    // Holds an environment only between init and cleanup, so test bodies can use it but the _data
    // functions should not count on its state.
    std::unique_ptr<TestEnvironment> m_env;
};

// Each row passes its own today and locale, so these cases don't depend on the environment's clock
// or on the machine's locale.
void TestDateRange::startDates_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("units");
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<QDate>("start"); // invalid: no start date

    const QDate dec30(2026, 12, 30); // a Wednesday whose week is counted in the next year
    QTest::newRow("today") << dec30 << "en_US" << "Today" << "" << qint64(0) << dec30;
    QTest::newRow("yesterday on 1 March") << QDate(2015, 3, 1) << "en_US" << "Yesterday" << "" << qint64(0)
                                          << QDate(2015, 2, 28);
    QTest::newRow("yesterday on 1 March, leap year") << QDate(2016, 3, 1) << "en_US" << "Yesterday" << "" << qint64(0)
                                                     << QDate(2016, 2, 29);
    // The start is found by going back from Wednesday 30 December to the locale's first day of the
    // week: three days to Sunday the 27th for en_US, two days to Monday the 28th for de_DE in the
    // next row.
    QTest::newRow("current week at the turn of the year, Sunday first")
        << dec30 << "en_US" << "Current Week" << "" << qint64(0) << QDate(2026, 12, 27);
    QTest::newRow("current week at the turn of the year, Monday first")
        << dec30 << "de_DE" << "Current Week" << "" << qint64(0) << QDate(2026, 12, 28);
    // 8 March 2015 is a Sunday, the last day of a Monday-first week, so the start lies six days
    // back on 2 March. Taking the coming Monday, 9 March, would put the start after today.
    QTest::newRow("current week on a Sunday, Monday first never starts after today")
        << QDate(2015, 3, 8) << "de_DE" << "Current Week" << "" << qint64(0) << QDate(2015, 3, 2);
    // The same Sunday in a Sunday-first locale is itself the start, so nothing is subtracted.
    QTest::newRow("current week on its first day") << QDate(2015, 3, 8) << "en_US" << "Current Week" << ""
                                                   << qint64(0) << QDate(2015, 3, 8);
    QTest::newRow("last week, Sunday first") << dec30 << "en_US" << "Last Week" << "" << qint64(0)
                                             << QDate(2026, 12, 20);
    QTest::newRow("last week, Monday first") << dec30 << "de_DE" << "Last Week" << "" << qint64(0)
                                             << QDate(2026, 12, 21);
    // 2 January 2027 is a Saturday. Its week starts on 27 December 2026 and the week before on 20
    // December, so both steps cross the year.
    QTest::newRow("last week in early January") << QDate(2027, 1, 2) << "en_US" << "Last Week" << "" << qint64(0)
                                                << QDate(2026, 12, 20);
    QTest::newRow("current month") << dec30 << "en_US" << "Current Month" << "" << qint64(0) << QDate(2026, 12, 1);
    QTest::newRow("current year") << dec30 << "en_US" << "Current Year" << "" << qint64(0) << QDate(2026, 1, 1);
    QTest::newRow("last month in January") << QDate(2026, 1, 15) << "en_US" << "Last Month" << "" << qint64(0)
                                           << QDate(2025, 12, 1);
    // One month back from 31 March gives 31 February, and the surplus days run on into March: 28
    // days in 2015 leave 3 March, 29 days in 2016 leave 2 March. QDate::addMonths would stop at
    // the last day of February instead, so it can't replace this arithmetic by itself.
    QTest::newRow("1 month back from 31 March rolls over") << QDate(2015, 3, 31) << "en_US" << "Custom Range"
                                                           << "Months" << qint64(1) << QDate(2015, 3, 3);
    QTest::newRow("1 month back from 31 March, leap year") << QDate(2016, 3, 31) << "en_US" << "Custom Range"
                                                           << "Months" << qint64(1) << QDate(2016, 3, 2);
    QTest::newRow("2 weeks back from 10 January") << QDate(2015, 1, 10) << "en_US" << "Custom Range" << "Weeks"
                                                  << qint64(2) << QDate(2014, 12, 27);
    QTest::newRow("3 days back") << QDate(2015, 3, 2) << "en_US" << "Custom Range" << "Days" << qint64(3)
                                 << QDate(2015, 2, 27);
    QTest::newRow("no days back is today") << QDate(2015, 3, 2) << "en_US" << "Custom Range" << "Days" << qint64(0)
                                           << QDate(2015, 3, 2);
    // Years roll over like months: 29 February 2015 doesn't exist and becomes 1 March, not 28
    // February.
    QTest::newRow("1 year back from 29 February") << QDate(2016, 2, 29) << "en_US" << "Custom Range" << "Years"
                                                  << qint64(1) << QDate(2015, 3, 1);
    // More than twelve months must borrow from the year as well: January 2015 less 13 months is
    // December 2013, which has a 31st, so no days roll over.
    QTest::newRow("13 months back across a year") << QDate(2015, 1, 31) << "en_US" << "Custom Range" << "Months"
                                                  << qint64(13) << QDate(2013, 12, 31);
    // The fixed date is not among the arguments, so this option yields no value, just as an
    // unknown option or unit does in the rows below.
    QTest::newRow("fixed start date has none here") << dec30 << "en_US" << "Fixed Start Date" << "" << qint64(0)
                                                    << QDate();
    QTest::newRow("unknown option") << dec30 << "en_US" << "Someday" << "Days" << qint64(1) << QDate();
    QTest::newRow("unknown unit") << dec30 << "en_US" << "Custom Range" << "Fortnights" << qint64(1) << QDate();
}

void TestDateRange::startDates()
{
    QFETCH(QDate, today);
    QFETCH(QString, locale);
    QFETCH(QString, option);
    QFETCH(QString, units);
    QFETCH(qint64, offset);
    QFETCH(QDate, start);
    const auto result = DateRangeDialog::calculateStartDateUsingOption(option, units, offset, today, QLocale(locale));
    // An invalid expected date means that no value may come back. Comparing the two flags first
    // also keeps the dereference below to rows that have a result.
    QCOMPARE(result.has_value(), start.isValid());
    if (result) {
        QCOMPARE(result->date(), start);
        QCOMPARE(result->time(), QTime(0, 0));
    }
}

// Covers reading the stored choice back, including the choices that can't be restored as they are
// and become last week.
void TestDateRange::restoreAtStartUp_data()
{
    QTest::addColumn<QVariant>("option");
    QTest::addColumn<QString>("units");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QDate>("start");
    // The clock is at Monday 9 March 2015; last week's Sunday is 1 March.
    QTest::newRow("nothing stored") << QVariant() << "" << 0 << QDate(2015, 3, 1);
    // The fixed date stored by the test is 1 September 2014, so a result of 1 March 2015 shows
    // that it was not used. The stored 7 days are ignored as well, as they would give 2 March.
    QTest::newRow("a fixed start date restores as last week") << QVariant("Fixed Start Date") << "Days" << 7
                                                              << QDate(2015, 3, 1);
    QTest::newRow("an unknown option restores as last week") << QVariant("Every Tuesday") << "Days" << 7
                                                             << QDate(2015, 3, 1);
    // Here units and offset do count: three days back from 9 March is 6 March.
    QTest::newRow("custom range") << QVariant("Custom Range") << "Days" << 3 << QDate(2015, 3, 6);
    QTest::newRow("current month") << QVariant("Current Month") << "" << 0 << QDate(2015, 3, 1);
    QTest::newRow("yesterday") << QVariant("Yesterday") << "" << 0 << QDate(2015, 3, 8);
}

void TestDateRange::restoreAtStartUp()
{
    QFETCH(QVariant, option);
    QFETCH(QString, units);
    QFETCH(int, offset);
    QFETCH(QDate, start);
    // An invalid QVariant leaves the key unset, which is how the first row tests a missing choice
    // rather than an empty one.
    if (option.isValid())
        m_env->defaults.setValue("DateRangeOptionKey", option);
    m_env->defaults.setValue("DateRangeUnitsKey", units);
    m_env->defaults.setValue("DateRangeOffsetKey", offset);
    m_env->defaults.setValue("FixedDateKey", QDateTime(QDate(2014, 9, 1), QTime(0, 0)));
    const auto restored = DateRangeDialog::restoreDateRangeFromPreferences(DateHelper::today(), QLocale("en_US"));
    QVERIFY(restored);
    QCOMPARE(restored->date(), start);
}

void TestDateRange::endOfTodayIsTheLastSecond()
{
    // The end has whole seconds and no milliseconds, so code comparing against it must expect
    // 23:59:59 exactly.
    QCOMPARE(DateRangeDialog::endOfToday(), QDateTime(QDate(2015, 3, 9), QTime(23, 59, 59)));
    QCOMPARE(DateHelper::weekAgoToday()->date(), QDate(2015, 3, 2));
}

void TestDateRange::dialogOffersTheFallbacksThenTheStoredChoice()
{
    // One dialog is loaded twice, so the second load also has to replace what the first put into
    // the fields.
    DateRangeDialog dialog;
    dialog.loadFromPreferences();
    QCOMPARE(dialog.optionsCombo()->currentText(), QStringLiteral("Last Week"));
    QCOMPARE(dialog.unitsCombo()->currentText(), QStringLiteral("Days"));
    QCOMPARE(dialog.numericText()->value(), 7);
    QCOMPARE(dialog.datePicker()->date(), QDate(2015, 3, 9));
    // The combo must not be editable: setCurrentText then picks a matching entry and ignores
    // unknown text, where an editable combo would take any text as the choice.
    QVERIFY(!dialog.optionsCombo()->isEditable());

    m_env->defaults.setValue("DateRangeOptionKey", "Fixed Start Date");
    m_env->defaults.setValue("DateRangeUnitsKey", "Weeks");
    m_env->defaults.setValue("DateRangeOffsetKey", 9999);
    m_env->defaults.setValue("FixedDateKey", QDateTime(QDate(2014, 9, 1), QTime(0, 0)));
    dialog.loadFromPreferences();
    QCOMPARE(dialog.optionsCombo()->currentText(), QStringLiteral("Fixed Start Date"));
    QCOMPARE(dialog.unitsCombo()->currentText(), QStringLiteral("Weeks"));
    QCOMPARE(dialog.enterNumberPrompt()->text(), QStringLiteral("Weeks To Go Back:"));
    QCOMPARE(dialog.numericText()->value(), 520); // held to the field's range
    QCOMPARE(dialog.datePicker()->date(), QDate(2014, 9, 1));
}

void TestDateRange::okStoresTheChoiceAndTellsTheDateFields()
{
    DateRangeDialog dialog;
    QList<QVariantMap> posted;
    // A failed QCOMPARE returns from the lambda alone, before the append, so a wrong name also
    // shows up in the count of posted maps below.
    dialog.setNotificationPoster([&posted](const QString& name, const QVariantMap& info) {
        QCOMPARE(name, QStringLiteral("NOTIFICATION_DATECHANGE"));
        posted << info;
    });
    dialog.loadFromPreferences();
    // Today uses neither the number nor the fixed date, yet both are changed here to show that OK
    // stores all the fields and not just those the option needs.
    dialog.optionsCombo()->setCurrentText("Today");
    dialog.numericText()->setValue(4);
    dialog.datePicker()->setDate(QDate(2015, 1, 5));
    dialog.okClicked();
    QCOMPARE(dialog.result()->date(), QDate(2015, 3, 9));
    QCOMPARE(m_env->defaults.stringValue("DateRangeOptionKey"), QStringLiteral("Today"));
    QCOMPARE(m_env->defaults.stringValue("DateRangeUnitsKey"), QStringLiteral("Days"));
    QCOMPARE(m_env->defaults.intValue("DateRangeOffsetKey"), 4);
    QCOMPARE(m_env->defaults.value("FixedDateKey").toDateTime().date(), QDate(2015, 1, 5));
    QCOMPARE(posted.size(), 1);
    QCOMPARE(posted.first().value("name").toString(), QStringLiteral("startDate"));
    // The notification has to carry the very date that the dialog returns, so the date fields and
    // the caller can't differ.
    QCOMPARE(posted.first().value("date").toDateTime(), *dialog.result());
}

void TestDateRange::fixedStartDateAndCancel()
{
    DateRangeDialog dialog;
    dialog.loadFromPreferences();
    dialog.optionsCombo()->setCurrentText("Fixed Start Date");
    dialog.datePicker()->setDate(QDate(2014, 11, 20));
    dialog.okClicked();
    QCOMPARE(*dialog.result(), QDateTime(QDate(2014, 11, 20), QTime(0, 0)));
    // Cancelling must clear the date left by the earlier OK, otherwise a caller would take the old
    // choice for a new one.
    dialog.cancelClicked();
    QVERIFY(!dialog.result());
    // The calendar sheet hands its day back to the date field.
    dialog.calendarButtonClicked();
    QVERIFY(dialog.calendarSheet()->isVisible());
    dialog.calendarSheet()->findChild<QCalendarWidget*>()->setSelectedDate(QDate(2014, 10, 2));
    // Setting the date of a QCalendarWidget in code doesn't emit its clicked signal, so the
    // handler is called directly.
    dialog.calendarClicked();
    QCOMPARE(dialog.datePicker()->date(), QDate(2014, 10, 2));
}

void TestDateRange::showModalReturnsTheChoiceAndHoldsTheGate()
{
    // The test never calls loadFromPreferences, so Yesterday has to reach the dialog while it is
    // constructed or shown.
    m_env->defaults.setValue("DateRangeOptionKey", "Yesterday");
    DateRangeDialog dialog;
    bool held = false;
    // showModal blocks until the dialog closes, so the click is queued beforehand and runs once
    // its event loop turns. The gate is sampled in there because it must be free again by the time
    // showModal returns.
    QTimer::singleShot(0, &dialog, [&] {
        held = Scheduler::shared().gate().isHeld();
        dialog.okClicked();
    });
    const auto chosen = dialog.showModal(nullptr);
    QVERIFY(held);
    QVERIFY(!Scheduler::shared().gate().isHeld());
    QVERIFY(chosen);
    QCOMPARE(*chosen, QDateTime(QDate(2015, 3, 8), QTime(0, 0)));

    // The same dialog is shown again after an accepted run, and the date from that run must not
    // come back on cancel.
    QTimer::singleShot(0, &dialog, [&] { dialog.cancelClicked(); });
    QVERIFY(!dialog.showModal(nullptr));
}

void TestDateRange::optionsShowTheirFields()
{
    DateRangeDialog dialog;
    dialog.updateOptionsCombo("Custom Range");
    // isHidden is asked rather than isVisible because this dialog is never shown, and children of
    // an unshown parent report isVisible as false whatever their own state.
    QVERIFY(!dialog.unitsCombo()->isHidden());
    QVERIFY(!dialog.numericText()->isHidden());
    QVERIFY(dialog.datePicker()->isHidden());
    dialog.updateOptionsCombo("Fixed Start Date");
    QVERIFY(dialog.unitsCombo()->isHidden());
    QVERIFY(!dialog.datePicker()->isHidden());
    QVERIFY(!dialog.calendarButton()->isHidden());
    dialog.updateOptionsCombo("Today");
    QVERIFY(dialog.datePicker()->isHidden());
    QVERIFY(dialog.numericText()->isHidden());
    dialog.updateUnitsCombo("Months");
    QCOMPARE(dialog.enterNumberPrompt()->text(), QStringLiteral("Months To Go Back:"));
    // An unknown unit leaves the prompt as it was, still naming months.
    dialog.updateUnitsCombo("Fortnights");
    QCOMPARE(dialog.enterNumberPrompt()->text(), QStringLiteral("Months To Go Back:"));
}

void TestDateRange::dateFieldsFollowTheBroadcastAndSendUserEdits()
{
    RecordingHost host;
    StartEndDatePicker pickers(&host);
    // With no broadcast yet, the fields start at a week ago and today: 2 March and 9 March.
    QCOMPARE(pickers.startDatePicker()->date(), QDate(2015, 3, 2));
    QCOMPARE(pickers.endDatePicker()->date(), QDate(2015, 3, 9));
    pickers.updateDates({{"name", "startDate"}, {"date", QDateTime(QDate(2015, 2, 1), QTime(0, 0))}});
    pickers.updateDates({{"name", "endDate"}, {"date", QDateTime(QDate(2015, 2, 7), QTime(23, 59, 59))}});
    QCOMPARE(pickers.startDatePicker()->date(), QDate(2015, 2, 1));
    QCOMPARE(pickers.endDatePicker()->date(), QDate(2015, 2, 7));
    // Dates that arrive by broadcast must not be sent on to the host, or each broadcast would come
    // back as if the user had edited the field.
    QVERIFY(host.starts.isEmpty() && host.ends.isEmpty());

    pickers.startDatePicker()->setDate(QDate(2015, 1, 15)); // as the user's edit arrives
    QCOMPARE(host.starts.size(), 1);
    QCOMPARE(host.starts.first(), QDateTime(QDate(2015, 1, 15), QTime(0, 0)));
    // The action sends what the field holds at that moment, 7 February from the broadcast, with
    // the time set to the last second of the day.
    pickers.endDateChangeAction();
    QCOMPARE(host.ends.first(), QDateTime(QDate(2015, 2, 7), QTime(23, 59, 59)));
    pickers.endCalendarButton()->click();
    QCOMPARE(host.popovers, (QList<QWidget*>{pickers.endCalendarButton()}));
    QCOMPARE(pickers.endCalendarButton()->property("tag").toInt(), 200);
}

void TestDateRange::pickerPopoverSendsItsDateType()
{
    RecordingHost host;
    QStringList names;
    DatePickerViewController picker(&host, [&names](const QString&, const QVariantMap& info) {
        names << info.value("name").toString();
    });
    // The second argument selects the kind of date: 0 is sent as the start and 2 as the end. The
    // time of 09:00 is dropped in both cases and replaced by the first or last second of the day.
    picker.setCurrentDate(QDateTime(QDate(2015, 2, 3), QTime(9, 0)), 0);
    picker.pickerChangeDateAction();
    picker.setCurrentDate(QDateTime(QDate(2015, 2, 4), QTime(9, 0)), 2);
    picker.pickerChangeDateAction();
    QCOMPARE(host.starts, (QList<QDateTime>{QDateTime(QDate(2015, 2, 3), QTime(0, 0))}));
    QCOMPARE(host.ends, (QList<QDateTime>{QDateTime(QDate(2015, 2, 4), QTime(23, 59, 59))}));
    QCOMPARE(names, (QStringList{"startDate", "endDate"}));
}

namespace {

// The clock and locale of the run in which typed dates were taken for others, US English on
// 9 December 2026, and the Reports tab's date fields in a window of their own.
struct TypingClock {
    // The present default locale is saved in the initialiser, before the body replaces it.
    explicit TypingClock(TestEnvironment& env) : saved(QLocale())
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // The shift is a distance, not a target: it leads to 9 December 2026 only because the
        // environment's clock starts on 9 March 2015. If that starting date changes, this one has
        // to change with it.
        env.scheduler.shiftWallClock(std::chrono::milliseconds(
            QDateTime(QDate(2015, 3, 9), QTime(9, 0)).msecsTo(QDateTime(QDate(2026, 12, 9), QTime(9, 0)))));
    }
    // Only the locale is put back here, since it is global to the process and would otherwise
    // affect later tests.
    ~TypingClock() { QLocale::setDefault(saved); }
    QLocale saved;
};

// Widgets take the locale of their making, so the clock and locale come first.
struct TypingScene : TypingClock {
    explicit TypingScene(TestEnvironment& env) : TypingClock(env)
    {
        auto* layout = new QVBoxLayout(&window);
        // The window owns the pickers as their Qt parent, so the raw pointer needs no delete.
        pickers = new StartEndDatePicker(&host, &window);
        layout->addWidget(pickers);
    }
    // Declared before the window so that it is destroyed after it; the pickers inside the window
    // are given a pointer to this host.
    RecordingHost host;
    QWidget window;
    StartEndDatePicker* pickers = nullptr;
};

// Showing, activating and focusing may finish only after events have been processed, so each step
// is awaited before keys are sent.
void focusAndWait(QWidget* window, QWidget* field)
{
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    // Qt's own edit fields select all their text when focus arrives by Tab. The mouse reason
    // avoids that and leaves the selection to placeCursor.
    field->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(field->hasFocus());
}

// Puts the cursor as the user did before typing: all selected, at the start or at the end.
void placeCursor(QWidget* field, const QString& where)
{
    // Any word other than the two tested here sends the cursor to the end.
    if (where == QLatin1String("select all"))
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    else if (where == QLatin1String("start"))
        QTest::keyClick(field, Qt::Key_Home);
    else
        QTest::keyClick(field, Qt::Key_End);
}

} // namespace

void TestDateRange::typingIntoTheDateFields_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("endKey");
    QTest::addColumn<QDate>("date");

    const int enter = Qt::Key_Return;
    const int tab = Qt::Key_Tab;
    // Left invalid on purpose: in the date column it means that the typed text must be turned
    // down.
    const QDate refused;
    QTest::newRow("From, all selected, 11/15/26") << "start" << "select all" << "11/15/26" << enter << QDate(2026, 11, 15);
    QTest::newRow("To, all selected, 12/31/26") << "end" << "select all" << "12/31/26" << enter << QDate(2026, 12, 31);
    // Nothing is selected or deleted here, yet typing at the start must replace the old 12/9/26
    // rather than be put in front of it.
    QTest::newRow("To, at the start, 12/31/26") << "end" << "start" << "12/31/26" << enter << QDate(2026, 12, 31);
    QTest::newRow("From, all selected, 12/09/2026") << "start" << "select all" << "12/09/2026" << enter << QDate(2026, 12, 9);
    QTest::newRow("To, at the start, 1/2/27") << "end" << "start" << "1/2/27" << enter << QDate(2027, 1, 2);
    QTest::newRow("From, Tab ends the edit") << "start" << "select all" << "11/15/26" << tab << QDate(2026, 11, 15);
    // Besides the leap day, this row gives From a date later than To's 12/9/26, and the field
    // accepts it.
    QTest::newRow("From, leap day") << "start" << "select all" << "2/29/28" << enter << QDate(2028, 2, 29);
    QTest::newRow("From, 2/30/27") << "start" << "select all" << "2/30/27" << enter << refused;
    QTest::newRow("To, emptied, Tab") << "end" << "select all" << "" << tab << refused;
    // Text typed at the end is added to the old text, giving 12/2/2611/15/26, which is no date and
    // must not be cut down to one.
    QTest::newRow("From, typed after the old date") << "start" << "end" << "11/15/26" << enter << refused;
}

// What the user typed is the date the reports get, or nothing at all with the field marked.
void TestDateRange::typingIntoTheDateFields()
{
    QFETCH(QString, field);
    QFETCH(QString, where);
    QFETCH(QString, typed);
    QFETCH(int, endKey);
    QFETCH(QDate, date);
    TypingScene scene(*m_env);
    StartEndDatePicker* pickers = scene.pickers;
    // These texts prove that the shifted clock and the US short format have taken effect; the
    // typed rows make sense only under both.
    QCOMPARE(pickers->startDatePicker()->text(), QStringLiteral("12/2/26"));
    QCOMPARE(pickers->endDatePicker()->text(), QStringLiteral("12/9/26"));
    DateField* edit = field == QLatin1String("start") ? pickers->startDatePicker() : pickers->endDatePicker();
    // Taken before any key is sent, because a refusal must bring back exactly this date and this
    // text.
    const QDate before = edit->date();
    const QString shownBefore = edit->text();
    focusAndWait(&scene.window, edit);

    placeCursor(edit, where);
    // With everything selected, one Backspace empties the field; keyClicks with an empty string
    // would press nothing.
    if (typed.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        QTest::keyClicks(edit, typed);
    QTest::keyClick(edit, Qt::Key(endKey));

    const QList<QDateTime>& sent = field == QLatin1String("start") ? scene.host.starts : scene.host.ends;
    if (!date.isValid()) {
        QVERIFY(sent.isEmpty());
        QCOMPARE(edit->date(), before);
        QCOMPARE(edit->text(), shownBefore);
        // The whole text is refused, as it stood in the field.
        QCOMPARE(edit->refusedText(), where == QLatin1String("end") ? shownBefore + typed : typed);
        // QString compares null and empty as equal, so the comparison above can't tell an emptied
        // field that was refused from no refusal. The null check can: null means that nothing was
        // refused.
        QVERIFY(!edit->refusedText().isNull());
        QVERIFY(edit->toolTip().contains(shownBefore));
        return;
    }
    QCOMPARE(edit->date(), date);
    // Typing 11/15/26 takes eight key presses, but the host hears once. Partial texts such as
    // 11/15/2 must not be sent on the way.
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first(), field == QLatin1String("start") ? date.startOfDay() : QDateTime(date, QTime(23, 59, 59)));
    // Accepted text leaves no refusal mark behind, neither the kept text nor the tooltip.
    QVERIFY(edit->refusedText().isNull());
    QVERIFY(edit->toolTip().isEmpty());
}

void TestDateRange::arrowsMoveThePartUnderTheCursor_data()
{
    QTest::addColumn<int>("cursor");
    QTest::addColumn<int>("key");
    QTest::addColumn<QDate>("date");

    // The field shows 12/9/26; until the cursor is put somewhere the first part moves.
    QTest::newRow("untouched, up: the month carries into the year") << -1 << int(Qt::Key_Up) << QDate(2027, 1, 9);
    // Positions count the characters to the left of the cursor in 12/9/26: 1 is between the digits
    // of the month, 3 is just before the 9, and 6 is between the digits of the year.
    QTest::newRow("in the month, down") << 1 << int(Qt::Key_Down) << QDate(2026, 11, 9);
    QTest::newRow("in the day, up") << 3 << int(Qt::Key_Up) << QDate(2026, 12, 10);
    QTest::newRow("in the year, down") << 6 << int(Qt::Key_Down) << QDate(2025, 12, 9);
}

void TestDateRange::arrowsMoveThePartUnderTheCursor()
{
    QFETCH(int, cursor);
    QFETCH(int, key);
    QFETCH(QDate, date);
    TypingScene scene(*m_env);
    DateField* edit = scene.pickers->endDatePicker();
    focusAndWait(&scene.window, edit);
    // A cursor of -1 sends no positioning keys at all. Otherwise Home gives a known origin, so
    // that the Right presses count from 0.
    if (cursor >= 0) {
        QTest::keyClick(edit, Qt::Key_Home);
        for (int i = 0; i < cursor; ++i)
            QTest::keyClick(edit, Qt::Key_Right);
    }
    QTest::keyClick(edit, Qt::Key(key));
    QCOMPARE(edit->date(), date);
    // Unlike typed text, an arrow step is sent at once without Return, and one press must give
    // exactly one call.
    QCOMPARE(scene.host.ends, (QList<QDateTime>{QDateTime(date, QTime(23, 59, 59))}));
}

// The range dialog's fixed start date reads typed text the same way; Return on a refused text
// leaves the dialog open instead of taking the old date.
void TestDateRange::dialogFieldTakesTheTypedDate()
{
    // Must stand before the dialog, whose widgets take their locale when made, and it outlives the
    // dialog because locals are destroyed in reverse order.
    const TypingClock clock(*m_env);
    DateRangeDialog dialog;
    dialog.loadFromPreferences();
    dialog.optionsCombo()->setCurrentIndex(int(DateRangeDialog::options().indexOf("Fixed Start Date")));
    // Brings up the date field for this option; a hidden field could not take the focus that the
    // test waits for.
    dialog.updateOptionsCombo("Fixed Start Date");
    DateField* edit = dialog.datePicker();
    // No fixed date is stored in this test, so the field falls back to today on the shifted clock.
    QCOMPARE(edit->date(), QDate(2026, 12, 9));
    focusAndWait(&dialog, edit);

    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, "2/30/27");
    QTest::keyClick(edit, Qt::Key_Return);
    QVERIFY(dialog.isVisible());
    QCOMPARE(edit->refusedText(), QStringLiteral("2/30/27"));
    QCOMPARE(edit->text(), QStringLiteral("12/9/26"));

    // The refusal has put 12/9/26 back, so typing from the start replaces it, and the second
    // Return both accepts the date and closes the dialog.
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClicks(edit, "1/2/27");
    QTest::keyClick(edit, Qt::Key_Return);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), std::optional<QDateTime>(QDate(2027, 1, 2).startOfDay()));
    QVERIFY(edit->refusedText().isNull());
}

// The Q_OBJECT class is defined in a .cpp, so its moc output has to be included here, after the
// class.
QTEST_MAIN(TestDateRange)
#include "tst_daterange.moc"
