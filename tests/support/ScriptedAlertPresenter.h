#pragma once

#include "AlertPresenter.h"
#include "Scheduler.h"

#include <QList>

#include <deque>
#include <functional>
#include <optional>

// Records every alert and panel and answers from queues the test fills. An alert with no
// scripted answer gets the first button; a panel with none is cancelled.
class ScriptedAlertPresenter final : public AlertPresenter {
public:
    struct Shown {
        Alert alert;
        bool asSheet = false;
    };

    void answer(int response) { m_answers.push_back(response); }
    void answerPanel(std::optional<QString> path) { m_panelAnswers.push_back(std::move(path)); }
    // The next modal alert that shows a check box closes with the box in this state.
    void tickCheckBox(bool ticked = true) { m_checkBoxTicks.push_back(ticked); }
    // Runs while a modal alert is "open" (the gate is held), before it answers.
    void whileModal(std::function<void()> work) { m_whileModal = std::move(work); }

    int runModal(const Alert& alert) override;
    void beginSheet(const Alert& alert, std::function<void(int)> done) override;
    std::optional<QString> runOpenPanel(const OpenPanel& panel) override;
    std::optional<QString> runSavePanel(const SavePanel& panel) override;

    SheetId beginTrackedSheet(const Alert& alert, std::function<void(int)> done) override;
    bool isSheetOpen(SheetId id) const override;
    void setSheetInformativeText(SheetId id, const QString& text) override;
    void endSheet(SheetId id, int response) override;

    // Sheets wait for the test to answer them, oldest first.
    bool hasOpenSheet() const { return !m_sheets.empty(); }
    void answerSheet(int response);
    // The informative text of the oldest open sheet, as its owner last set it.
    QString openSheetInformativeText() const;

    QList<Shown> shown;
    QList<OpenPanel> openPanels;
    QList<SavePanel> savePanels;

private:
    int nextAnswer();

    std::deque<int> m_answers;
    std::deque<std::optional<QString>> m_panelAnswers;
    struct OpenSheet {
        SheetId id;
        QString informativeText;
        std::function<void(int)> done;
    };
    std::deque<OpenSheet> m_sheets;
    SheetId m_nextSheet = 1;
    std::function<void()> m_whileModal;
    std::deque<bool> m_checkBoxTicks;
    void applyCheckBox(const Alert& alert);
};
