/*
 * Checks where the grid layouts place their items and how AspectRatioWidget fits a rectangle into
 * itself. The grid tests call setGeometry on the layout directly and read back the child
 * geometries, so their hosts are never shown and the results depend on arithmetic alone. The
 * aspect ratio tests do show their widget, because the fit there follows real resizes and is
 * reported through signals. Ownership is covered too: a layout does not own its widgets, whereas
 * AspectRatioWidget deletes an inner widget it replaces.
 */
#include "dormant/ui/aspectratiowidget.h"
#include "dormant/ui/fixedgridlayout.h"
#include "dormant/ui/squarelayout.h"
#include "dormant/ui/uniformgridlayout.h"
#include "pipelineui/viewtestmain.h"
#include "widgets/nrectangle.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace {

// A host with n plain children in the layout, no margins and no spacing.
QList<QWidget*> fill(QWidget& host, QLayout* layout, int n)
{
    // Zeroing both makes the expected rectangles plain divisions of the area. A test that needs
    // spacing must set it after this call.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QList<QWidget*> items;
    for (int i = 0; i < n; ++i) {
        auto* child = new QWidget(&host);
        layout->addWidget(child);
        items.append(child);
    }
    // The list follows insertion order, which is also the order in which the layouts place the
    // items.
    return items;
}

} // namespace

class TestLayouts : public QObject
{
    Q_OBJECT

private slots:
    void fixedGridFillsColumnsTopToBottom()
    {
        QWidget host;
        auto* layout = new FixedGridLayout(Qt::Horizontal, 2, QSize(10, 10), &host);
        const QList<QWidget*> items = fill(host, layout, 5);
        // Two items per column need three columns for five items, so a cell is 300 / 3 = 100 wide
        // and 100 / 2 = 50 high. Item 4 opens the third column at x = 200.
        layout->setGeometry(QRect(0, 0, 300, 100));
        QCOMPARE(items[0]->geometry(), QRect(0, 0, 100, 50));
        QCOMPARE(items[1]->geometry(), QRect(0, 50, 100, 50));
        QCOMPARE(items[2]->geometry(), QRect(100, 0, 100, 50));
        QCOMPARE(items[4]->geometry(), QRect(200, 0, 100, 50));
        // The minimum cell size is also set on the placed widgets.
        QCOMPARE(items[0]->minimumSize(), QSize(10, 10));

        // Cells never shrink below the minimum: the third column lies outside a 20 x 20 rectangle.
        layout->setGeometry(QRect(0, 0, 20, 20));
        QCOMPARE(items[2]->geometry(), QRect(10, 0, 10, 10));
        QCOMPARE(items[4]->geometry(), QRect(20, 0, 10, 10));
    }

    void fixedGridVerticalFillsRowsWithSpacing()
    {
        QWidget host;
        auto* layout = new FixedGridLayout(Qt::Vertical, 2, QSize(4, 4), &host);
        const QList<QWidget*> items = fill(host, layout, 3);
        // Comes after fill, which resets the spacing to zero.
        layout->setSpacing(5);
        layout->setGeometry(QRect(0, 0, 200, 100));
        // Two columns of 100, two rows of 50, each item inset by the spacing on every side.
        QCOMPARE(items[1]->geometry(), QRect(105, 5, 90, 40));
        QCOMPARE(items[2]->geometry(), QRect(5, 55, 90, 40));
    }

