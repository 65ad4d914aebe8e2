#include "dsp/biquadcascade.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

BiquadCascade::BiquadCascade(std::vector<BiquadSection> sections)
    : m_sections(std::move(sections)), m_running(m_sections), m_state(m_sections.size())
{
    double gain = 1.0;
    bool unit = !m_sections.empty();
    for (const BiquadSection& s : m_sections) {
        unit = unit && s.b0 != 0.0 && s.b0 == s.b2 && std::isfinite(s.b0);
        gain *= s.b0;
    }
    // Inside the cascade the signal then runs 1/gain times larger: keep well clear of overflow.
    if (!unit || !(std::fabs(gain) > 1e-200) || !std::isfinite(gain))
        return;
    for (BiquadSection& s : m_running) {
        s.b1 /= s.b0;
        s.b0 = 1.0;
        s.b2 = 1.0;
    }
    m_gain = gain;
    m_unit = true;
}

void BiquadCascade::reset()
{
    for (State& z : m_state)
        z = State();
}

double BiquadCascade::magnitudeAt(double fraction) const
{
    const std::complex<double> z1 = std::polar(1.0, -2.0 * std::numbers::pi * fraction);
    const std::complex<double> z2 = z1 * z1;
    std::complex<double> h = 1.0;
    for (const BiquadSection& s : m_sections)
        h *= (s.b0 + s.b1 * z1 + s.b2 * z2) / (1.0 + s.a1 * z1 + s.a2 * z2);
    return std::abs(h);
}

std::vector<BiquadSection> BiquadCascade::butterworth(bool highPass, int order, double f, double fs)
{
    std::vector<BiquadSection> result;
    if (!(fs > 0) || !(f > 0) || !(f < fs / 2) || !std::isfinite(fs))
        return result;
    const int n = order / 2;
    // Pre-warped analog cut-off; the bilinear transform maps the analog pole p to (1 + p)/(1 - p).
    const double w = std::tan(std::numbers::pi * f / fs);
    for (int k = 0; k < n; ++k) {
        const double theta = double(2 * k + 1) * std::numbers::pi / double(4 * n);
        const double c = std::cos(theta); // the pole pair is w * (-cos theta +- j sin theta)
        // |1 - p|^2, |1 + p|^2 and Re((1 + p)(1 - conj p)) without cancellation for small w.
        const double d = 1.0 + 2.0 * w * c + w * w;
        const double e = 1.0 - 2.0 * w * c + w * w;
        BiquadSection s;
        s.a1 = -2.0 * (1.0 - w * w) / d;
        s.a2 = e / d;
        // Unit gain where the pass band is: |1 - z|^2 / 4 = w^2/d at 0 Hz, |1 + z|^2 / 4 = 1/d at fs/2.
        const double g = highPass ? 1.0 / d : w * w / d;
        s.b0 = g;
        s.b1 = highPass ? -2.0 * g : 2.0 * g;
        s.b2 = g;
        result.push_back(s);
    }
    return result;
}

namespace {

struct Flat
{
    std::vector<BiquadSection> sections;
    std::vector<double> z1, z2;
    std::vector<char> lastOfStage; // the stage's gain follows, then the value is rounded to float
    std::vector<double> gains;     // per section: the gain of the stage it ends, 1 elsewhere
};

// N unit sections (b0 = b2 = 1) with their state in registers: each section's recursion is the
// only chain from one sample to the next, so the sections of one sample overlap with the next.
template<int N>
void runUnit(Flat& f, const float* in, float* out, qsizetype count)
{
    const BiquadSection* s = f.sections.data();
    const char* last = f.lastOfStage.data();
    const double* gain = f.gains.data();
    double z1[N], z2[N];
    for (int k = 0; k < N; ++k) {
        z1[k] = f.z1[size_t(k)];
        z2[k] = f.z2[size_t(k)];
    }
    for (qsizetype i = 0; i < count; ++i) {
        float v = in[i];
        if (std::isfinite(v)) {
            double x = double(v);
#pragma GCC unroll 8
            for (int k = 0; k < N; ++k) {
                const double y = x + z1[k];
                z1[k] = (s[k].b1 * x + z2[k]) - s[k].a1 * y;
                z2[k] = x - s[k].a2 * y;
                x = y;
                if (last[k]) {
                    v = float(x * gain[k]);
                    // What is not finite passes the later stages as it is, as through Process().
                    if (!std::isfinite(v))
                        break;
                    x = double(v);
                }
            }
        }
        out[i] = v;
    }
    for (int k = 0; k < N; ++k) {
        f.z1[size_t(k)] = z1[k];
        f.z2[size_t(k)] = z2[k];
    }
}

// Any sections, the arithmetic of step().
void runAny(Flat& f, const float* in, float* out, qsizetype count)
{
    const size_t n = f.sections.size();
    for (qsizetype i = 0; i < count; ++i) {
        float v = in[i];
        if (std::isfinite(v)) {
            double x = double(v);
            for (size_t k = 0; k < n; ++k) {
                const BiquadSection& s = f.sections[k];
                const double y = s.b0 * x + f.z1[k];
                f.z1[k] = (s.b1 * x + f.z2[k]) - s.a1 * y;
                f.z2[k] = s.b2 * x - s.a2 * y;
                x = y;
                if (f.lastOfStage[k]) {
                    v = float(x * f.gains[k]);
                    if (!std::isfinite(v))
                        break;
                    x = double(v);
                }
            }
        }
        out[i] = v;
    }
}

} // namespace

void BiquadCascade::run(std::vector<BiquadCascade*>& chain, const float* in, float* out, qsizetype count)
{
    if (!in || !out || count <= 0)
        return;
    Flat f;
    bool unit = true;
    for (const BiquadCascade* cascade : chain) {
        const size_t n = cascade->m_running.size();
        // b0 = b2 = 1 multiplies exactly, so a unit stage gives the same numbers either way.
        unit = unit && (cascade->m_unit || n == 0);
        for (size_t k = 0; k < n; ++k) {
            f.sections.push_back(cascade->m_running[k]);
            f.z1.push_back(cascade->m_state[k].z1);
            f.z2.push_back(cascade->m_state[k].z2);
            f.lastOfStage.push_back(k + 1 == n);
            f.gains.push_back(k + 1 == n ? cascade->m_gain : 1.0);
        }
    }
    if (f.sections.empty()) {
        if (in != out)
            std::copy(in, in + count, out);
        return;
    }
    switch (unit ? f.sections.size() : 0) {
    case 1: runUnit<1>(f, in, out, count); break;
    case 2: runUnit<2>(f, in, out, count); break;
    case 3: runUnit<3>(f, in, out, count); break;
    case 4: runUnit<4>(f, in, out, count); break;
    case 5: runUnit<5>(f, in, out, count); break;
    case 6: runUnit<6>(f, in, out, count); break;
    case 7: runUnit<7>(f, in, out, count); break;
    case 8: runUnit<8>(f, in, out, count); break;
    default: runAny(f, in, out, count); break;
    }
    size_t at = 0;
    for (BiquadCascade* cascade : chain) {
        for (State& z : cascade->m_state) {
            z.z1 = f.z1[at];
            z.z2 = f.z2[at];
            ++at;
        }
    }
}
