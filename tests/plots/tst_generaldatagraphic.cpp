/*
 * Checks a scrolling trace plot from its data source to paper. Generated or hand-made samples go
 * into an in-memory provider, the provider into a plot widget, and the results are read back as
 * offsets, signals, grabbed pixels or a printed PDF. Tests that count pixels first pin the screen
 * to 96 dpi, which gives 37.795 px per second at the plot's initial 10 mm/s, and many expected
 * numbers follow from that. The printing tests pass the PDF to command-line tools and skip
 * themselves when the tool they depend on is not installed.
 */
#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include "core/languagecontext.h"
#include "core/ntimer.h"
#include "plots/generaldatagraphic.h"
#include "plottestutil.h"
#include "skips.h"

using namespace plottest;

namespace {
// Traces are matched loosely with countNear, since smoothing blends their edges; the selected
// marker's line is matched exactly.
const QColor traceColour("#115599");
const QColor selectedColour("#821eb0");

// Seconds of a generator record, one list per channel.
Block record(double rate, int channels, int seconds)
{
    Block all(channels);
    for (const Block& block : generatorBlocks(rate, names(channels), seconds * 1000))
        for (int c = 0; c < channels; ++c)
            all[c].append(block.at(c));
    // The generator runs 50 ms longer than asked and delivers whole blocks, so the sum need not be
    // exact. The resize brings each channel to rate × seconds samples, for example 250 × 60 =
    // 15000, which the tests on duration and scroll range count on.
    for (QList<float>& channel : all)
        channel.resize(qsizetype(rate * seconds));
    return all;
}

// Pixels closer to the colour than to the white background: antialiased traces have few exact ones.
int countNear(const QImage& image, QColor colour, QRect area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int toColour = qAbs(c.red() - colour.red()) + qAbs(c.green() - colour.green()) +
                                 qAbs(c.blue() - colour.blue());
            const int toWhite = (255 - c.red()) + (255 - c.green()) + (255 - c.blue());
            // The comparison adds 0 or 1. White is 510 steps from the trace colour (238 + 170 +
            // 102), so the limit of 60 admits pixels that are at least about 88 % trace. The grey
            // #cccccc is 357 steps away and never counts as a trace. The area is not clipped here,
            // so it must lie inside the image.
            count += toColour < toWhite && toColour < 60;
        }
    return count;
}

