/*
 * Shows the hub updater's state and passes button presses to the controller, which holds that
 * state. Each changed signal leads to refresh(), which rereads everything from the controller, so
 * the dialog keeps no copy that could go stale.
 */
#include "QuenzoHubUpdaterDialog.h"

#include "QuenzoHubUpdaterWindowController.h"
#include "Strings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

QuenzoHubUpdaterDialog::QuenzoHubUpdaterDialog(QuenzoHubUpdaterWindowController& controller, QWidget* parent)
    : QDialog(parent), m_controller(controller)
{
    setWindowModality(Qt::WindowModal);
    setMinimumWidth(460);
    m_title = new QLabel(this);
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    m_title->setFont(titleFont);
    m_status = new QLabel(this);
    m_status->setWordWrap(true);
    m_status->setMinimumHeight(64);
    m_progress = new QProgressBar(this);
    m_progress->setTextVisible(false);
    m_start = new QPushButton(Strings::localized(QStringLiteral("START_BUTTON_TITLE")), this);
    m_cancel = new QPushButton(this);
    m_start->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_start);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_title);
    layout->addWidget(m_status);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);

    connect(m_start, &QPushButton::clicked, this, [this] { m_controller.startUpgradeAction(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_controller.handleCancelAction(); });
    connect(&m_controller, &QuenzoHubUpdaterWindowController::changed, this, &QuenzoHubUpdaterDialog::refresh);
    // The signal tells only of later changes, so the first state is read here; Cancel has no text
    // until then.
    refresh();
}

void QuenzoHubUpdaterDialog::reject()
{
    // Escape and the window's close button arrive here. The base reject() is not called, so the
    // dialog does not hide itself; while Cancel is disabled the request is ignored.
    if (m_controller.isCancelEnabled())
        m_controller.handleCancelAction();
}

void QuenzoHubUpdaterDialog::refresh()
{
    setWindowTitle(m_controller.titleText());
    m_title->setText(m_controller.titleText());
    m_status->setText(m_controller.statusText());
    m_progress->setVisible(m_controller.isProgressVisible());
    if (m_controller.isProgressIndeterminate()) {
        // A range of 0 to 0 turns the bar into a busy indicator.
        m_progress->setRange(0, 0);
    } else {
        m_progress->setRange(0, 1000);
        // The percentage is shown in tenths: 42.37 becomes 423 of 1000, and 150 is held to 100, a
        // full bar.
        m_progress->setValue(int(qBound(0.0, m_controller.progressValue(), 100.0) * 10));
    }
    m_start->setEnabled(m_controller.isStartEnabled());
    m_cancel->setText(m_controller.cancelTitle());
    m_cancel->setEnabled(m_controller.isCancelEnabled());
}
