/*
 * Checks SpectrumAnalyzer from buffered samples to amplitude spectrum to band shares, together
 * with the FFT underneath. Samples collect until a window is full; the window then loses its mean,
 * is tapered, padded with zeros to a power of two and transformed, and the buffer moves on by one
 * step. Results are compared with hand-worked figures, with numpy, with a direct sum in double
 * and, for the wide and side-by-side paths, bit for bit with the plain path. Settings come before
 * samples throughout, because changing one discards the buffer. WideVectors::allow is a
 * process-wide switch, so a test that turns it off turns it on again.
 */
#include "dsp/brantelcommon.h"
#include "dsp/radixfft.h"
#include "dsp/spectrumanalyzer.h"
#include "dsp/widevectors.h"

#include "pyreference.h"
#include "skips.h"

#include <QSignalSpy>
#include <QTest>

#include <cfloat>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>

namespace {

QList<float> sine(int n, double fs, double f, double amplitude, double offset = 0.0)
{
    QList<float> x;
    for (int i = 0; i < n; ++i)
        x.append(float(offset + amplitude * std::sin(2 * std::numbers::pi * f * i / fs)));
    return x;
}

// Repeatable test signal: noise within 10 either side of zero, sines at 10.3 and 22 Hz and an
// offset of 7. The generator starts from the same seed on each call, so two calls with the same
// rate agree sample for sample, and a shorter result is the beginning of a longer one. Several
// tests depend on this to give different analysers identical input.
QList<float> noisy(int n, double fs)
{
    QList<float> x;
    quint32 state = 777;
    for (int i = 0; i < n; ++i) {
        // The unsigned arithmetic wraps at 32 bits by design. The upper 24 bits are then scaled to
        // the range from -0.5 up to, but not including, 0.5.
        state = state * 1664525u + 1013904223u;
        const double noise = double(state >> 8) / double(1 << 24) - 0.5;
        x.append(float(20 * noise + 12 * std::sin(2 * std::numbers::pi * 10.3 * i / fs)
                       + 5 * std::sin(2 * std::numbers::pi * 22 * i / fs) + 7));
    }
    return x;
}

// Gives an analyser the five standard bands and its window settings. Call it before adding
// samples, since the band and setting calls empty the buffer.
void eeg(SpectrumAnalyzer& a, float fs, float window, float step, float taper)
{
    a.addRhythm("alpha", 8, 14);
    a.addRhythm("beta", 14, 35);
    a.addRhythm("theta", 4, 8);
    a.addRhythm("delta", 0.5, 4);
    a.addRhythm("gamma", 35, 50);
    a.setDataFrequency(fs);
    a.setSmoothingWindowPercent(taper);
    a.setWindowSize(window);
    a.setWindowStep(step);
}

} // namespace

class TestSpectrumAnalyzer : public QObject
{
    Q_OBJECT
private slots:
    void geometry();
    void bandBins();
    void sineAmplitude();
    // Qt Test pairs this slot with the one of the same name without _data and runs that one once
    // for each row added here.
    void againstNumpy_data();
    void againstNumpy();
    void constantInput();
    void setterClamps();
    void buffering();
    void rhythmEdgeCases();
    void dominantAndWeighted();
    void customRhythm();
    void staticTransform();
    void badInput();
    void standardSharesByPosition();
    void wideTransformIsThePlainOne();
    void analysersSideBySide();
};

void TestSpectrumAnalyzer::geometry()
{
    SpectrumAnalyzer a;
    eeg(a, 250, 4, 0.5, 10);
    QCOMPARE(a.getWindowSamples(), 1000);
    // 4 s at 250 Hz is 1000 samples, padded to the next power of two, 1024. That leaves 1024 / 2 +
    // 1 = 513 bins spaced 250 / 1024 Hz apart, the last at half the sampling rate.
    QCOMPARE(a.getNFFT(), 1024);
    QCOMPARE(a.getWindowStepSamples(), 125);
    QCOMPARE(a.getFrequencies().size(), 513);
    QCOMPARE(a.getFrequencyStep(), 0.244140625f);
    QCOMPARE(a.getFrequencies().last(), 125.f);

    QSignalSpy spectra(&a, &SpectrumAnalyzer::spectrumCalculated);
    const QList<float> x = noisy(1000 + 125 * 3, 250);
    int produced = 0;
    for (int at = 0; at < x.size(); at += 25) {
        const QList<float> s = a.addDataSample(x.mid(at, 25));
        if (!s.isEmpty()) {
            ++produced;
            QCOMPARE(s.size(), 513);
            // One spectrum as the 1000th sample arrives, then one per 125 samples.
            QCOMPARE((at + 25 - 1000) % 125, 0);
        }
    }
    // The 1375 samples complete windows at 1000, 1125, 1250 and 1375.
    QCOMPARE(produced, 4);
    QCOMPARE(spectra.count(), 4);
    QCOMPARE(SpectrumAnalyzer::CalcSpectrumNFFT(250, 1000), 1024);
    // A length that is already a power of two is kept, not doubled.
    QCOMPARE(SpectrumAnalyzer::CalcSpectrumNFFT(250, 256), 256);
    QCOMPARE(SpectrumAnalyzer::CalcSpectrumFrequenciesStep(250, 1000), 250.f / 1024);
    QCOMPARE(SpectrumAnalyzer::CalcSpectrumFrequenciesStepFromNFFT(250, 512), 250.f / 512);
}

