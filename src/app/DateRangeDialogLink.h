#pragma once

#include "DateRangeDialog.h"
#include "DateRangeLink.h"

#include <QPointer>

class AppDelegate;

// The stored report date range and the menu's date-range dialog, made on its first use and kept.
class DateRangeDialogLink final : public DateRangeLink {
public:
    DateRangeDialogLink();
    ~DateRangeDialogLink() override;

    void setAppDelegate(AppDelegate* appDelegate) { m_appDelegate = appDelegate; }

    QDateTime restoreDateRangeFromPreferences() override;
    QDateTime endOfToday() override { return DateRangeDialog::endOfToday(); }
    std::optional<QDateTime> showModal(QWidget* parentWindow) override;

private:
    AppDelegate* m_appDelegate = nullptr;
    // The window it is shown over owns the dialog and may delete it first.
    QPointer<DateRangeDialog> m_dialog;
};
