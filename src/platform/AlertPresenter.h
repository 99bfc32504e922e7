#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

enum class AlertStyle { Warning, Informational, Critical };

// Button answers, in the order the buttons were added.
enum AlertResponse : int {
    AlertFirstButton = 1000,
    AlertSecondButton = 1001,
    AlertThirdButton = 1002,
};

struct Alert {
    AlertStyle style = AlertStyle::Warning;
    QString messageText;
    QString informativeText;
    QStringList buttons; // first is the default (Return); empty means one "OK"
    QString windowTitle; // empty keeps the platform's
    // Long text shown read-only in a scrolling box under the message, unwrapped, at most as wide as the screen.
    QString scrollingText;
    // A check box under the text (the "do not show this again" kind); none while the text is
    // empty. The box starts as *checkBoxState and leaves its state there when the alert closes.
    QString checkBoxText;
    std::shared_ptr<bool> checkBoxState;
    bool selectableText = false; // the texts can be selected and copied
};

struct OpenPanel {
    QString title;
    QString message;
    QStringList allowedFileTypes; // suffixes without the dot; empty allows any
    QString directory;
    QString fileTypeName; // shown before the suffixes in the filter, e.g. "Varnix database"
};

struct SavePanel {
    QString title;
    QString message;
    QString prompt; // the confirm button's title; empty keeps the platform's
    QString directory;
    QString nameFieldValue;
    QString requiredSuffix; // "db" gives files ending in ".db"
    QString fileTypeName; // shown before the suffix in the filter, e.g. "Varnix database"
};

// Every alert and file panel of the program goes through the one presenter, so tests can
// script the user's answers.
class AlertPresenter {
public:
    virtual ~AlertPresenter() = default;

    // Runs the alert application-modally (holding the modal gate) and returns 1000, 1001, ...
    virtual int runModal(const Alert& alert) = 0;
    // Shows the alert window-modally; `done` gets the answer later. Holds back nothing.
    virtual void beginSheet(const Alert& alert, std::function<void(int)> done) = 0;
    // A sheet that its owner may change or close later. 0 means the presenter cannot track it.
    using SheetId = int;
    virtual SheetId beginTrackedSheet(const Alert& alert, std::function<void(int)> done)
    {
        beginSheet(alert, std::move(done));
        return 0;
    }
    virtual bool isSheetOpen(SheetId id) const { (void)id; return false; }
    virtual void setSheetInformativeText(SheetId id, const QString& text) { (void)id; (void)text; }
    // Closes the sheet as if the user had pressed the button answering `response`.
    virtual void endSheet(SheetId id, int response) { (void)id; (void)response; }

    // The chosen path, or nothing when cancelled. Both panels run application-modally.
    virtual std::optional<QString> runOpenPanel(const OpenPanel& panel) = 0;
    virtual std::optional<QString> runSavePanel(const SavePanel& panel) = 0;

    static AlertPresenter& shared();
    static void setShared(AlertPresenter* presenter);
    // The window that sheets and panels attach to in the Qt presenter.
    static void setParentWindow(QWidget* window);
    static QWidget* parentWindow();
};
