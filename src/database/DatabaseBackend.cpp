/*
 * Hands out the installed backend when there is one, else a DataLayerBackend built on first
 * request.
 */
#include "DatabaseBackend.h"

#include "DataLayerBackend.h"

namespace {
DatabaseBackend* g_installed = nullptr;
}

DatabaseBackend& DatabaseBackend::shared()
{
    if (g_installed)
        return *g_installed;
    static DataLayerBackend backend;
    return backend;
}

void DatabaseBackend::setShared(DatabaseBackend* backend)
{
    g_installed = backend;
}
