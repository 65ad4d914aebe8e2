/*
 * Checks the filter classes against scipy's own designs, against values worked out by hand, and
 * against a second run of the same design by another path. initTestCase asks Python once for the
 * data of againstScipy and butterworthResponse and keeps it in two members, indexed like the case
 * tables; two other tests start Python themselves. Tests skip their scipy part when the
 * interpreter is absent. Filters carry state from call to call, so comparisons use separately
 * built twins, copies or a Reset. The wide-register switch of BiquadCascade outlives a test, so
 * tests that change it turn it back on.
 */
#include "dsp/butterworthfilter.h"
#include "dsp/cadaptivefilter.h"
#include "dsp/cfirfilter.h"
#include "dsp/datafilterchannels.h"
#include "dsp/datafiltertool.h"
#include "dsp/firfilter.h"
#include "dsp/iirfilter.h"
#include "dsp/notchfilter.h"
#include "dsp/notchfilter2.h"
#include "dsp/savitzkygolayfilter.h"

#include "pyreference.h"
#include "skips.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <cmath>
#include <complex>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

namespace {

// Noise plus a few sines, microvolt-like scale; reproducible.
QList<float> testSignal(int n, float fs)
{
    QList<float> x;
    quint32 state = 12345;
    for (int i = 0; i < n; ++i) {
        // Unsigned arithmetic wraps modulo 2^32, so the sequence is the same on every platform.
        state = state * 1664525u + 1013904223u;
        // The top 24 bits divided by 2^24 lie in [0, 1), so the noise is in [-0.5, 0.5) and
        // contributes at most 20 either way after scaling.
        const double noise = double(state >> 8) / double(1 << 24) - 0.5;
        const double t = i / double(fs);
        // The offset of 15 and the ramp of 5 per second give low-passes something to keep and
        // high-passes something to remove. After 4000 samples at 250 Hz the ramp has reached about
        // 80.
        x.append(float(40.0 * noise + 30.0 * std::sin(2 * std::numbers::pi * 10.0 * t)
                       + 20.0 * std::sin(2 * std::numbers::pi * 50.0 * t) + 15.0 + 5.0 * t));
    }
    return x;
}

using Chain = std::vector<std::unique_ptr<AbstractFilter>>;

// Steady-state gain of a chain at f (0 Hz: constant, fs/2: alternating signs), by lock-in.
double gainAt(const std::function<Chain()>& make, double f, double fs)
{
    // A fresh chain for each measurement, so no state is left from an earlier frequency.
    Chain chain = make();
    // 40 s are thrown away to let the transient die out, then 10 s are measured. That span holds
    // whole periods for any multiple of 0.1 Hz; with a broken period the sums below would no
    // longer give the amplitude alone.
    const int settle = int(fs * 40);
    const int measure = int(fs * 10);
    double i = 0, q = 0, last = 0;
    for (int n = 0; n < settle + measure; ++n) {
        double x;
        // At fs/2 a sampled sine is sin(pi * n), zero at each sample, so alternating signs take
        // its place.
        if (f == 0.0)
            x = 1.0;
        else if (2 * f == fs)
            x = (n % 2) ? -1.0 : 1.0;
        else
            x = std::sin(2 * std::numbers::pi * f * n / fs);
        float y = float(x);
        for (auto& flt : chain)
            y = flt->Process(y);
        last = y;
        // Correlating with both sine and cosine makes the result independent of the phase shift of
        // the chain.
        if (n >= settle) {
            i += y * std::sin(2 * std::numbers::pi * f * n / fs);
            q += y * std::cos(2 * std::numbers::pi * f * n / fs);
        }
    }
    // For these two inputs the settled output has constant magnitude, so its last value is already
    // the gain.
    if (f == 0.0 || 2 * f == fs)
        return std::fabs(last);
    // An output of amplitude g gives i and q whose root sum of squares is g * measure / 2, hence
    // the factor 2.
    return 2.0 * std::sqrt(i * i + q * q) / measure;
}

// Returns a factory rather than a filter: the arguments are captured by value and each call builds
// a new one-filter chain from them. The types are deduced at the call, which is why callers write
// 250.f and not 250.
template<typename F, typename... A>
std::function<Chain()> single(A... args)
{
    return [=]() {
        Chain c;
        c.push_back(std::make_unique<F>(args...));
        return c;
    };
}

// Gives 0 for an empty list. A NaN is passed over, because comparing it with the running maximum
// is false, so callers that care must test for finite values themselves.
double maxAbs(const QList<double>& v)
{
    double m = 0;
    for (double x : v)
        m = std::max(m, std::fabs(x));
    return m;
}

} // namespace

class TestFilters : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void againstScipy_data();
    void againstScipy();
    void butterworthResponse_data();
    void butterworthResponse();
    void butterworthAcrossCutoffs();
    void filterTransformAgainstScipy();
    void cfirPassThrough();
    void cfirOrders();
    void liveChainConstantInput();
    void notchFilter2();
    void notchSequence();
    void notchFilter();
    void savitzkyGolay();
    void processForms();
    void iirDirectForm();
    void dataFilterTool();
    void sideBySideIsStepByStep_data();
    void sideBySideIsStepByStep();
    void sideBySideOfOtherDesigns();
    void channelsInBlocks_data();
    void channelsInBlocks();
    void chainsOfOtherShapes();
    void hugeSampleLeavesStateFinite();
    void highOrdersAreCapped();
    void notchWidths();
    void badInput();
    void dormantFilters();

private:
    // Entry i is scipy's output for scipyCases[i]. Filled by initTestCase and left empty without
    // Python.
    QList<QList<double>> references;
    // Entry i is the expected gain for responseCases[i], filled in the same way.
    QList<double> responses;
};

