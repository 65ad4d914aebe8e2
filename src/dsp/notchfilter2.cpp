#include "dsp/notchfilter2.h"

#include <cmath>
#include <numbers>

NotchFilter2::NotchFilter2(float rate, float centre, float width, QObject* parent)
    : AbstractFilter(IIR, QStringLiteral("N2"), parent), fs(rate), f0(centre)
{
    // A rate of 0 or below would give non-finite coefficients, and a centre outside (0, fs/2)
    // names no frequency the signal can hold: such a notch stays off. So does one whose width puts
    // the poles on or outside the unit circle (0 and below) or at or behind the origin (fs/3 on).
    if (!(rate > 0.0f) || !std::isfinite(rate) || !(centre > 0.0f) || !(centre < rate / 2.0f))
        return;
    if (!(width > 0.0f) || !(width < rate / 3.0f))
        return;
    const double w = 2.0 * std::numbers::pi * double(centre) / double(rate);
    const float spread = -3.0f * width;
    r = 1.0 + double(spread) / double(rate);
    b0 = 1.0;
    b1 = -2.0 * std::cos(w);
    b2 = 1.0;
    a1 = -2.0 * r * std::cos(w);
    a2 = r * r;
    active = std::isfinite(b1) && std::isfinite(a1) && std::isfinite(a2);
}

void NotchFilter2::Reset()
{
    x1 = x2 = y1 = y2 = 0.0;
}

float NotchFilter2::InternalProcess(float x)
{
    if (!active)
        return x;
    const double in = double(x);
    const double y = (b0 * in + b1 * x1) + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = in;
    y2 = y1;
    y1 = y;
    return float(y);
}

std::optional<std::vector<BiquadSection>> NotchFilter2::biquadSections() const
{
    if (!active)
        return std::vector<BiquadSection>();
    return std::vector<BiquadSection>{{b0, b1, b2, a1, a2}};
}
