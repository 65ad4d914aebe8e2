#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

#include "core/clock.h"
#include "records/edfwriter.h"
#include "stimulus/ui/vezuvedoitemviewer.h"
#include "stimulus/ui/vezuvedomanagerwidget.h"
#include "stimulus/vezuvedoitemtextorimage.h"
#include "stimulus/vezuvedoscript.h"
#include "stimulus/vezuvedosettings.h"

namespace {

constexpr int Slides = 1000;

// A played script of text cards with a recording behind it: every note goes into an EDF+ file, every
// picture the player window hands out is written as a frame.
struct Session
{
    QTemporaryDir dir;
    std::unique_ptr<VezuVedoManagerWidget> panel;
    std::unique_ptr<EDFWriter> writer;
    qint64 recordStart = 0;

    Session(int slides, double seconds, Clock* clock)
    {
        const QString folder = dir.path() + "/VezuVedo";
        QDir().mkpath(folder);
        {
            VezuVedoScript script(folder + "/bench.stim");
            for (int i = 0; i < slides; ++i) {
                auto* card = new VezuVedoItemTextOrImage();
                card->setLabel("S" + QString::number(i));
                card->setText("Slide number " + QString::number(i));
                card->setDuration(seconds);
                card->setCanUserGoForward(false);
                script.addItem(card);
            }
            script.save();
        }
        panel = std::make_unique<VezuVedoManagerWidget>(folder);
        panel->settings()->setStartRecordOnPlay(false);
        panel->setClock(clock);
        writer = std::make_unique<EDFWriter>(dir.path() + "/record.edf", QList<QString>{"Fp1"}, 10);
        writer->open();
        recordStart = panel->now();
    }

    // Median and worst of a list of delays in milliseconds.
    static void report(benchmark::State& state, const char* name, QList<double> delays)
    {
        if (delays.isEmpty())
            return;
        std::sort(delays.begin(), delays.end());
        state.counters[std::string(name) + "_median_ms"] = delays.at(delays.size() / 2);
        state.counters[std::string(name) + "_worst_ms"] = delays.last();
    }
};

// Stepped clock: the clock jumps to each slide's due time and the window's tick runs at once; the
// delay is the real time from that tick to the frame handed out and to the annotation stored.
void BM_SlideChangesSteppedClock(benchmark::State& state)
{
    for (auto _ : state) {
        SteppedClock time;
        Session session(Slides, 0.5, &time);
        VezuVedoManagerWidget& panel = *session.panel;
        QElapsedTimer clock;
        qint64 tickAt = 0;
        QList<double> frameDelays;
        QList<double> noteDelays;
        bool framePending = false;
        QObject::connect(&panel, &VezuVedoManagerWidget::addRecordLabel, &panel,
                         [&](const QString& label, bool annotation) {
                             if (!annotation)
                                 return;
                             session.writer->addAnnotation(label, int(time.monotonicMs() - session.recordStart));
                             noteDelays << (clock.nsecsElapsed() - tickAt) / 1e6;
                         });
        panel.playScript(true, -1);
        panel.setCurrentFolder(session.dir.path() + "/vezuvedo");
        QObject::connect(panel.playerWindow(), &VezuVedoItemViewer::imageUpdated, &panel, [&] {
            if (framePending) {
                frameDelays << (clock.nsecsElapsed() - tickAt) / 1e6;
                framePending = false;
            }
        });
        clock.start();
        time.advanceMs(50);
        tickAt = clock.nsecsElapsed();
        framePending = true;
        panel.tick();
        while (panel.isPlaying()) {
            QElapsedTimer guard;
            guard.start();
            while (framePending && guard.elapsed() < 2000)
                QCoreApplication::processEvents();
            time.advanceMs(500);
            tickAt = clock.nsecsElapsed();
            framePending = panel.currentItemIndex() + 1 < Slides;
            panel.playerWindow()->onTimer(false);
        }
        Session::report(state, "frame", frameDelays);
        Session::report(state, "note", noteDelays);
        state.counters["slides"] = double(noteDelays.size());
    }
}

// Real clock: the timers of panel and window run as in the studio, each slide 50 ms long; the delay is
// the clock time from the slide's due time to its frame and to its annotation.
void BM_SlideChangesRealClock(benchmark::State& state)
{
    for (auto _ : state) {
        Session session(Slides, 0.05, nullptr);
        VezuVedoManagerWidget& panel = *session.panel;
        const double seconds = 0.05;
        qint64 due = 0;
        bool framePending = false;
        QList<double> frameDelays;
        QList<double> noteDelays;
        const auto now = [] { return Clock::system()->monotonicMs(); };
        QObject::connect(&panel, &VezuVedoManagerWidget::addRecordLabel, &panel,
                         [&](const QString& label, bool annotation) {
                             if (!annotation)
                                 return;
                             session.writer->addAnnotation(label, int(now() - session.recordStart));
                             if (due > 0)
                                 noteDelays << double(now() - due);
                             framePending = true;
                         });
        panel.playScript(true, -1);
        panel.setCurrentFolder(session.dir.path() + "/vezuvedo");
        VezuVedoItemViewer* player = panel.playerWindow();
        QObject::connect(player, &VezuVedoItemViewer::imageUpdated, &panel, [&] {
            if (!framePending)
                return;
            framePending = false;
            if (due > 0)
                frameDelays << double(now() - due);
            // The next slide is due one duration after this one began.
            due = player->timing()->phaseStart() + qint64(seconds * 1000);
        });
        QElapsedTimer guard;
        guard.start();
        while (panel.isPlaying() && guard.elapsed() < Slides * 1000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        Session::report(state, "frame", frameDelays);
        Session::report(state, "note", noteDelays);
        state.counters["slides"] = double(noteDelays.size());
    }
}

} // namespace

BENCHMARK(BM_SlideChangesSteppedClock)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SlideChangesRealClock)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
