/*
 * Checks a spectrum analyser on synthetic signals whose results are known from arithmetic, from a
 * numpy calculation, or from a second analyser fed hand-prepared data. The analyser keeps state:
 * process stores the spectrum and bin step and writes band results through the JRange pointers it
 * gets, and calcStats and filterData then work from that stored analysis. A call order such as
 * process before calcStats is therefore part of what is tested. The helpers at the top build
 * repeatable signals and the usual set of bands. Tests that need numpy are skipped when no
 * reference Python is available.
 */
#include "dsp/jspectrumanalyzer.h"

#include "pyreference.h"
#include "skips.h"

#include <QTest>

#include <cmath>
#include <numbers>

namespace {

QList<double> sine(int n, double fs, double f, double amplitude)
{
    QList<double> x;
    for (int i = 0; i < n; ++i)
        x.append(amplitude * std::sin(2 * std::numbers::pi * f * i / fs));
    return x;
}

// The generator relies on unsigned 32-bit wraparound, so a seed gives the same samples on each
// platform. The top 24 bits become a uniform value in [-0.5, 0.5) with variance 1/12. Four of them
// sum to variance 1/3, and the factor sqrt(3) brings that to 1, so scale is the standard
// deviation. No sample can exceed 2 * sqrt(3) * scale, about 17.3 for a scale of 5.
QList<double> noise(int n, double scale, quint32 seed = 99)
{
    QList<double> x;
    for (int i = 0; i < n; ++i) {
        // Sum of four uniforms: roughly normal, reproducible.
        double s = 0;
        for (int k = 0; k < 4; ++k) {
            seed = seed * 1664525u + 1013904223u;
            s += double(seed >> 8) / double(1 << 24) - 0.5;
        }
        x.append(scale * s * std::sqrt(3.0));
    }
    return x;
}

// Sets only the name and the limits in Hz. The other fields keep their JRange defaults, and
// amplitudeLimit depends on the default limit being in force.
JRange makeRange(const char* name, double from, double to)
{
    JRange r;
    r.name = name;
    r.from = from;
    r.to = to;
    return r;
}

// The result has the length of a. If b is shorter, the tail of a stays as it was; if b is longer,
// its excess is ignored.
QList<double> add(QList<double> a, const QList<double>& b)
{
    for (qsizetype i = 0; i < a.size() && i < b.size(); ++i)
        a[i] += b[i];
    return a;
}

struct Bands
{
    JRange alpha = makeRange("a", 8, 14);
    JRange beta = makeRange("b", 14, 35);
    JRange theta = makeRange("t", 4, 8);
    JRange delta = makeRange("d", 0.5, 4);
    JRange gamma = makeRange("g", 35, 60);
    // The pointers refer to this object's own members, so the Bands must outlive their use. The
    // order matters too: statsAgainstNumpy pairs these entries by index with the bands tuple in
    // its Python text.
    QList<JRange*> list() { return {&alpha, &beta, &theta, &delta, &gamma}; }
};

} // namespace

// Qt Test runs the private slots one by one. Each builds its own analyser and bands, so no result
// carries over from one test to another.
class TestJSpectrumAnalyzer : public QObject
{
    Q_OBJECT
private slots:
    void sizes();
    void spectrumAgainstNumpy();
    void statsAgainstNumpy();
    void sineInBand();
    void bandWaveformAgainstNumpy();
    void amplitudeLimit();
    void hanning();
    void medianAndThreshold();
    void periodsFromMarks();
    void withArtifacts();
    void eegArtifacts();
    void filterData();
    void transforms();
    void badInput();
};

