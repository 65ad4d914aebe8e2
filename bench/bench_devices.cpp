/*
 * Times the two ends of a device's data path: handing a ready block to a consumer, and producing
 * blocks by playing back a recording. The playback case writes its own EDF file, loads it into the
 * virtual device and moves a stepped timer by hand, so no real time passes between ticks. Both
 * cases receive the blocks through the dataReady signal.
 */
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "devices/abstractdevice.h"
#include "devices/devicetimer.h"
#include "devices/edfvirtualdevice.h"

namespace {

// The smallest concrete device: the overrides only satisfy the abstract interface, so the
// inherited emitSample is what gets measured.
class BenchDevice : public AbstractDevice
{
public:
    void open() override {}
    void close() override {}
    bool start(int) override { return true; }
    bool stop() override { return true; }
    bool hasBattery() override { return false; }
    bool hasImpedance() override { return false; }
    QString deviceType() override { return "Bench"; }
    QString deviceVersion() override { return "1"; }
};

// One block of a 500 Hz device every 50 ms: 25 frames per channel, handed to a consumer that reads
// every sample, as the live pipeline does.
void BM_EmitSample(benchmark::State& state)
{
    const int channels = int(state.range(0));
    const int frames = 25;
    BenchDevice device;
    double sum = 0;
    // Connected without a context object, the lambda runs directly inside the emission, so reading
    // the samples is part of the timed work.
    QObject::connect(&device, &AbstractDevice::dataReady, [&sum](QList<QList<float>> block) {
        for (const QList<float>& channel : block)
            for (float v : channel)
                sum += v;
    });
    QList<QList<float>> block(channels, QList<float>(frames, 1.5f));
    for (auto _ : state)
        device.emitSample(block);
    benchmark::DoNotOptimize(sum);
    // At 8 channels one iteration counts 8 * 25 = 200 samples, at 64 channels 1600.
    state.SetItemsProcessed(state.iterations() * channels * frames);
    state.counters["blocks/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// A plain EDF file: 64 signals at 500 Hz, 60 one-second records.
QString writeEdf(const QString& path, int channels, int rate, int records)
{
    // Pads with spaces and cuts what is too long, because EDF header fields have fixed widths and
    // one wrong length would shift all that follow.
    auto text = [](const QByteArray& value, int size) { return value.leftJustified(size, ' ', true); };
    // The header takes 256 bytes plus 256 per signal, so 64 channels declare 16640 here.
    QByteArray header = text("0", 8) + text("X X X X", 80) + text("Startdate 15-DEC-2026 X X X", 80) +
                        text("15.12.26", 8) + text("10.00.00", 8) + text(QByteArray::number(256 * (channels + 1)), 8) +
                        text("", 44) + text(QByteArray::number(records), 8) + text("1", 8) +
                        text(QByteArray::number(channels), 4);
    // EDF groups the signal header by field, not by signal: all labels come first, then all
    // transducer types, and so on. The order of these calls is therefore the file layout.
    auto each = [&](const QByteArray& value, int size) {
        for (int k = 0; k < channels; ++k)
            header += text(value, size);
    };
    for (int k = 0; k < channels; ++k)
        header += text("Ch" + QByteArray::number(k + 1), 16);
    each("", 80);
    each("uV", 8);
    each("-3200", 8);
    each("3200", 8);
    each("-32768", 8);
    each("32767", 8);
    each("", 80);
    each(QByteArray::number(rate), 8);
    each("", 32);
    QByteArray body;
    body.reserve(qsizetype(records) * channels * rate * 2);
    for (int r = 0; r < records; ++r)
        for (int k = 0; k < channels; ++k)
            for (int i = 0; i < rate; ++i) {
                // A ramp over time with an offset per channel, wrapping at 16 bits. Record 1,
                // sample 0, channel 2 at 500 Hz gives 500 * 31 + 2 * 97 = 15694.
                const qint16 v = qint16((r * rate + i) * 31 + k * 97);
                // Low byte first, as EDF stores its samples.
                body.append(char(v & 0xff));
                body.append(char((v >> 8) & 0xff));
            }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(header + body);
    return path;
}

// The cost of one 40 ms playback tick on a 64-channel, 500 Hz file: 20 frames per channel.
void BM_PlaybackTick(benchmark::State& state)
{
    // Installed before the device exists and starts, so that its ticks come from advance(). Both
    // ways out of this function switch it off again.
    SteppedDeviceTimer::install(true);
    // Declared before the device, so the folder is removed only after the device is gone.
    QTemporaryDir dir;
    const QString path = writeEdf(dir.filePath("bench.edf"), 64, 500, 60);
    EDFVirtualDevice device;
    if (path.isEmpty() || !device.setPath(path)) {
        state.SkipWithError("the benchmark file could not be loaded");
        SteppedDeviceTimer::install(false);
        return;
    }
    qint64 frames = 0;
    QObject::connect(&device, &AbstractDevice::dataReady,
                     [&frames](QList<QList<float>> block) { frames += block.first().size(); });
    device.start(0);
    SteppedDeviceTimer::advance(40);
    for (auto _ : state)
        SteppedDeviceTimer::advance(40);
    state.SetItemsProcessed(frames * 64);
    state.counters["frames/tick"] = benchmark::Counter(double(frames) / double(state.iterations()));
    device.stop();
    SteppedDeviceTimer::install(false);
}

} // namespace

BENCHMARK(BM_EmitSample)->Arg(8)->Arg(64)->ArgName("channels");
BENCHMARK(BM_PlaybackTick)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
