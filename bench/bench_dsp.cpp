// Throughput of the live channel filters, one sliding-spectrum update and offline filtering.
// Allocations are counted through the global operator new and reported per iteration.

#include "dsp/butterworthfilter.h"
#include "dsp/cfirfilter.h"
#include "dsp/datafilterchannels.h"
#include "dsp/datafiltertool.h"
#include "dsp/notchfilter.h"
#include "dsp/notchfilter2.h"
#include "dsp/spectrumanalyzer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>
#include <numbers>
#include <vector>

namespace {
std::atomic<long long> allocations{0};
}

void* operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

QList<float> signalBlock(int n, float fs, int offset)
{
    QList<float> x(n);
    for (int i = 0; i < n; ++i) {
        const double t = (offset + i) / double(fs);
        x[i] = float(30 * std::sin(2 * std::numbers::pi * 10 * t) + 10 * std::sin(2 * std::numbers::pi * 50 * t) + 20);
    }
    return x;
}

// The standard EEG chain per channel: high-pass pair at 0.5 Hz, low-pass at 40 Hz, 50 Hz notch.
void liveChain(benchmark::State& state)
{
    const int channels = int(state.range(0));
    const float fs = float(state.range(1));
    const int block = int(fs / 10); // 100 ms blocks
    std::vector<std::vector<std::unique_ptr<AbstractFilter>>> chains(channels);
    std::vector<QList<float>> source(channels), data(channels);
    for (int c = 0; c < channels; ++c) {
        chains[c].push_back(std::make_unique<CFIRFilter>(AbstractFilter::HighPass, 0.5f, 2, fs, 1));
        chains[c].push_back(std::make_unique<CFIRFilter>(AbstractFilter::HighPass, 0.5f, 2, fs, 1));
        chains[c].push_back(std::make_unique<CFIRFilter>(AbstractFilter::LowPass, 40.f, 2, fs, 0));
        chains[c].push_back(std::make_unique<NotchFilter2>(fs, 50.f, 1.1f));
        source[c] = signalBlock(block, fs, c);
        data[c] = QList<float>(block, 0.0f);
    }
    const long long before = allocations.load();
    for (auto _ : state) {
        for (int c = 0; c < channels; ++c) {
            // Fresh input every block: filtering the same buffer again would decay into denormals.
            std::copy(source[c].cbegin(), source[c].cend(), data[c].begin());
            for (auto& f : chains[c])
                f->Process(&data[c], -1);
        }
        benchmark::DoNotOptimize(data.data());
    }
    const long long allocated = allocations.load() - before;
    state.SetItemsProcessed(state.iterations() * channels * block);
    state.counters["allocs/iter"] = double(allocated) / double(state.iterations());
}
BENCHMARK(liveChain)->ArgsProduct({{8, 32, 64}, {250, 1000}})->ArgNames({"channels", "fs"});

