#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

// The alerts about the database file, the panel that makes a new empty database, and the
// stored reference to the open file. Everything is class-level; the decisions that follow an
// alert's answer belong to the application delegate.
class DBFileManager {
public:
    using Callback = std::function<void(int response)>;

    // Save panel for a new "db" file; makes an empty database there and has it validated.
    static void createNewDatabaseFileDialogInWindow(QWidget* window);
    // "Find other" leads to the open panel, "create new" to the save panel on `window`.
    static void presentNoDbLoadedAlertDialogInWindow(QWidget* window);
    static void presentOldVersionWarningWithCallback(const Callback& callback);
    static void presentNewVersionWarningWithCallback(const Callback& callback);
    // The reason, when given, is shown below the message.
    static void presentCouldntConvertMessage(const QString& reason = QString());
    // No database could be made at `path`; answered like the no-database alert.
    static void presentCouldntCreateAlertDialogInWindow(QWidget* window, const QString& path);

    // A null datum removes the stored reference.
    static void saveBookMarkWithData(const QByteArray& data);
    // On this platform the reference is the file's absolute path; null for anything but a
    // local file.
    static QByteArray bookmarkDataFromUrl(const QUrl& url);
    // The file the data names, or an empty URL. The file need not exist any more.
    static QUrl databaseFilePathFromBookmark(const QByteArray& data);

    static QString bookmarkKey();

    // Where the open and save panels for database files start: the open database's folder, or
    // Documents while none is open.
    static QString databaseDialogFolder();
    // The name of the file type in those panels' filter.
    static QString databaseFileTypeName();
    // SQLite keeps a journal beside the file under its name plus "-journal", and a file name
    // may be 255 bytes long: a database name, with its ".db", may be this long at most.
    static constexpr int maxDatabaseNameBytes = 247;
};
