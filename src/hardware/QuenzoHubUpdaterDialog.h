#pragma once

#include <QDialog>

class QuenzoHubUpdaterWindowController;
class QLabel;
class QProgressBar;
class QPushButton;

// The hub firmware updater's sheet on the main window. It shows the state of its controller
// and forwards Start and Cancel.
class QuenzoHubUpdaterDialog : public QDialog {
    Q_OBJECT
public:
    QuenzoHubUpdaterDialog(QuenzoHubUpdaterWindowController& controller, QWidget* parent);

    QPushButton* startButton() const { return m_start; }
    QPushButton* cancelButton() const { return m_cancel; }
    QLabel* statusLabel() const { return m_status; }
    QProgressBar* progressIndicator() const { return m_progress; }

protected:
    // Escape or the close box count as Cancel, and only while Cancel could be pressed.
    void reject() override;

private:
    void refresh();

    QuenzoHubUpdaterWindowController& m_controller;
    QLabel* m_title;
    QLabel* m_status;
    QProgressBar* m_progress;
    QPushButton* m_start;
    QPushButton* m_cancel;
};
