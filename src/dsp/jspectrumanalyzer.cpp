/*
 * Computes the amplitude spectrum of a whole stretch of samples and derives from it band
 * statistics, band waveforms and periods of artifact. process() stores the bands, the rate, the
 * spectrum and its bin step, and then has ifftJRanges() fill in each band's waveform; calcStats()
 * reads the stored spectrum, so process() or processWithArtifacts() has to run first. filterData()
 * works on the bands stored by the last such call. calcEEGArtifacts() runs process() once per
 * window, so it overwrites the stored spectrum and the results held in the bands. Results go
 * straight into the caller's band objects, and null entries are skipped.
 */
#include "dsp/jspectrumanalyzer.h"

#include "dsp/hannwindow.h"
#include "dsp/radixfft.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace {

bool allFinite(const QList<double>& data)
{
    for (double v : data)
        if (!std::isfinite(v))
            return false;
    return true;
}

// Converting a double outside the int range is undefined behaviour, so the value is clamped first;
// NaN passes through a clamp and needs its own answer.
int toBin(double v)
{
    if (std::isnan(v))
        return 0;
    return int(std::clamp(v, -2147483648.0, 2147483647.0));
}

} // namespace

// Smallest power of two not below n: 1000 gives 1024, and 1024 stays 1024.
int JSpectrumAnalyzer::nfft(int n) const
{
    if (n <= 0)
        return 0;
    long long p = 1;
    while (p < n)
        p <<= 1;
    return int(p);
}

std::complex<double> JSpectrumAnalyzer::makeW(int k, int n) const
{
    // Whole turns return exactly 1, free of the rounding that cos and sin would bring.
    if (n == 0 || k % n == 0)
        return {1.0, 0.0};
    const double a = -2.0 * std::numbers::pi * double(k) / double(n);
    return {std::cos(a), std::sin(a)};
}

QList<std::complex<double>> JSpectrumAnalyzer::fft(const QList<std::complex<double>>& x) const
{
    const int n = int(x.size());
    if (n <= 1)
        return x;
    if (RadixFFT::isPowerOfTwo(n)) {
        QList<std::complex<double>> out = x;
        // The table is rebuilt only when the length changes. This writes to mutable members, so
        // even const calls on one object must not overlap between threads.
        if (m_twiddleSize != n) {
            RadixFFT::twiddles(n, m_twiddles);
            m_twiddleSize = n;
        }
        RadixFFT::transform(out.data(), n, m_twiddles.data());
        return out;
    }
    // Other lengths never occur in the analysis; they follow the recursive definition.
    if (n == 2)
        return {x[0] + x[1], x[0] - x[1]};
    const int h = n / 2;
    QList<std::complex<double>> even, odd;
    for (int i = 0; i < n; ++i)
        (i % 2 ? odd : even).append(x[i]);
    const QList<std::complex<double>> E = fft(even), O = fft(odd);
    QList<std::complex<double>> X(n);
    for (int k = 0; k < h && k < E.size() && k < O.size(); ++k) {
        const std::complex<double> t = makeW(k, n) * O[k];
        X[k] = E[k] + t;
        X[k + h] = E[k] - t;
    }
    return X;
}

// Inverse by way of the forward transform: conjugate the input, transform, conjugate again and
// divide by the length.
QList<std::complex<double>> JSpectrumAnalyzer::ifft(const QList<std::complex<double>>& x) const
{
    QList<std::complex<double>> c(x.size());
    for (qsizetype i = 0; i < x.size(); ++i)
        c[i] = std::conj(x[i]);
    QList<std::complex<double>> y = fft(c);
    const double n = double(y.size());
    for (auto& v : y)
        v = std::conj(v) / n;
    return y;
}

// Zeros fill the tail up to the power-of-two length. This makes the bins finer than the data alone
// would: 1000 samples at 250 Hz become 1024 values, with bins 0.244 Hz apart instead of 0.25.
QList<std::complex<double>> JSpectrumAnalyzer::padded(const QList<double>& data) const
{
    QList<std::complex<double>> x(nfft(int(data.size())), std::complex<double>(0, 0));
    for (qsizetype i = 0; i < data.size(); ++i)
        x[i] = {data[i], 0.0};
    return x;
}

