#include "ecg/cwt.h"

#include "dsp/widevectors.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

double scaleFactor(int kind, double w0)
{
    switch (kind) {
    case CWT::MHAT:
        return 0.22222;
    case CWT::INV:
        return 0.15833;
    case CWT::MORL:
    case CWT::MPOW:
        return 1.0;
    case CWT::MCOMP:
        return 0.1589 * w0;
    case CWT::GAUS:
        return 0.2;
    case CWT::GAUS1:
        return 0.16;
    case CWT::GAUS2:
        return 0.224;
    case CWT::GAUS3:
        return 0.272;
    case CWT::GAUS4:
        return 0.316;
    case CWT::GAUS5:
        return 0.354;
    case CWT::GAUS6:
        return 0.388;
    case CWT::GAUS7:
        return 0.42;
    default:
        return 0.0;
    }
}

// Kernels that are even (+1) or odd (-1) in t let the convolution fold its two sides.
int parity(int kind)
{
    switch (kind) {
    case CWT::MHAT:
    case CWT::GAUS:
    case CWT::GAUS2:
    case CWT::GAUS4:
    case CWT::GAUS6:
        return 1;
    case CWT::INV:
    case CWT::GAUS1:
    case CWT::GAUS3:
    case CWT::GAUS5:
    case CWT::GAUS7:
        return -1;
    default:
        return 0;
    }
}

// Outputs per block of the transform: a block's window of samples stays in the cache while its taps are added.
constexpr int Block = 2048;

typedef double v4d __attribute__((vector_size(32)));

// By reference: a wide vector passed by value would change the calling convention between the two variants.
[[gnu::always_inline]] inline void load4(v4d& v, const double* p)
{
    std::memcpy(&v, p, sizeof v);
}

[[gnu::always_inline]] inline void store4(double* p, const v4d& v)
{
    std::memcpy(p, &v, sizeof v);
}

// Twenty-four outputs, six registers of four, stay in registers while all their taps are added: a tap costs two
// loads a register and no store.
constexpr int GroupVectors = 6;
constexpr int Group = 4 * GroupVectors;

// y[a] = sum over t of k[t] * x[a + t], t = -pad ... pad, for V vectors of outputs from y; with a fold for even
// (+1) and odd (-1) kernels. Each output adds its taps in the order of the plain loop: the centre tap first (or
// 0 then every tap from -pad), then t = 1 ... pad.
template <int V>
[[gnu::always_inline]] inline void convolveGroup(const double* __restrict x, const double* __restrict centre, int pad,
                                                 int sym, double* __restrict y)
{
    v4d s[V], v, w;
    if (sym != 0) {
        const double c0 = centre[0];
        for (int j = 0; j < V; ++j) {
            load4(v, x + 4 * j);
            s[j] = c0 * v;
        }
        if (sym > 0) {
            for (int t = 1; t <= pad; ++t) {
                const double c = centre[t];
                for (int j = 0; j < V; ++j) {
                    load4(v, x + 4 * j + t);
                    load4(w, x + 4 * j - t);
                    s[j] += c * (v + w);
                }
            }
        } else {
            for (int t = 1; t <= pad; ++t) {
                const double c = centre[t];
                for (int j = 0; j < V; ++j) {
                    load4(v, x + 4 * j + t);
                    load4(w, x + 4 * j - t);
                    s[j] += c * (v - w);
                }
            }
        }
    } else {
        for (int j = 0; j < V; ++j)
            s[j] = v4d{0.0, 0.0, 0.0, 0.0};
        for (int t = -pad; t <= pad; ++t) {
            const double c = centre[t];
            for (int j = 0; j < V; ++j) {
                load4(v, x + 4 * j + t);
                s[j] += c * v;
            }
        }
    }
    for (int j = 0; j < V; ++j)
        store4(y + 4 * j, s[j]);
}

// The last outputs, fewer than a group, as that many vectors.
template <int V>
[[gnu::always_inline]] inline void convolveRest(int vectors, const double* x, const double* centre, int pad, int sym,
                                                double* y)
{
    if (vectors == V)
        convolveGroup<V>(x, centre, pad, sym, y);
    else if constexpr (V > 1)
        convolveRest<V - 1>(vectors, x, centre, pad, sym, y);
}

