// The wavelet library: signal statistics and files, the two transforms, the filter banks and the denoiser.

#include "ecg/cwt.h"
#include "ecg/ecgdenoise.h"
#include "ecg/ecgprocessor.h"
#include "ecg/fwt.h"
#include "ecg/signal.h"

#include "dsp/widevectors.h"

#include "ecgtestutil.h"
#include "skips.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

std::wstring wide(const QString& s)
{
    return s.toStdWString();
}

// Returns the path by value, so c_str() on the result is good just until the end of the full
// expression that calls it.
std::wstring bank(const QString& name)
{
    return wide(ECGProcessor::filterFolder() + "/" + name + ".flt");
}

// The fixed seed repeats the same series on each run. The standard leaves the algorithm of
// normal_distribution open, so the values may differ between standard libraries and no test may
// rely on particular numbers. Tests that need independent series pass different seeds.
std::vector<double> noise(int n, unsigned seed = 7)
{
    std::mt19937 rng(seed);
    std::normal_distribution<double> d(0.0, 1.0);
    std::vector<double> x(static_cast<size_t>(n));
    for (double& v : x)
        v = d(rng);
    return x;
}

// A short write counts as failure. The QFile is destroyed on return, which closes it, so the
// caller can read the file straight away.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Hands back standard error alone; the caller judges success by whether the file it wanted exists
// and uses this text as the failure message. The script sees args from sys.argv[1] on, because
// "-c" takes the place of argv[0].
QString pythonScript(const QString& body, const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(SIGMORA_PYTHON), QStringList{"-c", body} + args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardError());
}

} // namespace

// Expected values come from numbers worked out by hand, from defining sums written plainly in the
// tests, or from numpy. Comparisons with == ask for the same bits, so there the order of additions
// in the test is part of what is checked.
class TestWavelet : public QObject
{
    Q_OBJECT

private slots:
    void statistics();
    void denoiseWindows();
    void normalisations();
    void millisecondsToTime();
    void textFile();
    void dataFiles();
    void mitbihRecord();
    void bandLengths();
    void missingBank();
    void everyBankIsPresentAndScaled();
    void analysisThenSynthesisReconstructs_data();
    void analysisThenSynthesisReconstructs();
    void inter1ZeroBandsGiveZero();
    void stepsAreTheirSums_data();
    void stepsAreTheirSums();
    void cwtScale();
    void cwtMatchesDirectConvolution();
    void cwtIsItsSums_data();
    void cwtIsItsSums();
    void denoiseExtension();
    void denoiseWithoutBank();
    void baselineRemoved();
};

void TestWavelet::statistics()
{
    Signal s;
    const double x[] = {1, 2, 3, 4, 6};
    double lo = 0, hi = 0;
    s.MinMax(x, 5, lo, hi);
    QCOMPARE(lo, 1.0);
    QCOMPARE(hi, 6.0);
    QCOMPARE(s.Mean(x, 5), 3.2);
    // Sample standard deviation: sum of squares 14.8 over 4.
    QVERIFY(std::fabs(s.Std(x, 5) - std::sqrt(3.7)) < 1e-12);
    // The three thresholds are the standard deviation times a factor that depends on the length,
    // with natural logarithms. For these five values they come to about 1.32, 3.45 and 3.93.
    const double sigma = std::sqrt(3.7);
    QVERIFY(std::fabs(s.MINIMAX(x, 5) - sigma * (0.3936 + 0.1829 * std::log(5.0))) < 1e-12);
    QVERIFY(std::fabs(s.FIXTHRES(x, 5) - sigma * std::sqrt(2 * std::log(5.0))) < 1e-12);
    QVERIFY(std::fabs(s.SURE(x, 5) - sigma * std::sqrt(2 * std::log(5 * std::log(5.0)))) < 1e-12);

    double soft[] = {-3, -1, 0.5, 2, 5};
    // The third number is the threshold and the last a factor. Values beyond the threshold move
    // towards zero by threshold times factor, 2 to 1.5, and smaller ones are multiplied by the
    // factor, 0.5 to 0.25.
    s.SoftTH(soft, 5, 1.0, 0.5);
    const double softExpected[] = {-2.5, -0.5, 0.25, 1.5, 4.5};
    double hard[] = {-3, -1, 0.5, 2, 5};
    // With factor 0 the small values vanish and the large ones stay whole. The -1 becomes 0, so a
    // magnitude equal to the threshold counts as small.
    s.HardTH(hard, 5, 1.0, 0.0);
    const double hardExpected[] = {-3, 0, 0, 2, 5};
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(soft[i], softExpected[i]);
        QCOMPARE(hard[i], hardExpected[i]);
    }
}

void TestWavelet::denoiseWindows()
{
    // Each window of 10 has one large value and small ones that its threshold removes; a window of fewer
    // than 6 values is left as it is.
    auto band = [] {
        std::vector<double> x(100);
        for (int i = 0; i < 100; ++i)
            x[size_t(i)] = (i % 10 == 0) ? 50.0 : ((i % 2) ? 0.01 : -0.01);
        return x;
    };
    Signal s;
    std::vector<double> x = band();
    // In the last window of 10 the standard deviation is about 15.8 and the MINIMAX factor 0.3936
    // + 0.1829 * ln 10 = 0.815, which puts the threshold near 12.9, well between 0.01 and 50.
    s.Denoise(x.data(), 100, 30, 0, false);
    for (int i = 0; i < 100; ++i)
        QCOMPARE(x[size_t(i)], (i % 10 == 0) ? 50.0 : 0.0); // three windows of 30 and the last 10

    x = band();
    s.Denoise(x.data(), 100, 48, 0, false);
    for (int i = 0; i < 96; ++i)
        QCOMPARE(x[size_t(i)], (i % 10 == 0) ? 50.0 : 0.0);
    for (int i = 96; i < 100; ++i)
        QCOMPARE(x[size_t(i)], band()[size_t(i)]); // two windows of 48; the last 4 stay

    // Soft thresholding shrinks what survives by the window's threshold.
    x = band();
    s.Denoise(x.data(), 100, 100, 0, true);
    // The threshold is worked out from a fresh copy, as x has already been changed. It is about
    // 18.6 for the whole window, so the first value should end near 31.4.
    const std::vector<double> all = band();
    const double t = s.MINIMAX(all.data(), 100);
    QVERIFY(std::fabs(x[0] - (50.0 - t)) < 1e-12);
    QCOMPARE(x[1], 0.0);
}

