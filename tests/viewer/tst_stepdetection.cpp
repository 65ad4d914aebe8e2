#include "records/edfreader.h"
#include "records/edfreaderdepo.h"
#include "reviewtestutil.h"
#include "viewer/stepdetection.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace {

constexpr double kRate = 100;

// Accelerometer-like walking at 100 Hz, in mg: 3 s of standing, steps of 1 s +- 60 ms (a sharp dip at each
// heel strike on a swing bump) to 80 s, 12 s of standing, steps again to 178 s, all with 0.5 mg of noise.
struct Gait
{
    QList<float> samples;
    QList<int> strikes;
};

Gait gait()
{
    std::mt19937 random(18);
    std::uniform_real_distribution<double> jitter(-0.06, 0.06);
    std::normal_distribution<double> noise(0, 0.5);
    QList<double> strikes;
    for (double t = 3.0; t < 178.0; t += 1.0 + jitter(random)) {
        if (t >= 80.0 && t < 92.0) {
            t = 92.0 - 1.0;
            continue;
        }
        strikes.append(t);
    }
    Gait g;
    const int n = int(180 * kRate);
    for (int i = 0; i < n; ++i) {
        const double t = i / kRate;
        double v = 1000.0;
        for (qsizetype s = 0; s < strikes.size(); ++s) {
            const double d = t - strikes.at(s);
            if (std::abs(d) < 0.3)
                v -= 500.0 * std::exp(-0.5 * (d / 0.03) * (d / 0.03));
            const double next = s + 1 < strikes.size() ? strikes.at(s + 1) : strikes.at(s) + 1.0;
            if (d > 0 && t < next && next - strikes.at(s) < 2.0)
                v += 150.0 * std::pow(std::sin(std::numbers::pi * d / (next - strikes.at(s))), 2);
        }
        g.samples.append(float(v + noise(random)));
    }
    for (double s : strikes)
        g.strikes.append(int(std::lround(s * kRate)));
    return g;
}

QJsonArray toJson(const QList<float>& values)
{
    QJsonArray a;
    for (float v : values)
        a.append(double(v));
    return a;
}

QList<double> toDoubles(const QJsonValue& v)
{
    QList<double> r;
    for (const QJsonValue& x : v.toArray())
        r.append(x.toDouble());
    return r;
}

} // namespace

