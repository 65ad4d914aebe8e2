#include <QTest>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <limits>

#include "plots/signalgraphic.h"
#include "plottestutil.h"
#include "widgets/stylehelper.h"

using namespace plottest;

namespace {
const QColor white(Qt::white);
const QColor bar("#115599");
const QColor cursor("#00ccff");

// A 96 dpi plot at 30 mm/s and the given rate with one channel, on a plain white background.
void setUp(SignalGraphic& g, int w, int h, double rate, QStringList channels = {"A"})
{
    place(g, w, h);
    g.setSecondsInMM(30);
    g.setFrequency(rate);
    g.setChannelDrawingBase(SignalGraphic::Rows);
    g.setColorValue(SignalGraphic::GridLine, white);
    g.setColorValue(SignalGraphic::GridSubLine, white);
    g.setColorValue(SignalGraphic::GridTime, white);
    g.setChannels(channels);
}
// A channel's samples for the trace tests: a sine with noise of its own, so that the samples on one pixel column
// go up and down.
QList<float> wavyChannel(int channel, int samples, double rate)
{
    QList<float> values(samples);
    quint32 state = 12345u + 977u * quint32(channel);
    for (int i = 0; i < samples; ++i) {
        state = state * 1664525u + 1013904223u;
        const double noise = double(state >> 8) / double(1u << 24) - 0.5;
        values[i] = float(25 * std::sin(2 * M_PI * (3 + channel) * i / rate) + 20 * noise);
    }
    return values;
}

// The traces as their definition draws them: a line for each sample from where the last one ended to where it
// ends, a step along the old level first with more than a pixel a sample and no antialiasing; from the given
// sample on, at x = 0.
QImage traceReference(const SignalGraphic& g, const Block& samples, bool antialiasing, int from)
{
    QImage image(g.size(), QImage::Format_RGB32);
    image.fill(white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, antialiasing);
    const double p = g.pixelsPerSample();
    const double h = g.height();
    const bool steps = !antialiasing && p > 1.0;
    for (int c = 0; c < samples.size(); ++c) {
        painter.setPen(g.channelPen(c));
        const double baseline = g.rowBaselines().at(c);
        auto level = [&](float v) { return std::clamp(baseline - v * g.pixelsPerMicrovolt(), 1.0, h - 1.0); };
        double x = 0;
        double previous = from > 0 ? level(samples.at(c).at(from - 1)) : baseline;
        for (int i = from; i < samples.at(c).size(); ++i) {
            const double next = x + p;
            const float v = samples.at(c).at(i);
            if (std::isnan(v)) {
                previous = std::numeric_limits<double>::quiet_NaN();
            } else {
                const double y = level(v);
                if (std::isnan(previous))
                    previous = y;
                if (steps) {
                    painter.drawLine(int(x), int(previous), int(next), int(previous));
                    painter.drawLine(int(next), int(previous), int(next), int(y));
                } else {
                    painter.drawLine(int(x), int(previous), int(next), int(y));
                }
                previous = y;
            }
            x = next;
        }
    }
    return image;
}

} // namespace

class TestSignalGraphicLayers : public QObject
{
    Q_OBJECT
private slots:
    void eraseStripAheadOfTheSweepAndWrap();
    void channelNamesStayReadableOverTheTraces();
    void timeLabelsStayReadableOverTheTraces();
    void tracesReadOnADarkGround();
    void overlongBufferRestartsAtTheLeft();
    void stepsOrSlopes();
    void samplesStayInsideThePlot();
    void gapsHaveNoTrace();
    void rowBaselines_data();
    void rowBaselines();
    void headers();
    void namesFitLowRows_data();
    void namesFitLowRows();
    void gridAndTimeLines();
    void gridIsThePaintersLines_data();
    void gridIsThePaintersLines();
    void timeLabels();
    void transparentMode();
    void fixedRanges();
    void emptyWidgetDrawsNothing();
    void generatorStreamSweepsAcross();
    void windowAfterWindowDrawsAsAFreshPlot_data();
    void windowAfterWindowDrawsAsAFreshPlot();
    void plotAfterAClosedOneDrawsAsAFreshPlot_data();
    void plotAfterAClosedOneDrawsAsAFreshPlot();
    void tracesDrawEverySample_data();
    void tracesDrawEverySample();
};

