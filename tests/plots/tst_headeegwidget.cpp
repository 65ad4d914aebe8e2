/*
 * Checks HeadEEGWidget in two ways: by asking it for geometry, tables, values and texts, and by
 * painting it into an image and reading pixels. Each test builds its own widget. Those that check
 * positions or pixels first give it a fixed size, since the geometry follows from R, half the
 * shorter side. The index in the channel list ties everything together: a name, its value and its
 * electrode box share it, and the pixel tests lean on that. Data slots supply rows for colours and
 * value texts.
 */
#include <QTest>

#include "plots/headeegwidget.h"
#include "plottestutil.h"

using namespace plottest;

namespace {
// These colours are compared with painted pixels for exact equality, so a change to the widget's
// palette has to be repeated here.
const QColor green("#8bcb25");
const QColor red("#fd533d");
const QColor yellow("#fbc125");
const QColor grey("#999999");

// Reads the single pixel nearest the middle of an electrode. The callers hide the channel names
// first, because a letter could otherwise lie on that pixel.
QColor centreOf(const QImage& image, const QRectF& box)
{
    return image.pixelColor(box.center().toPoint());
}

// A head map drawn onto white, so that its own transparency does not matter.
QImage paintOnWhite(HeadEEGWidget& w)
{
    QImage image(w.size(), QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the fill has to come before the render.
    image.fill(Qt::white);
    w.render(&image);
    return image;
}
} // namespace

// Qt Test runs the private slots as tests, and a slot named like another plus _data fills the
// table for it. Both names of such a pair have to change together, or the test finds no rows.
class TestHeadEEGWidget : public QObject
{
    Q_OBJECT
private slots:
    void electrodeGeometry();
    void positionTables();
    void colours_data();
    void colours();
    void valueTexts_data();
    void valueTexts();
    void channelsOutsideTheTables();
    void bandView();
    void heartView();
    void mapsOfValues();
    void innerWidgetFollowsTheSize();
};

void TestHeadEEGWidget::electrodeGeometry()
{
    HeadEEGWidget w;
    QCOMPARE(w.minimumSize(), QSize(150, 150));
    place(w, 150, 150);
    w.setChannels(QStringList{"Cz", "Fp1"});
    // R = 75; names shown: s = max(75 / 13.3, 12) = 12, font max(8.4, 8) → 8.
    QCOMPARE(w.electrodeRadius(), 12.0);
    QCOMPARE(w.electrodeFontPixelSize(), 8);
    // Cz sits in the middle of the head at (75, 75), so its box starts at 75 - 12 = 63 and is two
    // radii wide.
    QCOMPARE(w.electrodeBox(0), QRectF(63, 63, 24, 24));
    QCOMPARE(w.electrodeBox(1), QRectF(75 - 0.2163 * 75 - 12, 75 - 0.6657 * 75 - 12, 24, 24));
    w.showChannelNames(false);
    // 75 / 13.3 is only about 5.64, so the expected 7 is a lower limit, smaller than the 12 that
    // holds while names are shown.
    QCOMPARE(w.electrodeRadius(), 7.0);
    // The shorter side decides R, here 300 / 2. The ratio gives about 11.28, above the lower limit
    // of 7, so the scaling itself is what gets tested.
    place(w, 400, 300); // R = 150: 150 / 13.3
    QVERIFY(qAbs(w.electrodeRadius() - 150 / 13.3) < 1e-5);
}

void TestHeadEEGWidget::positionTables()
{
    HeadEEGWidget w;
    QCOMPARE(HeadEEGWidget::channelPositions.size(), 66);
    QCOMPARE(HeadEEGWidget::channelPositionsBand.size(), 8);
    // Ring points from their angles on the 0.7 ring, midline multiples of 0.175.
    auto near = [](QPointF a, QPointF b) { return qAbs(a.x() - b.x()) < 6e-5 && qAbs(a.y() - b.y()) < 6e-5; };
    const double deg = M_PI / 180;
    // Angles start at the vertical through the head's centre and y grows downwards, so the front
    // of the head has negative y: Fp1 at 18 degrees is about (-0.2163, -0.6657). The tolerance of
    // 6e-5 accepts table entries rounded to four decimals, which are off by 5e-5 at most.
    QVERIFY(near(HeadEEGWidget::channelPositions.value("Fp1"), QPointF(-0.7 * sin(18 * deg), -0.7 * cos(18 * deg))));
    QVERIFY(near(HeadEEGWidget::channelPositions.value("T6"), QPointF(0.7 * sin(54 * deg), 0.7 * cos(54 * deg))));
    QVERIFY(near(HeadEEGWidget::channelPositions.value("Po7"), QPointF(-0.7 * sin(36 * deg), 0.7 * cos(36 * deg))));
    QVERIFY(near(HeadEEGWidget::channelPositions.value("Ft8"), QPointF(0.7 * sin(72 * deg), -0.7 * cos(72 * deg))));
    QVERIFY(near(HeadEEGWidget::channelPositions.value("Poz"), QPointF(0, 3 * 0.175)));
    QVERIFY(near(HeadEEGWidget::channelPositions.value("A2"), QPointF(0.7 * 1.24, 0.7 * 0.14)));
    // Two names may stand for one place, so the number of keys is larger than the number of
    // distinct positions.
    QCOMPARE(HeadEEGWidget::channelPositions.value("T3"), HeadEEGWidget::channelPositions.value("T7"));
    // About 0.778 R, which lies between the band's edges at 0.68 R and 0.85 R.
    const double band = 0.915 * 0.85;
    QVERIFY(near(HeadEEGWidget::channelPositionsBand.value("O2"), QPointF(band * sin(30 * deg), band * cos(30 * deg))));
    QVERIFY(near(HeadEEGWidget::channelPositionsBand.value("T3"), QPointF(-band, 0)));
    QCOMPARE(HeadEEGWidget::channelPositionsBand.value("F3"), HeadEEGWidget::channelPositionsBand.value("Fp1"));
    // Lookup is case-sensitive and takes the spelling of the table, so "FpZ" is found and "Fpz" is
    // not. channelsOutsideTheTables() depends on exactly this pair.
    QVERIFY(HeadEEGWidget::channelPositions.contains("FpZ"));
    QVERIFY(!HeadEEGWidget::channelPositions.contains("Fpz"));
    QVERIFY(HeadEEGWidget::channelPositions.contains("Fc1") && !HeadEEGWidget::channelPositions.contains("FC1"));
}

void TestHeadEEGWidget::colours_data()
{
    QTest::addColumn<QList<int>>("limits");
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<QList<QColor>>("colours");
    // Each limit belongs to the upper colour: 19 is still red, 20 is already yellow, 89 is yellow
    // and 90 is green. A negative value counts as no value and gives grey.
    QTest::newRow("signal quality") << QList<int>{0, 20, 90} << QList<double>{19, 20, 89, 90, -1}
                                    << QList<QColor>{red, yellow, yellow, green, grey};
    // With the largest limit first the scale turns round, so low values are good: 10 is green and
    // 100 is red. A negative value stays grey in this order too.
    QTest::newRow("reversed limits") << QList<int>{100, 20, 50} << QList<double>{10, 60, 100, -5}
                                     << QList<QColor>{green, yellow, red, grey};
}

void TestHeadEEGWidget::colours()
{
    QFETCH(QList<int>, limits);
    QFETCH(QList<double>, values);
    QFETCH(QList<QColor>, colours);
    HeadEEGWidget w;
    place(w, 300, 300);
    w.showChannelNames(false);
    const QStringList names{"Fp1", "Fp2", "O1", "O2", "Cz"};
    // Takes as many names as the row has values, five in the first row and four in the second, so
    // no channel is left without a value at this point.
    w.setChannels(names.mid(0, values.size()));
    w.setValueLimits(limits.at(0), limits.at(1), limits.at(2));
    w.setValues(values);
    const QImage image = paintOnWhite(w);
    for (int i = 0; i < values.size(); ++i) {
        // The rule is checked directly and then as painted, which also shows that value i reaches
        // the electrode of channel i.
        QCOMPARE(w.brushForValue(values.at(i)).color(), colours.at(i));
        QCOMPARE(centreOf(image, w.electrodeBox(i)), colours.at(i));
    }
    // A value missing from the list draws grey.
    w.setValues(QList<int>{95});
    QCOMPARE(centreOf(paintOnWhite(w), w.electrodeBox(1)), grey);
}

void TestHeadEEGWidget::valueTexts_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // The unit steps up only above 1000: 1000 K stays as it is, 1200 K becomes 1.2 and prints as
    // 1M, and 2400000 K takes two steps to 2.4 and prints as 2G.
    QTest::newRow("1000 K") << "K" << 1000.0 << "1000K";
    QTest::newRow("1200 K") << "K" << 1200.0 << "1M";
    QTest::newRow("2400000 K") << "K" << 2400000.0 << "2G";
    // Only the capital K takes part in the stepping; any such change to the comparison would turn
    // this row into 1M.
    QTest::newRow("small k") << "k" << 1200.0 << "1200k";
    QTest::newRow("percent") << "%" << 72.4 << "72%";
}

