/*
 * Renders a BaseSpectrumViewerWidget into an image with grab and checks single pixels at positions
 * worked out from the widget's layout. That layout is a label column on the left, the channel
 * strips beside it and one line of text at the bottom; geometryOf recomputes both margins from the
 * font. Most tests go through prepare, which fixes the font and gives ground, levels and grid
 * colours that cannot be confused. Widget sizes are chosen so that strips and bins come to whole
 * pixel counts where a test needs them. The offsets used here repeat the widget's own drawing
 * rules, so a change to its layout has to be followed here.
 */
#include "dsp/ui/basespectrumviewerwidget.h"

#include "dsp/brantelcommon.h"
#include "skips.h"
#include "widgets/stylehelper.h"

#include "painting.h"

#include <QCursor>
#include <QtTest>

using painting::grab;

namespace {
const QColor background(10, 20, 30);
const QColor levels(0, 255, 0);

// The margins in pixels that the widget keeps free for channel names on the left and for the
// frequency text below.
struct Geometry
{
    int labelWidth;
    int textHeight;
};

// The widest name decides the label column: names 14 and 21 pixels wide give 21 + 2 = 23. The font
// must be the one prepare sets, or all positions derived from this shift.
Geometry geometryOf(const QList<QString>& names)
{
    const QFontMetrics fm(painting::fixedFont());
    int widest = 0;
    for (const QString& n : names)
        widest = std::max(widest, fm.horizontalAdvance(n));
    return {widest + 2, fm.height() + 1};
}

void prepare(BaseSpectrumViewerWidget& w, const QList<QString>& channels, int width, int height)
{
    w.setFont(painting::fixedFont());
    w.backgroundColor = background;
    w.levelLineColor = levels;
    // Magenta for both kinds of grid line keeps them out of the counts of green level pixels.
    w.gridLineColor = QColor(255, 0, 255);
    w.gridSubLineColor = QColor(255, 0, 255);
    // The legend would cover part of the plot; the test that needs it turns it on again.
    w.setShowRhythms(false);
    w.setChannels(channels);
    w.resize(width, height);
}

// Counts exact matches only, so a pixel blended by antialiasing does not count.
int countInRow(const QImage& image, int y, const QColor& color)
{
    int n = 0;
    for (int x = 0; x < image.width(); x++)
        n += image.pixelColor(x, y) == color;
    return n;
}
} // namespace

class TestSpectrumViewer : public QObject
{
    Q_OBJECT
private slots:
    void inconsistentDataLeavesTheBackground();
    void levelsFollowTheScaleTop();
    void levelValuesStandOverTheBars();
    void barsFillTheirBinsInRhythmColours_data();
    void barsFillTheirBinsInRhythmColours();
    void halfTheDeviceRateLimitsTheBins();
    void legendOnlyWhereItFits();
    void readoutFollowsThePointer();
    void themedColours();
};

void TestSpectrumViewer::inconsistentDataLeavesTheBackground()
{
    BaseSpectrumViewerWidget w;
    prepare(w, {"A", "B"}, 300, 200);
    // One spectrum for two channels: the widget paints nothing rather than the one that fits.
    w.setData({QList<float>(300, 5.0f)});
    QVERIFY(painting::allPixels(grab(w), background));
    w.setData({QList<float>(300, 5.0f), QList<float>(300, 5.0f)});
    QVERIFY(!painting::allPixels(grab(w), background));
    // An empty filter hides every channel although the data is consistent.
    w.setFilteredChannels({});
    QVERIFY(painting::allPixels(grab(w), background));
    // Brings one channel back, so that the next empty image can only come from the range.
    w.setFilteredChannels({"B"});
    w.setMaxHorizontalRange(0.1f); // below one bin: nothing to show
    QVERIFY(painting::allPixels(grab(w), background));
    w.setChannels({"A"});
    QVERIFY(w.isDataEmpty()); // new channels drop the old spectra
}

