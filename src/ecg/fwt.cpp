#include "ecg/fwt.h"

#include "dsp/widevectors.h"

#include <QFile>
#include <QString>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <vector>

namespace {

// Index k of a band of length N: a negative one is reflected, one past the end is taken as N - 2.
// Very short bands are held inside the band as well.
inline int boundary(int k, int N)
{
    if (k < 0)
        k = -k;
    else if (k >= N)
        k = N - 2;
    if (k >= N)
        k = N - 1;
    return k < 0 ? 0 : k;
}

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

// One filter of a polyphase step: out[i] = sum over taps of f[t] * x[2i + t - offset]. Inside the band eight
// outputs, two registers of four, are summed at a time from the even and the odd samples (x[2k] and x[2k + 1]),
// each output's taps in the same order as one by one.
[[gnu::always_inline]] inline void analyseLoops(const FWT::Filter& f, const double* x, int N, const double* even,
                                                const double* odd, double* out)
{
    const int half = N / 2;
    const int len = int(f.taps.size());
    const int off = f.offset;
    const double* taps = f.taps.data();
    // Outputs whose taps all lie inside the band: 2i >= off and 2i - off + len <= N.
    const int from = std::min(half, (off + 1) / 2);
    const int to = std::max(from, std::min(half, N + off - len >= 0 ? (N + off - len) / 2 + 1 : 0));
    auto one = [&](int i) {
        const int base = 2 * i - off;
        double sum = 0.0;
        if (i >= from && i < to) {
            const double* p = x + base;
            for (int t = 0; t < len; ++t)
                sum += taps[t] * p[t];
        } else {
            for (int t = 0; t < len; ++t)
                sum += taps[t] * x[boundary(base + t, N)];
        }
        out[i] = sum;
    };
    // Where tap t of an output i lies: sample i + q of the even or the odd phase, for t - off = 2q + r.
    std::vector<const double*> phase(static_cast<size_t>(len));
    for (int t = 0; t < len; ++t) {
        const int d = t - off;
        const int q = d >= 0 ? d / 2 : -((1 - d) / 2);
        phase[size_t(t)] = (d == 2 * q ? even : odd) + q;
    }
    const double* const* src = phase.data();
    int i = 0;
    for (; i < from; ++i)
        one(i);
    // Eight outputs at a time, then four: the filters have a few taps, and one register of sums left the
    // processor waiting on its additions.
    auto group = [&]<int V>(int at) {
        v4d sum[V], v;
        for (int k = 0; k < V; ++k)
            sum[k] = v4d{0.0, 0.0, 0.0, 0.0};
        for (int t = 0; t < len; ++t) {
            for (int k = 0; k < V; ++k) {
                load4(v, src[t] + at + 4 * k);
                sum[k] += taps[t] * v;
            }
        }
        for (int k = 0; k < V; ++k)
            store4(out + at + 4 * k, sum[k]);
    };
    for (; i + 8 <= to; i += 8)
        group.template operator()<2>(i);
    for (; i + 4 <= to; i += 4)
        group.template operator()<1>(i);
    for (; i < half; ++i)
        one(i);
}

// Adds the even and odd outputs of one band: x[2i] += 2 * sum f[off + 2j] * band[i - j], x[2i + 1] likewise
// with f[off + 2j + 1], for the j whose taps exist. The first band of a step writes the outputs instead. Inside
// the band eight outputs of each kind are summed at a time, each output's taps in the same order as one by one.
[[gnu::always_inline]] inline void synthesiseLoops(const FWT::Filter& f, const double* __restrict band, int N,
                                                   double* __restrict x, bool first)
{
    const int len = int(f.taps.size());
    const int off = f.offset;
    const double* taps = f.taps.data();
    // j of the even taps: -off <= 2j < len - off; of the odd ones: -off <= 2j + 1 < len - off.
    auto ceilDiv2 = [](int v) { return v >= 0 ? (v + 1) / 2 : -((-v) / 2); };
    auto floorDiv2 = [](int v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); };
    const int evenLo = ceilDiv2(-off), evenHi = floorDiv2(len - off - 1);
    const int oddLo = ceilDiv2(-off - 1), oddHi = floorDiv2(len - off - 2);
    // Outputs whose taps all lie inside the band.
    const int from = std::clamp(std::max(evenHi, oddHi), 0, N);
    const int to = std::clamp(N + std::min(evenLo, oddLo), from, N);
    auto one = [&](int i) {
        double even = 0.0;
        double odd = 0.0;
        if (i >= from && i < to) {
            for (int j = evenLo; j <= evenHi; ++j)
                even += taps[off + 2 * j] * band[i - j];
            for (int j = oddLo; j <= oddHi; ++j)
                odd += taps[off + 2 * j + 1] * band[i - j];
        } else {
            for (int j = evenLo; j <= evenHi; ++j)
                even += taps[off + 2 * j] * band[boundary(i - j, N)];
            for (int j = oddLo; j <= oddHi; ++j)
                odd += taps[off + 2 * j + 1] * band[boundary(i - j, N)];
        }
        if (first) {
            x[2 * i] = 2.0 * even;
            x[2 * i + 1] = 2.0 * odd;
        } else {
            x[2 * i] += 2.0 * even;
            x[2 * i + 1] += 2.0 * odd;
        }
    };
    int i = 0;
    for (; i < from; ++i)
        one(i);
    // Eight outputs of each kind at a time, then four: the filters have a few taps, and one register of sums
    // left the processor waiting on its additions.
    auto group = [&]<int V>(int at) {
        v4d even[V], odd[V], v;
        for (int k = 0; k < V; ++k)
            even[k] = odd[k] = v4d{0.0, 0.0, 0.0, 0.0};
        for (int j = evenLo; j <= evenHi; ++j) {
            const double c = taps[off + 2 * j];
            for (int k = 0; k < V; ++k) {
                load4(v, band + at + 4 * k - j);
                even[k] += c * v;
            }
        }
        for (int j = oddLo; j <= oddHi; ++j) {
            const double c = taps[off + 2 * j + 1];
            for (int k = 0; k < V; ++k) {
                load4(v, band + at + 4 * k - j);
                odd[k] += c * v;
            }
        }
        for (int k = 0; k < V; ++k) {
            even[k] *= 2.0;
            odd[k] *= 2.0;
            v4d lo = __builtin_shufflevector(even[k], odd[k], 0, 4, 1, 5);
            v4d hi = __builtin_shufflevector(even[k], odd[k], 2, 6, 3, 7);
            double* y = x + 2 * (at + 4 * k);
            if (!first) {
                load4(v, y);
                lo = v + lo;
                load4(v, y + 4);
                hi = v + hi;
            }
            store4(y, lo);
            store4(y + 4, hi);
        }
    };
    for (; i + 8 <= to; i += 8)
        group.template operator()<2>(i);
    for (; i + 4 <= to; i += 4)
        group.template operator()<1>(i);
    for (; i < N; ++i)
        one(i);
}

