/*
 * Checks the resampling functions of SignalInterpolation, which stretch or shrink a list of
 * samples to a requested count, in double and float and with a linear or a cubic curve. Output i
 * is read at position i * S / count of S samples; with k the whole part of that position, the
 * cubic needs samples k - 1 to k + 2. Where one of them does not exist it returns sample k, and
 * the linear form holds the last sample past the end.
 */
#include "dsp/signalinterpolation.h"

#include <QTest>

#include <cmath>

class TestSignalInterpolation : public QObject
{
    Q_OBJECT
private slots:
    void emptyResults();
    void twoSamples();
    void threeAndFour();
    void sameLength();
    void doubling();
    void downSampling();
    void lengthAndKernel();
};

void TestSignalInterpolation::emptyResults()
{
    // An empty list is the answer to fewer than two samples and to a count of zero or below.
    QVERIFY(SignalInterpolation::bicubicInterpolation({}, 10).isEmpty());
    QVERIFY(SignalInterpolation::bilinearInterpolation({1}, 10).isEmpty());
    QVERIFY(SignalInterpolation::bicubicInterpolationF({1, 2, 3}, 0).isEmpty());
    QVERIFY(SignalInterpolation::bilinearInterpolationF({1, 2, 3}, -4).isEmpty());
}

void TestSignalInterpolation::twoSamples()
{
    // Cubic: no position has 0 < k < 0, so the result is a step; linear: the ramp.
    QCOMPARE(SignalInterpolation::bicubicInterpolation({0, 8}, 4), (QList<double>{0, 0, 8, 8}));
    QCOMPARE(SignalInterpolation::bilinearInterpolation({0, 8}, 4), (QList<double>{0, 4, 8, 8}));
    QCOMPARE(SignalInterpolation::bilinearInterpolationF({0, 8}, 4), (QList<float>{0, 4, 8, 8}));
}

void TestSignalInterpolation::threeAndFour()
{
    QCOMPARE(SignalInterpolation::bicubicInterpolation({1, 5, 2}, 6), (QList<double>{1, 1, 5, 5, 2, 2}));
    // S = 4: only [1, 2) is interpolated.
    const QList<double> r = SignalInterpolation::bicubicInterpolation({0, 1, 2, 3}, 8);
    QCOMPARE(r, (QList<double>{0, 0, 1, 1.5, 2, 2, 3, 3}));
}

void TestSignalInterpolation::sameLength()
{
    const QList<double> d{3, -1, 4, 1, -5, 9, 2, 6};
    // Equal lengths put each position on a whole number, so the samples must come back unchanged.
    QCOMPARE(SignalInterpolation::bicubicInterpolation(d, 8), d);
    QCOMPARE(SignalInterpolation::bilinearInterpolation(d, 8), d);
    const QList<float> f{3, -1, 4, 1, -5, 9, 2, 6};
    QCOMPARE(SignalInterpolation::bicubicInterpolationF(f, 8), f);
    QCOMPARE(SignalInterpolation::bilinearInterpolationF(f, 8), f);
}

void TestSignalInterpolation::doubling()
{
    const QList<double> d{3, -1, 4, 1, -5, 9};
    const QList<double> lin = SignalInterpolation::bilinearInterpolation(d, 12);
    const QList<double> cub = SignalInterpolation::bicubicInterpolation(d, 12);
    const QList<float> cubF = SignalInterpolation::bicubicInterpolationF(QList<float>(d.begin(), d.end()), 12);
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(lin[2 * i], d[i]);
        QCOMPARE(cub[2 * i], d[i]);
        const int k = i;
        const double expectedLinear = k + 1 < 6 ? (d[k] + d[k + 1]) / 2 : d[5];
        QCOMPARE(lin[2 * i + 1], expectedLinear);
        // Halfway between samples the cubic weighs its four neighbours by -1, 9, 9 and -1
        // sixteenths. For k = 1 that is (-3 - 9 + 36 - 1) / 16 = 1.4375; k = 0, 4 and 5 lack a
        // neighbour and repeat d[k].
        const double expectedCubic = (k > 0 && k < 4) ? (-d[k - 1] + 9 * d[k] + 9 * d[k + 1] - d[k + 2]) / 16 : d[k];
        QVERIFY(std::fabs(cub[2 * i + 1] - expectedCubic) < 1e-12);
        QVERIFY(std::fabs(cubF[2 * i + 1] - expectedCubic) < 1e-5);
    }
}

void TestSignalInterpolation::downSampling()
{
    // Positions i * S / count: 0, 2.5, 5, 7.5 of a ramp.
    QList<double> ramp;
    for (int i = 0; i < 10; ++i)
        ramp.append(i * 2.0);
    QCOMPARE(SignalInterpolation::bilinearInterpolation(ramp, 4), (QList<double>{0, 5, 10, 15}));
    // The cubic through a straight line is the line itself.
    QCOMPARE(SignalInterpolation::bicubicInterpolation(ramp, 4), (QList<double>{0, 5, 10, 15}));
}

void TestSignalInterpolation::lengthAndKernel()
{
    QList<float> data;
    for (int i = 0; i < 37; ++i)
        data.append(std::sin(i * 0.4f));
    // The counts sit on both sides of the 37 samples, where rounding a position could add or lose
    // an output.
    for (int count : {1, 5, 36, 37, 38, 100, 1000})
        QCOMPARE(SignalInterpolation::bicubicInterpolationF(data, count).size(), count);
    const double p[4] = {1, 2, 4, 8};
    // At 0 and 1 the kernel must hit the two middle points, p[1] and p[2]; the outer two only
    // shape the curve between them.
    QCOMPARE(bicubicInterpolate(p, 0), 2.0);
    QCOMPARE(bicubicInterpolate(p, 1), 4.0);
    const float pf[4] = {1, 2, 4, 8};
    QCOMPARE(bicubicInterpolateF(pf, 0.5f), float(bicubicInterpolate(p, 0.5)));
}

QTEST_GUILESS_MAIN(TestSignalInterpolation)
#include "tst_signalinterpolation.moc"
