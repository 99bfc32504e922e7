#pragma once

#include "ModelTypes.h"
#include "StudentWrapper.h"

#include <QList>

class QWidget;

// What the shell asks of the "Class Setup" tab: its page, an edit in progress ended before
// anything else happens, the tree's selection callbacks, and the class list's hand-over.
// Until the tab is linked in, it has no page and nothing happens.
class ClassSetupTabLink {
public:
    virtual ~ClassSetupTabLink() = default;
    virtual QWidget* view() { return nullptr; }
    virtual void commitEdits() {}
    virtual void instructorSelectedInOutline() {}
    virtual void gradeSelectedInOutline() {}
    virtual void peClassSelectedInOutline() {}
    virtual void rosterSelectedInOutline(const RosterPtr& roster) { (void)roster; }
    virtual void selectionClearedInOutline() {}
    // Adds the rows to the selected class; false (with `failedRow` set) when the import stopped.
    virtual bool addStudentsToCurrentClass(const QList<StudentWrapper>& rows, StudentWrapper* failedRow)
    {
        (void)rows;
        (void)failedRow;
        return false;
    }
};