void TestSpectrumAnalyzer::bandBins()
{
    SpectrumAnalyzer a;
    a.setDataFrequency(250);
    a.setWindowSize(1);
    QCOMPARE(a.getNFFT(), 256);
    QCOMPARE(a.getFrequencyStep(), 0.9765625f);
    // The range is half open and holds the bins with 8 <= f < 14. 8 / 0.9765625 = 8.19, so it
    // starts at bin 9, and 14 / 0.9765625 = 14.34, so bin 14 is the last one inside and 15 is the
    // end.
    const auto [first, end] = a.rhythmArrayIndexes(8, 14);
    QCOMPARE(first, 9);
    QCOMPARE(end, 15);
}

void TestSpectrumAnalyzer::sineAmplitude()
{
    SpectrumAnalyzer a;
    a.setDataFrequency(256);
    a.setWindowSize(1);
    a.setWindowStep(1);
    // 256 samples at 256 Hz need no padding and make the bins exactly 1 Hz wide. The sine
    // completes 10 whole periods, so all of its amplitude lands in bin 10; a taper or a fractional
    // period would spill into the neighbours.
    const QList<float> s = a.addDataSample(sine(256, 256, 10, 1));
    QCOMPARE(s.size(), 129);
    QVERIFY(std::fabs(s[10] - 1.f) < 1e-5);
    for (int k = 0; k < s.size(); ++k)
        if (k != 10)
            QVERIFY2(s[k] < 1e-5, qPrintable(QString::number(k)));
}

// The spectrum of the same samples from numpy: mean removed, tapered as the analyser describes
// its taper, zero-padded rfft, 2|X|/N. Single-precision FFT against double: 1e-4 of the peak.
void TestSpectrumAnalyzer::againstNumpy_data()
{
    QTest::addColumn<float>("fs");
    QTest::addColumn<float>("window");
    QTest::addColumn<float>("taper");
    // The tapers cover the shapes the reference can take: none, short ramps at the ends, and 50%,
    // where the rise and fall meet and no flat part is left. The windows of 1000 and 500 samples
    // are padded to 1024 and 512, so padding is exercised in each row.
    QTest::newRow("250 Hz 4 s no taper") << 250.f << 4.f << 0.f;
    QTest::newRow("250 Hz 4 s 10%") << 250.f << 4.f << 10.f;
    QTest::newRow("250 Hz 2 s 50%") << 250.f << 2.f << 50.f;
    QTest::newRow("1000 Hz 1 s 25%") << 1000.f << 1.f << 25.f;
}