void TestSpectrumViewer::levelsFollowTheScaleTop()
{
    // one strip of 102 pixels, largest value 1234: scale top 2000, and the first amplitude step
    // whose level spacing is at least a text height
    const Geometry g = geometryOf({"Fp1"});
    BaseSpectrumViewerWidget w;
    prepare(w, {"Fp1"}, 700, 102 + g.textHeight);
    w.setDeviceFrequency(250);
    QList<float> row(300, 0.0f);
    // A single high bin sets the scale and leaves nearly the whole width free of bars, so the
    // level lines can be counted.
    row[1] = 1234;
    w.setData({row});
    double step = 0;
    for (double s : {1.0, 2.0, 5.0, 10.0, 25.0, 50.0, 100.0, 250.0, 500.0, 1000.0}) {
        // Amplitude step 100 makes 20 levels of 5 pixels, too close for text; step 500 makes 4
        // levels of 25 pixels.
        if (100.0 / int(2000 / s) >= g.textHeight) {
            step = s;
            break;
        }
    }
    QCOMPARE(step, 500.0); // 250 would give 12.5 pixels, closer than a line of text
    const QImage image = grab(w);
    const int levelsCount = int(2000 / step);
    const int d = 100 / levelsCount;
    for (int j = 1; j < levelsCount; j++) {
        // Levels are measured up from the strip's bottom at 102, which puts the lines at 77, 52
        // and 27.
        const int y = 102 - j * d;
        // The threshold stays below the 700 pixels of width because labels and level values take
        // up part of the row.
        QVERIFY2(countInRow(image, y, levels) > 500, qPrintable(QString::number(y)));
        // The row below must hold none, so a level line is one pixel thick.
        QCOMPARE(countInRow(image, y + 1, levels), 0);
    }
    // The scale top itself, at row 2, gets no level line.
    QCOMPARE(countInRow(image, 102 - levelsCount * d, levels), 0);

    // all values 0: scale top 1, a single level step and no level line
    w.setData({QList<float>(300, 0.0f)});
    const QImage flat = grab(w);
    for (int y = 0; y < flat.height(); y++)
        QCOMPARE(countInRow(flat, y, levels), 0);
}

void TestSpectrumViewer::levelValuesStandOverTheBars()
{
    // every bin at 1234 of a scale top of 2000: the bars reach above the levels 500 and 1000, whose values
    // must still be read, on the ground, not hidden by the bars
    const Geometry g = geometryOf({"Fp1"});
    BaseSpectrumViewerWidget w;
    prepare(w, {"Fp1"}, 300, 102 + g.textHeight);
    // White makes the value text recognisable by brightness in the ink count below.
    w.setLightTextColor(Qt::white);
    w.setDeviceFrequency(250);
    w.setData({QList<float>(300, 1234.0f)});
    const QImage image = grab(w);
    QFont small = painting::fixedFont();
    // Level values are drawn one pixel smaller than the widget font. This works only while
    // fixedFont is sized in pixels, as pixelSize returns -1 for a font sized in points.
    small.setPixelSize(small.pixelSize() - 1);
    const QFontMetrics fm(small);
    // The scale of 2000 spans 100 pixels, so 500 lies 25 and 1000 lies 50 above the bottom. Each
    // value hangs below its own level, and bars about 62 pixels high run behind both.
    for (const auto& [text, y] : {std::pair<QString, int>{"500", 102 - 25}, {"1000", 102 - 50}}) {
        const QRect box(g.labelWidth + 2, y, fm.horizontalAdvance(text), fm.height());
        int ink = 0;
        int bar = 0;
        for (int px = box.left(); px <= box.right(); ++px) {
            // the bar's colour in this column, from below the lowest value
            const QColor barColour = image.pixelColor(px, 100);
            // Without a bar in this column the check for hidden bar pixels would prove nothing.
            QVERIFY(barColour != background);
            for (int py = box.top(); py <= box.bottom(); ++py) {
                const QColor c = image.pixelColor(px, py);
                // Glyph edges are antialiased, so nearly white counts as ink too.
                ink += c.red() > 200 && c.green() > 200 && c.blue() > 200;
                bar += c == barColour;
            }
        }
        QVERIFY2(ink >= 5, qPrintable(text));
        // Not one bar pixel may remain in the box: the ground is painted behind the whole text,
        // not just around the glyphs.
        QVERIFY2(bar == 0, qPrintable(QString("%1: %2 bar pixels").arg(text).arg(bar)));
    }
}

