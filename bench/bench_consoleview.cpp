#include "widgets/globalconsolewidget.h"

#include <QApplication>
#include <benchmark/benchmark.h>

// Appending to a console view that already shows a given number of entries.
// Arguments: entries shown (the view is full and drops one old entry per new one) and entries
// arriving within one event-loop turn.
static void BM_ConsoleAppend(benchmark::State& state)
{
    const int shown = int(state.range(0));
    const int burst = int(state.range(1));
    GlobalConsoleWidget view;
    view.setMaximumEntries(shown);
    view.resize(800, 600);
    view.show();
    for (int i = 0; i < shown; ++i)
        view.newEntry(QStringLiteral("12:00:00.000 BLE device %1 connected").arg(i));
    view.flushPending();
    QCoreApplication::processEvents();
    int i = 0;
    for (auto _ : state) {
        for (int k = 0; k < burst; ++k)
            view.newEntry(QStringLiteral("12:00:01.000 <b>node</b> line %1").arg(i++));
        QCoreApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * burst);
    state.counters["entries/s"] = benchmark::Counter(double(state.iterations() * burst), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ConsoleAppend)
    ->ArgNames({"shown", "burst"})
    ->Args({1000, 1})->Args({1000, 100})->Args({100000, 1})->Args({100000, 100})
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
