// Blocks per second through one device processor (headsets, an EMG sensor, an ECG belt), with and without
// recording, handed to it directly and queued from the device as the studio does, heap allocations per block, how
// many devices of each kind one core carries in real time, the same for a recording headset on the studio's whole
// path (its view's receivers and every thread counted), and the live filter chain alone in samples per second.

#include "benchcontext.h"

#include "pipeline/deviceprocessor.h"
#include "pipeline/livefilterchain.h"
#include "pipeline/ui/deviceview.h"

#include "core/clock.h"
#include "devices/abstractdevice.h"
#include "dsp/cfirfilter.h"
#include "dsp/notchfilter2.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <numbers>
#include <vector>

namespace {
std::atomic<long long> allocations{0};
}

// Every heap allocation, Qt's containers included (they call malloc, not operator new): glibc lets the
// program put its own malloc in front of the library's.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);

void* malloc(size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

void* calloc(size_t count, size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}

void* realloc(void* p, size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, size);
}
}

namespace {

class BenchDevice : public AbstractDevice
{
public:
    BenchDevice(QString name, QList<QString> channels, float rate)
    {
        m_name = std::move(name);
        m_channelNames = std::move(channels);
        m_channelCount = int(m_channelNames.size());
        m_samplingRate = rate;
    }
    void open() override {}
    void close() override {}
    bool start(int) override { return true; }
    bool stop() override { return true; }
    bool hasBattery() override { return false; }
    bool hasImpedance() override { return false; }
    QString deviceType() override { return QStringLiteral("Bench"); }
    QString deviceVersion() override { return QStringLiteral("1"); }
};

QList<QString> eegNames(int n)
{
    static const QList<QString> montage{"Fp1", "Fp2", "F3", "F4", "C3", "C4", "O1", "O2",
                                        "T3", "T4", "P3", "P4", "F7", "F8", "T5", "T6"};
    QList<QString> names;
    for (int i = 0; i < n; ++i)
        names << (i < montage.size() ? montage[i] : QStringLiteral("E%1").arg(i + 1));
    return names;
}

// One second of signal per channel, cut into 50 ms blocks as the virtual devices deliver them. The EEG is a
// clean one of 30 uV alpha, 8 uV beta and 5 uV theta, whose quality the indices take, so that every stage runs.
std::vector<QList<QList<float>>> oneSecond(int channels, int fs, bool ecg)
{
    std::vector<QList<QList<float>>> blocks;
    for (int b = 0; b < 20; ++b) {
        // 12 and 13 samples in turn at 250 Hz
        const int from = b * fs / 20;
        const int n = (b + 1) * fs / 20 - from;
        QList<QList<float>> block(channels);
        for (int c = 0; c < channels; ++c) {
            block[c].resize(n);
            for (int i = 0; i < n; ++i) {
                const double t = (from + i) / double(fs);
                const double beat = std::fmod(t, 0.8);
                block[c][i] = ecg ? float(900 * std::exp(-beat * beat * 4000) + 30 * std::sin(2 * std::numbers::pi * t))
                                  : float(30 * std::sin(2 * std::numbers::pi * 10 * t + c)
                                          + 8 * std::sin(2 * std::numbers::pi * 21 * t)
                                          + 5 * std::sin(2 * std::numbers::pi * 6 * t + 2 * c));
            }
        }
        blocks.push_back(block);
    }
    return blocks;
}

enum Kind { EEG8, EEG64, EMG, ECG };
enum Path { Direct, Queued };

// "quality" is the lowest signal quality of the channels at the end (over 80 feeds the indices), "meditation" the
// last value of that index: both 0 where a kind has no indices.
void blocks(benchmark::State& state)
{
    const Kind kind = Kind(state.range(0));
    const bool recording = state.range(1) != 0;
    const bool queued = state.range(2) == Queued;
    QTemporaryDir dir;
    std::unique_ptr<BenchDevice> device;
    int fs = 250;
    switch (kind) {
    case EEG8: device = std::make_unique<BenchDevice>("Headset", eegNames(8), 250); break;
    case EEG64: device = std::make_unique<BenchDevice>("Cap", eegNames(64), 1000), fs = 1000; break;
    case EMG: device = std::make_unique<BenchDevice>("EMG-KORA", QList<QString>{"EMG1"}, 1000), fs = 1000; break;
    case ECG: device = std::make_unique<BenchDevice>("Belt", QList<QString>{"ECG"}, 250); break;
    }
    DeviceProcessor p(device.get(), dir.filePath("devices"));
    SteppedClock clock(QDateTime::fromMSecsSinceEpoch(1714550400000));
    p.setClock(&clock);
    if (recording && !p.startRecord(DeviceProcessor::recordFilePath(dir.path(), device->name())))
        state.SkipWithError("the recording did not start");
    const auto second = oneSecond(device->channelCount(), fs, kind == ECG);
    size_t at = 0;
    const long long before = allocations.load();
    for (auto _ : state) {
        if (queued) {
            emit device->dataReady(second[at]);
            QCoreApplication::processEvents();
        } else {
            QMetaObject::invokeMethod(&p, "processSamples", Qt::DirectConnection,
                                      Q_ARG(QList<QList<float>>, second[at]));
        }
        at = (at + 1) % second.size();
        clock.advanceMs(50);
    }
    const long long allocated = allocations.load() - before;
    const QList<int> quality = p.signalQuality();
    state.counters["quality"] = quality.isEmpty() ? 0 : *std::min_element(quality.cbegin(), quality.cend());
    state.counters["meditation"] = p.isEEG() ? p.meditation().result : 0;
    p.stopRecord();
    const double blocksPerSecond = 20.0;
    state.SetItemsProcessed(state.iterations());
    state.counters["samples/s"] = benchmark::Counter(double(state.iterations()) * fs / 20 * device->channelCount(),
                                                     benchmark::Counter::kIsRate);
    state.counters["allocs/block"] = double(allocated) / double(state.iterations());
    // a device of this kind delivers 20 blocks a second: how many of them one core keeps up with
    state.counters["devices/core"] = benchmark::Counter(double(state.iterations()) / blocksPerSecond,
                                                        benchmark::Counter::kIsRate);
}
BENCHMARK(blocks)
    ->ArgsProduct({{EEG8, EEG64, EMG, ECG}, {0, 1}, {Direct, Queued}})
    ->ArgNames({"kind", "recording", "queued"})
    ->Unit(benchmark::kMicrosecond);

double processSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// A headset of 8 channels at 250 Hz recording, its blocks queued from the device as the studio does, and its view
// in the page with the panels the studio shows by default, so that each block reaches the view's receivers too;
// the time is the CPU time of the whole process, every thread of it (the file's syncing among them), so that
// devices/core is what one core carries on the studio's own path, and allocs/block counts every thread's heap
// allocations. The view is not painted: what painting costs is the views' benchmark's.
void BM_HeadsetWholePath(benchmark::State& state)
{
    QTemporaryDir dir;
    BenchDevice device("Headset", eegNames(8), 250);
    DeviceProcessor p(&device, dir.filePath("devices"));
    SteppedClock clock(QDateTime::fromMSecsSinceEpoch(1714550400000));
    p.setClock(&clock);
    if (!p.startRecord(DeviceProcessor::recordFilePath(dir.path(), device.name())))
        state.SkipWithError("the recording did not start");
    auto view = std::make_unique<DeviceView>(&p);
    view->resize(1600, 400);
    const auto second = oneSecond(device.channelCount(), 250, false);
    size_t at = 0;
    auto feed = [&]() {
        emit device.dataReady(second[at]);
        QCoreApplication::processEvents();
        at = (at + 1) % second.size();
        clock.advanceMs(50);
    };
    // the plot's window, the spectra's and the indices' buffers filled first
    for (int i = 0; i < 200; ++i)
        feed();
    double cpu = 0;
    const long long allocatedBefore = allocations.load();
    for (auto _ : state) {
        const double before = processSeconds();
        feed();
        const double spent = processSeconds() - before;
        state.SetIterationTime(spent);
        cpu += spent;
    }
    state.counters["allocs/block"] = double(allocations.load() - allocatedBefore) / double(state.iterations());
    view->finish();
    view.reset();
    p.stopRecord();
    state.counters["devices/core"] = cpu > 0 ? double(state.iterations()) / cpu / 20.0 : 0;
    benchcontext::noteLoad(state);
}
BENCHMARK(BM_HeadsetWholePath)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The live chain of every EEG channel (2 Hz high-pass twice, 40 Hz low-pass, 50 Hz notch), block path against
// the filters' own sample-by-sample path; 100 ms blocks, four channels side by side as the processor runs them.
void chain(benchmark::State& state)
{
    const int channels = int(state.range(0));
    const float fs = float(state.range(1));
    const bool blockPath = state.range(2) != 0;
    const int n = int(fs / 10);
    std::vector<std::vector<std::unique_ptr<AbstractFilter>>> owned(channels);
    std::vector<LiveFilterChain> live(channels);
    std::vector<QList<float>> source(channels), data(channels);
    for (int c = 0; c < channels; ++c) {
        owned[c].emplace_back(new CFIRFilter(AbstractFilter::HighPass, 2, 2, fs, 1));
        owned[c].emplace_back(new CFIRFilter(AbstractFilter::HighPass, 2, 2, fs, 1));
        owned[c].emplace_back(new CFIRFilter(AbstractFilter::LowPass, 40, 2, fs, 0));
        owned[c].emplace_back(new NotchFilter2(fs, 50, 1.1f));
        QList<AbstractFilter*> filters;
        for (auto& f : owned[c])
            filters << f.get();
        live[c].setFilters(filters);
        source[c].resize(n);
        for (int i = 0; i < n; ++i)
            source[c][i] = float(30 * std::sin(2 * std::numbers::pi * 10 * i / fs + c) + 10 * std::sin(i * 1.3) + 20);
        data[c] = source[c];
    }
    for (auto _ : state) {
        for (int c = 0; c < channels; ++c)
            std::copy(source[c].cbegin(), source[c].cend(), data[c].begin());
        if (blockPath) {
            for (int c = 0; c < channels; c += LiveFilterChain::MaxGroup) {
                const int group = std::min(LiveFilterChain::MaxGroup, channels - c);
                LiveFilterChain* chains[LiveFilterChain::MaxGroup];
                float* samples[LiveFilterChain::MaxGroup];
                for (int g = 0; g < group; ++g) {
                    chains[g] = &live[c + g];
                    samples[g] = data[c + g].data();
                }
                LiveFilterChain::processGroup(chains, samples, group, n);
            }
        } else {
            for (int c = 0; c < channels; ++c)
                for (auto& f : owned[c])
                    f->Process(data[c].data(), n);
        }
        benchmark::DoNotOptimize(data.data());
    }
    state.SetItemsProcessed(state.iterations() * channels * n);
}
BENCHMARK(chain)
    ->ArgsProduct({{1, 8, 64}, {250, 1000}, {0, 1}})
    ->ArgNames({"channels", "fs", "block"});

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchcontext::describe();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