// The outputs 0 ... count - 1, rounded up to whole vectors: x must be readable from -pad to the rounded count
// plus pad, y writable to the rounded count.
[[gnu::always_inline]] inline void convolveLoops(const double* x, const double* k, int pad, int sym, int count,
                                                 double* y)
{
    const double* centre = k + pad;
    int a = 0;
    for (; a + Group <= count; a += Group)
        convolveGroup<GroupVectors>(x + a, centre, pad, sym, y + a);
    if (a < count)
        convolveRest<GroupVectors>((count - a + 3) / 4, x + a, centre, pad, sym, y + a);
}

// The transformed values from the real (and imaginary) sums: a division of each by the root of the scale, after
// the wavelet's own factor.
[[gnu::always_inline]] inline void finishLoops(int wavelet, const double* __restrict re, const double* __restrict im,
                                               int count, double root, double* __restrict out)
{
    switch (wavelet) {
    case CWT::MORL:
        for (int a = 0; a < count; ++a)
            out[a] = re[a] * 0.3990434422338111 / root;
        break;
    case CWT::MPOW:
        for (int a = 0; a < count; ++a)
            out[a] = std::sqrt(re[a] * re[a] + im[a] * im[a]) * 0.3990434422338111 / root;
        break;
    case CWT::MCOMP:
        for (int a = 0; a < count; ++a)
            out[a] = std::sqrt(re[a] * re[a] + im[a] * im[a]) * 0.7512207717995425 / root;
        break;
    default:
        for (int a = 0; a < count; ++a)
            out[a] = re[a] / root;
        break;
    }
}

void convolvePlain(const double* x, const double* k, int pad, int sym, int count, double* y)
{
    convolveLoops(x, k, pad, sym, count, y);
}

void finishPlain(int wavelet, const double* re, const double* im, int count, double root, double* out)
{
    finishLoops(wavelet, re, im, count, root, out);
}

#if SIGMORA_WIDE_VARIANT
SIGMORA_WIDE void convolveWide(const double* x, const double* k, int pad, int sym, int count, double* y)
{
    convolveLoops(x, k, pad, sym, count, y);
}

SIGMORA_WIDE void finishWide(int wavelet, const double* re, const double* im, int count, double root, double* out)
{
    finishLoops(wavelet, re, im, count, root, out);
}
#endif

void convolve(const double* x, const double* k, int pad, int sym, int count, double* y)
{
#if SIGMORA_WIDE_VARIANT
    if (WideVectors::available()) {
        convolveWide(x, k, pad, sym, count, y);
        return;
    }
#endif
    convolvePlain(x, k, pad, sym, count, y);
}

void finish(int wavelet, const double* re, const double* im, int count, double root, double* out)
{
#if SIGMORA_WIDE_VARIANT
    if (WideVectors::available()) {
        finishWide(wavelet, re, im, count, root, out);
        return;
    }
#endif
    finishPlain(wavelet, re, im, count, root, out);
}

} // namespace

CWT::CWT() = default;

CWT::~CWT()
{
    CloseCWT();
}

void CWT::InitCWT(int n, int kind, double w0, double samplingRate)
{
    length = std::max(0, n);
    wavelet = kind;
    W0 = w0;
    if (samplingRate != 0.0)
        sr = samplingRate;
    result.clear();
    L = 0;
    truncated = false;
}

void CWT::CloseCWT()
{
    std::vector<double>().swap(kernelRe);
    std::vector<double>().swap(kernelIm);
    kernelL = -1;
    std::vector<double>().swap(result);
    for (std::vector<double>* buffer : {&head, &tail, &window, &carry, &sumRe, &sumIm})
        std::vector<double>().swap(*buffer);
    length = 0;
    L = 0;
}

double CWT::HzToScale(double frequency, double samplingRate, int kind, double w0)
{
    return samplingRate * scaleFactor(kind, w0) / frequency;
}

