#include "pipeline/livefilterchain.h"

#include "dsp/cfirfilter.h"
#include "dsp/notchfilter2.h"
#include "dsp/savitzkygolayfilter.h"

#include "../dsp/pyreference.h"

#include <QTest>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

// Owns the filters of one channel: the live EEG chain, optionally with an envelope in the middle.
struct Chain
{
    explicit Chain(float fs, bool envelope = false)
    {
        add(new CFIRFilter(AbstractFilter::HighPass, 2, 2, fs, 1));
        add(new CFIRFilter(AbstractFilter::HighPass, 2, 2, fs, 1));
        if (envelope) {
            auto* e = new SavitzkyGolayFilter(7);
            e->useAbs(true);
            add(e);
        }
        add(new CFIRFilter(AbstractFilter::LowPass, 40, 2, fs, 0));
        add(new NotchFilter2(fs, 50, 1.1f));
    }
    void add(AbstractFilter* f)
    {
        owned.emplace_back(f);
        filters << f;
    }
    // Each filter over the whole block, sample by sample, as the filters do it themselves.
    void processSlow(float* x, int n)
    {
        for (AbstractFilter* f : filters)
            f->Process(x, n);
    }
    std::vector<std::unique_ptr<AbstractFilter>> owned;
    QList<AbstractFilter*> filters;
};

QList<float> testSignal(int n, float fs, double phase)
{
    QList<float> x(n);
    for (int i = 0; i < n; ++i) {
        const double t = i / double(fs);
        x[i] = float(40 * std::sin(2 * std::numbers::pi * 10 * t + phase) + 15 * std::sin(2 * std::numbers::pi * 50 * t)
                     + 8 * std::sin(2 * std::numbers::pi * 0.3 * t) + 25 + 5 * std::sin(i * 1.7 + phase));
    }
    return x;
}

// Uneven blocks, so that the states carry across every kind of boundary.
const int kBlocks[] = {1, 7, 13, 250, 3, 64, 500, 12, 150};

template<typename F>
void inBlocks(QList<float>& x, F run)
{
    int at = 0;
    for (int i = 0; at < x.size(); ++i) {
        const int n = std::min<int>(kBlocks[i % std::size(kBlocks)], int(x.size()) - at);
        run(x.data() + at, n);
        at += n;
    }
}

} // namespace

class TestLiveFilterChain : public QObject
{
    Q_OBJECT

private slots:
    void sectionsAreCollected()
    {
        Chain c(250);
        LiveFilterChain live(c.filters);
        QCOMPARE(live.sectionCount(), 4);
        Chain off(250);
        // a design outside (0.01 Hz, fs/2) passes samples and adds no section
        off.add(new CFIRFilter(AbstractFilter::LowPass, 200, 2, 250, 0));
        off.add(new NotchFilter2(250, 125, 1.1f));
        QCOMPARE(LiveFilterChain(off.filters).sectionCount(), 4);
        QVERIFY(LiveFilterChain(off.filters).sameDesign(live));
        Chain other(500);
        QVERIFY(!LiveFilterChain(other.filters).sameDesign(live));
        Chain env(250, true);
        QVERIFY(!LiveFilterChain(env.filters).sameDesign(LiveFilterChain(env.filters)));
    }

    // The block path against the filters' own sample-by-sample path; it differs only in rounding, since it
    // stays in double between the sections.
    void matchesTheFiltersOwnPath_data()
    {
        QTest::addColumn<float>("fs");
        QTest::addColumn<bool>("envelope");
        QTest::newRow("250 Hz") << 250.0f << false;
        QTest::newRow("1000 Hz") << 1000.0f << false;
        QTest::newRow("envelope inside") << 250.0f << true;
    }

    void matchesTheFiltersOwnPath()
    {
        QFETCH(float, fs);
        QFETCH(bool, envelope);
        Chain fast(fs, envelope), slow(fs, envelope);
        LiveFilterChain live(fast.filters);
        QList<float> a = testSignal(3000, fs, 0), b = a;
        inBlocks(a, [&](float* x, int n) { live.process(x, n); });
        inBlocks(b, [&](float* x, int n) { slow.processSlow(x, n); });
        double worst = 0;
        for (int i = 0; i < a.size(); ++i)
            worst = std::max(worst, double(std::fabs(a[i] - b[i])));
        QVERIFY2(worst < 2e-3, qPrintable(QString::number(worst)));
    }

