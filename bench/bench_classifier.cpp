// The mental-state classifier: recognition of one window at 8 channels (the live step is 0.5 s), a
// training on 8 channels x 8 states with its peak memory, and the transform and eigen solver at the
// sizes the classifier uses.

#include "benchmemory.h"
#include "classifier/freqspace.h"
#include "classifier/learningcsm.h"
#include "classifier/matrixoperations.h"
#include "classifier/offlinedatasource.h"
#include "classifier/portalpreprocessor.h"
#include "classifier/portalprocessor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

constexpr int Rate = 250;
constexpr int Channels = 8;
constexpr int States = 8;

float noise(quint32& state)
{
    state = state * 1664525u + 1013904223u;
    return float(double(state >> 8) / double(1 << 24) - 0.5);
}

// State s: a rhythm at 6 + 4 s Hz in every channel over broadband noise.
QList<QList<float>> eeg(int state, double seconds, quint32 seed)
{
    const int n = int(seconds * Rate);
    QList<QList<float>> m(Channels);
    for (int c = 0; c < Channels; ++c)
        for (int i = 0; i < n; ++i) {
            const double t = double(i) / Rate;
            m[c].append(float((12 + 2 * c) * std::sin(2 * std::numbers::pi * (6 + 4 * state) * t + 0.7 * c)
                              + 15 * (noise(seed) + noise(seed) + noise(seed))));
        }
    return m;
}

// Feeds every 2 s window (0.5 s step) of 10 s of each state to the classifier, as the learning replay does.
void collect(PortalPreprocessor& features, PortalProcessor& processor)
{
    for (int s = 0; s < States; ++s) {
        const QList<QList<float>> record = eeg(s, 10, 1 + s);
        for (int start = 0; start + 2 * Rate <= record[0].size(); start += Rate / 2) {
            QList<QList<float>> window;
            for (const QList<float>& channel : record)
                window.append(channel.mid(start, 2 * Rate));
            QList<QList<float>> vector = features.doPreprocess(&window);
            processor.preTrain(vector, s + 1);
        }
    }
}

std::unique_ptr<PortalProcessor> makeProcessor()
{
    return std::make_unique<PortalProcessor>(4, 3.0f, 10, 0.7f, Channels, PortalPreprocessor::TesselKnnIndepChan);
}

// Features and training of 8 states x 10 s at 8 channels, with the memory the training adds at its peak.
// The peak is taken from the process's first training, before the heap keeps pages of earlier runs.
void training(benchmark::State& state)
{
    static double addedKb = 0;
    bool trained = false;
    for (auto _ : state) {
        const double before = benchmemory::statusKb("VmRSS");
        benchmemory::resetPeak();
        PortalPreprocessor features(1.0f, 45.0f, PortalPreprocessor::TesselKnn);
        features.setFs(Rate);
        auto processor = makeProcessor();
        collect(features, *processor);
        QObject::connect(processor.get(), &PortalProcessor::getTrainProcessResult,
                         [&trained](bool result) { trained = result; });
        QMetaObject::invokeMethod(processor.get(), "runSlot", Qt::DirectConnection);
        if (addedKb == 0)
            addedKb = benchmemory::statusKb("VmHWM") - before;
    }
    state.counters["trained"] = trained;
    state.counters["peak_added_MB"] = addedKb / 1024.0;
}
BENCHMARK(training)->Unit(benchmark::kMillisecond);

// One recognition as the live data bring it: a block of 0.5 s completes a window, whose features are
// computed and classified.
void recognitionWindow(benchmark::State& state)
{
    PortalPreprocessor features(1.0f, 45.0f, PortalPreprocessor::TesselKnn);
    // Declared before the model, so that it outlives the model's worker thread.
    auto processor = makeProcessor();
    OfflineDataSource working(Rate, 0.1, OfflineDataSource::EDFFile);
    LearningCSM model(&features, processor.get(), nullptr, &working);
    model.setChannelsCount(Channels);
    model.initialize(2.0f, 0.5f, Channels, true, false);
    features.setFs(Rate);
    collect(features, *processor);
    QMetaObject::invokeMethod(processor.get(), "runSlot", Qt::DirectConnection);

    const QList<QList<float>> live = eeg(3, 20, 99);
    QList<QList<float>> flatBlocks;
    for (int start = 0; start + Rate / 2 <= live[0].size(); start += Rate / 2) {
        QList<float> flat;
        for (const QList<float>& channel : live)
            flat.append(channel.mid(start, Rate / 2));
        flatBlocks.append(flat);
    }
    // Fill the first window, so that every block after it completes one.
    for (int i = 0; i < 4; ++i)
        model.sendSamples(&flatBlocks[i], Rate / 2);
    int recognised = 0;
    QObject::connect(processor.get(), &Processor::newResults, [&recognised](const ProcessResult&) { ++recognised; });
    qsizetype next = 4;
    for (auto _ : state) {
        model.sendSamples(&flatBlocks[next], Rate / 2);
        next = next + 1 < flatBlocks.size() ? next + 1 : 4;
    }
    state.counters["windows"] = recognised;
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(recognitionWindow)->Unit(benchmark::kMicrosecond);

// The transform of 2 s windows at 250, 500 and 1000 Hz and of the largest window the features take.
void transform(benchmark::State& state)
{
    const int n = int(state.range(0));
    QList<freqspace::Complex> input(n), output(n);
    quint32 seed = 5;
    for (auto& x : input)
        x = freqspace::Complex(noise(seed), 0.0f);
    for (auto _ : state) {
        freqspace::fft(n, input.constData(), output.data());
        benchmark::DoNotOptimize(output.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(transform)->Arg(512)->Arg(1024)->Arg(2048)->Arg(16384)->ArgName("points");

// The general eigen solver on the matrices of a training: a channel's 1-45 Hz covariance at 250 Hz (90
// lines) and 500 Hz (180), and the Fisher matrix of 8 channels x 3 components (24).
void eigenSolver(benchmark::State& state)
{
    const int n = int(state.range(0));
    quint32 seed = 9;
    QList<QList<float>> data(4 * n, QList<float>(n));
    for (auto& row : data)
        for (float& x : row)
            x = noise(seed);
    QList<QList<float>> covariance;
    MatrixOperations::Covariance(data, true, covariance);
    for (auto _ : state) {
        QList<QList<float>> vectors;
        QList<float> values;
        MatrixOperations::calcEigenVectors(covariance, true, -1, vectors, values);
        benchmark::DoNotOptimize(values.data());
    }
}
BENCHMARK(eigenSolver)->Arg(24)->Arg(90)->Arg(180)->ArgName("size")->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
