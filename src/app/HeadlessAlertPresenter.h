#pragma once

#include "AlertPresenter.h"

// For a start-up check without a user: every alert is written to the console and answered with
// its first button, sheets are left unanswered, and panels are cancelled.
class HeadlessAlertPresenter final : public AlertPresenter {
public:
    int runModal(const Alert& alert) override;
    void beginSheet(const Alert& alert, std::function<void(int)> done) override;
    std::optional<QString> runOpenPanel(const OpenPanel& panel) override;
    std::optional<QString> runSavePanel(const SavePanel& panel) override;
};
