#include <benchmark/benchmark.h>

#include "devices/generatorvirtualdevice.h"
#include "simulators/video/simulatedcamera.h"
#include "simulators/video/simulatedvideoinputs.h"
#include "video/ui/videowidget.h"
#include "video/videofilewriter.h"

#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <memory>
#include <vector>

namespace {

// Distinct moving pictures, drawn once, so that only the encoder is measured.
std::vector<QImage> pictures(QSize size)
{
    std::vector<QImage> result;
    for (int i = 0; i < 24; i++)
        result.push_back(SimulatedCamera::testPattern(size, i));
    return result;
}

// Frames per second the file writer encodes (scaling to 4:2:0, encoding, muxing) at one size.
void BM_WriterEncode(benchmark::State& state)
{
    const QSize size(int(state.range(0)), int(state.range(1)));
    const std::vector<QImage> frames = pictures(size);
    QTemporaryDir dir;
    VideoFileWriter writer;
    VideoFileWriter::Options options;
    options.path = dir.filePath("bench.mp4");
    options.size = size;
    options.frameRate = 25;
    options.quality = 1;
    if (!writer.open(options)) {
        state.SkipWithError(writer.errorString().toUtf8().constData());
        return;
    }
    size_t i = 0;
    for (auto _ : state)
        writer.writeFrame(frames[i++ % frames.size()]);
    writer.close();
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(writer.videoEncoderName().toStdString());
}

// A network frame repeated to catch up with the clock: the copies cost little.
void BM_WriterRepeat(benchmark::State& state)
{
    const QSize size(1280, 720);
    const std::vector<QImage> frames = pictures(size);
    QTemporaryDir dir;
    VideoFileWriter writer;
    VideoFileWriter::Options options;
    options.path = dir.filePath("repeat.mp4");
    options.size = size;
    options.frameRate = 12;
    if (!writer.open(options))
        return;
    size_t i = 0;
    for (auto _ : state)
        writer.writeFrame(frames[i++ % frames.size()], 12);
    writer.close();
    state.SetItemsProcessed(state.iterations() * 12);
}

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The share of the machine a 25 fps 1280x720 camera view costs, shown and (with 1) recorded,
// while eight 8-channel generators at 250 Hz tick beside it, as on a live page. One iteration is
// one second of wall time; "cores" is the process's CPU time divided by the wall time.
void BM_CameraBesideDevices(benchmark::State& state)
{
    const bool record = state.range(0) != 0;
    SimulatedVideoInputs inputs;
    inputs.addCamera("bench", "Bench camera", {{QSize(1280, 720), 5, 25, QVideoFrameFormat::Format_NV12}});
    VideoInputs::setInstance(&inputs);
    std::vector<std::unique_ptr<GeneratorVirtualDevice>> devices;
    for (int i = 0; i < 8; i++) {
        auto device = std::make_unique<GeneratorVirtualDevice>();
        device->setFrequency(250);
        device->setChannelNames({"C1", "C2", "C3", "C4", "C5", "C6", "C7", "C8"});
        device->open();
        devices.push_back(std::move(device));
    }
    QTemporaryDir dir;
    auto view = std::make_unique<VideoWidget>();
    view->resize(640, 360);
    view->show();
    view->checkSource();
    QEventLoop warmUp;
    QTimer::singleShot(300, &warmUp, &QEventLoop::quit);
    warmUp.exec();
    if (record)
        view->startRecord(dir.filePath("bench.mp4"));

    double cpu = 0;
    double wall = 0;
    for (auto _ : state) {
        const double before = processCpuSeconds();
        QEventLoop loop;
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        loop.exec();
        cpu += processCpuSeconds() - before;
        wall += 1.0;
    }
    view->stopRecord();
    view->finish();
    view.reset();
    for (auto& device : devices)
        device->close();
    VideoInputs::setInstance(nullptr);
    state.counters["cores"] = cpu / wall;
}

} // namespace

BENCHMARK(BM_WriterEncode)->Args({1280, 720})->Args({1920, 1080})->ArgNames({"w", "h"})->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriterRepeat)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CameraBesideDevices)->Arg(0)->Arg(1)->ArgName("recording")->Iterations(3)->UseRealTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
