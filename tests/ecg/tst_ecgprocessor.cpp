// The ECG processor's RR filter and statistics, its two detectors and the median detector itself.

#include "ecg/ecgprocessor.h"
#include "ecg/medianpeakdetector.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

// Triangular pulses of five samples with their tops at the given samples; the detector reports the sample after
// each top.
QList<float> pulses(int n, const QList<int>& tops, float height = 1.0f)
{
    QList<float> x(n, 0.0f);
    for (int top : tops) {
        const float shape[] = {0.25f, 0.5f, 1.0f, 0.5f, 0.25f};
        for (int k = -2; k <= 2; ++k)
            if (top + k >= 0 && top + k < n)
                x[top + k] += height * shape[k + 2];
    }
    return x;
}

// A plain ECG-like beat train: an R wave and a T wave per beat, microvolts.
QList<float> beats(double fs, double seconds, double interval)
{
    QList<float> x(int(fs * seconds), 0.0f);
    for (double r = 0.5; r < seconds - 0.5; r += interval) {
        for (int i = 0; i < x.size(); ++i) {
            const double t = i / fs - r;
            if (std::fabs(t) < 0.6)
                x[i] += float(1000 * std::exp(-0.5 * std::pow(t / 0.01, 2)) + 250 * std::exp(-0.5 * std::pow((t - 0.3) / 0.04, 2)));
        }
    }
    return x;
}

} // namespace

class TestEcgProcessor : public QObject
{
    Q_OBJECT

private slots:
    void initialState();
    void filterRRStatistics();
    void fewerThanTwoPeaks();
    void filterRRsTable_data();
    void filterRRsTable();
    void filterRRsLongList();
    void windowOfOneSecond();
    void waveletPolarity();
    void waveletAnnotations();
    void smoothing();
    void medianDetectorPeaks_data();
    void medianDetectorPeaks();
    void medianDetectorEmpty();
};

void TestEcgProcessor::initialState()
{
    ECGProcessor p;
    QCOMPARE(p.getHeartRate(), -1.0f);
    QCOMPARE(p.getMeanRR(), 0.0f);
    QCOMPARE(p.getSmoothingWindow(), quint8(10));
    QVERIFY(p.getRR().isEmpty() && p.getRRpositions().isEmpty());
    QCOMPARE(p.process(true, {}, 0.5f, 1, 1), -1.0f);
}

void TestEcgProcessor::filterRRStatistics()
{
    // Intervals 800, 810, 1500 and 790 ms: median 805, bounds 483 and 1127, so 1500 is rejected.
    ECGProcessor p;
    const float rate = p.filterRR({0, 800, 1610, 3110, 3900}, 1000.0f);
    QCOMPARE(rate, 75.0f);
    QCOMPARE(p.getRR(), QList<float>({800, 810, 1500, 790}));
    QCOMPARE(p.getRRraw(), QList<float>({800, 810, -1500, 790}));
    QCOMPARE(p.getSmoothenedRR(), QList<float>({800, 810, 790}));
    QCOMPARE(p.getRRpositions(), QList<double>({0, 800, 1610, 3110, 3900}));
    QCOMPARE(p.getMinRR(), 790.0f);
    QCOMPARE(p.getMaxRR(), 810.0f);
    QCOMPARE(p.getMeanRR(), 800.0f);

    // An odd count: 1000, 1001, 599, 1000 and 1401 ms have the median 1000 and the bounds 600 and 1400, so 599 and
    // 1401 are rejected, just outside them.
    ECGProcessor odd;
    odd.filterRR({0, 1000, 2001, 2600, 3600, 5001}, 1000.0f);
    QCOMPARE(odd.getRRraw(), QList<float>({1000, 1001, -599, 1000, -1401}));

    // Peak positions become milliseconds at the sampling rate, without losing whole milliseconds on a day-long
    // record (86 400 000 ms at 500 Hz).
    ECGProcessor q;
    q.filterRR({43199000, 43199400, 43199801}, 500.0f);
    QCOMPARE(q.getRRpositions().last(), 86399602.0);
    QCOMPARE(q.getRR(), QList<float>({800, 802}));
}

void TestEcgProcessor::fewerThanTwoPeaks()
{
    // The median path on a record with a single beat: no interval, no rate.
    ECGProcessor p;
    const QList<float> one = pulses(1000, {500});
    QCOMPARE(p.process(false, one, 250.0f, 1, 1), -1.0f);
    QVERIFY(p.getRR().isEmpty());
    QCOMPARE(p.getMinRR(), 0.0f);
    QCOMPARE(p.getMaxRR(), 0.0f);
    QCOMPARE(p.getMeanRR(), 0.0f);
}