void TestSignalGraphicLayers::eraseStripAheadOfTheSweepAndWrap()
{
    Screen96 screen;
    SignalGraphic g;
    setUp(g, 1000, 300, 250);
    g.setDrawingStyle(SignalGraphicChannel::FilledBars);
    const double p = 30 * 96 / 25.4 / 250; // 0.4535 px per sample

    // 2183 samples reach x = 990; bars of 50 µV stand above the baseline at y = 150.
    g.appendData(constantBlock(1, 2183, 50));
    QImage image = grabImage(g);
    QVERIFY(qAbs(g.sweepPosition() - 2183 * p) < 1e-6);
    QCOMPARE(pixel(image, 500, 120), bar);
    QCOMPARE(pixel(image, 35, 120), bar);
    QCOMPARE(pixel(image, 992, 120), cursor); // ⌈990.085⌉ + 1

    // 100 more (zeros draw no bar): 46 px are erased from x = 991, the 36 px past the edge from 0 to 35.
    g.appendData(constantBlock(1, 100, 0));
    image = grabImage(g);
    QCOMPARE(pixel(image, 992, 120), white);
    QCOMPARE(pixel(image, 999, 120), white);
    QCOMPARE(pixel(image, 0, 120), white);
    QCOMPARE(pixel(image, 35, 120), white);
    QCOMPARE(pixel(image, 36, 120), bar);
    QCOMPARE(pixel(image, 900, 120), bar);
    // The 22nd sample ends past 1000 and wraps; the other 78 continue from 0.
    QVERIFY(qAbs(g.sweepPosition() - 78 * p) < 1e-6);
    QCOMPARE(pixel(image, 37, 120), cursor); // ⌈35.38⌉ + 1
    QCOMPARE(pixel(image, 38, 120), bar);
}

// A channel's name stands where its trace passes: the trace never shows through the name's plate.
void TestSignalGraphicLayers::channelNamesStayReadableOverTheTraces()
{
    Screen96 screen;
    SignalGraphic g;
    setUp(g, 1000, 300, 250, {"Fp1"});
    g.setDrawingStyle(SignalGraphicChannel::FilledBars);
    g.appendData(constantBlock(1, 2183, 50));
    const QImage image = grabImage(g);
    QCOMPARE(g.headerBoxes().size(), 1);
    const QRect box = g.headerBoxes().first();
    QVERIFY(box.width() > 10 && box.height() > 8);
    // the bars reach into the box's rows just right of it
    QCOMPARE(pixel(image, box.right() + 3, box.center().y()), bar);
    int text = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            const QColor c = pixel(image, x, y);
            QVERIFY2(c != bar, qPrintable(QString("(%1, %2)").arg(x).arg(y)));
            if (c != white)
                ++text;
            QVERIFY(y < 150); // the baseline's tick stays uncovered
        }
    }
    QVERIFY(text > 10);
}

// The seconds at the foot of the plot stay readable where a trace runs down to the edge.
void TestSignalGraphicLayers::timeLabelsStayReadableOverTheTraces()
{
    Screen96 screen;
    SignalGraphic g;
    setUp(g, 1000, 300, 250);
    g.setColorValue(SignalGraphic::GridTime, QColor("#b9b9b9"));
    g.setReferenceTimeMode(true);
    g.setDrawingStyle(SignalGraphicChannel::FilledBars);
    g.appendData(constantBlock(1, 2183, -5000)); // bars from the baseline down to the bottom edge
    const QImage image = grabImage(g);
    const QList<QRect> boxes = g.timeLabelBoxes();
    QVERIFY(boxes.size() >= 5);
    for (const QRect& box : boxes) {
        QCOMPARE(pixel(image, box.center().x(), box.top() - 2), bar); // the bars reach the labels
        int text = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                const QColor c = pixel(image, x, y);
                QVERIFY2(c != bar, qPrintable(QString("(%1, %2)").arg(x).arg(y)));
                text += c != white;
            }
        QVERIFY(text > 5);
    }
}

// Colours chosen for paper are lifted on the dark theme's ground until the trace stands out; on white they
// are as given.
void TestSignalGraphicLayers::tracesReadOnADarkGround()
{
    Screen96 screen;
    for (const QColor ground : {QColor(Qt::white), QColor("#222")}) {
        SignalGraphic g;
        setUp(g, 1000, 300, 250, {"Z"});
        g.setColorValue(SignalGraphic::Background, ground);
        g.setDrawingStyle(SignalGraphicChannel::FilledBars);
        g.appendData(constantBlock(1, 2183, 50));
        const QColor drawn = pixel(grabImage(g), 500, 120);
        if (ground == Qt::white)
            QCOMPARE(drawn, QColor("#0019D6"));
        else
            QVERIFY2(StyleHelper::ContrastRatio(drawn, ground) >= 3.0, qPrintable(drawn.name()));
    }
}

void TestSignalGraphicLayers::overlongBufferRestartsAtTheLeft()
{
    Screen96 screen;
    SignalGraphic g;
    setUp(g, 1000, 300, 250);
    g.setDrawingStyle(SignalGraphicChannel::FilledBars);
    g.appendData(constantBlock(1, 400, 50));
    g.grab();
    QVERIFY(g.sweepPosition() > 150);

    // 3000 samples while hidden: only the newest 2204 are drawn, from x = 0.
    QList<float> samples(3000, 0.0f);
    for (int i = 796; i < 3000; ++i)
        samples[i] = 50;
    g.appendData({samples});
    const QImage image = grabImage(g);
    QCOMPARE(pixel(image, 0, 120), bar);
    QCOMPARE(pixel(image, 998, 120), bar);
    QVERIFY(qAbs(g.sweepPosition() - 2204 * 30 * 96 / 25.4 / 250) < 1e-6);
}