void analysePlain(const FWT::Filter& f, const double* x, int N, const double* even, const double* odd, double* out)
{
    analyseLoops(f, x, N, even, odd, out);
}

void synthesisePlain(const FWT::Filter& f, const double* band, int N, double* x, bool first)
{
    synthesiseLoops(f, band, N, x, first);
}

#if SIGMORA_WIDE_VARIANT
SIGMORA_WIDE void analyseWide(const FWT::Filter& f, const double* x, int N, const double* even, const double* odd,
                              double* out)
{
    analyseLoops(f, x, N, even, odd, out);
}

SIGMORA_WIDE void synthesiseWide(const FWT::Filter& f, const double* band, int N, double* x, bool first)
{
    synthesiseLoops(f, band, N, x, first);
}
#endif

void analyse(const FWT::Filter& f, const double* x, int N, const double* even, const double* odd, double* out)
{
#if SIGMORA_WIDE_VARIANT
    if (WideVectors::available()) {
        analyseWide(f, x, N, even, odd, out);
        return;
    }
#endif
    analysePlain(f, x, N, even, odd, out);
}

void synthesise(const FWT::Filter& f, const double* band, int N, double* x, bool first)
{
#if SIGMORA_WIDE_VARIANT
    if (WideVectors::available()) {
        synthesiseWide(f, band, N, x, first);
        return;
    }
#endif
    synthesisePlain(f, band, N, x, first);
}

} // namespace

FWT::FWT() = default;

FWT::~FWT()
{
    CloseFWT();
}

bool FWT::LoadFilters(const wchar_t* path)
{
    // Through QFile, so that the banks embedded as resources open like files on disk.
    QFile file(QString::fromWCharArray(path));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    std::istringstream in(file.readAll().toStdString());
    Filter* filters[4] = {&tH, &tG, &H, &G};
    for (Filter* f : filters) {
        f->taps.clear();
        f->offset = 0;
    }
    for (Filter* f : filters) {
        int length = 0;
        int offset = 0;
        if (!(in >> length >> offset) || length < 1 || length > 4096 || offset < 0 || offset >= length)
            return false;
        f->taps.resize(size_t(length));
        f->offset = offset;
        for (double& tap : f->taps) {
            if (!(in >> tap))
                return false;
        }
    }
    return true;
}

bool FWT::loadKeepingOld(const wchar_t* filterFile)
{
    if (!filterFile)
        return false;
    const Filter keep[4] = {tH, tG, H, G};
    if (LoadFilters(filterFile))
        return true;
    tH = keep[0];
    tG = keep[1];
    H = keep[2];
    G = keep[3];
    return false;
}

void FWT::startWith(int n)
{
    tempBuffer.resize(size_t(n));
    signalLength = n;
    approxLength = n;
    level = 0;
    hiBandPosition = n;
}

