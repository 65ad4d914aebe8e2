// Start-up of the studio window: from the start of the process until the main window is shown with
// three restored tabs, until the first event-loop turn after a restore of 20 tabs, and the peak
// memory once idle.

#include "shell/studiopagetypes.h"
#include "shell/tabidlist.h"
#include "shell/ui/abstractpage.h"
#include "shell/ui/abstractstudiomain.h"
#include "shell/ui/mainwindow.h"
#include "shell/ui/sigmoraview.h"
#include "studio/sigmoramodel.h"
#include "studio/sigmorasettings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

// Started by the first statement of main and read once, after the first window start, so it also
// covers making the application, styles and model.
QElapsedTimer s_sinceStart;
double s_firstShownMs = -1;
// Made in main once the application object exists, and shared by every benchmark here; each one
// writes its tab list into this model's settings before making a view.
SigmoraModel* s_model = nullptr;

// Stands in for a record viewer: a page per file, with a little content of its own.
class BenchViewer : public AbstractPage
{
public:
    explicit BenchViewer(const QString& path)
    {
        m_argument = path;
    }
    QString pageType() const override { return SG_PAGE_VIEWRECORD; }
    void load() override
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(m_argument, this));
    }
};

// Sends only the pending deferred deletions, whoever the receiver is, so that objects released
// with deleteLater by one window are gone before the next one is built.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

double peakMegabytes()
{
    // Linux gives ru_maxrss in kilobytes, so 204800 becomes 200. It is the high-water mark of the
    // whole process and never falls, so earlier benchmarks in the same run count too.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// One start of the window and the view on the saved tabs; the time until the window is shown and
// painted once.
double showWindow(const QString& tabs, MainWindow** window, SigmoraView** view)
{
    // The list has to be in the settings before the view loads, and it is stored before the timer
    // starts, so storing it is not part of the result. The caller owns the window and the view
    // handed back.
    s_model->sets()->setTabs(tabs);
    QElapsedTimer timer;
    timer.start();
    *window = new MainWindow();
    *view = new SigmoraView();
    (*view)->load(s_model, *window);
    QCoreApplication::processEvents();
    return double(timer.nsecsElapsed()) / 1e6;
}

void BM_WindowShownWithThreeRestoredTabs(benchmark::State& state)
{
    for (auto _ : state) {
        MainWindow* window = nullptr;
        SigmoraView* view = nullptr;
        const double ms = showWindow(QStringLiteral("PageDatabase;PageAbout;PageSettings"), &window, &view);
        // Manual time is given in seconds: 250 ms goes in as 0.25. The check and the teardown
        // below therefore stay out of the result.
        state.SetIterationTime(ms / 1000.0);
        state.PauseTiming();
        if (!window->isVisible() || view->pages().size() != 3)
            state.SkipWithError("the window did not show three tabs");
        // The view goes first because it was loaded with a pointer to the window.
        delete view;
        delete window;
        flushDeletes();
        state.ResumeTiming();
    }
    state.counters["first_start_from_process_ms"] = s_firstShownMs;
}

void BM_FirstTurnAfterTwentyTabs(benchmark::State& state)
{
    QStringList ids{SG_PAGE_DB, SG_PAGE_ABOUT, SG_PAGE_CONSOLE};
    // Three ids are there already, so i runs from 0 to 16 and adds 17 viewer tabs. The number is
    // padded to two digits, which makes each path different.
    for (int i = 0; ids.size() < 20; ++i)
        ids.append(TabIdList::tabId(SG_PAGE_VIEWRECORD, QStringLiteral("/records/2024-01-%1/rec.edf").arg(i, 2, 10, QLatin1Char('0'))));
    const QString tabs = TabIdList::join(ids);
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        MainWindow* window = nullptr;
        SigmoraView* view = nullptr;
        s_model->sets()->setTabs(tabs);
        window = new MainWindow();
        view = new SigmoraView();
        view->load(s_model, window);
        bool turned = false;
        // The zero timer fires from the event loop, so the flag turns true only once control is
        // back there. It also wakes the waiting call below, which could otherwise block with no
        // event due.
        QTimer::singleShot(0, [&turned]() { turned = true; });
        while (!turned)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        state.PauseTiming();
        if (view->pages().size() != 20)
            state.SkipWithError("not every tab came back");
        delete view;
        delete window;
        flushDeletes();
        state.ResumeTiming();
    }
}

void BM_PeakMemoryAtIdle(benchmark::State& state)
{
    MainWindow* window = nullptr;
    SigmoraView* view = nullptr;
    showWindow(QStringLiteral("PageStart;PageDatabase;PageSettings"), &window, &view);
    for (auto _ : state) {
        QCoreApplication::processEvents();
    }
    // Read while the window is still open; the timed loop above only drains events.
    state.counters["peak_rss_MB"] = peakMegabytes();
    delete view;
    delete window;
    flushDeletes();
}

} // namespace

BENCHMARK(BM_WindowShownWithThreeRestoredTabs)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_FirstTurnAfterTwentyTabs)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_PeakMemoryAtIdle)->Unit(benchmark::kMicrosecond)->Iterations(100);

int main(int argc, char** argv)
{
    s_sinceStart.start();
    // Qt picks its platform plugin when the application object is made, so this must come before
    // it; a platform already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("sigmora-bench"));

    // The first start as the program makes it: splash, language, fonts, styles, model, window.
    AbstractStudioMain::splashAndStyles(QStringLiteral(":/resources/images/sigmora.png"), QSize(320, 320),
                                        QRect(QPoint(0, 0), QPoint(284, 254)), QStringLiteral(" "));
    s_model = new SigmoraModel();
    s_model->load(false);
    s_model->sets()->setShowMaximized(false);
    s_model->sets()->setStartupBehaviorAction(AbstractStudioSettings::Startup_ShowPreviousSession);
    // Must precede the first view that restores viewer tabs; the twenty-tab benchmark relies on
    // it.
    SigmoraView::registerPageType(SG_PAGE_VIEWRECORD, [](const QString& path) { return new BenchViewer(path); });
    {
        MainWindow* window = nullptr;
        SigmoraView* view = nullptr;
        showWindow(QStringLiteral("PageDatabase;PageAbout;PageSettings"), &window, &view);
        // Taken before the teardown, so deleting the view and window is not counted.
        s_firstShownMs = double(s_sinceStart.nsecsElapsed()) / 1e6;
        delete view;
        delete window;
        flushDeletes();
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
