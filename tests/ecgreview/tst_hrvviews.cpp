/*
 * Drives the heart rate variability views with numbers instead of recordings: a test writes a
 * series straight into an experiment's results, binds the view with setExperiment, paints it into
 * an in-memory image and counts or compares pixels. Public getters, signals and tooltips are
 * checked beside the drawing. Several sizes, such as bar widths, are read only after a paint. The
 * test functions share the temporary folder and the application-wide theme, which cleanup puts
 * back. Views are given raw pointers while the test keeps ownership, so the experiment has to
 * outlive the binding.
 */
#include "ecg/experiment.h"
#include "experimentaccess.h"
#include "ecgreview/deviationchart.h"
#include "ecgreview/poincareplot.h"
#include "ecgreview/pulserangestatsviewer.h"
#include "ecgreview/rhythmogrammwidget.h"
#include "ecgreview/rrspectrumwidget.h"
#include "ecgreview/rrstattable.h"
#include "pipelineui/viewtestmain.h"
#include "widgets/stylehelper.h"

#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// An experiment without a record, its series set by the test.
std::unique_ptr<Experiment> bare(const QString& folder)
{
    auto e = std::make_unique<Experiment>(folder + "/none.edf", false);
    // One segment starting at 0 is added before it is chosen, since index 0 names nothing until
    // the list is filled.
    e->setSegments({Experiment::Segment{"Segment 1", 0}});
    e->setCurrentSegment(0);
    return e;
}

// A new QImage holds uninitialised memory, so the fill is what makes pixel counts repeatable.
// Alpha 0 also keeps untouched pixels distinct from every opaque colour the tests look for.
QImage canvas(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// Counts exact matches only, alpha included. Antialiased or blended edge pixels are left out, so
// callers ask for "more than 0" or "exactly 0" rather than a precise area.
int pixels(const QImage& image, QColor color)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == color)
                ++n;
    return n;
}

// Compares raw ARGB values with the top left pixel. True for an untouched canvas as well as for a
// plain background fill, so it means "nothing was drawn on top". The image must have at least one
// pixel.
bool uniform(const QImage& image)
{
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != first)
                return false;
    return true;
}

// Makes the base class's hooks observable: each hook bumps a counter, and the title carries the
// experiment counter so that a stale title label can be told from a refreshed one.
class CountingView : public BaseDataSequenceWidget
{
public:
    int fontChanges = 0;
    QString getTitle() override { return "Counting " + QString::number(m_calls); }
    int m_calls = 0;

protected:
    void onFontChanged() override { ++fontChanges; }
    void onSetExperiment() override { ++m_calls; }
    // Puts the brush and the pen at known places, the square over y 0 to 9 and the line at y 20,
    // so the test can read each colour back from a single pixel.
    void internalPaintForPrinter(QPainter& painter) override
    {
        painter.fillRect(QRect(0, 0, 10, 10), backgroundBrush);
        painter.setPen(gridPen);
        painter.drawLine(0, 20, 10, 20);
    }
};

} // namespace

