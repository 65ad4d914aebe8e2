/*
 * Sums the intervals into beat times, interpolates an even series between them and averages the
 * spectra of its segments into a density. All work is done in local buffers, so calls share no
 * state. Series that are too short return early with empty lists and a step of 0.
 */
#include "ecg/rrspectrum.h"

#include "dsp/radixfft.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

RRSpectrum RRSpectrum::of(const QList<int>& intervals)
{
    RRSpectrum result;
    if (intervals.size() < 3)
        return result;

    // Beat times in seconds and the intervals ending there.
    std::vector<double> t(size_t(intervals.size()));
    double sum = 0.0;
    for (qsizetype k = 0; k < intervals.size(); ++k) {
        sum += intervals[k] / 1000.0;
        t[size_t(k)] = sum;
    }
    // Both ends count, so beats 10 s apart give 41 values. The small addend keeps a product just
    // under a whole number from losing the last one.
    const size_t n = size_t(std::floor((t.back() - t.front()) * ResampleRate + 1e-9)) + 1;
    if (n < 2)
        return result;
    std::vector<double> x(n);
    size_t k = 0;
    for (size_t j = 0; j < n; ++j) {
        const double at = t.front() + double(j) / ResampleRate;
        // The times only grow, so k carries on from the previous value. Stopping at the last but
        // one beat keeps k + 1 inside the list.
        while (k + 2 < t.size() && t[k + 1] < at)
            ++k;
        const double a = intervals[qsizetype(k)], b = intervals[qsizetype(k + 1)];
        const double f = (at - t[k]) / (t[k + 1] - t[k]);
        x[j] = a + (b - a) * std::clamp(f, 0.0, 1.0);
    }

    // Linear trend by least squares over the sample index.
    double mi = (double(n) - 1.0) / 2.0, mx = 0.0;
    for (double v : x)
        mx += v;
    mx /= double(n);
    double sxy = 0.0, sxx = 0.0;
    for (size_t j = 0; j < n; ++j) {
        sxy += (double(j) - mi) * (x[j] - mx);
        sxx += (double(j) - mi) * (double(j) - mi);
    }
    const double slope = sxx > 0 ? sxy / sxx : 0.0;
    for (size_t j = 0; j < n; ++j)
        x[j] -= mx + slope * (double(j) - mi);

    const int length = int(std::min<size_t>(n, size_t(SegmentLength)));
    int nfft = 1;
    // The transform length is rounded up to a power of two and the rest stays zero: 300 values go
    // into 512 bins, 0.0078125 Hz apart.
    while (nfft < length)
        nfft *= 2;
    const int hop = length - length / 2;
    std::vector<double> window(static_cast<size_t>(length));
    double energy = 0.0;
    for (int i = 0; i < length; ++i) {
        window[size_t(i)] = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / length);
        energy += window[size_t(i)] * window[size_t(i)];
    }
    std::vector<std::complex<double>> table;
    RadixFFT::twiddles(nfft, table);
    std::vector<std::complex<double>> buffer(static_cast<size_t>(nfft));
    std::vector<double> power(size_t(nfft / 2 + 1), 0.0);
    int segments = 0;
    // Only whole segments are taken: 1000 values give segments at 0 and 256, and the values from
    // 768 on are left out. As length never exceeds n, there is at least one segment.
    for (size_t from = 0; from + size_t(length) <= n; from += size_t(hop)) {
        double mean = 0.0;
        for (int i = 0; i < length; ++i)
            mean += x[from + size_t(i)];
        mean /= length;
        std::fill(buffer.begin(), buffer.end(), std::complex<double>());
        for (int i = 0; i < length; ++i)
            buffer[size_t(i)] = (x[from + size_t(i)] - mean) * window[size_t(i)];
        RadixFFT::transform(buffer.data(), nfft, table.data());
        for (int i = 0; i <= nfft / 2; ++i)
            power[size_t(i)] += std::norm(buffer[size_t(i)]);
        ++segments;
    }
    // One-sided density: every bin but 0 and half the rate counts twice.
    const double scale = 1.0 / (ResampleRate * energy * segments);
    result.step = ResampleRate / nfft;
    for (int i = 0; i <= nfft / 2; ++i) {
        const bool single = i == 0 || (nfft % 2 == 0 && i == nfft / 2);
        result.frequencies.append(float(i * result.step));
        result.density.append(float(power[size_t(i)] * scale * (single ? 1.0 : 2.0)));
    }
    return result;
}
