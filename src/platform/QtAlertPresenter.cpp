/*
 * Shows alerts as Qt message boxes and file choices as Qt file dialogs. Modal alerts and both file
 * panels hold the scheduler's gate while they run; sheets do not, and report through a callback
 * instead. Both kinds of alert are built by the same helper, whose button list later turns the
 * clicked button into a numbered answer. Open sheets are tracked by id, so a caller can change or
 * end one until its finished handler removes it.
 */
#include "QtAlertPresenter.h"

#include "SaveFileDialog.h"
#include "Scheduler.h"
#include "Strings.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QScreen>
#include <QScrollBar>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <memory>

namespace {

QMessageBox::Icon iconFor(AlertStyle style)
{
    switch (style) {
    case AlertStyle::Warning: return QMessageBox::Warning;
    case AlertStyle::Informational: return QMessageBox::Information;
    case AlertStyle::Critical: return QMessageBox::Critical;
    }
    // A style matched by no case gets a box without an icon.
    return QMessageBox::NoIcon;
}

void addCheckBox(QMessageBox& box, const Alert& alert)
{
    // Without a text there is no check box, and the caller's state then stays untouched when the
    // alert closes.
    if (alert.checkBoxText.isEmpty())
        return;
    auto* checkBox = new QCheckBox(alert.checkBoxText, &box);
    // A missing state starts the box unchecked.
    checkBox->setChecked(alert.checkBoxState && *alert.checkBoxState);
    box.setCheckBox(checkBox);
}

// The box's state goes back to the caller however the alert was closed.
void keepCheckBoxState(const QMessageBox& box, const std::shared_ptr<bool>& state)
{
    if (state && box.checkBox())
        *state = box.checkBox()->isChecked();
}

// Swallows Escape on an alert whose buttons hold no Cancel.
class EscapeIgnorer final : public QObject {
public:
    using QObject::QObject;

protected:
    // Returning true stops the key press before the box sees it; other events go on as usual.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            return true;
        return QObject::eventFilter(watched, event);
    }
};

// Builds the box with its buttons in order; returns the buttons so an answer can be numbered.
QList<QAbstractButton*> fill(QMessageBox& box, const Alert& alert)
{
    box.setIcon(iconFor(alert.style));
    // Angle brackets in the message, from a file name for instance, show as typed instead of being
    // read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(alert.messageText);
    box.setInformativeText(alert.informativeText);
    if (!alert.windowTitle.isEmpty())
        box.setWindowTitle(alert.windowTitle);
    if (!alert.scrollingText.isEmpty())
        QtAlertPresenter::addScrollingText(box, alert.scrollingText);
    if (alert.selectableText) {
        box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        // A path or a number to copy reads on one line, not broken at its slashes.
        if (auto* informative = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
            informative->setWordWrap(false);
    }
    // An alert that names no buttons still needs a way out, so it gets a single OK. This also
    // guarantees that buttons.first() below has an element.
    QStringList titles = alert.buttons;
    if (titles.isEmpty())
        titles << Strings::localized("OK_BUTTON_TITLE");
    QList<QAbstractButton*> buttons;
    for (int i = 0; i < titles.size(); ++i) {
        // Qt lays buttons out by role; the first added is the default, as on the original.
        auto* button = box.addButton(titles[i], i == 0 ? QMessageBox::AcceptRole
                                                      : QMessageBox::RejectRole);
        buttons << button;
    }
    box.setDefaultButton(qobject_cast<QPushButton*>(buttons.first()));
    // Escape answers only a button titled Cancel, or the only button, as the platform's alerts
    // do. Left to itself the box would answer the second button, which is often the one that
    // deletes or replaces.
    const QString cancelTitle = Strings::localized("CANCEL_BUTTON_TITLE");
    QAbstractButton* cancel = nullptr;
    // Alerts carry only button titles, so Cancel is recognised by its localized text.
    for (QAbstractButton* button : buttons)
        if (button->text() == cancelTitle)
            cancel = button;
    // With a sole button that is not Cancel neither branch applies: QMessageBox itself makes an
    // only button answer Escape.
    if (cancel)
        box.setEscapeButton(cancel);
    else if (buttons.size() > 1)
        box.installEventFilter(new EscapeIgnorer(&box));
    addCheckBox(box, alert);
    return buttons;
}

// Answers count up from AlertFirstButton in the order the alert listed its buttons, so the third
// gives AlertFirstButton + 2. A null or unknown button counts as the first.
int answerOf(const QList<QAbstractButton*>& buttons, QAbstractButton* clicked)
{
    const int index = buttons.indexOf(clicked);
    return AlertFirstButton + (index < 0 ? 0 : index);
}

} // namespace

int QtAlertPresenter::scrollingTextWidth(const QString& text, const QFontMetrics& metrics,
                                         int screenWidth)
{
    // Lines are not wrapped in the view, so the widest one decides. A widest line of 300 pixels
    // gives 300 + 8 + 8 + 4 + 16 = 336.
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    // Room for the document margins, the frame and the vertical scroll bar beside the text.
    const int width = widest + 8 + 2 * 4 + 2 * 2 + 16;
    // The cap never drops below 200, because std::clamp requires its lower bound not to exceed the
    // upper. A 1024 pixel screen caps the width at 944; a 250 pixel one still gives 200.
    const int cap = std::max(200, screenWidth - 80);
    return std::clamp(width, 200, cap);
}

