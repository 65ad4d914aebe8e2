// R-peak detection on synthetic ECGs whose true R peaks are known: sensitivity and positive predictivity of the
// wavelet and the median detector under the usual beat-matching rule (a detection within 50 ms of a true beat).

#include "ecg/ecgprocessor.h"

#include "ecgtestutil.h"
#include "skips.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

QJsonObject record(const QString& name, double rate, double bpm, double seconds)
{
    QJsonObject o;
    o["name"] = name;
    o["rate"] = rate;
    o["bpm"] = bpm;
    o["seconds"] = seconds;
    o["seed"] = int(rate + bpm);
    return o;
}

QJsonObject noisy(QJsonObject o, double noise, double hum, double wander)
{
    o["noise"] = noise;
    o["hum"] = hum;
    o["wander"] = wander;
    return o;
}

QJsonObject withEctopics(QJsonObject o, int count)
{
    o["ectopics"] = count;
    return o;
}

// The morphologies that real leads show and clean beats hide, each at every rate and heart rate the detectors
// must serve: T waves up to 60 % of R, wander with mains hum and muscle noise, an inverted lead, and a record
// joined from segments, which steps at each join.
const char* const Cases[] = {"clean", "tallT", "noisy", "inverted", "joined"};
const double Steps[] = {20.3, 50.7, 81.1};

QJsonObject morphology(const QString& kind, double rate, double bpm)
{
    QJsonObject o = withEctopics(record(QString("%1-%2-%3").arg(kind).arg(rate).arg(bpm), rate, bpm, 120), 4);
    o["seed"] = int(rate + bpm) + 7;
    if (kind == "tallT") {
        o["twave"] = 0.6;
        o["twidth"] = 0.035;
        o["rwidth"] = 0.012;
    } else if (kind == "noisy") {
        o = noisy(o, 20, 100, 500);
        o["muscle"] = 60;
        o["mains"] = rate == 360 || rate == 1000 ? 60 : 50;
        o["twave"] = 0.6;
    } else if (kind == "inverted") {
        o = noisy(o, 0, 50, 300);
        o["inverted"] = true;
        o["muscle"] = 40;
        o["twave"] = 0.6;
    } else if (kind == "joined") {
        o["steps"] = QJsonArray{Steps[0], Steps[1], Steps[2]};
        o["muscle"] = 40;
        o["twave"] = 0.5;
    }
    return o;
}

// True and detected beats away from the joins, where a step may cost the beats within one second of it.
QList<double> awayFromJoins(const QList<double>& times, bool joined)
{
    if (!joined)
        return times;
    QList<double> kept;
    for (double t : times) {
        bool near = false;
        for (double s : Steps)
            near = near || std::abs(t - s * 1000.0) <= 1000.0;
        if (!near)
            kept.append(t);
    }
    return kept;
}

QList<float> negated(QList<float> x)
{
    for (float& v : x)
        v = -v;
    return x;
}

} // namespace

class TestDetection : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void recordDetection_data();
    void recordDetection();
    void morphologies_data();
    void morphologies();
    void longRecordInBlocks();
    void threadsGiveTheSamePeaks();
    void ectopicBeatsAreLabelled();
    void liveWindowsGiveTheHeartRate();
    void rodentTemplateDividesTheRate();

private:
    QTemporaryDir dir;
    QMap<QString, ecgtest::Synthetic> records;
    QMap<QString, QJsonObject> specs;
};

