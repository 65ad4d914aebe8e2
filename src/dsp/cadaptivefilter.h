#pragma once

#include "dsp/abstractfilter.h"

// Adaptive canceller of a sinusoidal interference at f; kept for completeness, nothing builds it.
class CAdaptiveFilter : public AbstractFilter
{
public:
    CAdaptiveFilter(float fs, float f, int k);

    void Set(float fs, float f);

    void Reset() override;
    float InternalProcess(float x) override;

    float fs = 0, f = 0;
    qint32 k = 0;
    double c2 = 0, limit = 0;
    double lastInput = 0, predicted = 0, previous = 0;

private:
    bool active = false;
};