void TestJSpectrumAnalyzer::sizes()
{
    JSpectrumAnalyzer a;
    // A single sample is a transform of length 1: 2 * |-3| / 1 = 6, and the step is the full 250
    // Hz.
    a.process({-3}, 250, {});
    QCOMPARE(a.getSpectrum(), QList<double>{6});
    QCOMPARE(a.getStep(), 250.0);
    a.process(noise(1000, 5), 250, {});
    QCOMPARE(a.getSpectrum().size(), 1024);
    QCOMPARE(a.getStep(), 250.0 / 1024);
    QCOMPARE(a.nfft(1000), 1024);
    QCOMPARE(a.nfft(1), 1);
    QCOMPARE(a.nfft(0), 0);
    QCOMPARE(a.nfft(-4), 0);

    Bands b;
    a.process(sine(1000, 250, 10, 5), 250, b.list());
    const double amp = b.alpha.amp;
    // Empty input clears the spectrum but leaves the step and the band values of the previous run.
    // A caller cannot tell from the band alone that the last call had no data.
    a.process({}, 100, b.list());
    QVERIFY(a.getSpectrum().isEmpty());
    QCOMPARE(a.getStep(), 250.0 / 1024);
    QCOMPARE(b.alpha.amp, amp);
}

// 2|X|/count over all N bins of the zero-padded transform, as numpy computes it.
void TestJSpectrumAnalyzer::spectrumAgainstNumpy()
{
    if (!pyref::available())
        SIGMORA_SKIP_MISSING("no reference python");
    // 1300 samples are padded to 2048, but the scaling divides by 1300, the number of real
    // samples, so padding does not shrink the amplitudes.
    const QList<double> x = add(noise(1300, 8), sine(1300, 250, 11, 6));
    JSpectrumAnalyzer a;
    a.process(x, 250, {});
    const QJsonValue ref = pyref::run("x = np.array(inp)\nout = (2 * np.abs(np.fft.fft(x, 2048)) / len(x)).tolist()",
                                      pyref::toJson(x));
    const QList<double> expected = pyref::toDoubles(ref);
    QCOMPARE(a.getSpectrum().size(), expected.size());
    for (qsizetype k = 0; k < expected.size(); ++k)
        QVERIFY(std::fabs(a.getSpectrum()[k] - expected[k]) < 1e-9);
}

void TestJSpectrumAnalyzer::statsAgainstNumpy()
{
    if (!pyref::available())
        SIGMORA_SKIP_MISSING("no reference python");
    const QList<double> x = add(noise(2000, 8), sine(2000, 250, 9.5, 6));
    JSpectrumAnalyzer a;
    Bands b;
    a.process(x, 250, b.list());
    const JStatsResult stats = a.calcStats(b.list());
    // The statistics round inwards, with ceil for the lower bin and floor for the upper: at a step
    // of 250 / 2048, 8 Hz is 65.5 and gives bin 66. Percentages are relative to a total running
    // from 0.5 to 60 Hz, widened if a band reaches further. The values in out must stay in the
    // same order as those in ours below.
    const QJsonValue ref = pyref::run(QStringLiteral(
        "x = np.array(inp); N = 2048; step = 250 / N\n"
        "s = 2 * np.abs(np.fft.fft(x, N)) / len(x); p = s * s; k = np.arange(N)\n"
        "bands = [(8, 14), (14, 35), (4, 8), (0.5, 4), (35, 60)]\n"
        "bins = [(int(np.ceil(f / step)), int(np.floor(t / step))) for f, t in bands]\n"
        "lo = min([int(0.5 / step)] + [l for l, h in bins]); hi = max([int(60 / step)] + [h for l, h in bins])\n"
        "tot = (k >= lo) & (k <= hi); ta = s[tot].sum(); tp = p[tot].sum()\n"
        "out = []\n"
        "for l, h in bins:\n"
        "    m = (k >= l) & (k <= h)\n"
        "    out.append([100 * s[m].sum() / ta, p[m].sum() / step, 100 * p[m].sum() / tp, s[m].mean(), s[m].sum(), p[m].sum(), s[m].max(), float(k[m][np.argmax(s[m])] * step)])\n"),
        pyref::toJson(x));
    QVERIFY(ref.isArray());
    const QList<JRange*> bands = b.list();
    for (int i = 0; i < bands.size(); ++i) {
        const QList<double> e = pyref::toDoubles(ref.toArray().at(i));
        const JRange* r = bands[i];
        const QList<double> ours{r->percent, r->power, r->powerIndex, r->avg, r->sum, r->sumPower, r->peak, r->dominant};
        // The tolerance is relative for expected values above 1 and absolute below, since power
        // sums can be large while means are small.
        for (int j = 0; j < e.size(); ++j)
            QVERIFY2(std::fabs(ours[j] - e[j]) <= 1e-9 * std::max(1.0, std::fabs(e[j])),
                     qPrintable(QStringLiteral("band %1 value %2: %3 vs %4").arg(i).arg(j).arg(ours[j]).arg(e[j])));
    }
    QCOMPARE(stats.powerSpectrum.size(), 2048);
    QCOMPARE(stats.spectrum, a.getSpectrum());
    QCOMPARE(stats.ranges.size(), 5);
}

