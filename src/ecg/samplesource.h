#pragma once

#include <QList>
#include <QtGlobal>

#include <functional>

// The samples of one ECG channel, read a block at a time, so that the detectors never hold a whole day-long
// record twice. `read` is called from several threads at once and must be safe for that.
struct SampleSource
{
    qint64 count = 0;
    std::function<void(qint64 from, qint64 to, float* out)> read;

    // A source over samples in memory; the list must outlive the source.
    static SampleSource of(const QList<float>& samples);
};

// Runs job(0) ... job(count - 1) on up to `threads` threads and returns when all are done; with one thread, or
// one job, everything runs on the caller's thread in order. Jobs must not depend on each other.
void runBlocks(int count, int threads, const std::function<void(int)>& job);
// The same, each job told which worker runs it, 0 ... blockWorkers(count, threads) - 1, so that a worker can keep
// its buffers from one block to the next.
void runBlocks(int count, int threads, const std::function<void(int block, int worker)>& job);
int blockWorkers(int count, int threads);