void press(QWidget& w, QPoint pos)
{
    QMouseEvent event(QEvent::MouseButtonPress, QPointF(pos), QPointF(w.mapToGlobal(pos)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers the press before it returns, so signal counts can be checked on the next
    // line. No release follows.
    QApplication::sendEvent(&w, &event);
}

QString run(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    // The result of the wait is not looked at: a program that fails to start gives an empty
    // string, and the caller's own check on the text or image then fails.
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}
} // namespace

// Qt Test calls the slots in the order declared here. A slot ending in _data is not a test itself:
// it fills the table for the slot of the same name, which then runs once per row.
class TestGeneralDataGraphic : public QObject
{
    Q_OBJECT
private slots:
    void providerCutsBySeconds();
    void layoutAtNinetySixDpi();
    void scrollingInWholeSeconds();
    void scrollIntoView();
    void markersFromRecordAndCaller();
    void selectingMarkers();
    void clickingNearMarkers();
    void queries();
    void drawsOnlyTheVisibleWindow();
    void namesAndTimesStandOverTheTraces();
    void activeChannelAndMarkerColours();
    void hoverOverlay();
    void printsEveryPage_data();
    void printsEveryPage();
    void printedLeadsStayOnTheGrid_data();
    void printedLeadsStayOnTheGrid();
    void printingNeedsARecord();
    void theScaleIsPrintedInTheUsersLanguage_data();
    void theScaleIsPrintedInTheUsersLanguage();
};

void TestGeneralDataGraphic::providerCutsBySeconds()
{
    // Each sample's value is its own index, so the first and last value of a cut show exactly
    // where it began and ended.
    QList<float> ramp;
    for (int i = 0; i < 1000; ++i)
        ramp << float(i);
    MemoryProvider provider(250, {"A", "B"}, {ramp, ramp});
    const QList<float> second = provider.getSingleChannelData(0, 1.0, 2.0); // an end time, not a length
    QCOMPARE(second.size(), 250);
    // At 250 Hz, 1.0 s to 2.0 s covers samples 250 to 499; the sample at the end time itself is
    // left out.
    QCOMPARE(second.first(), 250.0f);
    QCOMPARE(second.last(), 499.0f);
    const QList<QList<float>> rest = provider.getData(2.0, 0); // 0: to the end
    QCOMPARE(rest.size(), 2);
    QCOMPARE(rest.at(1).size(), 500);
    QCOMPARE(rest.at(1).first(), 500.0f);
    // An end before the start still gives one list per channel, each empty, while an end of -1
    // means up to the last sample: 1000 − 100 = 900.
    QCOMPARE(provider.getDataSamples(100, 50).at(0).size(), 0);
    QCOMPARE(provider.getDataSamples(100, -1).at(0).size(), 900);
    // A negative start is not moved up to 0; the whole request comes back empty.
    QVERIFY(provider.getSingleChannelData(0, -1.0, 2.0).isEmpty());
    QVERIFY(provider.getSingleChannelData(-1, 0, 2.0).isEmpty());
}

void TestGeneralDataGraphic::layoutAtNinetySixDpi()
{
    // Made before the widget so that the pinned metrics hold when it is laid out, and destroyed
    // after it. The destructor sets both values to 0 again.
    Screen96 screen;
    MemoryProvider provider(250, names(2), record(250, 2, 60));
    GeneralDataGraphic g;
    place(g, 800, 316);
    g.setProvider(&provider);
    // 96 dpi / 25.4 mm = 3.7795 px per mm, times 10 mm/s = 37.795 px per second, and 800 px /
    // 37.795 = 21.1667 s across the view.
    QVERIFY(qAbs(g.pixelsPerMillimetre() - 3.7795275591) < 1e-9);
    QVERIFY(qAbs(g.pixelsPerSecond() - 37.795275591) < 1e-8);
    QVERIFY(qAbs(g.visibleSeconds() - 21.1666666667) < 1e-8);
    QScrollBar* bar = g.scrollBar();
    QCOMPARE(bar->objectName(), QString("scrollWithButtons"));
    QCOMPARE(bar->geometry(), QRect(0, 300, 800, 16));
    // The bar counts milliseconds: a step is one second, a page is the visible 21.1667 s cut to
    // 21166, and the maximum is the last start that still fills the view.
    QCOMPARE(bar->singleStep(), 1000);
    QCOMPARE(bar->pageStep(), 21166);
    QCOMPARE(bar->maximum(), 60000 - 21166);
    g.setHorizontalScale(20);
    // Twice the speed halves the visible time: 800 / 75.59 = 10.583 s.
    QCOMPARE(bar->pageStep(), 10583);

    // A record shorter than the view still scrolls nowhere.
    MemoryProvider shortRecord(250, names(1), record(250, 1, 5));
    g.setProvider(&shortRecord);
    QCOMPARE(bar->maximum(), 0);
}

void TestGeneralDataGraphic::scrollingInWholeSeconds()
{
    Screen96 screen;
    MemoryProvider provider(250, names(2), record(250, 2, 60));
    GeneralDataGraphic g;
    place(g, 800, 316);
    g.setProvider(&provider);
    // Offsets are cut to the whole second, not rounded. A target past the last full view is
    // refused and not clamped, so asking for 60 below leaves 12 in place.
    g.setOffsetSeconds(12.9f);
    QCOMPARE(g.offsetSeconds(), 12.0f);
    QCOMPARE(g.scrollBar()->value(), 12000);
    g.setOffsetSeconds(60); // past duration − visible
    QCOMPARE(g.offsetSeconds(), 12.0f);
    g.setOffsetSeconds(38.8f); // 38 ≤ 60 − 21.17
    QCOMPARE(g.offsetSeconds(), 38.0f);
    // The bar can rest between seconds while the plot shows the whole second below it: 5500 ms
    // gives 5.
    g.scrollBar()->setValue(5500);
    QCOMPARE(g.offsetSeconds(), 5.0f);

    // One forward notch moves one second towards the start.
    QWheelEvent wheel(QPointF(10, 10), QPointF(g.mapToGlobal(QPoint(10, 10))), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // An angle delta of 120 is one notch of a common wheel.
    QApplication::sendEvent(&g, &wheel);
    QCOMPARE(g.offsetSeconds(), 4.0f);
    QCOMPARE(g.scrollBar()->value(), 4000); // back on the whole second

    MemoryProvider shortRecord(250, names(1), record(250, 1, 5));
    g.setProvider(&shortRecord);
    // Duration minus view is 5 − 21.17, below zero, so even an offset of 0 is refused and the 4
    // from the earlier record stays.
    g.setOffsetSeconds(0);
    g.setOffsetSeconds(1);
    QCOMPARE(g.offsetSeconds(), 4.0f); // unchanged: every offset is past the end

    GeneralDataGraphic empty;
    empty.setOffsetSeconds(3);
    QCOMPARE(empty.offsetSeconds(), 0.0f);
}

void TestGeneralDataGraphic::scrollIntoView()
{
    Screen96 screen;
    MemoryProvider provider(250, names(1), record(250, 1, 60));
    GeneralDataGraphic g;
    place(g, 800, 316); // 21.17 s visible
    g.setProvider(&provider);
    g.timeSecondsScrollIntoView(30.6f); // 30.6 − 10.58 = 20.02 → 20
    QCOMPARE(g.offsetSeconds(), 20.0f);
    // 3 − 10.58 is negative and becomes 0. Unlike setOffsetSeconds, this method limits a target at
    // either end instead of refusing it.
    g.timeSecondsScrollIntoView(3);
    QCOMPARE(g.offsetSeconds(), 0.0f);
    g.timeSecondsScrollIntoView(55); // the end at the right edge: 60 − 21.17 → 38
    QCOMPARE(g.offsetSeconds(), 38.0f);
}

void TestGeneralDataGraphic::markersFromRecordAndCaller()
{
    Screen96 screen;
    GeneralDataGraphic g;
    // Without a provider there is no sampling rate to turn milliseconds into a sample, so the
    // marker is dropped.
    g.addMarkerForMs(-1, 1000, "R", true); // no provider yet
    QVERIFY(g.markers().isEmpty());

    MemoryProvider provider(250, names(1), record(250, 1, 10), {{1.999, "Eyes closed"}, {4.0, "Eyes open"}});
    g.setProvider(&provider);
    // Markers from the record are cut to a whole sample: 1.999 s × 250 = 499.75 gives 499. Those
    // added by milliseconds are rounded, as the 256 Hz case at the end shows.
    QCOMPARE(g.markers().keys(), QList<int>({499, 1000})); // whole part, not rounded
    QCOMPARE(g.markers().value(499).text, QString("Eyes closed"));
    QCOMPARE(g.markers().value(499).kind, -1);
    QCOMPARE(g.markers().value(499).flag, false);

    g.clearMarkers();
    g.addMarkerForMs(-1, 1000, "R", false);
    QCOMPARE(g.markers().keys(), QList<int>({250}));
    // Markers are keyed by sample, so a second one at 250 replaces the first; two can never share
    // a sample.
    g.addMarkerForSample(3, 250, "replaced", false);
    QCOMPARE(g.markers().size(), 1);
    QCOMPARE(g.markers().value(250).kind, 3);

    MemoryProvider rate256(256, names(1), record(256, 1, 5));
    g.setProvider(&rate256);
    g.addMarkerForMs(-1, 1002, "R", false); // 256.512
    // 1002 ms × 256 / 1000 = 256.512, rounded to 257. It is the only key left, so changing the
    // provider also dropped the marker at 250.
    QCOMPARE(g.markers().keys(), QList<int>({257}));
}

void TestGeneralDataGraphic::selectingMarkers()
{
    MemoryProvider provider(250, names(1), record(250, 1, 10));
    GeneralDataGraphic g;
    g.setProvider(&provider);
    for (int s : {100, 200, 300})
        g.addMarkerForSample(-1, s, "R", false);
    // The index counts markers in order of their sample, from 0, and -1 means none.
    QSignalSpy spy(&g, &GeneralDataGraphic::markerSelected);
    g.selectMarkerByIndex(-1); // already none
    QCOMPARE(spy.count(), 0);
    // Asking for an index that is out of range reports -1 even though nothing was selected before.
    // Only a request equal to the current index, as just above and with the repeated 2 below,
    // stays silent.
    g.selectMarkerByIndex(5);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.last().at(0).toInt(), -1);
    g.selectMarkerByIndex(2);
    QCOMPARE(spy.last().at(0).toInt(), 2);
    g.selectMarkerByIndex(2);
    QCOMPARE(spy.count(), 2);
    // Three markers have indexes 0 to 2, so 3 is the first one out of range and clears the
    // selection.
    g.selectMarkerByIndex(3);
    QCOMPARE(spy.last().at(0).toInt(), -1);
    QCOMPARE(g.selectedMarkerIndex(), -1);
}

void TestGeneralDataGraphic::clickingNearMarkers()
{
    Screen96 screen;
    MemoryProvider provider(250, names(1), record(250, 1, 10));
    GeneralDataGraphic g;
    place(g, 800, 316);
    g.setProvider(&provider);
    g.addMarkerForSample(-1, 250, "a", false);
    g.addMarkerForSample(-1, 251, "b", false);
    g.addMarkerForSample(-1, 1000, "c", false);
    QSignalSpy selected(&g, &GeneralDataGraphic::markerSelected);
    // The spy can record the argument only if its pointer type is registered. The recorded
    // pointers refer to events that ended with press(), so only their count may be used.
    qRegisterMetaType<QMouseEvent*>();
    QSignalSpy pressed(&g, &GeneralDataGraphic::onMousePressEvent);

    // An empty place with nothing selected: only the press.
    press(g, QPoint(400, 100));
    QCOMPARE(selected.count(), 0);
    QCOMPARE(pressed.count(), 1);

    // Between the two neighbours (sample 250.x sits at 37.9 px): the smaller sample wins.
    press(g, QPoint(38, 100));
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.last().at(0).toInt(), 0);
    press(g, QPoint(38, 100));
    QCOMPARE(selected.count(), 1);
    // Sample 1000 is at 4 s, and 4 × 37.795 = 151.2 px.
    press(g, QPoint(151, 100)); // sample 1000
    QCOMPARE(selected.last().at(0).toInt(), 2);

    press(g, QPoint(400, 100));
    QCOMPARE(selected.last().at(0).toInt(), -1);
    // Every press is reported, including the one on the marker that was already selected, which
    // sent no selection signal.
    QCOMPARE(pressed.count(), 5);
}