void TestJSpectrumAnalyzer::sineInBand()
{
    // 10 Hz falls on a bin (256 Hz, 1024 samples): peak = amplitude, dominant = 10 Hz.
    JSpectrumAnalyzer a;
    Bands b;
    // The step is 256 / 1024 = 0.25 Hz, so 10 Hz is exactly bin 40 and the signal holds 40 whole
    // cycles. Without that fit the energy would leak into neighbouring bins and the tight limits
    // below would fail.
    a.process(sine(1024, 256, 10, 20), 256, b.list());
    a.calcStats(b.list());
    QVERIFY(std::fabs(b.alpha.peak - 20) < 1e-9);
    QCOMPARE(b.alpha.dominant, 10.0);
    QVERIFY(b.alpha.percent > 99);
    // The band waveform carries the sine: its weighted and largest amplitudes are twice it.
    QVERIFY(std::fabs(b.alpha.amp - 40) < 0.1);
    QVERIFY(std::fabs(b.alpha.ampMax - 40) < 0.1);
    QVERIFY(b.beta.amp < 1e-6);
    QCOMPARE(b.alpha.signal.size(), 1024);
}

void TestJSpectrumAnalyzer::bandWaveformAgainstNumpy()
{
    if (!pyref::available())
        SIGMORA_SKIP_MISSING("no reference python");
    const QList<double> x = add(noise(700, 8), sine(700, 250, 10, 6));
    JSpectrumAnalyzer a;
    JRange alpha = makeRange("a", 8, 14);
    a.process(x, 250, {&alpha});
    // The waveform's bins are truncated at both ends, unlike those of the statistics: 8 Hz is 32.8
    // and gives 32, 14 Hz is 57.3 and gives 57.
    QCOMPARE(alpha.lowBin, int(8 / (250.0 / 1024)));
    QCOMPARE(alpha.highBin, int(14 / (250.0 / 1024)));
    // Only positive-frequency bins are kept, so the real part of the inverse transform has half
    // the amplitude. The factor -2 restores it and flips the sign. The result is cut back to the
    // 700 input samples, dropping the padding.
    const QJsonValue ref = pyref::run(QStringLiteral(
        "x = np.array(inp); N = 1024; X = np.fft.fft(x, N); df = 250 / N\n"
        "Y = np.zeros(N, complex); l = int(8 / df); h = int(14 / df); Y[l:h + 1] = X[l:h + 1]\n"
        "out = (-2 * np.fft.ifft(Y).real[:len(x)]).tolist()"), pyref::toJson(x));
    const QList<double> expected = pyref::toDoubles(ref);
    QCOMPARE(alpha.signal.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        QVERIFY(std::fabs(alpha.signal[i] - expected[i]) < 1e-9);
}

void TestJSpectrumAnalyzer::amplitudeLimit()
{
    JSpectrumAnalyzer a;
    JRange limited = makeRange("a", 8, 14);
    JRange open = makeRange("a", 8, 14);
    // A limit of 0 switches the cap off. The same sine then reports about 2 * 800 = 1600, whereas
    // the default limit turns both amplitudes into 0 instead of clipping them.
    open.limit = 0;
    a.process(sine(1024, 256, 10, 800), 256, {&limited, &open});
    QCOMPARE(limited.amp, 0.0);
    QCOMPARE(limited.ampMax, 0.0);
    QVERIFY(std::fabs(open.amp - 1600) < 2);
    // A band with nothing in it has no positive peaks: amp 0.
    JRange empty = makeRange("e", 100, 110);
    a.process(sine(1024, 256, 10, 5), 256, {&empty});
    QVERIFY(std::fabs(empty.amp) < 1e-9);
}

// The second argument is the taper at each end in percent of the length. Zero or less leaves the
// data alone, and anything above 50 acts as 50, where the two tapers meet.
void TestJSpectrumAnalyzer::hanning()
{
    JSpectrumAnalyzer a;
    const QList<double> ones(100, 1.0);
    QCOMPARE(a.hanning(ones, 0, true), ones);
    QCOMPARE(a.hanning(ones, -5, true), ones);
    QCOMPARE(a.hanning(ones, 80, false), a.hanning(ones, 50, false));
    const QList<double> tapered = a.hanning(ones, 10, false);
    // L = 20: the first ten weights rise from 0 and mirror at the end; the middle is untouched.
    QCOMPARE(tapered[0], 0.0);
    QVERIFY(std::fabs(tapered[5] - 0.5 * (1 - std::cos(2 * std::numbers::pi * 5 / 20))) < 1e-12);
    QCOMPARE(tapered[94], tapered[5]);
    QCOMPARE(tapered[10], 1.0);
    QCOMPARE(tapered[89], 1.0);
    // Normalising multiplies by count / sum of weights. The 20 taper weights add up to 10, so the
    // untouched middle becomes 100 / (80 + 10), about 1.11.
    const QList<double> normalised = a.hanning(ones, 10, true);
    double sum = 0, w = 0;
    for (int i = 0; i < 20; ++i)
        w += 0.5 * (1 - std::cos(2 * std::numbers::pi * i / 20));
    for (double v : normalised)
        sum += v;
    QVERIFY(std::fabs(normalised[50] - 100.0 / (80 + w)) < 1e-12);
    QVERIFY(sum > 0);
    // 0.1 s at 100 Hz is 10 samples, which is 10 percent of 100 and so the same taper as above.
    QCOMPARE(a.hanningSeconds(ones, 100, 0.1, false), tapered);
    QVERIFY(a.hanningSeconds({}, 100, 0.1, false).isEmpty());
}

void TestJSpectrumAnalyzer::medianAndThreshold()
{
    JSpectrumAnalyzer a;
    // This is not the plain median, which would be 63 here and 60 for the next pair, where 55 lies
    // below both inputs.
    QCOMPARE(a.averagedMedian({57, 63, 149}), 60.0);
    QCOMPARE(a.averagedMedian({57, 63}), 55.0);
    QCOMPARE(a.averagedMedian({}), 0.0);

    // Nothing in 51..299: the threshold is 300.
    auto marks = [&](const QList<int>& amps, const QList<bool>& rhythmic) {
        const QList<JPeriod> p = a.channelArtifactJPeriods(amps, 1.0, 0.2, rhythmic);
        return p.size();
    };
    // Amplitudes of 40 are far below 300 and still give a period, so very low windows are marked
    // as well as high ones.
    QCOMPARE(marks({40, 40, 40, 40}, {}), 1);
    QCOMPARE(marks({310, 310, 310, 20, 20}, {}), 1);
    QCOMPARE(marks({299, 299, 299}, {}), 0);

    // Mostly 120: threshold trunc(120 * 1.618) = 194. 350 counts unless rhythmic (below 388).
    QList<int> amps(20, 120);
    // Three neighbouring windows are raised because two marked windows alone do not make a period.
    amps[8] = amps[9] = amps[10] = 350;
    QCOMPARE(marks(amps, {}), 1);
    QList<bool> rhythmic(20, false);
    rhythmic[8] = rhythmic[9] = rhythmic[10] = true;
    QCOMPARE(marks(amps, rhythmic), 0);
    amps[8] = amps[9] = amps[10] = 400;
    QCOMPARE(marks(amps, rhythmic), 1);
}

void TestJSpectrumAnalyzer::periodsFromMarks()
{
    JSpectrumAnalyzer a;
    QList<int> amps(20, 120);
    // Marked, unmarked, marked: the gap is filled, three windows make one period.
    amps[5] = 900;
    amps[7] = 900;
    QList<JPeriod> p = a.channelArtifactJPeriods(amps, 1.0, 0.2, {});
    QCOMPARE(p.size(), 1);
    // A period starts at the centre of its first window, 5 * 0.2 + 0.5 = 1.5 s, and ends at the
    // centre of the first window after the run, 8 * 0.2 + 0.5 = 2.1 s. A run that begins at index
    // 0 starts at 0 instead, as checked below.
    QCOMPARE(p[0].start, 5 * 0.2 + 0.5);
    QCOMPARE(p[0].end, 8 * 0.2 + 0.5);
    QVERIFY(p[0].name.isEmpty());
    // Two marked windows alone give nothing.
    amps[7] = 120;
    amps[6] = 900;
    QVERIFY(a.channelArtifactJPeriods(amps, 1.0, 0.2, {}).isEmpty());
    // A run over the whole list: one period from 0 to (count - 1) * step + window / 2.
    const QList<JPeriod> all = a.channelArtifactJPeriods(QList<int>(12, 900), 1.0, 0.2, {});
    QCOMPARE(all.size(), 1);
    QCOMPARE(all[0].start, 0.0);
    QCOMPARE(all[0].end, 11 * 0.2 + 0.5);
    QVERIFY(a.channelArtifactJPeriods({}, 1.0, 0.2, {}).isEmpty());
}

void TestJSpectrumAnalyzer::withArtifacts()
{
    const double fs = 100;
    const QList<double> x = add(noise(1000, 5), sine(1000, fs, 10, 4));
    Bands b1, b2;
    JSpectrumAnalyzer a, ref;

    // Artifacts outside the stretch: exactly as process, no taper.
    a.processWithArtifacts(x, fs, {{50, 60, ""}, {0, 1.5, ""}}, b1.list(), 2.0);
    ref.process(x, fs, b2.list());
    QCOMPARE(a.getSpectrum(), ref.getSpectrum());

    // Stretch starts at 2 s; artifact 4..5 s = record samples 400..500 = data 200..300.
    a.processWithArtifacts(x, fs, {{4.0, 5.0, ""}}, b1.list(), 2.0);
    // Both end samples of the artifact are removed, so the first piece is data 0..199 and the
    // second begins at 301. Each is tapered by itself before joining, which avoids a jump at the
    // seam. The percentage 10 * fs / size amounts to 0.1 s per end: 5 percent of 200 samples is 10
    // samples.
    QList<double> first = x.mid(0, 200), second = x.mid(301);
    QList<double> joined = ref.hanning(first, 10 * fs / first.size(), false);
    joined.append(ref.hanning(second, 10 * fs / second.size(), false));
    ref.process(joined, fs, b2.list());
    QCOMPARE(a.getSpectrum(), ref.getSpectrum());
    QCOMPARE(b1.alpha.amp, b2.alpha.amp);

    // A piece shorter than 0.5 s inside the stretch is dropped.
    a.processWithArtifacts(x, fs, {{2.0, 2.3, ""}, {2.6, 3.0, ""}}, b1.list(), 2.0);
    QList<double> rest = x.mid(101);
    ref.process(ref.hanning(rest, 10 * fs / rest.size(), false), fs, b2.list());
    QCOMPARE(a.getSpectrum(), ref.getSpectrum());

    // All artifact: nothing left, empty spectrum.
    a.processWithArtifacts(x, fs, {{0, 100, ""}}, b1.list(), 2.0);
    QVERIFY(a.getSpectrum().isEmpty());
}

void TestJSpectrumAnalyzer::eegArtifacts()
{
    // 30 s of quiet EEG-like noise with a large burst from 10 to 14 s.
    const double fs = 250;
    QList<double> x = noise(int(30 * fs), 5);
    // A different seed keeps the burst from repeating the background's sequence.
    const QList<double> burst = noise(int(4 * fs), 60, 7);
    for (int i = 0; i < burst.size(); ++i)
        x[int(10 * fs) + i] += burst[i];
    JSpectrumAnalyzer a;
    const QList<JPeriod> periods = a.calcEEGArtifacts(x, fs);
    QCOMPARE(periods.size(), 1);
    // The bounds are loose because detection works on one-second windows, which overlap the edges
    // of the burst before and after it.
    QVERIFY2(periods[0].start > 8.5 && periods[0].start < 10.5, qPrintable(QString::number(periods[0].start)));
    QVERIFY2(periods[0].end > 13.5 && periods[0].end < 15.5, qPrintable(QString::number(periods[0].end)));
    // Afterwards the spectrum is that of the last one-second window.
    QCOMPARE(a.getSpectrum().size(), 256);
    QVERIFY(a.calcEEGArtifacts({}, fs).isEmpty());
    QVERIFY(a.calcEEGArtifacts(noise(5000, 5), 0).isEmpty());
}

void TestJSpectrumAnalyzer::filterData()
{
    JSpectrumAnalyzer a;
    const QList<double> x = sine(256, 256, 15, 2);
    // Before any process call there is no band to filter by, and the data comes back unchanged.
    QCOMPARE(a.filterData(x, 256), x);
    JRange band = makeRange("b", 5, 10);
    a.process(x, 256, {&band});
    QVERIFY(a.filterData({}, 256).isEmpty());
    // Bins from 2*5 to 2*10 Hz pass, positive frequencies only: half the amplitude remains.
    const QList<double> passed = a.filterData(x, 256);
    for (int i = 0; i < 256; ++i)
        QVERIFY(std::fabs(passed[i] - x[i] / 2) < 1e-9);
    // 6 Hz lies inside the 5 to 10 Hz band yet is removed, because the doubled range starts at 10
    // Hz.
    const QList<double> stopped = a.filterData(sine(256, 256, 6, 2), 256);
    for (double v : stopped)
        QVERIFY(std::fabs(v) < 1e-9);
}

void TestJSpectrumAnalyzer::transforms()
{
    JSpectrumAnalyzer a;
    QList<std::complex<double>> x;
    for (int i = 0; i < 16; ++i)
        x.append(std::complex<double>(std::sin(i * 0.3), std::cos(i * 1.1)));
    // The forward transform is unscaled, as {1, 2} giving {3, -1} below shows, so ifft has to
    // divide by the length for the round trip to match.
    const QList<std::complex<double>> back = a.ifft(a.fft(x));
    for (int i = 0; i < 16; ++i)
        QVERIFY(std::abs(back[i] - x[i]) < 1e-12);
    QCOMPARE(a.makeW(4, 4), std::complex<double>(1, 0));
    QCOMPARE(a.makeW(0, 8), std::complex<double>(1, 0));
    // The factor is exp(-2 * pi * i * k / n), the forward sign: a quarter turn gives -i.
    QVERIFY(std::abs(a.makeW(1, 4) - std::complex<double>(0, -1)) < 1e-15);
    QVERIFY(a.fft({}).isEmpty());
    QCOMPARE(a.fft({{3, 1}}), (QList<std::complex<double>>{{3, 1}}));
    QCOMPARE(a.fft({{1, 0}, {2, 0}}), (QList<std::complex<double>>{{3, 0}, {-1, 0}}));
}

void TestJSpectrumAnalyzer::badInput()
{
    JSpectrumAnalyzer a;
    Bands b;
    // Nothing analysed yet: all statistics are 0.
    a.calcStats(b.list());
    QCOMPARE(b.alpha.percent, 0.0);
    QCOMPARE(b.alpha.power, 0.0);
    QList<double> x = noise(500, 5);
    a.process(x, 0, b.list());
    QVERIFY(a.getSpectrum().isEmpty());
    a.process(x, -250, b.list());
    QVERIFY(a.getSpectrum().isEmpty());
    // A single NaN would spread to every bin of a transform, so the whole input is rejected and
    // the spectrum is left empty, as for a rate of zero or below.
    x[10] = std::numeric_limits<double>::quiet_NaN();
    a.process(x, 250, b.list());
    QVERIFY(a.getSpectrum().isEmpty());
    a.calcStats(b.list());
    QCOMPARE(b.alpha.percent, 0.0);
    // With no spectrum there are no bins to average, and the mean must still not become 0 / 0.
    QVERIFY(std::isfinite(b.alpha.avg));
}

// Provides a main without a GUI application, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in a source file, not a header.
QTEST_GUILESS_MAIN(TestJSpectrumAnalyzer)
#include "tst_jspectrumanalyzer.moc"