void TestSpectrumAnalyzer::againstNumpy()
{
    QFETCH(float, fs);
    QFETCH(float, window);
    QFETCH(float, taper);
    if (!pyref::available())
        SIGMORA_SKIP_MISSING("no reference python");
    SpectrumAnalyzer a;
    eeg(a, fs, window, 0.5, taper);
    // Exactly one window of samples, so a single call returns the spectrum and numpy sees the very
    // same values.
    const QList<float> x = noisy(a.getWindowSamples(), fs);
    const QList<float> ours = a.addDataSample(x);
    QVERIFY(!ours.isEmpty());

    QJsonObject in;
    in["x"] = pyref::toJson(x);
    in["taper"] = taper;
    in["nfft"] = a.getNFFT();
    in["fs"] = fs;
    QString error;
    // The script rebuilds the analysis in double. For N = 1000 and a 10% taper, L is 200: the
    // first 100 samples rise, the last 100 fall, and 800 stay flat. The ramp weights add up to
    // 100, so the signal is scaled by 1000 / 900 to make up for the amplitude the taper removes.
    // Shares are percentages of the sum over all bins, with the lower band edge included and the
    // upper one left out.
    const QJsonValue ref = pyref::run(QStringLiteral(
        "x = np.array(inp['x'], dtype=np.float64); N = len(x)\n"
        "x = x - x.mean()\n"
        "L = int(2 * N * min(max(inp['taper'] / 100.0, 0), 0.5))\n"
        "if L > 0:\n"
        "    w = 0.5 * (1 - np.cos(2 * np.pi * np.arange(L) / L))\n"
        "    h = L // 2\n"
        "    x[:h] *= w[:h]; x[N - (L - h):] *= w[h:]\n"
        "    x *= N / ((N - L) + w.sum())\n"
        "amp = 2 * np.abs(np.fft.rfft(x, inp['nfft'])) / N\n"
        "f = np.fft.rfftfreq(inp['nfft'], 1 / inp['fs'])\n"
        "tot = amp.sum()\n"
        "def share(lo, hi): return float(100 * amp[(f >= lo) & (f < hi)].sum() / tot)\n"
        "out = {'amp': amp.tolist(), 'alpha': share(8, 14), 'beta': share(14, 35), 'theta': share(4, 8),"
        " 'delta': share(0.5, 4), 'gamma': share(35, 50), 'sum': float(tot)}"),
        in, &error);
    QVERIFY2(ref.isObject(), qPrintable(error));
    const QList<double> amp = pyref::toDoubles(ref.toObject().value("amp"));
    QCOMPARE(amp.size(), ours.size());
    double peak = 0, worst = 0;
    for (int k = 0; k < amp.size(); ++k) {
        peak = std::max(peak, amp[k]);
        // The largest error over all bins is judged against the highest peak, because
        // single-precision rounding error follows the size of the whole transform and not that of
        // a small bin.
        worst = std::max(worst, std::fabs(amp[k] - ours[k]));
    }
    QVERIFY2(worst < 1e-4 * peak, qPrintable(QStringLiteral("%1 of %2").arg(worst).arg(peak)));

    const QMap<QString, float> rhythms = a.getLastRhythms();
    // Five bands plus the entry "sum", which holds the total amplitude and not a percentage.
    QCOMPARE(rhythms.size(), 6);
    for (const char* name : {"alpha", "beta", "theta", "delta", "gamma"}) {
        const double expected = ref.toObject().value(QLatin1String(name)).toDouble();
        QVERIFY2(std::fabs(rhythms.value(QLatin1String(name)) - expected) < 1e-3, name);
    }
    const double total = ref.toObject().value("sum").toDouble();
    QVERIFY(std::fabs(rhythms.value("sum") - total) < 1e-4 * total);
}

void TestSpectrumAnalyzer::constantInput()
{
    SpectrumAnalyzer a;
    eeg(a, 250, 1, 1, 0);
    const QList<float> s = a.addDataSample(QList<float>(250, 1.0f));
    QCOMPARE(s.size(), 129);
    // Removing the mean turns a constant into exact zeros. The total is then zero as well, so
    // there is nothing to divide by and the share map stays empty although a spectrum was
    // returned.
    for (float v : s)
        QCOMPARE(v, 0.f);
    QVERIFY(a.getLastRhythms().isEmpty());
}

void TestSpectrumAnalyzer::setterClamps()
{
    SpectrumAnalyzer a;
    a.setWindowSize(0.05f);
    QCOMPARE(a.getWindowSize(), 0.1f);
    a.setWindowStep(0.001f);
    QCOMPARE(a.getWindowStep(), 0.01f);
    a.setSmoothingWindowPercent(80);
    QCOMPARE(a.getSmoothingWindowPercent(), 50.f);
    a.setSmoothingWindowPercent(-4);
    QCOMPARE(a.getSmoothingWindowPercent(), 0.f);
    a.setDataFrequency(-5);
    QCOMPARE(a.getDataFrequency(), 0.f);
    a.setChannelName("O1");
    QCOMPARE(a.channelName(), QStringLiteral("O1"));
}

void TestSpectrumAnalyzer::buffering()
{
    SpectrumAnalyzer a;
    eeg(a, 250, 4, 0.5, 10);
    // One window per call, however large the block.
    QVERIFY(!a.addDataSample(noisy(3000, 250)).isEmpty());
    // Just one step of 125 samples is removed after the window, leaving 3000 - 125. The remainder
    // waits for later calls.
    QCOMPARE(a.bufferedSamples(), 2875);

    // Adding a rhythm (any setter) discards what was buffered.
    SpectrumAnalyzer b;
    eeg(b, 250, 4, 0.5, 10);
    b.addDataSample(noisy(600, 250));
    QCOMPARE(b.bufferedSamples(), 600);
    b.addRhythm("mu", 8, 13);
    QCOMPARE(b.bufferedSamples(), 0);
    // Had the first 600 samples survived, these would bring the buffer to 1200 and complete a
    // window of 1000.
    QVERIFY(b.addDataSample(noisy(600, 250)).isEmpty());

    // A step longer than the buffer drops only what is there.
    SpectrumAnalyzer c;
    c.setDataFrequency(250);
    c.setWindowSize(1);
    // A step of 750 samples against a buffer of 300: the removal has to stop at what is present.
    c.setWindowStep(3);
    QVERIFY(!c.addDataSample(noisy(300, 250)).isEmpty());
    QCOMPARE(c.bufferedSamples(), 0);
}

