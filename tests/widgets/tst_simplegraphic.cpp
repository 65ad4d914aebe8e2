/*
 * Renders SimpleGraphic into images and reads pixels back to pin down its scale, bars, grid lines,
 * labels and repaint requests. Most tests first switch off the labels and the bottom line, so that
 * what remains in the scanned column or row belongs to the feature under test. Heights of 102
 * leave a plot of 100 pixels, which is drawn one pixel down; expected rows are therefore the
 * computed ones plus one.
 */
#include "widgets/simplegraphic.h"

#include <QtTest>

namespace {
QImage paint(SimpleGraphic& g)
{
    QImage image(g.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    g.render(&image);
    return image;
}

// Rows (image coordinates) whose middle pixel has the colour.
QList<int> rowsOf(const QImage& image, QColor colour, int x)
{
    // Rows come out from top to bottom, and the match is exact, so blended edge pixels do not
    // count.
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y)
        if (image.pixelColor(x, y) == colour)
            rows << y;
    return rows;
}

// Differs from the black zero line and from the bar colours, so that grid rows can be told apart
// by colour.
const QColor grid(0, 200, 0);
const QColor bg(Qt::white);
} // namespace

class TestSimpleGraphic : public QObject
{
    Q_OBJECT
private slots:
    void tinyWidgetShowsOnlyBackground()
    {
        SimpleGraphic g("t");
        g.setBackgroundColor(Qt::yellow);
        g.setPoints({1, 5, 3});
        // Nine pixels of width here, or eleven of height below, are too few for a plot, so the
        // three points leave no trace.
        g.resize(9, 40);
        QImage image = paint(g);
        QCOMPARE(rowsOf(image, Qt::yellow, 4).size(), 39); // shifted one pixel down
        g.resize(40, 11);
        image = paint(g);
        for (int x = 0; x < 40; ++x)
            QCOMPARE(image.pixelColor(x, 5), QColor(Qt::yellow));
    }

    void zeroLineAndHorizontalGrid()
    {
        // Values -1 .. 3 in a 100 pixel plot: 25 pixels per unit, zero at 75.
        SimpleGraphic g;
        g.setTextVisible(false, false);
        g.setBottomLineVisible(false);
        g.setGridPen(QPen(grid));
        g.setPoints({-1, 3});
        g.setDrawingStyle(SimpleGraphic::Drawing_Bars);
        // The bars are fully transparent, so they cannot cover the lines being looked for.
        g.setGraphicColor(QColor(0, 0, 255, 0), 0); // invisible bars
        g.resize(40, 102);
        QImage image = paint(g);
        // Zero lies at 75, plus the shift of one.
        QCOMPARE(rowsOf(image, Qt::black, 20), QList<int>{76});

        g.setVerticalPointTickScale(1);
        image = paint(g);
        // The values 2, 1 and 0 lie at 25, 50 and 75, each shifted by one. With ticks on, the zero
        // row takes the grid colour instead of black.
        QCOMPARE(rowsOf(image, grid, 20), (QList<int>{26, 51, 76}));

        g.setBottomLineVisible(true);
        image = paint(g);
        // The bottom line is drawn with the grid pen too and adds row 100.
        QCOMPARE(rowsOf(image, grid, 20), (QList<int>{26, 51, 76, 100}));
    }

    void scaleHasAFloor()
    {
        // 0 .. 5000 in 100 pixels would be 0.02 px per unit; 0.05 is the floor, so 2000 reaches the top.
        SimpleGraphic g;
        g.setTextVisible(false, false);
        g.setBottomLineVisible(false);
        g.setDrawingStyle(SimpleGraphic::Drawing_Bars);
        g.setGraphicColor(Qt::red, 0);
        g.setPoints({0, 1000, 5000});
        g.resize(30, 102);
        const QImage image = paint(g);
        // Three points over 30 pixels give slots of 10, so column 15 is the second bar: 1000 ×
        // 0.05 = 50 pixels high, with its top at 50 plus one. value(0) yields 0 for an empty list,
        // which fails the comparison instead of asserting.
        QCOMPARE(rowsOf(image, Qt::red, 15).value(0), 51); // 1000 → 100 - 50
        // 5000 × 0.05 = 250 pixels is cut off at the plot, leaving the rows from 1 to 101 red.
        QCOMPARE(rowsOf(image, Qt::red, 25).size(), 101 - 0); // taller than the plot
    }