void TestSignalGraphicLayers::stepsOrSlopes()
{
    Screen96 screen;
    // 3 px per sample; 1 px per µV; baseline at 150.
    const double rate = 30 * 96 / 25.4 / 3;
    for (bool antialiasing : {false, true}) {
        SignalGraphic g;
        setUp(g, 400, 300, rate);
        g.setAntialiasing(antialiasing);
        QVERIFY(qAbs(g.pixelsPerSample() - 3) < 1e-9);
        QList<float> samples(10, 0.0f); // clear of the header
        samples << 20 << 20 << 0;
        g.appendData({samples});
        const QImage image = grabImage(g);
        if (!antialiasing) {
            // From x = 30 to 33 along the old level, then straight up at x = 33.
            QCOMPARE(pixel(image, 33, 140), bar);
            QCOMPARE(pixel(image, 31, 150), bar);
            QCOMPARE(pixel(image, 31, 140), white);
            QCOMPARE(pixel(image, 34, 130), bar);
        } else {
            // One sloped segment from (30, 150) to (33, 130).
            QCOMPARE(pixel(image, 33, 140), white);
            QVERIFY(pixel(image, 31, 140) != white || pixel(image, 32, 140) != white);
        }
    }
}

void TestSignalGraphicLayers::samplesStayInsideThePlot()
{
    Screen96 screen;
    SignalGraphic g;
    setUp(g, 400, 300, 30 * 96 / 25.4 / 3);
    g.appendData({{0, 1e6f, 0, -1e6f, 0, 0}});
    const QImage image = grabImage(g);
    QCOMPARE(countColor(image, bar, QRect(0, 0, 400, 1)), 0);
    QVERIFY(countColor(image, bar, QRect(0, 1, 400, 1)) > 0);
    QVERIFY(countColor(image, bar, QRect(0, 299, 400, 1)) > 0);
}

// A window of a record with a gap between its data records: no trace where the samples are not a number.
void TestSignalGraphicLayers::gapsHaveNoTrace()
{
    Screen96 screen;
    SignalGraphic g;
    setUp(g, 400, 300, 30 * 96 / 25.4 / 3); // 3 px per sample
    g.setOfflineMode(true);
    QList<float> samples(30, 20.0f);
    std::fill(samples.begin(), samples.begin() + 10, 0.0f); // clear of the header
    std::fill(samples.begin() + 15, samples.begin() + 25, std::numeric_limits<float>::quiet_NaN());
    g.setData({samples}, 0, true);
    const QImage image = grabImage(g);
    QVERIFY(countColor(image, bar, QRect(33, 0, 11, 300)) > 0);
    QCOMPARE(countColor(image, bar, QRect(46, 0, 29, 300)), 0);
    QVERIFY(countColor(image, bar, QRect(75, 0, 14, 300)) > 0);
}

void TestSignalGraphicLayers::rowBaselines_data()
{
    QTest::addColumn<int>("base");
    QTest::addColumn<bool>("transparent");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("channels");
    QTest::addColumn<QList<double>>("baselines");
    QTest::newRow("one row") << int(SignalGraphic::Rows) << false << 300 << 1 << QList<double>{150};
    QTest::newRow("four rows of H / 4.5") << int(SignalGraphic::Rows) << false << 450 << 4
                                          << QList<double>{75, 175, 275, 375};
    // Rows of 200 px (over 2 cm) snap to the half-centimetre grid counted from the bottom edge.
    QTest::newRow("grid rows from the bottom") << int(SignalGraphic::GridRows) << false << 900 << 4
                                               << QList<double>{163, 352, 560, 768};
    QTest::newRow("grid rows from the top when transparent") << int(SignalGraphic::GridRows) << true << 900 << 4
                                                             << QList<double>{132, 340, 548, 737};
    QTest::newRow("short grid rows are not snapped") << int(SignalGraphic::GridRows) << false << 300 << 4
                                                     << QList<double>{50, 350 / 3.0, 550 / 3.0, 250};
    QTest::newRow("bottom") << int(SignalGraphic::Bottom) << false << 300 << 3 << QList<double>{300, 300, 300};
    QTest::newRow("bottom and top grid") << int(SignalGraphic::BottomTopGrid) << false << 300 << 2
                                         << QList<double>{300, 300};
}

void TestSignalGraphicLayers::rowBaselines()
{
    QFETCH(int, base);
    QFETCH(bool, transparent);
    QFETCH(int, height);
    QFETCH(int, channels);
    QFETCH(QList<double>, baselines);
    Screen96 screen;
    SignalGraphic g;
    place(g, 600, height);
    g.setTransparentMode(transparent);
    g.setChannelDrawingBase(SignalGraphic::ChannelDrawingBase(base));
    g.setChannels(names(channels));
    const QList<double> rows = g.rowBaselines();
    QCOMPARE(rows.size(), baselines.size());
    for (int i = 0; i < rows.size(); ++i)
        QVERIFY2(qAbs(rows.at(i) - baselines.at(i)) < 1e-9, qPrintable(QString::number(rows.at(i))));
}

