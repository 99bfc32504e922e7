/*
 * Gives one object two faces: the shell drives the tree through one base class, and the tree
 * controller calls back through the other. It owns the controller for its whole life and creates
 * the view only when asked. The delegate is borrowed and may be null, in which case the callbacks
 * fall back to defaults.
 */
#pragma once

#include "ClassTreeHost.h"
#include "ClassTreeLink.h"

#include <QPointer>

#include <memory>

class AppDelegate;
class ClassTreeController;
class VXPOutlineView;

// The class tree as the shell drives it, and the shell as the class tree sees its host.
class RostersTreeLink final : public ClassTreeLink, public ClassTreeHost {
public:
    RostersTreeLink();
    // Defined in the source file, where the controller's type is complete, as the unique_ptr needs
    // to delete it.
    ~RostersTreeLink() override;

    // The delegate answers the tree's questions about tabs and the upload tab; set before use.
    void setAppDelegate(AppDelegate* appDelegate) { m_appDelegate = appDelegate; }
    // Usable right after construction, which lets another part take the controller in its own
    // initialiser.
    ClassTreeController& controller() { return *m_controller; }

    // ClassTreeLink
    QWidget* view() override;
    void buildTree() override;
    void outlineSelected() override;
    void clearTree() override;
    void setupSorting() override;
    void setShouldColorStudents(bool on) override;
    void setMultipleSelection(bool on) override;
    void setDragAndDropAllowed(bool on) override;
    void closeAllButOneClass(const PeClassPtr& peClass) override;
    void updateSort() override;
    qint64 treeSortOrder() const override;
    void forgetLastShouldSelectClass() override;
    void selectClass(const PeClassPtr& peClass) override;

    // ClassTreeHost
    int currentTabSelected() const override;
    qint64 totalWorkoutsRecorded() const override;
    bool hasBadPedometerReads() const override;
    bool showBadUploadPedometerWarning() override;
    void clearWorkoutsRecordedTextField() override;
    void updateWorkoutsRecordedAddingCount(qint64 count) override;
    void updateReportsWithViewReported(bool viewReported) override;
    void instructorSelectedInOutline() override;
    void gradeSelectedInOutline() override;
    void peClassSelectedInOutline() override;
    void rosterSelectedInOutline(const RosterPtr& roster) override;
    void selectionClearedInOutline() override;

private:
    AppDelegate* m_appDelegate = nullptr;
    std::unique_ptr<ClassTreeController> m_controller;
    // Becomes null by itself when the window deletes the view.
    QPointer<VXPOutlineView> m_view;
};
