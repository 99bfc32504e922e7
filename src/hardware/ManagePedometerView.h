#pragma once

#include "FoundPedometer.h"
#include "PedometerUpdateSheet.h"
#include "Reader.h"
#include "ReaderDelegate.h"
#include "Scheduler.h"
#include "VXBlockTimer.h"

#include "KYTTypes.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

#include "ManagePedometerPage.h"
class QWidget;

// The "Pedometer Setup" tab: shows the number of the pedometer held near the hub or linked to
// the USB reader and, while "Write New Number" is on, writes the next number into it and
// advances the next number. It also offers the firmware update for a Velko pedometer with old
// firmware and for one whose radio link the hub reports in distress. The page only shows what
// this controller holds and forwards the teacher's input.
class ManagePedometerView : public QObject, public ReaderDelegate {
    Q_OBJECT
public:
    // Near readings number a pedometer; weaker first readings ask for it to be moved closer.
    static constexpr qint64 nearRssi = -10;
    static constexpr qint64 moveCloserWeakestRssi = -19;
    static constexpr qint64 loggedWeakestRssi = -16;
    static constexpr qint64 hardwareIssueWeakestRssi = -7;
    static constexpr double changeGuardSeconds = 15.0;
    static constexpr double readingResetSeconds = 2.0;
    static constexpr double hardwareIssueResetSeconds = 3.0;
    static constexpr double changeResetSeconds = 4.0;
    // A set-user-id the reader has not answered by then is given up.
    static constexpr double zentoWriteTimeoutSeconds = 4.0;
    static constexpr double foundPedometerRemovalSeconds = 10.0;
    static constexpr double idUpdateSeconds = 30.0;
    static inline const QString oldFirmwareHubVersion = QStringLiteral("5.4.25");

    explicit ManagePedometerView(QObject* parent = nullptr);
    ~ManagePedometerView() override;

    // The page; made on first use, so the logic runs without a display. Its showing and hiding
    // drive the appearance steps.
    QWidget* view();
    ManagePedometerPage* page() const { return m_page; }

    // Where the update window comes from; without a factory no update can be offered.
    void setUpdateSheetFactory(PedometerUpdateSheetFactory factory) { m_updateSheetFactory = std::move(factory); }

    // Loading: the display font and DistressMode 0.
    void awakeFromNib();
    void viewWillAppear();
    void viewDidAppear();
    void viewDidDisappear();
    bool isShown() const { return m_shown; }

    void showUpdateId();
    void hideUpdateId();
    void checkAndUpdateStatusForReady();
    void updatePedometerBoxText(const QString& text);
    void updateHeaderText();
    void setNilValueForKey(const QString& key);
    bool validateNextPedometerId() const;
    void setPedometerId(qint64 pedometerId);

    // ReaderDelegate
    void linkedToReader(Reader& reader, quint8 spm, qint64 userId) override;
    bool receivedUserId(qint32 userId, Reader& reader) override;
    bool receivedError(qint32 code, Reader& reader, qint64 userId) override;

    void changeUserWithNewUserID(qint64 newUserId);
    // The check box was clicked (state already set) / the next-number field was edited.
    void assignNextCheckAction(bool checked);
    void controlTextDidChange(const QString& text);
    void distressedPedometerPath();
    void startTimerforResetToReady(double seconds);
    FoundPedometerPtr getFoundPedometer(qint64 deviceNumber) const;
    void sensorIsSendingData(const KYTPedometerConnectionPtr& connection, const KYTPedometerDataPtr& data,
                             qint64 rssi);
    void showAlertOnSuccessfulUserIDChange(const KYTPedometerConnectionPtr& connection, qint64 newUserId);
    void showPedometerUpdateAlert(const KYTPedometerConnectionPtr& connection);
    void delayedFoundPedometerRemoval(const FoundPedometerPtr& found);
    bool canRequestNewUserIDUpdate(const FoundPedometerPtr& found) const;
    bool canShowUpgradeAlert(const FoundPedometerPtr& found) const;
    KYTCommandValues getKytPedoValuesForNextPedometerIDWithTag(qint64 tag, qint64 spm) const;

    // The distress warning hands its pedometer over before the tab is shown.
    void setDistress(qint64 deviceId, qint64 userId, const KYTSensorConnectionPtr& connection);
    quint8 distressMode() const { return m_distressMode; }
    void setDistressMode(quint8 mode) { m_distressMode = mode; }
    qint64 distressDeviceID() const { return m_distressDeviceID; }
    qint64 distressUserID() const { return m_distressUserID; }

