#pragma once

#include "ModelTypes.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

class ChooseClassAlertView;
class HardwareStatus;
class ReaderCollectionView;
class ReaderView;

// The controller of the "Upload Pedometer Data" tab, kept for the whole run: it places the hub's
// reading view in its grid once, hands it the list of all classes, clears it when the selected
// class changes, covers it while no class is selected, and warns about students of the selected
// class who have no pedometer.
class UploadDataView : public QObject {
    Q_OBJECT
public:
    // More students without a pedometer than this are listed in a scrolling box.
    static constexpr int maxNamesInAlertText = 8;

    explicit UploadDataView(HardwareStatus& status, QObject* parent = nullptr);
    ~UploadDataView() override;

    // The tab's page: the grid of reading views.
    ReaderCollectionView* view();

    void viewWillAppear();
    void viewDidAppear();
    void viewWillDisappear();

    // Every class of the open database, sorted by name.
    QList<PeClassPtr> getClassList() const;
    void showChooseClassAlert(bool show);
    bool isChooseClassAlertShown() const;
    void checkForPedonumbersInClass();
    // Another database file was opened or the open one closed: the reading views, the count
    // and the bad-read list forget the old file, and the class list is the new file's.
    void databaseChanged();

    bool showedPedoError() const { return m_showedPedoError; }
    void setShowedPedoError(bool shown) { m_showedPedoError = shown; }
    bool isObserverSet() const { return m_isObserverSet; }
    bool isZoppLoaded() const { return m_isZoppLoaded; }
    // The hub's reading view, once the tab was first shown.
    ReaderView* hubReaderView() const { return m_hubReaderView; }

    // In the program the tab's page is shown and hidden by the main window's tab switch: the
    // controller then follows its page, and appears once the switch has finished.
    void followViewVisibility();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void selectedClassChanged();

    HardwareStatus& m_status;
    QPointer<ReaderCollectionView> m_view;
    QPointer<ChooseClassAlertView> m_chooseClassAlertView;
    ReaderView* m_hubReaderView = nullptr;
    QMetaObject::Connection m_observer;
    bool m_isObserverSet = false;
    bool m_isZoppLoaded = false;
    bool m_showedPedoError = false;
    bool m_visible = false;
    bool m_appeared = false;
    bool m_following = false;
    // The watched page as a plain object: it is compared while being destroyed, when it is
    // no longer a ReaderCollectionView.
    QPointer<QObject> m_followedView;
    bool m_overlayPlaced = false;
};
