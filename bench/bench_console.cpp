/*
 * Times how fast log entries reach the shared console, from the main thread alone and then from
 * four workers at once. The console is one process-wide object, so each benchmark clears it before
 * and after use. In the threaded case the main thread must keep processing events for the workers'
 * entries to be stored.
 */
#include "core/globalconsole.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>

#include <benchmark/benchmark.h>

namespace {

// Debug output of every entry would measure the terminal, not the console.
void quietOutput(QtMsgType, const QMessageLogContext&, const QString&) {}

void BM_ConsoleEntriesOneThread(benchmark::State& state)
{
    GlobalConsole::ClearText();
    const QDateTime time = QDateTime::currentDateTime();
    for (auto _ : state)
        GlobalConsole::writeItem(QStringLiteral("packet 1234 received"), QStringLiteral("BLE"), time);
    state.SetItemsProcessed(state.iterations());
    GlobalConsole::ClearText();
}
BENCHMARK(BM_ConsoleEntriesOneThread);

// Four writer threads hand their entries to the console's thread, which stores them.
void BM_ConsoleEntriesFourThreads(benchmark::State& state)
{
    const int perThread = 5000;
    GlobalConsole* console = GlobalConsole::Instance();
    for (auto _ : state) {
        GlobalConsole::ClearText();
        QList<QThread*> threads;
        for (int t = 0; t < 4; ++t) {
            threads.append(QThread::create([] {
                const QDateTime time = QDateTime::currentDateTime();
                for (int i = 0; i < perThread; ++i)
                    GlobalConsole::writeItem(QStringLiteral("node line"), QStringLiteral("GRID"), time);
            }));
        }
        for (QThread* thread : threads)
            thread->start();
        // Pumps events for up to 5 ms at a time until all 20,000 entries are counted; only waiting
        // for the threads would leave entries queued.
        while (console->entryCount() < 4 * perThread)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // A full count does not prove that the threads have returned, and deleting a running
        // QThread aborts the program.
        for (QThread* thread : threads)
            thread->wait();
        qDeleteAll(threads);
    }
    state.SetItemsProcessed(state.iterations() * 4 * perThread);
    GlobalConsole::ClearText();
}
BENCHMARK(BM_ConsoleEntriesFourThreads)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(quietOutput);
    GlobalConsole::Instance();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
