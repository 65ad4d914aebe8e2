/*
 * Times the mask operations of UcharMat on 640 x 480 noise: blob search, erosion, dilation,
 * absolute difference and heat map. The masks are built before the timed loops, and throughput is
 * given in pixels, 307200 per iteration.
 */
#include <benchmark/benchmark.h>

#include "video/ucharmat.h"

#include <QRandomGenerator>

using OVX::UcharMat;

namespace {

// A camera-sized mask with the given share of set elements, scattered.
UcharMat noisyMask(int width, int height, int percent)
{
    // The fixed seed gives the same mask for the same size and share, so runs stay comparable.
    QRandomGenerator random(42);
    UcharMat m(width, height);
    uchar* p = m.data();
    // The draw is 0 to 99, so 10 percent sets the draws 0 to 9, about one element in ten; 0 sets
    // none and 100 sets all.
    for (int i = 0; i < width * height; ++i)
        p[i] = random.bounded(100) < percent ? 255 : 0;
    return m;
}

// Elements per second of the blob search on 640 x 480: many small blobs, then a few large ones.
void BM_FindBlobs(benchmark::State& state)
{
    const UcharMat m = noisyMask(640, 480, int(state.range(0)));
    qsizetype blobs = 0;
    for (auto _ : state) {
        const QList<OVX::Blob> found = m.findBlobs(0);
        blobs = found.size();
        benchmark::DoNotOptimize(found.constData());
    }
    state.SetItemsProcessed(state.iterations() * 640 * 480);
    state.counters["blobs"] = double(blobs);
}
BENCHMARK(BM_FindBlobs)->Arg(10)->Arg(50)->Arg(70)->Unit(benchmark::kMillisecond);

// The result is a temporary, so its allocation and release count in the time.
void BM_Erode(benchmark::State& state)
{
    const UcharMat m = noisyMask(640, 480, 80);
    for (auto _ : state)
        benchmark::DoNotOptimize(m.erode(int(state.range(0))).constData());
    state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_Erode)->Arg(3)->Arg(5)->Unit(benchmark::kMillisecond);

void BM_Dilate(benchmark::State& state)
{
    const UcharMat m = noisyMask(640, 480, 10);
    for (auto _ : state)
        benchmark::DoNotOptimize(m.dilate(int(state.range(0))).constData());
    state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_Dilate)->Arg(3)->Arg(5)->Unit(benchmark::kMillisecond);

void BM_DiffAbs(benchmark::State& state)
{
    // Both masks draw the same numbers from the same seed, so every element set in b is also set
    // in a. They differ only where the draw is 30 to 49, about a fifth of the elements, and there
    // by 255.
    const UcharMat a = noisyMask(640, 480, 50);
    const UcharMat b = noisyMask(640, 480, 30);
    double meanAll = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(UcharMat::diffAbs(a, b, 10, &meanAll).constData());
    state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_DiffAbs)->Unit(benchmark::kMillisecond);

void BM_HeatMapImage(benchmark::State& state)
{
    const UcharMat m = noisyMask(640, 480, 50);
    for (auto _ : state)
        benchmark::DoNotOptimize(m.toHeatMapImage().constBits());
    state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_HeatMapImage)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