// One update of the sliding spectrum: 4 s window, 0.5 s step at 250 Hz, five rhythms, 10 % taper.
void spectrumUpdate(benchmark::State& state)
{
    SpectrumAnalyzer a;
    a.addRhythm("alpha", 8, 14);
    a.addRhythm("beta", 14, 35);
    a.addRhythm("theta", 4, 8);
    a.addRhythm("delta", 0.5, 4);
    a.addRhythm("gamma", 35, 50);
    a.setDataFrequency(250);
    a.setSmoothingWindowPercent(10);
    a.setWindowSize(4);
    a.setWindowStep(0.5);
    a.addDataSample(signalBlock(875, 250, 0));
    const QList<float> step = signalBlock(125, 250, 875);
    const long long before = allocations.load();
    for (auto _ : state) {
        QList<float> s = a.addDataSample(step);
        benchmark::DoNotOptimize(s.constData());
    }
    const long long allocated = allocations.load() - before;
    state.counters["allocs/update"] = double(allocated) / double(state.iterations());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(spectrumUpdate)->Unit(benchmark::kMicrosecond);

// The five sections of the hour's filters (50 Hz notch, order-4 low-pass at 35 Hz and high-pass at 0.5 Hz), as
// they run (b0 = b2 = 1, the gains at the end), in the plainest loop of four lanes: a sample of four channels laid
// side by side in memory to a register, the states in registers, no rounding between the filters, no checks.
struct PlainSection
{
    double b1, a1, a2;
};

typedef double v4d __attribute__((vector_size(32)));
typedef float v4f __attribute__((vector_size(16)));

template<int K>
__attribute__((target("avx"))) void vectorLoop(const PlainSection* s, double gain, const float* in, float* out,
                                               qsizetype n)
{
    v4d z1[K] = {}, z2[K] = {};
    for (qsizetype i = 0; i < n; ++i) {
        v4f f;
        std::memcpy(&f, in + 4 * i, sizeof f);
        v4d x = __builtin_convertvector(f, v4d);
        for (int k = 0; k < K; ++k) {
            const v4d y = x + z1[k];
            z1[k] = (s[k].b1 * x + z2[k]) - s[k].a1 * y;
            z2[k] = x - s[k].a2 * y;
            x = y;
        }
        const v4f o = __builtin_convertvector(x * gain, v4f);
        std::memcpy(out + 4 * i, &o, sizeof o);
    }
}

double threadSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// One hour of 8 channels at 250 Hz through the one-shot filters: side by side as the refiltered copy of a record
// runs them (the figure), one channel at a time as the ECG analysis runs its one channel ("alone_ms"), and the
// same sections in the vector loop above ("loop_ms"); "of_loop" is the loop's time over ours, so 1 is the loop's
// speed. Processor time of this thread, the best of the iterations, all measured in the same run.
void offlineHour(benchmark::State& state)
{
    const int channels = 8;
    const int samples = 250 * 3600;
    std::vector<QList<float>> data;
    for (int c = 0; c < channels; ++c)
        data.push_back(signalBlock(samples, 250, c * 7));

    const NotchFilter notch(250.f, 50.f, 1.f);
    const ButterworthFilter low(AbstractFilter::LowPass, 4, 250.f, 35.f, 35.f);
    const ButterworthFilter high(AbstractFilter::HighPass, 4, 250.f, 0.5f, 0.5f);
    std::vector<PlainSection> plain;
    double gain = 1.0;
    for (const BiquadCascade* c : {&notch.filter, &low.firstStage, &high.secondStage}) {
        for (const BiquadSection& s : c->sections()) {
            plain.push_back({s.b1 / s.b0, s.a1, s.a2});
            gain *= s.b0;
        }
    }
    const bool avx = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx") != 0;
    }();
    if (plain.size() != 5 || !avx) {
        state.SkipWithError("the reference loop needs the five sections and AVX");
        return;
    }
    std::vector<float> interleaved(size_t(channels) * samples), looped(interleaved.size());
    for (int g = 0; g < channels / 4; ++g)
        for (int i = 0; i < samples; ++i)
            for (int l = 0; l < 4; ++l)
                interleaved[(size_t(g) * samples + i) * 4 + l] = data[size_t(4 * g + l)][i];

    std::vector<QList<float>> work(data);
    double ours = 1e9, alone = 1e9, loop = 1e9;
    for (auto _ : state) {
        for (int c = 0; c < channels; ++c)
            std::copy(data[size_t(c)].cbegin(), data[size_t(c)].cend(), work[size_t(c)].begin());
        double t0 = threadSeconds();
        DataFilterChannels filters(channels, 250, 35, 0.5f, 50);
        float* pointers[channels];
        for (int c = 0; c < channels; ++c)
            pointers[c] = work[size_t(c)].data();
        filters.process(pointers, samples);
        const double t = threadSeconds() - t0;
        benchmark::DoNotOptimize(work.data());
        ours = std::min(ours, t);
        state.SetIterationTime(t);

        t0 = threadSeconds();
        for (int c = 0; c < channels; ++c) {
            QList<float> out = DataFilterTool::process(data[size_t(c)], 250, 35, 0.5f, 50);
            benchmark::DoNotOptimize(out.constData());
        }
        alone = std::min(alone, threadSeconds() - t0);

        t0 = threadSeconds();
        for (int g = 0; g < channels / 4; ++g)
            vectorLoop<5>(plain.data(), gain, interleaved.data() + size_t(g) * samples * 4,
                          looped.data() + size_t(g) * samples * 4, samples);
        loop = std::min(loop, threadSeconds() - t0);
        benchmark::DoNotOptimize(looped.data());
    }
    state.SetItemsProcessed(state.iterations() * channels * samples);
    state.counters["ours_ms"] = ours * 1e3;
    state.counters["alone_ms"] = alone * 1e3;
    state.counters["loop_ms"] = loop * 1e3;
    state.counters["of_loop"] = loop / ours;
}
BENCHMARK(offlineHour)->Unit(benchmark::kMillisecond)->Iterations(7)->UseManualTime();

// The same hour the way the tool used to run it: each filter over the channel in turn, one
// virtual call per sample and filter. With double-precision sections this costs about what the
// former single-precision ones did (810-950 ms against 985-1030 ms in the run above): the gain
// offline comes from running whole channels, not from the precision.
void offlineHourPerSample(benchmark::State& state)
{
    const int channels = 8;
    const int samples = 250 * 3600;
    std::vector<QList<float>> data;
    for (int c = 0; c < channels; ++c)
        data.push_back(signalBlock(samples, 250, c * 7));
    for (auto _ : state) {
        for (int c = 0; c < channels; ++c) {
            std::vector<std::unique_ptr<AbstractFilter>> chain;
            chain.push_back(std::make_unique<NotchFilter>(250.f, 50.f, 1.f));
            chain.push_back(std::make_unique<ButterworthFilter>(AbstractFilter::LowPass, 4, 250.f, 35.f, 35.f));
            chain.push_back(std::make_unique<ButterworthFilter>(AbstractFilter::HighPass, 4, 250.f, 0.5f, 0.5f));
            QList<float> in = data[c];
            QList<float> out(samples, 0.0f);
            for (auto& f : chain) {
                f->Process(&in, &out, samples);
                std::swap(in, out);
            }
            benchmark::DoNotOptimize(in.constData());
        }
    }
    state.SetItemsProcessed(state.iterations() * channels * samples);
}
BENCHMARK(offlineHourPerSample)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
