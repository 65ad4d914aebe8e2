#include "dsp/butterworthfilter.h"

#include "dsp/iirfilter.h"

#include <cmath>
#include <memory>
#include <numbers>

namespace {

bool cutoffUsable(float f, float fs)
{
    return std::isfinite(f) && std::isfinite(fs) && fs > 0.0f && f > 0.0f && f < fs / 2.0f;
}

// p(z^-1) of degree <= 2 with z^-1 replaced by N/D (both first degree), times D^2:
// sum c[i] * N^i * D^(2-i), as five coefficients of z^-1 (the last two stay 0 here).
void substituteFirst(const double c[5], double g0, double g1, double alpha, double out[5])
{
    // D = 1 + alpha z^-1, N = g0 + g1 z^-1
    const double d2[3] = {1.0, 2.0 * alpha, alpha * alpha};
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
    switch (type) {
    case LowPass:
        firstStage = design(LowPass, order, fs, f1);
        break;
    case HighPass:
        secondStage = design(HighPass, order, fs, f2);
        break;
    case BandPass:
        firstStage = design(HighPass, order, fs, f1);
        secondStage = design(LowPass, order, fs, f2);
        break;
    case BandStop:
        firstStage = design(LowPass, order, fs, f1);
        secondStage = design(HighPass, order, fs, f2);
        break;
    }
    firstBuilt = firstStage != nullptr;
    secondBuilt = secondStage != nullptr;
}

ButterworthFilter::~ButterworthFilter()
{
    delete firstStage;
    delete secondStage;
}

IIRFilter* ButterworthFilter::design(FilterTypeEnum type, int order, float fs, float f)
{
    // A cut-off at 0 or at fs/2 has no finite design: that stage is simply off.
    if (!cutoffUsable(f, fs))
        return nullptr;
    QList<QList<float>> sections;
    float gain = 1.0f;
    Butter(&sections, &gain, type, order, f, f, fs);
    return new IIRFilter(&sections, gain);
}

void ButterworthFilter::Reset()
{
    if (firstStage)
        firstStage->Reset();
    if (secondStage)
        secondStage->Reset();
}

float ButterworthFilter::InternalProcess(float x)
{
    switch (filterType) {
    case LowPass:
        return firstStage ? firstStage->InternalProcess(x) : x;
    case HighPass:
        return secondStage ? secondStage->InternalProcess(x) : x;
    case BandPass:
    case BandStop:
        if (firstStage)
            x = firstStage->InternalProcess(x);
        if (secondStage)
            x = secondStage->InternalProcess(x);
        return x;
    default:
        return x;
    }
}

void ButterworthFilter::Butter(QList<QList<float>>* sections, float* gain, FilterTypeEnum type, int order,
                               float f, float f2, float fs)
{
    if (!sections || !gain)
        return;
    int N = order + (order % 2);
    if (N > maxOrder)
        N = maxOrder;
    const int n = N / 2;
    *gain = 1.0f;
    for (int k = 0; k < n; ++k)
        sections->append(QList<float>{1, 0, 0, 1, 0, 0});
    if (type != LowPass && type != HighPass)
        return;
    if (N < 2 || !cutoffUsable(f, fs))
        return;

    const float F = type == LowPass ? f : fs - f;
    const float nu = F / fs;
    const float w = float(std::tan(std::numbers::pi * double(nu)));

    float g = 1.0f;
    for (int k = 0; k < n; ++k) {
        const double theta = double(2 * k + 1) * std::numbers::pi / double(2 * N);
        const float pr = -w * float(std::cos(theta));
        const float pi = w * float(std::sin(theta));
        const float oneMinus = 1.0f - pr;
        const float den = oneMinus * oneMinus + pi * pi;
        const float zr = (1.0f - pr * pr - pi * pi) / den;
        const float zi = 2.0f * pi / den;

        double A[5] = {1.0, -2.0 * double(zr), double(zr * zr + zi * zi), 0.0, 0.0};
        const double S = A[0] + A[1] + A[2];
        double B[5] = {S / 4.0, S / 2.0, S / 4.0, 0.0, 0.0};

        if (type == HighPass)
            FilterTransform(1, double(nu), double(f) / double(fs), double(f2) / double(fs), HighPass, &B, &A);

        const double gk = B[0];
        if (gk != 0.0) {
            B[1] /= gk;
            B[2] /= gk;
        }
        (*sections)[k] = QList<float>{1.0f, float(B[1]), float(B[2]), float(A[0]), float(A[1]), float(A[2])};
        g *= float(gk);
    }
    *gain = g;
}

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
        alpha = -std::sin(pi * (p - f1)) / std::sin(pi * (p + f1));
        g0 = alpha;
        g1 = 1.0;
        break;
    case HighPass:
        alpha = -std::cos(pi * (p + f1)) / std::cos(pi * (p - f1));
        g0 = -alpha;
        g1 = -1.0;
        break;
    case BandPass: {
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
    count = qMin<int>(count, int(qMin(b.size(), a.size())));
    if (count <= 0)
        return (type == BandPass || type == BandStop) ? 5 : 3;
    auto bb = std::make_unique<double[][5]>(count);
    auto aa = std::make_unique<double[][5]>(count);
    for (int s = 0; s < count; ++s) {
        for (int i = 0; i < 5; ++i) {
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
