/*
 * Translates between the shell and the class tree controller in both directions. Calls from the
 * shell go straight to the controller, while the controller's questions and selection events go
 * through the delegate to the upload, reports and class setup parts. Without a delegate, questions
 * get a fixed answer and events are dropped. Only the delegate is tested for null, so the parts it
 * returns must be filled in.
 */
#include "RostersTreeLink.h"

#include "AppDelegate.h"
#include "ClassTreeController.h"
#include "VXPOutlineView.h"

// The controller receives this object as its host while construction is still under way.
RostersTreeLink::RostersTreeLink() : m_controller(std::make_unique<ClassTreeController>(this)) {}

// The body runs before the members are destroyed, so an unplaced view goes before the controller
// it was built on.
RostersTreeLink::~RostersTreeLink()
{
    // The view belongs to the window once placed; one never placed is ours to remove.
    if (m_view && !m_view->parent())
        delete m_view;
}

QWidget* RostersTreeLink::view()
{
    // Built on first request and then reused; if the window has destroyed the view, the pointer is
    // null again and a new one is made.
    if (!m_view)
        m_view = new VXPOutlineView(m_controller.get());
    return m_view;
}

void RostersTreeLink::buildTree()
{
    // Without a delegate there is no data model, which gives the same call as clearTree().
    m_controller->buildTree(m_appDelegate ? m_appDelegate->dataModel() : nullptr);
}

void RostersTreeLink::outlineSelected()
{
    m_controller->outlineSelected(false);
}

void RostersTreeLink::clearTree()
{
    m_controller->buildTree(nullptr);
}

void RostersTreeLink::setupSorting()
{
    m_controller->applyStoredSortOrder();
}

void RostersTreeLink::setShouldColorStudents(bool on)
{
    m_controller->setShouldColorStudents(on);
}

void RostersTreeLink::setMultipleSelection(bool on)
{
    m_controller->setAllowsMultipleSelection(on);
}

void RostersTreeLink::setDragAndDropAllowed(bool on)
{
    m_controller->setDragAndDropAllowed(on);
}

void RostersTreeLink::closeAllButOneClass(const PeClassPtr& peClass)
{
    m_controller->closeAllButOneClass(peClass);
}

void RostersTreeLink::updateSort()
{
    m_controller->updateSort();
}

qint64 RostersTreeLink::treeSortOrder() const
{
    return m_controller->treeSortOrder();
}

void RostersTreeLink::selectClass(const PeClassPtr& peClass)
{
    m_controller->selectClass(peClass);
}

void RostersTreeLink::forgetLastShouldSelectClass()
{
    m_controller->forgetLastShouldSelectClass();
}

int RostersTreeLink::currentTabSelected() const
{
    // With no delegate the tree behaves as if the class setup tab were showing.
    return m_appDelegate ? m_appDelegate->currentTabSelected() : ClassSetupTab;
}

qint64 RostersTreeLink::totalWorkoutsRecorded() const
{
    return m_appDelegate ? m_appDelegate->parts().upload->totalWorkoutsRecorded() : 0;
}

bool RostersTreeLink::hasBadPedometerReads() const
{
    return m_appDelegate && m_appDelegate->parts().upload->hasBadPedometerReads();
}

void RostersTreeLink::updateWorkoutsRecordedAddingCount(qint64 count)
{
    if (m_appDelegate)
        m_appDelegate->parts().upload->updateWorkoutsRecordedAddingCount(count);
}

bool RostersTreeLink::showBadUploadPedometerWarning()
{
    // Answers true when there is no delegate to put the question to.
    return m_appDelegate ? m_appDelegate->parts().upload->showBadUploadPedometerWarning() : true;
}

void RostersTreeLink::clearWorkoutsRecordedTextField()
{
    if (m_appDelegate)
        m_appDelegate->parts().upload->clearWorkoutsRecordedTextField();
}

void RostersTreeLink::updateReportsWithViewReported(bool viewReported)
{
    if (m_appDelegate)
        m_appDelegate->parts().reports->updateReportsWithViewReported(viewReported);
}

// The "Class Setup" tab follows every selection, on whichever tab it happens.
void RostersTreeLink::instructorSelectedInOutline()
{
    if (m_appDelegate)
        m_appDelegate->parts().classSetup->instructorSelectedInOutline();
}

void RostersTreeLink::gradeSelectedInOutline()
{
    if (m_appDelegate)
        m_appDelegate->parts().classSetup->gradeSelectedInOutline();
}

void RostersTreeLink::peClassSelectedInOutline()
{
    if (m_appDelegate)
        m_appDelegate->parts().classSetup->peClassSelectedInOutline();
}

void RostersTreeLink::rosterSelectedInOutline(const RosterPtr& roster)
{
    if (m_appDelegate)
        m_appDelegate->parts().classSetup->rosterSelectedInOutline(roster);
}

void RostersTreeLink::selectionClearedInOutline()
{
    if (m_appDelegate)
        m_appDelegate->parts().classSetup->selectionClearedInOutline();
}