void TestSpectrumAnalyzer::rhythmEdgeCases()
{
    SpectrumAnalyzer none;
    none.setDataFrequency(250);
    none.setWindowSize(1);
    // Without bands the spectrum is still returned, but the map stays empty and does not even hold
    // "sum".
    QVERIFY(!none.addDataSample(noisy(250, 250)).isEmpty());
    QVERIFY(none.getLastRhythms().isEmpty());

    SpectrumAnalyzer wide;
    wide.addRhythm("alpha", 8, 14);
    wide.addRhythm("wide", 40, 200);
    wide.setDataFrequency(250);
    wide.setWindowSize(1);
    wide.addDataSample(noisy(250, 250));
    // The band ends at 200 Hz while the spectrum stops at 125, so its share is 0 and not the part
    // that fits. The default of -1 tells a stored 0 from a missing entry.
    QCOMPARE(wide.getLastRhythms().value("wide", -1), 0.f);
    QVERIFY(wide.getLastRhythms().value("alpha") > 0);
    QVERIFY(wide.getLastRhythms().contains("sum"));
}

void TestSpectrumAnalyzer::dominantAndWeighted()
{
    SpectrumAnalyzer a;
    eeg(a, 250, 4, 0.5, 10);
    a.setOutputRhythmsValues(true);
    a.addDataSample(sine(1000, 250, 10.25, 5));
    const float step = a.getFrequencyStep();
    // 10.25 / 0.244140625 = 41.98, so the peak falls in bin 42, at about 10.254 Hz.
    QCOMPARE(a.calcMaximumDominantFrequency(8, 14, 0), 42 * step);
    QCOMPARE(a.calcMaximumDominantFrequency(8, 14, 0.5), 42 * step);
    QCOMPARE(a.calcMaximumDominantFrequency("alpha", 0), 42 * step);
    // With 1 as the last argument the result is the first bin of the band instead of the peak: 8 /
    // 0.244140625 = 32.8, hence bin 33.
    QCOMPARE(a.calcMaximumDominantFrequency("alpha", 1), a.getFrequencies()[a.rhythmArrayIndexes(8, 14).first]);
    const float weighted = a.calcWeightedAverageFrequency("alpha");
    // The average is drawn away from the peak by the taper's spread over nearby bins, so it is
    // held only to 0.3 Hz.
    QVERIFY(std::fabs(weighted - 10.25f) < 0.3f);
    QCOMPARE(a.calcWeightedAverageFrequency("nothing"), 0.f);
    // A reversed band, or one reaching past 125 Hz, gives 0 just as an unknown name does.
    QCOMPARE(a.calcMaximumDominantFrequency(14, 8, 0), 0.f);
    QCOMPARE(a.calcMaximumDominantFrequency(8, 500, 0), 0.f);
    QCOMPARE(a.getLastRhythmsValues().value("sum").size(), 513);
}

void TestSpectrumAnalyzer::customRhythm()
{
    SpectrumAnalyzer a;
    // Before the first spectrum there is nothing to share out and the result is 0.
    QCOMPARE(a.calculateCustomRhythm(8, 14), 0.f);
    eeg(a, 250, 4, 0.5, 0);
    a.addDataSample(noisy(1000, 250));
    const QMap<QString, float> r = a.getLastRhythms();
    // The custom share is a fraction of the same total the percentages use.
    QVERIFY(std::fabs(a.calculateCustomRhythm(8, 14) * 100 - r.value("alpha")) < 1e-3);
}

