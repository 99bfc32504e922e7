/*
 * Stands in for real alerts and panels by recording each request and answering from queues. Modal
 * alerts and panels are answered during the call, while sheets stay open in a list until
 * endSheet() or answerSheet() closes them and passes the response to their callback.
 */
#include "ScriptedAlertPresenter.h"

int ScriptedAlertPresenter::nextAnswer()
{
    if (m_answers.empty())
        return AlertFirstButton;
    const int response = m_answers.front();
    m_answers.pop_front();
    return response;
}

void ScriptedAlertPresenter::applyCheckBox(const Alert& alert)
{
    // An alert without a check box leaves the queued tick for a later one.
    if (alert.checkBoxText.isEmpty() || m_checkBoxTicks.empty())
        return;
    const bool ticked = m_checkBoxTicks.front();
    m_checkBoxTicks.pop_front();
    if (alert.checkBoxState)
        *alert.checkBoxState = ticked;
}

int ScriptedAlertPresenter::runModal(const Alert& alert)
{
    shown.append({alert, false});
    applyCheckBox(alert);
    // Lives until the function returns, so the gate is still held while the hook runs and the
    // answer is taken.
    ModalScope hold(Scheduler::shared().gate());
    if (m_whileModal) {
        // Moved to a local so the work can call whileModal() itself without replacing the function
        // being run.
        auto work = std::move(m_whileModal);
        work();
    }
    return nextAnswer();
}

void ScriptedAlertPresenter::beginSheet(const Alert& alert, std::function<void(int)> done)
{
    beginTrackedSheet(alert, std::move(done));
}

AlertPresenter::SheetId ScriptedAlertPresenter::beginTrackedSheet(const Alert& alert,
                                                                  std::function<void(int)> done)
{
    shown.append({alert, true});
    const SheetId id = m_nextSheet++;
    m_sheets.push_back({id, alert.informativeText, std::move(done)});
    return id;
}

bool ScriptedAlertPresenter::isSheetOpen(SheetId id) const
{
    for (const auto& sheet : m_sheets)
        if (sheet.id == id)
            return true;
    return false;
}

void ScriptedAlertPresenter::setSheetInformativeText(SheetId id, const QString& text)
{
    for (auto& sheet : m_sheets)
        if (sheet.id == id)
            sheet.informativeText = text;
}

QString ScriptedAlertPresenter::openSheetInformativeText() const
{
    return m_sheets.empty() ? QString() : m_sheets.front().informativeText;
}

void ScriptedAlertPresenter::endSheet(SheetId id, int response)
{
    for (auto it = m_sheets.begin(); it != m_sheets.end(); ++it) {
        if (it->id != id)
            continue;
        // The callback is taken out and the sheet erased before the call, so the callback already
        // sees the sheet as closed and may open or end others without upsetting this loop.
        auto done = std::move(it->done);
        m_sheets.erase(it);
        if (done)
            done(response);
        return;
    }
}

void ScriptedAlertPresenter::answerSheet(int response)
{
    if (m_sheets.empty())
        return;
    auto done = std::move(m_sheets.front().done);
    m_sheets.pop_front();
    if (done)
        done(response);
}

// Open and save panels draw from one queue, so answers must be queued in the order the panels
// appear. A queued nullopt cancels just as an empty queue does.
std::optional<QString> ScriptedAlertPresenter::runOpenPanel(const OpenPanel& panel)
{
    openPanels.append(panel);
    if (m_panelAnswers.empty())
        return std::nullopt;
    auto path = m_panelAnswers.front();
    m_panelAnswers.pop_front();
    return path;
}

std::optional<QString> ScriptedAlertPresenter::runSavePanel(const SavePanel& panel)
{
    savePanels.append(panel);
    if (m_panelAnswers.empty())
        return std::nullopt;
    auto path = m_panelAnswers.front();
    m_panelAnswers.pop_front();
    return path;
}
