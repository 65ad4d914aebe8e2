#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>

#include <cmath>

#include "plots/screenmetrics.h"
#include "plots/signalgraphic.h"
#include "plots/visualmontageselectorbutton.h"

namespace {

using Block = QList<QList<float>>;

const QStringList eeg21{"Fp1", "Fp2", "F3", "F4", "C3", "C4", "P3", "P4", "O1", "O2", "F7",
                        "F8",  "T3",  "T4", "T5", "T6", "Fz", "Cz", "Pz", "A1", "A2"};

QStringList names(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << "Ch" + QString::number(i + 1);
    return list;
}

// One 50 ms block of a device: a sine per channel, continuing from the last block.
Block nextBlock(int channels, double rate, long long& t)
{
    const int n = int(rate / 20);
    Block block(channels, QList<float>(n));
    for (int j = 0; j < n; ++j, ++t)
        for (int c = 0; c < channels; ++c)
            block[c][j] = float(40 * std::sin(2 * M_PI * (8 + c) * t / rate));
    return block;
}

struct Plot
{
    Plot(int w, int h, double rate, const QStringList& channels)
    {
        g.setAttribute(Qt::WA_DontShowOnScreen);
        g.show();
        g.resize(w, h);
        g.setSecondsInMM(30);
        g.setFrequency(rate);
        g.setMmPerUv(4);
        g.setChannels(channels);
        target = QPixmap(g.size());
    }
    // What the repaint timer asks for: the sweep and the composition onto the window's surface.
    void paint() { g.render(&target); }

    SignalGraphic g;
    QPixmap target;
};

// 21 channels at 1000 Hz shown as the 18-channel bipolar montage, one 50 ms block per call. The
// plot is never painted here, so the buffers stay at their cap: the cost of a hidden plot.
void BM_AppendMontageBlock(benchmark::State& state)
{
    Plot plot(1920, 1080, 1000, eeg21);
    VisualMontageSelectorButton selector;
    selector.setGraphic(&plot.g);
    selector.setChannels(eeg21);
    plot.g.setVisualMontage(selector.entries().at(1).channels);
    long long t = 0;
    QList<Block> blocks;
    for (int i = 0; i < 40; ++i)
        blocks << nextBlock(21, 1000, t);
    int i = 0;
    for (auto _ : state)
        plot.g.appendData(blocks.at(i++ % blocks.size()));
    state.counters["blocks/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["samples/s"] =
        benchmark::Counter(double(state.iterations()) * 21 * 50, benchmark::Counter::kIsRate);
    state.counters["held_kB"] =
        double(plot.g.bufferedSamples(0) * 21 + plot.g.montageBufferedSamples(0) * 18) * 4 / 1024;
}

// A live paint of one block's strip: 50 ms of 21 channels at 1000 Hz on a 1920 × 1080 plot.
void BM_PaintStrip(benchmark::State& state)
{
    Plot plot(1920, 1080, 1000, eeg21);
    long long t = 0;
    QList<Block> blocks;
    for (int i = 0; i < 40; ++i)
        blocks << nextBlock(21, 1000, t);
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        plot.g.appendData(blocks.at(i++ % blocks.size()));
        state.ResumeTiming();
        plot.paint();
    }
    state.counters["paints/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// A full-width redraw: the window of an offline plot, 21 channels over 1920 px.
void BM_PaintFullWidth(benchmark::State& state)
{
    Plot plot(1920, 1080, 1000, eeg21);
    plot.g.setOfflineMode(true);
    long long t = 0;
    Block window(21);
    while (window.first().size() < plot.g.visibleSamples()) {
        const Block b = nextBlock(21, 1000, t);
        for (int c = 0; c < 21; ++c)
            window[c].append(b.at(c));
    }
    for (auto _ : state) {
        state.PauseTiming();
        plot.g.setData(window, 0, false);
        state.ResumeTiming();
        plot.paint();
    }
    state.counters["paints/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// One second of 16 live devices with 8 channels at 250 Hz: 20 blocks each, every block painted
// (at 250 Hz a block is more than the minimum batch, so the repaint timer paints each one).
// cpu_share is the part of one core that this second takes.
void BM_SixteenPlotsOneSecond(benchmark::State& state)
{
    std::vector<std::unique_ptr<Plot>> plots;
    for (int i = 0; i < 16; ++i)
        plots.push_back(std::make_unique<Plot>(940, 260, 250, names(8)));
    long long t = 0;
    QList<Block> blocks;
    for (int i = 0; i < 20; ++i)
        blocks << nextBlock(8, 250, t);
    for (auto _ : state)
        for (const Block& block : blocks)
            for (auto& plot : plots) {
                plot->g.appendData(block);
                plot->paint();
            }
    state.counters["cpu_share"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate |
                                                                                   benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_AppendMontageBlock);
BENCHMARK(BM_PaintStrip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintFullWidth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SixteenPlotsOneSecond)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    ScreenMetrics::setDotsPerInch(96);
    ScreenMetrics::setPixelRatio(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