void TestSpectrumAnalyzer::staticTransform()
{
    if (!pyref::available())
        SIGMORA_SKIP_MISSING("no reference python");
    QList<float> re, im;
    QList<std::complex<float>> in;
    for (int i = 0; i < 64; ++i) {
        re.append(float(std::sin(i * 0.7) * 3 + i % 5));
        im.append(float(std::cos(i * 1.3)));
        in.append(std::complex<float>(re.last(), im.last()));
    }
    QList<std::complex<float>> out(64);
    // Real and imaginary parts are unrelated signals, so the output lacks the symmetry of a real
    // input's transform, and a mix-up of the parts or a reversed sign would show.
    SpectrumAnalyzer::fft(64, in.data(), out.data());
    QJsonObject o;
    o["re"] = pyref::toJson(re);
    o["im"] = pyref::toJson(im);
    const QJsonValue ref = pyref::run(QStringLiteral(
        "X = np.fft.fft(np.array(inp['re']) + 1j * np.array(inp['im']))\n"
        "out = {'re': X.real.tolist(), 'im': X.imag.tolist()}"), o);
    const QList<double> xr = pyref::toDoubles(ref.toObject().value("re"));
    const QList<double> xi = pyref::toDoubles(ref.toObject().value("im"));
    QCOMPARE(xr.size(), 64);
    for (int k = 0; k < 64; ++k) {
        QVERIFY(std::fabs(out[k].real() - xr[k]) < 1e-4);
        QVERIFY(std::fabs(out[k].imag() - xi[k]) < 1e-4);
    }

    std::complex<float> w;
    // 8 / 4 is two full turns and brings the factor back to 1. The quarter turn below must give
    // -i, the direction of a forward transform.
    QCOMPARE(SpectrumAnalyzer::make_w(8, 4, w), 2);
    QCOMPARE(w, std::complex<float>(1, 0));
    SpectrumAnalyzer::make_w(1, 4, w);
    QVERIFY(std::fabs(w.imag() + 1) < 1e-6 && std::fabs(w.real()) < 1e-6);

    QList<float> data{1, 2, 3};
    QList<std::complex<float>> conv;
    // Real samples get a zero imaginary part, and the places beyond the data are filled with zeros
    // up to the requested length.
    SpectrumAnalyzer::ConvertDataForFFt(4, data, conv);
    QCOMPARE(conv, (QList<std::complex<float>>{{1, 0}, {2, 0}, {3, 0}, {0, 0}}));
}

void TestSpectrumAnalyzer::badInput()
{
    // Without a rate there is no window: nothing is computed and nothing piles up.
    SpectrumAnalyzer idle;
    idle.setWindowSize(4);
    for (int i = 0; i < 10; ++i)
        QVERIFY(idle.addDataSample(noisy(250, 250)).isEmpty());
    QCOMPARE(idle.bufferedSamples(), 0);
    QVERIFY(idle.addDataSample({}).isEmpty());

    // A window holding NaN or infinity gives an empty spectrum; the next clean window is fine.
    SpectrumAnalyzer a;
    eeg(a, 250, 1, 1, 10);
    QList<float> dirty = noisy(250, 250);
    dirty[17] = std::numeric_limits<float>::quiet_NaN();
    dirty[30] = std::numeric_limits<float>::infinity();
    // Window and step are both 250 samples, so the window with the bad values leaves the buffer
    // completely and the next call starts afresh.
    QVERIFY(a.addDataSample(dirty).isEmpty());
    QVERIFY(a.getLastRhythms().isEmpty());
    const QList<float> clean = a.addDataSample(noisy(250, 250));
    QCOMPARE(clean.size(), 129);
    for (float v : clean)
        QVERIFY(std::isfinite(v));
    QCOMPARE(a.getLastRhythms().size(), 6);

    // Finite values whose transform overflows: every bin is 2|X|/N as std::abs takes |X|, infinite wherever a
    // part is, whatever the other part holds.
    SpectrumAnalyzer huge;
    // 256 samples are already a power of two and the taper is 0, so removing the mean and calling
    // fft below repeats the analyser's steps exactly.
    eeg(huge, 256, 1, 1, 0);
    QList<float> loud(256);
    // The values lie just under the float limit with alternating signs, which keeps their running
    // sum finite while the transform overflows. Halving every seventh value breaks the regular
    // pattern and spreads amplitude over more bins.
    for (int i = 0; i < loud.size(); ++i)
        loud[i] = (i % 2 ? -3e38f : 3e38f) * (i % 7 ? 1.0f : 0.5f);
    const QList<float> bins = huge.calculateSpectrum(QList<float>(loud));
    QCOMPARE(bins.size(), 129);
    float sum = 0;
    for (float v : loud)
        sum += v;
    std::vector<std::complex<float>> x(loud.size());
    for (int i = 0; i < loud.size(); ++i)
        x[size_t(i)] = loud[i] - sum / float(loud.size());
    SpectrumAnalyzer::fft(int(x.size()), x.data(), x.data());
    int infinite = 0;
    for (int k = 0; k < bins.size(); ++k) {
        const float expected = 2.0f * std::abs(x[size_t(k)]) / float(loud.size());
        // Bits are compared because the results must be identical. Two NaNs count as equal, since
        // their bit patterns may differ.
        QVERIFY2(std::memcmp(&bins[k], &expected, sizeof expected) == 0 || (std::isnan(bins[k]) && std::isnan(expected)),
                 qPrintable(QString::number(k)));
        // Counts the bins with an infinity in just one part, where the magnitude must be infinite
        // even if the other part is NaN. The check after the loop makes sure that such bins
        // occurred.
        infinite += std::isinf(x[size_t(k)].real()) != std::isinf(x[size_t(k)].imag());
    }
    QVERIFY(infinite > 0);

    // Direct calls with the wrong length or fewer than 3 values give nothing.
    QVERIFY(a.calculateSpectrum(noisy(100, 250)).isEmpty());
    QVERIFY(a.getLastSpectrum().isEmpty());
    SpectrumAnalyzer tiny;
    tiny.setDataFrequency(20);
    tiny.setWindowSize(0.1f);
    QCOMPARE(tiny.getWindowSamples(), 2);
    QVERIFY(tiny.calculateSpectrum(QList<float>{1, 2}).isEmpty());
}