void TestEcgProcessor::filterRRsTable_data()
{
    QTest::addColumn<QList<int>>("in");
    QTest::addColumn<QList<int>>("out");
    QTest::newRow("empty") << QList<int>() << QList<int>();
    QTest::newRow("one long") << QList<int>{1000, 1000, 2000} << QList<int>{1000, 1000, -2000};
    // Median 805 (the truncated mean of 800 and 810): bounds 563 and 1046.
    QTest::newRow("even count") << QList<int>{800, 810, 2000, 790} << QList<int>{800, 810, -2000, 790};
    QTest::newRow("both ends") << QList<int>{500, 1000, 1000, 1000, 1400} << QList<int>{-500, 1000, 1000, 1000, -1400};
    QTest::newRow("on the bounds") << QList<int>{700, 1000, 1300} << QList<int>{700, 1000, 1300};
    // An hour of rest and an hour of effort: each is judged against its neighbours, so both stay in, and only
    // the missed beat (twice the interval) and the early one go.
    QList<int> rest(40, 1000), effort(40, 500), in, out;
    in << rest << effort;
    in[20] = 2000;
    in[60] = 300;
    out = in;
    out[20] = -2000;
    out[60] = -300;
    QTest::newRow("rest then effort") << in << out;
}

void TestEcgProcessor::filterRRsTable()
{
    QFETCH(QList<int>, in);
    QFETCH(QList<int>, out);
    QCOMPARE(ECGProcessor::filterRRs(in, 0.7f, 1.3f), out);
}

void TestEcgProcessor::filterRRsLongList()
{
    // Thousands of intervals with repeated values, runs and outliers, against the median of each window sorted
    // on its own: the reach before and after, fewer at the ends.
    std::mt19937 rng(17);
    std::uniform_int_distribution<int> base(600, 1100), jitter(-30, 30), pick(0, 99);
    QList<int> in;
    int level = 800;
    for (int i = 0; i < 5000; ++i) {
        if (pick(rng) == 0)
            level = base(rng);
        const int p = pick(rng);
        in.append(p < 3 ? 2 * level : p < 6 ? level / 2 : p < 40 ? level : level + jitter(rng));
    }
    const int reach = ECGProcessor::FilterReach;
    QList<int> expected;
    for (qsizetype i = 0; i < in.size(); ++i) {
        const qsizetype from = std::max<qsizetype>(0, i - reach);
        const qsizetype to = std::min<qsizetype>(in.size(), i + reach + 1);
        QList<int> w = in.mid(from, to - from);
        std::sort(w.begin(), w.end());
        const qsizetype k = w.size();
        const int m = k % 2 ? w[k / 2] : int((w[k / 2 - 1] + w[k / 2]) * 0.5);
        const int v = in[i];
        expected.append(v >= int(std::trunc(0.8f * m)) && v <= int(std::trunc(m * 1.25f)) ? v : -v);
    }
    QCOMPARE(ECGProcessor::filterRRs(in, 0.8f, 1.25f), expected);
    QVERIFY(expected.count(0) == 0 && std::count_if(expected.begin(), expected.end(), [](int v) { return v < 0; }) > 200);
}

void TestEcgProcessor::windowOfOneSecond()
{
    // Three pulses 100 samples apart in one second at 250 Hz: three peaks, two intervals of 400 ms.
    const QList<float> x = pulses(250, {20, 120, 220});
    ECGProcessor p;
    QCOMPARE(p.process(false, x, 250.0f, 1, 1), 150.0f);
    QCOMPARE(p.getRRpositions(), QList<double>({20 * 4.0, 120 * 4.0, 220 * 4.0}));
    QCOMPARE(p.process(false, x.mid(0, 249), 250.0f, 1, 1), -1.0f);
    QVERIFY(p.getRRpositions().isEmpty());
}

void TestEcgProcessor::waveletPolarity()
{
    // Polarity -1 leaves the samples as they are and polarity 1 inverts them, so both calls see the same signal.
    const QList<float> x = beats(250.0, 12.0, 0.8);
    QList<float> inverted = x;
    for (float& v : inverted)
        v = -v;
    ECGProcessor a;
    ECGProcessor b;
    const float ra = a.process(true, x, 250.0f, 1, -1);
    const float rb = b.process(true, inverted, 250.0f, 1, 1);
    QVERIFY2(std::fabs(ra - 75.0f) < 1.0f, qPrintable(QString::number(ra)));
    QCOMPARE(ra, rb);
    QCOMPARE(a.getRRpositions(), b.getRRpositions());
    // On the record as stored the peaks are its R waves, 0.5 s + k * 0.8 s.
    const QList<double> peaks = a.getRRpositions();
    QVERIFY(peaks.size() >= 12);
    for (double t : peaks) {
        const double phase = std::fmod(t - 500.0 + 8000.0, 800.0);
        QVERIFY2(std::min(phase, 800.0 - phase) <= 4.0, qPrintable(QString::number(t)));
    }
}

