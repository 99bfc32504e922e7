#pragma once

#include "KYTTypes.h"
#include "Scheduler.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QuenzoHubUpdaterDialog;

// The hub firmware updater sheet: the user starts the update, the sheet follows the progress
// the hub reports and ends with a success, failure or stopped message. It holds everything the
// sheet shows and runs its delays on the scheduler; the dialog only shows that state and
// forwards the two buttons, so the whole update runs without a display.
class QuenzoHubUpdaterWindowController final
    : public QObject,
      public std::enable_shared_from_this<QuenzoHubUpdaterWindowController> {
    Q_OBJECT
public:
    // The delays of the sheet, in seconds.
    static constexpr double kStartDelay = 2.5;
    static constexpr double kFinishDelay = 5.0;
    static constexpr double kFinishButtonDelay = 1.5;
    static constexpr double kEndSheetDelay = 0.5;

    static std::shared_ptr<QuenzoHubUpdaterWindowController> create();
    ~QuenzoHubUpdaterWindowController() override;

    bool stateIsFinished() const { return m_stateIsFinished; }
    void setStateIsFinished(bool on) { m_stateIsFinished = on; }
    bool stopFwUpdater() const { return m_stopFwUpdater; }
    void setStopFwUpdater(bool on) { m_stopFwUpdater = on; }
    bool isZoppUSB() const { return m_isZoppUSB; }
    void setIsZoppUSB(bool on) { m_isZoppUSB = on; }
    ZoppPtr zoppObj() const { return m_zoppObj.lock(); }
    // Whether the hub it was opened for no longer exists.
    bool hasLostZopp() const { return m_hadZopp && m_zoppObj.expired(); }
    void setZoppObj(const ZoppPtr& zopp);
    std::shared_ptr<KYTFirmwareBundle> fwBundleToUse() const { return m_fwBundleToUse; }
    void setFwBundleToUse(const std::shared_ptr<KYTFirmwareBundle>& bundle) { m_fwBundleToUse = bundle; }
    std::shared_ptr<KYTFirmwareBundle> selectedBundle() const { return m_selectedBundle; }
    void setSelectedBundle(const std::shared_ptr<KYTFirmwareBundle>& bundle) { m_selectedBundle = bundle; }

    // Shows the sheet on the main window (headless when there is none) and sets it up;
    // `ended` runs once, however the sheet ends.
    void beginSheet(std::function<void(int returnCode)> ended);
    // Ends the sheet with a return code: the sheet's completion runs.
    void endSheet(int returnCode);
    // Closes the window without the sheet's completion.
    void close();
    // Whether the sheet is the one attached to the main window.
    bool isSheetAttached() const { return m_visible; }
    QuenzoHubUpdaterDialog* window() const;

    // Between the finishing report and the finishing step, while no failure or stop came.
    bool isFinishing() const { return m_finishingArmed; }
    // Runs once when the finishing wait ends: right after the finishing step (true), or at a
    // failure or stop report that cancels it (false).
    void whenFinishingEnds(std::function<void(bool finished)> work) { m_whenFinishingEnds = std::move(work); }

    void windowDidLoad();
    void startUpgradeAction();
    void handleCancelAction();
    void performUpgrade();
    void performFinishUpdate();

    static QString updateFailedMessageString();
    static QString updateSuccessMessageString();
    static QString updateFinishWaitingMessageString();
    static QString updatePleaseDisconnectHubString();

    // What the sheet shows.
    QString titleText() const { return m_title; }
    QString statusText() const { return m_status; }
    QString cancelTitle() const { return m_cancelTitle; }
    bool isStartEnabled() const { return m_startEnabled; }
    bool isCancelEnabled() const { return m_cancelEnabled; }
    bool isProgressVisible() const { return m_progressVisible; }
    bool isProgressIndeterminate() const { return m_progressIndeterminate; }
    bool isProgressAnimating() const { return m_progressAnimating; }
    double progressValue() const { return m_progressValue; }

signals:
    void changed();

private:
    QuenzoHubUpdaterWindowController() = default;

    void progress(const KYTError& error, qint64 current, qint64 total, qint64 status, bool& stop);
    void setStatus(const QString& text);
    TimerId later(double delay, std::function<void(QuenzoHubUpdaterWindowController&)> work);
    void cancelPending();

    bool m_stateIsFinished = false;
    bool m_stopFwUpdater = false;
    bool m_isZoppUSB = false;
    std::weak_ptr<Zopp> m_zoppObj;
    bool m_hadZopp = false;
    std::shared_ptr<KYTFirmwareBundle> m_fwBundleToUse;
    std::shared_ptr<KYTFirmwareBundle> m_selectedBundle;

    // A finishing report arms the finishing step; a failure or stop after it disarms it.
    quint64 m_finishing = 0;
    bool m_finishingArmed = false;
    std::function<void(bool)> m_whenFinishingEnds;
    QList<TimerId> m_pending;
    std::function<void(int)> m_ended;
    bool m_visible = false;

    QString m_title;
    QString m_status;
    QString m_cancelTitle;
    bool m_startEnabled = true;
    bool m_cancelEnabled = true;
    bool m_progressVisible = false;
    bool m_progressIndeterminate = true;
    bool m_progressAnimating = false;
    double m_progressValue = 0;

    QPointer<QuenzoHubUpdaterDialog> m_dialog;
};
