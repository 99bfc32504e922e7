#pragma once

#include <QString>

class QWidget;

// The application delegate as the database file dialogs see it: the dialogs hand the chosen
// file on for validation, and ask for the open panel, without knowing the delegate itself.
class DatabaseFileDelegate {
public:
    virtual ~DatabaseFileDelegate() = default;

    // The open panel for one existing "db" file, followed by validation.
    virtual void openDatabaseFile() = 0;
    // Opens the file and acts on the open result.
    virtual void validateVersionFromDatabasePath(const QString& path) = 0;
    // Closes the open database when it is the file at `path`, so that file can be rewritten.
    virtual void releaseDatabaseAt(const QString& path) = 0;

    // The application's delegate, or nothing before it exists.
    static DatabaseFileDelegate* current();
    static void setCurrent(DatabaseFileDelegate* delegate);
};
