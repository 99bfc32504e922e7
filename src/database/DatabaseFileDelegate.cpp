/*
 * Holds one process-wide delegate pointer that it does not own, null until set.
 */
#include "DatabaseFileDelegate.h"

namespace {
DatabaseFileDelegate* g_current = nullptr;
}

DatabaseFileDelegate* DatabaseFileDelegate::current()
{
    return g_current;
}

void DatabaseFileDelegate::setCurrent(DatabaseFileDelegate* delegate)
{
    g_current = delegate;
}
