/*
 * Asks the user about the database file through modal alerts and a save panel, and turns the
 * answers into actions. Two of the alerts act on the answer themselves, leading to the delegate's
 * open panel or to the save panel; the two version warnings hand the button number to a callback.
 * Making a database keeps a fixed order: pick a path, check the name's length, have the delegate
 * release the file, rebuild the tables, have the delegate validate the result. The remaining
 * functions name the panels' folder and file type, and turn a file URL into stored bytes and back.
 */
#include "DBFileManager.h"

#include "AlertPresenter.h"
#include "DatabaseBackend.h"
#include "DatabaseFileDelegate.h"
#include "FileManagement.h"
#include "Strings.h"
#include "UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The order of `buttons` gives the response its meaning, so reordering a list means changing the
// code that reads the answer. A null `informative` leaves informativeText for the caller to fill,
// as the alerts with a path or a reason do.
Alert databaseAlert(AlertStyle style, const char* message, const char* informative,
                    std::initializer_list<const char*> buttons)
{
    Alert alert;
    alert.style = style;
    alert.messageText = Strings::localized(QString::fromLatin1(message));
    if (informative)
        alert.informativeText = Strings::localized(QString::fromLatin1(informative));
    for (const char* button : buttons)
        alert.buttons << Strings::localized(QString::fromLatin1(button));
    return alert;
}

// "Find other" and "create new", in that order, as the no-database and can't-create alerts
// offer them.
void actOnFindOrCreate(int response, QWidget* window)
{
    // Any other response does nothing. The old-version alert has conversion as its first button,
    // so its answer must not be passed here.
    if (response == AlertFirstButton) {
        if (auto* delegate = DatabaseFileDelegate::current())
            delegate->openDatabaseFile();
    } else if (response == AlertSecondButton) {
        DBFileManager::createNewDatabaseFileDialogInWindow(window);
    }
}

} // namespace

QString DBFileManager::bookmarkKey()
{
    return QStringLiteral("databaseBookmark");
}

QString DBFileManager::databaseDialogFolder()
{
    const QString open = DatabaseBackend::shared().databasePath();
    if (!open.isEmpty()) {
        const QFileInfo file(open);
        // The folder may have been removed or unmounted since the file was opened; the panel then
        // starts in Documents.
        if (file.absoluteDir().exists())
            return file.absolutePath();
    }
    return FileManagement::documentDirectoryPath();
}

QString DBFileManager::databaseFileTypeName()
{
    return Strings::localized(QStringLiteral("DATABASE_FILE_TYPE"));
}

void DBFileManager::createNewDatabaseFileDialogInWindow(QWidget* window)
{
    SavePanel panel;
    panel.title = Strings::localized(QStringLiteral("CREATE_NEW_DATABASE"));
    panel.prompt = panel.title;
    panel.requiredSuffix = QStringLiteral("db");
    panel.directory = databaseDialogFolder();
    panel.fileTypeName = databaseFileTypeName();
    const auto chosen = AlertPresenter::shared().runSavePanel(panel);
    if (!chosen || chosen->isEmpty())
        return;
    QString path = QFileInfo(*chosen).absoluteFilePath();
    // "school" becomes "school.db" and "school.txt" becomes "school.txt.db", while "school.DB"
    // stays as it is. This precedes the length check so that the added suffix is counted.
    if (QFileInfo(path).suffix().compare(QStringLiteral("db"), Qt::CaseInsensitive) != 0)
        path += QStringLiteral(".db");
    const QString name = QFileInfo(path).fileName();
    // Counted in UTF-8 bytes, not characters: 130 times "é" plus ".db" is 133 characters but 263
    // bytes, which is over the limit of 247.
    const qsizetype nameBytes = name.toUtf8().size();
    if (nameBytes > maxDatabaseNameBytes) {
        Alert alert;
        alert.style = AlertStyle::Warning;
        alert.messageText = Strings::localized(QStringLiteral("DATABASE_NAME_TOO_LONG_TITLE"));
        alert.informativeText = Strings::localized(QStringLiteral("DATABASE_NAME_TOO_LONG_MSG"))
                                    .arg(QString::number(maxDatabaseNameBytes), name, QString::number(nameBytes));
        alert.buttons = {Strings::localized(QStringLiteral("OK_BUTTON_TITLE"))};
        AlertPresenter::shared().runModal(alert);
        return;
    }

    auto* delegate = DatabaseFileDelegate::current();
    // The open file's tables are about to be dropped: nothing may keep showing or editing it.
    if (delegate)
        delegate->releaseDatabaseAt(path);
    // Read before the tables are made, because opening the path can create the file, and it would
    // then pass for one the user already had.
    const bool existed = QFileInfo::exists(path);
    if (!DatabaseBackend::shared().recreateTablesInFile(path)) {
        // A file the panel made and could not fill is of no use; a file the user chose to
        // replace is left as the failed attempt left it.
        if (!existed)
            QFile::remove(path);
        // This alert can start the save panel again, so the two functions may nest, one level for
        // each failed attempt.
        presentCouldntCreateAlertDialogInWindow(window, path);
        return;
    }
    if (delegate)
        delegate->validateVersionFromDatabasePath(path);
}