void TestSignalGraphicLayers::headers()
{
    Screen96 screen;
    const QColor text("#333333");
    {
        SignalGraphic g;
        setUp(g, 600, 450, 250, {"Fp1", "Fp2", "O1", "O2"});
        const QImage image = grabImage(g);
        // A two-line tick at each baseline, 0.25 cm long, and the name above it.
        for (int y : {75, 175, 275, 375}) {
            QCOMPARE(pixel(image, 5, y), text);
            QCOMPARE(pixel(image, 5, y - 1), text);
            QCOMPARE(pixel(image, 12, y), white);
        }
        QVERIFY(showsText(image, "Fp2", 16, QPoint(3, 172), text));
        g.setShowHeaders(false);
        QCOMPARE(countColor(grabImage(g), text), 0);
    }
    {
        // The bottom bases share one header at the bottom edge.
        SignalGraphic g;
        setUp(g, 600, 300, 250, {"A", "B", "C"});
        g.setChannelDrawingBase(SignalGraphic::Bottom);
        const QImage image = grabImage(g);
        QCOMPARE(pixel(image, 5, 299), text);
        QVERIFY(showsText(image, "A, B, C", 16, QPoint(3, 297), text));
    }
}

void TestSignalGraphicLayers::namesFitLowRows_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("smaller");
    QTest::newRow("19 channels keep their face") << 19 << 700 << false;
    QTest::newRow("64 channels on a 1080 px screen") << 64 << 980 << true;
    QTest::newRow("128 channels") << 128 << 980 << true;
}

// Each channel name stands whole on its own plate: on rows lower than the names' lines the face gets smaller,
// and where even the smallest one does not fit, a name that would overlap the one above is left out.
void TestSignalGraphicLayers::namesFitLowRows()
{
    QFETCH(int, channels);
    QFETCH(int, height);
    QFETCH(bool, smaller);
    Screen96 screen;
    SignalGraphic g;
    setUp(g, 600, height, 250, names(channels));
    const QList<QRect> boxes = g.headerBoxes();
    QFont face;
    face.setPixelSize(16);
    const int full = QFontMetrics(face).ascent() + 3;
    QCOMPARE(boxes.first().height() < full, smaller);
    const double row = height / (channels + 0.5);
    if (row >= 8 + 3)
        QCOMPARE(boxes.size(), channels);
    for (int i = 1; i < boxes.size(); ++i)
        QVERIFY2(boxes.at(i).top() > boxes.at(i - 1).bottom(),
                 qPrintable(QString("name %1 from %2, the one above to %3").arg(i).arg(boxes.at(i).top())
                                .arg(boxes.at(i - 1).bottom())));
    QVERIFY(boxes.size() >= channels / 2);
}

void TestSignalGraphicLayers::gridAndTimeLines()
{
    Screen96 screen;
    SignalGraphic g;
    place(g, 600, 300);
    g.setSecondsInMM(30);
    g.setFrequency(250);
    QImage image = grabImage(g);
    // Centimetre lines at int(k × 37.795), half-centimetre dashes between; seconds every 113.4 px.
    QCOMPARE(pixel(image, 37, 100), QColor("#e0e0e0"));
    QCOMPARE(pixel(image, 75, 100), QColor("#e0e0e0"));
    QCOMPARE(pixel(image, 100, 262), QColor("#e0e0e0")); // 300 − 37.8
    QCOMPARE(pixel(image, 113, 100), QColor("#b9b9b9"));
    QCOMPARE(pixel(image, 226, 100), QColor("#b9b9b9"));
    QCOMPARE(pixel(image, 100, 100), white);
    int dashes = 0;
    for (int y = 0; y < 16; ++y)
        dashes += pixel(image, 56, y) == QColor("#e0e0e0");
    QCOMPARE(dashes, 8); // 2 on, 2 off

    // The dark theme's colours.
    g.setColorValue(SignalGraphic::Background, QColor("#222222"));
    g.setColorValue(SignalGraphic::GridLine, QColor("#444444"));
    g.setColorValue(SignalGraphic::GridTime, QColor("#6f6f6f"));
    image = grabImage(g);
    QCOMPARE(pixel(image, 100, 100), QColor("#222222"));
    QCOMPARE(pixel(image, 37, 100), QColor("#444444"));
    QCOMPARE(pixel(image, 113, 100), QColor("#6f6f6f"));

    // Slots that redraw nothing.
    g.setColorValue(SignalGraphic::GridTimeText, Qt::red);
    g.setColorValue(SignalGraphic::Annotation, Qt::green);
    QCOMPARE(grabImage(g), image);
}

void TestSignalGraphicLayers::gridIsThePaintersLines_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("base");
    QTest::addColumn<QColor>("grid");
    QTest::addColumn<int>("channels");
    QTest::addColumn<bool>("offline");
    const int rows = SignalGraphic::GridRows;
    QTest::newRow("600 x 300") << QSize(600, 300) << rows << QColor("#e0e0e0") << 0 << false;
    // 15 cm end on the last column and 8 cm from the foot on the first row
    QTest::newRow("lines on the edges") << QSize(567, 303) << rows << QColor("#e0e0e0") << 0 << false;
    QTest::newRow("from the top") << QSize(567, 303) << int(SignalGraphic::BottomTopGrid) << QColor("#444444") << 0
                                  << false;
    QTest::newRow("a window of 8 channels") << QSize(1277, 915) << rows << QColor("#e0e0e0") << 8 << false;
    QTest::newRow("an offline window of 8 channels") << QSize(1277, 915) << rows << QColor("#e0e0e0") << 8 << true;
    QTest::newRow("translucent lines") << QSize(600, 300) << rows << QColor(0, 0, 0, 60) << 3 << false;
    QTest::newRow("translucent lines, offline") << QSize(600, 300) << rows << QColor(0, 0, 0, 60) << 3 << true;
    QTest::newRow("too narrow for a strip") << QSize(7, 200) << rows << QColor("#e0e0e0") << 0 << false;
}