void TestGeneralDataGraphic::queries()
{
    Screen96 screen;
    GeneralDataGraphic g;
    place(g, 800, 316);
    // The outputs start with leftovers, so the checks show that a query without a record clears
    // them and does not just return early.
    long long sample = 7;
    double seconds = 7;
    QList<float> values{1};
    QMap<long long, GeneralDataMarker> markers{{1, {}}};
    g.whatsThere(100, sample, seconds, values, markers, 2);
    QCOMPARE(sample, -1LL);
    QVERIFY(values.isEmpty() && markers.isEmpty());
    QCOMPARE(g.sampleToPaintedX(100), -1);
    QCOMPARE(g.pixelXtoSample(100), 0LL);

    Block data = record(250, 2, 30);
    MemoryProvider provider(250, names(2), data);
    g.setProvider(&provider);
    g.setOffsetSeconds(2);
    g.addMarkerForSample(-1, 1500, "R", false);
    g.addMarkerForSample(-1, 1520, "far", false);
    // 151 px from 2 s is 5.995 s: sample 1498; 2 px around it are 13 samples.
    QVERIFY(qAbs(g.pixelXtoSeconds(151) - (2 + 151 / 37.795275591)) < 1e-6);
    QCOMPARE(g.pixelXtoSample(151), 1498LL);
    // (4 − 2) s × 37.795 = 75.59 px, cut to 75.
    QCOMPARE(g.sampleToPaintedX(1000), 75); // 2 s after the offset
    g.whatsThere(151, sample, seconds, values, markers, 2);
    QCOMPARE(sample, 1498LL);
    QCOMPARE(values, QList<float>({data.at(0).at(1498), data.at(1).at(1498)}));
    // The marker at 1500 is 2 samples from 1498 and within reach; the one at 1520 is 22 away and
    // is left out.
    QCOMPARE(markers.keys(), QList<long long>({1500}));
    g.setIsInverted(true);
    // Inversion changes the sign of the reported values too, so a readout agrees with the trace as
    // drawn.
    g.whatsThere(151, sample, seconds, values, markers, 2);
    QCOMPARE(values, QList<float>({-data.at(0).at(1498), -data.at(1).at(1498)}));
}