void JSpectrumAnalyzer::process(const QList<double>& data, double rate, QList<JRange*> bands)
{
    ranges = bands;
    frequency = rate;
    if (data.isEmpty()) {
        spectrum.clear();
        return;
    }
    // Without a positive rate or with non-finite samples there is no spectrum to speak of.
    if (!(rate > 0) || !std::isfinite(rate) || !allFinite(data)) {
        // An empty spectrum is what calcStats() recognises as having no result; the bands keep
        // their earlier waveforms, since ifftJRanges() is not reached.
        spectrum.clear();
        step = 0;
        return;
    }
    const QList<std::complex<double>> X = fft(padded(data));
    const double count = double(data.size());
    spectrum.resize(X.size());
    // Dividing by the number of real samples, not the padded length, keeps the zeros from lowering
    // the amplitudes. The factor 2 adds the share of the mirrored negative frequency. All bins are
    // stored, the mirrored upper half included.
    for (qsizetype k = 0; k < X.size(); ++k)
        spectrum[k] = 2.0 * std::abs(X[k]) / count;
    // The step follows from the padded length, because that sets the bin spacing.
    step = rate / double(X.size());
    if (!ranges.isEmpty())
        ifftJRanges(data);
}

// Rebuilds each band's waveform by keeping only its bins and transforming back, then measures the
// typical and the largest swing of that waveform.
void JSpectrumAnalyzer::ifftJRanges(QList<double> data)
{
    if (data.isEmpty() || ranges.isEmpty() || !(frequency > 0))
        return;
    const QList<std::complex<double>> X = fft(padded(data));
    const int N = int(X.size());
    const double df = frequency / double(N);
    const qsizetype count = data.size();
    for (JRange* band : std::as_const(ranges)) {
        if (!band)
            continue;
        band->lowBin = toBin(std::trunc(band->from / df));
        band->highBin = toBin(std::trunc(band->to / df));
        QList<std::complex<double>> Y(N, std::complex<double>(0, 0));
        // The limits may lie below 0 or beyond the transform, so the loop is bounded on both
        // sides.
        for (int k = std::max(band->lowBin, 0); k <= band->highBin && k < N; ++k)
            Y[k] = X[k];
        const QList<std::complex<double>> y = ifft(Y);
        QList<double> S(count);
        // Only the positive-frequency bins were kept, so the real part holds half the amplitude;
        // the factor 2 restores it and the minus sign flips the polarity. Stopping at count drops
        // the padded tail.
        for (qsizetype i = 0; i < count; ++i)
            S[i] = -2.0 * y[i].real();
        band->signal = S;

        // A peak is strictly higher than both neighbours, and the one after it must still be
        // positive. Flat tops do not count.
        QList<double> peaks;
        for (qsizetype j = 1; j + 1 < count; ++j)
            if (S[j] > S[j - 1] && S[j] > S[j + 1] && S[j + 1] > 0)
                peaks.append(S[j]);
        double m = 0;
        for (double p : std::as_const(peaks))
            m += p;
        if (!peaks.isEmpty())
            m /= double(peaks.size());
        // Averaging only the peaks above the mean peak lets the small ripples drop out. Peaks of
        // 10, 20 and 30 have mean 20, so only 30 remains and the amplitude is 2 * 30 = 60. A
        // single peak is never above its own mean and gives 0.
        double above = 0;
        int n = 0;
        for (double p : std::as_const(peaks)) {
            if (p > m) {
                above += p;
                ++n;
            }
        }
        const double a = n > 0 ? 2.0 * above / n : 0.0;
        if (band->limit > 0 && a > band->limit) {
            band->amp = 0;
            band->ampMax = 0;
        } else {
            band->amp = a;
            band->ampMax = 2.0 * *std::max_element(S.cbegin(), S.cend());
        }
    }
}