// The grid and the names' ticks are the pixels of the painter's lines: centimetre lines, half-centimetre dashes
// of 2 on and 2 off between them, a line each second, two short lines at each row's baseline.
void TestSignalGraphicLayers::gridIsThePaintersLines()
{
    QFETCH(QSize, size);
    QFETCH(int, base);
    QFETCH(QColor, grid);
    QFETCH(int, channels);
    QFETCH(bool, offline);
    Screen96 screen;
    SignalGraphic g;
    g.setOfflineMode(offline);
    place(g, size.width(), size.height());
    g.setSecondsInMM(30);
    g.setFrequency(250);
    g.setChannelDrawingBase(SignalGraphic::ChannelDrawingBase(base));
    g.setColorValue(SignalGraphic::GridLine, grid);
    g.setColorValue(SignalGraphic::GridSubLine, grid);
    if (channels > 0)
        g.setChannels(names(channels));
    const QImage got = grabImage(g);

    const int w = size.width();
    const int h = size.height();
    const double cm = 96 / 2.54;
    QImage reference(size, QImage::Format_RGB32);
    reference.fill(white);
    {
        QPainter painter(&reference);
        QPen line(grid);
        QPen dashes(grid);
        dashes.setDashPattern({2, 2});
        for (int k = 0; k <= w / cm; ++k) {
            painter.setPen(line);
            painter.drawLine(int(k * cm), 0, int(k * cm), h);
            painter.setPen(dashes);
            painter.drawLine(int(k * cm + cm / 2), 0, int(k * cm + cm / 2), h);
        }
        const bool fromTop = base == SignalGraphic::BottomTopGrid;
        for (int k = 0; k <= h / cm; ++k) {
            const double y = fromTop ? k * cm : h - k * cm;
            painter.setPen(line);
            painter.drawLine(0, int(y), w, int(y));
            painter.setPen(dashes);
            const int half = int(fromTop ? y - cm / 2 : y + cm / 2);
            painter.drawLine(0, half, w, half);
        }
        painter.setPen(QPen(QColor("#b9b9b9")));
        for (int k = 1; k * 30 * cm / 10 <= w; ++k)
            painter.drawLine(int(k * 30 * cm / 10), 0, int(k * 30 * cm / 10), h);
        painter.setPen(QPen(g.colorValue(SignalGraphic::Text)));
        const int tick = int(0.25 * cm);
        for (double y : g.rowBaselines()) {
            painter.drawLine(0, int(y), tick, int(y));
            painter.drawLine(0, int(y) - 1, tick, int(y) - 1);
        }
        // the labels' plates stand over the grid
        for (const QRect& box : g.timeLabelBoxes() + g.headerBoxes())
            painter.fillRect(box, white);
    }
    QImage shown = got.convertToFormat(QImage::Format_RGB32);
    {
        QPainter painter(&shown);
        for (const QRect& box : g.timeLabelBoxes() + g.headerBoxes())
            painter.fillRect(box, white);
    }
    QCOMPARE(shown, reference);
}

void TestSignalGraphicLayers::timeLabels()
{
    Screen96 screen;
    const QColor time("#b9b9b9");
    SignalGraphic g;
    place(g, 600, 300);
    g.setColorValue(SignalGraphic::GridLine, white);
    g.setColorValue(SignalGraphic::GridSubLine, white);
    g.setSecondsInMM(10); // a second is 37.8 px, narrower than a label
    g.setFrequency(250);
    QFont font;
    font.setPixelSize(16);
    const int labelWidth = QFontMetrics(font).horizontalAdvance("00:00");
    const double pps = 10 * 96 / 25.4;
    QImage image = grabImage(g);
    int last = 0;
    int drawn = 0;
    for (int k = 1; k * pps <= 600; ++k) {
        const int x = int(k * pps);
        const QString label = QTime(0, 0).addSecs(k).toString("mm:ss");
        const bool expected = k * pps >= last + labelWidth + 1;
        QVERIFY2(showsText(image, label, 16, QPoint(x + 3, 297), time) == expected, qPrintable(label));
        if (expected) {
            last = x;
            ++drawn;
        }
    }
    QVERIFY(drawn >= 3);

    g.setReferenceTimeMode(true);
    image = grabImage(g);
    QVERIFY(showsText(image, "2s", 16, QPoint(int(2 * pps) + 3, 297), time));

    // A window from second 60 on labels 01:02 at the second line.
    g.setReferenceTimeMode(false);
    g.setChannels(QStringList{"A"});
    g.setData({QList<float>(10, 0)}, 60, false);
    image = grabImage(g);
    QVERIFY(showsText(image, "01:02", 16, QPoint(int(2 * pps) + 3, 297), time));
}