void TestWavelet::normalisations()
{
    Signal s;
    double a[] = {2, 4, 6};
    // Maps the smallest value to the lower limit and the largest to the upper: (4 - 2) / (6 - 2) =
    // 0.5.
    s.nMinMax(a, 3, 0, 1);
    QCOMPARE(a[0], 0.0);
    QCOMPARE(a[1], 0.5);
    QCOMPARE(a[2], 1.0);
    double flat[] = {3, 3};
    // A flat series has no range to divide by; its values go to the lower limit instead of
    // becoming NaN.
    s.nMinMax(flat, 2, -1, 1);
    QCOMPARE(flat[0], -1.0);
    QCOMPARE(flat[1], -1.0);

    double z[] = {1, 2, 3};
    // The mean is 2 and the sample deviation, divided by n - 1, is 1. Dividing by n would give a
    // deviation of 0.816 and ends of about -1.22 and 1.22.
    s.nZscore(z, 3);
    QCOMPARE(z[0], -1.0);
    QCOMPARE(z[2], 1.0);
    double e[] = {3, 4};
    // With exponent 2 the values are divided by the root of their sum of squares, sqrt(9 + 16) =
    // 5.
    s.nEnergy(e, 2, 2);
    QCOMPARE(e[0], 0.6);
    QCOMPARE(e[1], 0.8);

    // Autocovariance against numpy's correlation of the centred series, divided by n - k.
    if (!ecgtest::pythonAvailable())
        SIGMORA_SKIP_MISSING("no python3 for the reference");
    std::vector<double> x = noise(64, 3);
    QJsonArray in;
    for (double v : x)
        in.append(v);
    QString error;
    const QList<double> ref = ecgtest::doubles(ecgtest::numpy(
        "x = np.array(inp); c = x - x.mean(); n = len(x)\n"
        "out = [float(np.dot(c[k:], c[:n-k]) / (n - k)) for k in range(n)]",
        in, &error));
    QVERIFY2(ref.size() == 64, qPrintable(error));
    // The result replaces the input, lag k at index k. The divisor shrinks with the lag, so lag 63
    // rests on a single product.
    s.AutoCov(x.data(), 64);
    for (int k = 0; k < 64; ++k)
        QVERIFY(std::fabs(x[size_t(k)] - ref[k]) < 1e-9);
}

void TestWavelet::millisecondsToTime()
{
    Signal s;
    int h, m, sec, ms;
    // 3725123 = 3600000 + 2 * 60000 + 5 * 1000 + 123.
    s.mSecToTime(3725123, h, m, sec, ms);
    QCOMPARE(QList<int>({h, m, sec, ms}), QList<int>({1, 2, 5, 123}));
    // One millisecond short of a minute must not be rounded up into the next field.
    s.mSecToTime(59999, h, m, sec, ms);
    QCOMPARE(QList<int>({h, m, sec, ms}), QList<int>({0, 0, 59, 999}));
    s.mSecToTime(3 * 3600000 + 125000, h, m, sec, ms);
    QCOMPARE(QList<int>({h, m, sec, ms}), QList<int>({3, 2, 5, 0}));
}

// A text file with a single value is refused and one with two is accepted. Blank lines and leading
// spaces do not count as samples, and since the text carries no sampling rate the rate reads as 0.
void TestWavelet::textFile()
{
    QTemporaryDir dir;
    const QString one = dir.filePath("one.txt");
    const QString two = dir.filePath("two.txt");
    QVERIFY(writeFile(one, "42\n"));
    QVERIFY(writeFile(two, "\n1.5\n  -2.25\n"));
    Signal a;
    QVERIFY(a.ReadFile(wide(one).c_str()) == nullptr);
    Signal b;
    const double* x = b.ReadFile(wide(two).c_str());
    QVERIFY(x);
    QCOMPARE(b.GetLeadsNum(), 1);
    QCOMPARE(b.GetLength(), 2);
    QCOMPARE(b.GetSR(), 0.0);
    QCOMPARE(x[0], 1.5);
    QCOMPARE(x[1], -2.25);
    Signal c;
    QVERIFY(c.ReadFile(wide(dir.filePath("absent.txt")).c_str()) == nullptr);
}

