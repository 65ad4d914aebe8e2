#pragma once

#include <QList>

// The simple R-peak detector: local maxima above the median of the high-passed signal, kept apart by a
// refractory count and accepted only at a plausible distance from the peak before.
class MedianPeakDetector
{
public:
    // Ascending sample indices of the accepted peaks.
    QList<int> process(QList<float> samples, float samplingRate, int refractory, float polarity) const;

    // The accepted distance to the previous peak, in samples whatever the sampling rate.
    static constexpr int MinDistance = 91;
    static constexpr int MaxDistance = 209;
};