void TestDetection::initTestCase()
{
    if (!ecgtest::pythonAvailable())
        SIGMORA_SKIP_MISSING("no python3 with numpy to generate the synthetic ECGs");
    QJsonArray list;
    for (double rate : {250.0, 500.0, 1000.0}) {
        for (double bpm : {50.0, 100.0, 150.0})
            list.append(withEctopics(record(QString("clean-%1-%2").arg(rate).arg(bpm), rate, bpm, 120), 4));
        list.append(withEctopics(noisy(record(QString("noisy-%1-75").arg(rate), rate, 75, 120), 30, 50, 300), 4));
    }
    for (double rate : {250.0, 1000.0})
        list.append(noisy(record(QString("heavy-%1-90").arg(rate), rate, 90, 120), 100, 200, 1000));
    for (double rate : {250.0, 360.0, 500.0, 1000.0})
        for (double bpm : {40.0, 75.0, 180.0})
            for (const char* kind : Cases)
                list.append(morphology(kind, rate, bpm));
    for (double rate : {250.0, 500.0}) {
        QJsonObject big = morphology("joined", rate, 75);
        big["name"] = QString("bigsteps-%1-75").arg(rate);
        big["stepsize"] = 20000.0;
        list.append(big);
    }
    // Long enough to be annotated in blocks: the joins between blocks fall at 300 s and 600 s.
    QJsonObject day = withEctopics(noisy(record("long-500-75", 500, 75, 720), 20, 50, 300), 30);
    day["muscle"] = 30;
    day["steps"] = QJsonArray{299.9, 450.0};
    list.append(day);
    list.append(record("live-250-80", 250, 80, 60));
    QJsonObject rodent = record("rodent-1000-400", 1000, 400, 30);
    rodent["timescale"] = 4.0;
    list.append(rodent);
    QString error;
    const QList<ecgtest::Synthetic> made = ecgtest::synthesize(QDir(dir.path()), list, &error);
    QVERIFY2(made.size() == list.size(), qPrintable(error));
    for (int i = 0; i < made.size(); ++i) {
        const QString name = list[i].toObject().value("name").toString();
        QVERIFY2(made[i].ok(), qPrintable(made[i].error));
        records.insert(name, made[i]);
        specs.insert(name, list[i].toObject());
    }
}

void TestDetection::recordDetection_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("required");
    for (double rate : {250, 500, 1000}) {
        for (double bpm : {50, 100, 150}) {
            const QString name = QString("clean-%1-%2").arg(rate).arg(bpm);
            QTest::newRow(qPrintable(name)) << name << 0.995;
        }
        const QString name = QString("noisy-%1-75").arg(rate);
        QTest::newRow(qPrintable(name)) << name << 0.995;
    }
    // Noise of a tenth of the R wave, hum of a fifth and a wander as high as the R wave.
    QTest::newRow("heavy-250-90") << QString("heavy-250-90") << 0.97;
    QTest::newRow("heavy-1000-90") << QString("heavy-1000-90") << 0.97;
}

void TestDetection::recordDetection()
{
    QFETCH(QString, name);
    QFETCH(double, required);
    const ecgtest::Synthetic& s = records[name];
    // The way the HRV experiment calls it: the record negated, polarity 1.
    ECGProcessor p;
    const float rate = p.process(true, negated(s.samples), float(s.rate), 1.0f, 1.0f);
    QVERIFY(rate > 0);
    const QList<double> detected = p.getRRpositions();
    // Every detection is the earlier beat of a pair, so the last beat of a record is never one: it is not scored.
    const ecgtest::Score sc = ecgtest::score(s.times, detected, 50.0, 0.0, s.times.last() - 1.0);
    QVERIFY2(sc.sensitivity() >= required && sc.predictivity() >= required,
             qPrintable(QString("%1: sensitivity %2 (%3 of %4), positive predictivity %5 (%6 detections)")
                            .arg(name)
                            .arg(sc.sensitivity(), 0, 'f', 4)
                            .arg(sc.truePositives)
                            .arg(sc.truth)
                            .arg(sc.predictivity(), 0, 'f', 4)
                            .arg(sc.detected)));
    if (name.startsWith("clean")) {
        // On a clean record each detection sits on its R wave to within two samples.
        const double tolerance = 2000.0 / s.rate + 0.5;
        for (double d : detected) {
            double best = 1e9;
            for (double t : s.times)
                best = std::min(best, std::abs(d - t));
            QVERIFY2(best <= tolerance, qPrintable(QString("%1: %2 ms off at %3").arg(name).arg(best).arg(d)));
        }
    }
}

void TestDetection::morphologies_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("wavelet");
    for (double rate : {250, 360, 500, 1000})
        for (double bpm : {40, 75, 180})
            for (const char* kind : Cases) {
                const QString name = QString("%1-%2-%3").arg(kind).arg(rate).arg(bpm);
                QTest::newRow(qPrintable("median " + name)) << name << false;
            }
    // A step costs the wavelet detector no more than the beats within a second of it either, however high.
    for (const char* name : {"joined-250-75", "joined-500-75", "joined-1000-75", "bigsteps-250-75", "bigsteps-500-75"})
        QTest::newRow(qPrintable(QString("wavelet ") + name)) << QString(name) << true;
    QTest::newRow("median bigsteps-500-75") << QString("bigsteps-500-75") << false;
}