// Step detection: peaks, their thinning, cycles and the most common length, labels, the averaged cycle and
// the whole analysis of a walk against its truth and numpy.
class TestStepDetection : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private slots:
    void peaks()
    {
        // A sample of 0 or more, above two on each side, that drops by the threshold within five.
        const QList<float> x{0, 1, 2, 5, 2, 1, 0, 0, 0, 0, 0, 1, 2, 3, 2, 1, 0, 0, 0, 0};
        QCOMPARE(StepDetection::detectPeaks2(x, 2, 5, 4.0), QList<int>{3});
        QCOMPARE(StepDetection::detectPeaks2(x, 2, 5, 3.0), (QList<int>{3, 13}));
        QVERIFY(StepDetection::detectPeaks2(x, 0, 5, 0).isEmpty());
        QVERIFY(StepDetection::detectPeaks2(x.mid(0, 4), 2, 5, 0).isEmpty());
        // However prominent, a negative sample is never a peak.
        QList<float> negative = x;
        negative[3] = -0.5;
        for (float& v : negative)
            v -= 10;
        QVERIFY(StepDetection::detectPeaks2(negative, 2, 5, 0).isEmpty());

        // Neighbours closer than 25 samples keep the higher, on a tie the earlier; only neighbours in the
        // list are compared.
        QList<float> y(200, 0);
        y[10] = 5;
        y[30] = 7;
        y[100] = 3;
        y[120] = 3;
        QCOMPARE(StepDetection::filterPeaks({10, 30, 100, 120}, 25, y), (QList<int>{30, 100}));
        y[150] = 9;
        y[170] = 4;
        y[190] = 8;
        QCOMPARE(StepDetection::filterPeaks({150, 170, 190}, 25, y), (QList<int>{150, 190}));
    }

    void cyclesAndTheirMode()
    {
        const QList<Step> cycles = StepDetection::cycles({10, 50, 92}, 100);
        QCOMPARE(cycles.size(), 2);
        QCOMPARE(cycles.at(0).start, 100);
        QCOMPARE(cycles.at(0).duration, 400);
        QCOMPARE(cycles.at(1).start, 500);
        QCOMPARE(cycles.at(1).duration, 420);
        QCOMPARE(StepDetection::modeDuration(cycles), 400);
        QCOMPARE(StepDetection::retained(cycles, 400, 0).size(), 2);

        // 300 and 320 ms lie in bin 1: a mode of 200 ms keeps 120 to 280 ms, so neither.
        const QList<Step> short_{{0, 300}, {300, 320}};
        QCOMPARE(StepDetection::modeDuration(short_), 200);
        QVERIFY(StepDetection::retained(short_, 200, 0).isEmpty());
        // Cycles of 20 s and more are not counted: mode 0 keeps none.
        const QList<Step> long_{{0, 20000}, {20000, 25000}};
        QCOMPARE(StepDetection::modeDuration(long_), 0);
        QVERIFY(StepDetection::retained(long_, 0, 0).isEmpty());

        const QList<Step> shifted = StepDetection::retained(cycles, 400, 250);
        QCOMPARE(shifted.at(0).start, 350);
        QCOMPARE(shifted.at(1).start, 750);
        const QMap<qint64, QString> labels = StepDetection::labels({{100, 1200}, {1300, 1250}, {2550, 940}});
        QCOMPARE(labels.value(100), QStringLiteral("[1]1.2s"));
        QCOMPARE(labels.value(1301), QStringLiteral("Z"));
        QCOMPARE(labels.value(2550), QStringLiteral("[3]0.9s"));
        QCOMPARE(labels.size(), 6);
    }

    void averagedCycle()
    {
        QCOMPARE(InterpolatedSteps(nullptr, {{0, 1000}}, 100, 0, 1).variance(), 10000000.0);
        QCOMPARE(InterpolatedSteps().variance(), 10000000.0);

        QList<float> channel;
        for (int i = 0; i < 400; ++i)
            channel.append(float(std::sin(i / 10.0) * 100 + i));
        // One accepted cycle (the one of 20 ms is too short) is its own average and both envelopes.
        const InterpolatedSteps one(channel, 100, {{500, 1000}, {2000, 20}}, 100, 0, 1);
        QCOMPARE(one.resampled.size(), 1);
        QCOMPARE(one.average, one.resampled.first());
        QCOMPARE(one.lower, one.average);
        QCOMPARE(one.upper, one.average);
        QCOMPARE(one.variance(), 0.0);

        // In memory as from the file: a cycle shifted before the start reads from the first sample, one
        // past the end reads zeros.
        const QString path = m_dir.filePath("motion.bdf");
        QVERIFY(reviewtest::writeRecord(path, {"X"}, 100, 4, [&channel](int, qint64 n) { return channel.value(n); }));
        EDFReader* reader = EDFReaderDepo::Instance()->reader(path, "test");
        QVERIFY(reader->open());
        const QList<float> stored = reader->getChannelDataFloat(0, 0, reader->samplesPerChannel);
        const QList<Step> steps{{100, 900}, {1000, 950}, {1950, 1000}, {3300, 1000}};
        for (float offset : {-0.5f, 0.0f, 0.37f}) {
            const InterpolatedSteps fromFile(reader, steps, 100, offset, 3);
            const InterpolatedSteps fromMemory(stored, 100, steps, 100, offset, 3);
            QCOMPARE(fromMemory.raw, fromFile.raw);
            QCOMPARE(fromMemory.average, fromFile.average);
            QCOMPARE(fromMemory.lower, fromFile.lower);
            QCOMPARE(fromMemory.upper, fromFile.upper);
        }
        EDFReaderDepo::Instance()->close(path, "test");
    }

    void walkAgainstTruthAndNumpy()
    {
        const Gait walk = gait();
        StepDetection::Settings settings;
        settings.smoothing = 3;
        const StepDetection::Result r = StepDetection::analyse(walk.samples, walk.samples, kRate, settings);

        // Every heel strike is found within one sample, and nothing else is.
        const auto [low, high] = std::minmax_element(r.detection.cbegin(), r.detection.cend());
        const QList<int> peaks = StepDetection::filterPeaks(
            StepDetection::detectPeaks2(r.detection, 2, 5, std::abs(double(*high) - double(*low)) / 200), 25, r.detection);
        QCOMPARE(peaks.size(), walk.strikes.size());
        for (qsizetype i = 0; i < peaks.size(); ++i)
            QVERIFY2(std::abs(peaks.at(i) - walk.strikes.at(i)) <= 1, qPrintable(QString::number(i)));
        // The cycle over the pause is too long to keep; all others are.
        QCOMPARE(r.retained.size(), walk.strikes.size() - 2);
        for (const Step& step : r.retained)
            QVERIFY(step.duration > 900 && step.duration < 1100);
        QVERIFY(r.averaged);
        QVERIFY(r.shortest > 900);

        const double limit = 2.0 * double(r.shortest) / 1000.0;
        QJsonArray steps;
        for (const Step& step : r.retained)
            steps.append(QJsonArray{double(step.start), double(step.duration)});
        const QJsonObject input{{"channel", toJson(walk.samples)}, {"rate", kRate}, {"hpf", settings.hpf},
                                {"steps", steps}, {"offset", r.bestOffset}, {"smoothing", settings.smoothing},
                                {"limit", limit},
                                {"searchStart", -std::min(limit, double(r.retained.first().start) / 1000.0)}};
        QProcess p;
        p.start(QStringLiteral(SIGMORA_PYTHON), {SIGMORA_TEST_SOURCE_DIR + QStringLiteral("/step_reference.py")});
        QVERIFY(p.waitForStarted());
        p.write(QJsonDocument(input).toJson(QJsonDocument::Compact));
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished(300000));
        const QJsonObject out = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
        QVERIFY2(!out.isEmpty(), p.readAllStandardError().constData());

        // The detection signal is scipy's Butterworth high-pass twice, negated; the peaks are the same.
        const QList<double> y = toDoubles(out.value("detection"));
        QCOMPARE(y.size(), r.detection.size());
        // The filters run in single precision between samples, as the live chains do: within 1e-5 of the range.
        double worst = 0;
        for (qsizetype i = 0; i < y.size(); ++i)
            worst = std::max(worst, std::abs(r.detection.at(i) - y.at(i)));
        QVERIFY2(worst < 1e-5 * (*high - *low), qPrintable(QString::number(worst)));
        QList<int> reference;
        for (const QJsonValue& v : out.value("peaks").toArray())
            reference.append(v.toInt());
        QCOMPARE(peaks, reference);

        // The averaged cycle and its envelopes at the offset found.
        const double range = 600;
        for (const char* name : {"lower", "upper", "average"}) {
            const QList<double> want = toDoubles(out.value(QLatin1String(name)));
            const QList<float>& got = std::string(name) == "lower" ? r.average.lower
                                      : std::string(name) == "upper" ? r.average.upper
                                                                     : r.average.average;
            QCOMPARE(got.size(), want.size());
            for (qsizetype j = 0; j < want.size(); ++j)
                QVERIFY2(std::abs(got.at(j) - want.at(j)) <= 1e-4 * range, qPrintable(QStringLiteral("%1 %2").arg(name).arg(j)));
        }
        // The offset found has the least width between the envelopes of all those searched.
        double least = 1e300, atOurs = -1;
        for (const QJsonValue& v : out.value("variances").toArray()) {
            const double offset = v.toArray().at(0).toDouble(), variance = v.toArray().at(1).toDouble();
            least = std::min(least, variance);
            if (std::abs(offset - r.bestOffset) < 1e-9)
                atOurs = variance;
        }
        QVERIFY(atOurs >= 0);
        QVERIFY2(atOurs <= least * (1 + 1e-5), qPrintable(QStringLiteral("%1 against %2").arg(atOurs).arg(least)));
        QCOMPARE(r.bestVariance, r.average.variance());
    }

    void offsetByHand()
    {
        const Gait walk = gait();
        StepDetection::Settings settings;
        settings.autoOffset = false;
        const StepDetection::Result still = StepDetection::analyse(walk.samples, walk.samples, kRate, settings);
        settings.offset = 0.25;
        const StepDetection::Result shifted = StepDetection::analyse(walk.samples, walk.samples, kRate, settings);
        QCOMPARE(shifted.bestOffset, 0.0);
        QCOMPARE(shifted.bestVariance, -1.0);
        QCOMPARE(shifted.retained.size(), still.retained.size());
        QList<qint64> moved;
        for (qint64 t : still.annotations.keys())
            moved.append(t + 250);
        QCOMPARE(shifted.annotations.keys(), moved);

        // Without the record's file there is no average, but the cycles are still labelled.
        const StepDetection::Result alone = StepDetection::analyse(walk.samples, {}, kRate, settings);
        QVERIFY(!alone.averaged);
        QCOMPARE(alone.annotations, shifted.annotations);
        // No cycles: the detection signal alone.
        const StepDetection::Result flat = StepDetection::analyse(QList<float>(1000, 5.0f), {}, kRate, {});
        QCOMPARE(flat.detection.size(), 1000);
        QVERIFY(flat.annotations.isEmpty());
    }
};

QTEST_MAIN(TestStepDetection)
#include "tst_stepdetection.moc"
