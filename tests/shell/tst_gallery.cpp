/*
 * Lays out a gallery that is never shown and compares the tiles' geometry with positions worked
 * out by hand. Tiles are added first, then the gallery is resized and rebuilt explicitly, so the
 * result does not wait for a layout event. The first test varies the width with fixed tiles, the
 * second the spacing without any tiles.
 */
#include "shell/ui/gallerywidget.h"

#include <QTest>

// The tile gallery's layout: columns from the width, rows that wrap, and the content's size.
class TestGallery : public QObject
{
    Q_OBJECT
private slots:
    void layout_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QList<QPoint>>("positions");
        QTest::addColumn<QSize>("content");
        // Tiles of 160 with the default gap of 8 stand 168 apart. Four need 4 * 168 - 8 = 664,
        // which fits into 700.
        QTest::newRow("one row") << 700 << QList<QPoint>{{0, 0}, {168, 0}, {336, 0}, {504, 0}} << QSize(664, 160);
        // Three need 496 and fit into 500, since no gap is counted after the last one.
        QTest::newRow("three and one") << 500 << QList<QPoint>{{0, 0}, {168, 0}, {336, 0}, {0, 168}} << QSize(496, 328);
        // Not even one tile fits, so the content width is 0, yet the tiles are still placed one
        // below the other.
        QTest::newRow("no column") << 100 << QList<QPoint>{{0, 0}, {0, 168}, {0, 336}, {0, 504}} << QSize(0, 664);
    }
    void layout()
    {
        QFETCH(int, width);
        QFETCH(QList<QPoint>, positions);
        QFETCH(QSize, content);
        GalleryWidget gallery;
        gallery.setFixedItemSize(QSize(160, 160));
        QList<QWidget*> tiles;
        for (int i = 0; i < 4; ++i) {
            tiles.append(new QWidget());
            gallery.addItem(tiles.last());
        }
        // A null item is ignored and not counted.
        gallery.addItem(nullptr);
        QCOMPARE(gallery.count(), 4);
        gallery.resize(width, 400);
        gallery.rebuild();
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(tiles.at(i)->geometry(), QRect(positions.at(i), QSize(160, 160)));
            QCOMPARE(tiles.at(i)->parentWidget(), gallery.content());
        }
        QCOMPARE(gallery.contentSize(), content);
        QCOMPARE(gallery.content()->minimumSize(), content);
    }

    void spacingAndEmptyGallery()
    {
        GalleryWidget gallery;
        QCOMPARE(gallery.itemSize(), QSize(100, 100));
        // Negative spacing becomes 0, here for both directions at once and below for one alone.
        gallery.setSpacing(-5);
        QCOMPARE(gallery.horizontalSpacing(), 0);
        QCOMPARE(gallery.verticalSpacing(), 0);
        gallery.setHorizontalSpacing(12);
        gallery.setVerticalSpacing(-1);
        QCOMPARE(gallery.horizontalSpacing(), 12);
        QCOMPARE(gallery.verticalSpacing(), 0);
        gallery.resize(300, 300);
        gallery.rebuild();
        // Without items the content is one item high.
        QCOMPARE(gallery.contentSize(), QSize(2 * 112 - 12, 100));
    }
};

QTEST_MAIN(TestGallery)
#include "tst_gallery.moc"
