/*
 * Designs Butterworth filters and runs them sample by sample through up to two biquad cascades.
 * The constructor picks the stages and their cut-offs by filter type, and design() either yields
 * sections or an empty list that leaves a stage off. InternalProcess() then sends each sample
 * through the stages that its type uses, whose memory lasts until Reset(). Apart from that path,
 * Butter() exports a design as float lists, and FilterTransform() moves an existing low-pass
 * prototype to other cut-offs by replacing z^-1 in its coefficients.
 */
#include "dsp/butterworthfilter.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

bool cutoffUsable(float f, float fs)
{
    // Both edges are excluded: at fs = 250, a cut-off of 125 is refused. The finite checks also
    // keep NaN and infinity out of the design.
    return std::isfinite(f) && std::isfinite(fs) && fs > 0.0f && f > 0.0f && f < fs / 2.0f;
}

// p(z^-1) of degree <= 2 with z^-1 replaced by N/D (both first degree), times D^2:
// sum c[i] * N^i * D^(2-i), as five coefficients of z^-1 (the last two stay 0 here).
void substituteFirst(const double c[5], double g0, double g1, double alpha, double out[5])
{
    // D = 1 + alpha z^-1, N = g0 + g1 z^-1
    const double d2[3] = {1.0, 2.0 * alpha, alpha * alpha};
    // The product (g0 + g1 z^-1)(1 + alpha z^-1), sorted by power. The factor D^2 cancels only
    // because numerator and denominator both go through this same substitution.
    const double nd[3] = {g0, g0 * alpha + g1, g1 * alpha};
    const double n2[3] = {g0 * g0, 2.0 * g0 * g1, g1 * g1};
    for (int i = 0; i < 5; ++i)
        out[i] = 0.0;
    for (int i = 0; i < 3; ++i)
        out[i] = c[0] * d2[i] + c[1] * nd[i] + c[2] * n2[i];
}

// Same with N and D of second degree: sum c[i] * N^i * D^(2-i), five coefficients.
void substituteSecond(const double c[5], const double n[3], const double d[3], double out[5])
{
    // Polynomial product: powers i and j add up, so two second-degree factors fill r[0] to r[4].
    auto mul = [](const double* x, const double* y, double* r) {
        for (int i = 0; i < 5; ++i)
            r[i] = 0.0;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                r[i + j] += x[i] * y[j];
    };
    double dd[5], nd[5], nn[5];
    mul(d, d, dd);
    mul(n, d, nd);
    mul(n, n, nn);
    for (int i = 0; i < 5; ++i)
        out[i] = c[0] * dd[i] + c[1] * nd[i] + c[2] * nn[i];
}

} // namespace

ButterworthFilter::ButterworthFilter(FilterTypeEnum type, int order, float fs, float f1, float f2, QObject* parent)
    : AbstractFilter(IIR, QStringLiteral("ButterworthFilter"), parent), filterType(type)
{
    // A low-pass lives in firstStage and a high-pass in secondStage, and InternalProcess() relies
    // on the same assignment. The two switches must change together.
    switch (type) {
    case LowPass:
        firstStage = BiquadCascade(design(LowPass, order, fs, f1));
        break;
    case HighPass:
        secondStage = BiquadCascade(design(HighPass, order, fs, f2));
        break;
    case BandPass:
        firstStage = BiquadCascade(design(HighPass, order, fs, f1));
        secondStage = BiquadCascade(design(LowPass, order, fs, f2));
        break;
    case BandStop:
        firstStage = BiquadCascade(design(LowPass, order, fs, f1));
        secondStage = BiquadCascade(design(HighPass, order, fs, f2));
        break;
    }
    firstBuilt = !firstStage.isEmpty();
    secondBuilt = !secondStage.isEmpty();
}

std::vector<BiquadSection> ButterworthFilter::design(FilterTypeEnum type, int order, double fs, double f)
{
    // A cut-off at 0 or at fs/2 has no finite design: that stage is simply off.
    if (!cutoffUsable(float(f), float(fs)) || (type != LowPass && type != HighPass))
        return {};
    // Sections come in pole pairs, so an odd order is rounded up before the cap: 3 becomes 4, and
    // 25 becomes 26, then 20. Butter() repeats this rule to know how many sections to expect.
    const int n = qMin(order + (order % 2), int(maxOrder));
    return BiquadCascade::butterworth(type == HighPass, n, f, fs);
}

void ButterworthFilter::Reset()
{
    firstStage.reset();
    secondStage.reset();
}

float ButterworthFilter::InternalProcess(float x)
{
    switch (filterType) {
    case LowPass:
        return float(firstStage.step(double(x)));
    case HighPass:
        return float(secondStage.step(double(x)));
    case BandPass:
    case BandStop:
        // The value stays in double between the stages, unlike BiquadCascade::run(), which rounds
        // to single precision between cascades.
        return float(secondStage.step(firstStage.step(double(x))));
    default:
        return x;
    }
}

