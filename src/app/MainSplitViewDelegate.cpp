/*
 * Limits the first pane to between 218 and 500 pixels through its own minimum and maximum width,
 * whatever divider position is proposed. The pane must already be in the splitter, or apply() does
 * nothing.
 */
#include "MainSplitViewDelegate.h"

#include <QSplitter>
#include <QWidget>

namespace {
constexpr double kMinimum = 218.0;
constexpr double kMaximum = 500.0;
}

double MainSplitViewDelegate::constrainMinCoordinate(double, int)
{
    return kMinimum;
}

double MainSplitViewDelegate::constrainMaxCoordinate(double, int)
{
    return kMaximum;
}

void MainSplitViewDelegate::apply(QSplitter* splitter)
{
    if (!splitter || splitter->count() == 0)
        return;
    QWidget* first = splitter->widget(0);
    first->setMinimumWidth(int(constrainMinCoordinate(0, 0)));
    first->setMaximumWidth(int(constrainMaxCoordinate(0, 0)));
    splitter->setCollapsible(0, false);
}