void TestWavelet::dataFiles()
{
    QTemporaryDir dir;
    const double values[] = {0.5, -1.25, 2.0, -0.005, 10.0};
    struct Case
    {
        int bits;
        double tolerance;
    };
    // With 200 units to 1.0, the 16 and 12 bit forms resolve 1 / 200 = 0.005, so an error of up to
    // one unit passes. The value -0.005 is exactly one unit, and 10.0 becomes 2000, still inside
    // the 2047 that a signed 12 bit number can hold.
    for (const Case& c : {Case{32, 1e-7}, Case{16, 1.0 / 200}, Case{12, 1.0 / 200}}) {
        _datahdr h;
        h.size = 5;
        h.sr = 360.0f;
        h.bits = uint8_t(c.bits);
        h.umv = 200;
        h.hh = 7;
        Signal w;
        const QString path = dir.filePath(QString("lead%1.dat").arg(c.bits));
        QVERIFY(w.SaveFile(wide(path).c_str(), values, &h));
        Signal r;
        const double* x = r.ReadFile(wide(path).c_str());
        QVERIFY2(x, qPrintable(QString::number(c.bits)));
        QVERIFY(r.IsBinary());
        QCOMPARE(r.GetLength(), 5);
        QCOMPARE(r.GetSR(), 360.0);
        QCOMPARE(r.GetH(), 7);
        for (int i = 0; i < 5; ++i)
            QVERIFY2(std::fabs(x[i] - values[i]) <= c.tolerance, qPrintable(QString("%1 bits, %2").arg(c.bits).arg(i)));
    }

    // A header that promises more samples than the file holds is refused, not read past its end.
    QFile f(dir.filePath("lead16.dat"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    f.close();
    // The count sits in bytes 4 to 7 of the header. This one is close to the int32 limit, so
    // multiplying it by the bytes per sample would overflow in 32 bit arithmetic; the check has to
    // hold for that too.
    const int32_t huge = 0x7FFFFFF0;
    bytes.replace(4, 4, QByteArray(reinterpret_cast<const char*>(&huge), 4));
    const QString cut = dir.filePath("cut.dat");
    QVERIFY(writeFile(cut, bytes));
    Signal t;
    QVERIFY(t.ReadFile(wide(cut).c_str()) == nullptr);
}

// Writes the .dat and .hea pair and reads it back. Format 212 packs two 12 bit samples into three
// bytes, here one sample of each signal per triple. The stored values run from 24 to 2024 for the
// first signal and from 274 to 1774 for the second, below 2048, so the sign bit stays clear.
void TestWavelet::mitbihRecord()
{
    if (!ecgtest::pythonAvailable())
        SIGMORA_SKIP_MISSING("no python3 to write the record");
    QTemporaryDir dir;
    // A record written from the published format: two signals in format 212, gain 200, ADC zero 1024.
    const QString script = QStringLiteral(
        "import sys, numpy as np\n"
        "base = sys.argv[1]; n = 650000\n"
        "i = np.arange(n)\n"
        "a = (1024 + (i * 7) % 2001 - 1000).astype(np.int64)\n"
        "b = (1024 - (i * 3) % 1501 + 750).astype(np.int64)\n"
        "s = np.empty(2 * n, dtype=np.int64); s[0::2] = a; s[1::2] = b\n"
        "s = s & 0xFFF\n"
        "p = s.reshape(-1, 2)\n"
        "out = np.empty((n, 3), dtype=np.uint8)\n"
        "out[:, 0] = p[:, 0] & 0xFF\n"
        "out[:, 1] = ((p[:, 0] >> 8) & 0x0F) | ((p[:, 1] >> 4) & 0xF0)\n"
        "out[:, 2] = p[:, 1] & 0xFF\n"
        "open(base + '.dat', 'wb').write(out.tobytes())\n"
        "open(base + '.hea', 'w').write('100 2 360 650000 10:20:30\\n'\n"
        "  '100.dat 212 200 11 1024 995 -22131 0 MLII\\n'\n"
        "  '100.dat 212 200 11 1024 1011 20052 0 V5\\n# comment\\n')\n");
    const QString base = dir.filePath("100");
    const QString error = pythonScript(script, {base});
    QVERIFY2(QFile::exists(base + ".dat"), qPrintable(error));

    Signal s;
    // The caller names just the .dat file, while lead, rate and start time come from the .hea text
    // beside it.
    const double* x = s.ReadFile(wide(base + ".dat").c_str());
    QVERIFY(x);
    QCOMPARE(s.GetLeadsNum(), 2);
    QCOMPARE(s.GetLength(), 650000);
    QCOMPARE(s.GetSR(), 360.0);
    QCOMPARE(s.GetLead(), 14); // MLII
    QCOMPARE(s.GetH(), 10);
    QCOMPARE(s.GetS(), 30);
    // Stored minus ADC zero, over the gain: sample 0 is stored as 24, so (24 - 1024) / 200 = -5.
    // Index 649999 is the last sample and shows that the end of the record is read.
    for (int i : {0, 1, 2, 1000, 649999})
        QCOMPARE(x[i], double((i * 7) % 2001 - 1000) / 200.0);
    // Asking for the second signal also makes it the current one: GetLead() gave 14 before this
    // call and gives 11 after it, so the order of these lines matters.
    const double* v5 = s.GetData(1);
    QCOMPARE(s.GetLead(), 11);
    for (int i : {0, 1, 5000, 649999})
        QCOMPARE(v5[i], double(750 - (i * 3) % 1501) / 200.0);
}

void TestWavelet::bandLengths()
{
    FWT f;
    // Lengths come coarsest level first: two halvings of 1000 give 500 and then 250, returned as
    // 250, 500.
    const int* j = f.GetJnumbs(2, 1000);
    QCOMPARE(j[0], 250);
    QCOMPARE(j[1], 500);
    int hi = 0, lo = 0;
    // The high count adds up the detail bands of the levels, 500 + 250, and the low count is the
    // remaining approximation.
    f.HiLoNumbs(2, 1000, hi, lo);
    QCOMPARE(hi, 750);
    QCOMPARE(lo, 250);
    // Each level halves and rounds down, 1001 to 500, 250 and 125, so an odd sample is dropped
    // instead of lengthening a band.
    f.HiLoNumbs(3, 1001, hi, lo);
    QCOMPARE(hi, 500 + 250 + 125);
    QCOMPARE(lo, 125);
}

// A bank that cannot be opened makes InitFWT return false and leaves no spectrum, so callers must
// check the result before they transform.
void TestWavelet::missingBank()
{
    const double x[] = {1, 2, 3, 4};
    FWT f;
    QVERIFY(!f.InitFWT(L"/no/such/folder/daub2.flt", x, 4));
    QVERIFY(!f.InitFWT(bank("nosuchbank").c_str(), x, 4));
    QVERIFY(f.GetFwtSpectrum() == nullptr);
}

void TestWavelet::everyBankIsPresentAndScaled()
{
    const QStringList names = QDir(ECGProcessor::filterFolder()).entryList({"*.flt"});
    // 14 bior, 5 coif, 10 daub and 3 inter banks make 32. With this count and the loop below,
    // which opens each by name, a bank added to or lost from the folder fails the test.
    QCOMPARE(names.size(), 32);
    QStringList expected = {"bior13", "bior15", "bior22", "bior24", "bior26", "bior28", "bior31", "bior33",
                            "bior35", "bior37", "bior39", "bior46", "bior48", "bior97"};
    for (int i = 1; i <= 5; ++i)
        expected << QString("coif%1").arg(i);
    for (int i = 1; i <= 10; ++i)
        expected << QString("daub%1").arg(i);
    for (int i = 1; i <= 3; ++i)
        expected << QString("inter%1").arg(i);
    for (const QString& name : expected) {
        FWT f;
        // The signal does not matter here, since just the taps are examined after loading.
        const double x[] = {0, 0, 0, 0};
        QVERIFY2(f.InitFWT(bank(name).c_str(), x, 4), qPrintable(name));
        double low = 0, synthesis = 0;
        for (double t : f.analysisLow().taps)
            low += t;
        for (double t : f.synthesisLow().taps)
            synthesis += t;
        // Low-pass taps sum to 1, not to the square root of 2 that is also in common use. The
        // synthesis step relies on this scale and multiplies its sums by 2.
        QVERIFY2(std::fabs(low - 1.0) < 1e-4 && std::fabs(synthesis - 1.0) < 1e-4, qPrintable(name));
    }
    // The taps of the banks the annotation loads, as published.
    FWT d;
    const double x[] = {0, 0};
    QVERIFY(d.InitFWT(bank("daub2").c_str(), x, 2));
    // The offset is the index of the tap that falls on the output's own position: with offset 1
    // the four taps cover positions -1 to 2.
    QCOMPARE(d.analysisLow().offset, 1);
    QCOMPARE(d.analysisLow().taps.size(), size_t(4));
    QCOMPARE(d.analysisLow().taps[0], 0.3415063509462205);
    QCOMPARE(d.synthesisHigh().taps[3], -0.3415063509462205);
    // Loading a second bank into the same object replaces the first bank's taps and offsets.
    QVERIFY(d.InitFWT(bank("bior97").c_str(), x, 2));
    QCOMPARE(d.analysisHigh().offset, 5);
    QCOMPARE(d.analysisHigh().taps.size(), size_t(9));
    QCOMPARE(d.synthesisLow().offset, 4);
    QCOMPARE(d.synthesisLow().taps[3], 0.55754);
}

void TestWavelet::analysisThenSynthesisReconstructs_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("tolerance");
    // "bior13" is left out: its taps and offsets are the ones the QRS filter was tuned with, not a
    // reconstructing pair.
    for (const char* n : {"bior15", "bior22", "bior24", "bior26", "bior28", "bior31", "bior33", "bior35",
                          "bior37", "bior39", "bior46", "bior48", "coif1", "coif2", "coif3", "coif4", "coif5",
                          "daub1", "daub2", "daub3", "daub4", "daub5", "daub6", "daub7", "daub8", "daub9",
                          "daub10"})
        QTest::newRow(n) << QString(n) << 1e-8;
    // Its taps are published to five digits only.
    QTest::newRow("bior97") << QString("bior97") << 2e-3;
}

void TestWavelet::analysisThenSynthesisReconstructs()
{
    QFETCH(QString, name);
    QFETCH(double, tolerance);
    const int n = 1024;
    const std::vector<double> x = noise(n);
    FWT f;
    QVERIFY(f.InitFWT(bank(name).c_str(), x.data(), n));
    f.FwtTrans(3);
    QCOMPARE(f.GetLevels(), 3);
    // Three halvings: 1024 / 8 = 128.
    QCOMPARE(f.GetLoBandSize(), 128);
    f.FwtSynth(3);
    QCOMPARE(f.GetLevels(), 0);
    // Synthesis rebuilds the signal in the same buffer that held the bands, which is why the
    // spectrum pointer is read as the signal here.
    const double* y = f.GetFwtSpectrum();
    double worst = 0;
    // The first and last 200 samples are left out, as values near the ends are built from
    // reflected samples.
    for (int i = 200; i < n - 200; ++i)
        worst = std::max(worst, std::fabs(y[i] - x[size_t(i)]));
    QVERIFY2(worst < tolerance, qPrintable(QString("%1: %2").arg(name).arg(worst)));

    // A constant passes the low-pass unchanged and leaves no detail, away from the edges.
    std::vector<double> c(size_t(n), 3.0);
    FWT g;
    QVERIFY(g.InitFWT(bank(name).c_str(), c.data(), n));
    g.FwtTrans(1);
    // After one level the approximation fills the first half and the detail starts at n / 2 = 512.
    // Taps that sum to 1 keep the 3.0, and high-pass taps that sum to 0 cancel it.
    const double* s = g.GetFwtSpectrum();
    for (int i = 20; i < n / 2 - 20; ++i) {
        QVERIFY(std::fabs(s[i] - 3.0) < 1e-4);
        QVERIFY(std::fabs(s[n / 2 + i]) < 1e-4);
    }
}

void TestWavelet::inter1ZeroBandsGiveZero()
{
    const std::vector<double> x = noise(1000);
    FWT f;
    QVERIFY(f.InitFWT(bank("inter1").c_str(), x.data(), 1000));
    f.FwtTrans(2);
    double* s = f.GetFwtSpectrum();
    // The bands are cleared through the returned pointer, which gives write access to the
    // transform's own buffer. Synthesis must then give exact zeros, without anything left over
    // from the analysis.
    std::fill(s, s + 1000, 0.0);
    f.FwtSynth(2);
    for (int i = 0; i < 1000; ++i)
        QCOMPARE(s[i], 0.0);
}

void TestWavelet::stepsAreTheirSums_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("n");
    QTest::addColumn<bool>("wide");
    // the banks the annotation runs and a long one; bands with a rest of vector lanes, with a group of eight outputs
    // and one of four, odd, and shorter than a filter
    for (const char* name : {"bior13", "inter1", "daub2", "bior97", "coif5"}) {
        for (int n : {1000, 1003, 1019, 45, 37, 6}) {
            // The same rows run with wide vectors allowed and forbidden, so both code paths must
            // meet the same sums.
            for (bool wide : {true, false})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2%3").arg(name).arg(n).arg(wide ? "" : " plain")))
                    << QString(name) << n << wide;
        }
    }
}

