#include "DateRangeDialogLink.h"

#include "AppDelegate.h"
#include "DateHelper.h"

DateRangeDialogLink::DateRangeDialogLink() = default;

DateRangeDialogLink::~DateRangeDialogLink()
{
    // Still there only when its window outlives the link; the dialog must not call back into it.
    delete m_dialog.data();
}

QDateTime DateRangeDialogLink::restoreDateRangeFromPreferences()
{
    if (const auto start = DateRangeDialog::restoreDateRangeFromPreferences())
        return *start;
    // Only a calendar that cannot form last week's first day gets here.
    return DateHelper::today().addDays(-7).startOfDay();
}

std::optional<QDateTime> DateRangeDialogLink::showModal(QWidget* parentWindow)
{
    if (!m_dialog) {
        m_dialog = new DateRangeDialog(parentWindow);
        m_dialog->setNotificationPoster([this](const QString& name, const QVariantMap& info) {
            if (m_appDelegate)
                m_appDelegate->parts().reports->postNotification(name, info);
        });
    }
    return m_dialog->showModal(parentWindow);
}