void TestDetection::morphologies()
{
    QFETCH(QString, name);
    QFETCH(bool, wavelet);
    const ecgtest::Synthetic& s = records[name];
    // As the HRV experiment calls either detector: the record negated, polarity 1.
    ECGProcessor p;
    QVERIFY(p.process(wavelet, negated(s.samples), float(s.rate), 1.0f, 1.0f) > 0);
    const bool joined = name.startsWith("joined") || name.startsWith("bigsteps");
    const QList<double> truth = awayFromJoins(s.times, joined);
    const QList<double> detected = awayFromJoins(p.getRRpositions(), joined);
    // The wavelet detector reports the earlier beat of each pair: the record's last beat is not scored.
    const ecgtest::Score sc = ecgtest::score(truth, detected, 50.0, 0.0, wavelet ? s.times.last() - 1.0 : 1e12);
    const QString line = QString("%1 %2: Se %3 (%4 of %5), PPV %6 (%7 detections)")
                             .arg(wavelet ? "wavelet" : "median", name)
                             .arg(sc.sensitivity() * 100, 0, 'f', 2)
                             .arg(sc.truePositives)
                             .arg(sc.truth)
                             .arg(sc.predictivity() * 100, 0, 'f', 2)
                             .arg(sc.detected);
    if (qEnvironmentVariableIsSet("SIGMORA_ECG_REPORT"))
        qInfo().noquote() << line;
    QVERIFY2(sc.sensitivity() >= 0.99 && sc.predictivity() >= 0.99, qPrintable(line));
    // Each of the median detector's peaks lies on its R wave, within 2.5 samples and a millisecond.
    const double tolerance = 2500.0 / s.rate + 1.0;
    for (double d : wavelet ? QList<double>() : detected) {
        double best = 1e9;
        for (double t : truth)
            best = std::min(best, std::abs(d - t));
        if (best < 50.0)
            QVERIFY2(best <= tolerance, qPrintable(QString("%1: %2 ms off at %3").arg(name).arg(best).arg(d)));
    }
}

void TestDetection::longRecordInBlocks()
{
    // Twelve minutes, annotated in three blocks: no beat is lost or doubled where they meet.
    const ecgtest::Synthetic& s = records["long-500-75"];
    for (bool wavelet : {true, false}) {
        ECGProcessor p;
        QVERIFY(p.process(wavelet, negated(s.samples), float(s.rate), 1.0f, 1.0f) > 0);
        const QList<double> detected = p.getRRpositions();
        for (qsizetype i = 1; i < detected.size(); ++i)
            QVERIFY2(detected[i] - detected[i - 1] > 250.0, qPrintable(QString::number(detected[i])));
        const QList<double> truth = awayFromJoins(s.times, false);
        const ecgtest::Score sc = ecgtest::score(truth, detected, 50.0, 0.0, s.times.last() - 1.0);
        QVERIFY2(sc.sensitivity() >= 0.995 && sc.predictivity() >= 0.995,
                 qPrintable(QString("%1: %2 %3").arg(wavelet).arg(sc.sensitivity()).arg(sc.predictivity())));
        for (double join : {300000.0, 600000.0}) {
            const ecgtest::Score near = ecgtest::score(truth, detected, 50.0, join - 5000.0, join + 5000.0);
            QCOMPARE(near.truePositives, near.truth);
        }
    }
}

void TestDetection::threadsGiveTheSamePeaks()
{
    // Every record of the set, on one thread and on eight: the same peaks, the same annotations.
    for (auto it = records.begin(); it != records.end(); ++it) {
        const ecgtest::Synthetic& s = it.value();
        const float divisor = it.key().startsWith("rodent") ? 4.0f : 1.0f;
        for (bool wavelet : {false, true}) {
            if (wavelet && s.samples.size() < 200 * s.rate)
                continue; // one block: nothing to share
            ECGProcessor one;
            one.setThreadCount(1);
            ECGProcessor eight;
            eight.setThreadCount(8);
            QCOMPARE(one.process(wavelet, negated(s.samples), float(s.rate), divisor, 1.0f),
                     eight.process(wavelet, negated(s.samples), float(s.rate), divisor, 1.0f));
            QVERIFY2(one.getRRpositions() == eight.getRRpositions(), qPrintable(it.key()));
            QVERIFY2(one.getAnnotations() == eight.getAnnotations(), qPrintable(it.key()));
        }
    }
}

