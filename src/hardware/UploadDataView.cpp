/*
 * Drives the upload page through an appear and disappear cycle. The page's own Show and Hide
 * events, caught by an event filter, call viewWillAppear at once, viewDidAppear on a later
 * scheduler turn, and viewWillDisappear on hiding. m_visible and m_appeared record how far that
 * cycle has come and keep its steps from running twice. While visible, the controller listens for
 * a change of the selected class, which clears the readings, toggles the overlay and repeats the
 * pedometer check.
 */
#include "UploadDataView.h"

#include "AlertPresenter.h"
#include "ChooseClassAlertView.h"
#include "CurrentlySelected.h"
#include "DataModel.h"
#include "Grade.h"
#include "HardwareStatus.h"
#include "Instructor.h"
#include "PeClass.h"
#include "ReaderCollectionView.h"
#include "ReaderView.h"
#include "Scheduler.h"
#include "Roster.h"
#include "Strings.h"
#include "Student.h"
#include "UploadHost.h"

#include <QEvent>

#include <algorithm>

UploadDataView::UploadDataView(HardwareStatus& status, QObject* parent)
    : QObject(parent)
    , m_status(status)
{
}

UploadDataView::~UploadDataView()
{
    QObject::disconnect(m_observer);
    // The page may already have been destroyed elsewhere; the QPointer is then null and the delete
    // does nothing.
    delete m_view.data();
}

ReaderCollectionView* UploadDataView::view()
{
    if (!m_view)
        m_view = new ReaderCollectionView(m_status);
    return m_view;
}

void UploadDataView::followViewVisibility()
{
    if (m_following)
        return;
    m_following = true;
    m_followedView = view();
    m_followedView->installEventFilter(this);
}

// Spontaneous events come from the window system, for example when the window is minimised or
// restored, and are no tab switch, so they are ignored. The event is passed on in either case.
bool UploadDataView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_followedView && !event->spontaneous()) {
        if (event->type() == QEvent::Show && !m_visible) {
            viewWillAppear();
            QPointer<UploadDataView> self(this);
            Scheduler::shared().after(Scheduler::Duration(0), [self] {
                // The page may be hidden again, or the controller destroyed, before this runs.
                // After a quick show, hide, show two calls are queued: the first sets m_appeared
                // and the second then does nothing.
                if (self && self->m_visible && !self->m_appeared)
                    self->viewDidAppear();
            });
        } else if (event->type() == QEvent::Hide && m_visible) {
            viewWillDisappear();
        }
    }
    return QObject::eventFilter(watched, event);
}

void UploadDataView::viewWillAppear()
{
    m_visible = true;
    // The hub's reading view is added on the first appearance only; this flag is not reset when
    // the page disappears.
    if (!m_isZoppLoaded) {
        m_hubReaderView = view()->addQuenzHub();
        m_isZoppLoaded = true;
    }
    // Connected once per appearance and released in viewWillDisappear, so one class change does
    // not call the handler several times.
    if (!m_isObserverSet) {
        m_observer = connect(&CurrentlySelected::shared(), &CurrentlySelected::peClassChanged, this,
                             [this](const PeClassPtr&) { selectedClassChanged(); });
        m_isObserverSet = true;
    }
    view()->clearReaderData();
    view()->setClassList(getClassList());
    checkForPedonumbersInClass();
}

void UploadDataView::viewDidAppear()
{
    m_appeared = true;
    if (!CurrentlySelected::shared().peClass())
        showChooseClassAlert(true);
    for (ReaderView* readerView : view()->readerViews())
        readerView->viewDidAppear();
}

// Undoes the appearance: the overlay is hidden, the class observer released and each reading view
// told. Both flags are cleared last, so that the next Show starts a full cycle again.
void UploadDataView::viewWillDisappear()
{
    showChooseClassAlert(false);
    if (m_isObserverSet) {
        QObject::disconnect(m_observer);
        m_isObserverSet = false;
    }
    for (ReaderView* readerView : view()->readerViews())
        readerView->viewWillDisappear();
    m_visible = false;
    m_appeared = false;
}

void UploadDataView::selectedClassChanged()
{
    if (!m_visible)
        return;
    showChooseClassAlert(!CurrentlySelected::shared().peClass());
    checkForPedonumbersInClass();
    view()->clearReaderData();
}

