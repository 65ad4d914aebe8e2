#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGridLayout>
#include <QTimer>

#include <cmath>
#include <ctime>
#include <memory>

#include "benchdevice.h"
#include "devices/abstractdevice.h"
#include "pipeline/deviceprocessor.h"
#include "pipeline/ui/deviceview.h"

namespace {

double threadSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

enum class Views { None, Shown, Hidden };

// Counts the paint events widgets receive, to show that shown views draw and hidden ones do not.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

struct Run
{
    double cpu = 0;  // GUI-thread CPU seconds over the measured blocks
    double wall = 0; // wall seconds over the same blocks
    int paints = 0;  // paint events over the same blocks
};

// Feeds `count` devices a fixed stream of 50 ms blocks from a timer and lets the event loop sleep in between, as
// the program's does: what the GUI thread spends is its own thread CPU time, not the wall time of a spinning loop.
// The first blocks fill the plots' windows and the spectra's buffers and are not measured.
Run feed(int count, Views mode)
{
    constexpr int warmBlocks = 60;     // 3 s
    constexpr int measuredBlocks = 100; // 5 s
    const QString folder = QDir::tempPath() + "/bench-views";
    QWidget window;
    auto* grid = new QGridLayout(&window);
    std::vector<std::unique_ptr<BenchDevice>> devices;
    std::vector<std::unique_ptr<DeviceProcessor>> processors;
    QList<DeviceView*> views;
    for (int i = 0; i < count; ++i) {
        devices.push_back(std::make_unique<BenchDevice>(i));
        processors.push_back(std::make_unique<DeviceProcessor>(devices.back().get(), folder));
        if (mode != Views::None) {
            auto* view = new DeviceView(processors.back().get(), &window);
            view->setShownViews({"Signals", "Spectrum", "Rhythms", "Quality", "Algs"});
            grid->addWidget(view, i / 2, i % 2);
            views << view;
        }
    }
    window.resize(1920, 270 * ((count + 1) / 2));
    window.show();
    // hidden as a page behind another tab is: the panels stay listed as shown, the widgets are not visible
    if (mode == Views::Hidden) {
        for (DeviceView* view : std::as_const(views))
            view->hide();
    }

    Run run;
    PaintCounter counter;
    QEventLoop loop;
    QElapsedTimer wall;
    double cpu0 = 0;
    int blocks = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, &loop, [&]() {
        if (blocks == warmBlocks) {
            qApp->installEventFilter(&counter);
            cpu0 = threadSeconds();
            wall.start();
        }
        if (blocks == warmBlocks + measuredBlocks) {
            run.cpu = threadSeconds() - cpu0;
            run.wall = wall.nsecsElapsed() * 1e-9;
            qApp->removeEventFilter(&counter);
            run.paints = counter.paints;
            loop.quit();
            return;
        }
        for (auto& device : devices)
            device->tick();
        ++blocks;
    });
    ticker.start(50);
    loop.exec();
    ticker.stop();
    for (DeviceView* view : std::as_const(views))
        view->finish();
    qDeleteAll(views);
    return run;
}

// GUI-thread cores the views cost: the same feed with views less the feed without them.
void runViews(benchmark::State& state, Views mode)
{
    const int count = int(state.range(0));
    Run without;
    Run with;
    for (auto _ : state) {
        without = feed(count, Views::None);
        with = feed(count, mode);
        state.SetIterationTime(std::max(0.0, with.cpu - without.cpu));
    }
    const double feedCores = without.cpu / without.wall;
    const double guiCores = with.cpu / with.wall;
    const double viewCores = guiCores - feedCores;
    state.counters["feed_cores"] = feedCores;
    state.counters["gui_cores"] = guiCores;
    state.counters["view_cores"] = viewCores;
    state.counters["view_ms/s/device"] = viewCores * 1000 / count;
    state.counters["paints/s"] = with.paints / with.wall;
}

void BM_ViewsShown(benchmark::State& state) { runViews(state, Views::Shown); }
void BM_ViewsHidden(benchmark::State& state) { runViews(state, Views::Hidden); }

} // namespace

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
