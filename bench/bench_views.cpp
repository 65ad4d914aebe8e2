#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QTimer>

#include <cmath>
#include <ctime>
#include <memory>

#include "devices/abstractdevice.h"
#include "pipeline/deviceprocessor.h"
#include "pipeline/ui/deviceview.h"

namespace {

// A device that hands over a 50 ms block of 8 channels at 250 Hz whenever it is told to.
class BenchDevice : public AbstractDevice
{
public:
    explicit BenchDevice(int index)
    {
        m_name = QStringLiteral("Bench %1").arg(index);
        m_channelNames = {"Fp1", "Fp2", "F3", "F4", "C3", "C4", "O1", "O2"};
        m_channelCount = 8;
        m_samplingRate = 250;
        setConnectedState(CONNECTED);
    }

    void tick()
    {
        // 12 and 13 samples in turn: 250 per second
        const int n = (m_ticks++ % 2) ? 13 : 12;
        QList<QList<float>> block(8, QList<float>(n));
        for (int j = 0; j < n; ++j, ++m_t)
            for (int c = 0; c < 8; ++c)
                block[c][j] = float(20 * std::sin(2 * M_PI * (8 + c) * m_t / 250.0) + 5 * std::sin(0.7 * m_t + c));
        emitSample(block);
    }

    void open() override {}
    void close() override {}
    bool start(int) override { return true; }
    bool stop() override { return true; }
    bool hasBattery() override { return false; }
    bool hasImpedance() override { return false; }
    QString deviceType() override { return QStringLiteral("Bench"); }
    QString deviceVersion() override { return QStringLiteral("1"); }

private:
    long long m_t = 0;
    int m_ticks = 0;
};

double threadSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

// Cores of GUI-thread time per second of wall time while the devices stream in real time: 50 ms device ticks,
// the views' own timers, repaints onto the offscreen surface. With views == false only the processors run,
// the cost the views are measured against.
void runLive(benchmark::State& state, bool withViews, bool shown)
{
    const int count = int(state.range(0));
    const QString folder = QDir::tempPath() + "/bench-views";
    QWidget window;
    window.setAttribute(Qt::WA_DontShowOnScreen);
    auto* grid = new QGridLayout(&window);
    std::vector<std::unique_ptr<BenchDevice>> devices;
    std::vector<std::unique_ptr<DeviceProcessor>> processors;
    QList<DeviceView*> views;
    for (int i = 0; i < count; ++i) {
        devices.push_back(std::make_unique<BenchDevice>(i));
        processors.push_back(std::make_unique<DeviceProcessor>(devices.back().get(), folder));
        if (withViews) {
            auto* view = new DeviceView(processors.back().get(), &window);
            view->setShownViews(shown ? QStringList{"Signals", "Spectrum", "Rhythms", "Quality", "Algs"}
                                      : QStringList{});
            grid->addWidget(view, i / 2, i % 2);
            views << view;
        }
    }
    window.resize(1920, 270 * ((count + 1) / 2));
    window.show();
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&devices]() {
        for (auto& device : devices)
            device->tick();
    });
    ticker.start(50);
    // warm up: windows filled, spectra running
    QElapsedTimer wall;
    wall.start();
    while (wall.elapsed() < 4500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    double cores = 0;
    for (auto _ : state) {
        const double cpu0 = threadSeconds();
        wall.restart();
        while (wall.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        const double cpu = threadSeconds() - cpu0;
        const double seconds = wall.nsecsElapsed() * 1e-9;
        cores = cpu / seconds;
        state.SetIterationTime(cpu);
    }
    ticker.stop();
    for (DeviceView* view : views)
        view->finish();
    qDeleteAll(views);
    state.counters["cores"] = cores;
    state.counters["per_device_ms/s"] = cores * 1000 / count;
}

void BM_ProcessorsOnly(benchmark::State& state) { runLive(state, false, false); }
void BM_ViewsShown(benchmark::State& state) { runLive(state, true, true); }
void BM_ViewsHidden(benchmark::State& state) { runLive(state, true, false); }

} // namespace

BENCHMARK(BM_ProcessorsOnly)->Arg(4)->Arg(8)->Arg(16)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewsShown)->Arg(4)->Arg(8)->Arg(16)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewsHidden)->Arg(4)->Arg(8)->Arg(16)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
