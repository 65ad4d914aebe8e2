// The offline analyses of review: the spectral values report of a 30-minute record of 19 channels at 250 Hz
// (periods of 60 s; the default switches with artifact removal, and every switch with smr and attention
// recomputed from the signal), and the step search of an hour of walking at 100 Hz. Seconds and the peak
// memory each adds.

#include "benchmemory.h"
#include "records/edfreader.h"
#include "records/edfreaderdepo.h"
#include "records/edfwriter.h"
#include "review/spectralreport.h"
#include "viewer/stepdetection.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <random>
#include <string>

namespace {

using benchmemory::procValue;
using benchmemory::resetPeak;

constexpr int kRate = 250;
// A multiple of 60, so that the periods cut from the record end exactly where it does.
constexpr int kSeconds = 1800;
const QStringList kChannels{"Fp1", "Fp2", "F7", "F3", "Fz", "F4", "F8", "T3", "C3", "Cz",
                            "C4", "T4", "T5", "P3", "Pz", "P4", "T6", "O1", "O2"};

// Created on first use and removed with its contents at program exit; the record, the index table
// and the report all go here.
QTemporaryDir& dir()
{
    static QTemporaryDir d;
    return d;
}

// Alpha waxing and waning over a little beta, theta and noise, with an index table of recorded zeros.
const QString& record()
{
    // The initializer runs once, at the first call, so both report benchmarks read the same file
    // and its making stays outside the timed loop.
    static const QString path = []() {
        const QString p = dir().filePath("Headset.edf");
        EDFWriter writer(p, kChannels, kRate);
        writer.open();
        // A fixed seed gives the same noise on every run, which keeps the figures comparable.
        std::mt19937 random(16);
        std::normal_distribution<double> noise(0, 4);
        // One second of signal, channel after channel: sample 10 of channel 2 sits at 2 * 250 + 10
        // = 510.
        QList<float> block(qsizetype(kChannels.size()) * kRate);
        for (int s = 0; s < kSeconds; ++s) {
            for (int c = 0; c < kChannels.size(); ++c) {
                for (int i = 0; i < kRate; ++i) {
                    const double t = s + double(i) / kRate;
                    // The amplitude swings between 5 and 25 over 40 s. A 60 s period holds one and
                    // a half swings, so neighbouring periods differ in mean alpha.
                    const double alpha = 15 + 10 * std::sin(2 * std::numbers::pi * t / 40.0);
                    block[c * kRate + i] = float(alpha * std::sin(2 * std::numbers::pi * 10.0 * t)
                                                 + 5 * std::sin(2 * std::numbers::pi * (18.0 + 0.1 * c) * t)
                                                 + 6 * std::sin(2 * std::numbers::pi * 6.0 * t + c) + noise(random));
                }
            }
            writer.writeData(kRate, block.constData());
        }
        writer.close(true);
        QFile table(dir().filePath("Headset.ard"));
        table.open(QIODevice::WriteOnly);
        table.write("timestamp;smr;attention;\n");
        // Four rows a second, 250 ms apart, make 7200 rows over the record. The LL suffixes keep
        // the sum in 64 bits, which the timestamps need.
        for (int r = 0; r < kSeconds * 4; ++r)
            table.write(QByteArray::number(1700000000000LL + 250LL * r) + ";0;0;\n");
        return p;
    }();
    return path;
}

void spectralReport(benchmark::State& state, const SpectralReportOptions& options)
{
    EDFReader* reader = EDFReaderDepo::Instance()->reader(record(), QStringLiteral("bench"));
    reader->open();
    QList<JPeriod> periods;
    // Thirty periods that touch without overlapping: 0 to 60, 60 to 120, up to 1740 to 1800.
    for (int s = 0; s < kSeconds; s += 60)
        periods.append({double(s), double(s + 60), {}});
    const QString target = dir().filePath("SpectralReport.xlsx");
    long added = 0;
    qsizetype cells = 0;
    for (auto _ : state) {
        // The peak has to be reset before the baseline is read; otherwise an earlier, higher peak,
        // such as one from making the record, would count as added by this pass.
        resetPeak();
        const long before = procValue("/proc/self/status", "VmRSS");
        SpectralReport report({{record(), reader, QStringLiteral("EEG")}}, periods, false, options);
        if (!report.compute() || !report.write(target))
            state.SkipWithError("report not made");
        added = std::max(added, procValue("/proc/self/status", "VmHWM") - before);
        cells = report.dataRows().last().size() - 3;
    }
    // The /proc values are in kB, hence the division by 1024.
    state.counters["peak_added_MB"] = double(added) / 1024.0;
    state.counters["cells_per_period"] = double(cells);
    state.counters["periods"] = double(periods.size());
    EDFReaderDepo::Instance()->close(record(), QStringLiteral("bench"));
}

void BM_SpectralReportDefaults(benchmark::State& state)
{
    spectralReport(state, SpectralReportOptions());
}
// A single pass is timed, by wall clock, so waiting on the disk counts too.
BENCHMARK(BM_SpectralReportDefaults)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_SpectralReportEverySwitchAndIndexTable(benchmark::State& state)
{
    SpectralReportOptions o;
    o.rhythms = QList<bool>(5, true);
    o.indexes = QList<bool>(9, true);
    o.ardColumns = {QStringLiteral("smr"), QStringLiteral("attention")};
    spectralReport(state, o);
}
BENCHMARK(BM_SpectralReportEverySwitchAndIndexTable)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// An hour of walking at 100 Hz: a heel strike every 1 s +- 60 ms on a swing bump, with noise.
void BM_StepSearchHour(benchmark::State& state)
{
    const double rate = 100;
    std::mt19937 random(18);
    std::uniform_real_distribution<double> jitter(-0.06, 0.06);
    std::normal_distribution<double> noise(0, 0.5);
    // 360000 samples resting at a level of 1000, onto which the strikes and swings are added.
    QList<float> channel(qsizetype(3600 * rate), 1000.0f);
    double strike = 2.0;
    while (strike < 3598.0) {
        const double next = strike + 1.0 + jitter(random);
        // Each pass starts 0.3 s before its strike and runs to the next one, so neighbours overlap
        // and must add, not assign. With strikes at 2.0 and 3.0 the first covers samples 170 to
        // 299 and the second begins at 270.
        for (qint64 i = qint64((strike - 0.3) * rate); i < qint64(next * rate) && i < channel.size(); ++i) {
            const double d = double(i) / rate - strike;
            // The strike is a dip of 500 with a spread of 30 ms, practically zero at 0.3 s. The
            // swing is a squared sine, zero at both strikes and 150 halfway, so it joins without a
            // jump whatever the jittered length.
            channel[i] += float(-500.0 * std::exp(-0.5 * (d / 0.03) * (d / 0.03))
                                + (d > 0 ? 150.0 * std::pow(std::sin(std::numbers::pi * d / (next - strike)), 2) : 0.0));
        }
        strike = next;
    }
    // Added in a pass of its own, so that overlapped samples get noise once and the stretches
    // before the first and after the last strike get it too.
    for (float& v : channel)
        v += float(noise(random));
    long added = 0;
    qsizetype cycles = 0;
    for (auto _ : state) {
        resetPeak();
        const long before = procValue("/proc/self/status", "VmRSS");
        const StepDetection::Result result = StepDetection::analyse(channel, channel, rate, {});
        added = std::max(added, procValue("/proc/self/status", "VmHWM") - before);
        cycles = result.retained.size();
        if (!result.averaged)
            state.SkipWithError("no average");
    }
    state.counters["peak_added_MB"] = double(added) / 1024.0;
    state.counters["cycles"] = double(cycles);
}
BENCHMARK(BM_StepSearchHour)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Runs while the application object still exists, since that is destroyed only on return.
    EDFReaderDepo::Instance()->closeAll();
    return 0;
}