void TestEcgProcessor::waveletAnnotations()
{
    const QList<float> x = beats(500.0, 10.0, 1.0);
    ECGProcessor p;
    QVERIFY(p.process(true, x, 500.0f, 1, -1) > 0);
    const QMap<int, QString> annotations = p.getAnnotations();
    QVERIFY(!annotations.isEmpty());
    QSet<QString> seen;
    for (const QString& text : annotations)
        seen.insert(text);
    QVERIFY(seen.contains("N"));
    QVERIFY(seen.contains(")"));
    QVERIFY(seen.contains("R"));
    QVERIFY(seen.contains("T"));
    // Every complex has its onset and end.
    int onsets = 0;
    int ends = 0;
    for (const QString& text : annotations) {
        onsets += text == "N";
        ends += text == ")";
    }
    QCOMPARE(onsets, ends);
    QVERIFY(onsets >= 8);
}

void TestEcgProcessor::smoothing()
{
    ECGProcessor p;
    p.setSmoothing(3);
    QCOMPARE(p.getSmoothingWindow(), quint8(3));
    QVERIFY(p.getSmoothenedRR().isEmpty());
    p.filterRR({0, 800, 1610, 2400, 3190, 4000}, 1000.0f);
    p.setSmoothing(3);
    // Moving means of three of 800, 810, 790, 790, 810; the last two repeat the last mean.
    const QList<float> s = p.getSmoothenedRR();
    QCOMPARE(s.size(), 5);
    QCOMPARE(s[0], 800.0f);
    QVERIFY(std::fabs(s[1] - 796.6667f) < 1e-3f);
    QVERIFY(std::fabs(s[2] - 796.6667f) < 1e-3f);
    QCOMPARE(s[3], s[2]);
    QCOMPARE(ECGProcessor::smoothen({1, 2, 3, 4}, 2), QList<float>({1.5f, 2.5f, 3.5f, 3.5f}));
}

void TestEcgProcessor::medianDetectorPeaks_data()
{
    // Pulses at 250 Hz; each peak is the top of its pulse.
    QTest::addColumn<QList<int>>("tops");
    QTest::addColumn<float>("height");
    QTest::addColumn<QList<int>>("peaks");
    QTest::newRow("train of 0.6 s") << QList<int>{100, 250, 400, 550, 700, 850} << 1.0f
                                    << QList<int>{100, 250, 400, 550, 700, 850};
    QTest::newRow("downward pulses") << QList<int>{100, 250, 400} << -1.0f << QList<int>{100, 250, 400};
    // The second of two pulses 80 ms apart falls within the 200 ms in which no beat follows another.
    QTest::newRow("refractory") << QList<int>{100, 120, 300, 450} << 1.0f << QList<int>{100, 300, 450};
    // A pulse a tenth as high between two beats is no beat.
    QTest::newRow("small pulse") << QList<int>{100, 250, 400, 550} << 1.0f << QList<int>{100, 250, 400, 550};
}

void TestEcgProcessor::medianDetectorPeaks()
{
    QFETCH(QList<int>, tops);
    QFETCH(float, height);
    QFETCH(QList<int>, peaks);
    QList<float> x = pulses(tops.last() + 250, tops, height);
    if (QTest::currentDataTag() == QByteArray("small pulse")) {
        const QList<float> small = pulses(x.size(), {325}, 0.1f * height);
        for (qsizetype i = 0; i < x.size(); ++i)
            x[i] += small[i];
    }
    MedianPeakDetector d;
    QCOMPARE(d.process(x, 250.0f, 30, 1.0f), peaks);
}

void TestEcgProcessor::medianDetectorEmpty()
{
    MedianPeakDetector d;
    QVERIFY(d.process(QList<float>(), 250.0f, 30, 1.0f).isEmpty());
    QVERIFY(d.process({1.0f}, 250.0f, 30, 1.0f).isEmpty());
    QVERIFY(d.process(QList<float>(1000, 5.0f), 250.0f, 30, 1.0f).isEmpty());
    QVERIFY(d.process(pulses(1000, {500}), 0.0f, 30, 1.0f).isEmpty());
}

QTEST_GUILESS_MAIN(TestEcgProcessor)
#include "tst_ecgprocessor.moc"