// One analysis and one synthesis step give, to the last bit, the sums that define them, each output's taps added
// in order from the first, with the edges reflected; the wavelet transform gives the same on either variant.
void TestWavelet::stepsAreTheirSums()
{
    QFETCH(QString, name);
    QFETCH(int, n);
    QFETCH(bool, wide);
    // Mirrors without repeating the edge sample: -1 becomes 1 and N becomes N - 2. The clamp is
    // for filters longer than the band: with N = 3, -4 becomes 4 and then 2.
    auto reflect = [](int k, int N) {
        k = k < 0 ? -k : (k >= N ? N - 2 : k);
        return std::clamp(k, 0, N - 1);
    };
    const std::vector<double> x = noise(n, 5);
    FWT f;
    QVERIFY(f.InitFWT(bank(name).c_str(), x.data(), n));
    WideVectors::allow(wide);
    f.FwtTrans(1);
    const double* s = f.GetFwtSpectrum();
    const int half = n / 2;
    // For odd lengths one element between the bands belongs to neither: n = 1003 gives half = 501,
    // so the approximation takes 0 to 500 and the detail starts at 502.
    const int highAt = n - half; // the detail band ends the buffer
    for (int band = 0; band < 2; ++band) {
        const FWT::Filter& h = band == 0 ? f.analysisLow() : f.analysisHigh();
        for (int i = 0; i < half; ++i) {
            double sum = 0.0;
            for (size_t t = 0; t < h.taps.size(); ++t)
                sum += h.taps[t] * x[size_t(reflect(2 * i + int(t) - h.offset, n))];
            // Uses == because QCOMPARE on doubles accepts a small relative difference and would
            // hide a changed order of additions.
            QVERIFY2(s[band * highAt + i] == sum, qPrintable(QStringLiteral("band %1, %2").arg(band).arg(i)));
        }
    }

    // The bands are filled with fresh noise instead of the analysis result, so the synthesis step
    // is checked on its own. The copies must follow the layout above, with the detail at highAt.
    const std::vector<double> low = noise(half, 8), high = noise(half, 9);
    std::copy(low.begin(), low.end(), f.GetFwtSpectrum());
    std::copy(high.begin(), high.end(), f.GetFwtSpectrum() + highAt);
    f.FwtSynth(1);
    WideVectors::allow(true);
    const double* y = f.GetFwtSpectrum();
    // Synthesis yields two outputs per band element, so for odd n the last sample is outside the
    // comparison.
    for (int i = 0; i < 2 * half; ++i) {
        double out = 0.0;
        for (int band = 0; band < 2; ++band) {
            const FWT::Filter& g = band == 0 ? f.synthesisLow() : f.synthesisHigh();
            const std::vector<double>& b = band == 0 ? low : high;
            double sum = 0.0;
            // the taps of one parity, j ascending: x[2m + r] takes f[off + 2j + r] * b[m - j]
            for (int t = 0; t < int(g.taps.size()); ++t) {
                const int k = t - g.offset; // 2j + r
                // In C++ -3 % 2 is -1; adding 2 and taking the remainder again gives 1, so
                // negative positions get the right parity.
                if (((k % 2) + 2) % 2 != i % 2)
                    continue;
                // For i = 5 and k = -3, j = (-3 - 1) / 2 = -2, and the tap takes band element 2 +
                // 2 = 4, which sits at 2 * 4 in the output; 8 - 3 = 5 as it should.
                const int j = (k - i % 2) / 2;
                sum += g.taps[size_t(t)] * b[size_t(reflect(i / 2 - j, half))];
            }
            // The factor 2 makes up for low-pass taps that sum to 1 while half of the upsampled
            // positions are empty. The low band is doubled first and the doubled high band added
            // to it; another grouping could round differently.
            out = band == 0 ? 2.0 * sum : out + 2.0 * sum;
        }
        QVERIFY2(y[i] == out, qPrintable(QString::number(i)));
    }

    if (n < 100)
        return;
    // Two separate objects, so that no values kept from the plain run can reach the wide one.
    CWT plain, wideCwt;
    for (CWT* c : {&plain, &wideCwt})
        c->InitCWT(n, CWT::GAUS1, 0.0, 500.0);
    WideVectors::allow(false);
    const double* p = plain.CwtTrans(x.data(), 3.0, true);
    const std::vector<double> a(p, p + n);
    WideVectors::allow(true);
    const double* b = wideCwt.CwtTrans(x.data(), 3.0, true);
    for (int i = 0; i < n; ++i)
        QCOMPARE(b[i], a[size_t(i)]);
}

