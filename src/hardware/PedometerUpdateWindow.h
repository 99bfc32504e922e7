#pragma once

#include "AlertPresenter.h"
#include "KYTAntfsDelegate.h"
#include "KYTOTAFirmwareDataSource.h"
#include "KYTTypes.h"
#include "PedometerFirmwareBundle.h"
#include "Scheduler.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class KYTHardwareConnector;
class PedometerUpdateDialog;
class QWidget;

// The over-the-air firmware update of one Velko pedometer. In normal mode it asks the
// pedometer, over its hub connection, to restart into its update mode, adopts the firmware
// connection the hub then reports for that pedometer, and serves the ANT-FS upload; in
// distress mode it starts the upload directly on the distressed firmware connection. It holds
// everything the window shows (texts, buttons, progress, radio line) and runs its watchdog
// and radio timers on the scheduler; the dialog only shows that state and forwards the
// buttons, so the whole update runs without a display.
//
// The caller makes it once (`create`), or calls `startUP` on the kept one, and only then sets
// the bundle, the connection or the distress fields and the close callback, and shows it. It
// never closes itself: the close callback decides, and calls `close`.
class PedometerUpdateWindow final : public QObject,
                                    public KYTAntfsDelegate,
                                    public KYTOTAFirmwareDataSource,
                                    public std::enable_shared_from_this<PedometerUpdateWindow> {
    Q_OBJECT
public:
    enum class UpdateState : quint8 { notStarted = 0, failed = 1, success = 2, started = 3 };
    enum class DFUState : quint8 { link = 0, auth = 1, trans = 2, upload = 3, unknown = 4 };

    // Called when the sheet closes: the pedometer's hub connection (or none), whether the
    // update succeeded, and whether anything was sent to a firmware connection.
    using CloseCallback =
        std::function<void(const KYTPedometerConnectionPtr& connection, bool success, bool attempted)>;

    // Makes the window on the shared connector and loads it (which resets it).
    static std::shared_ptr<PedometerUpdateWindow> create();
    // The same on a given connector (tests).
    static std::shared_ptr<PedometerUpdateWindow> create(KYTHardwareConnector& connector);
    ~PedometerUpdateWindow() override;

    // The reset, for a window that is shown again. Clears the distress mode.
    void startUP();

    // Shows the window as a sheet on the main window (headless when there is none).
    void showSheet();
    // Closes the window and ends its sheet, without the close callback; its timers stop and
    // its observers go.
    void close();
    bool isVisible() const { return m_visible; }
    // The dialog while shown on a display; none when headless.
    PedometerUpdateDialog* window() const;

    // The caller's fields.
    PedometerFirmwareBundlePtr bundle() const { return m_bundle; }
    void setBundle(const PedometerFirmwareBundlePtr& bundle) { m_bundle = bundle; }
    KYTPedometerConnectionPtr connection() const { return m_connection; }
    void setConnection(const KYTPedometerConnectionPtr& connection) { m_connection = connection; }
    KYTSensorConnectionPtr distressConnection() const { return m_distressConnection; }
    void setDistressConnection(const KYTSensorConnectionPtr& connection) { m_distressConnection = connection; }
    bool distressMode() const { return m_distressMode; }
    void setDistressMode(bool on) { m_distressMode = on; }
    CloseCallback onCloseWindow() const { return m_onCloseWindow; }
    void setOnCloseWindow(CloseCallback callback) { m_onCloseWindow = std::move(callback); }

    // The update's own state.
    KYTOTAFirmwareConnectionPtr otaConnection() const { return m_otaConnection; }
    UpdateState updateState() const { return m_updateState; }
    bool didUpdate() const { return m_didUpdate; }
    void setDidUpdate(bool didUpdate);
    bool success() const { return m_success; }
    DFUState dfuStateBeforeFail() const { return m_dfuStateBeforeFail; }
    bool isRequestTimerRunning() const;
    bool isRadioTimerRunning() const;

    // What the window shows.
    QString titleText() const { return m_title; }
    QString descriptionText() const { return m_description; }
    QString statusText() const { return m_status; }
    // The status label's height for its text at the saved width; 0 before the first reset.
    int statusHeight() const { return m_statusHeight; }
    QString radioText() const { return m_radio; }
    QString startTitle() const { return m_startTitle; }
    QString cancelTitle() const { return m_cancelTitle; }
    bool isStartEnabled() const { return m_startEnabled; }
    bool isCancelEnabled() const { return m_cancelEnabled; }
    bool isStartVisible() const { return m_startVisible; }
    bool isCancelVisible() const { return m_cancelVisible; }
    bool isProgressVisible() const { return m_progressVisible; }
    bool isProgressDeterminate() const { return m_progressDeterminate; }
    double progress() const { return m_progress; }
    // The status label's frame as the reset found it; its width sizes the label.
    std::optional<QRect> startingStatusLabelFrame() const { return m_startingStatusLabelFrame; }

    // Buttons and timers.
    void handleStartAction();
    void handleCancelAction();
    void timerFiredOnRequestTimeout();
    void updateRadio();

    // KYTOTAFirmwareDataSource
    qint64 filesAvailableForUpload() override;
    std::optional<KYTSUFFile> sufForFirmwareType(qint64 firmwareType,
                                                 const KYTOTAFirmwareConnectionPtr& connection) override;
    quint8 firmwareUploadRetryAttempts() override;

    // KYTAntfsDelegate
    void antFSConnectionDidChangeState(const KYTOTAFirmwareConnectionPtr& connection, qint64 state) override;
    void antFSConnectionUploadProgress(const KYTOTAFirmwareConnectionPtr& connection, double progress) override;
    void antFSConnectionDidReceiveResponse(const KYTOTAFirmwareConnectionPtr& connection,
                                           qint64 response) override;

    // The band text of a radio strength; empty below -40.
    static QString radioStrengthText(qint64 rssi);

signals:
    // Something the window shows changed.
    void changed();

private:
    explicit PedometerUpdateWindow(KYTHardwareConnector& connector);

    void windowDidLoad();
    void prepareForUpdate();
    void setStatusText(const QString& text);
    void startRadioTimer();
    void stopRadioTimer();
    void startRequestTimer(double interval);
    void restartRequestTimer();
    void stopRequestTimer();
    void requestPedometerDFU();
    void adopt(const KYTOTAFirmwareConnectionPtr& connection);
    void checkUploadSuccess(quint64 attempt);
    void updateSuccessUpload();
    void updateFailed();
    void closeUpdateSheet();
    void releaseRadioEvent();
    void removeRadioEventObserver();
    void showProgress(std::optional<double> value);
    void observeSensors();
    void stopObservingSensors();

    KYTHardwareConnector* m_hardwareConnector;
    PedometerFirmwareBundlePtr m_bundle;
    KYTPedometerConnectionPtr m_connection;
    KYTSensorConnectionPtr m_distressConnection;
    bool m_distressMode = false;
    KYTOTAFirmwareConnectionPtr m_otaConnection;
    UpdateState m_updateState = UpdateState::notStarted;
    bool m_didUpdate = false;
    bool m_success = false;
    DFUState m_dfuStateBeforeFail = DFUState::unknown;
    TimerId m_requestTimer = 0;
    TimerId m_radioTimer = 0;
    std::optional<QRect> m_startingStatusLabelFrame;
    CloseCallback m_onCloseWindow;

    // Each Start begins a new attempt; a late success check belongs to the attempt that
    // scheduled it, and the firmware connection is adopted only once the request went out.
    quint64 m_attempt = 0;
    bool m_requested = false;
    bool m_observing = false;
    bool m_visible = false;
    AlertPresenter::SheetId m_successSheet = 0;
    bool m_closingByOwner = false;

    QString m_title;
    QString m_description;
    QString m_status;
    int m_statusHeight = 0;
    QString m_radio;
    QString m_startTitle;
    QString m_cancelTitle;
    bool m_startEnabled = true;
    bool m_cancelEnabled = true;
    bool m_startVisible = true;
    bool m_cancelVisible = true;
    bool m_progressVisible = false;
    bool m_progressDeterminate = true;
    double m_progress = 0;

    QPointer<PedometerUpdateDialog> m_dialog;
};