namespace {

// One comparison: how to build the filter here, and the Python text that builds its counterpart.
struct ScipyCase
{
    const char* tag;
    // Words split at blanks by againstScipy. cfir: type, cut-off, order, mirror flag. bw: type,
    // order, two cut-offs. live: high-pass cut-off, then low-pass cut-off. tool: low-pass,
    // high-pass and notch frequency, where 0 leaves a filter out.
    const char* kind;
    float fs;
    // Must leave a list named sos whose entries are arrays of second-order sections; they are
    // applied in list order.
    const char* python;
    // A fraction of the largest absolute value in scipy's output, not an absolute deviation.
    double tolerance;
    // Very low cut-offs need longer runs to show their effect: at 2000 Hz, 4000 samples cover only
    // a fifth of a period of 0.1 Hz, while 20000 samples cover a whole one.
    int samples = 4000;
};

// Every design is run over the same signal here and by scipy's sosfilt on a design of its own.
// The live filters round to single precision between sections (1e-4 of full scale leaves room
// for what that accumulates over 4000 samples); the offline filters run in double and agree to
// 1e-5, also with cut-offs tens of thousands of times below the rate.
const ScipyCase scipyCases[] = {
    {"cfir lp 30/2", "cfir lp 30 2 0", 250.f,
     "sos = [signal.butter(2, 30, fs=250, output='sos')]",
     1e-4},
    {"cfir lp 30/4", "cfir lp 30 4 0", 250.f,
     "sos = [signal.butter(4, 30, fs=250, output='sos')]",
     1e-4},
    {"cfir lp 30/3 = /2", "cfir lp 30 3 0", 250.f,
     "sos = [signal.butter(2, 30, fs=250, output='sos')]",
     1e-4},
    {"cfir hp 1/2 mirror", "cfir hp 1 2 1", 250.f,
     "sos = [signal.butter(2, 1, 'high', fs=250, output='sos')]",
     1e-4},
    {"cfir hp 5/2 no mirror = lp", "cfir hp 5 2 0", 250.f,
     "sos = [signal.butter(2, 5, fs=250, output='sos')]",
     1e-4},
    {"cfir lp mirror ignored", "cfir lp 40 2 1", 250.f,
     "sos = [signal.butter(2, 40, fs=250, output='sos')]",
     1e-4},
    {"live eeg chain 250", "live 0.5 40 50", 250.f,
     "sos = [signal.butter(2, 0.5, 'high', fs=250, output='sos')]*2 + [signal.butter(2, 40, fs=250, output='sos')]",
     1e-4},
    {"cfir lp 1000 Hz", "cfir lp 100 2 0", 1000.f,
     "sos = [signal.butter(2, 100, fs=1000, output='sos')]",
     1e-4},
    {"butter lp 4/30", "bw lp 4 30 30", 250.f,
     "sos = [signal.butter(4, 30, fs=250, output='sos')]",
     1e-5},
    {"butter hp 4/1", "bw hp 4 1 1", 250.f,
     "sos = [signal.butter(4, 1, 'high', fs=250, output='sos')]",
     1e-5},
    {"butter hp 4/0.5 at 1000", "bw hp 4 0.5 0.5", 1000.f,
     "sos = [signal.butter(4, 0.5, 'high', fs=1000, output='sos')]",
     1e-5},
    {"butter lp 3 = 4", "bw lp 3 20 20", 250.f,
     "sos = [signal.butter(4, 20, fs=250, output='sos')]",
     1e-5},
    {"butter lp 30 = 20", "bw lp 30 60 60", 250.f,
     "sos = [signal.butter(20, 60, fs=250, output='sos')]",
     1e-5},
    {"butter hp 6/10", "bw hp 6 10 10", 250.f,
     "sos = [signal.butter(6, 10, 'high', fs=250, output='sos')]",
     1e-5},
    {"butter bandpass 2/8-14", "bw bp 2 8 14", 250.f,
     "sos = [signal.butter(2, 8, 'high', fs=250, output='sos'), signal.butter(2, 14, fs=250, output='sos')]",
     1e-5},
    {"butter bandstop 2/8-14", "bw bs 2 8 14", 250.f,
     "sos = [signal.butter(2, 8, fs=250, output='sos'), signal.butter(2, 14, 'high', fs=250, output='sos')]",
     1e-5},
    {"tool notch+lp+hp", "tool 35 1 50", 250.f,
     "R = np.float32(1 - 3.0/250); c = np.cos(2*np.pi*50/250); a1 = -2*R*c\n"
         "K = np.float32((1 + a1 + R*R)/(2 - 2*c))\n"
         "sos = [np.array([[K, -2*K*c, K, 1, a1, R*R]]), signal.butter(4, 35, fs=250, output='sos'), signal.butter(4, 1, 'high', fs=250, output='sos')]",
     1e-5},
    {"butter hp 2/0.1 at 2000", "bw hp 2 0.1 0.1", 2000.f,
     "sos = [signal.butter(2, 0.1, 'high', fs=2000, output='sos')]",
     1e-5, 20000},
    {"tool hp 0.1 at 8000", "tool 0 0.1 0", 8000.f,
     "sos = [signal.butter(4, 0.1, 'high', fs=8000, output='sos')]",
     1e-5, 150000},
};

// Butterworth filters at 250 Hz (band types are a high- and a low-pass, or a low- and a high-pass, in series)
// and frequencies at which their gain is measured; scipy's designs of the same stages give the expected gain.
struct ResponseCase
{
    const char* tag;
    AbstractFilter::FilterTypeEnum type;
    // An odd order is compared with scipy's next even one.
    int order;
    // A low-pass takes f1 and a high-pass f2, so single filters repeat the value. A band-pass is a
    // high-pass at f1 and a low-pass at f2; a band-stop is a low-pass at f1 and a high-pass at f2.
    float f1, f2;
    // In Hz. The values 0 and 125 take the two special inputs of gainAt.
    double at;
};

// Covers 0 Hz, the cut-off and fs/2 for single filters, and points below, inside and above the
// band for the others. At its cut-off a Butterworth filter has a gain of sqrt(0.5), about 0.7071,
// whatever its order.
const ResponseCase responseCases[] = {
    {"lp30 0Hz", AbstractFilter::LowPass, 4, 30, 30, 0},
    {"lp30 30Hz", AbstractFilter::LowPass, 4, 30, 30, 30},
    {"lp30 125Hz", AbstractFilter::LowPass, 4, 30, 30, 125},
    {"hp1 0Hz", AbstractFilter::HighPass, 4, 1, 1, 0},
    {"hp1 1Hz", AbstractFilter::HighPass, 4, 1, 1, 1},
    {"hp1 125Hz", AbstractFilter::HighPass, 4, 1, 1, 125},
    {"bp 10Hz", AbstractFilter::BandPass, 2, 8, 14, 10},
    {"bp 2Hz", AbstractFilter::BandPass, 2, 8, 14, 2},
    {"bp 40Hz", AbstractFilter::BandPass, 2, 8, 14, 40},
    {"bs 10Hz", AbstractFilter::BandStop, 2, 8, 14, 10},
    {"bs 2Hz", AbstractFilter::BandStop, 2, 8, 14, 2},
    {"bs 40Hz", AbstractFilter::BandStop, 2, 8, 14, 40},
};

} // namespace

// Qt Test runs this before the other tests. Without Python it returns with both lists empty, which
// is no failure: the tests that read them skip themselves first.
void TestFilters::initTestCase()
{
    if (!pyref::available())
        return;
    // One python run for every case: scipy starts once.
    QJsonArray jobs;
    // Jobs go out in table order and answers come back in the same order; the rows of againstScipy
    // rely on that to find their reference by index.
    for (const ScipyCase& c : scipyCases) {
        QJsonObject job;
        job["code"] = QString::fromUtf8(c.python);
        job["x"] = pyref::toJson(testSignal(c.samples, c.fs));
        jobs.append(job);
    }
    QString error;
    // Each job's code runs in a namespace of its own, so helper names of one case cannot reach the
    // next. The signal then passes through the listed designs one after the other, each starting
    // from zero state.
    const QJsonValue ref = pyref::run(QStringLiteral(
        "out = []\n"
        "for job in inp:\n"
        "    ns = {'np': np, 'signal': signal}\n"
        "    exec(job['code'], ns)\n"
        "    x = np.array(job['x'], dtype=np.float64)\n"
        "    for s in ns['sos']: x = signal.sosfilt(s, x)\n"
        "    out.append(x.tolist())"), jobs, &error);
    // A failed run yields a null value, so this is where Python's error text becomes visible. The
    // error string alone is no test, since warnings could be there after a good run.
    QVERIFY2(ref.isArray(), qPrintable(error));
    for (const QJsonValue& v : ref.toArray())
        references.append(pyref::toDoubles(v));

    QJsonArray stages;
    for (const ResponseCase& c : responseCases) {
        // Rounds an odd order up: 4 stays 4 and 3 would become 4, as ButterworthFilter does.
        const int n = c.order + c.order % 2;
        // The order of the three values must match the unpacking of n, f, kind in the script
        // below.
        const auto stage = [n](const char* kind, float f) { return QJsonArray{n, double(f), kind}; };
        switch (c.type) {
        case AbstractFilter::LowPass: stages.append(QJsonArray{stage("lowpass", c.f1), c.at}); break;
        case AbstractFilter::HighPass: stages.append(QJsonArray{stage("highpass", c.f2), c.at}); break;
        case AbstractFilter::BandPass:
            stages.append(QJsonArray{stage("highpass", c.f1), stage("lowpass", c.f2), c.at});
            break;
        case AbstractFilter::BandStop:
            stages.append(QJsonArray{stage("lowpass", c.f1), stage("highpass", c.f2), c.at});
            break;
        }
    }
    // The last entry of a job is the frequency and the entries before it are its stages, one or
    // two. Stages in series multiply, so the expected gain is the product of their magnitudes.
    const QJsonValue gains = pyref::run(QStringLiteral(
        "out = []\n"
        "for job in inp:\n"
        "    g = 1.0\n"
        "    for n, f, kind in job[:-1]:\n"
        "        sos = signal.butter(n, f, kind, fs=250, output='sos')\n"
        "        g *= abs(signal.sosfreqz(sos, worN=[job[-1]], fs=250)[1][0])\n"
        "    out.append(g)"), stages, &error);
    QVERIFY2(gains.isArray(), qPrintable(error));
    responses = pyref::toDoubles(gains);
}

void TestFilters::againstScipy_data()
{
    QTest::addColumn<int>("index");
    // The row carries only the index, which selects both the case and its stored reference.
    for (int i = 0; i < int(std::size(scipyCases)); ++i)
        QTest::newRow(scipyCases[i].tag) << i;
}