void QtAlertPresenter::addScrollingText(QMessageBox& box, const QString& text)
{
    auto* view = new QPlainTextEdit(&box);
    view->setObjectName(QStringLiteral("alertScrollingText"));
    view->setReadOnly(true);
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    view->setFrameShape(QFrame::StyledPanel);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view->setPlainText(text);
    // The list is read from its first line.
    view->moveCursor(QTextCursor::Start);
    const QScreen* screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
    // The fallback width serves when neither the box nor the application has a screen.
    const int screenWidth = screen ? screen->availableGeometry().width() : 1024;
    view->setFixedSize(scrollingTextWidth(text, view->fontMetrics(), screenWidth), 150);
    // The box keeps its buttons in the last row of its grid; the text goes above them.
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    auto* buttons = box.findChild<QDialogButtonBox*>();
    // Taken before the buttons are moved: the text goes into the first new row and the buttons
    // into the one after it, both across all columns.
    const int row = grid->rowCount();
    if (buttons) {
        grid->removeWidget(buttons);
        grid->addWidget(view, row, 0, 1, grid->columnCount());
        grid->addWidget(buttons, row + 1, 0, 1, grid->columnCount());
    } else {
        grid->addWidget(view, row, 0, 1, grid->columnCount());
    }
}

// Blocks until the alert is answered. The gate hold is declared before the box and so is destroyed
// after it: work queued meanwhile runs only once the box is gone, and only if no outer modal
// session still holds the gate.
int QtAlertPresenter::runModal(const Alert& alert)
{
    ModalScope hold(Scheduler::shared().gate());
    QMessageBox box(parentWindow());
    const auto buttons = fill(box, alert);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    keepCheckBoxState(box, alert.checkBoxState);
    return answerOf(buttons, box.clickedButton());
}

void QtAlertPresenter::beginSheet(const Alert& alert, std::function<void(int)> done)
{
    // The id is dropped, so a sheet begun this way cannot be changed or ended by its caller.
    beginTrackedSheet(alert, std::move(done));
}

AlertPresenter::SheetId QtAlertPresenter::beginTrackedSheet(const Alert& alert,
                                                            std::function<void(int)> done)
{
    // Ids count up and are not handed out again, so an old id does not reach a newer sheet.
    const SheetId id = m_nextSheet++;
    auto* box = new QMessageBox(parentWindow());
    const auto buttons = fill(*box, alert);
    // The box lives on the heap and deletes itself after closing; the map only keeps a guarded
    // pointer to it.
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Without a parent there is no window to block, so the alert floats freely.
    box->setWindowModality(parentWindow() ? Qt::WindowModal : Qt::NonModal);
    m_sheets.insert(id, box);
    // The box is also the connection's context, so the handler goes away with it. The shared check
    // box state is captured by value, which keeps it alive until the sheet closes.
    QObject::connect(box, &QMessageBox::finished, box, [this, id, box, buttons, done, state = alert.checkBoxState] {
        // Removed before the callback runs, so inside it this id already counts as closed and
        // ending it again does nothing.
        m_sheets.remove(id);
        keepCheckBoxState(*box, state);
        // A response set by endSheet() wins over the buttons. No button was clicked in that case,
        // and answerOf() would report the first one.
        const QVariant forced = box->property("varnixResponse");
        if (done)
            done(forced.isValid() ? forced.toInt() : answerOf(buttons, box->clickedButton()));
    });
    box->open();
    return id;
}

bool QtAlertPresenter::isSheetOpen(SheetId id) const
{
    // An unknown or finished id yields a null pointer and so reads as closed.
    const QPointer<QMessageBox> box = m_sheets.value(id);
    return box && box->isVisible();
}

void QtAlertPresenter::setSheetInformativeText(SheetId id, const QString& text)
{
    if (QMessageBox* box = m_sheets.value(id))
        box->setInformativeText(text);
}

void QtAlertPresenter::endSheet(SheetId id, int response)
{
    QMessageBox* box = m_sheets.value(id);
    if (!box)
        return;
    // Stored before done(), because done() emits finished and the handler reads the property right
    // then.
    box->setProperty("varnixResponse", response);
    box->done(response);
}

std::optional<QString> QtAlertPresenter::runOpenPanel(const OpenPanel& panel)
{
    ModalScope hold(Scheduler::shared().gate());
    QStringList patterns;
    for (const QString& type : panel.allowedFileTypes)
        patterns << QStringLiteral("*.%1").arg(type);
    // Types csv and txt under the name Tables give "Tables (*.csv *.txt)". Trimming removes the
    // leading space left by an empty name; with no types the filter is empty and files of every
    // type are offered.
    const QString filter = patterns.isEmpty()
        ? QString()
        : QStringLiteral("%1 (%2)").arg(panel.fileTypeName, patterns.join(' ')).trimmed();
    const QString path = QFileDialog::getOpenFileName(parentWindow(), panel.title,
                                                      panel.directory, filter);
    // A cancelled dialog returns an empty path, which callers see as no value.
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

std::optional<QString> QtAlertPresenter::runSavePanel(const SavePanel& panel)
{
    ModalScope hold(Scheduler::shared().gate());
    SaveFileDialog dialog(parentWindow(), panel.title, panel.directory, panel.requiredSuffix);
    dialog.setLabelText(QFileDialog::Accept,
                        panel.prompt.isEmpty() ? Strings::localized("Save") : panel.prompt);
    if (!panel.requiredSuffix.isEmpty()) {
        // The suffix is added to a name typed without one; the name filter shows only files that
        // already carry it.
        dialog.setDefaultSuffix(panel.requiredSuffix);
        dialog.setNameFilter(
            QStringLiteral("%1 (*.%2)").arg(panel.fileTypeName, panel.requiredSuffix).trimmed());
    }
    if (!panel.nameFieldValue.isEmpty())
        dialog.selectFile(panel.nameFieldValue);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Even an accepted dialog counts as no choice when it yields no path.
    const QString path = dialog.chosenPath();
    if (path.isEmpty())
        return std::nullopt;
    return path;
}
