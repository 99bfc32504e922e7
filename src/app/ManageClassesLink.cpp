#include "ManageClassesLink.h"

#include "ClassSetupView.h"
#include "ClassTreeController.h"

ManageClassesLink::ManageClassesLink(ClassTreeController& tree) : m_tree(tree), m_controller(tree) {}

ManageClassesLink::~ManageClassesLink()
{
    // The page belongs to the window once placed; one never placed is ours to remove.
    if (m_view && !m_view->parent())
        delete m_view;
}

QWidget* ManageClassesLink::view()
{
    if (!m_view)
        m_view = new ClassSetupView(m_controller);
    return m_view;
}

bool ManageClassesLink::addStudentsToCurrentClass(const QList<StudentWrapper>& rows, StudentWrapper* failedRow)
{
    return m_tree.addStudentsToCurrentClass(rows, failedRow);
}
