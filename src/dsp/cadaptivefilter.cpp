/*
 * Tracks a sinusoid at a set frequency and subtracts it from the signal, nudging its estimate by a
 * bounded step per sample.
 */
#include "dsp/cadaptivefilter.h"

#include <cmath>
#include <numbers>

CAdaptiveFilter::CAdaptiveFilter(float rate, float freq, int factor)
    : AbstractFilter(FIR, QStringLiteral("Adapt")), k(factor)
{
    // Set() reads k for the limit, so k is initialised first.
    Set(rate, freq);
}

void CAdaptiveFilter::Set(float rate, float freq)
{
    fs = rate;
    f = freq;
    active = rate > 0.0f && std::isfinite(rate) && std::isfinite(freq);
    c2 = active ? 2.0 * std::cos(2.0 * std::numbers::pi * double(freq) / double(rate)) : 0.0;
    limit = double(k) * double(freq) / std::sqrt(2.0) / 50.0;
    lastInput = predicted = previous = 0.0;
}

void CAdaptiveFilter::Reset()
{
    lastInput = predicted = previous = 0.0;
}

float CAdaptiveFilter::InternalProcess(float x)
{
    if (!active)
        return x;
    const double in = double(x);
    // Comparing successive residuals cancels a constant offset.
    const double e = (in - predicted) - (lastInput - previous);
    const double step = std::min(limit, double(std::fabs(float(e))) / double(1.41421354f));
    const double r = e < 0 ? predicted - step : predicted + step;
    const float out = float(in - r);
    // Sinusoid recurrence s[n+1] = 2 cos(w) s[n] - s[n-1]; it needs the old previous, so this
    // precedes its update.
    predicted = c2 * r - previous;
    previous = r;
    lastInput = in;
    return out;
}