    void uniformGridChoosesTheLargestCells()
    {
        QWidget host;
        auto* layout = new UniformGridLayout(QSize(100, 100), Qt::KeepAspectRatio, &host);
        const QList<QWidget*> items = fill(host, layout, 5);
        layout->setGeometry(QRect(0, 0, 1000, 300));
        // The five items stand in three columns and two rows. The height limits the square cells:
        // 300 / 2 = 150 is less than 1000 / 3 = 333. The grid starts at the left edge and is not
        // centred.
        QCOMPARE(items[0]->geometry(), QRect(0, 0, 150, 150));
        QCOMPARE(items[2]->geometry(), QRect(300, 0, 150, 150));
        QCOMPARE(items[3]->geometry(), QRect(0, 150, 150, 150));

        QWidget other;
        auto* filling = new UniformGridLayout(QSize(100, 100), Qt::IgnoreAspectRatio, &other);
        const QList<QWidget*> stretched = fill(other, filling, 5);
        filling->setGeometry(QRect(0, 0, 1000, 300));
        // Without a fixed ratio a cell takes its full share, 333 by 150 with the width rounded
        // down. Item 4 is in column 1 of row 1.
        QCOMPARE(stretched[4]->geometry(), QRect(333, 150, 333, 150));
    }

    void squareLayoutCentresItsGrid()
    {
        QWidget host;
        auto* layout = new SquareLayout(3, 2, &host);
        const QList<QWidget*> items = fill(host, layout, 5);
        layout->setGeometry(QRect(0, 0, 400, 200));
        // The side is the smaller of 400 / 3 = 133 and 200 / 2 = 100. Three squares take 300 of
        // the 400, so 50 remains on the left.
        QCOMPARE(items[0]->geometry(), QRect(50, 0, 100, 100));
        QCOMPARE(items[4]->geometry(), QRect(150, 100, 100, 100));
        layout->setGeometry(QRect(10, 20, 400, 200));
        // The rectangle's own origin is added to the centring offset: 10 + 50 = 60 and 20 + 0 =
        // 20.
        QCOMPARE(items[0]->geometry(), QRect(60, 20, 100, 100));
        QCOMPARE(layout->expandingDirections(), Qt::Orientations(Qt::Horizontal));
        QVERIFY(!layout->hasHeightForWidth());

        // With four items the second row holds one square, and an item past the grid is not placed.
        QWidget small;
        auto* four = new SquareLayout(3, 1, &small);
        const QList<QWidget*> placed = fill(small, four, 4);
        // A geometry the grid would not produce, so finding it unchanged below proves that the
        // fourth item was left alone.
        placed[3]->setGeometry(1, 2, 3, 4);
        four->setGeometry(QRect(0, 0, 300, 100));
        QCOMPARE(placed[2]->geometry(), QRect(200, 0, 100, 100));
        QCOMPARE(placed[3]->geometry(), QRect(1, 2, 3, 4));
    }

    void emptyLayoutsAndOutOfRangeIndexes()
    {
        QWidget host;
        QList<QLayout*> layouts = {new FixedGridLayout(Qt::Horizontal, 0, QSize(), nullptr),
                                   new UniformGridLayout(QSize(), Qt::KeepAspectRatio, nullptr),
                                   new SquareLayout(0, 0, nullptr)};
        for (QLayout* layout : layouts) {
            layout->setContentsMargins(5, 5, 5, 5);
            // Two margins of 5 add 10 to a default QSize, which is -1 by -1, and that gives 9.
            QCOMPARE(layout->minimumSize(), QSize(9, 9));
            QCOMPARE(layout->sizeHint(), QSize(9, 9));
            // QLayout's callers step through the items until itemAt returns null, so an index
            // outside the range must give null and not fail.
            QVERIFY(!layout->itemAt(-1));
            QVERIFY(!layout->itemAt(0));
            QVERIFY(!layout->takeAt(0));
            // Counts below one and an empty cell size place without dividing by zero.
            auto* child = new QWidget(&host);
            layout->addWidget(child);
            layout->setGeometry(QRect(0, 0, 100, 100));
            QVERIFY(child->geometry().width() > 0);
            // These layouts have no parent, so the loop deletes them itself. The child belongs to
            // the host and outlives its layout.
            delete layout;
        }
    }