void UploadDataView::databaseChanged()
{
    // The member is tested instead of calling view(), which would create the page just to reset
    // it. A hidden page gets its class list in viewWillAppear.
    if (m_view) {
        for (ReaderView* readerView : m_view->readerViews())
            readerView->databaseChanged();
        if (m_visible)
            m_view->setClassList(getClassList());
    }
    m_status.clearWorkoutsRecordedTextField();
    m_status.updatePedometerBadReadList(std::nullopt);
}

// Empty while no database is open. Classes of equal name keep the order in which instructors and
// grades supplied them, since the sort is stable.
QList<PeClassPtr> UploadDataView::getClassList() const
{
    QList<PeClassPtr> classes;
    DataModel* dataModel = m_status.host().dataModel();
    if (!dataModel)
        return classes;
    for (const InstructorPtr& instructor : dataModel->enumeratorOfInstructors()) {
        for (const GradePtr& grade : instructor->enumeratorOfGrades())
            classes += grade->peClasses();
    }
    std::stable_sort(classes.begin(), classes.end(), [](const PeClassPtr& a, const PeClassPtr& b) {
        return a->peClassName() < b->peClassName();
    });
    return classes;
}

void UploadDataView::showChooseClassAlert(bool show)
{
    if (!show) {
        if (m_chooseClassAlertView)
            m_chooseClassAlertView->hide();
        return;
    }
    // The overlay is a child of the page, so it is destroyed with it, and the QPointer then reads
    // as null.
    if (!m_chooseClassAlertView)
        m_chooseClassAlertView = new ChooseClassAlertView(view());
    if (!m_overlayPlaced) {
        // Placed once; later calls reuse the frame.
        m_chooseClassAlertView->move(
            ChooseClassAlertView::centredOrigin(view()->rect(), m_chooseClassAlertView->size()));
        m_overlayPlaced = true;
    }
    m_chooseClassAlertView->show();
    m_chooseClassAlertView->raise();
}

bool UploadDataView::isChooseClassAlertShown() const
{
    // isHidden tells whether the overlay itself was hidden, so the answer does not depend on the
    // page being on screen; isVisible would also be false under a hidden parent.
    return m_chooseClassAlertView && !m_chooseClassAlertView->isHidden();
}

// Collects the roster entries without a pedometer and shows one warning sheet for all of them.
// m_showedPedoError starts false on every call, becomes true at the first such entry and falls
// back to false when the sheet is closed. Without a selected class, or with all pedometers
// assigned, no sheet appears.
void UploadDataView::checkForPedonumbersInClass()
{
    m_showedPedoError = false;
    QString lines;
    int count = 0;
    if (const PeClassPtr peClass = CurrentlySelected::shared().peClass()) {
        for (const RosterPtr& roster : peClass->enumeratorOfRosters()) {
            if (roster->pedometer())
                continue;
            m_showedPedoError = true;
            ++count;
            const StudentPtr student = roster->student();
            // Both names go into one arg call, so a name that itself contains "%2" is not
            // substituted again.
            lines += QStringLiteral("%1 %2\n").arg(student ? student->firstName() : QString(),
                                                   student ? student->lastName() : QString());
        }
    }
    if (!m_showedPedoError)
        return;
    Alert alert;
    alert.style = AlertStyle::Warning;
    alert.messageText = Strings::localized(QStringLiteral("UPLOAD_UNASSIGNED_PEDOS_TITLE"));
    // With the limit of 8, eight names still stand in the text, while nine move to the scrolling
    // box and the text's placeholder is filled with nothing.
    if (count <= maxNamesInAlertText) {
        alert.informativeText = Strings::localized(QStringLiteral("UPLOAD_UNASSIGNED_PEDOS_INFO")).arg(lines);
    } else {
        // A whole class without pedometers would make the alert taller than the screen: the
        // names scroll in a box of their own below the text.
        alert.informativeText = Strings::localized(QStringLiteral("UPLOAD_UNASSIGNED_PEDOS_INFO")).arg(QString()).trimmed();
        alert.scrollingText = lines.trimmed();
    }
    alert.buttons = {Strings::localized(QStringLiteral("OK_BUTTON_TITLE"))};
    QPointer<UploadDataView> self(this);
    AlertPresenter::shared().beginSheet(alert, [self](int) {
        if (self)
            self->m_showedPedoError = false;
    });
}
