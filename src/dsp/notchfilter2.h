#pragma once

#include "dsp/abstractfilter.h"

// Single second-order notch for mains suppression: zeros on the unit circle, poles just inside.
// No gain normalisation, so the pass band is slightly above 1.
class NotchFilter2 : public AbstractFilter
{
    Q_OBJECT
public:
    // Off (every sample passes) unless 0 < f0 < fs/2 and 0 < width < fs/3.
    NotchFilter2(float fs, float f0, float width, QObject* parent = nullptr);

    void Reset() override;
    float InternalProcess(float x) override;
    std::optional<std::vector<BiquadSection>> biquadSections() const override;

    bool isActive() const { return active; }

    double fs = 0, f0 = 0;
    double r = 0;
    double b0 = 1, b1 = 0, b2 = 0;
    double a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

private:
    bool active = false;
};
