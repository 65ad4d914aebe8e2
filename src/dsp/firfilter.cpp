/*
 * Builds order / 2 second-order sections and passes each sample through them in turn, every
 * section keeping its own history in states. Without sections a sample comes out unchanged.
 */
#include "dsp/firfilter.h"

#include <cmath>
#include <numbers>

FIRfilter::FIRfilter(FilterTypeEnum type, WindowTypeEnum, int ord, float fs, float f, QObject* parent)
    : AbstractFilter(FIR, QStringLiteral("FIRFilter"), parent)
{
    // An odd order is rounded up, so 3 becomes 4 and gives two sections.
    order = ord + (ord % 2);
    // Like the live cascade, a cut-off outside (0, fs/2) leaves the filter off.
    if (order <= 0 || !std::isfinite(f) || !std::isfinite(fs) || !(f > 0.0f) || !(f < fs / 2.0f))
        return;
    // A high-pass is designed as the low-pass at the mirrored frequency, then mirrored back by
    // negating the odd-delay coefficients. With fs 250, a cut-off of 10 is designed at 115.
    const float design = type == HighPass ? fs / 2.0f - f : f;
    const int n = order / 2;
    const double t = std::tan(std::numbers::pi * double(design) / double(fs));
    const double t2 = t * t;
    for (int i = 0; i < n; ++i) {
        const double s = std::sin(double(2 * i + 1) * std::numbers::pi / double(4 * n));
        const double d = 1.0 + 2.0 * t * s + t2;
        QList<double> c{t2, 2.0 * t2, t2, 2.0 * (1.0 - t2), -(1.0 - 2.0 * t * s + t2)};
        if (d != 0.0) {
            for (double& v : c)
                v /= d;
        }
        if (type == HighPass) {
            c[1] = -c[1];
            c[3] = -c[3];
        }
        coefficients.append(c);
        states.append(QList<double>(5, 0.0));
    }
}

void FIRfilter::Reset()
{
    for (QList<double>& s : states)
        s.fill(0.0);
}

float FIRfilter::InternalProcess(float x)
{
    for (qsizetype i = 0; i < coefficients.size(); ++i) {
        const double* c = coefficients[i].constData();
        double* s = states[i].data();
        const double in = double(x);
        s[0] = in;
        // The feedback coefficients are stored already negated, hence the plain sum.
        const double y = c[0] * in + c[1] * s[1] + c[2] * s[2] + c[3] * s[3] + c[4] * s[4];
        s[2] = s[1];
        s[1] = in;
        s[4] = s[3];
        s[3] = y;
        x = float(y);
    }
    return x;
}