// QtTest runs the test of the same name once per row. With 240 bins, 480 pixels give a pitch of 2,
// filled completely, and 720 give a pitch of 3, where a bar 2 wide leaves a gap of one.
void TestSpectrumViewer::barsFillTheirBinsInRhythmColours_data()
{
    QTest::addColumn<int>("plotWidth");
    QTest::addColumn<int>("pitch");
    QTest::addColumn<int>("barWidth");
    QTest::newRow("2 pixels per bin") << 480 << 2 << 2;
    QTest::newRow("3 pixels per bin") << 720 << 3 << 2;
}

void TestSpectrumViewer::barsFillTheirBinsInRhythmColours()
{
    QFETCH(int, plotWidth);
    QFETCH(int, pitch);
    QFETCH(int, barWidth);
    const Geometry g = geometryOf({"O1"});
    BaseSpectrumViewerWidget w;
    prepare(w, {"O1"}, g.labelWidth + plotWidth, 100 + g.textHeight);
    w.setSpectrumStep(0.25f);
    w.setMaxHorizontalRange(60);
    w.setDeviceFrequency(250);
    // 60 / 0.25 = 240 bins, well below half the device rate of 125 Hz.
    QCOMPARE(w.shownBinCount(), 240);
    w.setData({QList<float>(240, 10.0f)});
    const QImage image = grab(w);
    const int y = 100 - 1 - 3; // inside every bar, which reaches from the strip's bottom to 2 below its top
    // A bar starts one pixel right of its bin's left edge: bin 40 at pitch 3 begins at labelWidth
    // + 121. Its frequency is k * 0.25 Hz.
    auto binColor = [&](int k) { return image.pixelColor(g.labelWidth + 1 + k * pitch, y); };
    QCOMPARE(binColor(0), QColor(153, 153, 153));   // below 0.5 Hz
    QCOMPARE(binColor(4), RHYTHM_DELTA_QCOLOR);     // 1 Hz
    QCOMPARE(binColor(24), RHYTHM_THETA_QCOLOR);    // 6 Hz
    QCOMPARE(binColor(40), RHYTHM_ALPHA_QCOLOR);    // 10 Hz
    QCOMPARE(binColor(80), RHYTHM_BETA_QCOLOR);     // 20 Hz
    QCOMPARE(binColor(180), RHYTHM_GAMMA_QCOLOR);   // 45 Hz
    QCOMPARE(binColor(200), QColor(153, 153, 153)); // 50 Hz and above
    for (int k = 1; k < 239; k++) { // the last bar, one pixel right of its bin, is cut by the edge
        const int x = g.labelWidth + 1 + k * pitch;
        QCOMPARE(image.pixelColor(x + barWidth - 1, y), image.pixelColor(x, y));
        // At a pitch of 2 the next bar begins right here, possibly in the same colour, so the gap
        // is tested only for narrower bars.
        if (barWidth < pitch)
            QVERIFY(image.pixelColor(x + barWidth, y) != image.pixelColor(x, y));
    }
    w.setColorRhythms(false);
    const QImage plain = grab(w);
    // These bins were grey, alpha and grey before; without rhythm colours they share one blue.
    for (int k : {0, 40, 200})
        QCOMPARE(plain.pixelColor(g.labelWidth + 1 + k * pitch, y), QColor(17, 85, 153));
}

