#pragma once

#include <QFileDialog>
#include <QString>

// The save panel of the program. Qt's own dialog reads a name holding double quotes as a list
// of quoted names and would save under one of them; here the name field is always one name, so
// the file is made exactly as it was typed, or refused with a message.
class SaveFileDialog : public QFileDialog {
    Q_OBJECT
public:
    SaveFileDialog(QWidget* parent, const QString& caption, const QString& directory,
                   const QString& requiredSuffix);

    // The chosen file, with the required suffix; empty until the dialog was accepted.
    QString chosenPath() const;
    // The file a typed name stands for in the dialog's folder, with the required suffix.
    static QString pathForTypedName(const QString& folder, const QString& typed, const QString& requiredSuffix);

public slots:
    void accept() override;

private:
    QString m_requiredSuffix;
    QString m_typedPath;
};
