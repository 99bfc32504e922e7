#pragma once

#include "AlertPresenter.h"

class QtAlertPresenter final : public AlertPresenter {
public:
    int runModal(const Alert& alert) override;
    void beginSheet(const Alert& alert, std::function<void(int)> done) override;
    std::optional<QString> runOpenPanel(const OpenPanel& panel) override;
    std::optional<QString> runSavePanel(const SavePanel& panel) override;
};
