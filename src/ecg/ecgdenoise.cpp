/*
 * Each denoising pass works on a copy of the signal padded at both ends, so that the filters' edge
 * effects fall mostly in the padding, and the middle part is the result. InitDenoise must come
 * first for the in-place passes, which write back through the caller's pointer; that buffer is not
 * owned here and has to outlive them. BaselineRemoved does its own padding and leaves the input
 * alone. The transform takes over the working buffer by move and hands it back after synthesis.
 */
#include "ecg/ecgdenoise.h"

#include <algorithm>
#include <cmath>

EcgDenoise::EcgDenoise() = default;

EcgDenoise::~EcgDenoise()
{
    CloseDenoise();
}

void EcgDenoise::InitDenoise(const wchar_t* folder, double* samples, int n, double samplingRate, bool mirror)
{
    extend(folder, samples, n, samplingRate, mirror);
    signal = samples;
}

void EcgDenoise::extend(const wchar_t* folder, const double* samples, int n, double samplingRate, bool mirror)
{
    filterFolder = folder ? std::wstring(folder).substr(0, 1023) : std::wstring();
    signal = nullptr;
    count = std::max(0, n);
    rate = samplingRate;
    SR = samplingRate;
    Length = count;
    offset = int(std::trunc(samplingRate));
    const int total = std::max(count, int(std::trunc(2.0 * samplingRate + count)));
    if (count == 0 || !samples) {
        extended.assign(size_t(total), 0.0);
        return;
    }
    // Every value is written below: only new room is filled first.
    extended.resize(size_t(total));
    const int p = std::min(offset, total - count);
    offset = p;
    std::copy(samples, samples + count, extended.begin() + p);
    // A mirror needs a signal longer than the extension; the mirrored index is kept inside the signal, which a
    // window of exactly one second would otherwise leave.
    const bool mirrored = mirror && samplingRate <= count;
    // The edge sample itself is not repeated: with p = 500, index 499 takes samples[1] and index 0
    // takes samples[500], or the last sample if count is 500. Without mirroring the edge value is
    // held.
    for (int k = 0; k < p; ++k)
        extended[size_t(k)] = mirrored ? samples[std::min(p - k, count - 1)] : samples[0];
    for (int k = p + count; k < total; ++k) {
        const int m = k - p - count;
        extended[size_t(k)] = mirrored ? samples[std::max(count - 2 - m, 0)] : samples[count - 1];
    }
}

void EcgDenoise::CloseDenoise()
{
    CloseFWT();
    std::vector<double>().swap(extended);
    signal = nullptr;
    count = 0;
}

std::wstring EcgDenoise::bankPath(const wchar_t* bank) const
{
    return filterFolder + L"/" + bank;
}

bool EcgDenoise::removeBaseline(std::vector<double>& buffer)
{
    const int n = int(buffer.size());
    if (!InitFWT(bankPath(L"daub2.flt").c_str(), std::move(buffer)))
        return false;
    // At 500 Hz, log2(625) is about 9.3, rounded up to 10, less 1 gives 9 levels. Clearing the
    // approximation then removes roughly what lies below 500 / 1024, about 0.5 Hz.
    const int J = int(std::trunc(std::ceil(std::log2(rate / 0.8)) - 1.0));
    FwtTrans(J);
    const int* bands = GetJnumbs(J, n);
    double* spectrum = GetFwtSpectrum();
    if (bands && spectrum)
        std::fill(spectrum, spectrum + bands[0], 0.0);
    FwtSynth(GetLevels());
    // What the levels could not rebuild (a tail of odd band lengths) is left at the removed baseline.
    const int rebuilt = std::min(n, GetLoBandSize());
    buffer = TakeFwtSpectrum();
    std::fill(buffer.begin() + rebuilt, buffer.end(), 0.0);
    return true;
}

bool EcgDenoise::removeNoise(std::vector<double>& buffer)
{
    const int n = int(buffer.size());
    if (!InitFWT(bankPath(L"bior97.flt").c_str(), std::move(buffer)))
        return false;
    const int J = int(std::trunc(std::ceil(std::log2(rate / 23.0)) - 2.0));
    FwtTrans(J);
    const int levels = GetLevels();
    double* spectrum = GetFwtSpectrum();
    // Detail bands lie after the approximation, the coarsest first.
    int position = n;
    // Found from the back, finest band first: with n = 4000 and three levels, the starts are 2000,
    // 1000 and 500.
    std::vector<int> starts(size_t(levels) + 1, 0);
    for (int k = 1; k <= levels; ++k) {
        position -= n >> k;
        starts[size_t(k)] = position;
    }
    for (int k = levels; k >= 1; --k) {
        // Three seconds in the band's own samples, as each level halves the rate: 750 at level 1
        // for 500 Hz.
        const int window = int(std::trunc(3.0 * rate / std::pow(2.0, k)));
        Denoise(spectrum + starts[size_t(k)], n >> k, window, 0, true);
    }
    FwtSynth(levels);
    buffer = TakeFwtSpectrum();
    return true;
}

bool EcgDenoise::LFDenoise()
{
    if (!signal || count == 0)
        return false;
    // Working on a copy keeps the padded input for another pass.
    std::vector<double> work = extended;
    if (!removeBaseline(work))
        return false;
    std::copy(work.begin() + offset, work.begin() + offset + count, signal);
    return true;
}

bool EcgDenoise::HFDenoise()
{
    if (!signal || count == 0)
        return false;
    std::vector<double> work = extended;
    if (!removeNoise(work))
        return false;
    std::copy(work.begin() + offset, work.begin() + offset + count, signal);
    return true;
}

bool EcgDenoise::LFHFDenoise()
{
    if (!signal || count == 0)
        return false;
    std::vector<double> work = extended;
    if (!removeBaseline(work))
        return false;
    // The padded signal stays baseline-free from here on, even if the noise step fails; the
    // caller's samples are then still unchanged.
    extended = work;
    double lo = 0.0, hi = 0.0;
    MinMax(extended.data() + offset, count, lo, hi);
    if (!removeNoise(work))
        return false;
    std::copy(work.begin() + offset, work.begin() + offset + count, signal);
    nMinMax(signal, count, lo, hi);
    return true;
}

// Clears the in-place target, so LFDenoise and its siblings return false until InitDenoise is
// called again.
const double* EcgDenoise::BaselineRemoved(const wchar_t* folder, const double* samples, int n, double samplingRate)
{
    extend(folder, samples, n, samplingRate, true);
    if (count == 0 || !removeBaseline(extended))
        return nullptr;
    return extended.data() + offset;
}