void TestHeadEEGWidget::valueTexts()
{
    QFETCH(QString, suffix);
    QFETCH(double, value);
    QFETCH(QString, text);
    HeadEEGWidget w;
    w.setValueSuffix(suffix);
    QCOMPARE(w.valueText(value), text);
}

void TestHeadEEGWidget::channelsOutsideTheTables()
{
    HeadEEGWidget w;
    place(w, 300, 300);
    w.showChannelNames(false);
    w.setChannels(QStringList{"Fp1", "ECG", "O1", "Fpz", "FpZ"});
    // "ECG" has no position but keeps its index. If it were skipped when values are handed out, O1
    // would take the 50 and turn yellow instead of red.
    w.setValues(QList<int>{95, 50, 10, 95, 50});
    QVERIFY(w.electrodeBox(1).isNull());
    QVERIFY(w.electrodeBox(3).isNull());
    QVERIFY(!w.electrodeBox(4).isNull());
    const QImage image = paintOnWhite(w);
    // The channel after ECG still takes its own value.
    QCOMPARE(centreOf(image, w.electrodeBox(0)), green);
    QCOMPARE(centreOf(image, w.electrodeBox(2)), red);
    QCOMPARE(centreOf(image, w.electrodeBox(4)), yellow);
}

void TestHeadEEGWidget::bandView()
{
    HeadEEGWidget w;
    place(w, 300, 300);
    w.showChannelNames(false);
    w.setChannels(QStringList{"F3", "Fp1", "Cz", "T4"});
    w.setValues(QList<int>{95, 95, 95, 10});
    w.setHeadView(HeadEEGWidget::Band);
    // F3 and Fp1 share one place in the band view. Both were given 95, so it does not matter which
    // is painted last.
    QCOMPARE(w.electrodeBox(0), w.electrodeBox(1));
    QVERIFY(w.electrodeBox(2).isNull());
    const QImage image = paintOnWhite(w);
    QCOMPARE(centreOf(image, w.electrodeBox(3)), red);
    // The black band between 0.8 × 0.85 R and 0.85 R; the head colour inside it.
    QCOMPARE(image.pixelColor(150, 150 + int(0.83 * 150)), QColor(Qt::black));
    // 0.6 R is inside the band's inner edge at 0.68 R, so the head shows through at (150, 240).
    QCOMPARE(image.pixelColor(150, 150 + int(0.6 * 150)), HeadEEGWidget::headColor);
    QCOMPARE(image.pixelColor(150, 150), HeadEEGWidget::headColor); // Cz is not drawn here
}

