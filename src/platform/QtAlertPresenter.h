#pragma once

#include "AlertPresenter.h"

#include <QMap>
#include <QPointer>

class QFontMetrics;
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

    // The width of an alert's scrolling text box: the widest line with room for the frame and
    // scroll bar, never wider than the screen allows.
    static int scrollingTextWidth(const QString& text, const QFontMetrics& metrics, int screenWidth);
    static void addScrollingText(QMessageBox& box, const QString& text);

private:
    SheetId m_nextSheet = 1;
    QMap<SheetId, QPointer<QMessageBox>> m_sheets;
};