void TestWavelet::cwtScale()
{
    // The scale is rate times a factor of the wavelet over the frequency: 250 * 0.16 / 13 =
    // 3.0769.
    QVERIFY(std::fabs(CWT::HzToScale(13.0, 250.0, CWT::GAUS1) - 250.0 * 0.16 / 13.0) < 1e-12);
    QVERIFY(std::fabs(CWT::HzToScale(13.0, 250.0, CWT::GAUS1) - 3.0769) < 1e-4);
    // An unknown wavelet kind gives scale 0, which a caller must not divide by.
    QCOMPARE(CWT::HzToScale(10.0, 250.0, 99), 0.0);
    std::wstring name = L"ecg";
    // The name is changed in place. The parameter is cut to a whole number, 6.7 to 6, not rounded.
    CWT::ConvertName(name, CWT::MCOMP, 6.7);
    QCOMPARE(QString::fromStdWString(name), QString("ecg(MComp6).w"));
    name = L"ecg";
    CWT::ConvertName(name, CWT::GAUS3);
    QCOMPARE(QString::fromStdWString(name), QString("ecg(3Gauss).w"));
}

void TestWavelet::cwtMatchesDirectConvolution()
{
    if (!ecgtest::pythonAvailable())
        SIGMORA_SKIP_MISSING("no python3 for the reference");
    // numpy correlates the edge-extended signal with the sampled wavelet and divides by the root of the scale.
    // The signal is longer than one block of the transform.
    const int n = 5000;
    const std::vector<double> x = noise(n, 11);
    // Here psi is a numpy expression in t and g, where g is exp(-t * t / 2). The factor turns a
    // frequency into a scale and post is the wavelet's constant multiplier. Without mirroring, a
    // left of 0 means that the first sample is held, as the script spells out.
    struct Case
    {
        int kind;
        double frequency;
        bool mirror;
        double left;
        const char* psi;
        double factor;
        double post;
    };
    const Case cases[] = {
        {CWT::GAUS1, 13.0, true, 0.0, "-t*g", 0.16, 1.0},
        {CWT::GAUS, 3.0, false, 2.5, "g", 0.2, 1.0},
        {CWT::MHAT, 20.0, true, 0.0, "(1-t*t)*g", 0.22222, 1.0},
        {CWT::MORL, 30.0, false, 0.0, "(np.cos(6.28*t)-np.sin(6.28*t))*g", 1.0, 0.3990434422338111},
    };
    QJsonArray list;
    // L is the index of the sixteenth sample of the wavelet that is below 1e-7 in size, or n if
    // there are fewer. For an odd wavelet the zero at t = 0 counts among them. Padding by L - 1 on
    // both sides makes the 'valid' correlation return exactly n values.
    QString body = "x = np.array(inp['x']); n = len(x); out = []\n"
                   "def run(c, psi):\n"
                   "    s = c['s']; j = np.arange(n); small = np.nonzero(np.abs(psi(j / s)) < 1e-7)[0]\n"
                   "    L = int(small[15]) if len(small) >= 16 else n\n"
                   "    p = np.arange(-(L - 1), n + L - 1)\n"
                   "    if c['mirror']:\n"
                   "        e = x[np.where(p < 0, -p, np.where(p >= n, 2 * n - 2 - p, p))]\n"
                   "    else:\n"
                   "        e = np.where(p < 0, c['left'] if c['left'] != 0 else x[0], np.where(p >= n, x[-1], x[np.clip(p, 0, n - 1)]))\n"
                   "    k = psi(np.arange(-(L - 1), L) / s)\n"
                   "    return list(np.correlate(e, k, 'valid') * c['post'] / np.sqrt(s))\n";
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case& c = cases[i];
        QJsonObject o;
        // Must agree with HzToScale for the same kind: for the first case 250 * 0.16 / 13, about
        // 3.08.
        o["s"] = 250.0 * c.factor / c.frequency;
        o["mirror"] = c.mirror;
        o["left"] = c.left;
        o["post"] = c.post;
        list.append(o);
        // The first arg() fills every %1, giving each case a function name of its own, and the
        // second puts the expression in place of %2.
        body += QString("def psi%1(t):\n    g = np.exp(-t * t / 2)\n    return %2\nout.append(run(inp['cases'][%1], psi%1))\n")
                    .arg(i)
                    .arg(c.psi);
    }
    QJsonObject in;
    QJsonArray xs;
    for (double v : x)
        xs.append(v);
    in["x"] = xs;
    in["cases"] = list;
    QString error;
    const QJsonArray answers = ecgtest::numpy(body, in, &error).toArray();
    QVERIFY2(answers.size() == int(std::size(cases)), qPrintable(error));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case& c = cases[i];
        const QList<double> ref = ecgtest::doubles(answers[i]);
        QCOMPARE(ref.size(), n);
        CWT cwt;
        cwt.InitCWT(n, c.kind, 0.0, 250.0);
        const double* y = cwt.CwtTrans(x.data(), c.frequency, c.mirror, c.left, 0.0);
        // The bound is absolute for small values and relative for large ones, because the two
        // computations may round differently.
        for (int a = 0; a < n; ++a)
            QVERIFY2(std::fabs(y[a] - ref[a]) < 1e-9 * (1 + std::fabs(ref[a])),
                     qPrintable(QString("kind %1 at %2: %3 vs %4").arg(c.kind).arg(a).arg(y[a]).arg(ref[a])));
        // Written over its own input it gives the same values.
        std::vector<double> z = x;
        CWT inPlace;
        inPlace.InitCWT(n, c.kind, 0.0, 250.0);
        inPlace.CwtTransInPlace(z.data(), c.frequency, c.mirror, c.left, 0.0);
        for (int a = 0; a < n; ++a)
            QCOMPARE(z[size_t(a)], y[a]);
    }
}

