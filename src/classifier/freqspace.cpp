/*
 * Computes amplitude spectra of real signals and judges from band averages whether a recording
 * carries an artefact. getSpectrum centres and tapers the data, pads them to a power of two, runs
 * the transform and scales the magnitudes; getSpectrumWithArtefact does this per segment and
 * compares ratios of the bands that findArtifact measures. The fft overloads lead to one recursive
 * radix-2 routine. Its scratch memory and twiddle tables are kept per thread, so concurrent
 * transforms need no lock.
 */
#include "classifier/freqspace.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <vector>

namespace {

using Complex = freqspace::Complex;

// The smallest power of two not below count (1 for 0 and 1).
int transformSize(qint64 count)
{
    // 5 gives 8, while 8 stays 8.
    int size = 1;
    while (size < count)
        size *= 2;
    return size;
}

// Plain product: std::complex's operator* takes a slow path to sort out infinities.
inline Complex times(Complex a, Complex b)
{
    return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}

// Twiddles of one transform size, made once per thread with the same formula as freqspace::w.
const std::vector<Complex>& twiddles(int n)
{
    thread_local std::map<int, std::vector<Complex>> tables;
    // References into a std::map stay valid when other sizes are added later, so the returned
    // table may be held across further calls.
    std::vector<Complex>& table = tables[n];
    if (table.empty()) {
        table.resize(n / 2);
        for (int j = 0; j < n / 2; ++j)
            table[j] = freqspace::w(j, n);
    }
    return table;
}

// Decimation in time: the odd inputs go to the first half of a scratch block, the even ones to the
// second, each half is transformed in place, then the butterflies. work holds at least 2n values.
void transform(int n, const Complex* input, Complex* output, Complex* work)
{
    if (n <= 0)
        return;
    if (n == 1) {
        output[0] = input[0];
        return;
    }
    if (n == 2) {
        const Complex a = input[0];
        const Complex b = input[1];
        output[0] = a + b;
        output[1] = a - b;
        return;
    }
    // n must be a power of two, since an odd size above 1 would drop an input when halved. This
    // level uses n scratch values and each half needs 2(n/2) = n more, which explains the 2n: for
    // n = 4, work[0..3] is used here and work[4..7] below. The halves run one after the other and
    // can share that area.
    const int half = n / 2;
    Complex* odd = work;
    Complex* even = work + half;
    // Inputs are copied out before any output is written, which allows input and output to be the
    // same array.
    for (int k = 0; k < half; ++k) {
        odd[k] = input[2 * k + 1];
        even[k] = input[2 * k];
    }
    transform(half, odd, odd, work + n);
    transform(half, even, even, work + n);
    const std::vector<Complex>& table = twiddles(n);
    for (int j = 0; j < half; ++j) {
        const Complex t = times(table[j], odd[j]);
        output[j] = even[j] + t;
        // The twiddle for j + half is the negative of the one for j, so one product serves two
        // outputs.
        output[j + half] = even[j] - t;
    }
}

} // namespace

freqspace::freqspace(QObject* parent)
    : QObject(parent)
{
}

