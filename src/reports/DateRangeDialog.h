#pragma once

#include "DateField.h"

#include <QDateTime>
#include <QDialog>
#include <QLocale>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

class QCalendarWidget;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

// The date-range dialog of the menu: nine range options, remembered in the user defaults, and
// the start date each one gives. Start-up restores the remembered option without the dialog.
class DateRangeDialog : public QDialog {
    Q_OBJECT
public:
    explicit DateRangeDialog(QWidget* parent = nullptr);
    ~DateRangeDialog() override;

    static const QStringList& options();
    static const QStringList& units();
    // The prompt beside the number field; "" for a unit outside the list.
    static QString promptForUnit(const QString& unit);
    // The largest number the field takes for a unit.
    static int maximumOffsetForUnit(const QString& unit);

    // Runs the dialog modally over the parent window; the chosen start date, or nothing after
    // Cancel or closing.
    std::optional<QDateTime> showModal(QWidget* parentWindow);

    // The start date for the stored choice, as start-up uses it: a fixed start date and an
    // option outside the list give "Last Week".
    static std::optional<QDateTime> restoreDateRangeFromPreferences();
    static std::optional<QDateTime> restoreDateRangeFromPreferences(const QDate& today, const QLocale& locale);
    // Today at 23:59:59.
    static QDateTime endOfToday();
    // Nothing for "Fixed Start Date" and for a text outside the lists.
    static std::optional<QDateTime> calculateStartDateUsingOption(const QString& option, const QString& units,
                                                                  qint64 offset);
    static std::optional<QDateTime> calculateStartDateUsingOption(const QString& option, const QString& units,
                                                                  qint64 offset, const QDate& today,
                                                                  const QLocale& locale);

    // Where "NOTIFICATION_DATECHANGE" goes when OK chooses a start date.
    void setNotificationPoster(std::function<void(const QString&, const QVariantMap&)> poster)
    {
        m_poster = std::move(poster);
    }

    // The dialog's steps, open to tests without running it modally.
    void loadFromPreferences();
    void okClicked();
    void cancelClicked();
    void updateOptionsCombo(const QString& option);
    void updateUnitsCombo(const QString& unit);
    void calendarButtonClicked();
    void calendarClicked();
    std::optional<QDateTime> result() const { return m_result; }

    QComboBox* optionsCombo() const { return m_optionsCombo; }
    QComboBox* unitsCombo() const { return m_unitsCombo; }
    QSpinBox* numericText() const { return m_numericText; }
    DateField* datePicker() const { return m_datePicker; }
    QLabel* enterNumberPrompt() const { return m_enterNumberPrompt; }
    QLabel* fixedStartDatePrompt() const { return m_fixedStartDatePrompt; }
    QLabel* dateUnitsPrompt() const { return m_dateUnitsPrompt; }
    QPushButton* calendarButton() const { return m_calendarButton; }
    QDialog* calendarSheet() const { return m_calendarSheet; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    QComboBox* m_optionsCombo = nullptr;
    QComboBox* m_unitsCombo = nullptr;
    QSpinBox* m_numericText = nullptr;
    DateField* m_datePicker = nullptr;
    QLabel* m_enterNumberPrompt = nullptr;
    QLabel* m_fixedStartDatePrompt = nullptr;
    QLabel* m_dateUnitsPrompt = nullptr;
    QPushButton* m_calendarButton = nullptr;
    QDialog* m_calendarSheet = nullptr;
    QCalendarWidget* m_calendar = nullptr;
    std::optional<QDateTime> m_result;
    std::function<void(const QString&, const QVariantMap&)> m_poster;
};
