#pragma once

#include "ModelTypes.h"
#include "Reader.h"

#include <QList>
#include <QRect>
#include <QWidget>

class HardwareStatus;
class ReaderView;

// The grid of reading views on the upload tab. The program places only the hub's view, which
// also serves every USB reader; a view per USB reader is there for a caller that wants one.
class ReaderCollectionView : public QWidget {
    Q_OBJECT
public:
    explicit ReaderCollectionView(HardwareStatus& status, QWidget* parent = nullptr);
    ~ReaderCollectionView() override;

    // A copy, so callers cannot change the grid behind its back.
    QList<ReaderView*> readerViews() const { return m_readerViews; }
    QList<PeClassPtr> classList() const { return m_classList; }

    void layoutWindows();
    // The hub's reading view, given the whole bounds; no layout pass follows.
    ReaderView* addQuenzHub();
    void addReader(const ReaderPtr& reader);
    void removeReader(const ReaderPtr& reader);
    void clearReaderData();
    void setClassList(const QList<PeClassPtr>& classList);

    // The frames of n views in a collection of that size, in the grid's own coordinates: origin
    // at the lower-left corner, y growing upward.
    static QList<QRect> gridFrames(QSizeF bounds, int count);
    // The same frame in widget coordinates, whose y grows downward.
    static QRect flipped(const QRect& frame, int boundsHeight);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    HardwareStatus& m_status;
    QList<ReaderView*> m_readerViews;
    QList<PeClassPtr> m_classList;
};