void TestDetection::ectopicBeatsAreLabelled()
{
    // The premature beats of the clean records are relabelled "ECT" and no normal beat is.
    for (const QString& name : {QString("clean-250-100"), QString("clean-1000-50"), QString("clean-500-150")}) {
        const ecgtest::Synthetic& s = records[name];
        ECGProcessor p;
        QVERIFY(p.process(true, negated(s.samples), float(s.rate), 1.0f, 1.0f) > 0);
        QList<double> labelled;
        const QMap<int, QString> annotations = p.getAnnotations();
        for (auto it = annotations.begin(); it != annotations.end(); ++it) {
            if (it.value() == "ECT")
                labelled.append(it.key() * 1000.0 / s.rate);
        }
        QCOMPARE(labelled.size(), s.ectopic.size());
        for (int k = 0; k < s.ectopic.size(); ++k) {
            const double r = s.times[s.ectopic[k]];
            // The label sits on the QRS onset, shortly before the R peak.
            QVERIFY2(labelled[k] < r && labelled[k] > r - 100.0,
                     qPrintable(QString("%1: ECT at %2, beat at %3").arg(name).arg(labelled[k]).arg(r)));
        }
    }
}

void TestDetection::liveWindowsGiveTheHeartRate()
{
    // As the device pipeline calls it: ten-second windows, one second apart, polarity 1 on the live signal.
    const ecgtest::Synthetic& s = records["live-250-80"];
    const int window = int(10 * s.rate);
    const int step = int(s.rate);
    ECGProcessor p;
    int windows = 0;
    for (int from = 0; from + window <= s.samples.size(); from += step * 5) {
        const QList<float> w = s.samples.mid(from, window + 1);
        const float rate = p.process(true, w, float(s.rate), 1.0f, 1.0f);
        // The truth: the mean interval of the beats inside the window.
        QList<double> inside;
        for (double t : s.times)
            if (t >= from * 1000.0 / s.rate && t < (from + window) * 1000.0 / s.rate)
                inside.append(t);
        const double truth = 60000.0 * (inside.size() - 1) / (inside.last() - inside.first());
        QVERIFY2(std::abs(rate - truth) < 3.0, qPrintable(QString("window at %1: %2 vs %3").arg(from).arg(rate).arg(truth)));
        ++windows;
    }
    QVERIFY(windows >= 10);
}

void TestDetection::rodentTemplateDividesTheRate()
{
    // A heart four times faster, with waves four times shorter: the divisor 4 makes it read like a human ECG.
    const ecgtest::Synthetic& s = records["rodent-1000-400"];
    ECGProcessor p;
    const float rate = p.process(true, negated(s.samples), float(s.rate), 4.0f, 1.0f);
    QVERIFY2(std::abs(rate - 400.0f) < 8.0f, qPrintable(QString::number(rate)));
    const ecgtest::Score sc = ecgtest::score(s.times, p.getRRpositions(), 50.0 / 4, 0.0, s.times.last() - 1.0);
    QVERIFY2(sc.sensitivity() >= 0.995 && sc.predictivity() >= 0.995,
             qPrintable(QString("%1 %2").arg(sc.sensitivity()).arg(sc.predictivity())));

    // The median detector follows the divisor too.
    ECGProcessor median;
    QVERIFY(std::abs(median.process(false, negated(s.samples), float(s.rate), 4.0f, 1.0f) - 400.0f) < 8.0f);
    const ecgtest::Score ms = ecgtest::score(s.times, median.getRRpositions(), 50.0 / 4, 0.0, 1e12);
    QVERIFY2(ms.sensitivity() >= 0.99 && ms.predictivity() >= 0.99,
             qPrintable(QString("%1 %2").arg(ms.sensitivity()).arg(ms.predictivity())));

    // Without the divisor the beats are faster than the annotation accepts, and the rate is not read.
    ECGProcessor human;
    QVERIFY(std::abs(human.process(true, negated(s.samples), float(s.rate), 1.0f, 1.0f) - 400.0f) > 100.0f);
}

QTEST_GUILESS_MAIN(TestDetection)
#include "tst_detection.moc"
