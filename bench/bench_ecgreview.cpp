// The ECG review on a day-long record of about 100,000 beats: one R-peak edit until every view has been
// redrawn (the settings file written, the experiment recalculated, the trace markers and six views painted),
// and opening the record's ECG page from its stored peaks (time and peak memory added).

#include "benchmemory.h"
#include "ecg/experiment.h"
#include "ecgreview/basedatasequencewidget.h"
#include "ecgreview/ecggraphic.h"
#include "ecgreview/ecgviewer.h"
#include "ecgreview/multiecgviewer.h"
#include "records/edfreaderdepo.h"
#include "studio/sigmoramodel.h"
#include "viewer/ui/pageecg.h"

#include "../tests/ecgreview/dayrecord.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>

namespace {

using benchmemory::procValue;
using benchmemory::resetPeak;

QTemporaryDir& dir()
{
    static QTemporaryDir d;
    return d;
}

// The record is written on the first call and its path is kept, so both benchmarks work on one
// file. The folder is built before this static is complete, and so it is removed after it.
const QString& day()
{
    static const QString path = dayrecord::write(dir().filePath("day.edf"));
    return path;
}

// Each iteration toggles one beat in the middle of the record: it is removed in one turn and put
// back in the next, so each edit meets a full-size peak list.
void BM_EditToRedraw100kPeaks(benchmark::State& state)
{
    auto experiment = std::make_unique<Experiment>(day(), true);
    experiment->reload();
    ECGViewer viewer;
    viewer.resize(1600, 1000);
    viewer.setExperiment(experiment.get());
    viewer.recalc();
    viewer.show();
    QCoreApplication::processEvents();
    const double peak = experiment->peaks()[experiment->peaks().size() / 2];
    const qint64 sample = Experiment::peakSample(peak, 250);
    viewer.trace()->goToIndex(int(experiment->peaks().size() / 2));
    bool removed = false;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // The arguments are the old and the new place, and -1 stands for none: (sample, -1) takes
        // the marker away, (-1, sample) adds it again.
        if (removed)
            viewer.trace()->moveOrAddMarker(-1, sample);
        else
            viewer.trace()->moveOrAddMarker(sample, -1);
        removed = !removed;
        QCoreApplication::processEvents();
        // repaint() paints before it returns, where update() would only queue the work, so the end
        // time covers the drawing of the trace and of each view.
        viewer.trace()->repaint();
        for (BaseDataSequenceWidget* view : viewer.views())
            view->repaint();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.counters["peaks"] = double(experiment->peaks().size());
    viewer.setExperiment(nullptr);
}
// Twenty is even, so removals and additions pair up and the last iteration puts the peak back.
BENCHMARK(BM_EditToRedraw100kPeaks)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_OpenDayPageFromStoredPeaks(benchmark::State& state)
{
    const QString path = day();
    long added = 0;
    qsizetype peaks = 0;
    for (auto _ : state) {
        // The high-water mark is reset before the resident size is read, so VmHWM less that
        // baseline is the most memory that opening the page added.
        resetPeak();
        const long before = procValue("/proc/self/status", "VmRSS");
        const auto start = std::chrono::steady_clock::now();
        {
            PageECG page(path);
            page.resize(1600, 1000);
            page.load();
            page.show();
            QCoreApplication::processEvents();
            page.repaint();
            // The clock stops before the page is destroyed, so closing it is not part of the time.
            const auto end = std::chrono::steady_clock::now();
            state.SetIterationTime(std::chrono::duration<double>(end - start).count());
            Experiment* e = page.viewer()->viewer()->experiment();
            peaks = e ? e->peaks().size() : 0;
            if (peaks < 90000)
                state.SkipWithError("the stored peaks were not read");
            added = std::max(added, procValue("/proc/self/status", "VmHWM") - before);
        }
        // processEvents() alone can leave deleteLater() requests pending. They are flushed here,
        // so that widgets of one round do not count in the next round's baseline.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["peaks"] = double(peaks);
    state.counters["peak_added_MB"] = double(added) / 1024.0;
}
BENCHMARK(BM_OpenDayPageFromStoredPeaks)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while QApplication is built, so this has to come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The page reads the studio settings: a model of its own, in a home of its own.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + "/share").toLocal8Bit());
    QApplication app(argc, argv);
    QApplication::setApplicationName("BenchEcgReview");
    auto* model = new SigmoraModel();
    model->load(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    EDFReaderDepo::Instance()->closeAll();
    model->finish();
    return 0;
}
