/*
 * Turns a day chosen in the calendar into a start or end date-time and reports it to the host
 * first, then to the poster. The type given to setCurrentDate decides which end of the range later
 * choices change.
 */
#include "DatePickerViewController.h"

#include "ReportsHost.h"

#include <QCalendarWidget>
#include <QVBoxLayout>

DatePickerViewController::DatePickerViewController(ReportsHost* host, Poster poster, QWidget* parent)
    : QWidget(parent), m_host(host), m_poster(std::move(poster))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    m_datePicker = new QCalendarWidget(this);
    layout->addWidget(m_datePicker);
    // Every click on a day is a choice, as in a picker that acts on each mouse press.
    connect(m_datePicker, &QCalendarWidget::clicked, this, [this] { pickerChangeDateAction(); });
    connect(m_datePicker, &QCalendarWidget::activated, this, [this] { pickerChangeDateAction(); });
}

void DatePickerViewController::setCurrentDate(const QDateTime& date, qint64 dateType)
{
    m_datetype = dateType;
    // Setting the day in code emits neither clicked nor activated, so this reports nothing.
    m_datePicker->setSelectedDate(date.date());
}

void DatePickerViewController::pickerChangeDateAction()
{
    const QDate day = m_datePicker->selectedDate();
    const bool start = m_datetype == 0;
    // An end date takes the day's last second, so that the chosen day itself lies within the
    // range.
    const QDateTime date = start ? day.startOfDay() : QDateTime(day, QTime(23, 59, 59));
    if (m_host) {
        if (start)
            m_host->startDateChanged(date);
        else
            m_host->endDateChanged(date);
    }
    if (m_poster)
        m_poster(QStringLiteral("NOTIFICATION_DATECHANGE"),
                 {{QStringLiteral("name"), start ? QStringLiteral("startDate") : QStringLiteral("endDate")},
                  {QStringLiteral("date"), date}});
}
