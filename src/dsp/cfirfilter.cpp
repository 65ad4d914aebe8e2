/*
 * Builds a Butterworth-type filter as second-order sections and runs them in series. The
 * constructor fills one coefficient row and one state row per section, and InternalProcess() feeds
 * each output to the next section. If the constructor returns early, there are no sections and
 * samples pass unchanged.
 */
#include "dsp/cfirfilter.h"

#include <cmath>
#include <numbers>

CFIRFilter::CFIRFilter(int type, float freq, int ord, float fs, int mir, QObject* parent)
    : AbstractFilter(FIR, QStringLiteral("CFIR"), parent)
{
    if (!std::isfinite(freq) || !std::isfinite(fs) || freq < 0.01f || freq >= fs / 2.0f)
        return;
    const float designFrequency = (mir != 0 && type == HighPass) ? fs / 2.0f - freq : freq;
    // Beyond ten sections the rounding between them grows without bound: orders are capped as
    // the Butterworth design caps them.
    ord = qMin(ord, int(maxOrder));
    filterType = type;
    order = ord;
    mirror = mir;
    frequency = designFrequency;

    // One section per pole pair, so an odd order is rounded down: 5 gives two sections.
    const int n = ord / 2;
    if (n <= 0)
        return;
    coefficients.resize(n);
    states.assign(n, std::array<double, 5>{0, 0, 0, 0, 0});

    // With one section at fs/4, t = 1, s = 0.7071 and d = 3.4142, so c[0] = 0.2929, c[3] = 0 and
    // c[4] = -0.1716.
    const double t = std::tan(std::numbers::pi * double(designFrequency) / double(fs));
    const double t2 = t * t;
    for (int i = 0; i < n; ++i) {
        const double s = std::sin(double(2 * i + 1) * std::numbers::pi / double(4 * n));
        const double d = 1.0 + 2.0 * t * s + t2;
        std::array<double, 5> c{t2, 2.0 * t2, t2, 2.0 * (1.0 - t2), -(1.0 - 2.0 * t * s + t2)};
        if (d != 0.0) {
            for (double& v : c)
                v /= d;
        }
        // Flipping the odd delays mirrors the response about fs/4. At fs = 250 and freq = 40 the
        // design is made at 85, and lands back on 40.
        if (type == HighPass && mir != 0) {
            c[1] = -c[1];
            c[3] = -c[3];
        }
        coefficients[i] = c;
    }
}

void CFIRFilter::Reset()
{
    for (auto& s : states)
        s.fill(0.0);
}

float CFIRFilter::InternalProcess(float x)
{
    const size_t n = coefficients.size();
    for (size_t i = 0; i < n; ++i) {
        const double* c = coefficients[i].data();
        double* s = states[i].data();
        const double in = double(x);
        s[0] = in;
        double y = c[0] * in;
        y += c[1] * s[1];
        y += c[2] * s[2];
        y += c[3] * s[3];
        y += c[4] * s[4];
        // Shift the older value first, or s[1] would be lost.
        s[2] = s[1];
        s[1] = in;
        s[4] = s[3];
        s[3] = y;
        x = float(y);
    }
    return x;
}

std::optional<std::vector<BiquadSection>> CFIRFilter::biquadSections() const
{
    // c3 and c4 carry the sign for addition
    std::vector<BiquadSection> sections;
    sections.reserve(coefficients.size());
    for (const std::array<double, 5>& c : coefficients)
        sections.push_back({c[0], c[1], c[2], -c[3], -c[4]});
    return sections;
}
