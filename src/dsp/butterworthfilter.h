#pragma once

#include "dsp/abstractfilter.h"
#include "dsp/biquadcascade.h"

// Classic digital Butterworth design (bilinear transform of the analog poles); band types are two
// stages in series. Designed and run in double precision: at cut-offs far below the sampling rate
// the poles sit so close to 1 that single precision moves them, or past it.
class ButterworthFilter : public AbstractFilter
{
    Q_OBJECT
public:
    // f1 is the cut-off of a low-pass, f2 that of a high-pass; band types use f1 as lower and f2
    // as upper edge. A stage whose cut-off is not strictly between 0 and fs/2 is left out.
    ButterworthFilter(FilterTypeEnum type, int order, float fs, float f1, float f2, QObject* parent = nullptr);

    void Reset() override;
    float InternalProcess(float x) override;

    // The design rounded to single precision: unit-gain sections (1, b1, b2, 1, a1, a2) and their
    // common gain.
    static void Butter(QList<QList<float>>* sections, float* gain, FilterTypeEnum type, int order,
                       float f, float f2, float fs);
    static int FilterTransform(int count, double prototype, double f1, double f2, FilterTypeEnum type,
                               double (*b)[5], double (*a)[5]);
    static int FilterTransform(int count, double prototype, double f1, double f2, FilterTypeEnum type,
                               QList<QList<double>>& b, QList<QList<double>>& a);

    BiquadCascade firstStage;
    BiquadCascade secondStage;
    bool firstBuilt = false;
    bool secondBuilt = false;
    qint32 filterType = LowPass;

    static constexpr qint32 maxOrder = 20;

private:
    static std::vector<BiquadSection> design(FilterTypeEnum type, int order, double fs, double f);
};
