/*
 * Pins down the results of the numeric helpers in core/otmath.h, from clamping and medians to
 * rounding, angles and vector conversion. Clamping and rounding are table-driven: Qt Test runs the
 * _data slot first, then calls the slot of the same name once per row. The other tests build their
 * inputs in place and share no state. Many inputs sit on edges such as empty lists, inverted
 * ranges and integer division, where a rewrite could change a result unnoticed.
 */
#include <QtTest>

#include "core/otmath.h"

#include <cmath>

class TestOtMath : public QObject
{
    Q_OBJECT
private slots:
    void clamping_data();
    void clamping();
    void medians();
    void medianWindow();
    void minmaxLeavesOutputsOnEmpty();
    void averages();
    void smoothing();
    void meanAndDeviation();
    void rounding_data();
    void rounding();
    void points();
    void angles();
    void vectors();
};

void TestOtMath::clamping_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
    QTest::addColumn<int>("expected");
    QTest::newRow("above") << 5 << 0 << 3 << 3;
    QTest::newRow("below") << -1 << 0 << 3 << 0;
    // An inverted range is not swapped. The two rows fix the order of the tests: 2 is below the
    // low bound 5 and gives 5, while 7 passes that test, exceeds the high bound 1 and gives 1.
    QTest::newRow("inverted, below min") << 2 << 5 << 1 << 5;
    QTest::newRow("inverted, above min") << 7 << 5 << 1 << 1;
    QTest::newRow("inside") << 2 << 0 << 3 << 2;
}

void TestOtMath::clamping()
{
    QFETCH(int, value);
    QFETCH(int, low);
    QFETCH(int, high);
    QFETCH(int, expected);
    QCOMPARE(limit(value, low, high), expected);
    QCOMPARE(cropToMinMax(value, low, high), expected);
    // The int row is reused for the floating-point overloads; numbers this small convert exactly,
    // so all the overloads must agree.
    QCOMPARE(limit(double(value), double(low), double(high)), double(expected));
    QCOMPARE(limit(float(value), float(low), float(high)), float(expected));
    QCOMPARE(cropToMinMax(double(value), double(low), double(high)), double(expected));
}

void TestOtMath::medians()
{
    QList<double> odd{3, 1, 2};
    QCOMPARE(median(odd), 2.0);
    QCOMPARE(odd, (QList<double>{3, 1, 2})); // the caller's order is kept
    // An even count takes the mean of the two middle values: sorted, 2 and 3 give 2.5.
    QCOMPARE(median(QList<double>{4, 1, 3, 2}), 2.5);
    QCOMPARE(median(QList<float>{4, 1, 3, 2}), 2.5f);
    // With ints that mean is cut towards zero: 3 / 2 gives 1 and -3 / 2 gives -1, not -2.
    QCOMPARE(median(QList<int>{1, 2}), 1);
    QCOMPARE(median(QList<int>{-1, -2}), -1);
    QCOMPARE(median(QList<int>{}), 0);
    QCOMPARE(median(QList<double>{}), 0.0);
    QCOMPARE(median(std::vector<double>{}), 0.0);
    QCOMPARE(median(std::vector<float>{5, 1, 3}), 3.0f);
    QCOMPARE(median(std::vector<double>{5, 1, 3, 4}), 3.5);
}

void TestOtMath::medianWindow()
{
    const QList<double> values{5, 1, 4, 2, 3};
    // The arguments are the centre index and the reach to each side. Centre 2 with reach 1 covers
    // 1, 4, 2, whose median is 2. A window that leaves the list gives 0: centre 3 with reach 2
    // would need index 5.
    QCOMPARE(medianParams(values, 2, 1), 2.0);
    QCOMPARE(medianParams(values, 0, 1), 0.0);
    QCOMPARE(medianParams(values, 4, 1), 0.0);
    QCOMPARE(medianParams(values, 2, 2), 3.0);
    QCOMPARE(medianParams(values, 3, 2), 0.0);
}

