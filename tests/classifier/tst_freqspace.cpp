/*
 * Checks the Fourier transform, the tapered amplitude spectrum built on it and the band means used
 * to flag artefacts. Small cases are worked out by hand, while noise and a noisy sine go to NumPy
 * as JSON and come back as reference spectra. The spectrum routine removes the mean, tapers and
 * scales the block it is given in place, then pads it to a power of two and transforms it. Tests
 * that reuse a signal therefore pass copies, and the taper test reads its result from the input
 * block.
 */
#include "classifier/freqspace.h"

#include "classifiertestutil.h"

#include <QJsonObject>
#include <QTest>

#include <cmath>
#include <numbers>

using namespace classifiertest;
using Complex = freqspace::Complex;

namespace {

QList<float> sine(int n, double fs, double f, double amplitude, double offset = 0)
{
    QList<float> x;
    for (int i = 0; i < n; ++i)
        x.append(float(offset + amplitude * std::sin(2 * std::numbers::pi * f * i / fs)));
    return x;
}

// JSON has no complex type, so each value becomes a pair of real and imaginary part, which the
// Python snippet joins again.
QJsonArray complexJson(const QList<Complex>& values)
{
    QJsonArray a;
    for (const Complex& c : values)
        a.append(QJsonArray{double(c.real()), double(c.imag())});
    return a;
}

// Largest distance between matching values. A length mismatch gives infinity, so the caller's
// "less than tolerance" check fails instead of reading past the shorter list.
float complexDifference(const QList<Complex>& a, const QJsonValue& expected)
{
    const QJsonArray e = expected.toArray();
    if (e.size() != a.size())
        return INFINITY;
    float worst = 0;
    for (int i = 0; i < a.size(); ++i) {
        const Complex x(float(e[i].toArray()[0].toDouble()), float(e[i].toArray()[1].toDouble()));
        worst = std::max(worst, std::abs(a[i] - x));
    }
    return worst;
}

} // namespace

class TestFreqSpace : public QObject
{
    Q_OBJECT
private slots:
    void smallTransforms();
    void againstNumpy();
    void geometryAndScale();
    void taperEnds();
    void artefactBands();
    void helpers();
};

void TestFreqSpace::smallTransforms()
{
    QList<Complex> ones = {1, 1, 1, 1};
    freqspace::fft(ones);
    QCOMPARE(ones, QList<Complex>({4, 0, 0, 0}));

    const QList<Complex> impulse = {1, 0, 0, 0};
    QList<Complex> out;
    freqspace::fft(impulse, out);
    QCOMPARE(out, QList<Complex>({1, 1, 1, 1}));

    // Input and output are the same array here, so the routine must not overwrite a value it still
    // needs: 3 + 1 = 4 and 3 - 1 = 2.
    Complex array[2] = {3, 1};
    freqspace::fft(2, array, array);
    QCOMPARE(array[0], Complex(4));
    QCOMPARE(array[1], Complex(2));
}