    void destroyingALayoutKeepsItsWidgets()
    {
        QWidget host;
        auto* layout = new SquareLayout(1, 1, &host);
        QPointer<QWidget> child = new QWidget(&host);
        layout->addWidget(child);
        // takeAt hands the layout item to the caller, who must delete it. Deleting the item does
        // not delete the widget it wraps.
        QLayoutItem* taken = layout->takeAt(0);
        QCOMPARE(layout->count(), 0);
        delete taken;
        // The widget goes back in so that the layout holds an item when it is destroyed.
        layout->addWidget(child);
        delete layout;
        QVERIFY(child);
    }

    void aspectRatioFitsTheRectangle()
    {
        AspectRatioWidget widget(2.0);
        auto* inner = new QWidget();
        widget.setInnerWidget(inner);
        QSignalSpy resized(&widget, &AspectRatioWidget::resized);
        widget.resize(400, 400);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        // The ratio is width divided by height. In 400 x 400 the width is the limit, giving 400 /
        // 2 = 200 for the height; in 1000 x 300 further down the height is, giving 300 * 2 = 600
        // for the width.
        QCOMPARE(widget.rectangle()->size(), QSize(400, 200));
        QCOMPARE(inner->size(), QSize(400, 200));
        // Compares the last signal and not the count, since showing the window may bring more than
        // one resize.
        QCOMPARE(resized.last(), QVariantList({400, 200}));
        widget.resize(1000, 300);
        QCoreApplication::processEvents();
        QCOMPARE(widget.rectangle()->size(), QSize(600, 300));
        QCOMPARE(resized.last(), QVariantList({600, 300}));

        // The same ratio again changes nothing; a replaced inner widget is deleted.
        QSignalSpy ratio(&widget, &AspectRatioWidget::changedAspectRatio);
        widget.setAspectRatio(2.0);
        QCOMPARE(ratio.count(), 0);
        QPointer<QWidget> old = inner;
        widget.setInnerWidget(new QWidget());
        // No events run between the replacement and this check, so the old widget is deleted at
        // once and pointers to it must not be used afterwards.
        QVERIFY(!old);
    }

    void aspectRatioScalesAgainstTheOriginalSize()
    {
        AspectRatioWidget widget;
        widget.resize(960, 1080);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        // The spies start after the window is shown, so they count only what the setAspectRatio
        // calls cause.
        QSignalSpy scale(&widget, &AspectRatioWidget::changedScale);
        QSignalSpy original(&widget, &AspectRatioWidget::changedOriginalSize);
        QSignalSpy ratio(&widget, &AspectRatioWidget::changedAspectRatio);
        widget.setAspectRatio(1920.0, 1080.0);
        QCOMPARE(widget.getOriginalSize(), QSize(1920, 1080));
        // 960 wide at 1920:1080 gives a height of 540, and 960 / 1920 is the scale of 0.5 reported
        // below.
        QCOMPARE(widget.rectangle()->size(), QSize(960, 540));
        QCOMPARE(scale.count(), 1);
        QCOMPARE(scale.first().first().toDouble(), 0.5);
        QCOMPARE(ratio.count(), 1);

        // A zero width is refused by both overloads: no signal is sent, and the earlier ratio and
        // original size stay in force.
        widget.setAspectRatio(0.0, 5.0);
        widget.setAspectRatio(QSize(0, 5));
        QCOMPARE(original.count(), 1);
        QCOMPARE(ratio.count(), 1);
        QCOMPARE(widget.getAspectRatio(), 1920.0 / 1080.0);
    }

    void noRatioLeavesTheRectangleAlone()
    {
        AspectRatioWidget widget;
        QSignalSpy resized(&widget, &AspectRatioWidget::resized);
        widget.resize(300, 300);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        // Resizing and showing the widget sends no signal while no ratio has been set.
        QCOMPARE(resized.count(), 0);
        QVERIFY(widget.rectangle()->minimumSize() != QSize(300, 300));
        // A negative ratio has nothing to fit either.
        widget.setAspectRatio(-1.0);
        QCOMPARE(resized.count(), 0);
    }
};

// Comes after the class it names, as does the moc include that follows.
SIGMORA_VIEW_TEST_MAIN(TestLayouts)
#include "tst_layouts.moc"