void TestOtMath::minmaxLeavesOutputsOnEmpty()
{
    QList<double> empty;
    // Starting values no minimum or maximum of real data would leave in this order, so an
    // untouched output can be told from a written one.
    double lo = -7, hi = 7;
    minmax(empty, lo, hi);
    QCOMPARE(lo, -7.0);
    QCOMPARE(hi, 7.0);

    QList<float> f{2, -3, 8, 1};
    float flo = 0, fhi = 0;
    minmax(f, flo, fhi);
    QCOMPARE(flo, -3.0f);
    QCOMPARE(fhi, 8.0f);

    std::vector<int> v{4};
    int ilo = 0, ihi = 0;
    minmax(v, ilo, ihi);
    QCOMPARE(ilo, 4);
    QCOMPARE(ihi, 4);
}

void TestOtMath::averages()
{
    QList<int> ints{1, 2};
    QCOMPARE(average(ints), 1);
    QList<int> negative{-1, -2};
    QCOMPARE(average(negative), -1);
    QList<double> doubles{1.0, 2.0};
    QCOMPARE(average(doubles), 1.5);
    QList<double> single{4.25};
    QCOMPARE(average(single), 4.25);
    QList<double> none;
    // An empty list gives 0 instead of a division by its size.
    QCOMPARE(average(none), 0.0);
    QCOMPARE(sum(none), 0.0);
    QCOMPARE(sum(doubles), 3.0);
    std::vector<float> fv{1, 2, 4};
    QCOMPARE(average(fv), 7.0f / 3.0f);
}

void TestOtMath::smoothing()
{
    QList<double> values{1, 2, 3, 4, 5};
    // Each element becomes the mean of itself and the ones after it: (1 + 2 + 3) / 3 = 2. Where no
    // full window is left, the last full mean, here 4, is repeated.
    QCOMPARE(smoothenVector(values, 3), (QList<double>{2, 3, 4, 4, 4}));
    // A window as long as the list, or of one element or none, leaves the values as they are.
    QCOMPARE(smoothenVector(values, 5), values);
    QCOMPARE(smoothenVector(values, 1), values);
    QCOMPARE(smoothenVector(values, 0), values);
    QList<int> ints{1, 2, 4};
    // Integer means are cut: (1 + 2) / 2 = 1, then (2 + 4) / 2 = 3, repeated for the last place.
    QCOMPARE(smoothenVector(ints, 2), (QList<int>{1, 3, 3}));
    QList<float> floats{0, 1, 0, 1, 0, 1};
    QCOMPARE(smoothenVector(floats, 2), (QList<float>{0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}));
}

void TestOtMath::meanAndDeviation()
{
    const QList<double> values{2, 4, 4, 4, 5, 5, 7, 9};
    double mean = 0, variance = 0, deviation = 0;
    QCOMPARE(m_d_cko(values, &mean, &variance, &deviation), 5.0);
    QCOMPARE(mean, 5.0);
    // The squared distances from 5 add up to 32 and are divided by n - 1 = 7, the sample variance.
    QVERIFY(qFuzzyCompare(variance, 32.0 / 7.0));
    QVERIFY(qFuzzyCompare(deviation, std::sqrt(32.0 / 7.0)));
    // The three outputs are optional; the mean is still returned.
    QCOMPARE(m_d_cko(values, nullptr, nullptr, nullptr), 5.0);

    float fm = -1, fv = -1, fd = -1;
    // A single value leaves n - 1 at zero, so variance and deviation are given as 0.
    QCOMPARE(m_d_cko(QList<float>{3.5f}, &fm, &fv, &fd), 3.5f);
    QCOMPARE(fv, 0.0f);
    QCOMPARE(fd, 0.0f);
    double em = -1, ev = -1, ed = -1;
    QCOMPARE(m_d_cko(QList<double>{}, &em, &ev, &ed), 0.0);
    QCOMPARE(em + ev + ed, 0.0);
}