// Sums amplitude and squared amplitude per band and over a common window, then expresses each band
// as a share of that window. Without a usable spectrum the shares and averages are set to 0.
JStatsResult JSpectrumAnalyzer::calcStats(QList<JRange*> bands)
{
    JStatsResult result;
    result.spectrum = spectrum;
    result.step = step;
    result.ranges = bands;
    for (JRange* band : std::as_const(bands)) {
        if (!band)
            continue;
        band->sum = 0;
        band->sumPower = 0;
    }
    if (!(step > 0) || !std::isfinite(step) || spectrum.isEmpty()) {
        for (JRange* band : std::as_const(bands)) {
            if (!band)
                continue;
            band->percent = band->power = band->powerIndex = band->avg = 0;
        }
        return result;
    }
    // The common window starts as 0.5 to 60 Hz, bins 2 to 240 at a step of 0.25, and is widened to
    // hold every band. A bin counted in a band is therefore in the totals too, and no single share
    // passes 100 percent; shares of overlapping bands can add up to more.
    int lo = toBin(std::trunc(0.5 / step));
    int hi = toBin(std::trunc(60.0 / step));
    for (JRange* band : std::as_const(bands)) {
        if (!band)
            continue;
        // Rounding inwards keeps only bins that lie inside the band. This replaces the truncated
        // limits left by ifftJRanges().
        band->lowBin = toBin(std::ceil(band->from / step));
        band->highBin = toBin(std::floor(band->to / step));
        lo = std::min(lo, band->lowBin);
        hi = std::max(hi, band->highBin);
    }
    result.powerSpectrum.reserve(spectrum.size());
    for (int k = 0; k < spectrum.size(); ++k) {
        const double a = spectrum[k];
        const double p = a * a;
        result.powerSpectrum.append(p);
        if (k >= lo && k <= hi) {
            result.totalAmplitude += a;
            result.totalPower += p;
        }
        for (JRange* band : std::as_const(bands)) {
            if (!band || k < band->lowBin || k > band->highBin)
                continue;
            band->sum += a;
            band->sumPower += p;
            if (a > band->peak) {
                band->peak = a;
                band->dominant = k * step;
            }
        }
    }
    for (JRange* band : std::as_const(bands)) {
        if (!band)
            continue;
        band->percent = result.totalAmplitude != 0 ? 100.0 * band->sum / result.totalAmplitude : 0;
        band->power = band->sumPower / step;
        band->powerIndex = result.totalPower != 0 ? 100.0 * band->sumPower / result.totalPower : 0;
        // Counted in 64 bits, because limits clamped by toBin() can be far enough apart to
        // overflow an int. A band narrower than a step can hold no bin, which gives an average of
        // 0.
        const long long bins = (long long)band->highBin - band->lowBin + 1;
        band->avg = bins > 0 ? band->sum / double(bins) : 0;
    }
    return result;
}

// Tapers percent of the length at each end and leaves the middle as it is. With 1000 samples and
// 10 percent, L is 200 and 100 samples are faded at either end. At 50 percent the two tapers meet,
// so larger values are cut to that.
QList<double> JSpectrumAnalyzer::hanning(const QList<double>& data, double percent, bool normalize)
{
    QList<double> result = data;
    if (!(percent > 0) || !std::isfinite(percent))
        return result;
    const double p = std::min(percent, 50.0) / 100.0;
    const qsizetype N = result.size();
    const double L = 2.0 * double(N) * p;
    if (L <= 0 || L > double(N))
        return result;
    const qsizetype whole = qsizetype(L);
    const std::vector<double> w = HannWindow::weights(L, whole);
    double sum = 0;
    for (double v : w)
        sum += v;
    const qsizetype half = qsizetype(L / 2.0);
    // The rising half of the window serves both ends, read forwards at the start and mirrored at
    // the end.
    for (qsizetype i = 0; i < half; ++i) {
        result[i] *= w[size_t(i)];
        result[N - 1 - i] *= w[size_t(i)];
    }
    if (normalize) {
        // The sum of all weights, counting 1 for each untouched sample. Scaling by N over this sum
        // brings the average weight back to 1.
        const double s = (double(N) - L) + sum;
        const double factor = s != 0 ? double(N) / s : 1.0;
        for (double& v : result)
            v *= factor;
    }
    return result;
}

QList<double> JSpectrumAnalyzer::hanningSeconds(const QList<double>& data, double rate, double seconds, bool normalize)
{
    if (data.isEmpty())
        return data;
    // One second of a 4 s stretch is 25 percent, tapered at each end.
    return hanning(data, 100.0 * seconds / (double(data.size()) / rate), normalize);
}

