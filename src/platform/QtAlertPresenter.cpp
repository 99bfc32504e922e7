#include "QtAlertPresenter.h"

#include "Scheduler.h"
#include "Strings.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include <memory>

namespace {

QMessageBox::Icon iconFor(AlertStyle style)
{
    switch (style) {
    case AlertStyle::Warning: return QMessageBox::Warning;
    case AlertStyle::Informational: return QMessageBox::Information;
    case AlertStyle::Critical: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

// Builds the box with its buttons in order; returns the buttons so an answer can be numbered.
QList<QAbstractButton*> fill(QMessageBox& box, const Alert& alert)
{
    box.setIcon(iconFor(alert.style));
    box.setTextFormat(Qt::PlainText);
    box.setText(alert.messageText);
    box.setInformativeText(alert.informativeText);
    if (!alert.windowTitle.isEmpty())
        box.setWindowTitle(alert.windowTitle);
    if (alert.selectableText)
        box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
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
    return buttons;
}

int answerOf(const QList<QAbstractButton*>& buttons, QAbstractButton* clicked)
{
    const int index = buttons.indexOf(clicked);
    return AlertFirstButton + (index < 0 ? 0 : index);
}

} // namespace

int QtAlertPresenter::runModal(const Alert& alert)
{
    ModalScope hold(Scheduler::shared().gate());
    QMessageBox box(parentWindow());
    const auto buttons = fill(box, alert);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    return answerOf(buttons, box.clickedButton());
}

void QtAlertPresenter::beginSheet(const Alert& alert, std::function<void(int)> done)
{
    beginTrackedSheet(alert, std::move(done));
}

AlertPresenter::SheetId QtAlertPresenter::beginTrackedSheet(const Alert& alert,
                                                            std::function<void(int)> done)
{
    const SheetId id = m_nextSheet++;
    auto* box = new QMessageBox(parentWindow());
    const auto buttons = fill(*box, alert);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(parentWindow() ? Qt::WindowModal : Qt::NonModal);
    m_sheets.insert(id, box);
    QObject::connect(box, &QMessageBox::finished, box, [this, id, box, buttons, done] {
        m_sheets.remove(id);
        const QVariant forced = box->property("varnixResponse");
        if (done)
            done(forced.isValid() ? forced.toInt() : answerOf(buttons, box->clickedButton()));
    });
    box->open();
    return id;
}

bool QtAlertPresenter::isSheetOpen(SheetId id) const
{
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
    box->setProperty("varnixResponse", response);
    box->done(response);
}

std::optional<QString> QtAlertPresenter::runOpenPanel(const OpenPanel& panel)
{
    ModalScope hold(Scheduler::shared().gate());
    QStringList patterns;
    for (const QString& type : panel.allowedFileTypes)
        patterns << QStringLiteral("*.%1").arg(type);
    const QString filter = patterns.isEmpty() ? QString()
                                              : QStringLiteral("(%1)").arg(patterns.join(' '));
    const QString path = QFileDialog::getOpenFileName(parentWindow(), panel.title,
                                                      panel.directory, filter);
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

std::optional<QString> QtAlertPresenter::runSavePanel(const SavePanel& panel)
{
    ModalScope hold(Scheduler::shared().gate());
    QFileDialog dialog(parentWindow(), panel.title, panel.directory);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setLabelText(QFileDialog::Accept,
                        panel.prompt.isEmpty() ? Strings::localized("Save") : panel.prompt);
    if (!panel.requiredSuffix.isEmpty()) {
        dialog.setDefaultSuffix(panel.requiredSuffix);
        dialog.setNameFilter(QStringLiteral("(*.%1)").arg(panel.requiredSuffix));
    }
    if (!panel.nameFieldValue.isEmpty())
        dialog.selectFile(panel.nameFieldValue);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    QString path = dialog.selectedFiles().first();
    if (!panel.requiredSuffix.isEmpty()
        && QFileInfo(path).suffix().compare(panel.requiredSuffix, Qt::CaseInsensitive) != 0)
        path += '.' + panel.requiredSuffix;
    return path;
}
