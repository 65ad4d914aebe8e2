#include "ecg/fwt.h"

#include <QFile>
#include <QString>

#include <algorithm>
#include <cstring>
#include <sstream>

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

// One filter of a polyphase step: out[i] = sum over taps of f[t] * x[2i + t - offset].
void analyse(const FWT::Filter& f, const double* x, int N, double* out)
{
    const int half = N / 2;
    const int len = int(f.taps.size());
    const int off = f.offset;
    const double* taps = f.taps.data();
    for (int i = 0; i < half; ++i) {
        const int base = 2 * i - off;
        double sum = 0.0;
        if (base >= 0 && base + len <= N) {
            const double* p = x + base;
            for (int t = 0; t < len; ++t)
                sum += taps[t] * p[t];
        } else {
            for (int t = 0; t < len; ++t)
                sum += taps[t] * x[boundary(base + t, N)];
        }
        out[i] = sum;
    }
}

// Adds the even and odd outputs of one band: x[2i] += 2 * sum f[off + 2j] * band[i - j], x[2i + 1] likewise
// with f[off + 2j + 1], for the j whose taps exist. The first band of a step writes the outputs instead.
void synthesise(const FWT::Filter& f, const double* __restrict band, int N, double* __restrict x, bool first)
{
    const int len = int(f.taps.size());
    const int off = f.offset;
    const double* taps = f.taps.data();
    // j of the even taps: -off <= 2j < len - off; of the odd ones: -off <= 2j + 1 < len - off.
    auto ceilDiv2 = [](int v) { return v >= 0 ? (v + 1) / 2 : -((-v) / 2); };
    auto floorDiv2 = [](int v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); };
    const int evenLo = ceilDiv2(-off), evenHi = floorDiv2(len - off - 1);
    const int oddLo = ceilDiv2(-off - 1), oddHi = floorDiv2(len - off - 2);
    for (int i = 0; i < N; ++i) {
        double even = 0.0;
        double odd = 0.0;
        const bool inside = i - std::max(evenHi, oddHi) >= 0 && i - std::min(evenLo, oddLo) < N;
        if (inside) {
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
    }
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
    analyse(tH, fwtSignal.data(), N, temp);
    analyse(tG, fwtSignal.data(), N, temp + half);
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
