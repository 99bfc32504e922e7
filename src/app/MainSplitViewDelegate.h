#pragma once

class QSplitter;

// Holds the divider of the main window between the class tree and the tabs within its limits.
class MainSplitViewDelegate {
public:
    static double constrainMinCoordinate(double proposed, int subviewIndex);
    static double constrainMaxCoordinate(double proposed, int subviewIndex);
    // Keeps the first pane of `splitter` between the two limits.
    static void apply(QSplitter* splitter);
};