// The pipeline reads the five standard shares by band position; they must be what the map by name holds,
// including where a name repeats, a band reaches past the spectrum, or a band is called "sum".
void TestSpectrumAnalyzer::standardSharesByPosition()
{
    // Exact equality is intended: both samples must come from the same computed shares, so even a
    // rounding difference is a failure.
    const auto same = [](const StandardRhythmSample& a, const StandardRhythmSample& b) {
        return a.alpha == b.alpha && a.beta == b.beta && a.gamma == b.gamma && a.delta == b.delta
               && a.theta == b.theta && a.amplitude == b.amplitude && a.time == b.time;
    };
    struct Band
    {
        const char* name;
        float from, to;
    };
    const struct
    {
        const char* tag;
        // Bands are added in list order, which matters where a name repeats. At 250 Hz the
        // spectrum ends at 125 Hz, so a band up to 400 Hz reaches past it.
        QList<Band> bands;
    } cases[] = {
        {"standard", {{"alpha", 8, 14}, {"beta", 14, 35}, {"theta", 4, 8}, {"delta", 0.5f, 4}, {"gamma", 35, 50}}},
        {"later band of a name wins", {{"alpha", 8, 14}, {"beta", 14, 35}, {"alpha", 9, 11}}},
        {"band reaching past the top", {{"gamma", 35, 50}, {"gamma", 40, 400}, {"theta", 4, 8}}},
        {"band called sum", {{"sum", 8, 14}, {"delta", 0.5f, 4}}},
        {"no standard band", {{"mu", 8, 13}}},
    };
    for (const auto& c : cases) {
        SpectrumAnalyzer a;
        for (const Band& b : c.bands)
            a.addRhythm(b.name, b.from, b.to);
        a.setDataFrequency(250);
        a.setSmoothingWindowPercent(10);
        a.setWindowSize(2);
        a.setWindowStep(1);
        QSignalSpy emitted(&a, &SpectrumAnalyzer::spectrumRhythmsCalculated);
        QVERIFY2(!a.addDataSample(noisy(500, 250)).isEmpty(), c.tag);
        const QMap<QString, float> map = a.getLastRhythms();
        QVERIFY2(map.contains("sum"), c.tag);
        // Working the shares out again from the stored spectrum must reproduce the stored map.
        QCOMPARE(map, a.calculateRhythms(a.getLastSpectrum()));
        QVERIFY2(same(a.lastStandardRhythms(42), StandardRhythmSample::fromShares(map, 42)), c.tag);
        QCOMPARE(emitted.count(), 1);
        using Shares = QMap<QString, float>;
        QCOMPARE(emitted.first().first().value<Shares>(), map);

        // filled from whatever a map held before, it is the map; one written in place leaves its copies alone
        Shares stale = map;
        for (float& v : stale)
            v = -1;
        const Shares kept = stale;
        // The targets are an empty map, one with the right keys but wrong values, and two with a
        // foreign or incomplete set of keys. Leftover entries would make the comparison fail.
        for (Shares target : {Shares(), stale, Shares{{"other", 3}}, Shares{{"sum", 1}}}) {
            a.lastShares().fillMap(target);
            QVERIFY2(target == map, c.tag);
        }
        Shares own = kept;
        // QMap shares its data between copies. Detaching gives own a private copy with the same
        // keys, so fillMap can overwrite it in place while kept must still hold -1 everywhere.
        own.detach();
        a.lastShares().fillMap(own);
        QVERIFY2(own == map, c.tag);
        QVERIFY2(std::all_of(kept.cbegin(), kept.cend(), [](float v) { return v == -1; }), c.tag);

        // a window that cannot be analysed leaves no shares, by name or by position
        QList<float> dirty = noisy(250, 250);
        // After the first window 250 samples remain buffered. These 250 complete the next window
        // of 500, with the bad value at position 253.
        dirty[3] = std::numeric_limits<float>::quiet_NaN();
        QVERIFY(a.addDataSample(dirty).isEmpty());
        QVERIFY2(a.getLastRhythms().isEmpty(), c.tag);
        a.lastShares().fillMap(own);
        QVERIFY2(own.isEmpty(), c.tag);
        QVERIFY2(same(a.lastStandardRhythms(7), StandardRhythmSample::fromShares({}, 7)), c.tag);
    }
    const auto alphaOf = [](const QList<Band>& bands) {
        SpectrumAnalyzer a;
        for (const Band& b : bands)
            a.addRhythm(b.name, b.from, b.to);
        a.setDataFrequency(250);
        a.setWindowSize(2);
        a.addDataSample(noisy(500, 250));
        return a.lastStandardRhythms(0).alpha;
    };
    QCOMPARE(alphaOf({{"alpha", 8, 14}, {"alpha", 9, 11}}), alphaOf({{"alpha", 9, 11}}));
    // The equality above would also hold if both band ranges gave the same share; this shows that
    // they differ.
    QVERIFY(alphaOf({{"alpha", 8, 14}, {"alpha", 9, 11}}) != alphaOf({{"alpha", 8, 14}}));

    // a flat window has no total to share: nothing by name, zeros by position
    SpectrumAnalyzer flat;
    eeg(flat, 250, 1, 1, 0);
    QVERIFY(!flat.addDataSample(QList<float>(250, 3.0f)).isEmpty());
    QVERIFY(flat.getLastRhythms().isEmpty());
    QVERIFY(same(flat.lastStandardRhythms(1), StandardRhythmSample::fromShares({}, 1)));
}