// Builds the filter that the kind text describes, runs the test signal through it and compares
// each sample with scipy's stored output. The branches differ in how the signal is fed: as a whole
// list, block by block, or through the one-shot tool.
void TestFilters::againstScipy()
{
    QFETCH(int, index);
    if (!pyref::available())
        SIGMORA_SKIP_MISSING("no reference python");
    const ScipyCase& c = scipyCases[index];
    const QString kind = QString::fromUtf8(c.kind);
    const float fs = c.fs;
    const double tolerance = c.tolerance;

    // Must be made with the same length and rate as in initTestCase, or the reference belongs to
    // another signal.
    const QList<float> input = testSignal(c.samples, fs);
    const QStringList w = kind.split(' ');
    QList<float> ours;
    // Any word other than lp, hp and bp selects the band-stop.
    auto type = [](const QString& t) {
        return t == "lp" ? AbstractFilter::LowPass : t == "hp" ? AbstractFilter::HighPass
             : t == "bp" ? AbstractFilter::BandPass : AbstractFilter::BandStop;
    };
    if (w[0] == "cfir") {
        CFIRFilter f(type(w[1]), w[2].toFloat(), w[3].toInt(), fs, w[4].toInt());
        // An inactive filter would pass its input unchanged, so this separates a refused design
        // from an inaccurate one.
        QVERIFY(f.isActive());
        ours = f.Process(input);
    } else if (w[0] == "live") {
        // This c hides the case of the same name; the values needed from the case have been read
        // above.
        Chain c;
        c.push_back(std::make_unique<CFIRFilter>(AbstractFilter::HighPass, w[1].toFloat(), 2, fs, 1));
        c.push_back(std::make_unique<CFIRFilter>(AbstractFilter::HighPass, w[1].toFloat(), 2, fs, 1));
        c.push_back(std::make_unique<CFIRFilter>(AbstractFilter::LowPass, w[2].toFloat(), 2, fs, 0));
        // Block-wise, as the live pipeline feeds it: history must carry over between blocks.
        for (qsizetype at = 0; at < input.size(); at += 37) {
            // 37 does not divide 4000: after 108 full blocks, mid() returns the remaining 4
            // samples.
            QList<float> block = input.mid(at, 37);
            for (auto& f : c)
                f->Process(&block, -1);
            ours.append(block);
        }
    } else if (w[0] == "bw") {
        ButterworthFilter f(type(w[1]), w[2].toInt(), fs, w[3].toFloat(), w[4].toFloat());
        ours = f.Process(input);
    } else {
        QList<float> data = input;
        // The tool runs notch, low-pass and high-pass in that order, while its arguments are
        // low-pass, high-pass, notch. The Python text of the tool cases lists its sections in
        // running order.
        ours = DataFilterTool::process(data, fs, w[1].toFloat(), w[2].toFloat(), w[3].toFloat());
        // The tool takes the list by reference but returns a new one; the caller's samples must
        // stay as they were.
        QCOMPARE(data, input);
    }

    // Guards the access below in case the reference list is shorter than the table.
    QVERIFY(index < references.size());
    const QList<double>& expected = references[index];
    QCOMPARE(expected.size(), ours.size());
    // The floor of 1 keeps the allowed deviation from shrinking to nothing when the output is
    // almost zero.
    const double scale = std::max(maxAbs(expected), 1.0);
    double worst = 0;
    for (qsizetype i = 0; i < ours.size(); ++i) {
        // Needed before the maximum: std::max(worst, NaN) keeps worst, so a NaN would otherwise go
        // unnoticed.
        QVERIFY2(std::isfinite(ours[i]), qPrintable(QStringLiteral("sample %1 is %2").arg(i).arg(ours[i])));
        worst = std::max(worst, std::fabs(double(ours[i]) - expected[i]));
    }
    QVERIFY2(worst <= tolerance * scale, qPrintable(QStringLiteral("max deviation %1 of %2").arg(worst).arg(scale)));
}

void TestFilters::butterworthResponse_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(std::size(responseCases)); ++i)
        QTest::newRow(responseCases[i].tag) << i;
}

// The gain of the running filter, measured by lock-in over whole periods, against scipy's |H|.
void TestFilters::butterworthResponse()
{
    QFETCH(int, index);
    if (!pyref::available())
        SIGMORA_SKIP_MISSING("no reference python");
    QVERIFY(index < responses.size());
    const ResponseCase& c = responseCases[index];
    // The order and cut-offs go in as tabulated; the rounding to an even order is left to the
    // filter and was done separately for the reference.
    const double g = gainAt(single<ButterworthFilter>(c.type, c.order, 250.f, c.f1, c.f2), c.at, 250.0);
    QVERIFY2(std::fabs(g - responses[index]) <= 1e-4,
             qPrintable(QStringLiteral("%1 against %2").arg(g).arg(responses[index])));
}

// Low- and high-passes from 1e-5 of the rate to 0.45, orders 1 to 8 (odd orders design the next
// even one): -3 dB at the cut-off and unit pass-band gain by the design itself, and the output
// within 1e-5 of full scale of scipy's design run by sosfilt.
void TestFilters::butterworthAcrossCutoffs()
{
    const double fs = 1000;
    const QList<double> fractions{1e-5, 5e-5, 1e-4, 1e-3, 1e-2, 0.1, 0.25, 0.45};
    const QList<float> input = testSignal(4000, float(fs));
    // Full scale is the largest input value, so a high-pass with small output is still judged
    // against its input.
    const double scale = maxAbs(QList<double>(input.cbegin(), input.cend()));

    // One filter's output, kept until scipy has answered all jobs in a single run.
    struct Design
    {
        QString tag;
        int reference; // scipy's design of the same even order
        QList<float> output;
    };
    QList<Design> designs;
    QJsonArray jobs;
    for (double fraction : fractions) {
        for (bool high : {false, true}) {
            for (int order = 1; order <= 8; ++order) {
                // The filter takes a float, so the checks and the Python job use this rounded
                // value. Comparing against the unrounded fraction would add an error that is not
                // the design's.
                const float fc = float(fraction * fs);
                ButterworthFilter f(high ? AbstractFilter::HighPass : AbstractFilter::LowPass, order, float(fs), fc, fc);
                // A single low-pass lives in the first stage and a single high-pass in the second.
                const BiquadCascade& stage = high ? f.secondStage : f.firstStage;
                const QString tag = QStringLiteral("%1 order %2 at %3").arg(high ? "hp" : "lp").arg(order).arg(fraction);
                // Two poles per section: orders 1 and 2 give one section, 3 and 4 give two, 7 and
                // 8 give four.
                QCOMPARE(stage.count(), (order + 1) / 2);
                // magnitudeAt takes the frequency as a fraction of the rate, so 0.5 in the next
                // check is fs/2, the far end of a high-pass's pass band.
                QVERIFY2(std::fabs(stage.magnitudeAt(double(fc) / fs) - std::sqrt(0.5)) < 1e-6, qPrintable(tag));
                QVERIFY2(std::fabs(stage.magnitudeAt(high ? 0.5 : 0.0) - 1.0) < 1e-6, qPrintable(tag));
                // A job is added at the odd order and shared with the even one that follows:
                // orders 1 and 2 both point at the job for order 2, orders 3 and 4 at the one for
                // order 4. This works only while the orders are visited upwards from an odd one.
                if (order % 2 == 1)
                    jobs.append(QJsonArray{high ? "highpass" : "lowpass", order + 1, double(fc)});
                designs.append({tag, int(jobs.size()) - 1, f.Process(input)});
            }
        }
    }
    // Placed after the loop so that section counts, cut-off and pass-band gains are checked even
    // without Python.
    if (!pyref::available())
        SIGMORA_SKIP_MISSING("no reference python");
    QJsonObject in;
    in["x"] = pyref::toJson(input);
    in["jobs"] = jobs;
    QString error;
    const QJsonValue ref = pyref::run(QStringLiteral(
        "x = np.array(inp['x'], dtype=np.float64)\n"
        "out = [signal.sosfilt(signal.butter(j[1], j[2], j[0], fs=1000, output='sos'), x).tolist() for j in inp['jobs']]"),
        in, &error);
    QVERIFY2(ref.isArray(), qPrintable(error));
    // The stored indexes are only valid if there is one answer per job.
    QCOMPARE(ref.toArray().size(), jobs.size());
    QList<QList<double>> references;
    for (const QJsonValue& v : ref.toArray())
        references.append(pyref::toDoubles(v));
    for (const Design& ours : designs) {
        const QList<double>& expected = references[ours.reference];
        double worst = 0;
        for (qsizetype i = 0; i < expected.size(); ++i)
            worst = std::max(worst, std::fabs(double(ours.output[i]) - expected[i]));
        QVERIFY2(worst <= 1e-5 * scale, qPrintable(QStringLiteral("%1: %2 of %3").arg(ours.tag).arg(worst).arg(scale)));
    }
}

