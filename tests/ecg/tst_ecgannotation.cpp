// The ECG annotation: QRS scanning of the filtered signal, premature beats, waves and the beat-to-beat sequence.

#include "ecg/ecgannotation.h"
#include "ecg/ecgprocessor.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

using Records = std::vector<AnnRecord>;

AnnRecord rec(int pos, int type)
{
    return AnnRecord{pos, type, -1};
}

QList<int> positions(const AnnRecord* list, int count)
{
    QList<int> r;
    for (int i = 0; i < count; ++i)
        r.append(list[i].pos);
    return r;
}

QList<int> codes(const AnnRecord* list, int count)
{
    QList<int> r;
    for (int i = 0; i < count; ++i)
        r.append(list[i].type);
    return r;
}

// Gaussian P, Q, R, S and T waves of one beat around its R time, microvolts.
void addBeat(std::vector<double>& x, double fs, double r, double scale = 1.0)
{
    const struct
    {
        double centre, amplitude, width;
    } waves[] = {{-0.20, 150, 0.025}, {-0.030, -120, 0.009}, {0.0, 1000, 0.010}, {0.030, -250, 0.010}, {0.30, 300, 0.045}};
    for (size_t i = 0; i < x.size(); ++i) {
        const double t = i / fs - r;
        for (const auto& w : waves)
            x[i] += scale * w.amplitude * std::exp(-0.5 * std::pow((t - w.centre) / w.width, 2));
    }
}

const std::wstring& folder()
{
    static const std::wstring f = ECGProcessor::filterFolder().toStdWString();
    return f;
}

} // namespace

class TestEcgAnnotation : public QObject
{
    Q_OBJECT

private slots:
    void codeTable();
    void zeroSignalHasNoComplex();
    void scanOfTheFilteredSignal_data();
    void scanOfTheFilteredSignal();
    void lowRatesHaveNoQrsFilter();
    void prematureBeats();
    void rateSequence_data();
    void rateSequence();
    void rateLimitsAreInclusive();
    void singleBeat();
    void fastPairsHaveNoWaves();
    void smallSignalIsArtefact();
    void annotationOffset();
    void reusedForAnotherSignal();
    void intervalFiles();
};

void TestEcgAnnotation::codeTable()
{
    QCOMPARE(QString(EcgAnnotation::anncodes[1]), QString("N"));
    QCOMPARE(QString(EcgAnnotation::anncodes[14]), QString("NOISE"));
    QCOMPARE(QString(EcgAnnotation::anncodes[16]), QString("ARFCT"));
    QCOMPARE(QString(EcgAnnotation::anncodes[24]), QString("P"));
    QCOMPARE(QString(EcgAnnotation::anncodes[27]), QString("T"));
    QCOMPARE(QString(EcgAnnotation::anncodes[39]), QString("("));
    QCOMPARE(QString(EcgAnnotation::anncodes[40]), QString(")"));
    QCOMPARE(QString(EcgAnnotation::anncodes[46]), QString("ECT"));
    QCOMPARE(QString(EcgAnnotation::anncodes[50]), QString("S"));
}

void TestEcgAnnotation::zeroSignalHasNoComplex()
{
    std::vector<double> x(2500, 0.0);
    EcgAnnotation a;
    QVERIFY(a.GetQRS(x.data(), 2500, 250.0, folder().c_str()) == nullptr);
    QVERIFY(a.GetQRS(x.data(), 2500, 250.0, nullptr) == nullptr);
    QCOMPARE(a.GetQrsNumber(), 0);
}

void TestEcgAnnotation::scanOfTheFilteredSignal_data()
{
    // Without a filter folder the scan runs on the signal as given: at 250 Hz the gap after a complex is 25
    // samples, the longest complex 50 and the shortest 10.
    QTest::addColumn<bool>("startsInside");
    QTest::newRow("window starts between complexes") << false;
    QTest::newRow("window starts inside a complex") << true;
}