void TestGeneralDataGraphic::drawsOnlyTheVisibleWindow()
{
    Screen96 screen;
    MemoryProvider provider(250, names(3), record(250, 3, 600));
    GeneralDataGraphic g;
    place(g, 800, 316);
    g.setProvider(&provider);
    g.setVerticalScale(0.1f);
    // The counter is cleared after the setup, so that only requests made while painting are
    // counted.
    provider.requests = 0;
    const QImage image = grabImage(g);
    QCOMPARE(provider.requests, 3); // one window per channel
    // Three rows of 100 px; each trace around its row's middle.
    for (int c = 0; c < 3; ++c)
        QVERIFY(countNear(image, traceColour, QRect(0, c * 100, 800, 100)) > 300);
    // Below the rows the scroll bar shows as it paints itself, not the plot's ground.
    QScrollBar* bar = g.scrollBar();
    QCOMPARE(bar->geometry(), QRect(0, 300, 800, 16));
    const QImage strip = image.copy(bar->geometry());
    QCOMPARE(strip, grabImage(*bar));
    // Rules out that both images match merely because the bar painted nothing.
    QVERIFY(strip.pixelColor(400, 8) != QColor(Qt::white));
}

// Stacked leads run through each other's rows; every name and second label keeps a plate of the ground over
// them, so no trace crosses its text.
void TestGeneralDataGraphic::namesAndTimesStandOverTheTraces()
{
    Screen96 screen;
    const int leads = 12;
    Block wide(leads);
    // At 250 Hz the 25-sample period is 0.1 s, or 3.8 px, so steep edges cross nearly every spot
    // where a label stands.
    for (QList<float>& lead : wide)
        for (int i = 0; i < 250 * 10; ++i)
            lead.append(i % 25 < 12 ? 3000.0f : -3000.0f); // a square wave that spans several rows
    MemoryProvider provider(250, names(leads, "ECG "), wide);
    GeneralDataGraphic g;
    // 16 px go to the scroll bar, which leaves 12 rows of 24 px.
    place(g, 800, 16 + leads * 24);
    g.setProvider(&provider);
    g.setVerticalScale(0.1f);
    const QImage image = grabImage(g);
    const QFontMetrics metrics{QFont()};
    const int height = leads * 24;
    const int row = height / leads;
    // A box passes when it holds no trace pixel but at least one that is not white. The second
    // condition makes a label that was never drawn fail.
    auto clear = [&](QRect box) {
        int ink = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (countNear(image, traceColour, QRect(x, y, 1, 1)))
                    return false;
                ink += c != QColor(Qt::white);
            }
        return ink > 0;
    };
    for (int c = 0; c < leads; ++c) {
        const QString name = "ECG " + QString::number(c + 1);
        // The name's baseline is 2 px above the middle of its row: for the first row 0 + 12 − 2 =
        // 10.
        const int baseline = c * row + row / 2 - 2;
        QVERIFY2(clear(QRect(2, baseline - metrics.ascent(), metrics.horizontalAdvance(name),
                             metrics.ascent() + metrics.descent())),
                 qPrintable(name));
    }
    QVERIFY(countNear(image, traceColour, QRect(100, 0, 600, height)) > 1000); // the traces are there
    const QString second = "00:01";
    // The label stands 2 px right of its second's position: 37 + 2 = 39. Its box is the bottom
    // text line of the plot area.
    const int x = int(g.pixelsPerSecond()) + 2;
    QVERIFY(clear(QRect(x, height - metrics.height(), metrics.horizontalAdvance(second), metrics.height())));
}

