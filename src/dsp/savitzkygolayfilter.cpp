/*
 * Averages a sliding window of samples, one mean out per value in; Reset empties the ring and
 * returns its write position to the start.
 */
#include "dsp/savitzkygolayfilter.h"

SavitzkyGolayFilter::SavitzkyGolayFilter(int length, QObject* parent)
    : AbstractFilter(FIR, QStringLiteral("SavitzkyGolay"), parent), windowLength(length)
{
}

void SavitzkyGolayFilter::Reset()
{
    history.clear();
    oldest = 0;
}

float SavitzkyGolayFilter::InternalProcess(float x)
{
    const float v = (absolute && x < 0.0f) ? -x : x;
    if (windowLength < 2)
        return v;
    const size_t n = size_t(windowLength);
    // A windowLength lowered between calls leaves more values than slots, so collecting starts
    // again.
    if (history.size() > n)
        Reset();
    if (history.size() < n) {
        history.push_back(v);
    } else {
        history[oldest] = v;
        oldest = (oldest + 1) % n;
    }
    // Summed oldest first, every time, as a plain single-precision mean.
    const size_t count = history.size();
    // Slot 0 is the oldest until the ring is full.
    const size_t start = count < n ? 0 : oldest;
    float sum = 0.0f;
    for (size_t i = 0; i < count; ++i) {
        size_t k = start + i;
        if (k >= count)
            k -= count;
        sum += history[k];
    }
    return sum / float(count);
}