void CWT::ConvertName(std::wstring& name, int kind, double w0)
{
    switch (kind) {
    case MHAT:
        name += L"(mHat).w";
        break;
    case INV:
        name += L"(Inv).w";
        break;
    case MORL:
        name += L"(Morl).w";
        break;
    case MPOW:
        name += L"(MPow).w";
        break;
    case MCOMP:
        name += L"(MComp" + std::to_wstring(int(std::trunc(w0))) + L").w";
        break;
    case GAUS:
        name += L"(Gaussian).w";
        break;
    case GAUS1:
    case GAUS2:
    case GAUS3:
    case GAUS4:
    case GAUS5:
    case GAUS6:
    case GAUS7:
        name += L"(" + std::to_wstring(kind - GAUS) + L"Gauss).w";
        break;
    default:
        break;
    }
}

void CWT::CwtCreateFileHeader(const wchar_t*, _datahdr*, int, double) const
{
}

void CWT::psi(double t, double& re, double& im) const
{
    const double t2 = t * t;
    const double g = std::exp(-t2 / 2.0);
    im = 0.0;
    switch (wavelet) {
    case MHAT:
        re = (1.0 - t2) * g;
        break;
    case INV:
        re = t * g;
        break;
    case MORL:
        re = (std::cos(6.28 * t) - std::sin(6.28 * t)) * g;
        break;
    case MPOW:
        re = std::cos(6.28 * t) * g;
        im = std::sin(6.28 * t) * g;
        break;
    case MCOMP: {
        const double c = std::exp(-W0 * W0 / 2.0);
        re = (std::cos(W0 * t) - c) * g;
        im = (std::sin(W0 * t) - c) * g;
        break;
    }
    case GAUS:
        re = g;
        break;
    case GAUS1:
        re = -t * g;
        break;
    case GAUS2:
        re = (t2 - 1.0) * g;
        break;
    case GAUS3:
        re = (3.0 * t - t2 * t) * g;
        break;
    case GAUS4:
        re = (t2 * t2 - 6.0 * t2 + 3.0) * g;
        break;
    case GAUS5:
        re = (-t2 * t2 * t + 10.0 * t2 * t - 15.0 * t) * g;
        break;
    case GAUS6:
        re = (t2 * t2 * t2 - 15.0 * t2 * t2 + 45.0 * t2 - 15.0) * g;
        break;
    case GAUS7:
        re = (-t2 * t2 * t2 * t + 21.0 * t2 * t2 * t - 105.0 * t2 * t + 105.0 * t) * g;
        break;
    default:
        re = 0.0;
        break;
    }
}

double* CWT::CwtTrans(const double* samples, double frequency, bool mirror, double leftValue, double rightValue)
{
    if (length <= 0 || !samples)
        return result.empty() ? nullptr : result.data();
    result.resize(size_t(length));
    transform(samples, result.data(), frequency, mirror, leftValue, rightValue);
    return result.data();
}

void CWT::CwtTransInPlace(double* samples, double frequency, bool mirror, double leftValue, double rightValue)
{
    if (length > 0 && samples)
        transform(samples, samples, frequency, mirror, leftValue, rightValue);
}

void CWT::CwtTransTo(const double* samples, double* out, double frequency, bool mirror, double leftValue,
                     double rightValue)
{
    if (length > 0 && samples && out)
        transform(samples, out, frequency, mirror, leftValue, rightValue);
}