void freqspace::getSpectrum(QList<float>& data, float fraction, int samplingRate, QList<float>& frequencies,
                            QList<float>& amplitudes, QList<Complex>& timeBuffer, QList<Complex>& spectrumBuffer,
                            SmoothingWindowType window)
{
    const int n = int(data.size());
    if (n == 0)
        return;

    float sum = 0;
    for (float x : data)
        sum += x;
    // The mean is removed before tapering; otherwise the window would smear the constant part into
    // the lowest bins. The caller's data are changed here and in the steps below.
    const float mean = sum / float(n);
    for (float& x : data)
        x -= mean;

    fraction = std::clamp(fraction, 0.0f, 0.5f);
    // h counts the tapered samples at both ends together. With n = 100 and fraction 0.1 it is 20:
    // samples 0 to 9 take the rising half of the window and 90 to 99 the falling half. A fraction
    // of 0.5 covers the whole block.
    const unsigned int h = unsigned(float(n) * 2.0f * fraction);
    if (window == Hann || window == Hamming) {
        for (unsigned int i = 0; i < h; ++i) {
            const double phase = 2.0 * std::numbers::pi * double(i) / double(h);
            const float value = window == Hamming ? float(0.54 - 0.46 * std::cos(phase))
                                                  : float((1.0 - std::cos(phase)) * 0.5);
            if (i < h / 2)
                data[i] *= value;
            else
                data[n - int(h) + int(i)] *= value;
        }
    }
    // Makes up for the level lost by tapering: a full taper gives 2, the inverse of the Hann
    // window's mean of 0.5.
    const float gain = 1.0f + 2.0f * fraction;
    for (float& x : data)
        x *= gain;

    const int size = transformSize(n);
    getSpectrumFrequencies(size, float(samplingRate), frequencies);

    // Clearing first makes resize fill the buffer with zeros, so no samples of an earlier call
    // remain in the padding.
    timeBuffer.clear();
    spectrumBuffer.clear();
    timeBuffer.resize(size);
    for (int i = 0; i < n; ++i)
        timeBuffer[i] = Complex(data[i], 0.0f);
    spectrumBuffer.resize(size);
    fft(size, timeBuffer.constData(), spectrumBuffer.data());

    if (amplitudes.size() != frequencies.size())
        amplitudes.resize(frequencies.size());
    // A sine of amplitude a centred on a bin has the magnitude a n / 2, so the factor 2 / n
    // restores a. The divisor is the sample count, not the padded size, because the padding adds
    // nothing to the sum.
    for (int k = 0; k < amplitudes.size(); ++k)
        amplitudes[k] = 2.0f * std::abs(spectrumBuffer[k]) / float(n);
}

QList<float> freqspace::getSpectrum(QList<float>& data, int samplingRate, float fraction)
{
    QList<float> frequencies, amplitudes;
    QList<Complex> timeBuffer, spectrumBuffer;
    // The taper is Hann and the frequency axis is discarded; data come back centred and tapered.
    getSpectrum(data, fraction, samplingRate, frequencies, amplitudes, timeBuffer, spectrumBuffer, Hann);
    return amplitudes;
}

bool freqspace::getSpectrumWithArtefact(int segments, const QList<float>& data, float fraction, int samplingRate,
                                        QList<float>& frequencies, QList<float>& amplitudes,
                                        QList<Complex>& timeBuffer, QList<Complex>& spectrumBuffer,
                                        float lowRatioLimit, float highRatioLimit)
{
    if (segments < 1)
        return false;
    // Samples left over by the division are ignored: 1003 samples in 4 segments use 250 each.
    const int length = int(data.size()) / segments;
    // amplitudes only grows. Each segment owns a slot of length values and fills its start: 250
    // samples are padded to 256 and give 129 bins, stored from 0, 250, 500 and so on. The rest of
    // a slot keeps its earlier content.
    if (amplitudes.size() < qsizetype(segments) * length)
        amplitudes.resize(qsizetype(segments) * length);
    QList<chan_val> records(segments);
    QList<float> block, segmentAmplitudes;
    for (int s = 0; s < segments; ++s) {
        block = data.mid(qsizetype(s) * length, length);
        getSpectrum(block, fraction, samplingRate, frequencies, segmentAmplitudes, timeBuffer, spectrumBuffer, Hann);
        findArtifact(frequencies, segmentAmplitudes, records[s]);
        const qsizetype stored = std::min(segmentAmplitudes.size(), qsizetype(length));
        std::copy_n(segmentAmplitudes.cbegin(), stored, amplitudes.begin() + qsizetype(s) * length);
    }
    chan_val total;
    for (const chan_val& r : records) {
        total.low += r.low;
        total.high += r.high;
        total.wide += r.wide;
        total.mid += r.mid;
    }
    // Both denominators must be positive before dividing, otherwise the answer is no artefact. One
    // ratio above its limit is enough. The sums serve as well as averages, since the segment count
    // cancels out.
    if (total.wide / float(segments) > 0 && total.mid / float(segments) > 0)
        return total.low / total.wide > lowRatioLimit || total.high / total.mid > highRatioLimit;
    return false;
}

