/*
 * Handles names with double quotes itself and leaves every other name to QFileDialog. The quoted
 * route makes its own checks for a folder, a missing parent and an overwrite, then stores the path
 * in m_typedPath, which chosenPath prefers over the base selection.
 */
#include "SaveFileDialog.h"

#include "Strings.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>

SaveFileDialog::SaveFileDialog(QWidget* parent, const QString& caption, const QString& directory,
                               const QString& requiredSuffix)
    : QFileDialog(parent, caption, directory)
    , m_requiredSuffix(requiredSuffix)
{
    setAcceptMode(QFileDialog::AcceptSave);
}

// With the suffix csv, notes.txt becomes notes.txt.csv while notes.CSV stays as it is. An absolute
// typed path ignores folder.
QString SaveFileDialog::pathForTypedName(const QString& folder, const QString& typed, const QString& requiredSuffix)
{
    QString path = QDir(folder).absoluteFilePath(typed);
    if (!requiredSuffix.isEmpty() && QFileInfo(path).suffix().compare(requiredSuffix, Qt::CaseInsensitive) != 0)
        path += QLatin1Char('.') + requiredSuffix;
    return path;
}

QString SaveFileDialog::chosenPath() const
{
    if (result() != QDialog::Accepted)
        return QString();
    if (!m_typedPath.isEmpty())
        return m_typedPath;
    const QStringList files = selectedFiles();
    if (files.isEmpty())
        return QString();
    // selectedFiles gives absolute paths, so the empty folder has no effect and the call only adds
    // a missing suffix.
    return pathForTypedName(QString(), files.first(), m_requiredSuffix);
}

void SaveFileDialog::accept()
{
    // Forget the path of an earlier run, or chosenPath would return it after a later unquoted
    // choice.
    m_typedPath.clear();
    // Only the widget dialog splits quoted text; a platform dialog hands over its one name.
    auto* nameField = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QString typed = nameField && nameField->isVisibleTo(this) ? nameField->text() : QString();
    if (!typed.contains(QLatin1Char('"'))) {
        QFileDialog::accept();
        return;
    }
    const QString path = pathForTypedName(directory().absolutePath(), typed, m_requiredSuffix);
    const QFileInfo info(path);
    if (info.isDir()) {
        setDirectory(path);
        // nameField is not null here: without it typed is empty and the base class took over
        // above.
        nameField->clear();
        return;
    }
    if (!info.dir().exists()) {
        QMessageBox::warning(this, windowTitle(),
                             Strings::localized(QStringLiteral("SAVE_PANEL_NO_FOLDER"))
                                 .arg(QDir::toNativeSeparators(info.absolutePath())));
        return;
    }
    if (info.exists() && !testOption(QFileDialog::DontConfirmOverwrite)) {
        const auto answer = QMessageBox::warning(
            this, windowTitle(),
            Strings::localized(QStringLiteral("SAVE_PANEL_REPLACE")).arg(info.fileName()),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes)
            return;
    }
    m_typedPath = path;
    // Calls QDialog directly because QFileDialog::accept would parse the quotes after all.
    QDialog::accept();
}