// Cuts the artifacts out, fades the edges of the remaining pieces, joins them and analyses the
// result as one stretch. Artifact times and offset are both seconds from the record start, and the
// artifacts must be sorted by start.
void JSpectrumAnalyzer::processWithArtifacts(const QList<double>& data, double rate, QList<JPeriod> artifacts,
                                             QList<JRange*> bands, double offset)
{
    ranges = bands;
    if (artifacts.isEmpty() || data.isEmpty() || !(rate > 0)) {
        process(data, rate, bands);
        return;
    }
    const qsizetype count = data.size();
    // Index of data[0] counted from the record start, so that it compares directly with the cut
    // limits.
    const long long first = (long long)std::floor(rate * offset);
    const double endTime = offset + double(count) / rate;
    struct SampleRange { long long start, end; };
    QList<SampleRange> cut;
    for (const JPeriod& p : std::as_const(artifacts)) {
        if (p.start < endTime && p.end > offset)
            cut.append({(long long)std::ceil(p.start * rate), (long long)std::floor(p.end * rate)});
    }
    if (cut.isEmpty()) {
        process(data, rate, bands);
        return;
    }

    QList<QList<double>> pieces;
    QList<double> piece;
    for (qsizetype i = 0; i < count; ++i) {
        const long long index = first + i;
        bool artifact = false;
        for (qsizetype r = 0; r < cut.size(); ++r) {
            // The cuts ascend by start, so none of the later ones can hold this sample either.
            if (cut[r].start > index)
                break;
            if (index <= cut[r].end) {
                artifact = true;
                // A finished cut is dropped to shorten the search for later samples; the loop ends
                // right after, so the shifted indices are not used.
                if (index == cut[r].end)
                    cut.remove(r);
                break;
            }
        }
        if (artifact) {
            // A piece before an artifact must last at least half a second, 125 samples at 250 Hz,
            // or it is dropped.
            if (double(piece.size()) >= 0.5 * rate)
                pieces.append(piece);
            piece.clear();
        } else {
            piece.append(data[i]);
        }
    }
    // The last piece needs only 0.2 s. At rates below 5 Hz this bound truncates to 0 and lets an
    // empty piece in, which the joining loop skips.
    if (piece.size() >= qsizetype(0.2 * rate))
        pieces.append(piece);

    QList<double> joined;
    for (const QList<double>& p : std::as_const(pieces)) {
        if (p.isEmpty())
            continue;
        // This percentage equals 0.1 s at each end: 500 samples at 250 Hz give 5 percent, or 25
        // samples. Without the fade the joins would be jumps that spread over the spectrum.
        joined.append(hanning(p, 10.0 * rate / double(p.size()), false));
    }
    process(joined, rate, bands);
}

// Slides a window of one second along the data in steps of 0.2 s, notes the summed amplitude of
// each and whether one band dominates it, and leaves the decision to channelArtifactJPeriods().
QList<JPeriod> JSpectrumAnalyzer::calcEEGArtifacts(const QList<double>& data, double rate)
{
    if (data.isEmpty() || !(rate >= 1) || !std::isfinite(rate))
        return {};
    const qsizetype count = data.size();
    const double duration = double(count) / rate;
    const qsizetype w = qsizetype(rate);
    QList<int> amplitudes;
    QList<bool> rhythmic;
    const QList<JRange*> bands = ranges;
    for (double t = 0.0; t < duration; t += 0.2) {
        const qsizetype s = qsizetype(std::floor(t * rate));
        if (s + w > count)
            break;
        process(hanning(data.mid(s, w), 20, true), rate, bands);
        const qsizetype n = spectrum.size();
        if (n == 0) {
            // A window with non-finite samples has no spectrum. Both lists still get an entry,
            // since their index stands for the time; amplitude 0 falls under the lower limit and
            // marks the window.
            amplitudes.append(0);
            rhythmic.append(false);
            continue;
        }
        auto bin = [&](double f) { return std::clamp<qsizetype>(qsizetype(f * rate / double(n)), 0, n - 1); };
        const qsizetype i2 = bin(2), i6 = bin(6), i14 = bin(14), i40 = bin(40);
        double total = 0, wide = 0, alpha = 0;
        for (qsizetype k = 0; k < n; ++k) {
            total += spectrum[k];
            if (k > i2 && k <= i40)
                wide += spectrum[k];
            if (k >= i6 && k <= i14)
                alpha += spectrum[k];
        }
        amplitudes.append(int(std::clamp(std::trunc(total), 0.0, 2147483647.0)));
        rhythmic.append(wide != 0 && 100.0 * alpha / wide > 40);
    }
    return channelArtifactJPeriods(amplitudes, 1.0, 0.2, rhythmic);
}