void freqspace::findArtifact(const QList<float>& frequencies, const QList<float>& amplitudes, chan_val& record)
{
    // Each counter ends as the index of the first bin at or above its frequency, which requires
    // ascending frequencies. At 1 Hz spacing i1_5 is 2 and i5 is 5, so the low band averages bins
    // 2, 3 and 4.
    int i1_5 = 0, i5 = 0, i6 = 0, i18 = 0, i20 = 0, i40 = 0;
    for (float f : frequencies) {
        if (f >= 40.0f)
            break;
        i1_5 += f < 1.5f;
        i5 += f < 5.0f;
        i6 += f < 6.0f;
        i18 += f < 18.0f;
        i20 += f < 20.0f;
        ++i40;
    }
    // An empty band would make its mean divide by zero; the record is left as it came.
    if (i5 <= i1_5 || i40 <= i20 || i40 <= i1_5 || i18 <= i6)
        return;
    auto mean = [&amplitudes](int from, int to) {
        float sum = 0;
        for (int k = from; k < to; ++k)
            sum += amplitudes[k];
        return sum / float(to - from);
    };
    // The bands are 1.5 to 5 Hz, 20 to 40 Hz, 1.5 to 40 Hz and 6 to 18 Hz, with the upper edge
    // excluded.
    record.low = mean(i1_5, i5);
    record.high = mean(i20, i40);
    record.wide = mean(i1_5, i40);
    record.mid = mean(i6, i18);
}

void freqspace::fft(int n, const Complex* input, Complex* output)
{
    // The buffer grows to the largest size used on this thread and is then reused.
    thread_local std::vector<Complex> work;
    if (work.size() < size_t(2 * n))
        work.resize(size_t(2 * n));
    transform(n, input, output, work.data());
}

void freqspace::fft(QList<Complex>& list)
{
    fft(int(list.size()), list.constData(), list.data());
}

void freqspace::fft(const QList<Complex>& input, QList<Complex>& output)
{
    output.resize(input.size());
    fft(int(input.size()), input.constData(), output.data());
}

void freqspace::nfft(const QList<Complex>& input, QList<Complex>& output)
{
    const qsizetype n = input.size();
    output.resize(n);
    if (n < 2)
        return;
    // No transform happens here: the halves trade places, so 0, 1, 2, 3 becomes 2, 3, 0, 1 and the
    // zero-frequency bin moves to the middle. Input and output must be different lists, because
    // the second assignment would read a value already overwritten.
    const qsizetype half = n / 2;
    for (qsizetype k = 0; k < half; ++k) {
        output[k] = input[half + k];
        output[half + k] = input[k];
    }
}

void freqspace::getSpectrumFrequencies(int transformSize, float samplingRate, QList<float>& out)
{
    // The bins run from 0 to half the sampling rate inclusive: size 256 at 250 Hz gives 129 bins
    // about 0.98 Hz apart, ending at 125. Size 1 has the single bin 0 Hz.
    const int bins = transformSize / 2 + 1;
    if (out.isEmpty() || out.size() != bins)
        out.resize(bins);
    const int half = transformSize / 2;
    for (int k = 0; k < bins; ++k)
        out[k] = half > 0 ? float(k) * (samplingRate * 0.5f) / float(half) : 0.0f;
}

QList<float> freqspace::getSpectrumFrequencies(float samplingRate, int sampleCount)
{
    QList<float> out;
    // Rounds up as getSpectrum does, so the axis fits the amplitudes of a block of sampleCount
    // samples.
    getSpectrumFrequencies(transformSize(sampleCount), samplingRate, out);
    return out;
}

int freqspace::getSpectrumFreqCount(unsigned int sampleCount)
{
    // Leaves out the bin at half the sampling rate: 200 samples give 128, while the frequency list
    // has 129 entries.
    return transformSize(sampleCount) / 2;
}

void freqspace::convertDataForFFt(int size, const QList<float>& input, QList<Complex>& output)
{
    // A size below the input length does not cut the input. Only real parts are written, so a
    // reused output must have zero imaginary parts and zeros beyond the input.
    output.resize(std::max<qsizetype>(size, input.size()));
    for (int i = 0; i < input.size(); ++i)
        output[i].real(input[i]);
}

freqspace::Complex freqspace::w(int k, int n)
{
    if (k % n == 0)
        return {1.0f, 0.0f};
    // The negative angle makes this the forward transform: w(1, 4) is about -i. n must not be 0.
    const float theta = float(double(k) * (-2.0 * std::numbers::pi) / double(n));
    return {std::cos(theta), std::sin(theta)};
}

void freqspace::make_w(int k, int n, Complex& out)
{
    out = w(k, n);
}