// The spectral transformations of a low-pass prototype at 0.1 fs, checked by their magnitude
// responses against scipy's direct Butterworth designs of the same bands. The prototype comes
// from the single-precision design, so 1e-5 is the agreement to expect.
void TestFilters::filterTransformAgainstScipy()
{
    if (!pyref::available())
        SIGMORA_SKIP_MISSING("no reference python");
    const double fs = 250, p = 0.1;
    QList<QList<float>> proto;
    float gain = 1;
    // Order 2 gives one section of six values, b0 b1 b2 a0 a1 a2, with the overall gain returned
    // apart from it.
    ButterworthFilter::Butter(&proto, &gain, AbstractFilter::LowPass, 2, float(p * fs), float(p * fs), float(fs));
    QCOMPARE(proto.size(), 1);
    const QList<double> freqs{1, 2, 4, 8, 10, 12, 14, 20, 30, 60, 100};
    // The lambda returns an array, so it cannot use QVERIFY, which returns without a value. It
    // records a failure here instead, and the flag is checked after all four calls.
    bool shapesRight = true;
    auto response = [&](AbstractFilter::FilterTypeEnum type, double f1, double f2) -> QJsonArray {
        // The gain is folded into the numerator. Five places are needed because a band
        // transformation doubles the order from 2 to 4 and so needs five coefficients; the last
        // two start at zero.
        double b[1][5] = {{gain * proto[0][0], gain * proto[0][1], gain * proto[0][2], 0, 0}};
        double a[1][5] = {{proto[0][3], proto[0][4], proto[0][5], 0, 0}};
        // The arrays are rewritten in place and the number of coefficients in use is returned: 3
        // for low- and high-pass, 5 for the two band types. Frequencies are fractions of the rate,
        // so 20 Hz becomes 0.08.
        const int used = ButterworthFilter::FilterTransform(1, p, f1 / fs, f2 / fs, type, b, a);
        if (used != (type == AbstractFilter::LowPass || type == AbstractFilter::HighPass ? 3 : 5) || a[0][0] != 1.0)
            shapesRight = false;
        QJsonArray mags;
        for (double f : freqs) {
            std::complex<double> num = 0, den = 0;
            // The value of z^-1 on the unit circle at f; its powers weight the coefficients, and
            // the quotient of the two sums is the response.
            const std::complex<double> z1 = std::polar(1.0, -2 * std::numbers::pi * f / fs);
            std::complex<double> zk = 1;
            for (int k = 0; k < 5; ++k, zk *= z1) {
                num += b[0][k] * zk;
                den += a[0][k] * zk;
            }
            mags.append(std::abs(num / den));
        }
        return mags;
    };
    QJsonObject ours;
    ours["lp"] = response(AbstractFilter::LowPass, 20, 0);
    ours["hp"] = response(AbstractFilter::HighPass, 20, 0);
    ours["bp"] = response(AbstractFilter::BandPass, 8, 14);
    ours["bs"] = response(AbstractFilter::BandStop, 8, 14);
    QVERIFY(shapesRight);
    QJsonObject in;
    in["f"] = pyref::toJson(freqs);
    // For band types scipy's order counts the prototype's poles, so order 2 with two edges also
    // yields five coefficients and can be compared directly.
    const QJsonValue ref = pyref::run(QStringLiteral(
        "f = inp['f']\n"
        "def mag(ba): return np.abs(signal.freqz(ba[0], ba[1], worN=f, fs=250)[1]).tolist()\n"
        "out = {'lp': mag(signal.butter(2, 20, fs=250)), 'hp': mag(signal.butter(2, 20, 'high', fs=250)),"
        " 'bp': mag(signal.butter(2, [8, 14], 'bandpass', fs=250)), 'bs': mag(signal.butter(2, [8, 14], 'bandstop', fs=250))}"),
        in);
    QVERIFY(ref.isObject());
    // The keys name the same bands in both objects, and the magnitudes in each follow the order of
    // freqs.
    for (const char* key : {"lp", "hp", "bp", "bs"}) {
        const QList<double> e = pyref::toDoubles(ref.toObject().value(key));
        const QList<double> o = pyref::toDoubles(ours.value(key));
        QCOMPARE(o.size(), e.size());
        for (qsizetype i = 0; i < e.size(); ++i)
            QVERIFY2(std::fabs(o[i] - e[i]) < 1e-5, qPrintable(QStringLiteral("%1 at %2 Hz: %3 vs %4").arg(key).arg(freqs[i]).arg(o[i]).arg(e[i])));
    }
}

// Designs that CFIRFilter turns down must hand back the input exactly, and calling Reset on them
// must do no harm.
void TestFilters::cfirPassThrough()
{
    const QList<float> input = testSignal(500, 250);
    CFIRFilter slow(AbstractFilter::HighPass, 0.005f, 2, 250, 1);
    // The cut-off has to be below fs/2; exactly 125 Hz at a rate of 250 is already refused.
    CFIRFilter nyquist(AbstractFilter::LowPass, 125.f, 2, 250, 0);
    CFIRFilter above(AbstractFilter::LowPass, 300.f, 2, 250, 0);
    // Order 1 is off here, as CFIRFilter rounds an odd order down. ButterworthFilter rounds up and
    // would design order 2.
    CFIRFilter order1(AbstractFilter::LowPass, 30.f, 1, 250, 0);
    CFIRFilter order0(AbstractFilter::LowPass, 30.f, 0, 250, 0);
    for (CFIRFilter* f : {&slow, &nyquist, &above, &order1, &order0}) {
        QVERIFY(!f->isActive());
        f->Reset();
        QCOMPARE(f->Process(input), input);
    }
    // A refused filter does not keep what was asked for: the high-pass at 0.005 Hz reports a
    // low-pass at 0 Hz, while the order stays as given.
    QCOMPARE(slow.filterType, qint32(AbstractFilter::LowPass));
    QCOMPARE(slow.order, 2);
    QCOMPARE(slow.frequency, 0.f);
    QCOMPARE(slow.name, QStringLiteral("CFIR"));
}

void TestFilters::cfirOrders()
{
    const QList<float> input = testSignal(1000, 250);
    CFIRFilter two(AbstractFilter::LowPass, 30.f, 2, 250, 0);
    CFIRFilter three(AbstractFilter::LowPass, 30.f, 3, 250, 0);
    // One entry per second-order section: 3 / 2 = 1, so order 3 is the same filter as order 2.
    QCOMPARE(three.coefficients.size(), size_t(1));
    QCOMPARE(two.Process(input), three.Process(input));
    // Reset returns to the just-built state.
    two.Reset();
    CFIRFilter fresh(AbstractFilter::LowPass, 30.f, 2, 250, 0);
    QCOMPARE(two.Process(input), fresh.Process(input));
    CFIRFilter hp(AbstractFilter::HighPass, 1.f, 2, 250, 1);
    // With the mirror flag a high-pass is kept as the low-pass reflected about fs/4: 250 / 2 - 1 =
    // 124 Hz.
    QCOMPARE(hp.frequency, 124.f);
}

void TestFilters::liveChainConstantInput()
{
    CFIRFilter hp1(AbstractFilter::HighPass, 0.5f, 2, 250, 1), hp2(AbstractFilter::HighPass, 0.5f, 2, 250, 1);
    CFIRFilter lp(AbstractFilter::LowPass, 30.f, 2, 250, 0);
    float h = 0, l = 0;
    // 60 s at 250 Hz, long enough for the 0.5 Hz high-passes to forget the step from 0 to 100.
    for (int i = 0; i < 250 * 60; ++i) {
        h = hp2.Process(hp1.Process(100.f));
        l = lp.Process(100.f);
    }
    QVERIFY(std::fabs(h) < 1e-3);
    QVERIFY(std::fabs(l - 100.f) < 1e-3);
}