void TestSpectrumViewer::halfTheDeviceRateLimitsTheBins()
{
    const Geometry g = geometryOf({"O1"});
    BaseSpectrumViewerWidget w;
    prepare(w, {"O1"}, g.labelWidth + 400, 100 + g.textHeight);
    w.setSpectrumStep(0.25f);
    w.setMaxHorizontalRange(60);
    w.setDeviceFrequency(100);
    // Half of 100 Hz is 50 Hz, and 50 / 0.25 = 200 bins, although the range asks for 240 and the
    // data holds as many.
    QCOMPARE(w.shownBinCount(), 200);
    w.setData({QList<float>(240, 10.0f)});
    const QImage image = grab(w);
    // 2 pixels per bin: the last bin, at 49.75 Hz, is still gamma; the grey of 50 Hz is never reached
    QCOMPARE(image.pixelColor(g.labelWidth + 1 + 199 * 2, 96), RHYTHM_GAMMA_QCOLOR);
    QCOMPARE(image.pixelColor(g.labelWidth + 1 + 150 * 2, 96), RHYTHM_GAMMA_QCOLOR);
}

void TestSpectrumViewer::legendOnlyWhereItFits()
{
    const QFontMetrics fm(painting::fixedFont());
    int widest = 0;
    for (const RhythmRef& r : BrantelCommon::StandardRhythms()) {
        // These strings must match the legend's text exactly, since its box width and the dot
        // position follow from the widest line.
        const QString label = r.name + " [" + r.alias + "] ";
        const QString range = QString::number(r.from, 'g', 6) + "-" + QString::number(r.to, 'g', 6) + " Hz";
        widest = std::max(widest, fm.horizontalAdvance(label) + fm.horizontalAdvance(range));
    }
    const int th = fm.height() + 1;
    // The smallest width at which the legend is shown; the end of the test takes one pixel away
    // and expects it gone.
    const int wide = 3 * widest + 7;
    BaseSpectrumViewerWidget w;
    prepare(w, {"A"}, wide, 300);
    w.setShowRhythms(true);
    w.setDeviceFrequency(250);
    // Zero amplitudes draw no bars whose rhythm colour could pass for a legend dot.
    w.setData({QList<float>(300, 0.0f)});
    // the first item's dot sits in the square at (box left + 8, 10), th - 4 wide, in its rhythm's colour
    const int boxLeft = wide - widest - th - 18;
    // Centre of the dot. With th = 15 the square is 11 wide, so the centre lies at boxLeft + 13
    // and y = 15.
    const QPoint dot(boxLeft + 8 + (th - 4) / 2, 10 + (th - 4) / 2);
    const QList<RhythmRef> table = BrantelCommon::StandardRhythms();
    QCOMPARE(grab(w).pixelColor(dot), table[0].color);
    // Items follow the order of the rhythm table, one text height apart.
    QCOMPARE(grab(w).pixelColor(dot + QPoint(0, th)), table[1].color);
    w.resize(wide - 1, 300);
    // The box is placed from the right edge, so in a widget one pixel narrower its dot would sit
    // one pixel further left.
    QVERIFY(grab(w).pixelColor(dot - QPoint(1, 0)) != table[0].color);
}

