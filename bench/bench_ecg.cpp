// R-peak detection: one live window as the device pipeline runs it once a second, whole records offline, and the
// HRV experiment's whole analysis of a Holter record from its file.

#include "benchmemory.h"
#include "ecg/ecgprocessor.h"
#include "ecg/experiment.h"
#include "peerscript.h"
#include "records/edfwriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>

namespace {

using benchmemory::resetPeak;

double peakMegabytes() { return double(benchmemory::statusKb("VmHWM")) / 1024.0; }

// An ECG-like signal in microvolts: Q, R, S and T waves at about 70 beats per minute, a little noise.
QList<float> ecg(double fs, double seconds, unsigned seed = 3)
{
    const qsizetype n = qsizetype(fs * seconds);
    QList<float> x(n, 0.0f);
    std::mt19937 rng(seed);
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

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// A Holter record of that many hours at 500 Hz in the temporary folder, written once, ten minutes at a time.
QString holterRecord(int hours)
{
    const QString path = QDir::temp().filePath(QStringLiteral("sigmora-bench-holter-%1h.edf").arg(hours));
    if (QFile::exists(path))
        return path;
    EDFWriter writer(path, QList<QString>{QStringLiteral("ECG")}, 500);
    if (!writer.open())
        return QString();
    for (int part = 0; part < hours * 6; ++part)
        writer.writeData(QList<QList<float>>{ecg(500.0, 600.0, unsigned(part + 1))});
    return writer.close() ? path : QString();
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
BENCHMARK(offlineRecord)->Arg(1)->Arg(24)->ArgName("hours")->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

// FNV-1a over the peak times: the same peaks give the same 32 bits, which a counter shows exactly.
double peakHash(const QList<double>& peaks)
{
    std::uint32_t h = 2166136261u;
    for (double p : peaks) {
        unsigned char bytes[sizeof p];
        std::memcpy(bytes, &p, sizeof p);
        for (unsigned char b : bytes)
            h = (h ^ b) * 16777619u;
    }
    return double(h);
}

// The scipy peer beside this file: MNE reads the record, a scipy detector finds the peaks. Its processor and wall
// seconds of reading and analysing, or nothing when it cannot run here.
QJsonObject runPeer(const QString& record)
{
    const QString script = peerscript::beside(__FILE__, QStringLiteral("holter_peer.py"));
    if (script.isEmpty())
        return {};
    const QByteArray command = "/usr/bin/python3 '" + script.toUtf8() + "' '" + record.toUtf8() + "' 2>/dev/null";
    FILE* pipe = popen(command.constData(), "r");
    if (!pipe)
        return {};
    QByteArray out;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, qsizetype(n));
    pclose(pipe);
    return QJsonDocument::fromJson(out.trimmed()).object();
}

// The whole analysis of a record as the ECG page runs it on opening: read the channel, detect the R peaks, the RR
// lists and the indices. Wall time, processor time of all threads and the peak memory of the analysis alone;
// "peaks_hash" tells whether the peaks are those of another build. The scipy peer on the same record in the same
// run: "peer_cpu_s", and "cpu_of_peer" our processor time over its (1 is the peer's).
void holterAnalysis(benchmark::State& state)
{
    const int hours = int(state.range(0));
    const QString path = holterRecord(hours);
    if (path.isEmpty()) {
        state.SkipWithError("cannot write the record");
        return;
    }
    qsizetype peaks = 0;
    double hash = 0;
    double cpu = 0;
    double peak = 0;
    for (auto _ : state) {
        resetPeak();
        const double before = cpuSeconds();
        {
            Experiment e(path, false);
            e.reload();
            e.recalc(TarvelleCommon::MS);
            peaks = e.peaks().size();
            hash = peakHash(e.peaks());
        }
        cpu += cpuSeconds() - before;
        peak = std::max(peak, peakMegabytes());
    }
    cpu /= double(state.iterations());
    state.counters["peaks"] = double(peaks);
    state.counters["peaks_hash"] = hash;
    state.counters["cpu_s"] = cpu;
    state.counters["peak_MB"] = peak;
    state.counters["threads"] = ECGProcessor().threadCount();
    const QJsonObject peer = runPeer(path);
    if (peer.contains(QStringLiteral("cpu_s"))) {
        state.counters["peer_cpu_s"] = peer.value(QStringLiteral("cpu_s")).toDouble();
        state.counters["peer_wall_s"] = peer.value(QStringLiteral("wall_s")).toDouble();
        state.counters["peer_peaks"] = peer.value(QStringLiteral("peaks")).toDouble();
        state.counters["cpu_of_peer"] = cpu / peer.value(QStringLiteral("cpu_s")).toDouble();
    }
}
BENCHMARK(holterAnalysis)->Arg(1)->Arg(24)->ArgName("hours")->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

// The experiment's whole recomputation (RR lists, histogram, rhythmogram, indices of a segment) on a day's
// worth of intervals, as the ECG page runs it when a unit or segment changes.
void recalcIndices(benchmark::State& state)
{
    Experiment e(QStringLiteral("/nonexistent/bench.edf"), false);
    std::mt19937 rng(5);
    std::normal_distribution<double> jitter(0.0, 20.0);
    QList<double> peaks = {0.0};
    for (int i = 0; i < state.range(0); ++i)
        peaks.append(peaks.last() + 800.0 + 40.0 * std::sin(i / 9.0) + jitter(rng));
    e.setPeaks(peaks);
    e.setSegments({{QStringLiteral("Segment 1"), 50000}});
    for (auto _ : state) {
        e.recalc(TarvelleCommon::MS);
        benchmark::DoNotOptimize(e.results().stats.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(recalcIndices)->Arg(100000)->ArgName("intervals")->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
