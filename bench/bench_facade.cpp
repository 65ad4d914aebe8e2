// The acquisition facade's per-block pipeline with recording on (EDF+, ".log" and the index table, spectra and
// both indexes running): latency per 100 ms block over 1 to 21 channels at 125 to 1000 Hz, and the resident
// memory over an hour of blocks.

#include "benchmemory.h"

#include "classifier/brantelcore.h"
#include "core/clock.h"
#include "devices/blehost.h"
#include "devices/devicetimer.h"
#include "devices/generatorvirtualdevice.h"
#include "simulators/simulatedblehost.h"
#include "devices/virtualdevicessettings.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

using Block = QList<QList<float>>;

// A facade on the stepped generator with n channels at the rate, stopped after its start so that the
// benchmark hands it the blocks; recording into its own folder.
struct Acquisition
{
    Acquisition(int channels, int rate)
    {
        SteppedDeviceTimer::install(true);
        host.setDefaultAdapterValid(false);
        BleHost::setInstance(&host);
        QStringList names;
        for (int c = 0; c < channels; ++c)
            names << QStringLiteral("C%1").arg(c);
        settings.setIsEnabled(true);
        settings.setGeneratorChannelNames(names.join(','));
        settings.setGeneratorSamplingRate(rate);
        core = std::make_unique<BrantelCore>(nullptr, &clock);
        core->setVirtualDeviceSettings(&settings);
        core->startDeviceSearch();
        core->startDevice(core->getFoundDevices().first(), {}, -1);
        core->currentDevice()->close();
        core->startSpectrumCalculation(4, 0.5, 10);
        core->startMetaIndexMetering(BrantelCore::Meditation, QStringLiteral("C0"), 0, 100, 0, 100, 0, 100, 1000,
                                     1000, 10, 16, true);
        core->startMetaIndexMetering(BrantelCore::Concentration, QStringLiteral("C0"), 0, 100, 0, 100, 0, 100, 1000,
                                     1000, 10, 16, true);
        const int n = rate / 10;
        // a second of signal, cut into ten blocks that are handed out in turn
        for (int b = 0; b < 10; ++b) {
            Block block(channels);
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < n; ++i) {
                    const double t = double(b * n + i) / rate;
                    block[c] << float(20 * std::sin(2 * std::numbers::pi * (8 + c) * t) + 3 * std::sin(977.0 * t));
                }
            blocks << block;
        }
        blockMs = 100;
    }
    ~Acquisition()
    {
        core->stopRecord();
        core.reset();
        BleHost::setInstance(nullptr);
        SteppedDeviceTimer::install(false);
    }
    void startRecord(bool indexTable = true)
    {
        core->stopRecord();
        QDir(folder.path()).removeRecursively();
        QDir().mkpath(folder.path());
        core->startRecord(folder.filePath(QStringLiteral("r")), indexTable);
    }
    void next()
    {
        clock.advanceMs(blockMs);
        benchmark::DoNotOptimize(core->addDataChannelWise(blocks[index]));
        index = (index + 1) % int(blocks.size());
    }

    SimulatedBleHost host;
    VirtualDevicesSettings settings;
    SteppedClock clock;
    std::unique_ptr<BrantelCore> core;
    QTemporaryDir folder;
    QList<Block> blocks;
    int index = 0;
    int blockMs = 100;
};

void BM_FacadeBlock(benchmark::State& state)
{
    const int channels = int(state.range(0));
    const int rate = int(state.range(1));
    Acquisition a(channels, rate);
    a.startRecord();
    // spectra and indexes settle before the timing starts
    for (int i = 0; i < 50; ++i)
        a.next();
    int sinceStart = 0;
    for (auto _ : state) {
        // a record of a minute at most, so that no run fills the disk
        if (++sinceStart == 600) {
            state.PauseTiming();
            a.startRecord();
            sinceStart = 0;
            state.ResumeTiming();
        }
        a.next();
    }
    state.SetItemsProcessed(state.iterations() * qint64(channels) * (rate / 10));
    state.counters["blocks_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    // how many such devices one core could carry in real time, blocks arriving ten a second
    state.counters["realtime_factor"] =
        benchmark::Counter(double(state.iterations()) / 10.0, benchmark::Counter::kIsRate);
}

// An hour of 100 ms blocks of 8 channels at 250 Hz, recorded with the index table (1) or without it (0):
// resident memory after 1, 10, 30 and 60 minutes.
void BM_FacadeHourMemory(benchmark::State& state)
{
    for (auto _ : state) {
        Acquisition a(8, 250);
        a.startRecord(state.range(0) != 0);
        const long start = benchmemory::statusKb("VmRSS");
        for (int minute = 1; minute <= 60; ++minute) {
            for (int i = 0; i < 600; ++i)
                a.next();
            if (minute == 1 || minute == 10 || minute == 30 || minute == 60)
                state.counters[QStringLiteral("rss_%1min_kB").arg(minute, 2, 10, QLatin1Char('0')).toStdString()] =
                    double(benchmemory::statusKb("VmRSS") - start);
        }
    }
}

} // namespace

BENCHMARK(BM_FacadeBlock)
    ->ArgsProduct({{1, 4, 8, 16, 21}, {125, 250, 500, 1000}})
    ->ArgNames({"channels", "fs"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FacadeHourMemory)->ArgName("index_table")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