void TestGeneralDataGraphic::activeChannelAndMarkerColours()
{
    Screen96 screen;
    MemoryProvider provider(250, names(3), record(250, 3, 60));
    GeneralDataGraphic g;
    place(g, 800, 316);
    g.setProvider(&provider);
    g.setVerticalScale(0.1f);
    g.setActiveChannel(5); // not a channel: all in the trace colour
    QImage image = grabImage(g);
    for (int c = 0; c < 3; ++c)
        QVERIFY(countNear(image, traceColour, QRect(0, c * 100, 800, 100)) > 300);
    g.setActiveChannel(1);
    image = grabImage(g);
    // The area stops 40 px short of the active row, so that a swing of the active trace across the
    // row's edge is not taken for the first channel.
    QCOMPARE(countNear(image, traceColour, QRect(0, 0, 800, 60)), 0);
    QVERIFY(countNear(image, traceColour, QRect(0, 100, 800, 100)) > 300);
    QVERIFY(countNear(image, QColor("#cccccc"), QRect(0, 0, 800, 100)) > 300);

    // A marker at sample 0 is not highlighted while none is selected.
    g.setActiveChannel(-1);
    g.addMarkerForSample(-1, 0, "start", false);
    g.addMarkerForSample(-1, 500, "two", true);
    image = grabImage(g);
    // With nothing selected the index is -1, which must not be confused with the marker at index 0
    // or at sample 0.
    QCOMPARE(countColor(image, selectedColour), 0);
    g.selectMarkerByIndex(1);
    image = grabImage(g);
    QVERIFY(columnHasColor(image, 75, selectedColour)); // 2 s at 37.8 px per second
    QVERIFY(!columnHasColor(image, 0, selectedColour));
}