bool FWT::InitFWT(const wchar_t* filterFile, const double* samples, int n)
{
    if (n < 0 || (n > 0 && !samples) || !loadKeepingOld(filterFile))
        return false;
    fwtSignal.assign(samples, samples + n);
    startWith(n);
    return true;
}

bool FWT::InitFWT(const wchar_t* filterFile, std::vector<double>&& samples)
{
    if (!loadKeepingOld(filterFile))
        return false;
    fwtSignal = std::move(samples);
    startWith(int(fwtSignal.size()));
    return true;
}

std::vector<double> FWT::TakeFwtSpectrum()
{
    std::vector<double> out = std::move(fwtSignal);
    fwtSignal.clear();
    return out;
}

void FWT::CloseFWT()
{
    for (Filter* f : {&tH, &tG, &H, &G}) {
        f->taps.clear();
        f->offset = 0;
    }
    std::vector<double>().swap(fwtSignal);
    std::vector<double>().swap(tempBuffer);
    std::vector<double>().swap(phaseBuffer);
    Jnumbs.clear();
    signalLength = approxLength = level = hiBandPosition = 0;
}

void FWT::analysisStep()
{
    // Only the two new bands are moved back into the working buffer; nothing reads the rest.
    const int N = approxLength;
    const int half = N / 2;
    hiBandPosition -= half;
    double* temp = tempBuffer.data();
    // The band's even and odd samples apart, for the vector loops of both filters.
    const int m = (N + 1) / 2;
    // Never shrunk: growing it again at the next signal's first level filled it with zeros.
    if (phaseBuffer.size() < size_t(2 * m))
        phaseBuffer.resize(size_t(2 * m));
    double* even = phaseBuffer.data();
    double* odd = even + m;
    for (int k = 0; k < half; ++k) {
        even[k] = fwtSignal[size_t(2 * k)];
        odd[k] = fwtSignal[size_t(2 * k + 1)];
    }
    if (N % 2)
        even[m - 1] = fwtSignal[size_t(N - 1)];
    analyse(tH, fwtSignal.data(), N, even, odd, temp);
    analyse(tG, fwtSignal.data(), N, even, odd, temp + half);
    std::copy(temp, temp + half, fwtSignal.begin());
    std::copy(temp + half, temp + 2 * half, fwtSignal.begin() + hiBandPosition);
    approxLength = half;
    ++level;
}

void FWT::FwtTrans(int scales)
{
    for (int s = 0; s < scales; ++s) {
        if (approxLength < 2 || tH.taps.empty())
            break;
        analysisStep();
    }
}

void FWT::synthesisStep()
{
    const int N = approxLength;
    double* low = tempBuffer.data();
    double* high = low + N;
    std::copy(fwtSignal.begin(), fwtSignal.begin() + N, low);
    std::copy(fwtSignal.begin() + hiBandPosition, fwtSignal.begin() + hiBandPosition + N, high);
    synthesise(H, low, N, fwtSignal.data(), true);
    synthesise(G, high, N, fwtSignal.data(), false);
    hiBandPosition += signalLength >> level;
    approxLength = 2 * N;
    --level;
}

void FWT::FwtSynth(int scales)
{
    for (int s = 0; s < scales; ++s) {
        if (level <= 0 || H.taps.empty())
            break;
        synthesisStep();
    }
}

int* FWT::GetJnumbs(int levels, int n)
{
    Jnumbs.assign(size_t(std::max(0, levels)), 0);
    for (int i = 0; i < levels; ++i)
        Jnumbs[size_t(i)] = n / (1 << std::min(30, levels - i));
    return Jnumbs.empty() ? nullptr : Jnumbs.data();
}

void FWT::HiLoNumbs(int levels, int n, int& hiCount, int& loCount) const
{
    hiCount = 0;
    for (int i = 0; i < levels; ++i) {
        n /= 2;
        hiCount += n;
    }
    loCount = n;
}

bool FWT::FwtSaveFile(const wchar_t* name, const double* hipass, const double* lopass, const _datahdr* header)
{
    if (!name || !header)
        return false;
    int hiCount = 0;
    int loCount = 0;
    HiLoNumbs(level, signalLength, hiCount, loCount);
    QFile file(QString::fromWCharArray(name));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    _datahdr h = *header;
    std::memcpy(h.hdr, "DATA", 4);
    h.size = loCount + hiCount;
    h.bits = 32;
    bool ok = file.write(reinterpret_cast<const char*>(&h), sizeof(h)) == qint64(sizeof(h));
    auto put = [&](const double* values, int count) {
        for (int i = 0; ok && values && i < count; ++i) {
            const float v = float(values[i]);
            ok = file.write(reinterpret_cast<const char*>(&v), 4) == 4;
        }
    };
    put(lopass, loCount);
    put(hipass, hiCount);
    file.close();
    return ok && file.error() == QFile::NoError;
}