void TestOtMath::rounding_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("expected");
    QTest::newRow("down") << 2.567 << 2 << 2.56;
    // Rounding goes down, not towards zero: -256.1 becomes -257.
    QTest::newRow("negative goes down") << -2.561 << 2 << -2.57;
    QTest::newRow("no decimals") << 1.5 << 0 << 1.0;
    // 0.29 * 100 is 28.999999999999996 in binary, so going down gives 28.
    QTest::newRow("binary just below") << 0.29 << 2 << 0.28;
    // A negative number of decimals counts as 0, and one above ten as 10.
    QTest::newRow("negative decimals") << 3.7 << -2 << 3.0;
    QTest::newRow("more than ten") << 0.123456789012 << 14 << 0.1234567890;
}

void TestOtMath::rounding()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(double, expected);
    QCOMPARE(roundTo(value, decimals), expected);
    // Compared with the double overload on the widened float, since a float does not hold 2.567 as
    // closely as the table's double does.
    QCOMPARE(roundTo(float(value), decimals), float(roundTo(double(float(value)), decimals)));
}

void TestOtMath::points()
{
    QPoint a(1, 1), b(2, 4), c(5, 5), d(2, 7), o(0, 0), e(3, 4);
    // Halves are cut in integer arithmetic: 3 / 2 = 1 and 5 / 2 = 2.
    QCOMPARE(middlePoint(a, b), QPoint(1, 2));
    // First point minus second, with the sign kept; the distances below drop it.
    QCOMPARE(deltaPoint(c, d), QPoint(3, -2));
    QCOMPARE(distance(o, e), 5.0);
    QCOMPARE(distanceX(c, d), 3.0);
    QCOMPARE(distanceY(c, d), 2.0);
    QList<QPoint> pts{QPoint(0, 0), QPoint(3, 3), QPoint(4, -1)};
    QCOMPARE(middlePoint(pts), QPoint(2, 0));
    NList<QPoint> npts(pts);
    QCOMPARE(middlePoint(npts), QPoint(2, 0));
    QCOMPARE(powerInt(2.0, 1), 2.0);
    QCOMPARE(powerInt(2.0, 10), 1024.0);
}

void TestOtMath::angles()
{
    QCOMPARE(limitAngle360(-90), 270.0);
    // The upper end belongs to the range: 360 stays 360 and is not folded to 0.
    QCOMPARE(limitAngle360(720), 360.0);
    QCOMPARE(limitAngle360(360), 360.0);
    QCOMPARE(limitAngle180(190), -170.0);
    QCOMPARE(limitAngle180(-180), -180.0);
    QCOMPARE(limitAngle(10, 90, 180), 10.0);
}

void TestOtMath::vectors()
{
    QList<float> f{1, 2};
    QCOMPARE(multiplyVector(f, 2.5f), (QList<float>{2.5f, 5.0f}));
    // multiplyVector returns a new list, while the in-place form below changes its argument.
    QCOMPARE(f, (QList<float>{1, 2}));
    multiplyVectorInplace(f, -1.0f);
    QCOMPARE(f, (QList<float>{-1, -2}));
    QList<double> d{0.5, 4};
    QCOMPARE(multiplyVector(d, 2.0), (QList<double>{1.0, 8.0}));
    QCOMPARE(convertVectorDoubleToFloat(d), (QList<float>{0.5f, 4.0f}));
    QList<float> back{0.25f};
    QCOMPARE(convertVectorFloatToDouble(back), (QList<double>{0.25}));
    std::vector<double> sv{1.5, 2.5};
    QCOMPARE(stdVectorDoubleToFloat(sv), (std::vector<float>{1.5f, 2.5f}));
}

QTEST_GUILESS_MAIN(TestOtMath)
#include "tst_otmath.moc"
