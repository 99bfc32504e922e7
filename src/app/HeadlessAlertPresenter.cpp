/*
 * Answers prompts at once from code, so a run needs no user: a modal alert counts as its first
 * button and a panel as cancelled. A sheet's callback is dropped, so what the caller put in it
 * does not run.
 */
#include "HeadlessAlertPresenter.h"

#include "Scheduler.h"
#include "SystemLog.h"

int HeadlessAlertPresenter::runModal(const Alert& alert)
{
    ModalScope hold(Scheduler::shared().gate());
    ConsoleOutput::write(QStringLiteral("Alert: %1").arg(alert.messageText));
    return AlertFirstButton;
}

void HeadlessAlertPresenter::beginSheet(const Alert& alert, std::function<void(int)>)
{
    ConsoleOutput::write(QStringLiteral("Sheet: %1").arg(alert.messageText));
}

std::optional<QString> HeadlessAlertPresenter::runOpenPanel(const OpenPanel&)
{
    ConsoleOutput::write(QStringLiteral("Open panel cancelled"));
    return std::nullopt;
}

std::optional<QString> HeadlessAlertPresenter::runSavePanel(const SavePanel&)
{
    ConsoleOutput::write(QStringLiteral("Save panel cancelled"));
    return std::nullopt;
}
