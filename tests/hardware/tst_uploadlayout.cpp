/*
 * Checks the geometry of the upload tab, first as pure arithmetic and then on a real widget. The
 * static functions gridFrames, flipped and centredOrigin get plain sizes and rectangles, so no
 * window is needed; only the last test builds a collection and compares where its view ends up
 * before and after layoutWindows.
 */
#include "UploadFixture.h"

#include "ChooseClassAlertView.h"
#include "ReaderCollectionView.h"
#include "ReaderView.h"

#include <QtTest>

// The grid of reading views on the upload tab, in its own lower-left coordinates and as the
// widget places them.
class UploadLayoutTest : public QObject {
    Q_OBJECT
private slots:
    void gridFrames_data();
    void gridFrames();
    void flippedIntoWidgetCoordinates();
    void overlayIsCentred();
    void hubViewTakesTheWholeBoundsUntilTheNextLayout();
};

// Qt Test runs gridFrames once for each row here, matching the two by the _data suffix.
void UploadLayoutTest::gridFrames_data()
{
    QTest::addColumn<QSizeF>("bounds");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<QRect>>("frames");

    QTest::newRow("no view places nothing") << QSizeF(1000, 600) << 0 << QList<QRect>{};
    // A margin of 16 on each side leaves 1000 - 32 = 968.
    QTest::newRow("one view fills the width") << QSizeF(1000, 600) << 1
                                              << QList<QRect>{QRect(16, 0, 968, 600)};
    // Two columns of 968 / 2 = 484 and two rows of 600 / 2 = 300; the second column starts at 16 +
    // 484 = 500.
    QTest::newRow("four views in two rows")
        << QSizeF(1000, 600) << 4
        << QList<QRect>{QRect(16, 0, 484, 300), QRect(500, 0, 484, 300), QRect(16, 300, 484, 300),
                        QRect(500, 300, 484, 300)};
    // Only 200 - 32 = 168 is free, but the view stays 300 wide and so ends at 316.
    QTest::newRow("narrow collection reaches past its edge")
        << QSizeF(200, 600) << 1 << QList<QRect>{QRect(16, 0, 300, 600)};
    // 150 / 2 would be 75, so the rows are raised to 100 and together reach 200, above the bounds.
    QTest::newRow("low rows are 100 high")
        << QSizeF(400, 150) << 2 << QList<QRect>{QRect(16, 0, 368, 100), QRect(16, 100, 368, 100)};
    // (999.9 - 32) / 3 = 322.6 becomes 322 before the columns are placed: 16, 338, 660. Truncating
    // only at the end would put the third at 661.
    QTest::newRow("fractions are truncated")
        << QSizeF(999.9, 600.7) << 3
        << QList<QRect>{QRect(16, 0, 322, 600), QRect(338, 0, 322, 600), QRect(660, 0, 322, 600)};
}

void UploadLayoutTest::gridFrames()
{
    QFETCH(QSizeF, bounds);
    QFETCH(int, count);
    QFETCH(QList<QRect>, frames);
    QCOMPARE(ReaderCollectionView::gridFrames(bounds, count), frames);
}

// The new y is height - y - row height: 600 - 0 - 300 = 300 for the first case.
void UploadLayoutTest::flippedIntoWidgetCoordinates()
{
    // The grid's first row lies at the bottom of the collection.
    QCOMPARE(ReaderCollectionView::flipped(QRect(16, 0, 484, 300), 600), QRect(16, 300, 484, 300));
    QCOMPARE(ReaderCollectionView::flipped(QRect(500, 300, 484, 300), 600), QRect(500, 0, 484, 300));
    QCOMPARE(ReaderCollectionView::flipped(QRect(16, 0, 968, 600), 600), QRect(16, 0, 968, 600));
}

void UploadLayoutTest::overlayIsCentred()
{
    QCOMPARE(ChooseClassAlertView::centredOrigin(QRect(10, 20, 1000, 600), QSize(360, 120)),
             QPoint(10 + 320, 20 + 240));
}

void UploadLayoutTest::hubViewTakesTheWholeBoundsUntilTheNextLayout()
{
    TestEnvironment env;
    FakeUploadHost host;
    HardwareStatus status(host);
    ReaderCollectionView collection(status);
    collection.resize(1000, 600);
    ReaderView* hubView = collection.addQuenzHub();
    QCOMPARE(collection.readerViews(), QList<ReaderView*>{hubView});
    QCOMPARE(hubView->view()->geometry(), QRect(0, 0, 1000, 600));

    collection.layoutWindows();
    QCOMPARE(hubView->view()->geometry(), QRect(16, 0, 968, 600));
}

QTEST_MAIN(UploadLayoutTest)
#include "tst_uploadlayout.moc"