void TestGeneralDataGraphic::hoverOverlay()
{
    Screen96 screen;
    MemoryProvider provider(250, names(1), record(250, 1, 10));
    GeneralDataGraphic g;
    place(g, 400, 216);
    g.setProvider(&provider);
    // The timer runs only between the enter and leave events, so a plot without the mouse over it
    // does no hover work.
    QVERIFY(!g.hoverTimer()->isActive());
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&g, &enter);
    QVERIFY(g.hoverTimer()->isActive());
    QCOMPARE(g.hoverTimer()->interval(), 100);

    int drawnAt = -1;
    g.setHoverPainter(this, [&](QPainter&, int x, int) { drawnAt = x; });
    QCursor::setPos(g.mapToGlobal(QPoint(120, 40)));
    // Called directly, so the test does not wait for the 100 ms timer. The line is drawn one pixel
    // left of the cursor: 120 gives 119.
    g.drawHover();
    QCOMPARE(drawnAt, 119);
    QCOMPARE(g.hoverLabel()->geometry(), QRect(0, 0, 400, 216));
    const QImage overlay = g.hoverLabel()->pixmap().toImage();
    QVERIFY(columnHasColor(overlay, 119, QColor("#999999")));
    // Away from the line the overlay is fully transparent, so the traces below stay visible.
    QCOMPARE(qAlpha(overlay.pixel(200, 40)), 0);

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&g, &leave);
    QVERIFY(!g.hoverTimer()->isActive());
}

void TestGeneralDataGraphic::printsEveryPage_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<int>("pages");
    // A4 (595 pt) without page margins, 20 mm kept on each side: 169.9 mm (2007 px at 300 dpi) at 10 mm/s
    // hold 4248 samples at 250 Hz, 16.992 s a page.
    QTest::newRow("shorter than a page") << 5.0 << 1;
    // Fits on one page only if the page is filled to 16.992 s and not broken at the whole 16
    // seconds.
    QTest::newRow("more than 16 whole seconds") << 16.5 << 1;
    QTest::newRow("two pages") << 32.0 << 2;
    QTest::newRow("two whole pages") << 33.984 << 2;
    // 33.984 s is 8496 samples, exactly two pages of 4248; 33.988 s is 8497, so the last sample
    // needs a page of its own.
    QTest::newRow("one sample more") << 33.988 << 3;
    QTest::newRow("a partial last page") << 40.0 << 3;
}