void DBFileManager::presentNoDbLoadedAlertDialogInWindow(QWidget* window)
{
    const int response = AlertPresenter::shared().runModal(
        databaseAlert(AlertStyle::Warning, "DATABASE_NOTLOADED_DATABASE", "DATABASE_INVALID_MSG",
                      {"FIND_OTHER_DATABASE", "CREATE_NEW_DATABASE"}));
    actOnFindOrCreate(response, window);
}

void DBFileManager::presentOldVersionWarningWithCallback(const Callback& callback)
{
    // The callback gets 1st button for convert, 2nd for create and 3rd for find. In the
    // new-version alert the 1st is find and the 2nd create, so the two callbacks must read the
    // same number differently.
    const int response = AlertPresenter::shared().runModal(
        databaseAlert(AlertStyle::Warning, "DATABASE_INVALID_DATABASE", "DATABASE_OLD_VERSION_MSG",
                      {"CONVERT_DATABASE", "CREATE_NEW_DATABASE", "FIND_OTHER_DATABASE"}));
    if (callback)
        callback(response);
}

void DBFileManager::presentNewVersionWarningWithCallback(const Callback& callback)
{
    const int response = AlertPresenter::shared().runModal(
        databaseAlert(AlertStyle::Warning, "DATABASE_INVALID_DATABASE",
                      "DATABASE_FUTURE_VERSION_MSG", {"FIND_OTHER_DATABASE", "CREATE_NEW_DATABASE"}));
    if (callback)
        callback(response);
}

void DBFileManager::presentCouldntConvertMessage(const QString& reason)
{
    Alert alert = databaseAlert(AlertStyle::Informational, "DATABASE_CONVERSION_NO_CONVERT", nullptr, {"OK_BUTTON_TITLE"});
    if (!reason.isEmpty())
        alert.informativeText = QStringLiteral("Reason: %1.").arg(reason);
    AlertPresenter::shared().runModal(alert);
}

void DBFileManager::presentCouldntCreateAlertDialogInWindow(QWidget* window, const QString& path)
{
    Alert alert = databaseAlert(AlertStyle::Warning, "DATABASE_CREATE_FAILED", nullptr,
                                {"FIND_OTHER_DATABASE", "CREATE_NEW_DATABASE"});
    alert.informativeText =
        Strings::localized(QStringLiteral("DATABASE_CREATE_FAILED_MSG")).arg(QDir::toNativeSeparators(path));
    actOnFindOrCreate(AlertPresenter::shared().runModal(alert), window);
}

void DBFileManager::saveBookMarkWithData(const QByteArray& data)
{
    // Empty data counts like null data, so what bookmarkDataFromUrl returns for a refused URL
    // clears the entry.
    if (data.isEmpty())
        UserDefaults::shared().remove(bookmarkKey());
    else
        UserDefaults::shared().setValue(bookmarkKey(), data);
}

QByteArray DBFileManager::bookmarkDataFromUrl(const QUrl& url)
{
    if (!url.isValid() || !url.isLocalFile())
        return {};
    const QString path = url.toLocalFile();
    if (path.isEmpty())
        return {};
    return QFileInfo(path).absoluteFilePath().toUtf8();
}

QUrl DBFileManager::databaseFilePathFromBookmark(const QByteArray& data)
{
    if (data.isEmpty())
        return {};
    const QString path = QString::fromUtf8(data);
    // A relative path would depend on the current working directory, so it is treated as no
    // reference.
    if (!QDir::isAbsolutePath(path))
        return {};
    return QUrl::fromLocalFile(QDir::cleanPath(path));
}