void ButterworthFilter::Butter(QList<QList<float>>* sections, float* gain, FilterTypeEnum type, int order,
                               float f, float /*f2*/, float fs)
{
    if (!sections || !gain)
        return;
    const int N = qMin(order + (order % 2), int(maxOrder));
    const int n = N / 2;
    *gain = 1.0f;
    // Start with sections that pass the signal unchanged. If the design yields nothing, as for a
    // band type or an unusable cut-off, they remain, with gain 1. The list should be empty on
    // entry, because entries 0 to n - 1 are overwritten below.
    for (int k = 0; k < n; ++k)
        sections->append(QList<float>{1, 0, 0, 1, 0, 0});
    const std::vector<BiquadSection> designed = design(type, order, fs, f);
    if (int(designed.size()) != n)
        return;
    double g = 1.0;
    for (int k = 0; k < n; ++k) {
        const BiquadSection& s = designed[size_t(k)];
        (*sections)[k] = QList<float>{1.0f, float(s.b1 / s.b0), float(s.b2 / s.b0), 1.0f, float(s.a1), float(s.a2)};
        // Each section was divided by its own b0, so the product restores the overall level: b0 of
        // 0.5 and 0.25 give a gain of 0.125. It is gathered in double and rounded once.
        g *= s.b0;
    }
    *gain = float(g);
}

// Transforms the sections in place. The prototype cut-off p and the edges f1 and f2 are fractions
// of the sampling rate. Returns the coefficients per polynomial, 3 or 5, or -1 for an unknown
// type; with a null array only that number is returned.
int ButterworthFilter::FilterTransform(int count, double p, double f1, double f2, FilterTypeEnum type,
                                       double (*b)[5], double (*a)[5])
{
    if (type < LowPass || type > BandStop)
        return -1;
    if (!b || !a)
        count = 0;
    const double pi = std::numbers::pi;
    double nCoef[3] = {0, 0, 0};
    double dCoef[3] = {0, 0, 0};
    bool second = false;
    double alpha = 0, g0 = 0, g1 = 0;
    switch (type) {
    case LowPass:
        // With p equal to f1, alpha is 0 and z^-1 is replaced by itself, so the prototype comes
        // back unchanged.
        alpha = -std::sin(pi * (p - f1)) / std::sin(pi * (p + f1));
        g0 = alpha;
        g1 = 1.0;
        break;
    case HighPass:
        // With p = f1 = 0.25, alpha is practically 0 and z^-1 becomes -z^-1: the odd coefficients
        // change sign, which mirrors low-pass into high-pass.
        alpha = -std::cos(pi * (p + f1)) / std::cos(pi * (p - f1));
        g0 = -alpha;
        g1 = -1.0;
        break;
    case BandPass: {
        // The band replacements are of second degree, so each second-order section becomes
        // fourth-order, with five coefficients.
        const double k = std::tan(pi * p) / std::tan(pi * (f2 - f1));
        const double beta = std::cos(pi * (f1 + f2)) / std::cos(pi * (f2 - f1));
        nCoef[0] = (1 - k) / (1 + k);
        nCoef[1] = 2 * beta * k / (1 + k);
        nCoef[2] = -1;
        dCoef[0] = 1;
        dCoef[1] = -2 * beta * k / (1 + k);
        dCoef[2] = (k - 1) / (k + 1);
        second = true;
        break;
    }
    case BandStop: {
        const double k = std::tan(pi * p) * std::tan(pi * (f2 - f1));
        const double beta = std::cos(pi * (f1 + f2)) / std::cos(pi * (f2 - f1));
        nCoef[0] = (1 - k) / (1 + k);
        nCoef[1] = -2 * beta / (1 + k);
        nCoef[2] = 1;
        dCoef[0] = 1;
        dCoef[1] = -2 * beta / (1 + k);
        dCoef[2] = (1 - k) / (1 + k);
        second = true;
        break;
    }
    }
    for (int s = 0; s < count; ++s) {
        double nb[5], na[5];
        if (second) {
            substituteSecond(b[s], nCoef, dCoef, nb);
            substituteSecond(a[s], nCoef, dCoef, na);
        } else {
            substituteFirst(b[s], g0, g1, alpha, nb);
            substituteFirst(a[s], g0, g1, alpha, na);
        }
        // Scaling both polynomials by the same a0 leaves the transfer function as it is.
        const double a0 = na[0];
        for (int i = 0; i < 5; ++i) {
            b[s][i] = a0 != 0.0 ? nb[i] / a0 : nb[i];
            a[s][i] = a0 != 0.0 ? na[i] / a0 : na[i];
        }
        a[s][0] = 1.0;
    }
    return second ? 5 : 3;
}

int ButterworthFilter::FilterTransform(int count, double p, double f1, double f2, FilterTypeEnum type,
                                       QList<QList<double>>& b, QList<QList<double>>& a)
{
    if (type < LowPass || type > BandStop)
        return -1;
    // Only sections present in both lists are transformed; entries beyond count stay untouched.
    count = qMin<int>(count, int(qMin(b.size(), a.size())));
    if (count <= 0)
        return (type == BandPass || type == BandStop) ? 5 : 3;
    auto bb = std::make_unique<double[][5]>(count);
    auto aa = std::make_unique<double[][5]>(count);
    for (int s = 0; s < count; ++s) {
        for (int i = 0; i < 5; ++i) {
            // Short rows are padded with zeros. On return each transformed row holds five values,
            // even where the result is 3.
            bb[s][i] = i < b[s].size() ? b[s][i] : 0.0;
            aa[s][i] = i < a[s].size() ? a[s][i] : 0.0;
        }
    }
    const int r = FilterTransform(count, p, f1, f2, type, bb.get(), aa.get());
    for (int s = 0; s < count; ++s) {
        b[s] = QList<double>(bb[s], bb[s] + 5);
        a[s] = QList<double>(aa[s], aa[s] + 5);
    }
    return r;
}
