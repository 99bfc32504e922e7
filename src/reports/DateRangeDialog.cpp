#include "DateRangeDialog.h"

#include "DateHelper.h"
#include "ModalGate.h"
#include "Scheduler.h"
#include "Strings.h"
#include "UserDefaults.h"

#include <QCalendarWidget>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// OK writes these keys, and both loading and restoring read them; under a changed key, choices
// saved earlier are no longer found.
const QString kOptionKey = QStringLiteral("DateRangeOptionKey");
const QString kUnitsKey = QStringLiteral("DateRangeUnitsKey");
const QString kOffsetKey = QStringLiteral("DateRangeOffsetKey");
const QString kFixedDateKey = QStringLiteral("FixedDateKey");

// These texts are shown in the list, saved in the preferences and compared in the code, so a
// changed text makes a saved choice unknown.
const QString kLastWeek = QStringLiteral("Last Week");
const QString kFixedStartDate = QStringLiteral("Fixed Start Date");
const QString kCustomRange = QStringLiteral("Custom Range");

} // namespace

DateRangeDialog::DateRangeDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(Strings::localized(QStringLiteral("DATE_RANGE_TITLE")));
    setModal(true);
    // Wide enough that showing the custom-range fields does not resize it under the pointer.
    setMinimumWidth(380);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(Strings::localized(QStringLiteral("DATE_RANGE_OPTION_PROMPT")), this), 0, 0);
    m_optionsCombo = new QComboBox(this);
    m_optionsCombo->addItems(options());
    grid->addWidget(m_optionsCombo, 0, 1, 1, 2);

    m_dateUnitsPrompt = new QLabel(Strings::localized(QStringLiteral("DATE_RANGE_UNITS_PROMPT")), this);
    m_unitsCombo = new QComboBox(this);
    m_unitsCombo->addItems(units());
    grid->addWidget(m_dateUnitsPrompt, 1, 0);
    grid->addWidget(m_unitsCombo, 1, 1, 1, 2);

    m_enterNumberPrompt = new QLabel(promptForUnit(QStringLiteral("Days")), this);
    m_numericText = new QSpinBox(this);
    m_numericText->setRange(0, maximumOffsetForUnit(QStringLiteral("Days")));
    grid->addWidget(m_enterNumberPrompt, 2, 0);
    grid->addWidget(m_numericText, 2, 1, 1, 2);

    m_fixedStartDatePrompt = new QLabel(Strings::localized(QStringLiteral("DATE_RANGE_FIXED_PROMPT")), this);
    m_datePicker = new DateField(this);
    m_calendarButton = new QPushButton(Strings::localized(QStringLiteral("DATE_RANGE_CALENDAR_BUTTON")), this);
    grid->addWidget(m_fixedStartDatePrompt, 3, 0);
    grid->addWidget(m_datePicker, 3, 1);
    grid->addWidget(m_calendarButton, 3, 2);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addWidget(buttons);

    m_calendarSheet = new QDialog(this);
    m_calendarSheet->setWindowModality(Qt::WindowModal);
    m_calendar = new QCalendarWidget(m_calendarSheet);
    auto* sheetLayout = new QVBoxLayout(m_calendarSheet);
    sheetLayout->addWidget(m_calendar);
    connect(m_calendar, &QCalendarWidget::clicked, this, [this] { calendarClicked(); });
    connect(m_calendar, &QCalendarWidget::activated, this, [this] { calendarClicked(); });

    connect(buttons, &QDialogButtonBox::accepted, this, [this] { okClicked(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { cancelClicked(); });
    connect(m_calendarButton, &QPushButton::clicked, this, [this] { calendarButtonClicked(); });
    connect(m_optionsCombo, &QComboBox::activated, this,
            [this](int index) { updateOptionsCombo(options().value(index)); });
    connect(m_unitsCombo, &QComboBox::activated, this, [this](int index) { updateUnitsCombo(units().value(index)); });
    updateOptionsCombo(kLastWeek);
}

DateRangeDialog::~DateRangeDialog() = default;

// The position in this list is the index in the combo box, which is filled from it and looks its
// texts up in it.
const QStringList& DateRangeDialog::options()
{
    static const QStringList list{QStringLiteral("Today"),         QStringLiteral("Yesterday"),
                                  QStringLiteral("Current Week"),  QStringLiteral("Current Month"),
                                  QStringLiteral("Current Year"),  kLastWeek,
                                  QStringLiteral("Last Month"),    kFixedStartDate,
                                  kCustomRange};
    return list;
}

const QStringList& DateRangeDialog::units()
{
    static const QStringList list{QStringLiteral("Days"), QStringLiteral("Weeks"), QStringLiteral("Months"),
                                  QStringLiteral("Years")};
    return list;
}

// An unknown unit gives an empty text, which updateUnitsCombo takes as a sign to change nothing.
QString DateRangeDialog::promptForUnit(const QString& unit)
{
    if (unit == QLatin1String("Days"))
        return QStringLiteral("Days To Go Back:");
    if (unit == QLatin1String("Weeks"))
        return QStringLiteral("Weeks To Go Back:");
    if (unit == QLatin1String("Months"))
        return QStringLiteral("Months To Go Back:");
    if (unit == QLatin1String("Years"))
        return QStringLiteral("Years To Go Back:");
    return QString();
}

// Any text other than the three tested here gets the limit for days.
int DateRangeDialog::maximumOffsetForUnit(const QString& unit)
{
    if (unit == QLatin1String("Weeks"))
        return 520;
    if (unit == QLatin1String("Months"))
        return 120;
    if (unit == QLatin1String("Years"))
        return 20;
    return 3650;
}

QDateTime DateRangeDialog::endOfToday()
{
    return QDateTime(DateHelper::today(), QTime(23, 59, 59));
}

std::optional<QDateTime> DateRangeDialog::calculateStartDateUsingOption(const QString& option,
                                                                        const QString& unitText, qint64 offset)
{
    return calculateStartDateUsingOption(option, unitText, offset, DateHelper::today(), QLocale());
}

// The named options depend on today and, for weeks, the locale; unit and offset count only for the
// custom range. The fixed date gives nothing here, because okClicked takes it straight from the
// date field.
std::optional<QDateTime> DateRangeDialog::calculateStartDateUsingOption(const QString& option,
                                                                        const QString& unitText, qint64 offset,
                                                                        const QDate& today, const QLocale& locale)
{
    if (option == QLatin1String("Today"))
        return DateHelper::midnight(today);
    if (option == QLatin1String("Yesterday"))
        return DateHelper::yesterday(today);
    if (option == QLatin1String("Current Week"))
        return DateHelper::currentWeek(today, locale);
    if (option == QLatin1String("Current Month"))
        return DateHelper::midnight(QDate(today.year(), today.month(), 1));
    if (option == QLatin1String("Current Year"))
        return DateHelper::midnight(QDate(today.year(), 1, 1));
    if (option == kLastWeek)
        return DateHelper::lastWeek(today, locale);
    if (option == QLatin1String("Last Month"))
        return DateHelper::lastMonth(today);
    if (option != kCustomRange)
        return std::nullopt;
    if (!units().contains(unitText))
        return std::nullopt;
    // A stored number outside the field's range is held to it, as the field itself would.
    const qint64 n = std::clamp<qint64>(offset, 0, maximumOffsetForUnit(unitText));
    // With 7 days on 15 March the start is 8 March at midnight; 0 gives today.
    if (unitText == QLatin1String("Days"))
        return DateHelper::midnight(today.addDays(-n));
    if (unitText == QLatin1String("Weeks"))
        return DateHelper::midnight(today.addDays(-7 * n));
    if (unitText == QLatin1String("Months"))
        return DateHelper::midnight(DateHelper::monthsBack(today, n));
    // Years is the only unit left, since unknown ones were turned away above.
    return DateHelper::midnight(DateHelper::yearsBack(today, n));
}

std::optional<QDateTime> DateRangeDialog::restoreDateRangeFromPreferences()
{
    return restoreDateRangeFromPreferences(DateHelper::today(), QLocale());
}

// Computes the start afresh from the saved choice, so "Yesterday" saved last week means the day
// before today, not the day it meant then.
std::optional<QDateTime> DateRangeDialog::restoreDateRangeFromPreferences(const QDate& today,
                                                                          const QLocale& locale)
{
    const UserDefaults& defaults = UserDefaults::shared();
    QString option = defaults.stringValue(kOptionKey);
    // A fixed date is not carried into a new day, and a text from elsewhere means nothing here.
    if (option.isEmpty() || option == kFixedStartDate || !options().contains(option))
        option = kLastWeek;
    const QString unitText = defaults.stringValue(kUnitsKey);
    const qint64 offset = defaults.value(kOffsetKey).toLongLong();
    auto start = calculateStartDateUsingOption(option, unitText, offset, today, locale);
    // Reached, for example, by a custom range whose saved unit is unknown; last week needs no
    // unit, so it works as the fallback.
    if (!start)
        start = calculateStartDateUsingOption(kLastWeek, unitText, offset, today, locale);
    return start;
}

std::optional<QDateTime> DateRangeDialog::showModal(QWidget* parentWindow)
{
    if (parentWindow) {
        const QRect frame = parentWindow->frameGeometry();
        const QSize size = sizeHint();
        // Centres the dialog over its parent: with the parent at x = 100 and 800 wide, a 400 wide
        // dialog goes to 100 + (800 - 400) / 2 = 300.
        move(frame.x() + (frame.width() - size.width()) / 2, frame.y() + (frame.height() - size.height()) / 2);
    }
    // Loaded on each showing, so edits that were cancelled last time do not reappear.
    loadFromPreferences();
    {
        // Readings and timers wait while the dialog runs, as they do for every modal dialog.
        ModalScope hold(Scheduler::shared().gate());
        exec();
    }
    // The hold has ended by now, so the caller uses the result with the gate released.
    return m_result;
}

void DateRangeDialog::loadFromPreferences()
{
    const UserDefaults& defaults = UserDefaults::shared();
    QString option = defaults.stringValue(kOptionKey);
    QString unitText = QStringLiteral("Days");
    qint64 offset = 7;
    QDateTime fixed = Scheduler::shared().now();
    // A saved option is the sign that OK was used before. Only then do the saved unit and number
    // replace 7 days, and a missing number then reads as 0.
    if (!option.isEmpty()) {
        unitText = defaults.stringValue(kUnitsKey);
        offset = defaults.value(kOffsetKey).toLongLong();
        const QVariant storedDate = defaults.value(kFixedDateKey);
        if (storedDate.isValid())
            fixed = storedDate.toDateTime();
    }
    // The lists cannot be edited, so a text from elsewhere falls back to the first choice.
    if (!options().contains(option))
        option = kLastWeek;
    if (!units().contains(unitText))
        unitText = QStringLiteral("Days");
    m_optionsCombo->setCurrentIndex(int(options().indexOf(option)));
    m_unitsCombo->setCurrentIndex(int(units().indexOf(unitText)));
    // A saved value that is not a date shows as today.
    m_datePicker->setDate(fixed.date().isValid() ? fixed.date() : DateHelper::today());
    updateOptionsCombo(option);
    updateUnitsCombo(unitText);
    // The number has to follow updateUnitsCombo, which sets the maximum for the unit. Set earlier,
    // 3000 days could be cut to 520, the limit left over from weeks.
    m_numericText->setValue(int(std::clamp<qint64>(offset, 0, maximumOffsetForUnit(unitText))));
}

void DateRangeDialog::updateOptionsCombo(const QString& option)
{
    // Hides everything first and then shows what the option needs, so the result does not depend
    // on the option before. Hidden fields keep their values.
    for (QWidget* w : std::initializer_list<QWidget*>{m_fixedStartDatePrompt, m_dateUnitsPrompt, m_unitsCombo,
                                                      m_datePicker, m_numericText, m_enterNumberPrompt,
                                                      m_calendarButton})
        w->setHidden(true);
    if (option == kFixedStartDate) {
        m_fixedStartDatePrompt->setHidden(false);
        m_datePicker->setHidden(false);
        m_calendarButton->setHidden(false);
    } else if (option == kCustomRange) {
        m_dateUnitsPrompt->setHidden(false);
        m_unitsCombo->setHidden(false);
        m_numericText->setHidden(false);
        m_enterNumberPrompt->setHidden(false);
    }
}

void DateRangeDialog::updateUnitsCombo(const QString& unit)
{
    const QString prompt = promptForUnit(unit);
    if (prompt.isEmpty())
        return;
    m_enterNumberPrompt->setText(prompt);
    // Lowering the maximum also cuts the number in the field: 600 days become 520 on a change to
    // weeks and stay 520 on a change back.
    m_numericText->setMaximum(maximumOffsetForUnit(unit));
}

void DateRangeDialog::okClicked()
{
    const QString option = m_optionsCombo->currentText();
    const QString unitText = m_unitsCombo->currentText();
    const qint64 offset = m_numericText->value();
    const QDateTime fixed = m_datePicker->date().startOfDay();
    // The fixed date is used as it stands, while the other options are worked out from today's
    // date.
    std::optional<QDateTime> start = option == kFixedStartDate
                                         ? std::optional<QDateTime>(fixed)
                                         : calculateStartDateUsingOption(option, unitText, offset);
    UserDefaults& defaults = UserDefaults::shared();
    // All four values are saved whatever the option, so fields that are hidden now come back
    // filled later. Saving comes before the notice, so a receiver that reads the preferences finds
    // the new choice.
    defaults.setValue(kOptionKey, option);
    defaults.setValue(kUnitsKey, unitText);
    defaults.setValue(kOffsetKey, offset);
    defaults.setValue(kFixedDateKey, fixed);
    m_result = start;
    // Without a start date no notice goes out, but the choice is still saved and the dialog still
    // closes.
    if (start && m_poster)
        m_poster(QStringLiteral("NOTIFICATION_DATECHANGE"),
                 {{QStringLiteral("name"), QStringLiteral("startDate")}, {QStringLiteral("date"), *start}});
    QDialog::done(QDialog::Accepted);
    hide();
}

void DateRangeDialog::cancelClicked()
{
    // The dialog can be shown again, so a result left from an earlier OK has to be cleared.
    m_result.reset();
    QDialog::done(QDialog::Rejected);
    hide();
}

// QDialog calls this for the Escape key, which therefore ends like the Cancel button.
// cancelClicked must go on using done, because calling reject there would loop back here.
void DateRangeDialog::reject()
{
    cancelClicked();
}

void DateRangeDialog::closeEvent(QCloseEvent* event)
{
    // Closing the window counts as cancelling, so showModal returns nothing.
    m_result.reset();
    QDialog::closeEvent(event);
}

void DateRangeDialog::calendarButtonClicked()
{
    m_calendar->setSelectedDate(m_datePicker->date());
    // open returns at once, unlike exec; the chosen day arrives later in calendarClicked.
    m_calendarSheet->open();
}

void DateRangeDialog::calendarClicked()
{
    m_calendarSheet->done(QDialog::Accepted);
    // Changes only the field; the day is saved and posted when the user presses OK.
    m_datePicker->setDate(m_calendar->selectedDate());
}
