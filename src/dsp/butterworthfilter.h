#pragma once

#include "dsp/abstractfilter.h"

class IIRFilter;

// Classic digital Butterworth design (bilinear transform of the analog poles) with the standard
// spectral transformations; band types are two stages in series.
class ButterworthFilter : public AbstractFilter
{
    Q_OBJECT
public:
    // f1 is the cut-off of a low-pass, f2 that of a high-pass; band types use f1 as lower and f2
    // as upper edge. A stage whose cut-off is not strictly between 0 and fs/2 is left out.
    ButterworthFilter(FilterTypeEnum type, int order, float fs, float f1, float f2, QObject* parent = nullptr);
    ~ButterworthFilter() override;

    void Reset() override;
    float InternalProcess(float x) override;

    static void Butter(QList<QList<float>>* sections, float* gain, FilterTypeEnum type, int order,
                       float f, float f2, float fs);
    static int FilterTransform(int count, double prototype, double f1, double f2, FilterTypeEnum type,
                               double (*b)[5], double (*a)[5]);
    static int FilterTransform(int count, double prototype, double f1, double f2, FilterTypeEnum type,
                               QList<QList<double>>& b, QList<QList<double>>& a);

    IIRFilter* firstStage = nullptr;
    IIRFilter* secondStage = nullptr;
    bool firstBuilt = false;
    bool secondBuilt = false;
    qint32 filterType = LowPass;

    static constexpr qint32 maxOrder = 20;

private:
    static IIRFilter* design(FilterTypeEnum type, int order, float fs, float f);
};
