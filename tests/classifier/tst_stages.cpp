#include "classifier/filtrator.h"
#include "classifier/portalpreprocessor.h"
#include "classifier/processor.h"

#include "classifiertestutil.h"

#include "dsp/butterworthfilter.h"
#include "dsp/notchfilter.h"

#include <QJsonObject>
#include <QPointer>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <numbers>

using namespace classifiertest;

namespace {

class CollectingProcessor : public Processor
{
public:
    void preTrain(QList<QList<float>>&, int label) override { m_labels.append(label); }
};

class PlainPreprocessor : public Preprocessor
{
public:
    QList<QList<float>> doPreprocess(QList<QList<float>>* input) override { return *input; }
};

QList<float> sine(int n, double fs, double f, double amplitude)
{
    QList<float> x;
    for (int i = 0; i < n; ++i)
        x.append(float(amplitude * std::sin(2 * std::numbers::pi * f * i / fs)));
    return x;
}

// Peak of the filter's output over the second half of a long tone, after it settled.
float settledPeak(AbstractFilter* filter, double f)
{
    filter->Reset();
    QList<float> tone = sine(2000, 250, f, 1);
    filter->Process(&tone, int(tone.size()));
    float peak = 0;
    for (int i = 1000; i < 2000; ++i)
        peak = std::max(peak, std::fabs(tone[i]));
    return peak;
}

} // namespace

class TestStages : public QObject
{
    Q_OBJECT
private slots:
    void uniqueLabels();
    void icaBuffer();
    void filterChain();
    void resampling();
    void featuresAgainstNumpy();
    void featureBandEdges();
};

void TestStages::uniqueLabels()
{
    CollectingProcessor p;
    QList<int> out = {9};
    p.getUniqueLabels(out);
    QVERIFY(out.isEmpty());
    QList<QList<float>> none;
    for (int label : {3, 1, 3, 2})
        p.preTrain(none, label);
    p.getUniqueLabels(out);
    QCOMPARE(out, QList<int>({1, 2, 3}));
    QVERIFY(p.doValidate());
}

void TestStages::icaBuffer()
{
    PlainPreprocessor p;
    QSignalSpy calculated(&p, &Preprocessor::ICACalculated);
    p.CalcICA();
    QCOMPARE(calculated.count(), 1);
    QVERIFY(!p.isICAReady());
    QVERIFY(p.icaMatrix().isEmpty());

    // Two mixed sources collected in stacks of 100 samples; the buffer grows to the channels given.
    QRandomGenerator seeded(5);
    p.setRandomGenerator(&seeded);
    for (int stack = 0; stack < 20; ++stack) {
        QList<QList<float>> block(2);
        for (int i = 0; i < 100; ++i) {
            const int t = stack * 100 + i;
            const float square = (t / 37) % 2 ? 1.0f : -1.0f;
            const float saw = float((t % 53) / 26.0 - 1.0);
            block[0].append(square + 0.6f * saw);
            block[1].append(0.4f * square + saw);
        }
        p.CollectICABuffer(block);
    }
    p.CalcICA();
    QCOMPARE(calculated.count(), 2);
    QVERIFY(p.isICAReady());
    QCOMPARE(p.icaMatrix().size(), 2);

    // The flag stays once set; a new matrix replaces the old one.
    QList<QList<float>> given = {{1, 0}, {0, 1}};
    p.setICA(given);
    QCOMPARE(p.icaMatrix(), given);
}

void TestStages::filterChain()
{
    Filtrator f(250);
    f.setFilters(4, 0, 0, 0, 0);
    QVERIFY(f.filters().isEmpty());

    f.setFilters(4, 40, 2, 50, 60);
    const QList<AbstractFilter*> chain = f.filters();
    QCOMPARE(chain.size(), 4);
    auto* low = qobject_cast<ButterworthFilter*>(chain[0]);
    auto* high = qobject_cast<ButterworthFilter*>(chain[1]);
    QVERIFY(low && high);
    QCOMPARE(low->filterType, qint32(AbstractFilter::LowPass));
    QCOMPARE(high->filterType, qint32(AbstractFilter::HighPass));
    QVERIFY(settledPeak(low, 80) < 0.05f);
    QVERIFY(settledPeak(high, 0.5) < 0.2f);
    // Notch B comes before notch A: 60 Hz first, then 50 Hz.
    QVERIFY(qobject_cast<NotchFilter*>(chain[2]) && qobject_cast<NotchFilter*>(chain[3]));
    QVERIFY(settledPeak(chain[2], 60) < 0.05f);
    QVERIFY(settledPeak(chain[2], 50) > 0.5f);
    QVERIFY(settledPeak(chain[3], 50) < 0.05f);

    // A new chain replaces the old one and deletes its filters.
    QPointer<AbstractFilter> old = chain[0];
    f.setFilters(2, 30, 0, 0, 0);
    QCOMPARE(f.filters().size(), 1);
    QVERIFY(old.isNull());
}