    void barGeometry_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("pattern");
        // One character stands for one pixel column from x = 0. Ten points over 50 pixels give
        // slots of 5: a gap pixel, three of bar and another gap pixel, so neighbouring bars stand
        // two pixels apart.
        QTest::newRow("dx 5: 3 px bars, 1 px gaps") << 50 << "-###--###-";
        QTest::newRow("dx 4: bars touch") << 40 << "########";
    }
    void barGeometry()
    {
        QFETCH(int, width);
        QFETCH(QString, pattern);
        SimpleGraphic g;
        g.setTextVisible(false, false);
        g.setBottomLineVisible(false);
        g.setDrawingStyle(SimpleGraphic::Drawing_Bars);
        g.setGraphicColor(Qt::red, 0);
        // A value of 1 fills the fixed range, so the bars cross the scanned row 25.
        g.setFixedYRange(0, 1);
        g.setPoints(QList<float>(10, 1.0f));
        g.resize(width, 50);
        const QImage image = paint(g);
        QString seen;
        for (int x = 0; x < pattern.size(); ++x)
            seen += image.pixelColor(x, 25) == QColor(Qt::red) ? '#' : '-';
        QCOMPARE(seen, pattern);
    }

    void separateBarsUseIndexColours()
    {
        SimpleGraphic g;
        g.setTextVisible(false, false);
        g.setBottomLineVisible(false);
        g.setDrawingStyle(SimpleGraphic::Drawing_SeparateBars);
        g.setFixedYRange(0, 1);
        g.setPoints({1, 1, 1, 1, 1});
        g.resize(50, 50);
        const QImage image = paint(g);
        // Slots are 10 wide, so these columns are the middles of bars 0, 1, 3 and 4. The bar past
        // the four stored colours looks like bar 0.
        QCOMPARE(image.pixelColor(5, 25), QColor(0x115599));
        QCOMPARE(image.pixelColor(15, 25), QColor(0x995511));
        QCOMPARE(image.pixelColor(35, 25), QColor(0xCC3300));
        QCOMPARE(image.pixelColor(45, 25), QColor(0x115599)); // no colour stored for index 4
    }

    void longSeriesDrawsItsFirstThousand()
    {
        // n comes from the longest series; a line stops after 1000 of its 1500 values.
        SimpleGraphic g;
        g.setTextVisible(false, false);
        g.setBottomLineVisible(false);
        g.setFixedYRange(0, 1);
        g.setGraphicColor(Qt::red, 0);
        // 1500 values over 1500 pixels put a value on each column, so x is also the index: 900
        // lies before the cut and 1100 after it.
        g.setPoints(0, QList<float>(1500, 0.5f));
        g.setPoints(1, QList<float>(10, 0.0f));
        g.resize(1500, 102);
        const QImage image = paint(g);
        QVERIFY(!rowsOf(image, Qt::red, 900).isEmpty());
        QVERIFY(rowsOf(image, Qt::red, 1100).isEmpty());
        QCOMPARE(g.countChannels(), 2);
        // A negative channel is ignored and adds none.
        g.setPoints(-1, {1});
        QCOMPARE(g.countChannels(), 2);
    }

    void labels()
    {
        SimpleGraphic g;
        // Seconds become mm:ss, and an hours part appears from an hour on: 3661 = 3600 + 60 + 1.
        g.setTextGridStyle(SimpleGraphic::TextGrid_Time);
        QCOMPARE(g.labelText(59), QString("00:59"));
        QCOMPARE(g.labelText(61), QString("01:01"));
        QCOMPARE(g.labelText(3661), QString("01:01:01"));
        // Giving own texts also takes over from the time style. An index past the list gives a
        // null string.
        g.setCustomTextGrid(QList<QString>{"a", "b"});
        QCOMPARE(g.labelText(1), QString("b"));
        QCOMPARE(g.labelText(2), QString());
        g.setTextGridStyle(SimpleGraphic::TextGrid_Numeric);
        QCOMPARE(g.labelText(7), QString("7"));
    }

    void wideLabelsSkipTheNextSlot()
    {
        // Slot width 20, labels wider than that: only every other label is drawn.
        SimpleGraphic g;
        g.setTextYVisible(false);
        g.setBottomLineVisible(false);
        g.setTextColor(Qt::red);
        g.setTextFontSize(10);
        QMap<float, QString> texts;
        for (int k = 0; k < 10; ++k)
            texts.insert(k, QString("WWW"));
        g.setCustomTextGrid(texts);
        // A label slot covers two points of 10 pixels.
        g.setHorizontalPointTickScale(2);
        g.setFixedYRange(0, 1);
        g.setPoints(QList<float>(10, 0.0f)); // dx 10, slot 20
        g.setGraphicColor(QColor(0, 0, 0, 0), 0);
        g.resize(100, 60);
        const QImage image = paint(g);
        // Text starts only where labels 0, 2, 4 … are placed: at x = 1, 41, 81.
        auto inkIn = [&](int from, int to) {
            // Looks through the lowest 20 rows, where the labels are. The loose limits accept
            // antialiased red.
            for (int x = from; x < to; ++x)
                for (int y = 40; y < 60; ++y)
                    if (image.pixelColor(x, y).red() > 200 && image.pixelColor(x, y).green() < 100)
                        return true;
            return false;
        };
        QFont f = g.font();
        // Must be the same size as given to setTextFontSize above, or the measured width would not
        // fit the drawn text.
        f.setPixelSize(10);
        const int a = QFontMetrics(f).horizontalAdvance("WWW") + 2;
        // The layout below holds only for such a width: over 20 the text runs into the next slot,
        // and under 38 it ends before the label at 41. The measured width is printed when a font
        // falls outside.
        QVERIFY2(a > 20 && a < 38, qPrintable(QString::number(a)));
        QVERIFY(inkIn(1, 6));
        QVERIFY(inkIn(41, 46));
        QVERIFY(!inkIn(a + 2, 40)); // label 1 (from x = 21) was skipped
    }

    void settersCoalesceRepaints()
    {
        SimpleGraphic g;
        QVERIFY(!g.isUpdatePending());
        // With false the points are stored without asking for a repaint; with true an update stays
        // pending until the event loop has run.
        g.setPoints({1, 2}, false);
        QVERIFY(!g.isUpdatePending());
        g.setPoints({1, 2}, true);
        QVERIFY(g.isUpdatePending());
        QTRY_VERIFY(!g.isUpdatePending());
        g.clear();
        QCOMPARE(g.countChannels(), 0);
        // Clearing drops the series but keeps the colours.
        QCOMPARE(g.graphicColors().size(), 4);
    }
};

QTEST_MAIN(TestSimpleGraphic)
#include "tst_simplegraphic.moc"