void TestFilters::notchFilter2()
{
    NotchFilter2 notch(250, 50, 1.1f);
    QCOMPARE(notch.name, QStringLiteral("N2"));
    QCOMPARE(notch.impulseResponse, AbstractFilter::IIR);
    // The pole radius follows 1 - 3 * width / fs: 1 - 3 * 1.1 / 250 = 0.9868.
    QVERIFY(std::fabs(notch.r - 0.9868) < 1e-4);
    const double w = 2 * std::numbers::pi * 50 / 250;
    // The transfer function at 0 Hz, with zeros on the unit circle and poles at radius r. No gain
    // factor corrects it, so a constant comes out about 1.3 % larger: 1.3820 / 1.3639 = 1.013.
    const double dc = (2 - 2 * std::cos(w)) / (1 - 2 * notch.r * std::cos(w) + notch.r * notch.r);
    QVERIFY(std::fabs(gainAt(single<NotchFilter2>(250.f, 50.f, 1.1f), 0, 250) - dc) < 1e-4);
    QVERIFY(gainAt(single<NotchFilter2>(250.f, 50.f, 1.1f), 50, 250) < 1e-3);
    QVERIFY(gainAt(single<NotchFilter2>(1000.f, 50.f, 1.1f), 50, 1000) < 1e-3);
    // The stop band is narrow: 40 Hz passes almost untouched.
    QVERIFY(gainAt(single<NotchFilter2>(250.f, 50.f, 1.1f), 40, 250) > 0.9);
}

void TestFilters::notchSequence()
{
    // What the live pipeline builds for a mains frequency b: notches at k*b strictly below fs/2.
    auto sequence = [](float fs, float b) {
        QList<float> built;
        // With 250 Hz and 50 Hz, 50 and 100 lie below 125 and 150 does not. With a rate of 100, 50
        // equals the limit, so the list is empty.
        for (int k = 1; k * b < fs / 2; ++k)
            built.append(k * b);
        return built;
    };
    QCOMPARE(sequence(250, 50), (QList<float>{50, 100}));
    QCOMPARE(sequence(100, 50), QList<float>{});
}

void TestFilters::notchFilter()
{
    NotchFilter notch(250, 50, 1);
    QVERIFY(notch.built);
    QCOMPARE(notch.filterType, qint32(AbstractFilter::BandStop));
    // Unlike NotchFilter2, this notch is scaled to a gain of 1 at 0 Hz, so a constant passes at
    // its own level.
    QVERIFY(std::fabs(gainAt(single<NotchFilter>(250.f, 50.f, 1.f), 0, 250) - 1.0) < 1e-4);
    QVERIFY(gainAt(single<NotchFilter>(250.f, 50.f, 1.f), 50, 250) < 1e-3);

    // The peak twin has unit gain at its centre.
    QList<float> b(3), a(3);
    NotchFilter::Calculate(&b, &a, AbstractFilter::BandPass, 250, 50, 1);
    auto peak = [b, a]() {
        // IIRFilter empties the lists it is built from, as iirDirectForm checks. Each chain
        // therefore gets copies, or the second gainAt call would start with nothing.
        QList<float> bb = b, aa = a;
        Chain c;
        c.push_back(std::make_unique<IIRFilter>(&bb, &aa));
        return c;
    };
    QVERIFY(std::fabs(gainAt(peak, 50, 250) - 1.0) < 1e-3);
    QVERIFY(gainAt(peak, 10, 250) < 0.05);

    // A type that is neither of the two band types leaves the numerator untouched, which the
    // sevens make visible.
    QList<float> ub{7, 7, 7}, ua{7, 7, 7};
    NotchFilter::Calculate(&ub, &ua, AbstractFilter::LowPass, 250, 50, 1);
    QCOMPARE(ub, (QList<float>{7, 7, 7}));
}

void TestFilters::savitzkyGolay()
{
    SavitzkyGolayFilter sg(3);
    sg.useAbs(true);
    // Despite the class name this is a running mean. While the window fills, it divides by the
    // samples seen so far: 1, (1+2)/2, (1+2+3)/3, then (2+3+4)/3.
    QCOMPARE(sg.Process(QList<float>{-1, 2, -3, 4}), (QList<float>{1, 1.5f, 2, 3}));
    sg.Reset();
    // Reset drops the samples but keeps the absolute-value setting. With older samples left in the
    // window the result would be less than 6.
    QCOMPARE(sg.Process(-6.f), 6.f);

    // A window of one sample returns its input, so only the absolute value can change anything.
    SavitzkyGolayFilter one(1);
    QCOMPARE(one.Process(QList<float>{-1, 2, -3}), (QList<float>{-1, 2, -3}));
    one.useAbs(true);
    QCOMPARE(one.Process(QList<float>{-1, 2, -3}), (QList<float>{1, 2, 3}));

    SavitzkyGolayFilter mean(4);
    // The fifth value is the first to drop a sample: (8+0+4+12)/4 = 6, then (0+4+12+12)/4 = 7.
    QCOMPARE(mean.Process(QList<float>{4, 8, 0, 4, 12, 12}), (QList<float>{4, 6, 4, 4, 6, 7}));
    QCOMPARE(mean.name, QStringLiteral("SavitzkyGolay"));
}

void TestFilters::processForms()
{
    SavitzkyGolayFilter sg(2);
    QList<float> in{2, 4, 6}, out;
    // A count of -1 takes the whole list, and the empty output list is filled to match.
    sg.Process(&in, &out, -1);
    QCOMPARE(out, (QList<float>{2, 3, 5}));

    // Interleaved buffer: every second value is one channel.
    SavitzkyGolayFilter every(2);
    float values[6] = {2, 100, 4, 100, 6, 100};
    // Three values at a distance of two: 2, 4, 6 become 2, 3, 5, and the 100s between them must be
    // neither read into the mean nor written.
    every.Process(values, 3, 2);
    QCOMPARE(QList<float>(values, values + 6), (QList<float>{2, 100, 3, 100, 5, 100}));

    SavitzkyGolayFilter inPlace(2);
    QList<float> list{2, 4, 6, 8};
    // Only the first two values are filtered; 6 and 8 stay as they are.
    inPlace.Process(&list, 2);
    QCOMPARE(list, (QList<float>{2, 3, 6, 8}));

    float raw[2] = {1, 3};
    float dst[2] = {0, 0};
    SavitzkyGolayFilter arrays(2);
    arrays.Process(raw, dst, 2);
    QCOMPARE(dst[1], 2.f);
    // Counts of zero and below must leave the buffers alone.
    arrays.Process(raw, dst, 0);
    arrays.Process(raw, -3);
    QCOMPARE(raw[0], 1.f);
}

void TestFilters::iirDirectForm()
{
    QList<float> b{2, 0}, a{2, 1};
    // The filter divides both lists by a0: {2, 0} becomes {1, 0} and {2, 1} becomes {1, 0.5}. It
    // also takes over the caller's lists, which are empty afterwards.
    IIRFilter f(&b, &a);
    QVERIFY(b.isEmpty() && a.isEmpty());
    QCOMPARE(f.numerator, (QList<float>{1, 0}));
    QCOMPARE(f.denominator, (QList<float>{1, 0.5f}));
    // Each output is the input minus 0.5 times the previous output, so an impulse gives 1, -0.5,
    // 0.25, -0.125.
    QCOMPARE(f.Process(QList<float>{1, 0, 0, 0}), (QList<float>{1, -0.5f, 0.25f, -0.125f}));

    QList<QList<float>> none;
    // Without sections only the gain remains: 3 * 2 = 6.
    IIRFilter empty(&none, 2.f);
    QCOMPARE(empty.Process(3.f), 6.f);

    // No usable a0: pass through instead of dividing by zero.
    QList<float> zb{1, 1}, za{0, 1};
    IIRFilter bad(&zb, &za);
    QCOMPARE(bad.Process(QList<float>{1, 2, 3}), (QList<float>{1, 2, 3}));
}

void TestFilters::dataFilterTool()
{
    QList<float> data = testSignal(2000, 250);
    // A frequency of 0 leaves that filter out; with all three at 0 the data come back unchanged.
    QCOMPARE(DataFilterTool::process(data, 250, 0, 0, 0), data);
    ButterworthFilter hp(AbstractFilter::HighPass, 4, 250, 0.5f, 0.5f);
    // With only the high-pass asked for, the tool equals a fourth-order Butterworth high-pass.
    QCOMPARE(DataFilterTool::process(data, 250, 0, 0.5f, 0), hp.Process(data));
    QList<float> empty;
    QVERIFY(DataFilterTool::process(empty, 250, 30, 1, 50).isEmpty());

    // The whole-channel run gives what the three filters give one after the other, sample by
    // sample, non-finite samples included.
    data[300] = std::numeric_limits<float>::quiet_NaN();
    data[301] = std::numeric_limits<float>::infinity();
    NotchFilter notch(250, 50, 1);
    ButterworthFilter lp(AbstractFilter::LowPass, 4, 250, 35, 35);
    ButterworthFilter hp2(AbstractFilter::HighPass, 4, 250, 1, 1);
    // The nesting fixes the order: notch first, then low-pass, then high-pass.
    const QList<float> oneByOne = hp2.Process(lp.Process(notch.Process(data)));
    const QList<float> tool = DataFilterTool::process(data, 250, 35, 1, 50);
    QCOMPARE(tool.size(), oneByOne.size());
    QVERIFY(std::isnan(tool[300]) && std::isinf(tool[301]));
    for (qsizetype i = 0; i < tool.size(); ++i) {
        // The NaN at 300 has been checked above. Sample 301 is compared like the others, and so
        // are the samples after both, where damage to the state would show.
        if (i != 300)
            QCOMPARE(tool[i], oneByOne[i]);
    }
}