// The six HRV views and their base, drawn from experiments whose series the tests set.
class TestHrvViews : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private slots:
    // Qt Test calls this after each test function and data row, failed ones too. The theme lives
    // in a singleton, so the dark theme chosen by one test would otherwise colour the next.
    void cleanup() { StyleHelper::Instance()->selectTheme("light"); }

    void baseKeepsFontUnitTitleAndScreenColours()
    {
        CountingView view;
        QCOMPARE(view.fontSize(), 10.0f);
        QCOMPARE(view.fontFamily(), QString("Roboto Condensed"));
        QCOMPARE(view.font().pointSize(), 10);
        // Taken as a baseline, so that the checks below count only the changes made from here on.
        const int changes = view.fontChanges;
        // Neither a negative size nor the size already set may reach onFontChanged.
        view.setFontSize(-1);
        view.setFontSize(10);
        QCOMPARE(view.fontChanges, changes);
        view.setFontSize(12.7f);
        QCOMPARE(view.fontChanges, changes + 1);
        // The point size drops the fraction: 12.7 gives 12, not 13.
        QCOMPARE(view.font().pointSize(), 12);

        QCOMPARE(view.dimension(), TarvelleCommon::BPM);
        QCOMPARE(view.dimensionString(), QString("bpm"));
        view.setDimension(TarvelleCommon::MS);
        QCOMPARE(view.dimensionString(), QString("ms"));

        // The title follows the state each time the view is shown.
        view.setExperiment(nullptr);
        // Binding a null experiment still runs onSetExperiment, so the counter stands at 1 here
        // and the label must show it.
        view.show();
        QCOMPARE(view.titleLabel()->text(), QString("Counting 1"));
        view.hide();
        // Null again, while hidden: the hook runs even though the pointer is the same, and the
        // label has to catch up on the next show.
        view.setExperiment(nullptr);
        view.show();
        QCOMPARE(view.titleLabel()->text(), QString("Counting 2"));

        // Printed on paper colours; the screen keeps the theme's.
        StyleHelper::Instance()->selectTheme("dark");
        const QColor screenGrid = view.gridPen.color();
        const QColor screenBackground = view.backgroundBrush.color();
        // If the screen background were white too, the check for white paper below would prove
        // nothing.
        QVERIFY(screenBackground != Qt::white);
        QImage page = canvas(100, 100);
        {
            // The inner scope ends the painter before the pixels are read.
            QPainter painter(&page);
            view.paintForPrinter(painter);
        }
        QCOMPARE(page.pixelColor(5, 5), QColor(Qt::white));
        QCOMPARE(page.pixelColor(5, 20), QColor(Qt::black));
        // Printing swaps the pen and brush only for its own duration. A view that kept the paper
        // colours would show them on screen after the first print.
        QCOMPARE(view.gridPen.color(), screenGrid);
        QCOMPARE(view.backgroundBrush.color(), screenBackground);
        QCOMPARE(view.accentPen.color(), QColor(0xcc, 0x44, 0x44));
    }

    // The flag fromBpm picks the entry point: setBpmMinMax for true, the spin box setter for
    // false. Both expected pairs are checked whichever unit is shown, because the plot keeps its
    // range in both.
    void poincareRangeInBothUnits_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<bool>("fromBpm");
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::addColumn<QList<double>>("bpm");
        QTest::addColumn<QList<double>>("ms");
        // Each unit widens an empty range by 10 on its own: 40 to 40 becomes 40 to 50 bpm, and
        // 60000 / 40 = 1500 becomes 1500 to 1510 ms. The ms pair is therefore not the conversion
        // of 40 to 50 bpm, which would be 1200 to 1500.
        QTest::newRow("equal bounds") << int(TarvelleCommon::BPM) << false << 40.0 << 40.0 << QList<double>{40, 50}
                                      << QList<double>{1500, 1510};
        // Bounds go outward to whole tens after conversion: 60000 / 195 = 307.7 falls to 300 and
        // 60000 / 45 = 1333.3 rises to 1340. The bpm maximum gives the ms minimum, and the other
        // way round.
        QTest::newRow("rounded outward") << int(TarvelleCommon::BPM) << true << 45.0 << 195.0 << QList<double>{40, 200}
                                         << QList<double>{300, 1340};
        QTest::newRow("bpm into ms") << int(TarvelleCommon::MS) << true << 40.0 << 200.0 << QList<double>{40, 200}
                                     << QList<double>{300, 1500};
        // Bounds given in the wrong order end up as the same range as 40 to 200.
        QTest::newRow("swapped") << int(TarvelleCommon::BPM) << true << 200.0 << 40.0 << QList<double>{40, 200}
                                 << QList<double>{300, 1500};
    }
    void poincareRangeInBothUnits()
    {
        QFETCH(int, unit);
        QFETCH(bool, fromBpm);
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(QList<double>, bpm);
        QFETCH(QList<double>, ms);
        PoincarePlot plot;
        plot.setDimension(TarvelleCommon::DimensionRR(unit));
        QList<QList<double>> announced;
        // Connected before the range is set, so the change is caught. The signal speaks bpm even
        // when the plot shows ms, as the "bpm into ms" row checks.
        connect(&plot, &PoincarePlot::rangeBpmChanged, &plot, [&](double lo, double hi) { announced << QList<double>{lo, hi}; });
        if (fromBpm)
            plot.setBpmMinMax(a, b);
        else
            plot.setSpinBoxMinMax(int(a), int(b), true);
        QCOMPARE(QList<double>({plot.minBpm(), plot.maxBpm()}), bpm);
        QCOMPARE(QList<double>({plot.minMs(), plot.maxMs()}), ms);
        QCOMPARE(announced.last(), bpm);
        // A negative upper bound is ignored.
        plot.setSpinBoxMinMax(10, -1, true);
        QCOMPARE(QList<double>({plot.minBpm(), plot.maxBpm()}), bpm);
    }

    void poincareSpinsAndAutoscale()
    {
        PoincarePlot plot;
        // isVisible() stays false for a child until its window is shown, so the count of visible
        // boxes needs this.
        plot.show();
        auto boxes = plot.findChildren<QDoubleSpinBox*>();
        QCOMPARE(boxes.size(), 4);
        int visible = 0;
        for (QDoubleSpinBox* box : boxes)
            visible += box->isVisible();
        QCOMPARE(visible, 2);
        QList<bool> switched;
        connect(&plot, &PoincarePlot::autoScaleOnChanged, &plot, [&](bool on) { switched << on; });
        // Autoscale hides all four boxes, as the range is no longer the user's to type, and
        // reports the switch exactly once.
        plot.setAutoScaleOn(true);
        for (QDoubleSpinBox* box : boxes)
            QVERIFY(!box->isVisible());
        QCOMPARE(switched, QList<bool>{true});

        // Autoscale takes the window's rounded range and announces it; off again, it stays as the manual one.
        auto e = bare(m_dir.path());
        ExperimentTestAccess::results(*e).rrValidInUnit = {62, 75, 81, 70};
        plot.setExperiment(e.get());
        QImage image = canvas(300, 300);
        {
            QPainter painter(&image);
            plot.paintWithPainter(painter, image.rect());
        }
        // The lowest value 62 goes down to 60 and the highest 81 up to 90.
        QCOMPARE(plot.minBpm(), 60.0);
        QCOMPARE(plot.maxBpm(), 90.0);
        plot.setAutoScaleOn(false);
        QCOMPARE(plot.maxBpm(), 90.0);
        // Points outside the range sit on the square's edge; they are drawn in the accent colour.
        ExperimentTestAccess::results(*e).rrValidInUnit = {10, 500, 10};
        // The three values pair up with their successors as (10, 500) and (500, 10), both far
        // outside 60 to 90.
        image = canvas(300, 300);
        {
            QPainter painter(&image);
            plot.paintWithPainter(painter, image.rect());
        }
        int marks = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                // Loose limits instead of an exact colour, because small marks may be blended at
                // their edges. The accent (204, 68, 68) passes, as do its partly transparent
                // shades.
                const QColor c = image.pixelColor(x, y);
                marks += c.alpha() > 0 && c.red() > 150 && c.green() < 120 && c.blue() < 120;
            }
        QVERIFY(marks > 0);
        // The experiment was declared after the plot and so is destroyed first; unbinding keeps
        // the plot from holding a dangling pointer.
        plot.setExperiment(nullptr);
    }

    void indexTableRowsAndRefresh()
    {
        auto e = bare(m_dir.path());
        ExperimentTestAccess::results(*e).stats = {Stat("HR", "Heart rate", 72.345f, "bpm", false), Stat("Mo", QString(), 812.6f, "ms", true),
                    Stat("LF/HF", "ratio", std::numeric_limits<float>::quiet_NaN(), QString(), false),
                    Stat("TP", "total", 1234.9f, "ms2", false)};
        RRStatTable table;
        table.setExperiment(e.get());
        QTableWidget* t = table.table();
        QCOMPARE(t->rowCount(), 4);
        // The four rows cover the ways a value is written: 72.345 keeps one decimal, 812.6 rounds
        // to 813, NaN becomes a dash, and 1234.9 loses its fraction without rounding up.
        QCOMPARE(t->item(0, 1)->text(), QString("72.3"));
        QCOMPARE(t->item(1, 1)->text(), QString("813"));
        QCOMPARE(t->item(2, 1)->text(), QString("-"));
        QCOMPARE(t->item(3, 1)->text(), QString("1234"));
        QCOMPARE(t->item(0, 2)->toolTip(), QString("Heart rate"));
        QVERIFY(t->item(1, 0)->toolTip().isEmpty());
        QCOMPARE(table.width(), 200);

        // A moved window refreshes the table once the move has been handled.
        ExperimentTestAccess::results(*e).stats.removeLast();
        e->setSegmentOffset(5);
        // Still the old four rows: the refresh is queued, so code that reads the table straight
        // after a move sees the previous window until events are processed.
        QCOMPARE(t->rowCount(), 4);
        QCoreApplication::processEvents();
        QCOMPARE(t->rowCount(), 3);

        // Printed: the frame, two column lines and a row per index; an empty list prints the frame only.
        ExperimentTestAccess::results(*e).stats.clear();
        // Binding the same experiment again is not skipped. It rereads the list at once, with no
        // event loop needed, which makes it the way to pick up results written directly.
        table.setExperiment(e.get());
        QCOMPARE(t->rowCount(), 0);
        QImage page = canvas(600, 800);
        {
            QPainter painter(&page);
            table.paintForPrinter(painter);
        }
        QVERIFY(pixels(page, QColor(Qt::gray)) > 0);
        table.setExperiment(nullptr);
        QCOMPARE(t->rowCount(), 0);
    }

    void rhythmogramBarsAndScrolling_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<float>("barWidth");
        QTest::addColumn<int>("visible");
        // A maximum of -1 means the row does not check the scroll bar.
        QTest::addColumn<int>("maximum");
        // Of the 500 pixel canvas 28 go to the left margin, leaving 472. 472 / 50 = 9.44 gives
        // bars of 9 whole pixels, and all 50 fit.
        QTest::newRow("50 intervals") << 50 << 9.0f << 50 << -1;
        // 472 / 1000 is under a pixel, so the bar width stops at its lower limit of 2. That shows
        // 472 / 2 = 236 bars and leaves 1000 - 236 = 764 to scroll.
        QTest::newRow("1000 intervals") << 1000 << 2.0f << 236 << 764;
    }
    void rhythmogramBarsAndScrolling()
    {
        QFETCH(int, count);
        QFETCH(float, barWidth);
        QFETCH(int, visible);
        QFETCH(int, maximum);
        auto e = bare(m_dir.path());
        for (int i = 0; i < count; ++i)
            ExperimentTestAccess::results(*e).rrFilteredInUnit.append(60 + i % 7);
        RhythmogrammWidget view;
        view.setExperiment(e.get());
        QImage image = canvas(500, 200);
        {
            QPainter painter(&image);
            view.paintWithPainter(painter, image.rect());
        }
        QCOMPARE(view.barWidth(), barWidth);
        QCOMPARE(view.visibleBarCount(), visible);
        if (maximum >= 0)
            QCOMPARE(view.scrollBar()->maximum(), maximum);
        // A click right of the last bar changes nothing.
        QSignalSpy clicks(&view, &RhythmogrammWidget::rrClicked);
        // barAt works from x and the series length, not from what is visible. For 50 intervals x
        // is 479, which would be bar 50, past the end, hence -1. For 1000, x is 501 and (501 - 28)
        // / 2 gives bar 236, which exists though it is scrolled out of sight.
        QCOMPARE(view.barAt(28 + barWidth * visible + 1), count == visible ? -1 : visible);
        view.setExperiment(nullptr);
    }

    // Bound to an experiment, the views read it again each time it has recalculated, with no one to rebind them.
    void viewsFollowTheRecalculation()
    {
        auto e = bare(m_dir.path());
        RhythmogrammWidget rhythm;
        RRStatTable table;
        DeviationChart histogram;
        rhythm.setExperiment(e.get());
        table.setExperiment(e.get());
        histogram.setExperiment(e.get());
        QVERIFY(rhythm.getVisualizedRR().isEmpty());
        // 41 peaks make 40 intervals, alternately 810 and 800 ms.
        QList<double> peaks{1000};
        for (int i = 0; i < 40; ++i)
            peaks.append(peaks.last() + (i % 2 ? 800 : 810));
        e->setPeaks(peaks);
        e->recalc(TarvelleCommon::MS);
        // Read without processing events: the views are up to date when recalc returns, unlike the
        // table after a moved window.
        QCOMPARE(rhythm.getVisualizedRR().size(), 40);
        QCOMPARE(table.table()->rowCount(), int(Experiment::StatRowCount));
        QVERIFY(histogram.toolTip().contains("<b>800</b>"));
        // a view bound elsewhere no longer follows
        rhythm.setExperiment(nullptr);
        // Eleven peaks would give ten intervals, so a rhythmogram still listening would no longer
        // be empty.
        e->setPeaks(peaks.mid(0, 11));
        e->recalc(TarvelleCommon::MS);
        QVERIFY(rhythm.getVisualizedRR().isEmpty());
        QCOMPARE(table.table()->rowCount(), int(Experiment::StatRowCount));
    }

    void rhythmogramModesSelectionAndTooltip()
    {
        auto e = bare(m_dir.path());
        // A negative value marks a rejected interval; its magnitude is the measured one. Six
        // intervals need the seven peaks set next.
        ExperimentTestAccess::results(*e).rrFilteredInUnit = {70, -140, 72, 71, 69, 73};
        e->setPeaks({0, 850, 1700, 2550, 3400, 4250, 5100});
        RhythmogrammWidget view;
        view.setExperiment(e.get());
        QCOMPARE(view.getVisualizedRR(), QList<float>({70, -140, 72, 71, 69, 73}));
        QImage image = canvas(300, 200);
        {
            QPainter painter(&image);
            view.paintWithPainter(painter, image.rect());
        }
        // The rejected interval is a red bar of its magnitude, in the original series only.
        QVERIFY(pixels(image, QColor(0xff, 0, 0)) > 0);
        view.setMode(Experiment::Filtered);
        // Filtering removes the rejected value, so later bars move down by one: 72 is bar 1 here
        // but interval 2 in the whole series. The click below relies on this shift.
        QCOMPARE(view.getVisualizedRR(), QList<float>({70, 72, 71, 69, 73}));
        image = canvas(300, 200);
        {
            QPainter painter(&image);
            view.paintWithPainter(painter, image.rect());
        }
        QCOMPARE(pixels(image, QColor(0xff, 0, 0)), 0);

        // A click names the bar and the interval it stands for in the whole series.
        QSignalSpy clicks(&view, &RhythmogrammWidget::rrClicked);
        // Aims one pixel inside bar 1, past the 28 pixel margin. The bar width comes from the last
        // paint, so the click has to follow it.
        QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(int(28 + view.barWidth() * 1 + 1), 100));
        QCOMPARE(clicks.size(), 1);
        QCOMPARE(clicks.first().at(0).toInt(), 1);
        QCOMPARE(clicks.first().at(1).toInt(), 2);
        QCOMPARE(view.selectedOriginalIndex(), 2);
        QCOMPARE(view.tooltipText(1), QString("72.00 bpm\n#1\n00:00.850"));

        // Five values or fewer are too short to smooth; more are the moving mean of five.
        view.setMode(Experiment::Smoothened);
        QCOMPARE(view.getVisualizedRR(), QList<float>({70, 72, 71, 69, 73}));
        ExperimentTestAccess::results(*e).rrFilteredInUnit.append(75);
        // The value was appended directly to the results, which notifies nobody, so the view is
        // told to reread them.
        view.recalc();
        // The means look forward: (70 + 72 + 71 + 69 + 73) / 5 = 71, then (72 + 71 + 69 + 73 + 75)
        // / 5 = 72. No full window is left after that, so the last mean fills the rest and the
        // length stays six. The rejected -140 takes no part.
        QCOMPARE(view.getVisualizedRR(), QList<float>({71, 72, 72, 72, 72, 72}));
        view.setExperiment(nullptr);
    }

    void rhythmogramDrawsNothingItCannotScale()
    {
        auto e = bare(m_dir.path());
        ExperimentTestAccess::results(*e).rrFilteredInUnit = {70, 70, 70, 70};
        RhythmogrammWidget view;
        view.setExperiment(e.get());
        // With the minimum taken off, four equal values leave a span of zero, and there is nothing
        // to divide the height by.
        view.setDiminishMin(true);
        QImage image = canvas(300, 200);
        {
            QPainter painter(&image);
            view.paintWithPainter(painter, image.rect());
        }
        QCOMPARE(pixels(image, QColor(0xcc, 0x44, 0x44)), 0);
        QCOMPARE(pixels(image, QColor(0xcc, 0x88, 0x88)), 0);
        // Every bar is at least 2 pixels high from the lowest value on.
        ExperimentTestAccess::results(*e).rrFilteredInUnit = {70, 80, 90, 70};
        // The minimum is still taken off, but the span is now 90 - 70 = 20. The two bars at 70
        // would have no height without the lower limit.
        view.setExperiment(e.get());
        image = canvas(300, 200);
        {
            QPainter painter(&image);
            view.paintWithPainter(painter, image.rect());
        }
        QVERIFY(pixels(image, QColor(0xcc, 0x44, 0x44)) >= 2 * 2 * 10);
        view.setExperiment(nullptr);
    }

    void spectrumScaleAndGuards_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("nice");
        // Zero has no leading digit to round and must come back as zero.
        QTest::newRow("0") << 0.0 << 0.0;
        QTest::newRow("1") << 1.0 << 1.0;
        QTest::newRow("7.2") << 7.2 << 8.0;
        QTest::newRow("73") << 73.0 << 80.0;
        QTest::newRow("100") << 100.0 << 100.0;
        // Rounds up to one leading digit at the number's own power of ten. 100 is already there
        // and stays, while 101 jumps to 200.
        QTest::newRow("101") << 101.0 << 200.0;
        QTest::newRow("0.0372") << 0.0372 << 0.04;
    }
    void spectrumScaleAndGuards()
    {
        QFETCH(double, x);
        QFETCH(double, nice);
        // An absolute tolerance, since 0.04 need not be hit to the last bit and a relative
        // comparison is of no use against 0.
        QVERIFY(std::fabs(RRSpectrumWidget::nice(x) - nice) < 1e-12);
    }

    void spectrumNeedsSixteenIntervalsAndAnAmplitude()
    {
        auto e = bare(m_dir.path());
        for (int i = 0; i < 64; ++i) {
            // Steps of 1/128, which a float holds exactly, reaching 63/128, about 0.49. The
            // amplitudes repeat 1, 2, 3, so there is something to scale by.
            ExperimentTestAccess::results(*e).frequencies.append(float(i * 0.0078125));
            ExperimentTestAccess::results(*e).spectrum.append(float(1 + i % 3));
        }
        RRSpectrumWidget view;
        view.setExperiment(e.get());
        const QColor lf(0xb3, 0x44, 0x2b);
        auto draw = [&view]() {
            QImage image = canvas(400, 300);
            QPainter painter(&image);
            view.paintWithPainter(painter, image.rect());
            return image;
        };
        // The spectrum is already filled, so only the number of valid intervals, 15 against 16,
        // decides whether it is drawn.
        ExperimentTestAccess::results(*e).rrValid = QList<int>(15, 800);
        QCOMPARE(pixels(draw(), lf), 0);
        ExperimentTestAccess::results(*e).rrValid = QList<int>(16, 800);
        QVERIFY(pixels(draw(), lf) > 0);
        // A flat zero spectrum leaves nothing to scale by: the background only.
        ExperimentTestAccess::results(*e).spectrum = QList<float>(64, 0.0f);
        QVERIFY(uniform(draw()));
        view.setExperiment(nullptr);
    }

    void pulseRangeScaleAndTooltip()
    {
        QCOMPARE(PulseRangeStatsViewer::scaleTop({}), 70);
        // The top is the highest value taken up to the next ten, 123 to 130, and never under 70,
        // which is also what an empty list gets.
        QCOMPARE(PulseRangeStatsViewer::scaleTop({PulseRange{QDateTime(), 60, 123}}), 130);
        QCOMPARE(PulseRangeStatsViewer::scaleTop({PulseRange{QDateTime(), 50, 64}}), 70);
        PulseRangeStatsViewer view;
        view.setBPs({PulseRange{QDateTime(), 60, 80}, PulseRange{QDateTime(), 70, 70}});
        // Rows keep the order of the list, with the high value written first although PulseRange
        // holds the low one first.
        QCOMPARE(view.toolTip(), QString("<table cellpadding=\"1\"><tr><td style=\"text-align: right\">80</td><td>/</td>"
                                         "<td>60</td></tr><tr><td style=\"text-align: right\">70</td><td>/</td><td>70</td>"
                                         "</tr></table>"));
        // Equal high and low: the high value stands above the bar in the high contour's colour.
        QImage image = canvas(300, 300);
        {
            QPainter painter(&image);
            view.paintWithPainter(painter, image.rect());
        }
        QVERIFY(pixels(image, QColor(0xcc, 0x33, 0x00)) > 0);
        view.clear();
        QVERIFY(view.toolTip().isEmpty());
        // Without records the axes still stand.
        image = canvas(300, 300);
        {
            QPainter painter(&image);
            view.paintWithPainter(painter, image.rect());
        }
        QVERIFY(!uniform(image));
    }

    void histogramSharesAndGuards()
    {
        QMap<int, int> h{{800, 10}, {810, 20}, {820, 70}};
        // The base is the fullest bin's share of all intervals in whole percent, here 70 of 100.
        // Each bin is then scaled against it: 10 * 70 / 70 = 10.
        QCOMPARE(DeviationChart::percentBase(h, 70), 70);
        QCOMPARE(DeviationChart::share(10, 70, 70), 10.0);
        h = {{790, 1}, {800, 1}, {810, 2}, {820, 3}};
        // 3 of 7 is 42.86 percent, cut to 42. The lone interval then reads 1 * 42 / 3 = 14.00
        // instead of 14.29, and the tooltip below shows that same figure.
        QCOMPARE(DeviationChart::percentBase(h, 3), 42);
        QCOMPARE(DeviationChart::share(1, 42, 3), 14.0);

        auto e = bare(m_dir.path());
        ExperimentTestAccess::results(*e).deviations = h;
        // The largest count is stored apart from the bins, so a test that replaces one has to
        // replace the other.
        ExperimentTestAccess::results(*e).deviationMaxCount = 3;
        DeviationChart chart;
        chart.setExperiment(e.get());
        QVERIFY(chart.toolTip().contains("<b>800</b>:</td><td style=\"text-align: right\">14.00%</td>"
                                         "<td style=\"text-align: right\">(1)</td>"));
        auto draw = [&chart]() {
            QImage image = canvas(400, 300);
            QPainter painter(&image);
            chart.paintWithPainter(painter, image.rect());
            return image;
        };
        QVERIFY(pixels(draw(), QColor(0xcc, 0x44, 0x44)) > 0);
        // Over a hundred bins of one interval each round the base down to 0; a bin at 0 draws nothing either.
        QMap<int, int> flat;
        for (int i = 0; i < 150; ++i)
            flat.insert(600 + i, 1);
        ExperimentTestAccess::results(*e).deviations = flat;
        ExperimentTestAccess::results(*e).deviationMaxCount = 1;
        // 1 of 150 is 0.67 percent, cut to 0. The chart has to give up before scaling by such a
        // base.
        QCOMPARE(DeviationChart::percentBase(flat, 1), 0);
        chart.setExperiment(e.get());
        QVERIFY(uniform(draw()));
        ExperimentTestAccess::results(*e).deviations = {{0, 3}, {10, 4}};
        ExperimentTestAccess::results(*e).deviationMaxCount = 4;
        QVERIFY(uniform(draw()));
        chart.setExperiment(nullptr);
        QVERIFY(chart.toolTip().isEmpty());
    }

    // The "%" at the axis' top stands alone at every height: a value whose line comes near it (32 of a base of
    // 34) is not written over it. The reference is the same chart with a base of 1, whose only value is far below.
    void histogramUnitStandsAlone()
    {
        auto e = bare(m_dir.path());
        DeviationChart chart;
        const QFontMetrics metrics(chart.font());
        const double th = metrics.height();
        // Repeats the chart's label measure, the width of "10.25" plus 2, so the rectangle below
        // covers just the column in which the unit and the values are written.
        const double lc = metrics.horizontalAdvance(QStringLiteral("10.25")) + 2;
        // Centred on the top of the axis: with a text height of 16 it reaches 9 pixels above and 9
        // below, 18 in all.
        const QRect unit(0, chart.topOffset() + int(-(th + 2) / 2), int(lc - 2), int(th + 2));
        auto draw = [&](const QMap<int, int>& bins, int fullest, int height, QRect area) {
            ExperimentTestAccess::results(*e).deviations = bins;
            ExperimentTestAccess::results(*e).deviationMaxCount = fullest;
            chart.setExperiment(e.get());
            QImage image = canvas(400, height);
            QPainter painter(&image);
            // A painter on an image does not start with the chart's font. Without this the text
            // would not match the metrics measured above.
            painter.setFont(chart.font());
            // Moves the chart down by its top offset, so the upper half of the "%" falls inside
            // the image.
            painter.translate(0, chart.topOffset());
            chart.paintWithPainter(painter, image.rect());
            painter.end();
            return image.copy(area);
        };
        QMap<int, int> flat;
        for (int i = 0; i < 100; ++i)
            flat.insert(600 + i, 1);
        QCOMPARE(DeviationChart::percentBase(flat, 1), 1);
        // The counts add up to 100, so each count is also its percentage and the base is 34.
        const QMap<int, int> bins{{80, 12}, {81, 34}, {82, 33}, {83, 21}};
        QCOMPARE(DeviationChart::percentBase(bins, 34), 34);
        // The distance between the value lines changes with the height, so a label that collides
        // at one height may be clear at another. Stepping through 156 heights covers the close
        // cases.
        for (int height = 90; height <= 400; height += 2) {
            const QImage alone = draw(flat, 1, height, unit);
            // Guards the reference: two blank cuttings would be equal and prove nothing.
            QVERIFY(!uniform(alone));
            QCOMPARE(draw(bins, 34, height, unit), alone);
        }
        // the values further down are written
        const QRect below(0, unit.bottom() + 1, unit.width(), 60);
        QVERIFY(!uniform(draw(bins, 34, 160, below)));
    }
};

// The class with Q_OBJECT is defined in a source file, so its moc output is included below, after
// the definition it needs.
SIGMORA_VIEW_TEST_MAIN(TestHrvViews)
#include "tst_hrvviews.moc"
