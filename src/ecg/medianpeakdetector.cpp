#include "ecg/medianpeakdetector.h"

#include "core/otmath.h"
#include "dsp/datafiltertool.h"

QList<int> MedianPeakDetector::process(QList<float> samples, float samplingRate, int refractory, float polarity) const
{
    QList<float> filtered = DataFilterTool::process(samples, samplingRate, 0.0f, 0.5f, 0.0f);
    const float threshold = median(filtered);
    QList<int> found;
    const qsizetype n = filtered.size();
    if (n >= 2) {
        bool rising = filtered[1] * polarity > filtered[0] * polarity;
        int counter = 0;
        for (qsizetype i = 1; i < n; ++i) {
            const float cur = filtered[i] * polarity;
            const float prev = filtered[i - 1] * polarity;
            if (counter > 0) {
                --counter;
            } else if (cur <= threshold) {
                continue;
            } else if (rising && cur < prev) {
                found.append(int(i));
                rising = false;
                counter = refractory;
            } else {
                rising = cur >= prev;
            }
        }
    }
    QList<int> accepted;
    for (qsizetype k = 1; k < found.size(); ++k) {
        const int d = found[k] - found[k - 1];
        if (d >= MinDistance && d <= MaxDistance)
            accepted.append(found[k]);
    }
    return accepted;
}