void TestEcgAnnotation::scanOfTheFilteredSignal()
{
    QFETCH(bool, startsInside);
    std::vector<double> x(3000, 0.0);
    auto block = [&](int from, int to) {
        for (int i = from; i < to; ++i)
            x[size_t(i)] = 1.0;
    };
    if (startsInside)
        block(0, 30); // skipped: the scan starts at the zero at 0.2 s
    block(100, 120);  // a complex
    block(400, 405);  // too short: dropped
    block(700, 800);  // too long: noise, the scan goes on after the next run of zeros
    block(1000, 1030);
    block(2900, 2920); // within half a second of the end: not looked for
    EcgAnnotation a;
    AnnRecord* qrs = a.GetQRS(x.data(), 3000, 250.0, nullptr);
    QVERIFY(qrs);
    QCOMPARE(a.GetQrsNumber(), 2);
    QCOMPARE(positions(qrs, 4), QList<int>({99, 121, 999, 1031}));
    QCOMPARE(codes(qrs, 4), QList<int>({1, 40, 1, 40}));
    QCOMPARE(qrs[0].aux, -1);
    QCOMPARE(a.GetNoiseMarks(), std::vector<int>({699}));
}

void TestEcgAnnotation::lowRatesHaveNoQrsFilter()
{
    // At 92 Hz and below the QRS filter has no detail band left (or fails), so no complex is found.
    for (double fs : {92.0, 60.0, 46.0}) {
        std::vector<double> x(size_t(20 * fs), 0.0);
        for (int b = 0; b < 18; ++b)
            addBeat(x, fs, 1.0 + b);
        EcgAnnotation a;
        QVERIFY2(a.GetQRS(x.data(), int(x.size()), fs, folder().c_str()) == nullptr, qPrintable(QString::number(fs)));
    }
    std::vector<double> x(2500, 0.0);
    for (int b = 0; b < 9; ++b)
        addBeat(x, 250.0, 0.7 + b);
    EcgAnnotation a;
    QVERIFY(a.GetQRS(x.data(), 2500, 250.0, folder().c_str()));
    QCOMPARE(a.GetQrsNumber(), 9);
}

void TestEcgAnnotation::prematureBeats()
{
    // Intervals 1.0, 1.0, 0.7, 1.0 and 1.0 s: only beat 3, 0.7 s after beat 2, is premature.
    Records qrs;
    for (int on : {0, 250, 500, 675, 925, 1175}) {
        qrs.push_back(rec(on, 1));
        qrs.push_back(rec(on + 20, 40));
    }
    EcgAnnotation a;
    a.GetEctopics(qrs.data(), 6, 250.0);
    QCOMPARE(codes(qrs.data(), 12), QList<int>({1, 40, 1, 40, 1, 40, 46, 40, 1, 40, 1, 40}));

    // Fewer than three complexes: nothing changes.
    Records two(qrs.begin(), qrs.begin() + 4);
    two[2].pos = 100;
    a.GetEctopics(two.data(), 2, 250.0);
    QCOMPARE(codes(two.data(), 4), QList<int>({1, 40, 1, 40}));
}

