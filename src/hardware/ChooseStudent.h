#pragma once

#include "ChooseStudentDelegate.h"
#include "ModelTypes.h"
#include "PedometerData.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class ChooseStudentDialog;
class DataModel;
class QWidget;

// The choice behind the choose-student dialog: a Zento reading whose roster entry could not be
// found is given to a student of any class, or to a new student of a chosen class. It holds the
// four cascading lists, the typed texts, the OK button's state and the instruction text, and
// stores the workout; the window only shows this state and forwards the user's input, so the
// whole choice runs without a display.
class ChooseStudent : public QObject {
    Q_OBJECT
public:
    enum Combo { InstructorCombo, GradeCombo, ClassCombo, RosterCombo };

    static QString instructionText();
    static QString invalidChoiceText();

    ChooseStudent(const PedometerData& data, qint64 pedometerNum, quint8 spm, ChooseStudentDelegate* delegate,
                  DataModel* dataModel, QWidget* parent = nullptr);
    ~ChooseStudent() override;

    // The class tree selects the class of the chosen entry (the application delegate's selectClass).
    void setSelectClass(std::function<void(const PeClassPtr&)> selectClass) { m_selectClass = std::move(selectClass); }

    // Fills the dialog from the current selection.
    void windowDidLoad();
    // Makes and shows the window (a floating, non-modal child of the parent) and fills it.
    void showWindow();
    void bringToFront();
    void close();
    bool isOpen() const { return m_open; }
    ChooseStudentDialog* window() const;

    void OKPressed();
    void CancelPressed();

    // The combo boxes' data source.
    QString objectValueForItemAtIndex(Combo combo, int index) const;
    int numberOfItemsInComboBox(Combo combo) const;
    // The user picked an item (-1: none); the lists below it follow.
    void selectItem(Combo combo, int index);
    // The user typed into a combo box; a text that is not the picked item's drops the pick.
    void setComboText(Combo combo, const QString& text);
    // Editing of a field ended.
    void textShouldEndEditing();

    int selectedIndex(Combo combo) const { return m_selected[combo]; }
    QString comboText(Combo combo) const { return m_text[combo]; }
    bool isOKEnabled() const { return m_okEnabled; }
    QString instructionLabel() const { return m_instruction; }
    bool assignPedometer() const { return m_assignPedometer; }
    void setAssignPedometer(bool on);

    QList<InstructorPtr> instructors() const { return m_instructors; }
    QList<GradePtr> grades() const { return m_grades; }
    QList<PeClassPtr> peClasses() const { return m_peClasses; }
    QList<RosterPtr> rosters() const { return m_rosters; }
    qint64 pedometerNumber() const { return m_pedometerNumber; }
    const PedometerData& pedometerData() const { return m_pedometerData; }
    quint8 spm() const { return m_spm; }

    // "Ann  Marie Lee " -> ("Ann", "Marie Lee"): trimmed, split at runs of blanks, the rest joined
    // with single blanks.
    static std::pair<QString, QString> splitName(const QString& typed);

signals:
    // Something the window shows changed.
    void changed();
    void raised();
    void closed();

private:
    RosterPtr rosterForChoice(const PeClassPtr& peClass);
    static QList<RosterPtr> sortedRosters(QList<RosterPtr> rosters);
    void setInstruction(const QString& text);

    QList<InstructorPtr> m_instructors;
    QList<GradePtr> m_grades;
    QList<PeClassPtr> m_peClasses;
    QList<RosterPtr> m_rosters;
    qint64 m_pedometerNumber;
    PedometerData m_pedometerData;
    quint8 m_spm;
    QPointer<QWidget> m_parent;
    ChooseStudentDelegate* m_delegate;
    DataModel* m_dataModel;
    std::function<void(const PeClassPtr&)> m_selectClass;

    int m_selected[4] = {-1, -1, -1, -1};
    QString m_text[4];
    bool m_okEnabled = false;
    bool m_assignPedometer = true;
    QString m_instruction;
    bool m_open = false;
    bool m_cancelAsked = false;
    // A student made by an OK whose store then failed, so a second OK does not make another.
    RosterPtr m_createdRoster;
    QString m_createdName;
    QPointer<ChooseStudentDialog> m_window;
};