void TestSignalGraphicLayers::transparentMode()
{
    Screen96 screen;
    SignalGraphic g;
    place(g, 600, 300);
    g.setSecondsInMM(30);
    g.setFrequency(250);
    g.setTransparentMode(true);
    g.setChannels(QStringList{"A"});
    g.appendData(constantBlock(1, 300, 10));
    const QImage image = g.grab().toImage();
    QCOMPARE(countColor(image, QColor("#e0e0e0")), 0);
    QCOMPARE(countColor(image, QColor("#b9b9b9")), 0);
    QCOMPARE(countColor(image, cursor), 0);
    QVERIFY(countColor(image, bar) > 100);

    // What lies under a plot shows through it where its ground does, in a window's paint too.
    const auto underneath = [](bool transparent, QColor ground) {
        QWidget window;
        window.setAutoFillBackground(true);
        QPalette palette;
        palette.setColor(QPalette::Window, Qt::red);
        window.setPalette(palette);
        auto* over = new SignalGraphic(&window);
        over->setGeometry(10, 10, 300, 200);
        over->setTransparentMode(transparent);
        over->setColorValue(SignalGraphic::Background, ground);
        place(window, 320, 220);
        return window.grab().toImage().copy(10, 10, 300, 200);
    };
    QCOMPARE(countColor(underneath(true, white), Qt::red), 300 * 200);
    QCOMPARE(countColor(underneath(false, white), Qt::red), 0);
    QVERIFY(countColor(underneath(false, white), white) > 300 * 200 / 2);
    QVERIFY(countColor(underneath(false, QColor(0, 0, 255, 128)), QColor(127, 0, 128)) > 300 * 200 / 2);

    // An opaque plate laid over an opaque plot (a view's title) leaves the plot a region to paint: the plot's
    // picture fills it all round the plate, and the plate stays whole.
    QWidget window;
    auto* plot = new SignalGraphic(&window);
    plot->setGeometry(0, 0, 300, 200);
    plot->setColorValue(SignalGraphic::Background, white);
    auto* plate = new QWidget(&window);
    plate->setAutoFillBackground(true);
    QPalette red;
    red.setColor(QPalette::Window, Qt::red);
    plate->setPalette(red);
    plate->setGeometry(200, 0, 100, 20);
    place(window, 300, 200);
    const QImage covered = window.grab().toImage();
    QCOMPARE(countColor(covered.copy(200, 0, 100, 20), Qt::red), 100 * 20);
    QCOMPARE(countColor(covered, Qt::red), 100 * 20);
    for (const QRect& part : {QRect(0, 0, 200, 200), QRect(200, 20, 100, 180)})
        QVERIFY(countColor(covered.copy(part), white) > part.width() * part.height() / 2);
}

void TestSignalGraphicLayers::fixedRanges()
{
    Screen96 screen;
    const QColor time("#b9b9b9");
    const QColor line("#e0e0e0");
    SignalGraphic g;
    place(g, 600, 300);
    g.setSecondsInMM(30);
    g.setFrequency(250);
    g.setChannelDrawingBase(SignalGraphic::Rows);
    g.setChannels(QStringList{"X", "Y"});
    // −100 … 100 over 300 px: 1.5 px per unit, the zero line and both baselines at 150.
    g.setFixedYRangeMode(true, -100, 100, "g", 1.0, 0);
    QCOMPARE(g.pixelsPerMicrovolt(), 1.5);
    g.setMmPerUv(4);
    QCOMPARE(g.pixelsPerMicrovolt(), 1.5);
    QCOMPARE(g.rowBaselines(), QList<double>({150, 150}));
    QFont font;
    font.setPixelSize(16);
    const int fh = QFontMetrics(font).height();
    QImage image = grabImage(g);
    QCOMPARE(pixel(image, 300, 150), line);
    QVERIFY(showsText(image, "100g", 16, QPoint(2, fh - 2), time)); // the top tick carries the unit

    // A range that is widened to whole tens: the traces stand on the zero of the widened range, so a value
    // halfway through it is drawn halfway up (-1120 ... -380 over 300 px).
    g.setFixedYRangeMode(true, -1113.4, -387.9, "mg", 1.0, 0);
    image = grabImage(g);
    QCOMPARE(g.pixelsPerMicrovolt(), 300.0 / 740.0);
    QCOMPARE(g.rowBaselines().first() + 750 * g.pixelsPerMicrovolt(), 150.0);

    // Four divisions across: lines at 0, 150, 300, 450 and the last column, labels per division.
    g.setFixedYRangeMode(false, 0, 0, QString(), 1, 0);
    g.setColorValue(SignalGraphic::GridSubLine, Qt::white);
    g.setFixedXRangeMode(true, 4);
    image = grabImage(g);
    for (int x : {0, 150, 300, 450, 599})
        QCOMPARE(pixel(image, x, 100), line);
    QCOMPARE(pixel(image, 113, 100), QColor(Qt::white)); // no second lines
    QVERIFY(showsText(image, "00:02", 16, QPoint(303, 297), time));
    // The sweep advances a division per second.
    g.appendData(constantBlock(2, 125, 0));
    g.grab();
    QVERIFY(qAbs(g.sweepPosition() - 75) < 1e-9);
}