void TestEcgAnnotation::rateSequence_data()
{
    QTest::addColumn<QList<int>>("list"); // position, code pairs
    QTest::addColumn<QList<int>>("peaks");
    QTest::addColumn<int>("rates");
    // R waves are the fiducial points; each peak is the earlier beat of a pair.
    QTest::newRow("R waves") << QList<int>{100, 1, 110, 48, 120, 40, 350, 1, 360, 48, 370, 40, 600, 1, 612, 48, 620, 40}
                             << QList<int>{110, 360} << 2;
    // A Q wave stands between onset and R.
    QTest::newRow("Q before R") << QList<int>{100, 1, 105, 17, 110, 48, 120, 40, 350, 46, 355, 15, 360, 47, 370, 40}
                                << QList<int>{110} << 1;
    // Noise and artefacts break the chain of beats.
    QTest::newRow("noise between") << QList<int>{100, 1, 110, 48, 120, 40, 350, 1, 360, 48, 370, 40, 480, 14, 600, 1,
                                                 612, 48, 620, 40}
                                   << QList<int>{110} << 1;
    QTest::newRow("artefact beat") << QList<int>{100, 1, 110, 48, 120, 40, 350, 16, 370, 40, 600, 1, 612, 48, 620,
                                                 40, 850, 1, 860, 48, 870, 40}
                                   << QList<int>{612} << 1;
    // Waves of P and T are no beats.
    QTest::newRow("P and T") << QList<int>{100, 1, 110, 48, 120, 40, 150, 44, 180, 27, 200, 45, 300, 42, 310, 24, 320,
                                           43, 350, 1, 360, 48, 370, 40}
                             << QList<int>{110} << 1;
    // No R and no S wave: the onsets.
    QTest::newRow("onsets only") << QList<int>{100, 1, 120, 40, 350, 1, 370, 40, 600, 1, 620, 40}
                                 << QList<int>{100, 350} << 2;
    // More S than 1.2 times the R waves: the S waves.
    QTest::newRow("S waves") << QList<int>{100, 1, 115, 50, 120, 40, 350, 1, 366, 49, 370, 40, 600, 1, 610, 48, 614,
                                           50, 620, 40}
                             << QList<int>{115, 366} << 2;
}

void TestEcgAnnotation::rateSequence()
{
    QFETCH(QList<int>, list);
    QFETCH(QList<int>, peaks);
    QFETCH(int, rates);
    Records r;
    for (int i = 0; i + 1 < list.size(); i += 2)
        r.push_back(rec(list[i], list[i + 1]));
    EcgAnnotation a;
    std::vector<double> rateList;
    std::vector<int> peakList = {7};
    const bool any = a.GetRRseq(r.data(), int(r.size()), 250.0, rateList, peakList);
    QCOMPARE(any, rates > 0);
    QCOMPARE(int(rateList.size()), rates);
    QCOMPARE(QList<int>(peakList.begin(), peakList.end()), peaks);
}

void TestEcgAnnotation::rateLimitsAreInclusive()
{
    struct Case
    {
        int distance;
        bool accepted;
    };
    // At 250 Hz 375 samples are 40 beats per minute and 75 samples 200.
    for (const Case& c : {Case{375, true}, Case{376, false}, Case{75, true}, Case{74, false}}) {
        Records r = {rec(100, 1), rec(120, 40), rec(100 + c.distance, 1), rec(120 + c.distance, 40)};
        EcgAnnotation a;
        std::vector<double> rates;
        std::vector<int> peaks;
        QCOMPARE(a.GetRRseq(r.data(), 4, 250.0, rates, peaks), c.accepted);
        if (c.accepted)
            QVERIFY(std::fabs(rates[0] - 60.0 / (c.distance / 250.0)) < 1e-9);
    }
}

void TestEcgAnnotation::singleBeat()
{
    std::vector<double> x(1000, 0.0);
    addBeat(x, 250.0, 2.0);
    EcgAnnotation a;
    AnnRecord* qrs = a.GetQRS(x.data(), 1000, 250.0, folder().c_str());
    QVERIFY(qrs);
    QCOMPARE(a.GetQrsNumber(), 1);
    AnnRecord* list = a.GetPTU(x.data(), 1000, 250.0, folder().c_str(), qrs, 1);
    QVERIFY(list);
    const QList<int> c = codes(list, a.GetEcgAnnotationSize());
    QCOMPARE(c.first(), 1);
    QCOMPARE(c.last(), 40);
    QVERIFY(c.contains(48)); // the R wave, 1000 uV high
    for (int wave : {24, 27, 42, 43, 44, 45})
        QVERIFY(!c.contains(wave));
    // The R annotation is the peak of the R wave.
    for (int i = 0; i < a.GetEcgAnnotationSize(); ++i) {
        if (list[i].type == 48)
            QVERIFY(std::abs(list[i].pos - 500) <= 1);
    }
    QVERIFY(a.GetPTU(x.data(), 1000, 250.0, folder().c_str(), qrs, 0) == nullptr);
}

