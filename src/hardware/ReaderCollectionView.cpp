/*
 * Shows one ReaderView per connected reader in a grid, plus views without a reader for hubs.
 * Adding, removing or resizing leads to layoutWindows, which asks gridFrames for one frame per
 * view and flips it vertically. The views in m_readerViews belong to this widget, and the last
 * class list is kept for readers that arrive later.
 */
#include "ReaderCollectionView.h"

#include "ReaderView.h"

#include <QResizeEvent>

#include <algorithm>

ReaderCollectionView::ReaderCollectionView(HardwareStatus& status, QWidget* parent)
    : QWidget(parent)
    , m_status(status)
{
}

ReaderCollectionView::~ReaderCollectionView()
{
    // The views' widgets are children of this one; the controllers go with them.
    qDeleteAll(m_readerViews);
}

QList<QRect> ReaderCollectionView::gridFrames(QSizeF bounds, int count)
{
    const qint32 width = qint32(bounds.width() - 32);
    const qint32 height = qint32(bounds.height());
    const qint32 n = count;
    const qint32 mostColumns = std::max<qint32>(width / 300, 1);
    // Both divisions round up, and the minimum of 1 keeps a narrow or empty view from dividing by
    // zero. With 1000 x 600 and 4 views, a width of 968 allows 3 columns, so 2 rows are needed; 2
    // rows need only 2 columns, giving cells of 484 x 300.
    const qint32 rows = std::max<qint32>((n + mostColumns - 1) / mostColumns, 1);
    const qint32 columns = std::max<qint32>((n + rows - 1) / rows, 1);
    qint32 rowHeight = height / rows;
    // The minimum cell size wins over the bounds, so a crowded grid can extend past them.
    if (rowHeight <= 100)
        rowHeight = 100;
    qint32 columnWidth = width / columns;
    if (columnWidth <= 300)
        columnWidth = 300;

    QList<QRect> frames;
    qint32 c = 0;
    qint32 r = 0;
    for (qint32 i = 0; i < n; ++i) {
        frames << QRect(c * columnWidth + 16, r * rowHeight, columnWidth, rowHeight);
        if (++c == columns) {
            c = 0;
            ++r;
        }
    }
    return frames;
}

QRect ReaderCollectionView::flipped(const QRect& frame, int boundsHeight)
{
    // With a height of 600, a 300-high frame at y 0 moves to y 300: the first grid row ends up
    // lowest.
    return QRect(frame.x(), boundsHeight - frame.y() - frame.height(), frame.width(), frame.height());
}

void ReaderCollectionView::layoutWindows()
{
    const QList<QRect> frames = gridFrames(QSizeF(size()), int(m_readerViews.size()));
    for (qsizetype i = 0; i < m_readerViews.size(); ++i)
        m_readerViews.at(i)->view()->setGeometry(flipped(frames.at(i), height()));
}

ReaderView* ReaderCollectionView::addQuenzHub()
{
    auto* readerView = new ReaderView(m_status, nullptr);
    readerView->connectToReader(nullptr);
    QWidget* view = readerView->view();
    view->setParent(this);
    // Fills the whole area until the next layoutWindows, which gives it one cell like the others.
    view->setGeometry(rect());
    m_readerViews.append(readerView);
    view->show();
    return readerView;
}

void ReaderCollectionView::addReader(const ReaderPtr& reader)
{
    auto found = std::find_if(m_readerViews.begin(), m_readerViews.end(),
                              [&](ReaderView* v) { return v->reader() == reader; });
    if (found != m_readerViews.end()) {
        (*found)->connectToReader(reader);
        (*found)->setClassList(m_classList);
    } else {
        auto* readerView = new ReaderView(m_status, reader);
        m_readerViews.append(readerView);
        readerView->view()->setParent(this);
        // setParent() hides a widget, so show() has to come after it.
        readerView->view()->show();
        readerView->setClassList(m_classList);
    }
    layoutWindows();
}

void ReaderCollectionView::removeReader(const ReaderPtr& reader)
{
    auto found = std::find_if(m_readerViews.begin(), m_readerViews.end(),
                              [&](ReaderView* v) { return v->reader() == reader; });
    if (found != m_readerViews.end()) {
        ReaderView* readerView = *found;
        // Removed from the list before the delete, so the list holds no dangling pointer when
        // layoutWindows runs.
        m_readerViews.erase(found);
        readerView->view()->setParent(nullptr);
        delete readerView;
    }
    layoutWindows();
}

void ReaderCollectionView::clearReaderData()
{
    for (ReaderView* readerView : m_readerViews)
        readerView->clearData();
}

void ReaderCollectionView::setClassList(const QList<PeClassPtr>& classList)
{
    m_classList = classList;
    for (ReaderView* readerView : m_readerViews)
        readerView->setClassList(classList);
}

void ReaderCollectionView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutWindows();
}
