// The studio settings' road: one setter call until "Settings.xml" is replaced on disk, a reload of the whole
// file, and the time from a change of a processing key to a live page's processing defaults holding the new value.

#include "live/studioprocessingdefaults.h"
#include "studio/sigmoramodel.h"
#include "studio/sigmorasettings.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

SigmoraModel* model()
{
    static SigmoraModel* instance = [] {
        auto* m = new SigmoraModel();
        m->load(false);
        return m;
    }();
    return instance;
}

} // namespace

static void BM_SetterSavesFile(benchmark::State& state)
{
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    SigmoraSettings settings;
    double value = 1.0;
    for (auto _ : state) {
        value = value == 1.0 ? 2.0 : 1.0;
        settings.setEEG_HPF(value);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetterSavesFile)->Unit(benchmark::kMicrosecond);

static void BM_ReloadWholeFile(benchmark::State& state)
{
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    SigmoraSettings settings;
    settings.setEEG_HPF(3.0);
    settings.setHumanLF(QPointF(0.05, 0.2));
    for (auto _ : state)
        benchmark::DoNotOptimize(settings.reload());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReloadWholeFile)->Unit(benchmark::kMicrosecond);

// The page's copy runs inside the setter, before the save: with saving off this is the change-to-defaults time.
static void BM_TriggerToProcessingDefaults(benchmark::State& state)
{
    SigmoraSettings* settings = model()->sets();
    settings->setAutoSave(state.range(0) != 0);
    ProcessingDefaults defaults;
    const QMetaObject::Connection page =
        QObject::connect(model(), &AbstractGridStudioModel::globalDeviceSettingsChanged,
                         [&] { defaults = studioProcessingDefaults(*settings, defaults); });
    double value = 1.0;
    for (auto _ : state) {
        value = value == 1.0 ? 2.0 : 1.0;
        settings->setEEG_HPF(value);
        if (defaults.DefaultEEGHPF != value)
            state.SkipWithError("the default did not follow");
    }
    QObject::disconnect(page);
    settings->setAutoSave(true);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TriggerToProcessingDefaults)->Arg(0)->Arg(1)->ArgName("saving")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // The model makes its folders under a temporary HOME, never the user's.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("SigmoraBench"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    QDir::setCurrent(QDir::tempPath());
    return 0;
}
