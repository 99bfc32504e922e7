/*
 * Passes the shell's calls for the tab on to the controller, except adding students, which goes
 * straight to the class tree. The page is made on the first call of view() and reused while it
 * lives.
 */
#pragma once

#include "ClassSetupTabLink.h"
#include "ManageClassesController.h"

#include <QPointer>

class ClassSetupView;
class ClassTreeController;

// The "Class Setup" tab as the shell drives it: the controller over the class tree and its page.
class ManageClassesLink final : public ClassSetupTabLink {
public:
    explicit ManageClassesLink(ClassTreeController& tree);
    ~ManageClassesLink() override;

    ManageClassesController& controller() { return m_controller; }
    void setWindow(QWidget* window) { m_controller.setWindow(window); }

    QWidget* view() override;
    void commitEdits() override { m_controller.commitEdits(); }
    void instructorSelectedInOutline() override { m_controller.instructorSelectedInOutline(); }
    void gradeSelectedInOutline() override { m_controller.gradeSelectedInOutline(); }
    void peClassSelectedInOutline() override { m_controller.peClassSelectedInOutline(); }
    void rosterSelectedInOutline(const RosterPtr& roster) override { m_controller.rosterSelectedInOutline(roster); }
    void selectionClearedInOutline() override { m_controller.selectionClearedInOutline(); }
    bool addStudentsToCurrentClass(const QList<StudentWrapper>& rows, StudentWrapper* failedRow) override;

private:
    // Held by reference, so the tree must outlive this link.
    ClassTreeController& m_tree;
    ManageClassesController m_controller;
    // Becomes null by itself when the window destroys the page, so the destructor cannot delete it
    // a second time.
    QPointer<ClassSetupView> m_view;
};