    // Two channels side by side give exactly what each gives alone.
    void pairEqualsSingles()
    {
        Chain c1(250), c2(250), s1(250), s2(250);
        LiveFilterChain p1(c1.filters), p2(c2.filters), q1(s1.filters), q2(s2.filters);
        QList<float> a = testSignal(2000, 250, 0), b = testSignal(2000, 250, 1.3);
        QList<float> a2 = a, b2 = b;
        int at = 0;
        for (int i = 0; at < a.size(); ++i) {
            const int n = std::min<int>(kBlocks[i % std::size(kBlocks)], int(a.size()) - at);
            LiveFilterChain::processPair(p1, a.data() + at, p2, b.data() + at, n);
            q1.process(a2.data() + at, n);
            q2.process(b2.data() + at, n);
            at += n;
        }
        QCOMPARE(a, a2);
        QCOMPARE(b, b2);
    }

    // A value that is not a number passes untouched and leaves the states as they were.
    void notANumberPassesThrough()
    {
        Chain fast(250), slow(250);
        LiveFilterChain live(fast.filters);
        QList<float> a = testSignal(600, 250, 0);
        a[300] = qQNaN();
        a[301] = std::numeric_limits<float>::infinity();
        QList<float> b = a;
        inBlocks(a, [&](float* x, int n) { live.process(x, n); });
        inBlocks(b, [&](float* x, int n) { slow.processSlow(x, n); });
        QVERIFY(std::isnan(a[300]));
        QVERIFY(std::isinf(a[301]));
        for (int i = 0; i < a.size(); ++i) {
            if (i != 300 && i != 301)
                QVERIFY2(std::fabs(a[i] - b[i]) < 2e-3, qPrintable(QString::number(i)));
        }
    }

    // The whole live chain against scipy's sosfilt over the whole signal, on designs made from the textbook:
    // Butterworth sections and a notch with zeros on the unit circle and poles at 1 - 3 * 1.1 / fs.
    void matchesScipy()
    {
        if (!pyref::available())
            QSKIP("python3 with scipy is not installed");
        const float fs = 250;
        Chain c(fs);
        LiveFilterChain live(c.filters);
        const QList<float> input = testSignal(5000, fs, 0.4);
        QList<float> out = input;
        inBlocks(out, [&](float* x, int n) { live.process(x, n); });
        QJsonObject in;
        in["x"] = pyref::toJson(input);
        in["fs"] = fs;
        QString error;
        const QJsonValue ref = pyref::run(
            "fs = inp['fs']\n"
            "x = np.array(inp['x'], dtype=np.float32).astype(float)\n"
            "hp = signal.butter(2, 2.0, 'highpass', fs=fs, output='sos')\n"
            "lp = signal.butter(2, 40.0, 'lowpass', fs=fs, output='sos')\n"
            "w = 2 * np.pi * 50 / fs\n"
            "r = 1 - 3 * 1.1 / fs\n"
            "notch = signal.tf2sos([1, -2 * np.cos(w), 1], [1, -2 * r * np.cos(w), r * r])\n"
            "sos = np.vstack([hp, hp, lp, notch])\n"
            "out = signal.sosfilt(sos, x).tolist()\n",
            in, &error);
        QVERIFY2(ref.isArray(), qPrintable(error));
        const QList<double> expected = pyref::toDoubles(ref);
        QCOMPARE(expected.size(), out.size());
        double worst = 0;
        for (int i = 0; i < out.size(); ++i)
            worst = std::max(worst, std::fabs(double(out[i]) - expected[i]));
        // one float rounding of outputs near 60 uV
        QVERIFY2(worst < 1e-4, qPrintable(QString::number(worst)));
    }
};

QTEST_GUILESS_MAIN(TestLiveFilterChain)
#include "tst_livefilterchain.moc"
