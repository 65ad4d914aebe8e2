/*
 * Measures what a recording costs with 1, 8 and 32 bench devices. The main function points the
 * home and data folders at a temporary directory, builds the application and the model, then runs
 * the benchmark. Each run connects the devices through a minimal receiver, starts recording, ticks
 * the devices by hand, delivers the posted events after each round, and stops. The stop alone
 * becomes the iteration time; the start, the first block and the processor load are reported as
 * counters.
 */
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>
#include <ctime>
#include <memory>
#include <vector>

#include "benchdevice.h"
#include "devices/abstractdevice.h"
#include "live/ui/pagerizerid.h"
#include "receivers/abstractreceiver.h"
#include "studio/experimentinfo.h"
#include "studio/sigmoramodel.h"
#include "studio/sigmorasettings.h"

namespace {

// Connects every device it is handed, as the virtual-device receiver does.
class BenchReceiver : public AbstractReceiver
{
public:
    void add(AbstractDevice* device) { addDevice(device, true); }
    QString receiverType() override { return QStringLiteral("Bench"); }
    QString title() override { return QStringLiteral("Bench"); }
    QString description() override { return QString(); }
    bool available() override { return true; }
    void startSearch(bool) override {}
    void stopSearch() override {}
    bool isSearching() override { return false; }
    bool isAutoConnecting() override { return true; }
    int capacity() override { return 64; }

protected:
    void innerConnectToDevices() override {}
};

// Processor time of the calling thread only, so work done on other threads does not show in the
// result.
double threadSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

void settle()
{
    // Several passes, because handling one event can post others that a single pass may leave
    // waiting.
    for (int i = 0; i < 6; ++i)
        QCoreApplication::processEvents();
}

// One experiment on a loaded, hidden page: the start command, the first block through every device's writers,
// 20 s of recording, and the stop up to the finalised folder.
void BM_Experiment(benchmark::State& state)
{
    const int count = int(state.range(0));
    constexpr int recordedBlocks = 400; // 20 s
    for (auto _ : state) {
        BenchReceiver receiver;
        // Declared after the receiver, so the devices are destroyed before it on every way out,
        // including the early return below.
        std::vector<std::unique_ptr<BenchDevice>> devices;
        auto page = std::make_unique<PageRizeRiD>();
        page->load();
        page->addReceiver(&receiver);
        for (int i = 0; i < count; ++i) {
            devices.push_back(std::make_unique<BenchDevice>(i));
            receiver.add(devices.back().get());
        }
        settle();

        QElapsedTimer timer;
        timer.start();
        if (!page->startRecord()) {
            state.SkipWithError("the recording did not start");
            return;
        }
        const double started = timer.nsecsElapsed() * 1e-6;
        // the processors take their blocks queued, in the next pass of the event loop
        for (auto& device : devices)
            device->tick();
        // Delivers what is already posted without waiting for new events, so the first block's
        // time holds no idle wait.
        QCoreApplication::sendPostedEvents();
        const double firstBlock = timer.nsecsElapsed() * 1e-6;

        const double cpu0 = threadSeconds();
        // The blocks follow each other without pause: 20 s of data are processed as fast as the
        // thread can, and the first block is not counted.
        for (int b = 0; b < recordedBlocks; ++b) {
            for (auto& device : devices)
                device->tick();
            QCoreApplication::sendPostedEvents();
        }
        const double cpu = threadSeconds() - cpu0;

        // Taken while the experiment is still at hand, before the stop; the file name is later
        // appended without a separator, so the path has to end with one.
        const QString folder = page->experiment() ? page->experiment()->basePath() : QString();
        timer.restart();
        page->stopRecord();
        const double stopped = timer.nsecsElapsed() * 1e-6;
        state.SetIterationTime(stopped * 1e-3);

        state.counters["start_ms"] = started;
        state.counters["first_block_ms"] = firstBlock;
        // With 8 devices and 0.4 s of processor time: 400 ms / 20 s / 8 = 2.5.
        state.counters["stop_to_final_ms"] = stopped;
        // CPU milliseconds per second of recording, per device
        state.counters["cpu_ms_per_s_dev"] = cpu * 1e3 / (recordedBlocks * 0.05) / count;
        // what reached the first device's file: 20 one-second records and the header
        state.counters["first_file_kB"] = QFileInfo(folder + "Bench 0.edf").size() / 1024.0;
        page->finish();
        page.reset();
        settle();
    }
}

} // namespace

BENCHMARK(BM_Experiment)->Arg(1)->Arg(8)->Arg(32)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QTemporaryDir home;
    // The environment is set before the application exists, so that whatever reads it during
    // start-up already sees the temporary folders.
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());
    QStandardPaths::setTestModeEnabled(true);
    qputenv("QT_LOGGING_RULES", "*.debug=false");
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("SigmoraBench"));
    QApplication::setApplicationName(QStringLiteral("Experiment"));
    auto* model = new SigmoraModel();
    model->load(false);
    model->sets()->setEnableVirtualDevices(false);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete model;
    return 0;
}
