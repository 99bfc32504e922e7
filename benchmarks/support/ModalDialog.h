#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>

// The modal dialog that the next step opens is closed as soon as it shows, as a user who cancels
// it would: call before the step that runs the dialog.
inline void rejectNextModalDialog()
{
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
}