// The transform of complex noise and the whole spectrum routine (mean removal, Hann or Hamming taper,
// gain, zero padding, 2|X|/n) against numpy's FFT on the same samples.
void TestFreqSpace::againstNumpy()
{
    Noise noise(17);
    QList<Complex> points;
    for (int i = 0; i < 512; ++i)
        points.append(Complex(noise.next(), noise.next()));
    QList<float> signal;
    for (int i = 0; i < 500; ++i)
        signal.append(float(30 * std::sin(2 * std::numbers::pi * 10.3 * i / 250.0) + 20 * noise.next() + 5));

    QJsonObject in;
    in["points"] = complexJson(points);
    in["signal"] = pyref::toJson(signal);
    // The window of h samples is split in two, its rising half on the start of the block and its
    // falling half on the end. For 500 samples and fraction 0.1, h is 100, each end gets 50
    // samples and the gain is 1.2. Padding goes to L = 512, but the amplitudes are still divided
    // by 500.
    CLASSIFIER_PYREF(ref, QStringLiteral(
        "p = np.array([complex(a, b) for a, b in inp['points']])\n"
        "X = np.fft.fft(p)\n"
        "def spectrum(x, fraction, hamming):\n"
        "    x = np.array(x, dtype=np.float64); n = len(x); x = x - x.mean()\n"
        "    h = int(n * 2 * fraction)\n"
        "    i = np.arange(h)\n"
        "    w = 0.54 - 0.46 * np.cos(2 * np.pi * i / h) if hamming else (1 - np.cos(2 * np.pi * i / h)) * 0.5\n"
        "    x[:h // 2] *= w[:h // 2]; x[n - h + h // 2:] *= w[h // 2:]\n"
        "    x *= 1 + 2 * fraction\n"
        "    L = 1 << (n - 1).bit_length()\n"
        "    return (2 * np.abs(np.fft.rfft(x, L)) / n).tolist()\n"
        "out = {'fft': [[z.real, z.imag] for z in X], 'freqs': np.fft.rfftfreq(512, 1 / 250).tolist(),\n"
        "       'plain': spectrum(inp['signal'], 0, False), 'hann': spectrum(inp['signal'], 0.1, False),\n"
        "       'hamming': spectrum(inp['signal'], 0.25, True)}\n"),
        in);
    const QJsonObject r = ref.toObject();

    QList<Complex> transformed;
    freqspace::fft(points, transformed);
    QVERIFY(complexDifference(transformed, r["fft"]) < 2e-4f);

    struct Case { const char* key; float fraction; freqspace::SmoothingWindowType window; };
    for (const Case& c : {Case{"plain", 0.0f, freqspace::Hann}, Case{"hann", 0.1f, freqspace::Hann},
                          Case{"hamming", 0.25f, freqspace::Hamming}}) {
        // The signal is copied for each case because getSpectrum changes its input; without the
        // copy the second case would start from tapered data.
        QList<float> data = signal, frequencies, amplitudes;
        QList<Complex> timeBuffer, spectrumBuffer;
        freqspace::getSpectrum(data, c.fraction, 250, frequencies, amplitudes, timeBuffer, spectrumBuffer, c.window);
        QVERIFY2(maxAbsDifference(amplitudes, toFloats(r[c.key])) < 1e-4f, c.key);
        QVERIFY(maxAbsDifference(frequencies, toFloats(r["freqs"])) < 1e-4f);
        QCOMPARE(timeBuffer.size(), 512);
        QCOMPARE(spectrumBuffer.size(), 512);
    }
}

void TestFreqSpace::geometryAndScale()
{
    // 250 samples at 250 Hz: L = 256, 129 bins 250/256 Hz apart, amplitudes divided by 250.
    QList<float> block;
    for (int i = 0; i < 250; ++i)
        block.append(i % 2 ? -1.0f : 1.0f);
    QList<float> frequencies, amplitudes;
    QList<Complex> t, s;
    freqspace::getSpectrum(block, 0.0f, 250, frequencies, amplitudes, t, s, freqspace::Hann);
    QCOMPARE(frequencies.size(), 129);
    QCOMPARE(frequencies[1], 250.0f / 256.0f);
    QCOMPARE(frequencies.last(), 125.0f);
    // The alternating block sums to 250 in the last bin: 2 x 250 / 250, not / 256.
    QVERIFY(std::fabs(amplitudes.last() - 2.0f) < 1e-5f);

    // A sine at a bin frequency over L samples comes back with its amplitude in that bin.
    QList<float> tone = sine(256, 256, 32, 7.5);
    // Bins are 1 Hz apart, so 32 Hz falls exactly on bin 32 and does not leak: |X| = 7.5 x 128 =
    // 960, and 2 x 960 / 256 = 7.5.
    const QList<float> toneSpectrum = freqspace::getSpectrum(tone, 256, 0.0f);
    QVERIFY(std::fabs(toneSpectrum[32] - 7.5f) < 1e-3f);

    QList<float> constant(100, 3.0f);
    // QCOMPARE on floats is a relative comparison, so against 0 only an exact zero passes. It
    // holds because the sum 300 and the mean 3 are exact in float, leaving a block of zeros.
    for (float a : freqspace::getSpectrum(constant, 100, 0.1f))
        QCOMPARE(a, 0.0f);

    QList<float> empty;
    QList<float> keptFrequencies = {1}, keptAmplitudes = {2};
    // An empty block returns early, and lists filled by an earlier call keep their contents.
    freqspace::getSpectrum(empty, 0.1f, 250, keptFrequencies, keptAmplitudes, t, s, freqspace::Hann);
    QCOMPARE(keptFrequencies, QList<float>({1}));
    QCOMPARE(keptAmplitudes, QList<float>({2}));

    // One sample is its own transform: a single bin at 0 Hz.
    QList<float> one = {5};
    QCOMPARE(freqspace::getSpectrum(one, 250, 0.0f), QList<float>({0}));
}

