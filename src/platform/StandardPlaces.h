#pragma once

#include <QString>

// The user's standard folders. Tests point them all below one temporary folder.
namespace StandardPlaces {
QString documents();
QString library();
QString caches();      // the user's cache root, without the application's own folder
QString appSupport();  // the user's application-data root, without the application's own folder
QString temporary();

// Every place becomes a folder below `root` (Documents, Library, Caches, Application Support,
// tmp); an empty root returns to the user's real folders.
void overrideRoot(const QString& root);
}