void TestSpectrumViewer::readoutFollowsThePointer()
{
    const Geometry g = geometryOf({"A"});
    BaseSpectrumViewerWidget w;
    prepare(w, {"A"}, g.labelWidth + 600, 300);
    w.setDeviceFrequency(250);
    w.setData({QList<float>(300, 5.0f)});
    // The widget is never shown and gets no enter event from the platform, so the test sends one
    // itself.
    QCoreApplication::sendEvent(&w, new QEvent(QEvent::Enter));
    const QFontMetrics fm(painting::fixedFont());
    const int h = fm.height();
    // 600 pixels for 300 bins: bin 5 under x = plot left + 11
    const QPoint over(g.labelWidth + 11, 200);
    QCursor::setPos(w.mapToGlobal(over));
    // Some platforms ignore setPos, so the position is read back before anything depends on it.
    if (w.mapFromGlobal(QCursor::pos()) != over)
        SIGMORA_SKIP_HERE("this platform cannot place the pointer");
    QImage image = grab(w);
    // The box holds three lines of text and 10 pixels of padding and ends at the pointer's height:
    // a line height of 14 puts its top at 200 - 42 - 10 = 148.
    const int top = over.y() - 3 * h - 10;
    QCOMPARE(image.pixelColor(over.x() + 2, top + 2), QColor(Qt::white));
    // The border's left edge is in the pointer's own column, the white ground just inside it.
    QCOMPARE(image.pixelColor(over.x(), top), QColor(Qt::black));

    // The plot's first pixel column, the channel labels and the frequency text below the strip all
    // give no readout.
    for (const QPoint& nowhere : {QPoint(g.labelWidth + 1, 200), QPoint(g.labelWidth - 5, 200),
                                  QPoint(g.labelWidth + 11, 300 - g.textHeight + 2)}) {
        // No move event follows; the next grab has to pick up the pointer's new place by itself.
        QCursor::setPos(w.mapToGlobal(nowhere));
        image = grab(w);
        for (int y = 0; y < image.height(); y++)
            QCOMPARE(countInRow(image, y, Qt::white), 0);
    }

    // near the right edge the box opens to the left of the pointer
    const QPoint right(w.width() - 4, 200);
    QCursor::setPos(w.mapToGlobal(right));
    image = grab(w);
    QCOMPARE(image.pixelColor(right.x() - 3, top + 2), QColor(Qt::white));
    // Right of the pointer the plot stays uncovered, so the box has really changed sides.
    QVERIFY(image.pixelColor(right.x() + 2, top + 2) != QColor(Qt::white));
    // The pointer stays where it is, so it is the leave event alone that removes the readout.
    QCoreApplication::sendEvent(&w, new QEvent(QEvent::Leave));
    image = grab(w);
    QVERIFY(image.pixelColor(right.x() - 3, top + 2) != QColor(Qt::white));
}

void TestSpectrumViewer::themedColours()
{
    StyleHelper* style = StyleHelper::Instance();
    style->addThemeFile(":/themes/light.css", "light");
    style->addThemeFile(":/themes/dark.css", "dark");
    for (const char* theme : {"light", "dark"}) {
        // Must come before the ThemeColor calls below, which read the colours for this pass.
        style->selectTheme(theme);
        BaseSpectrumViewerWidget w;
        w.setFont(painting::fixedFont());
        w.setChannels({"Fp1", "Fp2"});
        w.resize(500, 200);
        w.backgroundColor = StyleHelper::ThemeColor("--n-bg", Qt::white);
        // Expected colours are later taken from these members, not from literals, so editing a
        // stylesheet does not break the test.
        w.levelLineColor = w.gridLineColor = StyleHelper::ThemeColor("--n-grid-line", QColor(224, 224, 224));
        w.gridSubLineColor = StyleHelper::ThemeColor("--n-grid-sub-line", QColor(224, 224, 224));
        w.setTextColor(StyleHelper::ThemeColor("--n-text", Qt::black));
        w.setLightTextColor(StyleHelper::ThemeColor("--n-sub-text", Qt::black));
        w.setDeviceFrequency(250);
        w.setData({QList<float>(300, 3.0f), QList<float>(300, 7.0f)});
        const QImage image = grab(w);
        // The bottom right corner lies below the strips, where only the ground is painted.
        QCOMPARE(image.pixelColor(499, 199), w.backgroundColor);
        // the strip's top line runs the whole plot in the grid colour
        const Geometry g = geometryOf({"Fp1", "Fp2"});
        QCOMPARE(image.pixelColor(g.labelWidth + 100, 0), w.gridLineColor);
        QVERIFY(style->isDark() == (theme == QString("dark")));
    }
}

QTEST_MAIN(TestSpectrumViewer)
#include "tst_spectrumviewer.moc"