void TestWavelet::cwtIsItsSums_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("frequency");
    QTest::addColumn<int>("n");
    QTest::addColumn<bool>("mirror");
    QTest::addColumn<bool>("wide");
    struct Kind
    {
        int kind;
        double frequency;
        const char* name;
    };
    // The annotation's three (the QRS, P- and T-wave filters at 500 Hz: kernels of about 50, 70 and 175 taps on
    // a side), an even, a full real and a complex one.
    const Kind kinds[] = {{CWT::GAUS1, 13.0, "qrs"},   {CWT::GAUS1, 9.0, "p"},   {CWT::GAUS1, 3.0, "t"},
                          {CWT::GAUS, 3.0, "gauss"},  {CWT::MORL, 30.0, "morl"}, {CWT::MPOW, 40.0, "mpow"}};
    // Windows as short as a beat's and shorter than the kernel, whole and broken groups of outputs, one block and
    // a rest, several blocks.
    for (const Kind& k : kinds) {
        for (int n : {1, 3, 13, 37, 100, 203, 212, 2048, 2050, 4101}) {
            for (bool mirror : {true, false}) {
                for (bool wide : {true, false})
                    QTest::newRow(qPrintable(QStringLiteral("%1 %2%3%4")
                                                 .arg(k.name)
                                                 .arg(n)
                                                 .arg(mirror ? " mirrored" : " held")
                                                 .arg(wide ? "" : " plain")))
                        << k.kind << k.frequency << n << mirror << wide;
            }
        }
    }
}

