/*
 * Joins the upload tab and the hardware status to the application shell, in both directions.
 * Requests from the tab travel through m_appDelegate, which is null until setAppDelegate is
 * called, so the forwarders test it first and fall back to null, 0 or doing nothing. The two
 * status bar labels need the main window, so they are made on the first text that has to be shown.
 */
#include "UploadDataLink.h"

#include "AboutWindowController.h"

#include "AppDelegate.h"
#include "ClassTreeLink.h"
#include "GatewayManager.h"
#include "MainWindowView.h"
#include "ReaderCollectionView.h"
#include "Strings.h"
#include "ZentoUsbManager.h"

#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

// The declaration order in the class, not this list, decides that m_status is built before the
// view that takes it. m_status gets a reference to an object still under construction.
UploadDataLink::UploadDataLink()
    : m_status(*this)
    , m_uploadDataView(m_status)
{
}

UploadDataLink::~UploadDataLink() = default;

QWidget* UploadDataLink::view()
{
    // The main window's tab switch shows and hides the page; the tab follows it.
    m_uploadDataView.followViewVisibility();
    return m_uploadDataView.view();
}

DataModel* UploadDataLink::dataModel() const
{
    return m_appDelegate ? m_appDelegate->dataModel() : nullptr;
}

int UploadDataLink::currentTabSelected() const
{
    return m_appDelegate ? m_appDelegate->currentTabSelected() : 0;
}

void UploadDataLink::updateSort()
{
    if (m_appDelegate && m_appDelegate->parts().tree)
        m_appDelegate->parts().tree->updateSort();
}

void UploadDataLink::selectClass(const PeClassPtr& peClass)
{
    if (m_appDelegate && m_appDelegate->parts().tree)
        m_appDelegate->parts().tree->selectClass(peClass);
}

void UploadDataLink::forgetLastShouldSelectClass()
{
    if (m_appDelegate && m_appDelegate->parts().tree)
        m_appDelegate->parts().tree->forgetLastShouldSelectClass();
}

void UploadDataLink::showDistressPedometerWarning(const KYTSensorConnectionPtr& connection)
{
    // Without a shell the base class handles the warning, so it is not dropped here.
    if (m_appDelegate)
        m_appDelegate->showDistressPedometerWarning(connection);
    else
        UploadHost::showDistressPedometerWarning(connection);
}

QWidget* UploadDataLink::window() const
{
    return m_appDelegate ? m_appDelegate->window() : nullptr;
}

void UploadDataLink::ensureStatusFields()
{
    // The labels are made as a pair, so one test covers both. QPointer turns null when its label
    // is destroyed, and the next call then builds a new pair.
    if (m_workoutsRecordedField)
        return;
    // The cast gives null for a missing window and for one that is not a QMainWindow, so callers
    // must test the labels again afterwards.
    auto* mainWindow = qobject_cast<QMainWindow*>(window());
    if (!mainWindow)
        return;
    m_workoutsRecordedField = new QLabel(mainWindow);
    m_countsField = new QLabel(mainWindow);
    // Stretch 1 gives this line the spare width; a permanent widget stays at the right and is not
    // hidden by temporary messages.
    mainWindow->statusBar()->addWidget(m_workoutsRecordedField, 1);
    mainWindow->statusBar()->addPermanentWidget(m_countsField);
}

void UploadDataLink::showWorkoutsRecordedText(const QString& text)
{
    ensureStatusFields();
    if (m_workoutsRecordedField)
        m_workoutsRecordedField->setText(text);
}

void UploadDataLink::showReaderAndHubCounts(qint64 readers, qint64 hubs)
{
    ensureStatusFields();
    if (!m_countsField)
        return;
    const bool simulatedReader = ZentoUsbManager::shared().isSimulated();
    QString text = Strings::localized(simulatedReader ? QStringLiteral("UPLOAD_READER_COUNT_SIMULATED")
                                                      : QStringLiteral("UPLOAD_READER_COUNT"))
                       .arg(readers);
    if (m_hubCountVisible) {
        // A teacher must never take the simulator's workouts for a real hub's.
        const bool simulated = GatewayManager::sharedManager().hubBackendKind() == QLatin1String("simulated");
        text += QStringLiteral("   ")
                + Strings::localized(simulated ? QStringLiteral("UPLOAD_HUB_COUNT_SIMULATED")
                                               : QStringLiteral("UPLOAD_HUB_COUNT"))
                      .arg(hubs);
    }
    m_countsField->setText(text);
}

void UploadDataLink::setHubCountVisible(bool visible)
{
    // Only the flag changes here; the label keeps its text until the next showReaderAndHubCounts.
    m_hubCountVisible = visible;
}

void UploadDataLink::setupTabBecameReady(const QString& label)
{
    if (!m_appDelegate)
        return;
    m_appDelegate->setSetupReady(true);
    m_appDelegate->setIsHubActive(m_status.isHubActive() ? 1 : 0);
    if (MainWindowView* windowView = m_appDelegate->windowView())
        windowView->setTabLabel(AppDelegate::PedometerSetupTab, label);
}

void UploadDataLink::updateQuenzoHubTextString()
{
    if (m_appDelegate)
        m_appDelegate->aboutWindowController().updateQuenzoHubTextString();
}
