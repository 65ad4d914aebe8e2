#include "pipeline/livefilterchain.h"

#include "dsp/cfirfilter.h"
#include "dsp/notchfilter2.h"
#include "dsp/savitzkygolayfilter.h"

#include "../dsp/pyreference.h"
#include "skips.h"

#include <QTest>

#include <algorithm>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

// Owns the filters of one channel: the live EEG chain, optionally with an envelope in the middle.
struct Chain
{
    // With harmonics the notch repeats at every multiple of 50 Hz below fs/2.
    explicit Chain(float fs, bool envelope = false, bool harmonics = false)
    {
        add(new CFIRFilter(AbstractFilter::HighPass, 2, 2, fs, 1));
        add(new CFIRFilter(AbstractFilter::HighPass, 2, 2, fs, 1));
        if (envelope) {
            auto* e = new SavitzkyGolayFilter(7);
            e->useAbs(true);
            add(e);
        }
        add(new CFIRFilter(AbstractFilter::LowPass, 40, 2, fs, 0));
        for (float f = 50; f < fs / 2; f += 50) {
            add(new NotchFilter2(fs, f, 1.1f));
            if (!harmonics)
                break;
        }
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

    // Channels side by side, four, three or two at a time, and alone give one result to the last bit.
    void groupsAgree()
    {
        constexpr int n = 2000;
        std::vector<std::unique_ptr<Chain>> owned;
        std::vector<std::unique_ptr<LiveFilterChain>> live;
        std::vector<QList<float>> data;
        // channels 0..3 in a group of four, 4..6 of three, 7..8 of two, 9 alone
        for (int c = 0; c < 10; ++c) {
            owned.push_back(std::make_unique<Chain>(250));
            live.push_back(std::make_unique<LiveFilterChain>(owned.back()->filters));
            data.push_back(testSignal(n, 250, 0.7 * (c % 4)));
        }
        const int groups[][2] = {{0, 4}, {4, 3}, {7, 2}, {9, 1}};
        int at = 0;
        for (int i = 0; at < n; ++i) {
            const int count = std::min<int>(kBlocks[i % std::size(kBlocks)], n - at);
            for (const auto& g : groups) {
                LiveFilterChain* chains[4];
                float* samples[4];
                for (int l = 0; l < g[1]; ++l) {
                    chains[l] = live[g[0] + l].get();
                    samples[l] = data[g[0] + l].data() + at;
                }
                LiveFilterChain::processGroup(chains, samples, g[1], count);
            }
            at += count;
        }
        // the same input went to channels 0, 4 and 8 (and 1, 5 and 9)
        QCOMPARE(data[0], data[4]);
        QCOMPARE(data[0], data[8]);
        QCOMPARE(data[1], data[5]);
        QCOMPARE(data[1], data[9]);
    }

    // A channel of another design in a group runs as it would alone.
    void groupOfTwoDesigns()
    {
        Chain a(250), b(500), aAlone(250), bAlone(500);
        LiveFilterChain la(a.filters), lb(b.filters), laAlone(aAlone.filters), lbAlone(bAlone.filters);
        QList<float> x = testSignal(600, 250, 0), y = testSignal(600, 500, 1), xAlone = x, yAlone = y;
        LiveFilterChain* chains[2] = {&la, &lb};
        float* samples[2] = {x.data(), y.data()};
        LiveFilterChain::processGroup(chains, samples, 2, 600);
        laAlone.process(xAlone.data(), 600);
        lbAlone.process(yAlone.data(), 600);
        QCOMPARE(x, xAlone);
        QCOMPARE(y, yAlone);
    }

    // A group with a value that is not a number on one channel runs channel by channel: the others stay
    // as they would be alone.
    void groupWithBadSample()
    {
        Chain a(250), b(250), c(250);
        LiveFilterChain la(a.filters), lb(b.filters), lc(c.filters);
        QList<float> x = testSignal(300, 250, 0), y = x, z = x;
        y[150] = qQNaN();
        LiveFilterChain* chains[2] = {&la, &lb};
        float* samples[2] = {x.data(), y.data()};
        LiveFilterChain::processGroup(chains, samples, 2, 300);
        lc.process(z.data(), 300);
        QCOMPARE(x, z);
        QVERIFY(std::isnan(y[150]));
        QCOMPARE(y[149], z[149]);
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
    // Butterworth sections and notches with zeros on the unit circle and poles at 1 - 3 * 1.1 / fs. The chain
    // runs in double from input to output, so each sample is scipy's rounded once to single precision, also
    // through the twelve sections of the 1 kHz chain with every mains harmonic.
    void matchesScipy_data()
    {
        QTest::addColumn<float>("fs");
        QTest::addColumn<bool>("harmonics");
        QTest::newRow("250 Hz") << 250.0f << false;
        QTest::newRow("1000 Hz, harmonics") << 1000.0f << true;
    }

    void matchesScipy()
    {
        if (!pyref::available())
            SIGMORA_SKIP_MISSING("python3 with scipy is not installed");
        QFETCH(float, fs);
        QFETCH(bool, harmonics);
        Chain c(fs, false, harmonics);
        LiveFilterChain live(c.filters);
        const QList<float> input = testSignal(int(20 * fs), fs, 0.4);
        QList<float> out = input;
        inBlocks(out, [&](float* x, int n) { live.process(x, n); });
        QJsonObject in;
        in["x"] = pyref::toJson(input);
        in["fs"] = fs;
        in["harmonics"] = harmonics;
        QString error;
        const QJsonValue ref = pyref::run(
            "fs = inp['fs']\n"
            "x = np.array(inp['x'], dtype=np.float32).astype(float)\n"
            "hp = signal.butter(2, 2.0, 'highpass', fs=fs, output='sos')\n"
            "lp = signal.butter(2, 40.0, 'lowpass', fs=fs, output='sos')\n"
            "r = 1 + float(np.float32(-3) * np.float32(1.1)) / fs\n"
            "notches = []\n"
            "for f in range(50, int(fs / 2), 50) if inp['harmonics'] else [50]:\n"
            "    w = 2 * np.pi * f / fs\n"
            "    notches.append(signal.tf2sos([1, -2 * np.cos(w), 1], [1, -2 * r * np.cos(w), r * r]))\n"
            "sos = np.vstack([hp, hp, lp] + notches)\n"
            "out = signal.sosfilt(sos, x).tolist()\n",
            in, &error);
        QVERIFY2(ref.isArray(), qPrintable(error));
        const QList<double> expected = pyref::toDoubles(ref);
        QCOMPARE(expected.size(), out.size());
        QCOMPARE(live.sectionCount(), harmonics ? 12 : 4);
        for (int i = 0; i < out.size(); ++i) {
            // one rounding to single precision, and what double leaves between two orders of the sums
            const float rounded = float(expected[i]);
            const double ulp = double(std::nextafter(std::fabs(rounded), INFINITY) - std::fabs(rounded));
            QVERIFY2(std::fabs(double(out[i]) - expected[i]) <= ulp + 1e-9,
                     qPrintable(QStringLiteral("sample %1: %2 against %3").arg(i).arg(out[i]).arg(expected[i])));
        }
    }
};

QTEST_GUILESS_MAIN(TestLiveFilterChain)
#include "tst_livefilterchain.moc"
