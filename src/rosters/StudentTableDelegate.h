#pragma once

// What the student table asks of its owner: a click in the warning column, and a new
// student when Tab leaves the last editable column.
class StudentTableDelegate {
public:
    virtual ~StudentTableDelegate() = default;
    virtual void warningClicked(int row) = 0;
    virtual void createNewStudent() = 0;
};
