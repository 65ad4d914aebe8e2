// The series a remote program polls from a live page: filtered samples and spectra turned into the JSON of a
// reply, for one device of 8 channels at 250 Hz and of 32 channels at 1000 Hz, one second per reply.

#include "live/jsonseries.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

QList<QList<float>> series(int channels, int samples)
{
    QList<QList<float>> data(channels);
    for (int c = 0; c < channels; ++c) {
        data[c].reserve(samples);
        for (int i = 0; i < samples; ++i)
            data[c].append(float(40.0 * std::sin(0.05 * i + c)));
    }
    return data;
}

void BM_FilteredDataReply(benchmark::State& state)
{
    const int channels = int(state.range(0));
    const int samples = int(state.range(1));
    const QList<QList<float>> data = series(channels, samples);
    qsizetype bytes = 0;
    for (auto _ : state) {
        QJsonObject reply{{QStringLiteral("data"), serializeVectorVectorFloat(data)}, {QStringLiteral("result"), true}};
        const QByteArray text = QJsonDocument(reply).toJson(QJsonDocument::Compact);
        bytes += text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetItemsProcessed(state.iterations() * channels * samples);
    state.SetBytesProcessed(bytes);
    state.SetLabel("samples/s; bytes are the reply's JSON");
}

} // namespace

BENCHMARK(BM_FilteredDataReply)->Args({8, 250})->Args({32, 1000})->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