void TestFilters::sideBySideIsStepByStep_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("sections");
    QTest::addColumn<bool>("unit");
    QTest::addColumn<bool>("wide");
    // one to four lanes; passes of four sections and the three shorter rests; b0 = b2 and any sections
    const struct
    {
        int channels, sections;
        bool unit;
    } rows[] = {{1, 4, true}, {2, 3, true}, {3, 5, false}, {4, 4, true}, {4, 9, false}, {4, 6, true}, {2, 1, false}};
    for (const auto& r : rows) {
        // Every shape runs with wide registers and without, so both code paths must give the same
        // bits.
        for (bool wide : {true, false}) {
            const QString tag = QStringLiteral("%1 x %2 %3%4").arg(r.channels).arg(r.sections)
                                    .arg(r.unit ? "unit" : "any").arg(wide ? "" : " plain");
            QTest::newRow(qPrintable(tag)) << r.channels << r.sections << r.unit << wide;
        }
    }
}

// Channels of one design side by side give what step() gives each alone, to the last bit, in blocks
// that cross the runner's chunks; a channel with a NaN in its block runs alone and keeps it out of its state.
void TestFilters::sideBySideIsStepByStep()
{
    QFETCH(int, channels);
    QFETCH(int, sections);
    QFETCH(bool, unit);
    QFETCH(bool, wide);
    std::vector<BiquadSection> design;
    for (int k = 0; k < sections; ++k) {
        if (unit)
            design.push_back(BiquadCascade::butterworth(k % 2 == 1, 2, 3.0 + 7 * k, 250)[0]);
        else
            design.push_back({0.9 + 0.01 * k, -1.7, 0.8, -1.6 + 0.02 * k, 0.9});
    }
    const BiquadCascade cascade(design);
    // Copies of one cascade share the design but each holds its own state; the reference copies
    // never meet the runner.
    std::vector<BiquadCascade> runner(size_t(channels), cascade);
    std::vector<BiquadCascade> reference(size_t(channels), cascade);
    std::vector<QList<float>> data;
    for (int c = 0; c < channels; ++c) {
        data.push_back(testSignal(900, 250));
        // A different scale per channel, so that samples or states mixed up between channels
        // cannot give the right result.
        for (float& v : data.back())
            v *= float(1 + c);
    }
    if (channels > 1)
        data[1][500] = std::numeric_limits<float>::quiet_NaN();
    // Copied after the NaN is placed, so both sides get the same input.
    std::vector<QList<float>> expected = data;
    for (int c = 0; c < channels; ++c) {
        // A non-finite sample is returned as it is and not given to step(), which is the behaviour
        // expected of the runner too.
        for (float& v : expected[size_t(c)])
            v = std::isfinite(v) ? float(reference[size_t(c)].step(double(v))) : v;
    }
    BiquadCascade::allowWideRegisters(wide);
    qsizetype at = 0;
    // The blocks add up to 900. The NaN at 500 falls into the fourth one, samples 400 to 799, so
    // channel 1 leaves the group for that block and has to rejoin with the right state.
    for (qsizetype block : {1, 300, 99, 400, 100}) {
        // The arrays hold MaxLanes pointers, which limits the channels a row may ask for.
        BiquadCascade* cascades[BiquadCascade::MaxLanes];
        float* samples[BiquadCascade::MaxLanes];
        for (int c = 0; c < channels; ++c) {
            cascades[c] = &runner[size_t(c)];
            samples[c] = data[size_t(c)].data() + at;
        }
        BiquadCascade::runSideBySide(cascades, samples, channels, block);
        at += block;
    }
    // Restored before the checks, because a failing check returns at once and would leave the
    // setting to later tests.
    BiquadCascade::allowWideRegisters(true);
    for (int c = 0; c < channels; ++c) {
        for (qsizetype i = 0; i < at; ++i) {
            const float got = data[size_t(c)][i], want = expected[size_t(c)][i];
            // Compared with == because QCOMPARE on floats allows a small relative difference. NaN
            // is unequal even to itself and needs its own case.
            QVERIFY2(got == want || (std::isnan(got) && std::isnan(want)),
                     qPrintable(QStringLiteral("channel %1 sample %2: %3 against %4").arg(c).arg(i).arg(got).arg(want)));
        }
    }
}

// Channels whose cascades differ run each through its own, one that has none passing its samples.
void TestFilters::sideBySideOfOtherDesigns()
{
    // A default-built cascade has no sections and stands for a channel without a filter.
    BiquadCascade none, low(BiquadCascade::butterworth(false, 4, 30, 250)), high(BiquadCascade::butterworth(true, 2, 1, 250));
    // Copied before the run, while the state is still at rest.
    BiquadCascade lowAlone = low, highAlone = high;
    const QList<float> input = testSignal(600, 250);
    QList<float> a = input, b = input, c = input;
    BiquadCascade* cascades[] = {&none, &low, &high};
    // Calling data() on a non-const list detaches it, so the in-place run writes to three separate
    // buffers and input stays intact.
    float* samples[] = {a.data(), b.data(), c.data()};
    BiquadCascade::runSideBySide(cascades, samples, 3, input.size());
    QCOMPARE(a, input);
    for (qsizetype i = 0; i < input.size(); ++i) {
        QCOMPARE(b[i], float(lowAlone.step(double(input[i]))));
        QCOMPARE(c[i], float(highAlone.step(double(input[i]))));
    }
}

void TestFilters::channelsInBlocks_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<bool>("wide");
    // low is the cut-off of the low-pass and high that of the high-pass, not the edges of a band
    // in rising order: 35 and 1 together pass 1 to 35 Hz.
    QTest::addColumn<float>("low");
    QTest::addColumn<float>("high");
    QTest::addColumn<float>("notch");
    // one channel alone, groups of two to four side by side and a rest, one filter or all three
    for (int channels : {1, 2, 3, 5, 8}) {
        for (bool wide : {true, false})
            QTest::newRow(qPrintable(QStringLiteral("%1 all%2").arg(channels).arg(wide ? "" : " plain")))
                << channels << wide << 35.0f << 1.0f << 50.0f;
    }
    QTest::newRow("4 high-pass only") << 4 << true << 0.0f << 0.5f << 0.0f;
    QTest::newRow("3 notch only") << 3 << true << 0.0f << 0.0f << 50.0f;
    QTest::newRow("4 notch and low-pass") << 4 << true << 35.0f << 0.0f << 50.0f;
    QTest::newRow("2 low- and high-pass") << 2 << true << 35.0f << 1.0f << 0.0f;
    QTest::newRow("4 low- and high-pass plain") << 4 << false << 35.0f << 1.0f << 0.0f;
}