void TestStages::resampling()
{
    Filtrator f(250);
    QList<QList<float>> input = {sine(300, 250, 7, 3), {1, 2}};
    // Same rate: the samples themselves (window and sinc are 1 at d = 0, sinc 0 at the other integers).
    const QList<QList<float>> same = f.resample(&input, 250, 10);
    QCOMPARE(same.size(), 2);
    QVERIFY(maxAbsDifference(same[0], input[0]) < 1e-5f);
    QVERIFY(maxAbsDifference(same[1], input[1]) < 1e-6f);

    // From 1000 Hz: a row shorter than the rate ratio is empty, a slow tone keeps its shape.
    QList<QList<float>> fast = {sine(1000, 1000, 5, 2), {1, 2, 3}};
    const QList<QList<float>> slow = f.resample(&fast, 1000, 10);
    QCOMPARE(slow[0].size(), 250);
    QVERIFY(slow[1].isEmpty());
    const QList<float> expected = sine(250, 250, 5, 2);
    QVERIFY(maxAbsDifference(slow[0].mid(10, 230), expected.mid(10, 230)) < 1e-2f);
    QCOMPARE(f.resample(&fast, 1000, 0)[0], QList<float>(250, 0.0f));
}

// The feature vector of an 8-channel window: the 1-45 Hz lines of each channel's amplitude spectrum,
// against numpy's real FFT of the same samples.
void TestStages::featuresAgainstNumpy()
{
    Noise noise(29);
    QList<QList<float>> window;
    for (int c = 0; c < 8; ++c) {
        QList<float> x = sine(500, 250, 10 + c, 5 + c);
        for (float& v : x)
            v += 4 * noise.next() + float(c);
        window.append(x);
    }
    QJsonObject in;
    in["window"] = toJson(window);
    CLASSIFIER_PYREF(ref, QStringLiteral(
        "f = np.fft.rfftfreq(512, 1 / 250)\n"
        "keep = (f >= 1) & (f < 45)\n"
        "out = np.concatenate([(2 * np.abs(np.fft.rfft(np.array(x) - np.mean(x), 512)) / 500)[keep]\n"
        "                      for x in inp['window']]).tolist()\n"),
        in);

    PortalPreprocessor p(1.0f, 45.0f, PortalPreprocessor::TesselKnnIndepChan, nullptr);
    p.setFs(250);
    const QList<QList<float>> copy = window;
    const QList<QList<float>> features = p.doPreprocess(&window);
    QCOMPARE(window, copy);
    QCOMPARE(features.size(), 1);
    QCOMPARE(features[0].size(), 8 * 90);
    QVERIFY(maxAbsDifference(features[0], toFloats(ref)) < 1e-4f);

    // The mode does not change the features; a second window reuses the work lists.
    PortalPreprocessor other(1.0f, 45.0f, PortalPreprocessor::TesselKnn, nullptr);
    other.setFs(250);
    QCOMPARE(other.doPreprocess(&window), features);
    QCOMPARE(other.doPreprocess(&window), features);
}

void TestStages::featureBandEdges()
{
    // 256 samples at 256 Hz: lines at whole hertz; 1 Hz is inside the band, 45 Hz outside.
    QList<QList<float>> window = {sine(256, 256, 10, 1), QList<float>(256, 7.0f)};
    PortalPreprocessor p(1.0f, 45.0f, PortalPreprocessor::TesselKnn, nullptr);
    p.setFs(256);
    const QList<float> features = p.doPreprocess(&window)[0];
    QCOMPARE(features.size(), 2 * 44);
    QVERIFY(std::fabs(features[9] - 1.0f) < 1e-4f);
    // A constant channel: all amplitudes 0.
    for (int i = 44; i < 88; ++i)
        QCOMPARE(features[i], 0.0f);

    QList<QList<float>> none;
    QCOMPARE(p.doPreprocess(&none), QList<QList<float>>({{}}));

    // No line below the high edge: only line 0, and only when the low edge is at or below it.
    PortalPreprocessor atZero(0.0f, 0.0f, PortalPreprocessor::TesselKnn, nullptr);
    atZero.setFs(256);
    QCOMPARE(atZero.doPreprocess(&window)[0].size(), 2);
    PortalPreprocessor above(3.0f, 0.0f, PortalPreprocessor::TesselKnn, nullptr);
    above.setFs(256);
    QVERIFY(above.doPreprocess(&window)[0].isEmpty());
}

QTEST_GUILESS_MAIN(TestStages)
#include "tst_stages.moc"
