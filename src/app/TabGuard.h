#pragma once

#include <QString>

// Decides whether a tab may be selected and sets the program up once it was.
class TabGuard {
public:
    virtual ~TabGuard() = default;
    virtual bool shouldSelectTab(int index, const QString& label) = 0;
    virtual void didSelectTab(int index) = 0;
};