// The transform runs four butterflies to a register where the processor has AVX: every bin must be the plain
// loop's to the last bit (signed zeros included), and both must be the transform a direct sum in double gives.
void TestSpectrumAnalyzer::wideTransformIsThePlainOne()
{
    if (!WideVectors::available())
        SIGMORA_SKIP_HERE("this processor has no AVX: only the plain loop runs here");
    quint32 state = 12345;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return float(double(state >> 8) / double(1 << 24) - 0.5);
    };
    const struct
    {
        const char* tag;
        int n;
        // For the row near the top, each part is at most FLT_MAX / 4096. Summed over 1024 points
        // that stays within FLT_MAX / 4, so the values are large but the exact result does not
        // overflow.
        float scale;
        bool zeros;
    } cases[] = {
        {"8", 8, 100, false},         {"16", 16, 1, false},          {"64", 64, 1e-3f, false},
        {"1024", 1024, 50, false},    {"4096", 4096, 3e4f, false},   {"signed zeros", 256, 1, true},
        {"near the top", 1024, FLT_MAX / 2048, false},
    };
    for (const auto& c : cases) {
        std::vector<std::complex<float>> input(size_t(c.n));
        for (int i = 0; i < c.n; ++i) {
            input[size_t(i)] = {c.scale * next(), c.zeros ? 0.0f : c.scale * next()};
            // Every third value becomes a zero, with the sign of its real part changing, because a
            // reordered or skipped addition can turn -0 into +0, which only a bit comparison
            // notices.
            if (c.zeros && i % 3 == 0)
                input[size_t(i)] = {i % 2 ? -0.0f : 0.0f, -0.0f};
        }
        std::vector<std::complex<float>> table;
        RadixFFT::twiddles(c.n, table);
        std::vector<std::complex<float>> plain = input, wide = input;
        // Both runs use the same input and twiddle table, so the switch is the only difference
        // between them.
        WideVectors::allow(false);
        RadixFFT::transform(plain.data(), c.n, table.data());
        WideVectors::allow(true);
        RadixFFT::transform(wide.data(), c.n, table.data());
        QVERIFY2(std::memcmp(plain.data(), wide.data(), plain.size() * sizeof plain[0]) == 0, c.tag);
        // The direct sum takes n * n steps, about a million for 1024 points and 16 times that for
        // 4096, so the longest case is left to the bit comparison, as is the one with huge values.
        if (c.n > 1024 || c.scale > 1e30f)
            continue;
        double largest = 0;
        for (int k = 0; k < c.n; ++k) {
            std::complex<double> sum = 0;
            for (int i = 0; i < c.n; ++i)
                sum += std::complex<double>(input[size_t(i)])
                       * std::polar(1.0, -2 * std::numbers::pi * double(k) * double(i) / double(c.n));
            // Dividing by the scale makes the error relative to the input size, so one limit
            // serves inputs from 0.001 to 50.
            largest = std::max(largest, std::abs(sum - std::complex<double>(wide[size_t(k)])) / double(c.scale));
        }
        QVERIFY2(largest < 1e-4 * c.n, c.tag);
    }
    // values that could overflow within the butterflies take the plain loop, and a value that is not a number
    std::vector<std::complex<float>> table;
    RadixFFT::twiddles(16, table);
    std::vector<std::complex<float>> big(16, {FLT_MAX, -FLT_MAX}), plain = big;
    big[5] = {std::numeric_limits<float>::quiet_NaN(), 1};
    // The NaN is copied, not created twice, so both inputs start with the same bits and the
    // results can be compared with memcmp.
    plain[5] = big[5];
    WideVectors::allow(false);
    RadixFFT::transform(plain.data(), 16, table.data());
    WideVectors::allow(true);
    RadixFFT::transform(big.data(), 16, table.data());
    QVERIFY(std::memcmp(plain.data(), big.data(), plain.size() * sizeof plain[0]) == 0);
}