void TestSignalGraphicLayers::emptyWidgetDrawsNothing()
{
    SignalGraphic g;
    place(g, 600, 0);
    g.setChannels(QStringList{"A", "B"});
    g.appendData(constantBlock(2, 100, 1));
    g.redrawBackground();
    g.updateRuler();
    g.addAnnotation("x", -1);
    g.grab();
    QCOMPARE(g.bufferedSamples(0), 100);
    QCOMPARE(g.sweepPosition(), 0.0);
}

void TestSignalGraphicLayers::generatorStreamSweepsAcross()
{
    Screen96 screen;
    SignalGraphic g;
    place(g, 800, 300);
    g.setSecondsInMM(30);
    g.setFrequency(250);
    g.setMmPerUv(4);
    const QStringList channels = names(3);
    g.setChannels(channels);
    // 20 s of blocks painted as they come: the sweep wraps, nothing is drawn twice.
    const double p = g.pixelsPerSample();
    long long total = 0;
    for (const Block& block : generatorBlocks(250, channels, 20000)) {
        g.appendData(block);
        total += block.first().size();
        if (g.bufferedSamples(0) > g.minimumBatch())
            g.grab();
    }
    g.grab();
    QCOMPARE(g.bufferedSamples(0), 0);
    double expected = 0;
    for (long long i = 0; i < total; ++i) {
        expected += p;
        if (expected > 800)
            expected = 0;
    }
    QVERIFY(qAbs(g.sweepPosition() - expected) < 1e-6);
}

// The layers are kept from one window to the next: the second window of a plot looks as the same window does on a
// plot that never showed another, also where nothing covers the last traces (transparent) and after a resize.
void TestSignalGraphicLayers::windowAfterWindowDrawsAsAFreshPlot_data()
{
    QTest::addColumn<bool>("transparent");
    QTest::addColumn<int>("width");
    QTest::newRow("opaque") << false << 1000;
    QTest::newRow("transparent") << true << 1000;
    QTest::newRow("resized between") << false << 800;
    QTest::newRow("transparent, resized between") << true << 800;
}

void TestSignalGraphicLayers::windowAfterWindowDrawsAsAFreshPlot()
{
    QFETCH(bool, transparent);
    QFETCH(int, width);
    Screen96 screen;
    auto make = [&](SignalGraphic& g, int w) {
        setUp(g, w, 300, 250, {"A", "B"});
        g.setOfflineMode(true);
        g.setTransparentMode(transparent);
    };
    SignalGraphic shown;
    make(shown, 1000);
    shown.setData(constantBlock(2, 2000, 40), 0, true);
    grabImage(shown);
    shown.resize(width, 300);
    shown.setData(constantBlock(2, 1500, -30), 5, true);

    SignalGraphic fresh;
    make(fresh, width);
    fresh.setData(constantBlock(2, 1500, -30), 5, true);
    QCOMPARE(grabImage(shown), grabImage(fresh));
}

void TestSignalGraphicLayers::plotAfterAClosedOneDrawsAsAFreshPlot_data()
{
    QTest::addColumn<bool>("transparent");
    QTest::newRow("opaque") << false;
    QTest::newRow("transparent") << true;
}

// A new plot may paint into the layers of a closed one of its size: nothing of the closed one's picture shows.
void TestSignalGraphicLayers::plotAfterAClosedOneDrawsAsAFreshPlot()
{
    QFETCH(bool, transparent);
    Screen96 screen;
    // a size no other test uses, so that the first plot's layers are new ones
    constexpr int width = 733;
    auto make = [&](SignalGraphic& g) {
        setUp(g, width, 300, 250, {"A", "B"});
        g.setOfflineMode(true);
        g.setTransparentMode(transparent);
    };
    QImage fresh;
    {
        SignalGraphic first;
        make(first);
        first.setData(constantBlock(2, 1500, -30), 5, true);
        fresh = grabImage(first);
    }
    {
        SignalGraphic closed;
        make(closed);
        closed.setData(constantBlock(2, 2000, 40), 0, true);
        closed.addAnnotation("closed", 1000);
        closed.updateRuler();
        QVERIFY(grabImage(closed) != fresh);
    }
    SignalGraphic next;
    make(next);
    next.setData(constantBlock(2, 1500, -30), 5, true);
    QCOMPARE(grabImage(next), fresh);
}