void TestEcgAnnotation::fastPairsHaveNoWaves()
{
    // At 60 beats per minute the T and P waves between beats are found; at 200 (above the maximum rate less 20)
    // none is looked for. The complexes are given, 30 ms before to 50 ms after each R wave.
    struct Case
    {
        double interval;
        bool waves;
    };
    for (const Case& c : {Case{1.0, true}, Case{0.3, false}}) {
        const double fs = 500.0;
        std::vector<double> x(size_t(8 * fs), 0.0);
        Records qrs;
        for (int b = 0; b < 4; ++b) {
            const double r = 2.0 + b * c.interval;
            addBeat(x, fs, r);
            qrs.push_back(rec(int((r - 0.03) * fs), 1));
            qrs.push_back(rec(int((r + 0.05) * fs), 40));
        }
        EcgAnnotation a;
        AnnRecord* list = a.GetPTU(x.data(), int(x.size()), fs, folder().c_str(), qrs.data(), 4);
        const QList<int> found = codes(list, a.GetEcgAnnotationSize());
        QCOMPARE(found.contains(27), c.waves);
        QCOMPARE(found.contains(24), c.waves);
        QCOMPARE(found.count(48), 4);
        if (c.waves) {
            QCOMPARE(found.count(27), 3);
            QCOMPARE(found.count(24), 3);
            // The T peak 300 ms after and the P peak 200 ms before an R wave, within 20 ms.
            for (int i = 0; i < a.GetEcgAnnotationSize(); ++i) {
                const double phase = std::fmod(list[i].pos / fs - 2.0 + 10.0, 1.0);
                if (list[i].type == 27)
                    QVERIFY2(std::fabs(phase - 0.30) < 0.02, qPrintable(QString::number(phase)));
                if (list[i].type == 24)
                    QVERIFY2(std::fabs(phase - 0.80) < 0.02, qPrintable(QString::number(phase)));
            }
        }
    }
}

void TestEcgAnnotation::smallSignalIsArtefact()
{
    // A signal whose R waves are below the smallest wave amplitude (0.2 units): every onset becomes an artefact
    // and no rate results.
    std::vector<double> x(2500, 0.0);
    for (int b = 0; b < 9; ++b)
        addBeat(x, 250.0, 0.7 + b, 0.0001);
    EcgAnnotation a;
    AnnRecord* qrs = a.GetQRS(x.data(), 2500, 250.0, folder().c_str());
    QVERIFY(qrs);
    const int n = a.GetQrsNumber();
    AnnRecord* list = a.GetPTU(x.data(), 2500, 250.0, folder().c_str(), qrs, n);
    QVERIFY(list);
    int artefacts = 0;
    for (int i = 0; i < a.GetEcgAnnotationSize(); ++i)
        artefacts += list[i].type == 16;
    QCOMPARE(artefacts, n);
    std::vector<double> rates;
    std::vector<int> peaks;
    QVERIFY(!a.GetRRseq(list, a.GetEcgAnnotationSize(), 250.0, rates, peaks));
}