// Channels filtered side by side, block after block, give what the three filters give each whole channel one
// after the other, to the last bit: a NaN, an infinity, and a run of the largest floats that overflows between
// two of the filters (that stretch is left out of the later filters' state) included.
void TestFilters::channelsInBlocks()
{
    QFETCH(int, channels);
    QFETCH(bool, wide);
    QFETCH(float, low);
    QFETCH(float, high);
    QFETCH(float, notch);
    const float fs = 250;
    std::vector<QList<float>> data, expected;
    for (int c = 0; c < channels; ++c) {
        QList<float> x = testSignal(3000, fs);
        // Scale and offset differ by channel, so exchanged channels would be noticed.
        for (float& v : x)
            v = v * float(1 + c) + float(c);
        if (c == 1)
            x[700] = std::numeric_limits<float>::quiet_NaN();
        if (c == 2)
            x[1500] = -std::numeric_limits<float>::infinity();
        // The last channel gets the overflow run on top of whatever it has: with two channels it
        // also holds the NaN, with three the infinity. A single channel stays finite.
        if (c == channels - 1 && c > 0) {
            for (int i = 2000; i < 2100; ++i)
                x[i] = std::numeric_limits<float>::max();
        }
        NotchFilter n(fs, notch, 1);
        ButterworthFilter lp(AbstractFilter::LowPass, 4, fs, low, low);
        ButterworthFilter hp(AbstractFilter::HighPass, 4, fs, high, high);
        QList<float> y = x;
        // A filter with frequency 0 is left out here as DataFilterChannels leaves it out.
        if (notch > 0)
            y = n.Process(y);
        if (low > 0)
            y = lp.Process(y);
        if (high > 0)
            y = hp.Process(y);
        data.push_back(x);
        expected.push_back(y);
    }
    bool overflowed = false;
    // Makes sure the run of largest floats really overflows; otherwise the test would pass without
    // covering that case.
    for (float v : expected.back())
        overflowed = overflowed || std::isinf(v);
    QVERIFY(overflowed || channels == 1);

    BiquadCascade::allowWideRegisters(wide);
    // The constructor takes the cut-offs in the order low, high, notch, but the filters run notch
    // first.
    DataFilterChannels filters(channels, fs, low, high, notch);
    QVERIFY(filters.filters());
    qsizetype at = 0;
    // The block edges meet the special samples: the NaN at 700 is the last sample of the third
    // block (3 to 700), and the overflow run begins with the last block at 2000.
    for (qsizetype block : {1, 2, 698, 255, 1044, 1000}) {
        std::vector<float*> samples;
        // The pointers are taken anew for each block and moved on by the samples already done, as
        // process() works in place.
        for (QList<float>& x : data)
            samples.push_back(x.data() + at);
        filters.process(samples.data(), block);
        at += block;
    }
    BiquadCascade::allowWideRegisters(true);
    QCOMPARE(at, qsizetype(3000));
    for (int c = 0; c < channels; ++c) {
        for (qsizetype i = 0; i < at; ++i) {
            const float got = data[size_t(c)][i], want = expected[size_t(c)][i];
            QVERIFY2(got == want || (std::isnan(got) && std::isnan(want)),
                     qPrintable(QStringLiteral("channel %1 sample %2: %3 against %4").arg(c).arg(i).arg(got).arg(want)));
        }
    }
    // With all three frequencies at 0 there is nothing to do, and filters() tells the caller so.
    QVERIFY(!DataFilterChannels(2, fs, 0, 0, 0).filters());
}

// Chains of other shapes than the one-shot filters' (three sections and one; a section whose b0 and b2 differ)
// give, side by side, what their cascades give one after the other, sample by sample.
void TestFilters::chainsOfOtherShapes()
{
    const std::vector<std::vector<BiquadCascade>> shapes = {
        {BiquadCascade(BiquadCascade::butterworth(false, 6, 30, 250)), BiquadCascade(BiquadCascade::butterworth(true, 2, 1, 250))},
        {BiquadCascade(BiquadCascade::butterworth(false, 4, 30, 250)), BiquadCascade({{0.9, -1.7, 0.8, -1.6, 0.9}})},
    };
    for (const std::vector<BiquadCascade>& shape : shapes) {
        const int channels = 3;
        // Each channel has its own copy of the whole chain, as the state belongs to the channel.
        std::vector<std::vector<BiquadCascade>> runner(channels, shape), reference(channels, shape);
        std::vector<QList<float>> data, expected;
        for (int c = 0; c < channels; ++c) {
            data.push_back(testSignal(700, 250));
            for (float& v : data.back())
                v *= float(1 + c);
            expected.push_back(data.back());
            for (BiquadCascade& cascade : reference[size_t(c)]) {
                // The whole signal passes one cascade before the next begins. The result equals
                // sample-wise chaining as long as each cascade's output is rounded to float before
                // the next takes it.
                for (float& v : expected.back())
                    v = float(cascade.step(double(v)));
            }
        }
        std::vector<BiquadCascade>* stages[] = {&runner[0], &runner[1], &runner[2]};
        float* samples[] = {data[0].data(), data[1].data(), data[2].data()};
        // Split into 300 and 400 samples, so the state of each stage has to survive between the
        // calls.
        BiquadCascade::runStagesSideBySide(stages, samples, channels, 300);
        for (float*& p : samples)
            p += 300;
        BiquadCascade::runStagesSideBySide(stages, samples, channels, 400);
        for (int c = 0; c < channels; ++c)
            QCOMPARE(data[size_t(c)], expected[size_t(c)]);
    }
}

// One sample near the largest float used to fill the single-precision state with NaN for good;
// in double it is an impulse like any other and its trace dies away.
void TestFilters::hugeSampleLeavesStateFinite()
{
    QList<float> clean = testSignal(30000, 250);
    QList<float> spiked = clean;
    // Just below the largest float, about 3.4e38, so the sample is finite and does enter the
    // filter state.
    spiked[1000] = 3e38f;
    ButterworthFilter a(AbstractFilter::HighPass, 4, 250, 1, 1), b(AbstractFilter::HighPass, 4, 250, 1, 1);
    QList<QList<float>> outputs{a.Process(spiked), DataFilterTool::process(spiked, 250, 35, 1, 50)};
    // Index 0 is the plain high-pass and index 1 the tool, in both lists.
    QList<QList<float>> references{b.Process(clean), DataFilterTool::process(clean, 250, 35, 1, 50)};
    for (int k = 0; k < 2; ++k) {
        // Only NaN is refused over the whole run; near the spike itself the output may be huge.
        for (qsizetype i = 0; i < outputs[k].size(); ++i)
            QVERIFY2(!std::isnan(outputs[k][i]), qPrintable(QString::number(i)));
        // 28000 is 27000 samples, or 108 s, after the spike. By then even a trace that started
        // near 1e38 has decayed far below the tolerance.
        for (qsizetype i = 28000; i < 30000; ++i)
            QVERIFY2(std::fabs(outputs[k][i] - references[k][i]) < 1e-3, qPrintable(QString::number(i)));
    }
}

// Orders past 20 used to grow the live filter's output without bound (order 200 reached 6e6,
// order 1000 gave non-finite output): they design order 20, as the Butterworth filter does.
void TestFilters::highOrdersAreCapped()
{
    const QList<float> input = testSignal(4000, 250);
    CFIRFilter twenty(AbstractFilter::LowPass, 30, 20, 250, 0);
    const QList<float> expected = twenty.Process(input);
    // 21 is the first order past the limit. Being odd as well, it shows that rounding does not get
    // around the cap.
    for (int order : {21, 200, 1000}) {
        CFIRFilter f(AbstractFilter::LowPass, 30, order, 250, 0);
        QCOMPARE(f.order, 20);
        // Order 20 means ten second-order sections; the Butterworth high-pass below keeps its ten
        // in the second stage.
        QCOMPARE(f.coefficients.size(), size_t(10));
        QCOMPARE(f.Process(input), expected);
        ButterworthFilter bw(AbstractFilter::HighPass, order, 250, 1, 1);
        QCOMPARE(bw.secondStage.count(), 10);
    }
    // The input stays below 20 + 30 + 20 + 15 + 80 = 165, so 200 leaves room for overshoot but not
    // for growth.
    QVERIFY(maxAbs(QList<double>(expected.cbegin(), expected.cend())) < 200);
}

// Widths that put the poles on or outside the unit circle or behind the origin make the notch
// off; the live notch also refuses a width of 0 or below, the offline one folds a negative width.
void TestFilters::notchWidths()
{
    const QList<float> input = testSignal(2000, 250);
    // With radius 1 - 3 * width / fs, a width of 250/3 puts the poles at the origin, 100 gives
    // -0.2, 0 gives 1 and -1 gives 1.012. Each of these is refused.
    for (float width : {250.f / 3, 100.f, 250.f, 1000.f, 0.f, -1.f, -200.f}) {
        NotchFilter2 live(250, 50, width);
        QVERIFY2(!live.isActive(), qPrintable(QString::number(width)));
        QCOMPARE(live.Process(input), input);
    }
    for (float width : {250.f / 3, 100.f, 1000.f, -1000.f, 0.f}) {
        NotchFilter offline(250, 50, width);
        QVERIFY2(!offline.built, qPrintable(QString::number(width)));
        QCOMPARE(offline.Process(input), input);
    }
    NotchFilter negative(250, 50, -1), positive(250, 50, 1);
    QVERIFY(negative.built);
    QCOMPARE(negative.Process(input), positive.Process(input));
    // Just inside the limit the filters stay finite.
    NotchFilter2 wide(250, 50, 80);
    NotchFilter wideOffline(250, 50, 80);
    QVERIFY(wide.isActive() && wideOffline.built);
    // For lists + means concatenation, so the loop visits the outputs of both filters rather than
    // their sum.
    for (float v : wide.Process(input) + wideOffline.Process(input))
        QVERIFY(std::isfinite(v));
}

