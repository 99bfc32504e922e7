/*
 * Shows a start and an end date with a button beside each, and reports the user's changes to the
 * host. Edits go out through the two change actions; dates from outside come in through
 * updateDates or the setters, which stay silent, so a date sent back by the host does not start
 * another round. The host is not owned and may be null, in which case edits stay local.
 */
#include "StartEndDatePicker.h"

#include "DateHelper.h"
#include "ReportsHost.h"
#include "Scheduler.h"
#include "Strings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolButton>

StartEndDatePicker::StartEndDatePicker(ReportsHost* host, QWidget* parent) : QWidget(parent), m_host(host)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // A typed date counts once it is complete (Return or leaving the field), not digit by digit:
    // every change refills the report page.
    m_startDatePicker = new DateField(this);
    m_startDatePicker->setObjectName(QStringLiteral("startDatePicker"));
    m_endDatePicker = new DateField(this);
    m_endDatePicker->setObjectName(QStringLiteral("endDatePicker"));
    m_startButton = new QToolButton(this);
    m_startButton->setText(QStringLiteral("…"));
    m_startButton->setProperty("tag", 100);
    m_endButton = new QToolButton(this);
    m_endButton->setText(QStringLiteral("…"));
    m_endButton->setProperty("tag", 200);
    layout->addWidget(new QLabel(Strings::localized(QStringLiteral("REPORT_START_DATE_LABEL")), this));
    layout->addWidget(m_startDatePicker);
    layout->addWidget(m_startButton);
    layout->addSpacing(12);
    layout->addWidget(new QLabel(Strings::localized(QStringLiteral("REPORT_END_DATE_LABEL")), this));
    layout->addWidget(m_endDatePicker);
    layout->addWidget(m_endButton);

    const auto weekAgo = DateHelper::weekAgoToday();
    // Starts with the last week; if no date a week ago can be had, both fields show today. This
    // runs before the signals are connected.
    setStartDate(weekAgo ? *weekAgo : Scheduler::shared().now());
    setEndDate(Scheduler::shared().now());

    // Only the user's edits go out; dates put in from outside are blocked in the setters.
    connect(m_startDatePicker, &DateField::dateChanged, this, [this] { startDateChangeAction(); });
    connect(m_endDatePicker, &DateField::dateChanged, this, [this] { endDateChangeAction(); });
    connect(m_startButton, &QToolButton::clicked, this, [this] {
        if (m_host)
            m_host->openDatesPickerPopover(m_startButton);
    });
    connect(m_endButton, &QToolButton::clicked, this, [this] {
        if (m_host)
            m_host->openDatesPickerPopover(m_endButton);
    });
}

// Only the day is kept; the time of day is dropped and set anew when an edit goes out.
void StartEndDatePicker::setStartDate(const QDateTime& date)
{
    const QSignalBlocker block(m_startDatePicker);
    m_startDatePicker->setDate(date.date());
}

void StartEndDatePicker::setEndDate(const QDateTime& date)
{
    const QSignalBlocker block(m_endDatePicker);
    m_endDatePicker->setDate(date.date());
}

// Any name other than "startDate" sets the end date, including a missing one.
void StartEndDatePicker::updateDates(const QVariantMap& userInfo)
{
    const QDateTime date = userInfo.value(QStringLiteral("date")).toDateTime();
    if (userInfo.value(QStringLiteral("name")).toString() == QLatin1String("startDate"))
        setStartDate(date);
    else
        setEndDate(date);
}

// Sends the first moment of the chosen day, which startOfDay finds even where a clock change skips
// midnight.
void StartEndDatePicker::startDateChangeAction()
{
    if (m_host)
        m_host->startDateChanged(m_startDatePicker->date().startOfDay());
}

void StartEndDatePicker::endDateChangeAction()
{
    // The last second of the day, so the end date itself counts as part of the range.
    if (m_host)
        m_host->endDateChanged(QDateTime(m_endDatePicker->date(), QTime(23, 59, 59)));
}