void TestGeneralDataGraphic::printsEveryPage()
{
    QFETCH(double, seconds);
    QFETCH(int, pages);
    if (QStandardPaths::findExecutable("pdfinfo").isEmpty())
        SIGMORA_SKIP_MISSING("pdfinfo (poppler-utils) is not installed");
    Screen96 screen;
    // The generator helper takes whole seconds, so more is generated than needed and then cut. The
    // cut rounds, because a product such as 33.988 × 250 may come out just below 8497.
    Block data = record(250, 2, int(std::ceil(seconds)) + 1);
    for (QList<float>& channel : data)
        channel.resize(qsizetype(std::round(seconds * 250)));
    MemoryProvider provider(250, names(2), data);
    GeneralDataGraphic g;
    place(g, 800, 316);
    g.setProvider(&provider);
    g.setVerticalScale(0.05f);
    // Where the record is long enough to scroll, printing starts from a shifted view and must
    // still begin at 00:00.
    g.setOffsetSeconds(3);

    QTemporaryDir dir;
    const QString path = dir.filePath("trace.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setResolution(300);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QVERIFY(g.paintForPrinter(printer));

    const QString info = run("pdfinfo", {path});
    // The newline after the number keeps a count of 1 from matching 10 or more.
    QVERIFY2(info.contains(QRegularExpression(QString("Pages:\\s+%1\\n").arg(pages))), qPrintable(info));
    QVERIFY2(info.contains(QRegularExpression("Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts \\(A4\\)")),
             qPrintable(info));
    // Each page carries the scale and its own whole-second time labels, read back as text.
    if (!QStandardPaths::findExecutable("pdftotext").isEmpty()) {
        const QString text = run("pdftotext", {path, "-"});
        // The printed scale is the inverse of the vertical scale: 1 / 0.05 = 20 units per mm, once
        // on each page.
        QCOMPARE(text.count(QStringLiteral("20.00 uV/mm")), pages);
        QVERIFY(text.contains("00:00"));
        if (pages > 1)
            QVERIFY(text.contains("00:17")); // the first whole second of the second page
    }
    // The screen view is back as it was, at the start.
    QCOMPARE(g.offsetSeconds(), 0.0f);
    QVERIFY(qAbs(g.pixelsPerMillimetre() - 96 / 25.4) < 1e-9);

    // What remains for the last page: 40 − 2 × 16.992 = 6.016 s, for example.
    const double left = seconds - 16.992 * (pages - 1);
    if (QStandardPaths::findExecutable("pdftoppm").isEmpty() || left * 250 < 2)
        return; // a single sample draws no line
    const double mm = 100 / 25.4;
    auto rightmostTrace = [&](int number) {
        const QString png = dir.filePath("page");
        run("pdftoppm", {"-r", "100", "-f", QString::number(number), "-l", QString::number(number), "-png",
                         "-singlefile", path, png});
        const QImage page(png + ".png");
        int right = -1;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                const QColor c = page.pixelColor(x, y);
                // The trace colour has 136 steps more blue than red, while greys have none, so 20
                // separates traces from black text and white paper.
                if (c.blue() - c.red() > 20)
                    right = std::max(right, x);
            }
        return right;
    };
    // A full page is filled to the right edge of its grid (where whole seconds left up to a second of it empty);
    // the last page holds what is left: its traces end where the record does.
    if (pages > 1) {
        const int right = rightmostTrace(1);
        QVERIFY2(qAbs(right - (20 + 169.9) * mm) < 1 * mm, qPrintable(QString::number(right / mm)));
    }
    const int right = rightmostTrace(pages);
    QVERIFY2(right > 0, "no trace on the last page");
    // The 20 mm margin plus 10 mm for each remaining second: 6.016 s should end at 80.16 mm, about
    // 316 px at 100 dpi.
    QVERIFY2(qAbs(right - (20 + 10 * left) * mm) < 2 * mm, qPrintable(QString::number(right / mm)));
}

// On paper the first lead's peaks and the last lead's troughs stay on the grid: the leads share the page between
// them, and what would still reach past it (an artefact of a quarter page and more) is cut at the grid's edge.
void TestGeneralDataGraphic::printedLeadsStayOnTheGrid_data()
{
    QTest::addColumn<float>("peak");
    QTest::addColumn<bool>("whole");
    // A4 portrait without page margins: the grid is 257 mm high, three lanes of 85.7 mm, 42.8 mm above and below
    // each lead's line; at 0.05 mm per unit a peak of 1200 units rises 60 mm.
    QTest::newRow("peaks past half a lane") << 1200.0f << true;
    // 3000 × 0.05 = 150 mm, far above the 42.8 mm over the first lead's line, so this peak has to
    // be cut.
    QTest::newRow("an artefact past a quarter page") << 3000.0f << false;
}