void TestHeadEEGWidget::heartView()
{
    HeadEEGWidget w;
    place(w, 200, 200);
    w.setChannels(QStringList{"Cz"});
    w.setHeadView(HeadEEGWidget::Heart);
    // Whole pictures are compared below, so every rate is painted by the same widget at the same
    // size and only the rate can make a difference.
    auto at = [&](float bpm) {
        w.setHeartRate(bpm);
        return paintOnWhite(w);
    };
    const QImage none = at(-1);
    QCOMPARE(at(10), none); // 10 is not above 10: the grey heart, no number
    const QImage beat = at(72.4f);
    QCOMPARE(at(72.0f), beat); // a whole number
    QVERIFY(at(73.0f) != beat);
    int redPixels = 0;
    int whitePixels = 0;
    for (int y = 60; y < 140; ++y)
        for (int x = 60; x < 140; ++x) {
            const QColor c = beat.pixelColor(x, y);
            // Each comparison adds 0 or 1, which counts matching pixels in the middle 80 × 80
            // square. The limits are loose so that smoothed edges do not matter.
            redPixels += c.red() > 200 && c.green() < 80;
            whitePixels += c.red() > 230 && c.green() > 230 && c.blue() > 230;
        }
    QVERIFY(redPixels > 1000);
    QVERIFY(whitePixels > 20); // the number
    QCOMPARE(countColor(none, HeadEEGWidget::headColor), 0); // no head in the heart view
}