// Non-finite samples, rates of 0 or below and cut-offs outside (0, fs/2) give a filter that is
// off (or one sample that is off), never non-finite output from then on.
void TestFilters::badInput()
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const QList<float> input = testSignal(300, 250);

    // Cut-offs at or beyond fs/2 and at 0: the stage is off, input passes unchanged.
    for (float cut : {125.f, 200.f, 0.f, -3.f, nan}) {
        ButterworthFilter lp(AbstractFilter::LowPass, 4, 250, cut, cut);
        ButterworthFilter hp(AbstractFilter::HighPass, 4, 250, cut, cut);
        QVERIFY(!lp.firstBuilt);
        QVERIFY(!hp.secondBuilt);
        QCOMPARE(lp.Process(input), input);
        QCOMPARE(hp.Process(input), input);
    }
    // A band whose upper edge is out of range keeps only its high-pass stage.
    ButterworthFilter band(AbstractFilter::BandPass, 2, 250, 8, 125);
    QVERIFY(band.firstBuilt && !band.secondBuilt);
    ButterworthFilter hpOnly(AbstractFilter::HighPass, 2, 250, 8, 8);
    QCOMPARE(band.Process(input), hpOnly.Process(input));

    QList<QList<float>> sections;
    float gain = 0;
    ButterworthFilter::Butter(&sections, &gain, AbstractFilter::LowPass, 4, 125, 125, 250);
    // A refused design comes back as unity sections, b0 = a0 = 1 and the rest 0, two of them for
    // order 4, with gain 1. Running them as they stand changes nothing.
    QCOMPARE(gain, 1.f);
    QCOMPARE(sections, (QList<QList<float>>{{1, 0, 0, 1, 0, 0}, {1, 0, 0, 1, 0, 0}}));
    // An unknown type is rejected before the coefficient arrays are used, so null is allowed here.
    QCOMPARE(ButterworthFilter::FilterTransform(1, 0.1, 0.1, 0.2, AbstractFilter::FilterTypeEnum(7), nullptr, nullptr), -1);
    // With null arrays a valid type just reports how many coefficients it would fill.
    QCOMPARE(ButterworthFilter::FilterTransform(1, 0.1, 0.1, 0.2, AbstractFilter::BandPass, nullptr, nullptr), 5);
    ButterworthFilter other(AbstractFilter::FilterTypeEnum(9), 4, 250, 10, 10);
    QCOMPARE(other.Process(input), input);
    // Order 0 switches the filter off, while order 1 would be rounded up to 2.
    ButterworthFilter orderZero(AbstractFilter::LowPass, 0, 250, 10, 10);
    QCOMPARE(orderZero.Process(input), input);

    // Rates of 0 and below.
    for (float fs : {0.f, -250.f}) {
        NotchFilter2 n2(fs, 50, 1.1f);
        NotchFilter n(fs, 50, 1);
        CFIRFilter c(AbstractFilter::LowPass, 30, 2, fs, 0);
        ButterworthFilter bw(AbstractFilter::LowPass, 4, fs, 30, 30);
        QCOMPARE(n2.Process(input), input);
        QCOMPARE(n.Process(input), input);
        QCOMPARE(c.Process(input), input);
        QCOMPARE(bw.Process(input), input);
        QList<float> data = input;
        QCOMPARE(DataFilterTool::process(data, fs, 30, 1, 50), input);
    }
    NotchFilter zeroCentre(250, 0, 1);
    QVERIFY(!zeroCentre.built);
    // For the live notch the centre must lie strictly between 0 and fs/2: both ends, a value above
    // and a negative one are refused.
    for (float centre : {0.f, 125.f, 150.f, -50.f}) {
        NotchFilter2 off(250, centre, 1.1f);
        QVERIFY(!off.isActive());
        QCOMPARE(off.Process(input), input);
    }

    // A NaN or infinite sample comes back as it is and leaves the history alone.
    auto check = [&](AbstractFilter& f, AbstractFilter& twin) {
        QList<float> dirty = input;
        dirty[100] = nan;
        dirty[150] = inf;
        dirty[151] = -inf;
        QList<float> clean = input;
        // The later pair goes first: removing index 100 beforehand would move the infinities to
        // 149 and 150.
        clean.remove(150, 2);
        clean.remove(100);
        const QList<float> a = f.Process(dirty);
        const QList<float> b = twin.Process(clean);
        QVERIFY(std::isnan(a[100]));
        QVERIFY(std::isinf(a[150]));
        // Removed in the same order as above, so both lists line up again.
        QList<float> kept = a;
        kept.remove(150, 2);
        kept.remove(100);
        QCOMPARE(kept, b);
    };
    CFIRFilter c1(AbstractFilter::HighPass, 1, 2, 250, 1), c2(AbstractFilter::HighPass, 1, 2, 250, 1);
    check(c1, c2);
    NotchFilter2 n1(250, 50, 1.1f), n2(250, 50, 1.1f);
    check(n1, n2);
    ButterworthFilter b1(AbstractFilter::BandPass, 4, 250, 1, 30), b2(AbstractFilter::BandPass, 4, 250, 1, 30);
    check(b1, b2);
    // For the running mean, leaving the history alone means that a bad sample takes no place in
    // the window of five.
    SavitzkyGolayFilter s1(5), s2(5);
    check(s1, s2);
}

void TestFilters::dormantFilters()
{
    const QList<float> input = testSignal(1000, 250);
    FIRfilter fir(AbstractFilter::HighPass, FIRfilter::Hamming, 3, 250, 1);
    // FIRfilter takes the order before the rate and the cut-off last, and rounds order 3 up to 4.
    // Its high-pass then equals a mirrored CFIRFilter of order 4, which would itself round 3 down
    // to 2.
    CFIRFilter twin(AbstractFilter::HighPass, 1, 4, 250, 1);
    QCOMPARE(fir.order, 4);
    QCOMPARE(fir.Process(input), twin.Process(input));
    // Both still hold the history of the first run; equal results after Reset show that they
    // return to the same state.
    fir.Reset();
    twin.Reset();
    QCOMPARE(fir.Process(input), twin.Process(input));
    FIRfilter off(AbstractFilter::LowPass, FIRfilter::Hamming, 0, 250, 10);
    QCOMPARE(off.Process(input), input);

    // The adaptive canceller removes a steady 50 Hz sine from a slow signal.
    CAdaptiveFilter adapt(250, 50, 10);
    QCOMPARE(adapt.name, QStringLiteral("Adapt"));
    double residual = 0;
    for (int i = 0; i < 250 * 20; ++i) {
        const double t = i / 250.0;
        // The input is the 50 Hz sine alone, amplitude 20, so whatever comes out is what the
        // canceller has not removed.
        const float y = adapt.Process(float(20 * std::sin(2 * std::numbers::pi * 50 * t)));
        // The first 15 s are left for adaptation; only the last 5 s count towards the maximum.
        if (i > 250 * 15)
            residual = std::max(residual, double(std::fabs(y)));
    }
    QVERIFY2(residual < 5, qPrintable(QString::number(residual)));
    // Reset returns it to rest, like every other filter.
    adapt.Reset();
    CAdaptiveFilter fresh(250, 50, 10);
    const QList<float> probe = input.mid(0, 50);
    // The first outputs after adaptation depend strongly on what was learnt, so 50 samples are
    // enough to show whether Reset cleared it.
    QCOMPARE(adapt.Process(probe), fresh.Process(probe));
    // A rate of 0 gives no usable reference frequency, and the sample is passed through.
    CAdaptiveFilter broken(0, 50, 10);
    QCOMPARE(broken.Process(3.f), 3.f);
}

// Runs on a core application without a display. The moc output follows because TestFilters is
// declared in this source.
QTEST_GUILESS_MAIN(TestFilters)
#include "tst_filters.moc"
