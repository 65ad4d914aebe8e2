#include "dsp/notchfilter.h"

#include "dsp/iirfilter.h"

#include <cmath>
#include <numbers>

NotchFilter::NotchFilter(float fs, float f0, float width, QObject* parent)
    : AbstractFilter(IIR, QStringLiteral("NotchFilter"), parent)
{
    // Outside 0 < f0 < fs/2 there is no notch to make (and f0 = 0 divides by zero): stay off.
    if (!(fs > 0.0f) || !(f0 > 0.0f) || !(f0 < fs / 2.0f) || !std::isfinite(fs) || !std::isfinite(width))
        return;
    QList<float> b(3, 0.0f), a(3, 0.0f);
    Calculate(&b, &a, BandStop, fs, f0, width);
    filter = new IIRFilter(&b, &a);
    built = true;
}

NotchFilter::~NotchFilter()
{
    delete filter;
}

void NotchFilter::Reset()
{
    if (filter)
        filter->Reset();
}

float NotchFilter::InternalProcess(float x)
{
    return filter ? filter->InternalProcess(x) : x;
}

void NotchFilter::Calculate(QList<float>* b, QList<float>* a, FilterTypeEnum type, float fs, float f0, float width)
{
    if (!b || !a || (type != BandStop && type != BandPass))
        return;
    const double x = double(f0) / double(fs);
    const float R = float(1.0 - 3.0 * std::fabs(double(width)) / double(fs));
    const double c = std::cos(2.0 * std::numbers::pi * x);
    const double a1 = -2.0 * double(R) * c;
    const double r2 = double(R) * double(R);
    const float K = float((1.0 + a1 + r2) / (2.0 - 2.0 * c));
    if (b->size() < 3)
        b->resize(3, 0.0f);
    if (a->size() < 3)
        a->resize(3, 0.0f);
    (*a)[0] = 1.0f;
    (*a)[1] = float(a1);
    (*a)[2] = float(r2);
    if (type == BandStop) {
        (*b)[0] = K;
        (*b)[1] = float(-2.0 * double(K) * c);
        (*b)[2] = K;
    } else {
        (*b)[0] = float(1.0 - double(K));
        (*b)[1] = float(2.0 * c * (double(K) - double(R)));
        (*b)[2] = float(r2 - double(K));
    }
}
