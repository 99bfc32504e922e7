#pragma once

#include <QDateTime>
#include <QWidget>

#include <functional>

class QCalendarWidget;
class ReportsHost;

// The content of the date popover: one calendar that changes the start date (type 0), the end
// date (type 1) or, for any other type, the end date as well.
class DatePickerViewController : public QWidget {
    Q_OBJECT
public:
    using Poster = std::function<void(const QString&, const QVariantMap&)>;
    DatePickerViewController(ReportsHost* host, Poster poster, QWidget* parent = nullptr);

    QCalendarWidget* datePicker() const { return m_datePicker; }
    qint64 datetype() const { return m_datetype; }
    void setCurrentDate(const QDateTime& date, qint64 dateType);
    void pickerChangeDateAction();

private:
    ReportsHost* m_host;
    Poster m_poster;
    QCalendarWidget* m_datePicker;
    qint64 m_datetype = 2;
};