void CWT::buildKernel(double s)
{
    const int n = length;
    if (values.kind != wavelet || values.scale != s || values.w0 != W0) {
        values = Values{wavelet, s, W0, {}, {}, {}, {}, -1};
        kernelL = -1;
    }
    auto positive = [&](int j) {
        while (int(values.re.size()) <= j) {
            double re = 0.0, im = 0.0;
            psi(double(values.re.size()) / s, re, im);
            values.re.push_back(re);
            values.im.push_back(im);
        }
    };
    // Positive side of the kernel, cut once sixteen of its values have become negligible.
    truncated = false;
    L = n;
    if (values.cut >= 0 && values.cut < n) {
        L = values.cut;
        truncated = true;
    } else {
        int small = 0;
        for (int j = 0; j < n; ++j) {
            positive(j);
            if (std::fabs(values.re[size_t(j)]) < 1e-7 && ++small == 16) {
                L = j;
                truncated = true;
                values.cut = j;
                break;
            }
        }
    }
    positive(std::max(0, L - 1));
    while (int(values.negRe.size()) < L) {
        double re = 0.0, im = 0.0;
        psi(-double(values.negRe.size()) / s, re, im);
        values.negRe.push_back(re);
        values.negIm.push_back(im);
    }
    // The whole kernel, t = -(L - 1) ... L - 1 at index t + L - 1, unless the transform before had it.
    if (kernelL == L)
        return;
    kernelL = L;
    const int K = 2 * L - 1;
    kernelRe.assign(size_t(K), 0.0);
    kernelIm.assign(size_t(K), 0.0);
    for (int t = 0; t < L; ++t) {
        kernelRe[size_t(L - 1 + t)] = values.re[size_t(t)];
        kernelIm[size_t(L - 1 + t)] = values.im[size_t(t)];
    }
    for (int i = 0; i <= L - 2; ++i) {
        kernelRe[size_t(i)] = values.negRe[size_t(L - 1 - i)];
        kernelIm[size_t(i)] = values.negIm[size_t(L - 1 - i)];
    }
}

void CWT::transform(const double* in, double* out, double frequency, bool mirror, double leftValue,
                    double rightValue)
{
    const int n = length;
    const double s = HzToScale(frequency, sr, wavelet, W0);
    buildKernel(s);
    const bool complex = isComplex();
    const int sym = complex ? 0 : parity(wavelet);
    const int pad = L - 1;

    // The output may be the input: every block is computed from a window of original values, those before
    // the block kept from the window before, the edges from copies taken at the start when they are one.
    const double first = in[0];
    const double last = in[n - 1];
    const double left = leftValue != 0.0 ? leftValue : first;
    const double right = rightValue != 0.0 ? rightValue : last;
    const int headCount = std::min(n, pad + 1);
    const int tailFrom = std::max(0, n - 1 - pad);
    const double* headValues = in;
    const double* tailValues = in + tailFrom;
    if (in == out) {
        head.assign(in, in + headCount);
        tail.assign(in + tailFrom, in + n);
        headValues = head.data();
        tailValues = tail.data();
    }
    const int block = std::min(Block, n);
    // The convolution works in whole vectors: the outputs past the block's end are computed from zeros and dropped.
    const int rounded = (block + 3) / 4 * 4;
    window.resize(size_t(rounded + 2 * pad));
    carry.resize(size_t(pad));
    sumRe.resize(size_t(rounded));
    sumIm.resize(complex ? size_t(rounded) : 0);
    double* w = window.data();
    const double root = std::sqrt(s);
    for (int b0 = 0; b0 < n; b0 += block) {
        const int b1 = std::min(n, b0 + block);
        const int count = b1 - b0;
        // Sample b0 - pad + k at k: the edge before the record, the carried values before the block, the
        // block and what follows it, the edge after the record.
        const int end = count + 2 * pad;
        const int before = std::clamp(pad - b0, 0, end);
        const int inside = std::clamp(n - b0 + pad, pad, end);
        int k = 0;
        if (mirror) {
            for (; k < before; ++k)
                w[k] = headValues[std::min(pad - b0 - k, headCount - 1)];
        } else {
            for (; k < before; ++k)
                w[k] = left;
        }
        for (; k < pad; ++k)
            w[k] = carry[size_t(k)];
        for (; k < inside; ++k)
            w[k] = in[b0 - pad + k];
        if (mirror) {
            for (; k < end; ++k)
                w[k] = tailValues[std::max(2 * n - 2 - (b0 - pad + k), tailFrom) - tailFrom];
        } else {
            for (; k < end; ++k)
                w[k] = right;
        }
        std::fill(w + end, w + (count + 3) / 4 * 4 + 2 * pad, 0.0);
        convolve(w + pad, kernelRe.data(), pad, sym, count, sumRe.data());
        if (complex)
            convolve(w + pad, kernelIm.data(), pad, 0, count, sumIm.data());
        if (b1 < n)
            std::copy(w + count, w + count + pad, carry.begin());
        finish(wavelet, sumRe.data(), complex ? sumIm.data() : nullptr, count, root, out + b0);
    }
}
