/*
 * Shows the state of a firmware update and passes button presses back to it. The dialog holds no
 * update state: each change signal makes it copy texts, progress and button flags again from the
 * PedometerUpdateWindow it refers to. That object must outlive the dialog, and it also decides
 * when the dialog is hidden.
 */
#include "PedometerUpdateDialog.h"

#include "PedometerUpdateWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

PedometerUpdateDialog::PedometerUpdateDialog(PedometerUpdateWindow& update, QWidget* parent)
    : QDialog(parent), m_update(update)
{
    setWindowModality(Qt::WindowModal);
    setMinimumWidth(480);
    m_title = new QLabel(this);
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    m_title->setFont(titleFont);
    m_description = new QLabel(this);
    m_description->setWordWrap(true);
    m_status = new QLabel(this);
    m_status->setWordWrap(true);
    m_progress = new QProgressBar(this);
    // Thousandths give the integer-based bar fine steps for a fraction from 0 to 1.
    m_progress->setRange(0, 1000);
    m_progress->setTextVisible(false);
    m_radio = new QLabel(this);
    m_start = new QPushButton(this);
    m_cancel = new QPushButton(this);
    m_start->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_radio, 1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_start);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_title);
    layout->addWidget(m_description);
    layout->addWidget(m_status);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);

    connect(m_start, &QPushButton::clicked, this, [this] { m_update.handleStartAction(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_update.handleCancelAction(); });
    connect(&m_update, &PedometerUpdateWindow::changed, this, &PedometerUpdateDialog::refresh);
    // The update was prepared before this dialog connected, so its present state has to be fetched
    // once by hand.
    refresh();
}

void PedometerUpdateDialog::reject()
{
    // The base reject is not called, so the dialog stays up until its owner hides it. While Cancel
    // is hidden or disabled, Escape does nothing.
    if (m_update.isCancelVisible() && m_update.isCancelEnabled())
        m_update.handleCancelAction();
}

void PedometerUpdateDialog::refresh()
{
    setWindowTitle(m_update.titleText());
    m_title->setText(m_update.titleText());
    m_description->setText(m_update.descriptionText());
    m_status->setText(m_update.statusText());
    m_radio->setText(m_update.radioText());
    m_progress->setVisible(m_update.isProgressVisible());
    // The range is set again because the other branch may have changed it. A progress of 0.15
    // shows as 150, and values outside 0 to 1 are cut to the ends.
    if (m_update.isProgressDeterminate()) {
        m_progress->setRange(0, 1000);
        m_progress->setValue(int(qBound(0.0, m_update.progress(), 1.0) * 1000));
    } else {
        // An empty range makes QProgressBar show a busy indicator.
        m_progress->setRange(0, 0);
    }
    m_start->setText(m_update.startTitle());
    m_start->setEnabled(m_update.isStartEnabled());
    m_start->setVisible(m_update.isStartVisible());
    m_cancel->setText(m_update.cancelTitle());
    m_cancel->setEnabled(m_update.isCancelEnabled());
    m_cancel->setVisible(m_update.isCancelVisible());
}
