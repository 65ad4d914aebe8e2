// R-peak detection: one live window as the device pipeline runs it once a second, and whole records offline.

#include "ecg/ecgprocessor.h"
#include "ecg/experiment.h"

#include <QList>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <random>

namespace {

// An ECG-like signal in microvolts: Q, R, S and T waves at about 70 beats per minute, a little noise.
QList<float> ecg(double fs, double seconds)
{
    const qsizetype n = qsizetype(fs * seconds);
    QList<float> x(n, 0.0f);
    std::mt19937 rng(3);
    std::normal_distribution<double> jitter(0.0, 0.015);
    std::normal_distribution<double> noise(0.0, 10.0);
    const struct
    {
        double centre, amplitude, width;
    } waves[] = {{-0.20, 150, 0.025}, {-0.03, -120, 0.009}, {0.0, 1000, 0.010}, {0.03, -250, 0.010}, {0.30, 300, 0.045}};
    for (double r = 0.5; r < seconds - 0.5; r += 0.857 * (1.0 + jitter(rng))) {
        const qsizetype from = std::max<qsizetype>(0, qsizetype((r - 0.3) * fs));
        const qsizetype to = std::min<qsizetype>(n, qsizetype((r + 0.5) * fs));
        for (qsizetype i = from; i < to; ++i) {
            const double t = i / fs - r;
            double v = 0;
            for (const auto& w : waves)
                v += w.amplitude * std::exp(-0.5 * (t - w.centre) * (t - w.centre) / (w.width * w.width));
            x[i] += float(v);
        }
    }
    for (float& v : x)
        v += float(noise(rng));
    return x;
}

// Peak resident memory of the process so far, in megabytes.
double peakMegabytes()
{
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return 0;
    char line[256];
    double kb = 0;
    while (std::fgets(line, sizeof(line), f)) {
        if (std::sscanf(line, "VmHWM: %lf kB", &kb) == 1)
            break;
    }
    std::fclose(f);
    return kb / 1024.0;
}

void liveWindow(benchmark::State& state)
{
    const double fs = double(state.range(0));
    const float divisor = float(state.range(1));
    // More than ten seconds, as the pipeline holds before it runs the detector.
    const QList<float> window = ecg(fs, 10.0 + 1.0 / fs);
    ECGProcessor p;
    float rate = 0;
    for (auto _ : state) {
        rate = p.process(true, window, float(fs), divisor, 1.0f);
        benchmark::DoNotOptimize(rate);
    }
    state.counters["bpm"] = rate;
    state.SetItemsProcessed(state.iterations() * window.size());
}
BENCHMARK(liveWindow)
    ->ArgsProduct({{250, 1000, 2000}, {1, 4}})
    ->ArgNames({"Hz", "divisor"})
    ->Unit(benchmark::kMillisecond);

void offlineRecord(benchmark::State& state)
{
    const double hours = double(state.range(0));
    const double fs = 500.0;
    QList<float> record = ecg(fs, hours * 3600.0);
    for (float& v : record)
        v = -v; // as the HRV experiment hands it over
    const double before = peakMegabytes();
    qsizetype peaks = 0;
    for (auto _ : state) {
        ECGProcessor p;
        p.process(true, record, float(fs), 1.0f, 1.0f);
        peaks = p.getRRpositions().size();
    }
    state.counters["peaks"] = double(peaks);
    state.counters["record_MB"] = double(record.size()) * 4 / 1e6;
    state.counters["peak_MB"] = peakMegabytes();
    state.counters["added_MB"] = peakMegabytes() - before;
    state.SetItemsProcessed(state.iterations() * record.size());
}
BENCHMARK(offlineRecord)->Arg(1)->Arg(24)->ArgName("hours")->Unit(benchmark::kSecond)->Iterations(1);

// The experiment's whole recomputation (RR lists, histogram, rhythmogram, indices of a segment) on a day's
// worth of intervals, as the ECG page runs it when a unit or segment changes.
void recalcIndices(benchmark::State& state)
{
    Experiment::warn = [](const QString&) {};
    Experiment e(QStringLiteral("/nonexistent/bench.edf"), false);
    std::mt19937 rng(5);
    std::normal_distribution<double> jitter(0.0, 20.0);
    QList<double> peaks = {0.0};
    for (int i = 0; i < state.range(0); ++i)
        peaks.append(peaks.last() + 800.0 + 40.0 * std::sin(i / 9.0) + jitter(rng));
    e.rrPositions = peaks;
    e.segments = {{QStringLiteral("Segment 1"), 50000}};
    for (auto _ : state) {
        e.recalc(TarvelleCommon::MS);
        benchmark::DoNotOptimize(e.stats.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(recalcIndices)->Arg(100000)->ArgName("intervals")->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