void TestHeadEEGWidget::mapsOfValues()
{
    HeadEEGWidget w;
    // QMap hands out its keys in sorted order, so Cz becomes channel 0 although O1 is written
    // first.
    w.setChannels(QMap<QString, int>{{"O1", 5}, {"Cz", 7}});
    QCOMPARE(w.channelNames(), QStringList({"Cz", "O1"}));
    QCOMPARE(w.values(), QList<double>({7, 5}));
    w.setValues(QMap<QString, int>{{"O1", 50}, {"Pz", 1}});
    // A map changes only the channels it names: Cz keeps its 7, O1 becomes 50, and Pz is dropped
    // because it is not a channel yet.
    QCOMPARE(w.values(), QList<double>({7, 50}));
    w.setChannels(QStringList{"Cz", "O1", "Pz"});
    // Setting channels from a plain list discards the old values, even for names that stay, and
    // puts one zero per channel.
    QCOMPARE(w.values(), QList<double>({0, 0, 0}));
    // A list replaces all values and may be shorter than the channel list. One value remains here,
    // so index 2 of Pz has no slot to write to.
    w.setValues(QList<int>{1});
    w.setValues(QMap<QString, int>{{"Pz", 3}}); // beyond the values list: ignored
    QCOMPARE(w.values(), QList<double>({1}));
    w.setChannels(QMap<QString, double>{{"T4", 1.5}, {"T3", 2.5}});
    QCOMPARE(w.channelNames(), QStringList({"T3", "T4"}));
    QCOMPARE(w.values(), QList<double>({2.5, 1.5}));
}

void TestHeadEEGWidget::innerWidgetFollowsTheSize()
{
    HeadEEGWidget w;
    place(w, 150, 150);
    QWidget* inner = w.innerWidget();
    // A second call returns the same widget. Being a child of w, it is deleted with it by Qt.
    QCOMPARE(w.innerWidget(), inner);
    QCOMPARE(inner->parentWidget(), &w);
    paintOnWhite(w);
    QCOMPARE(inner->geometry(), QRect(19, 19, 112, 112)); // 1.5 R centred
    // A geometry set by hand must survive a repaint at the same size, so the widget may only
    // centre the child again when its own size changes.
    inner->setGeometry(1, 2, 3, 4);
    paintOnWhite(w);
    QCOMPARE(inner->geometry(), QRect(1, 2, 3, 4)); // no resize, no move
    w.resize(300, 200);
    paintOnWhite(w);
    // R is now 100, so the side is 150 and the margins are (300 - 150) / 2 = 75 and (200 - 150) /
    // 2 = 25.
    QCOMPARE(inner->geometry(), QRect(75, 25, 150, 150));
}

// The test class is declared in a source file, so the moc output has to be included below it for
// the meta-object code to be built.
QTEST_MAIN(TestHeadEEGWidget)
#include "tst_headeegwidget.moc"
