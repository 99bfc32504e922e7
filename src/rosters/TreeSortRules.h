#pragma once

#include "ModelTypes.h"

#include <QtGlobal>

// The order of sibling rows in the class tree: instructors, grades and classes by name;
// students by last or first name, or, on the upload tab once a workout was counted, by their
// reading state, larger first. Names compare without regard to letter case.
class TreeSortRules {
public:
    struct Mode {
        qint64 treeSortOrder = 1;      // 1 last name first, 0 first name first
        bool byReadingState = false;   // the upload tab with at least one recorded workout
    };

    // -1 the first goes first, 0 same place, 1 the second goes first.
    static int compare(const ModelObjectPtr& a, const ModelObjectPtr& b, const Mode& mode);
};
