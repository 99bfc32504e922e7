#pragma once

#include "DateField.h"

#include <QDateTime>
#include <QVariantMap>
#include <QWidget>

class QToolButton;
class ReportsHost;

// The start and end date fields above the report pages, kept in step with the date broadcast.
// Each field has a calendar button beside it (tags 100 and 200) that opens the date popover.
class StartEndDatePicker : public QWidget {
    Q_OBJECT
public:
    explicit StartEndDatePicker(ReportsHost* host, QWidget* parent = nullptr);

    DateField* startDatePicker() const { return m_startDatePicker; }
    DateField* endDatePicker() const { return m_endDatePicker; }
    QToolButton* startCalendarButton() const { return m_startButton; }
    QToolButton* endCalendarButton() const { return m_endButton; }

    // "NOTIFICATION_DATECHANGE": "date" goes into the start field for "startDate", else the end.
    void updateDates(const QVariantMap& userInfo);
    void setStartDate(const QDateTime& date);
    void setEndDate(const QDateTime& date);

    // The user's edit of a field, sent to the application.
    void startDateChangeAction();
    void endDateChangeAction();

private:

    ReportsHost* m_host;
    DateField* m_startDatePicker;
    DateField* m_endDatePicker;
    QToolButton* m_startButton;
    QToolButton* m_endButton;
};