// Analysers fed together, their windows summed side by side, give what each fed alone gives, to the bit: the
// spectra, the shares and what stays buffered, whatever their windows, tapers and blocks, a window with a value
// that is not a number and more analysers than are summed at once among them.
void TestSpectrumAnalyzer::analysersSideBySide()
{
    struct Setup
    {
        float window, step, taper;
    };
    const QList<Setup> setups{{4, 0.2f, 20}, {4, 0.2f, 20}, {4, 0.2f, 0},  {4, 0.2f, 50}, {2, 0.5f, 10},
                              {4, 0.2f, 20}, {1, 0.1f, 20}, {4, 0.2f, 20}, {4, 0.2f, 5},  {4, 0.2f, 20},
                              {0.1f, 0.01f, 0}, {4, 0.2f, 20}};
    const float fs = 250;
    auto make = [&](std::vector<std::unique_ptr<SpectrumAnalyzer>>& list, bool tiny) {
        for (const Setup& s : setups) {
            auto a = std::make_unique<SpectrumAnalyzer>();
            for (const RhythmRef& r : BrantelCommon::StandardRhythms())
                a->addRhythm(r.name, r.from, r.to);
            // 0.1 s at 20 Hz: windows of 2 samples, never analysed
            a->setDataFrequency(tiny && &s == &setups.back() ? 20 : fs);
            a->setSmoothingWindowPercent(s.taper);
            a->setWindowSize(s.window);
            a->setWindowStep(s.step);
            list.push_back(std::move(a));
        }
    };
    std::vector<std::unique_ptr<SpectrumAnalyzer>> alone, together;
    // Two sets with the same settings are needed because an analyser carries its buffer from call
    // to call; one set is fed singly and the other in groups.
    make(alone, true);
    make(together, true);
    const int count = int(setups.size());
    const QList<float> stream = noisy(12000, fs);
    // Plain pointers for the grouped call; the analysers stay owned by together, which must
    // outlive them.
    std::vector<SpectrumAnalyzer*> pointers;
    for (auto& a : together)
        pointers.push_back(a.get());
    qsizetype at = 0;
    int spectra = 0;
    for (int block = 0; at < stream.size(); ++block) {
        // Block lengths vary between 12 and 51, so windows fill at changing places within a block
        // and different analysers become ready in different calls. The last block takes what is
        // left of the stream.
        const qsizetype n = qMin<qsizetype>(block % 3 == 0 ? 13 : 12 + block % 40, stream.size() - at);
        QList<QList<float>> blocks(count);
        for (int c = 0; c < count; ++c) {
            blocks[c] = stream.mid(at, n);
            // Each channel gets its own gain and offset, so a result stored under the wrong
            // analyser would not match.
            for (float& v : blocks[c])
                v = v * float(1 + c) + float(c);
        }
        // one channel meets a value that is not a number now and then
        if (block % 97 == 50)
            blocks[3][0] = std::numeric_limits<float>::quiet_NaN();
        at += n;
        QList<QList<float>> side(count);
        SpectrumAnalyzer::addDataSamples(pointers.data(), blocks.constData(), side.data(), count);
        for (int c = 0; c < count; ++c) {
            const QList<float> own = alone[size_t(c)]->addDataSample(blocks[c]);
            const QString where = QStringLiteral("block %1, analyser %2").arg(block).arg(c);
            QVERIFY2(own.size() == side[c].size()
                         && std::memcmp(own.constData(), side[c].constData(), size_t(own.size()) * sizeof(float)) == 0,
                     qPrintable(where));
            // The shares must agree also when no spectrum was returned, as for a window that holds
            // the NaN.
            QVERIFY2(alone[size_t(c)]->getLastRhythms() == together[size_t(c)]->getLastRhythms(), qPrintable(where));
            // The buffer length shows whether both sets dropped the same steps. The 0.01 s step is
            // only 2.5 samples, far less than a usual block, so with one window per call that
            // backlog keeps growing.
            QCOMPARE(together[size_t(c)]->bufferedSamples(), alone[size_t(c)]->bufferedSamples());
            spectra += own.isEmpty() ? 0 : 1;
        }
    }
    // Guards against a run that compares only empty results. A 4 s window moving by 50 samples
    // gives at most (12000 - 1000) / 50 + 1 = 221 spectra, so several analysers have to
    // contribute.
    QVERIFY(spectra > 1000);
}

// Runs the slots without a GUI application. The class is declared in a source file, so its moc
// output has to be included after it.
QTEST_GUILESS_MAIN(TestSpectrumAnalyzer)
#include "tst_spectrumanalyzer.moc"
