#pragma once

#include "ecg/samplesource.h"

#include <QList>

// The simple R-peak detector: the QRS energy of the band-passed signal (8-20 Hz, where the T wave, the baseline and
// the mains have little), its local maxima kept when they reach a part of the median height of the last beats,
// with a search back when a beat is overdue, and each beat placed on the extreme of its complex in the lead's own
// direction (found from the beats, so an inverted lead gives its R peaks too). Times are taken at the given
// sampling rate: a rodent's ECG is searched at a quarter of its rate, like the wavelet detector does.
class MedianPeakDetector
{
public:
    // Ascending sample indices of the R peaks. No peak is closer than `refractory` samples or 200 ms to the one
    // before. `polarity` is the direction of the R waves to take when the beats leave it open.
    QList<int> process(QList<float> samples, float samplingRate, int refractory, float polarity) const;
    QList<int> processSource(const SampleSource& source, float samplingRate, int refractory, float polarity) const;

    // Blocks of a long record are filtered on up to this many threads; the peaks do not depend on it.
    void setThreadCount(int count) { threads = count; }

private:
    int threads = 1;
};