void TestGeneralDataGraphic::printedLeadsStayOnTheGrid()
{
    QFETCH(float, peak);
    QFETCH(bool, whole);
    if (QStandardPaths::findExecutable("pdftoppm").isEmpty())
        SIGMORA_SKIP_MISSING("pdftoppm (poppler-utils) is not installed");
    Screen96 screen;
    Block data(3, QList<float>(250 * 10, 0.0f));
    for (int second = 0; second < 10; ++second)
        for (int i = 0; i < 10; ++i) {
            // A triangle of ten samples, 0 1 2 3 4 5 4 3 2 1 fifths of the peak, once a second.
            // The last lead gets its mirror image and the middle one stays flat, so the top and
            // bottom found later belong to the outer leads.
            data[0][second * 250 + 100 + i] = peak * float(i < 5 ? i : 10 - i) / 5;
            data[2][second * 250 + 100 + i] = -peak * float(i < 5 ? i : 10 - i) / 5;
        }
    MemoryProvider provider(250, names(3), data);
    GeneralDataGraphic g;
    place(g, 800, 316);
    g.setProvider(&provider);
    g.setVerticalScale(0.05f);
    QTemporaryDir dir;
    const QString path = dir.filePath("leads.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setResolution(300);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QVERIFY(g.paintForPrinter(printer));
    const QString png = dir.filePath("leads");
    run("pdftoppm", {"-r", "100", "-f", "1", "-l", "1", "-png", "-singlefile", path, png});
    const QImage page(png + ".png");
    QVERIFY(!page.isNull());
    // If no trace is found, top keeps the page height and the last check fails.
    int top = page.height();
    int bottom = -1;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            if (c.blue() - c.red() > 20) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    const double mm = 100 / 25.4;
    QVERIFY2(top >= 20 * mm - 1 && bottom <= (20 + 257) * mm + 1,
             qPrintable(QString("traces from %1 to %2 mm").arg(top / mm).arg(bottom / mm)));
    // whole peaks reach up to near the grid's top; cut ones run along it
    QVERIFY2(top <= (whole ? 24 : 21) * mm, qPrintable(QString::number(top / mm)));
}

void TestGeneralDataGraphic::printingNeedsARecord()
{
    GeneralDataGraphic g;
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("none.pdf"));
    // Without a record printing stops before the printer opens its file, so nothing is left on
    // disk.
    QVERIFY(!g.paintForPrinter(printer));
    QVERIFY(!QFile::exists(dir.filePath("none.pdf")));

    // A folder that does not exist: the printer does not start and says so.
    MemoryProvider provider(250, names(1), record(250, 1, 5));
    g.setProvider(&provider);
    printer.setOutputFileName(dir.filePath("missing/folder/trace.pdf"));
    QVERIFY(!g.paintForPrinter(printer));
}

// The scale's unit is the reader's: the English page printed Russian "мкВ/мм".
void TestGeneralDataGraphic::theScaleIsPrintedInTheUsersLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("scale");
    QTest::newRow("English") << "en-US" << "20.00 uV/mm";
    QTest::newRow("Russian") << "ru-RU" << QString::fromUtf8("20.00 мкВ/мм");
}

void TestGeneralDataGraphic::theScaleIsPrintedInTheUsersLanguage()
{
    QFETCH(QString, language);
    QFETCH(QString, scale);
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        SIGMORA_SKIP_MISSING("pdftotext (poppler-utils) is not installed");
    // Comparing the returned language proves that the switch took place, so a wrong unit cannot be
    // blamed on a missing translation.
    QCOMPARE(LanguageContext::setLanguage(language), language);
    Screen96 screen;
    MemoryProvider provider(250, names(2), record(250, 2, 5));
    GeneralDataGraphic g;
    place(g, 800, 316);
    g.setProvider(&provider);
    g.setVerticalScale(0.05f);
    QTemporaryDir dir;
    const QString path = dir.filePath("trace.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    QVERIFY(g.paintForPrinter(printer));
    const QString text = run("pdftotext", {path, "-"});
    // English returns before the checks, since a failing one leaves the function and would pass
    // the other language on to whatever runs next.
    LanguageContext::setLanguage("en-US");
    QVERIFY2(text.contains(scale), qPrintable(text));
    QVERIFY2(language != "en-US" || !text.contains(QRegularExpression("\\p{Cyrillic}")), qPrintable(text));
}

QTEST_MAIN(TestGeneralDataGraphic)
#include "tst_generaldatagraphic.moc"
