/*
 * Offers a list in memory as a block-wise source and spreads numbered jobs over a pool of threads.
 */
#include "ecg/samplesource.h"

#include <QThreadPool>

#include <algorithm>
#include <atomic>

SampleSource SampleSource::of(const QList<float>& samples)
{
    SampleSource source;
    source.count = samples.size();
    const float* data = samples.constData();
    source.read = [data](qint64 from, qint64 to, float* out) { std::copy(data + from, data + to, out); };
    return source;
}

int blockWorkers(int count, int threads)
{
    return std::max(1, std::min(threads, count));
}

void runBlocks(int count, int threads, const std::function<void(int)>& job)
{
    runBlocks(count, threads, [&job](int block, int) { job(block); });
}

void runBlocks(int count, int threads, const std::function<void(int, int)>& job)
{
    const int workers = blockWorkers(count, threads);
    if (workers <= 1) {
        for (int b = 0; b < count; ++b)
            job(b, 0);
        return;
    }
    // Each worker takes the next block as it becomes free: blocks near a noisy stretch cost more than others.
    QThreadPool pool;
    pool.setMaxThreadCount(workers);
    std::atomic<int> next{0};
    for (int w = 0; w < workers; ++w) {
        // The atomic counter hands each block to exactly one worker. The worker number is copied
        // because w changes while the tasks start; the rest is captured by reference, which holds
        // because waitForDone() returns before these locals go away.
        pool.start([&, w] {
            for (int b = next++; b < count; b = next++)
                job(b, w);
        });
    }
    pool.waitForDone();
}
