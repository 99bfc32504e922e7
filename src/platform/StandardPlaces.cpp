/*
 * Resolves folder paths in two ways: below g_root once overrideRoot has set one, otherwise from
 * what Qt reports for the platform. Paths are only put together here, not created.
 */
#include "StandardPlaces.h"

#include <QDir>
#include <QStandardPaths>

namespace {
QString g_root;

// With the root /work, the name Caches gives /work/Caches and location is ignored. Without a root
// the first reported location wins, or the home folder if there is none.
QString place(const char* name, QStandardPaths::StandardLocation location)
{
    if (!g_root.isEmpty())
        return QDir(g_root).filePath(QString::fromLatin1(name));
    const QStringList paths = QStandardPaths::standardLocations(location);
    return paths.isEmpty() ? QDir::homePath() : paths.first();
}
} // namespace

QString StandardPlaces::documents()
{
    return place("Documents", QStandardPaths::DocumentsLocation);
}

QString StandardPlaces::library()
{
    return place("Library", QStandardPaths::GenericConfigLocation);
}

QString StandardPlaces::caches()
{
    return place("Caches", QStandardPaths::GenericCacheLocation);
}

QString StandardPlaces::appSupport()
{
    return place("Application Support", QStandardPaths::GenericDataLocation);
}

QString StandardPlaces::temporary()
{
    if (!g_root.isEmpty())
        return QDir(g_root).filePath(QStringLiteral("tmp"));
    return QDir::tempPath();
}

void StandardPlaces::overrideRoot(const QString& root)
{
    g_root = root;
}
