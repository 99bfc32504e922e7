#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

#include <QCheckBox>

// The General pane: clearing pedometers after reading (shown only where clearing is allowed)
// and the switch for the workouts report's advanced columns.
class GeneralPrefsViewController : public QWidget {
    Q_OBJECT
public:
    // `hideAdvancedColumns` reaches the reports' hideAdvancedWorkoutReportCheckboxes.
    explicit GeneralPrefsViewController(std::function<void(bool)> hideAdvancedColumns,
                                        QWidget* parent = nullptr);

    // True when clearing of pedometer data is not allowed.
    bool turnOffClearButton() const;
    QCheckBox* clearPedometerButton() const { return m_clearPedometerButton; }
    QCheckBox* advancedReportingButton() const { return m_advancedReportingButton; }

    void enableAdvanceReportingAction(QCheckBox* sender);

private:
    QPointer<QCheckBox> m_clearPedometerButton;
    QCheckBox* m_advancedReportingButton = nullptr;
    std::function<void(bool)> m_hideAdvancedColumns;
};
