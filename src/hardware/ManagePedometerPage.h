#pragma once

#include <QWidget>

class ManagePedometerView;
class QCheckBox;
class QLabel;
class QLineEdit;

// The widgets of the "Pedometer Setup" tab: the header, the big pedometer box, the status
// line, the ID-change line, the "Write New Number" check box and the next-number field. They
// show the controller's state and hand the teacher's clicks and edits to it.
class ManagePedometerPage : public QWidget {
    Q_OBJECT
public:
    explicit ManagePedometerPage(ManagePedometerView& controller, QWidget* parent = nullptr);

    // "Open 24 Display St" when installed, else the seven-segment face bundled with the program.
    static QString displayFontFamily();
    static constexpr int displayPointSize = 88;

    QLabel* pedometerBox() const { return m_box; }
    QLabel* statusLine() const { return m_status; }
    QCheckBox* assignIdCheckbox() const { return m_checkbox; }
    QLineEdit* nextNumberField() const { return m_next; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void fitBoxFont();

    ManagePedometerView& m_controller;
    QLabel* m_header = nullptr;
    QLabel* m_box = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_idUpdate = nullptr;
    QCheckBox* m_checkbox = nullptr;
    QLineEdit* m_next = nullptr;
};