// Marks windows that are too quiet or too strong for this channel, closes small gaps and turns the
// longer runs into periods.
QList<JPeriod> JSpectrumAnalyzer::channelArtifactJPeriods(const QList<int>& amplitudes, double window, double step,
                                                          const QList<bool>& rhythmic) const
{
    QList<int> typical;
    for (int a : amplitudes)
        if (a >= 51 && a <= 299)
            typical.append(a);
    // The upper limit adapts to the channel: a median of 100 gives 161. With no typical window, or
    // a median that would lead to 300 or more, it is 300.
    const double m = averagedMedian(typical) * 1.618;
    int threshold = int(m);
    if (m >= 300 || m <= 0)
        threshold = 300;
    QList<JPeriod> periods;
    const qsizetype count = amplitudes.size();
    if (count == 0)
        return periods;

    QList<bool> marked(count, false);
    for (qsizetype i = 0; i < count; ++i) {
        const int a = amplitudes[i];
        bool mark = a < 50 || a > threshold;
        // A rhythmic window is marked only from twice the threshold on, which also spares the
        // quiet ones.
        if (mark && i < rhythmic.size() && rhythmic[i])
            mark = double(a) >= 2.0 * threshold;
        marked[i] = mark;
    }
    if (count >= 3) {
        // A single unmarked window between two marked ones is taken into the run; a gap of two or
        // more stays open.
        for (qsizetype i = 0; i + 2 < count; ++i)
            if (marked[i] && marked[i + 2] && !marked[i + 1])
                marked[i + 1] = true;
    }
    qsizetype i = 0;
    while (i < count) {
        if (!marked[i]) {
            ++i;
            continue;
        }
        const qsizetype i0 = i;
        while (i + 1 < count && marked[i + 1])
            ++i;
        const qsizetype i1 = i;
        // At least three windows in a row are needed. Times refer to window centres: windows 10 to
        // 14 with step 0.2 and length 1 give 2.5 s to 3.5 s, the end being the centre of the first
        // window after the run.
        if (i1 - i0 >= 2) {
            JPeriod p;
            p.start = double(i0) * step + window / 2;
            p.end = (i1 + 1 < count ? double(i1 + 1) : double(i1)) * step + window / 2;
            periods.append(p);
        }
        ++i;
    }
    // The first centre lies half a window into the data, so a run beginning this early is extended
    // to the very start.
    if (!periods.isEmpty() && periods.first().start <= 1.0)
        periods.first().start = 0.0;
    return periods;
}

// Median after rounding each value down to tens; an even count averages the middle two, so 57 and
// 68 give 55.
double JSpectrumAnalyzer::averagedMedian(const QList<int>& values) const
{
    if (values.isEmpty())
        return 0;
    QList<int> v;
    v.reserve(values.size());
    for (int x : values)
        v.append(x / 10 * 10);
    std::sort(v.begin(), v.end());
    const qsizetype n = v.size();
    if (n % 2)
        return v[n / 2];
    return (double(v[n / 2 - 1]) + double(v[n / 2])) / 2.0;
}

// Keeps the bins of the stored bands and transforms back. Without stored bands the data returns
// unchanged.
QList<double> JSpectrumAnalyzer::filterData(const QList<double>& data, double rate)
{
    if (ranges.isEmpty())
        return data;
    if (data.isEmpty() || !(rate > 0))
        return {};
    const QList<std::complex<double>> X = fft(padded(data));
    const int N = int(X.size());
    const double df = rate / double(N);
    QList<std::complex<double>> Y(N, std::complex<double>(0, 0));
    for (const JRange* band : std::as_const(ranges)) {
        if (!band)
            continue;
        const int from = std::max(0, toBin(std::floor(2.0 * band->from / df)));
        const int to = std::min(N - 1, toBin(std::floor(2.0 * band->to / df)));
        // Assigned, not added, so bins shared by overlapping bands count once.
        for (int k = from; k <= to; ++k)
            Y[k] = X[k];
    }
    const QList<std::complex<double>> y = ifft(Y);
    QList<double> out(data.size());
    for (qsizetype i = 0; i < data.size(); ++i)
        out[i] = y[i].real();
    return out;
}
