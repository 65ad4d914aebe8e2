#pragma once

#include "dsp/abstractfilter.h"
#include "dsp/biquadcascade.h"

// Narrow-band second-order notch with unit gain at 0 Hz; bandwidth width/fs. Runs in double
// precision, like the Butterworth stages it is chained with offline.
class NotchFilter : public AbstractFilter
{
    Q_OBJECT
public:
    // Off (every sample passes) unless 0 < f0 < fs/2 and 0 < |width| < fs/3: a wider notch puts its
    // poles at or behind the origin and, from 2fs/3 on, outside the unit circle.
    NotchFilter(float fs, float f0, float width, QObject* parent = nullptr);

    void Reset() override;
    float InternalProcess(float x) override;

    // Writes three coefficients into each list (grown to three when shorter). BandStop gives the
    // notch, BandPass the matching peak; other types leave the lists alone.
    static void Calculate(QList<float>* b, QList<float>* a, FilterTypeEnum type, float fs, float f0, float width);
    // The same design unrounded, normalised to a0 = 1; false for types other than the two above.
    static bool section(BiquadSection* out, FilterTypeEnum type, float fs, float f0, float width);

    BiquadCascade filter;
    qint32 filterType = BandStop;
    bool built = false;
};