void TestSignalGraphicLayers::tracesDrawEverySample_data()
{
    QTest::addColumn<double>("rate");
    QTest::addColumn<bool>("live");
    QTest::addColumn<bool>("antialiasing");
    QTest::addColumn<int>("penWidth");
    QTest::addColumn<int>("alpha");
    QTest::addColumn<int>("channels");
    QTest::newRow("1 kHz window") << 1000.0 << false << false << 1 << 255 << 4;
    QTest::newRow("1 kHz window, antialiased") << 1000.0 << false << true << 1 << 255 << 4;
    QTest::newRow("1 kHz window, 2 px pen") << 1000.0 << false << false << 2 << 255 << 4;
    QTest::newRow("1 kHz window, translucent pen") << 1000.0 << false << false << 1 << 128 << 4;
    QTest::newRow("250 Hz window") << 250.0 << false << false << 1 << 255 << 4;
    QTest::newRow("3 px a sample, steps") << 30 * 96 / 25.4 / 3 << false << false << 1 << 255 << 4;
    QTest::newRow("1 kHz live, past a wrap") << 1000.0 << true << false << 1 << 255 << 4;
    // windows of many channels, whose traces cross each other's rows
    QTest::newRow("250 Hz window, 64 channels") << 250.0 << false << false << 1 << 255 << 64;
    QTest::newRow("250 Hz window, 64 channels, 2 px pen") << 250.0 << false << false << 2 << 255 << 64;
    QTest::newRow("1 kHz window, 48 channels, antialiased") << 1000.0 << false << true << 1 << 255 << 48;
    QTest::newRow("1 kHz window, 48 channels, translucent pen") << 1000.0 << false << false << 1 << 128 << 48;
    QTest::newRow("3 px a sample, 320 channels, steps") << 30 * 96 / 25.4 / 3 << false << false << 1 << 255 << 320;
}

// However few calls draw them, the traces show the pixels of a line for each sample: a spike of one sample stands
// up to the top, and a gap stays empty.
void TestSignalGraphicLayers::tracesDrawEverySample()
{
    QFETCH(double, rate);
    QFETCH(bool, live);
    QFETCH(bool, antialiasing);
    QFETCH(int, penWidth);
    QFETCH(int, alpha);
    QFETCH(int, channels);
    Screen96 screen;
    SignalGraphic g;
    setUp(g, 700, 400, rate, names(channels));
    g.setShowHeaders(false);
    g.setOfflineMode(!live);
    g.setAntialiasing(antialiasing);
    for (int c = 0; c < channels; ++c) {
        QColor colour = g.channelPen(c).color();
        colour.setAlpha(alpha);
        g.setChannelPen(c, colour, penWidth);
    }
    const int window = std::min(g.visibleSamples(), int(std::lround(6 * rate)));
    const int count = live ? int(1.4 * g.visibleSamples()) : window;
    Block samples;
    for (int c = 0; c < channels; ++c)
        samples << wavyChannel(c, count, rate);
    const int spike = count - count / 8;
    samples[1][spike] = 1e5f;
    for (int i = count / 3; i < count / 3 + count / 20; ++i)
        samples[2][i] = std::numeric_limits<float>::quiet_NaN();

    int from = 0;
    QRect area = g.rect();
    if (live) {
        for (int i = 0; i < count; i += 40) {
            g.appendData(Block{samples.at(0).mid(i, 40), samples.at(1).mid(i, 40), samples.at(2).mid(i, 40),
                               samples.at(3).mid(i, 40)});
            g.grab();
        }
        // the last pass: from the sample after the one whose segment passed the right edge, left of the sweep
        double x = 0;
        for (int i = 0; i < count; ++i) {
            x += g.pixelsPerSample();
            if (x > g.width()) {
                x = 0;
                from = i + 1;
            }
        }
        QVERIFY(from > 0 && from <= spike);
        area = QRect(0, 0, int(g.sweepPosition()), g.height());
    } else {
        g.setData(samples, 0, true);
    }
    // the time labels' plates stand over the traces of the lowest rows
    const auto traces = [&g, area](QImage image) {
        QPainter painter(&image);
        for (const QRect& box : g.timeLabelBoxes())
            painter.fillRect(box, white);
        painter.end();
        return image.copy(area);
    };
    const QImage reference = traces(traceReference(g, samples, antialiasing, from));
    const QImage got = grabImage(g);
    QCOMPARE(traces(got), reference);
    // a window drawn again draws the same, from what the first drawing learnt of the painter's lines
    for (int again = 0; again < 3 && !live; ++again) {
        g.setData(samples, 0, true);
        QCOMPARE(traces(grabImage(g)), reference);
    }

    const int column = int((spike - from + 1) * g.pixelsPerSample());
    QVERIFY2(countColor(got, white, QRect(column - 1, 1, 3, 2)) < 6, "the spike is not drawn");
    // the gap's rows, where no other channel's trace passes
    if (!live && channels == 4) {
        const int gapFrom = int(count / 3 * g.pixelsPerSample()) + 2;
        const int gapTo = int((count / 3 + count / 20) * g.pixelsPerSample()) - 2;
        const int row = int(g.rowBaselines().at(2));
        const QRect gap(QPoint(gapFrom, row - 44), QPoint(gapTo, row + 44));
        QCOMPARE(countColor(got, white, gap), gap.width() * gap.height());
    }
}

QTEST_MAIN(TestSignalGraphicLayers)
#include "tst_signalgraphiclayers.moc"
