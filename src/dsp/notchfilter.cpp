/*
 * Designs a second-order notch, or the peak that complements it, and runs the notch one sample at
 * a time. section() does the design in one place; the constructor loads its result into the
 * cascade, while Calculate() hands it out rounded to float. A notch whose parameters were refused
 * never sets built and passes samples through.
 */
#include "dsp/notchfilter.h"

#include <cmath>
#include <numbers>

NotchFilter::NotchFilter(float fs, float f0, float width, QObject* parent)
    : AbstractFilter(IIR, QStringLiteral("NotchFilter"), parent)
{
    // Outside 0 < f0 < fs/2 there is no notch to make (and f0 = 0 divides by zero): stay off.
    if (!(fs > 0.0f) || !(f0 > 0.0f) || !(f0 < fs / 2.0f) || !std::isfinite(fs))
        return;
    const float spread = std::fabs(width);
    if (!(spread > 0.0f) || !(spread < fs / 3.0f))
        return;
    BiquadSection s;
    section(&s, BandStop, fs, f0, width);
    filter = BiquadCascade({s});
    built = true;
}

void NotchFilter::Reset()
{
    filter.reset();
}

float NotchFilter::InternalProcess(float x)
{
    return built ? float(filter.step(double(x))) : x;
}

bool NotchFilter::section(BiquadSection* out, FilterTypeEnum type, float fs, float f0, float width)
{
    if (!out || (type != BandStop && type != BandPass))
        return false;
    const double x = double(f0) / double(fs);
    // Pole radius: a width of 1 at 250 Hz gives 0.988, and a wider notch moves the poles inwards.
    const float R = float(1.0 - 3.0 * std::fabs(double(width)) / double(fs));
    const double c = std::cos(2.0 * std::numbers::pi * x);
    const double a1 = -2.0 * double(R) * c;
    const double r2 = double(R) * double(R);
    // Denominator over numerator at 0 Hz, so that the notch has gain 1 there.
    const float K = float((1.0 + a1 + r2) / (2.0 - 2.0 * c));
    out->a1 = a1;
    out->a2 = r2;
    if (type == BandStop) {
        out->b0 = double(K);
        out->b1 = -2.0 * double(K) * c;
        out->b2 = double(K);
    } else {
        // These are the denominator coefficients minus the notch's numerator, so peak and notch
        // add up to the input.
        out->b0 = 1.0 - double(K);
        out->b1 = 2.0 * c * (double(K) - double(R));
        out->b2 = r2 - double(K);
    }
    return true;
}

void NotchFilter::Calculate(QList<float>* b, QList<float>* a, FilterTypeEnum type, float fs, float f0, float width)
{
    BiquadSection s;
    if (!b || !a || !section(&s, type, fs, f0, width))
        return;
    if (b->size() < 3)
        b->resize(3, 0.0f);
    if (a->size() < 3)
        a->resize(3, 0.0f);
    (*a)[0] = 1.0f;
    (*a)[1] = float(s.a1);
    (*a)[2] = float(s.a2);
    (*b)[0] = float(s.b0);
    (*b)[1] = float(s.b1);
    (*b)[2] = float(s.b2);
}
