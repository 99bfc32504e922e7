#pragma once

#include "AlertPresenter.h"

#include <QMap>
#include <QPointer>

class QMessageBox;

class QtAlertPresenter final : public AlertPresenter {
public:
    int runModal(const Alert& alert) override;
    void beginSheet(const Alert& alert, std::function<void(int)> done) override;
    std::optional<QString> runOpenPanel(const OpenPanel& panel) override;
    std::optional<QString> runSavePanel(const SavePanel& panel) override;

    SheetId beginTrackedSheet(const Alert& alert, std::function<void(int)> done) override;
    bool isSheetOpen(SheetId id) const override;
    void setSheetInformativeText(SheetId id, const QString& text) override;
    void endSheet(SheetId id, int response) override;

private:
    SheetId m_nextSheet = 1;
    QMap<SheetId, QPointer<QMessageBox>> m_sheets;
};
