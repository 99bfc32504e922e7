#include "ScriptedAlertPresenter.h"

int ScriptedAlertPresenter::nextAnswer()
{
    if (m_answers.empty())
        return AlertFirstButton;
    const int response = m_answers.front();
    m_answers.pop_front();
    return response;
}

int ScriptedAlertPresenter::runModal(const Alert& alert)
{
    shown.append({alert, false});
    ModalScope hold(Scheduler::shared().gate());
    if (m_whileModal) {
        auto work = std::move(m_whileModal);
        work();
    }
    return nextAnswer();
}

void ScriptedAlertPresenter::beginSheet(const Alert& alert, std::function<void(int)> done)
{
    shown.append({alert, true});
    m_sheets.push_back(std::move(done));
}

void ScriptedAlertPresenter::answerSheet(int response)
{
    if (m_sheets.empty())
        return;
    auto done = std::move(m_sheets.front());
    m_sheets.pop_front();
    if (done)
        done(response);
}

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
