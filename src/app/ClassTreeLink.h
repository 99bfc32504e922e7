#pragma once

#include "ModelTypes.h"
#include "StandardDefaults.h"
#include "UserDefaults.h"

class QWidget;

// What the shell asks of the class tree: its view in the left pane, the build after a file was
// loaded, and the modes each tab sets. Until the tree is linked in, nothing happens.
class ClassTreeLink {
public:
    virtual ~ClassTreeLink() = default;
    virtual QWidget* view() { return nullptr; }
    // Rebuilds the tree from the instructors of the open database.
    virtual void buildTree() {}
    // Copies the tree's selection into the app-wide selection.
    virtual void outlineSelected() {}
    // Empties the tree, for a database that was closed.
    virtual void clearTree() {}
    // Sorting of inserted nodes, set once at start-up.
    virtual void setupSorting() {}
    // Wires the tree's data source, delegate and expansion/selection observers.
    virtual void connectOutline() {}

    virtual void setShouldColorStudents(bool on) { (void)on; }
    virtual void setMultipleSelection(bool on) { (void)on; }
    virtual void setDragAndDropAllowed(bool on) { (void)on; }
    virtual void closeAllButOneClass(const PeClassPtr& peClass) { (void)peClass; }
    virtual void updateSort() {}
    // The student order the tree sorts by (1 last name first, 0 first name first); without a
    // tree, the stored choice.
    virtual qint64 treeSortOrder() const
    {
        return UserDefaults::shared().intValue(DefaultsKey::sortOrder) != 0 ? 1 : 0;
    }
    // A new bad-read list: the upload tab's selection guard asks again.
    virtual void forgetLastShouldSelectClass() {}
    // Selects the class in the tree, as a click on it would.
    virtual void selectClass(const PeClassPtr& peClass) { (void)peClass; }
};