// Every value of the continuous transform is, to the last bit, the sum that defines it, its terms in one order:
// the wavelet sampled at t / scale, cut after its sixteenth negligible value, applied to the signal extended by
// its mirror or by held values; an even or odd wavelet adds the centre tap and then each pair of taps from the
// centre out, any other one every tap from the first. Written over its input it gives the same.
void TestWavelet::cwtIsItsSums()
{
    QFETCH(int, kind);
    QFETCH(double, frequency);
    QFETCH(int, n);
    QFETCH(bool, mirror);
    QFETCH(bool, wide);
    const double rate = 500.0;
    // These factors repeat those of the library; a different one would change the scale and with
    // it every expected value.
    const double factor = kind == CWT::GAUS1 ? 0.16 : kind == CWT::GAUS ? 0.2 : 1.0;
    const double s = rate * factor / frequency;
    // Gives real and imaginary part of the wavelet at t. The imaginary part stays 0 except in the
    // last branch, the complex kind.
    auto psi = [&](double t, double& re, double& im) {
        const double g = std::exp(-t * t / 2.0);
        im = 0.0;
        if (kind == CWT::GAUS1)
            re = -t * g;
        else if (kind == CWT::GAUS)
            re = g;
        else if (kind == CWT::MORL)
            re = (std::cos(6.28 * t) - std::sin(6.28 * t)) * g;
        else {
            re = std::cos(6.28 * t) * g;
            im = std::sin(6.28 * t) * g;
        }
    };
    // Finds the half length by walking out from the centre and looking at the real part alone. A
    // signal that ends before the sixteenth small value keeps L = n, so for n = 1 the kernel is a
    // single tap.
    int L = n;
    for (int j = 0, small = 0; j < n; ++j) {
        double re = 0.0, im = 0.0;
        psi(double(j) / s, re, im);
        if (std::fabs(re) < 1e-7 && ++small == 16) {
            L = j;
            break;
        }
    }
    // Index L - 1 is the centre and t lies at L - 1 + t, so the arrays hold 2L - 1 taps.
    std::vector<double> kre(size_t(2 * L - 1)), kim(size_t(2 * L - 1)); // t = -(L - 1) ... L - 1
    for (int t = 0; t < L; ++t) {
        psi(double(t) / s, kre[size_t(L - 1 + t)], kim[size_t(L - 1 + t)]);
        psi(-double(t) / s, kre[size_t(L - 1 - t)], kim[size_t(L - 1 - t)]);
    }
    std::vector<double> x = noise(n, 13);
    for (int i = 0; i < n; ++i)
        x[size_t(i)] += 3.0 * std::sin(i / 40.0);
    const double left = mirror ? 0.0 : 2.5;
    // Reads the extended signal. The limits matter when the kernel is longer than the signal: with
    // n = 3 and mirroring, p = -5 gives 5 and then 2, and p = 7 gives -3 and then 0. Without
    // mirroring, the left side holds a given value and the right side the last sample.
    auto at = [&](int p) {
        if (p < 0)
            return mirror ? x[size_t(std::min(-p, n - 1))] : left;
        if (p >= n)
            return mirror ? x[size_t(std::max(2 * n - 2 - p, 0))] : x[size_t(n - 1)];
        return x[size_t(p)];
    };
    const int pad = L - 1;
    // 1 for an even wavelet, -1 for an odd one and 0 where neither symmetry is used.
    const int sym = kind == CWT::GAUS ? 1 : kind == CWT::GAUS1 ? -1 : 0;
    std::vector<double> expected(static_cast<size_t>(n));
    for (int a = 0; a < n; ++a) {
        double re = 0.0, im = 0.0;
        if (sym != 0) {
            re = kre[size_t(pad)] * at(a);
            for (int t = 1; t <= pad; ++t) {
                // Both taps of a pair have the same size, so the two samples are added or
                // subtracted first and multiplied once. That rounds differently from two separate
                // products, so the reference has to do it the same way.
                const double pair = sym > 0 ? at(a + t) + at(a - t) : at(a + t) - at(a - t);
                re += kre[size_t(pad + t)] * pair;
            }
        } else {
            for (int t = -pad; t <= pad; ++t) {
                re += kre[size_t(pad + t)] * at(a + t);
                im += kim[size_t(pad + t)] * at(a + t);
            }
        }
        // The complex kind yields the magnitude of its two sums. The division by the root of the
        // scale comes last; changing the order of these steps could alter the last bit.
        double v = re;
        if (kind == CWT::MORL)
            v *= 0.3990434422338111;
        else if (kind == CWT::MPOW)
            v = std::sqrt(re * re + im * im) * 0.3990434422338111;
        expected[size_t(a)] = v / std::sqrt(s);
    }

    // The reference above is plain scalar code, so just the library calls below depend on this
    // switch.
    WideVectors::allow(wide);
    CWT cwt;
    cwt.InitCWT(n, kind, 0.0, rate);
    const double* y = cwt.CwtTrans(x.data(), frequency, mirror, left);
    // Compared before the values, so a kernel cut at another place is reported as such and not as
    // a difference in some sample.
    QCOMPARE(cwt.GetKernelHalfLength(), L);
    for (int a = 0; a < n; ++a)
        QVERIFY2(y[a] == expected[size_t(a)], qPrintable(QStringLiteral("%1: %2 for %3").arg(a).arg(y[a]).arg(expected[size_t(a)])));
    // Again on the same transform (its kept values and buffers) into a buffer of the caller's, then in place.
    std::vector<double> to(static_cast<size_t>(n));
    cwt.InitCWT(n, kind, 0.0, rate);
    cwt.CwtTransTo(x.data(), to.data(), frequency, mirror, left);
    std::vector<double> z = x;
    CWT inPlace;
    inPlace.InitCWT(n, kind, 0.0, rate);
    inPlace.CwtTransInPlace(z.data(), frequency, mirror, left);
    WideVectors::allow(true);
    for (int a = 0; a < n; ++a) {
        QVERIFY2(to[size_t(a)] == expected[size_t(a)], qPrintable(QString::number(a)));
        QVERIFY2(z[size_t(a)] == expected[size_t(a)], qPrintable(QString::number(a)));
    }
}

