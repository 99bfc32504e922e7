/*
 * Builds a pane of two check boxes that start from the stored defaults and write the user's
 * changes straight back, so there is no save step. The advanced reporting box also passes its
 * inverted state to the callback given to the constructor, for clicks but not for the initial
 * state.
 */
#include "GeneralPrefsViewController.h"

#include "AppManager.h"
#include "StandardDefaults.h"
#include "Strings.h"
#include "UserDefaults.h"

#include <QCheckBox>
#include <QVBoxLayout>

GeneralPrefsViewController::GeneralPrefsViewController(std::function<void(bool)> hideAdvancedColumns,
                                                       QWidget* parent)
    : QWidget(parent), m_hideAdvancedColumns(std::move(hideAdvancedColumns))
{
    setObjectName(QStringLiteral("GeneralPrefs"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);

    m_clearPedometerButton =
        new QCheckBox(Strings::localized(QStringLiteral("PREFS_CLEAR_PEDOMETER_AFTER_READING")), this);
    // Set before the connection below, so loading the stored value does not write it back.
    m_clearPedometerButton->setChecked(
        UserDefaults::shared().boolValue(DefaultsKey::clearPedometerAfterReading));
    // toggled also fires for a setChecked() from code, so such a change is stored here as well,
    // unlike with the box below.
    connect(m_clearPedometerButton, &QCheckBox::toggled, this, [](bool on) {
        UserDefaults::shared().setValue(DefaultsKey::clearPedometerAfterReading, on);
    });
    // Clearing pedometers is a choice only where the program allows it at all.
    m_clearPedometerButton->setVisible(!turnOffClearButton());
    layout->addWidget(m_clearPedometerButton);

    m_advancedReportingButton =
        new QCheckBox(Strings::localized(QStringLiteral("PREFS_ENABLE_ADVANCED_REPORTING")), this);
    m_advancedReportingButton->setChecked(
        UserDefaults::shared().boolValue(DefaultsKey::advancedReporting));
    // A user's click, not a programmatic state change, stores the choice and tells the reports.
    connect(m_advancedReportingButton, &QCheckBox::clicked, this,
            [this] { enableAdvanceReportingAction(m_advancedReportingButton); });
    layout->addWidget(m_advancedReportingButton);
    layout->addStretch(1);
    setMinimumSize(420, 120);
    resize(420, 120);
}

bool GeneralPrefsViewController::turnOffClearButton() const
{
    return !AppManager::shared().allowsClearingOfData();
}

void GeneralPrefsViewController::enableAdvanceReportingAction(QCheckBox* sender)
{
    if (!sender)
        return;
    const bool on = sender->isChecked();
    UserDefaults::shared().setValue(DefaultsKey::advancedReporting, on);
    // The callback takes "hide", not "show": with the box ticked, `on` is true and it gets false,
    // so the columns are not hidden.
    if (m_hideAdvancedColumns)
        m_hideAdvancedColumns(!on);
}