void TestEcgAnnotation::reusedForAnotherSignal()
{
    // One annotation for signals of different lengths one after the other, as a worker annotates the blocks of a
    // long record: each gives what a fresh annotation gives, though the buffers it keeps hold the signal before.
    const double fs = 500.0;
    std::mt19937 rng(21);
    std::normal_distribution<double> noise(0.0, 15.0);
    auto ecg = [&](double seconds, double interval, double noisyFrom) {
        std::vector<double> x(size_t(seconds * fs), 0.0);
        for (double r = 0.6; r < seconds - 0.5; r += interval)
            addBeat(x, fs, r);
        for (size_t i = 0; i < x.size(); ++i) {
            x[i] += noise(rng) + 200.0 * std::sin(i / fs);
            if (i / fs >= noisyFrom && i / fs < noisyFrom + 3.0)
                x[i] += 800.0 * std::sin(i * 0.19); // a stretch too busy for a complex
        }
        return x;
    };
    const std::vector<double> records[] = {ecg(40.0, 0.8, 12.0), ecg(13.0, 1.1, 100.0), ecg(61.0, 0.65, 30.0)};
    EcgAnnotation reused;
    for (const std::vector<double>& x : records) {
        const int n = int(x.size());
        EcgAnnotation fresh;
        AnnRecord* qrs[2] = {reused.GetQRS(x.data(), n, fs, folder().c_str()), fresh.GetQRS(x.data(), n, fs, folder().c_str())};
        QVERIFY(qrs[0] && qrs[1]);
        QCOMPARE(reused.GetQrsNumber(), fresh.GetQrsNumber());
        QVERIFY(reused.GetQrsNumber() > 10);
        QCOMPARE(positions(qrs[0], 2 * reused.GetQrsNumber()), positions(qrs[1], 2 * fresh.GetQrsNumber()));
        QCOMPARE(reused.GetNoiseMarks(), fresh.GetNoiseMarks());
        QVERIFY(!reused.GetNoiseMarks().empty());
        AnnRecord* list[2] = {reused.GetPTU(x.data(), n, fs, folder().c_str(), qrs[0], reused.GetQrsNumber()),
                              fresh.GetPTU(x.data(), n, fs, folder().c_str(), qrs[1], fresh.GetQrsNumber())};
        QVERIFY(list[0] && list[1]);
        QCOMPARE(positions(list[0], reused.GetEcgAnnotationSize()), positions(list[1], fresh.GetEcgAnnotationSize()));
        QCOMPARE(codes(list[0], reused.GetEcgAnnotationSize()), codes(list[1], fresh.GetEcgAnnotationSize()));
    }
}

void TestEcgAnnotation::annotationOffset()
{
    std::vector<double> x(3000, 0.0);
    for (int b = 0; b < 10; ++b)
        addBeat(x, 250.0, 0.8 + b);
    EcgAnnotation a;
    AnnRecord* qrs = a.GetQRS(x.data(), 3000, 250.0, folder().c_str());
    QVERIFY(qrs);
    AnnRecord* list = a.GetPTU(x.data(), 3000, 250.0, folder().c_str(), qrs, a.GetQrsNumber());
    const QList<int> before = positions(list, a.GetEcgAnnotationSize());
    const QList<int> qrsBefore = positions(qrs, 2 * a.GetQrsNumber());
    a.AddAnnotationOffset(1000);
    for (int i = 0; i < before.size(); ++i)
        QCOMPARE(a.GetEcgAnnotations()[i].pos, before[i] + 1000);
    for (int i = 0; i < qrsBefore.size(); ++i)
        QCOMPARE(a.GetQrsAnnotations()[i].pos, qrsBefore[i] + 1000);
}

void TestEcgAnnotation::intervalFiles()
{
    // The RR series file of a steady 60 beats per minute: a DATA file whose samples are the rates.
    QTemporaryDir dir;
    Records r;
    for (int b = 0; b < 5; ++b) {
        r.push_back(rec(100 + 250 * b, 1));
        r.push_back(rec(110 + 250 * b, 48));
        r.push_back(rec(120 + 250 * b, 40));
    }
    EcgAnnotation a;
    const std::wstring base = (dir.path() + "/rec").toStdWString();
    QVERIFY(a.SaveRRseq(base.c_str(), r.data(), int(r.size()), 250.0, 1500));
    Signal s;
    const double* rates = s.ReadFile((dir.path() + "/rec_RR.dat").toStdWString().c_str());
    QVERIFY(rates);
    QCOMPARE(s.GetLength(), 4);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(rates[i], 60.0);
    QCOMPARE(s.GetSR(), double(float(4.0 / 6.0)));
    // Without any P wave there is no PQ series, and nothing is written.
    QVERIFY(!a.SavePQseq((dir.path() + "/pq.dat").toStdWString().c_str(), r.data(), int(r.size()), 250.0, 1500));
    QVERIFY(!QFile::exists(dir.path() + "/pq.dat"));
    QVERIFY(a.SaveAnnotation((dir.path() + "/rec.ann").toStdWString().c_str(), r.data(), int(r.size())));
}

QTEST_GUILESS_MAIN(TestEcgAnnotation)
#include "tst_ecgannotation.moc"