void TestWavelet::denoiseExtension()
{
    std::vector<double> x(2500);
    for (int i = 0; i < 2500; ++i)
        x[size_t(i)] = i;
    EcgDenoise d;
    d.InitDenoise(L"", x.data(), 2500, 250.0, true);
    // One second at 250 Hz is added on both sides: 2500 + 2 * 250 = 3000. Sample i therefore lies
    // at index 250 + i.
    QCOMPARE(d.GetExtendedLength(), 3000);
    const double* e = d.GetExtended();
    QCOMPARE(e[250], 0.0);
    QCOMPARE(e[2749], 2499.0);
    QCOMPARE(e[0], 250.0);    // mirrored, without repeating the first sample
    QCOMPARE(e[249], 1.0);
    QCOMPARE(e[2750], 2498.0); // mirrored about the last sample
    QCOMPARE(e[2999], 2249.0);

    // Longer extension than signal: held constant even when a mirror is asked for.
    std::vector<double> s = {5, 6, 7};
    d.InitDenoise(L"", s.data(), 3, 250.0, true);
    // 3 + 2 * 250 = 503. The object is set up again with new data, and the new length replaces the
    // old one.
    QCOMPARE(d.GetExtendedLength(), 503);
    QCOMPARE(d.GetExtended()[0], 5.0);
    QCOMPARE(d.GetExtended()[502], 7.0);

    // A window of exactly one second mirrors inside the signal.
    std::vector<double> w(250);
    for (int i = 0; i < 250; ++i)
        w[size_t(i)] = i;
    d.InitDenoise(L"", w.data(), 250, 250.0, true);
    QCOMPARE(d.GetExtendedLength(), 750);
    // Mirroring 250 places about the first sample reaches for sample 250, one beyond the last
    // index of 249. The bounds show that no value from outside the ramp gets in.
    for (int k = 0; k < 750; ++k)
        QVERIFY(d.GetExtended()[k] >= 0.0 && d.GetExtended()[k] <= 249.0);
}

void TestWavelet::denoiseWithoutBank()
{
    QTemporaryDir empty;
    std::vector<double> x = noise(1000);
    // Kept for comparison because the denoisers work on the caller's array; a call that fails for
    // want of a bank must leave that array unchanged.
    const std::vector<double> before = x;
    EcgDenoise d;
    d.InitDenoise(wide(empty.path()).c_str(), x.data(), 1000, 250.0, true);
    QVERIFY(!d.LFDenoise());
    QVERIFY(!d.HFDenoise());
    QVERIFY(x == before);
}

void TestWavelet::baselineRemoved()
{
    // A slow wander under a 10 Hz oscillation: the baseline removal keeps the oscillation and drops the wander
    // (numpy's reference of the same eight-level decomposition leaves 0.13 of the 5).
    const int n = 5000;
    const double fs = 250.0;
    std::vector<double> x(n), fast(n);
    // At 250 Hz the 5000 samples last 20 s, exactly one period of the 0.05 Hz wander. Eight
    // halvings of the 125 Hz band leave about 0.49 Hz, so the wander falls into the lowest band
    // and the 10 Hz oscillation lies far above it.
    for (int i = 0; i < n; ++i) {
        const double t = i / fs;
        fast[size_t(i)] = std::sin(2 * std::numbers::pi * 10.0 * t);
        x[size_t(i)] = fast[size_t(i)] + 5.0 * std::sin(2 * std::numbers::pi * 0.05 * t + 0.3);
    }
    const std::wstring folder = wide(ECGProcessor::filterFolder());
    EcgDenoise d;
    d.InitDenoise(folder.c_str(), x.data(), n, fs, true);
    // The call takes no buffer: the result goes into the array given to InitDenoise, so that
    // vector must stay alive and must not be resized in between.
    QVERIFY(d.LFDenoise());
    double residual = 0;
    // Two seconds at both ends are left out, where the extended signal influences the result.
    for (int i = 500; i < n - 500; ++i)
        residual = std::max(residual, std::fabs(x[size_t(i)] - fast[size_t(i)]));
    QVERIFY2(residual < 0.2, qPrintable(QString::number(residual)));

    // The high-frequency denoiser keeps a clean slow signal and takes off the small fast noise.
    std::vector<double> y(n), clean(n);
    const std::vector<double> hiss = noise(n, 5);
    for (int i = 0; i < n; ++i) {
        clean[size_t(i)] = 10.0 * std::sin(2 * std::numbers::pi * 1.5 * i / fs);
        y[size_t(i)] = clean[size_t(i)] + 0.3 * hiss[size_t(i)];
    }
    double before = 0, after = 0;
    for (int i = 500; i < n - 500; ++i)
        before += std::pow(y[size_t(i)] - clean[size_t(i)], 2);
    EcgDenoise h;
    h.InitDenoise(folder.c_str(), y.data(), n, fs, true);
    QVERIFY(h.HFDenoise());
    for (int i = 500; i < n - 500; ++i)
        after += std::pow(y[size_t(i)] - clean[size_t(i)], 2);
    // The squared error must at least halve. Noise of deviation 0.3 over 4000 samples gives a sum
    // of about 4000 * 0.09 = 360 before, and removing too much of the slow signal would raise the
    // sum after.
    QVERIFY2(after < 0.5 * before, qPrintable(QString("%1 %2").arg(before).arg(after)));
}

QTEST_GUILESS_MAIN(TestWavelet)
#include "tst_wavelet.moc"