void TestFreqSpace::taperEnds()
{
    // Fraction 0.5: the whole block is one window, times a gain of 2.
    QList<float> block = {1, -1, 1, -1, 1, -1, 1, -1};
    // The return value is dropped because the tapered block itself is under test. Its mean is
    // zero, so only window and gain act: sample 0 becomes 0 and sample 4, at the window's peak,
    // becomes 2. The window divides by 8, not 7, so the last sample is not zero.
    freqspace::getSpectrum(block, 250, 0.5f);
    for (int i = 0; i < 8; ++i) {
        const float w = float((1.0 - std::cos(2 * std::numbers::pi * i / 8.0)) * 0.5);
        QCOMPARE(block[i], (i % 2 ? -1.0f : 1.0f) * w * 2.0f);
    }
    // Fraction 0: no taper and a gain of 1, only the mean goes.
    QList<float> plain = {2, 4, 6, 8};
    freqspace::getSpectrum(plain, 250, 0.0f);
    QCOMPARE(plain, QList<float>({-3, -1, 1, 3}));
}

void TestFreqSpace::artefactBands()
{
    // An axis starting at 2 Hz has nothing below 1.5 Hz and still fills the record.
    QList<float> frequencies, amplitudes;
    for (int f = 2; f <= 30; f += 2) {
        frequencies.append(float(f));
        amplitudes.append(float(f));
    }
    freqspace::chan_val record;
    freqspace::findArtifact(frequencies, amplitudes, record);
    QCOMPARE(record.low, 3.0f);     // 2, 4
    QCOMPARE(record.high, 25.0f);   // 20 ... 30, the axis ends below 40
    QCOMPARE(record.wide, 16.0f);   // 2 ... 30
    QCOMPARE(record.mid, 11.0f);    // 6 ... 16

    freqspace::chan_val untouched{7, 7, 7, 7};
    // An axis of only three bins up to 3 Hz leaves the record unfilled, so the 7 set beforehand
    // must survive.
    freqspace::findArtifact({1, 2, 3}, {1, 1, 1}, untouched);
    QCOMPARE(untouched.low, 7.0f);

    QList<Complex> t, s;
    QList<float> spectra;
    const QList<float> flat(1000, 4.0f);
    // A constant signal has no amplitude left once its mean is removed, so even thresholds as low
    // as 0.1 raise no flag. The spectra list comes back as long as the input.
    QVERIFY(!freqspace::getSpectrumWithArtefact(4, flat, 0.1f, 250, frequencies, spectra, t, s, 0.1f, 0.1f));
    QCOMPARE(spectra.size(), 1000);

    // Slow waves raise the 1.5-5 Hz mean far above the 1.5-40 Hz mean; an alpha rhythm does not.
    const QList<float> slow = sine(1000, 250, 3, 50);
    const QList<float> alpha = sine(1000, 250, 10, 50);
    QVERIFY(freqspace::getSpectrumWithArtefact(4, slow, 0.1f, 250, frequencies, spectra, t, s, 2.0f, 100.0f));
    QVERIFY(!freqspace::getSpectrumWithArtefact(4, alpha, 0.1f, 250, frequencies, spectra, t, s, 2.0f, 100.0f));
}

void TestFreqSpace::helpers()
{
    QList<Complex> swapped;
    // The two halves change places, {1, 2} with {3, 4}, which moves bin 0 to the middle.
    freqspace::nfft({1, 2, 3, 4}, swapped);
    QCOMPARE(swapped, QList<Complex>({3, 4, 1, 2}));
    freqspace::nfft({1, 2, 3, 4, 5}, swapped);
    QCOMPARE(swapped, QList<Complex>({3, 4, 1, 2, 0}));

    // Both lengths round up to 256 and give half of it. That is one less than the 129 bins
    // getSpectrum returns, which include the one at half the sampling rate.
    QCOMPARE(freqspace::getSpectrumFreqCount(250), 128);
    QCOMPARE(freqspace::getSpectrumFreqCount(256), 128);
    QCOMPARE(freqspace::getSpectrumFrequencies(100.0f, 3), QList<float>({0, 25, 50}));

    QList<Complex> converted = {Complex(9, 9)};
    // Only the real parts are written: the 9 already in the first imaginary part stays, while
    // added slots start at zero. A reused buffer must be cleared first if the signal is to be
    // purely real.
    freqspace::convertDataForFFt(3, {1, 2}, converted);
    QCOMPARE(converted, QList<Complex>({Complex(1, 9), Complex(2, 0), Complex(0, 0)}));

    // Complex values are compared exactly, so a full turn has to give 1 without rounding; the sine
    // of a rounded 2 pi would leave a small imaginary part. The quarter turn below is -i, with a
    // tolerance on its real part for that reason.
    QCOMPARE(freqspace::w(8, 8), Complex(1, 0));
    const Complex quarter = freqspace::w(1, 4);
    QVERIFY(std::fabs(quarter.real()) < 1e-7f);
    QCOMPARE(quarter.imag(), -1.0f);
}

QTEST_GUILESS_MAIN(TestFreqSpace)
#include "tst_freqspace.moc"