    // What the page shows.
    qint64 pedometerId() const { return m_pedometerId; }
    qint64 nextPedometerId() const { return m_nextPedometerId; }
    void setNextPedometerId(qint64 next);
    QString nextPedometerText() const { return m_nextText; }
    bool isAssignIdChecked() const { return m_assignIdChecked; }
    QString checkboxTitle() const { return m_checkboxTitle; }
    QString pedometerBoxText() const { return m_boxText; }
    QString headerText() const { return m_headerText; }
    QString status() const { return m_status; }
    bool isIdUpdateVisible() const { return m_idUpdateVisible; }
    QString idUpdateText() const { return m_idUpdateText; }
    bool isPerformingUserIdChange() const { return m_isPerformingUserIdChange; }
    bool hasResetDisplayTimer() const { return bool(m_resetDisplayTimer); }
    QList<FoundPedometerPtr> foundPedometers() const { return m_foundPedometers; }
    PedometerUpdateSheet* firmwareUpdateWindow() const { return m_firmwareUpdateWindow.get(); }
    bool isZentoWriteUnderWay() const { return m_zentoWrite.has_value(); }

signals:
    // Anything the page shows has changed.
    void displayChanged();

private:
    struct ZentoWrite {
        std::weak_ptr<Reader> reader;
        const Reader* address = nullptr;
        qint32 number = 0;
        TimerId timeout = 0;
    };

    void redraw();
    void setStatus(const QString& status);
    void setAssignIdChecked(bool checked);
    void showInvalidNextNumber();
    bool isNumberTaken(qint64 number) const;
    void requestNumberChange(const FoundPedometerPtr& found, const KYTPedometerConnectionPtr& connection,
                             qint64 userId, qint64 tag, qint64 spm);
    void numberChangeFailed(const FoundPedometerPtr& found, const KYTPedometerConnectionPtr& connection,
                            qint64 number);
    // A completed change: shown, counted and recorded. The hub path names the radio device as
    // the record's serial number; the acknowledgement was its confirmation.
    void completeChange(qint64 newUserId, const QString& serialNumber, bool acknowledged);
    void recordPedometer(qint64 number, const QString& serialNumber);
    void stopResetTimer();
    bool isUpdateWindowVisible() const;
    bool hasFirmwareImage();
    void prepareUpdateWindow();
    void updateWindowClosed(const KYTPedometerConnectionPtr& connection, bool success, bool attempted);
    void clearDistressMode();
    void hubStateChanged(qint64 state);
    void registerHubStateObserver();
    void setReadersDelegate(ReaderDelegate* delegate);
    void endZentoWrite();
    void zentoWriteFailed(qint32 number);
    bool isWritingTo(const Reader& reader) const;
    void followPageVisibility();
    bool eventFilter(QObject* watched, QEvent* event) override;

    QPointer<ManagePedometerPage> m_page;
    // The page as a plain object, for the event filter: it is asked while the page is being
    // destroyed, when the page is no longer a ManagePedometerPage.
    const QObject* m_pageObject = nullptr;
    bool m_shown = false;
    bool m_appeared = false;

    qint64 m_pedometerId = 0;
    qint64 m_nextPedometerId = 1;
    QString m_nextText = QStringLiteral("1");
    bool m_assignIdChecked = false;
    QString m_checkboxTitle;
    QString m_boxText;
    QString m_headerText;
    QString m_status;
    bool m_idUpdateVisible = false;
    QString m_idUpdateText;
    TimerId m_idUpdateTimer = 0;

    QList<FoundPedometerPtr> m_foundPedometers;
    bool m_isPerformingUserIdChange = false;
    // From sending the set-number command to its completion: the next number is not free.
    bool m_hubChangeInFlight = false;
    std::unique_ptr<VXBlockTimer> m_resetDisplayTimer;
    PedometerUpdateSheetFactory m_updateSheetFactory;
    std::unique_ptr<PedometerUpdateSheet> m_firmwareUpdateWindow;

    quint8 m_distressMode = 0;
    qint64 m_distressDeviceID = 0;
    qint64 m_distressUserID = 0;
    KYTSensorConnectionPtr m_distressConnection;

    bool m_hubStateObserverRegistered = false;
    std::optional<ZentoWrite> m_zentoWrite;
    // A number sent to a Zento pedometer without a confirming answer: a later link showing it
    // counts as the success, so it is never given to a second pedometer.
    std::optional<qint64> m_unconfirmedZentoNumber;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
