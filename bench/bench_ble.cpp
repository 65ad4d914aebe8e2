// Decoding of the BLE devices' notifications: headset packets through the reassembler, belt and sensor packets
// through the stateless parsers, on one core and on four threads, with the heap allocations each packet costs.
// "devices" is how many devices' worth of packets one thread keeps up with.

#include <benchmark/benchmark.h>

#include "devices/ardenadatagrabber.h"
#include "devices/lumbrixdevice.h"
#include "simulators/simulatedheadset.h"
#include "simulators/simulatedlumbrix.h"

#include <cstddef>

namespace {

thread_local long long allocations = 0;

// Notifications per second of one device: a headset at 250 Hz sends a group of three frames as four 20-byte
// packets or one 80-byte notification; a belt carries four frames a packet (three above 16 channels); a sensor
// 32 samples at 1000 Hz.
constexpr double headsetGroupsPerSecond = 250.0 / 3.0;

QList<QByteArray> headsetStream(bool eighty, int groups)
{
    QList<QByteArray> stream;
    for (int g = 0; g < groups; ++g) {
        SimulatedHeadset::Frames frames;
        for (int f = 0; f < 3; ++f)
            for (int s = 0; s < 8; ++s)
                frames[f][s] = SimulatedHeadset::sampleAt(3 * g + f, s) * 97;
        const quint8 counter = quint8(4 * g);
        if (eighty)
            stream.append(SimulatedHeadset::encode80(counter, frames));
        else
            stream += SimulatedHeadset::encodeGroup(counter, frames);
    }
    return stream;
}

QByteArray beltPacket(int channels, int seed)
{
    QList<QList<qint32>> frames;
    for (int f = 0; f < (channels <= 16 ? 4 : 3); ++f) {
        QList<qint32> row;
        for (int c = 0; c < channels; ++c)
            row.append(SimulatedLumbrix::beltSample(seed * 4 + f, c) * (1 + (c + f) % 40));
        frames.append(row);
    }
    return SimulatedLumbrix::encodeBeltPacket(frames);
}

void report(benchmark::State& state, long long allocated, double perDevice)
{
    state.SetItemsProcessed(state.iterations());
    state.counters["allocs/packet"] =
        benchmark::Counter(double(allocated) / double(qMax<qint64>(1, state.iterations())), benchmark::Counter::kAvgThreads);
    state.counters["devices"] = benchmark::Counter(double(state.iterations()) / perDevice, benchmark::Counter::kIsRate);
}

void BM_HeadsetNotifications(benchmark::State& state)
{
    const bool eighty = state.range(0) == 3;
    const QList<QByteArray> stream = headsetStream(eighty, 64);
    ArdenaDataGrabber grabber(8, FrameFormatDefault);
    double sum = 0;
    qsizetype i = 0;
    const long long before = allocations;
    for (auto _ : state) {
        const QList<QList<float>> block = grabber.addData(stream.at(i));
        if (!block.isEmpty())
            sum += block.at(7).at(2);
        if (++i == stream.size())
            i = 0;
    }
    benchmark::DoNotOptimize(sum);
    if (grabber.m_lostPackets != 0)
        state.SkipWithError("the stream lost packets");
    report(state, allocations - before, eighty ? headsetGroupsPerSecond : 4 * headsetGroupsPerSecond);
}
BENCHMARK(BM_HeadsetNotifications)->ArgName("format")->Arg(1)->Arg(3)->Threads(1)->Threads(4)->UseRealTime();

void BM_BeltPackets(benchmark::State& state)
{
    const int channels = int(state.range(0));
    const bool wide = channels > 16;
    QList<QByteArray> packets;
    for (int k = 0; k < 32; ++k)
        packets.append(beltPacket(channels, k));
    const QList<double> gains(21, 1.01);
    const QList<double> offsets(21, 12.0);
    double sum = 0;
    qsizetype i = 0;
    const long long before = allocations;
    for (auto _ : state) {
        const ChannelBlock block = wide ? LumbrixDevice::ParseData(packets.at(i), 21, 16, 17, gains, offsets)
                                        : LumbrixDevice::ParseData(packets.at(i), 16, 15, -1, gains, offsets);
        sum += block.at(3).at(1);
        if (++i == packets.size())
            i = 0;
    }
    benchmark::DoNotOptimize(sum);
    report(state, allocations - before, 250.0 / (wide ? 3.0 : 4.0));
}
BENCHMARK(BM_BeltPackets)->ArgName("channels")->Arg(16)->Arg(21)->Threads(1)->Threads(4)->UseRealTime();

void BM_SensorPackets(benchmark::State& state)
{
    QList<QByteArray> packets;
    for (int k = 0; k < 32; ++k) {
        QList<qint16> samples;
        for (int s = 0; s < 32; ++s)
            samples.append(SimulatedLumbrix::sensorSample(32 * k + s, 0) * 5);
        packets.append(SimulatedLumbrix::encodeSingleChannel(quint16(k), samples));
    }
    double sum = 0;
    qsizetype i = 0;
    const long long before = allocations;
    for (auto _ : state) {
        const ChannelBlock block = LumbrixDevice::ParseSingleChannelData(packets.at(i), LumbrixDevice::EMGResolution);
        sum += block.at(0).at(31);
        if (++i == packets.size())
            i = 0;
    }
    benchmark::DoNotOptimize(sum);
    report(state, allocations - before, 1000.0 / 32.0);
}
BENCHMARK(BM_SensorPackets)->Threads(1)->Threads(4)->UseRealTime();

} // namespace

// Every heap allocation of the process, Qt's containers' included, is counted on its thread.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void __libc_free(void* p);

void* malloc(std::size_t size)
{
    ++allocations;
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size)
{
    ++allocations;
    return __libc_calloc(count, size);
}

void* realloc(void* p, std::size_t size)
{
    ++allocations;
    return __libc_realloc(p, size);
}

void free(void* p)
{
    __libc_free(p);
}
}

BENCHMARK_MAIN();
