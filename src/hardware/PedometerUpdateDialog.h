#pragma once

#include <QDialog>

class PedometerUpdateWindow;
class QLabel;
class QProgressBar;
class QPushButton;

// The window of the pedometer firmware update, a sheet on the main window. It shows the state
// of its PedometerUpdateWindow and forwards the two buttons.
class PedometerUpdateDialog : public QDialog {
    Q_OBJECT
public:
    PedometerUpdateDialog(PedometerUpdateWindow& update, QWidget* parent);

    QPushButton* startButton() const { return m_start; }
    QPushButton* cancelButton() const { return m_cancel; }
    QLabel* statusLabel() const { return m_status; }
    QLabel* radioLabel() const { return m_radio; }
    QProgressBar* progressIndicator() const { return m_progress; }

protected:
    // Escape or the close box count as Cancel, and only while Cancel could be pressed.
    void reject() override;

private:
    void refresh();

    PedometerUpdateWindow& m_update;
    QLabel* m_title;
    QLabel* m_description;
    QLabel* m_status;
    QLabel* m_radio;
    QProgressBar* m_progress;
    QPushButton* m_start;
    QPushButton* m_cancel;
};
