/*
 * Checks how RhythmNormalizer places values between a low and a top level that it adjusts as
 * values arrive. Tests build their own normalizers, feed them values and compare the returned
 * number, the two levels and the fields of last. Levels and smoothing depend on earlier values, so
 * the order of calls inside a test is part of what it expects. The expected results follow 100 *
 * (value - low) / (top - low), cut to a whole number.
 */
#include "dsp/rhythmnormalizer.h"

#include <QTest>

#include <cmath>

class TestRhythmNormalizer : public QObject
{
    Q_OBJECT
private slots:
    void defaultsFirstValue();
    void smallHistories();
    void windowsLongerThanHistory();
    void limitTo100();
    void negativeInput();
    void smoothing();
    void lowUnchangedAndTopDecay();
    void partialValues();
    void sizeSetters();
    void badInput();
};

void TestRhythmNormalizer::defaultsFirstValue()
{
    RhythmNormalizer n;
    QCOMPARE(n.last.input, -1.f);
    QCOMPARE(n.last.result, -1.f);
    QVERIFY(!n.last.valid);
    // With low at 0.1 the scaled value is 100 * (50 - 0.1) / (100 - 0.1), about 49.95.
    // getLastValue keeps the fraction, while addValue returns 49.
    QCOMPARE(n.addValue(50, 1234), 49.f);
    QVERIFY(std::fabs(n.getLow() - 0.1f) < 1e-4);
    QCOMPARE(n.getTop(), 100.f);
    QCOMPARE(n.last.time, 1234);
    QCOMPARE(n.last.input, 50.f);
    QVERIFY(std::fabs(n.getLastValue() - 49.95f) < 1e-3);
    QCOMPARE(n.getHistoryOfValues().size(), 1);
}

void TestRhythmNormalizer::smallHistories()
{
    RhythmNormalizer n(0, 100, 0, 100, 4, 0, 100, 4, 10, 1, true);
    const QList<float> expected{5, 11, 12};
    const QList<float> lows{5, 10, 20};
    const QList<float> inputs{10, 20, 30};
    // The low level is updated before the value is scaled: for 20 it is already 10, so 100 * 10 /
    // 90 = 11.1 gives 11, and for 30 it is 20, so 12.5 gives 12.
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(n.addValue(inputs[i], i), expected[i]);
        QCOMPARE(n.getLow(), lows[i]);
        QCOMPARE(n.getTop(), 100.f);
    }
}

void TestRhythmNormalizer::windowsLongerThanHistory()
{
    RhythmNormalizer n(20, 80, 0, 100, 50, 0, 100, 50, 10, 1, true);
    for (int i = 0; i < 30; ++i)
        n.addValue(float(i * 3), i);
    // Both windows span 50 values but the history holds 10, so the levels keep their starting 20
    // and 80.
    QCOMPARE(n.getLow(), 20.f);
    QCOMPARE(n.getTop(), 80.f);
}

void TestRhythmNormalizer::limitTo100()
{
    RhythmNormalizer off(0, 100, 0, 100, 4, 0, 100, 4, 10, 1, false);
    const float r = off.addValue(250, 0);
    QCOMPARE(off.last.input, 250.f);
    QVERIFY(r > 100);
    RhythmNormalizer on(0, 100, 0, 100, 4, 0, 100, 4, 10, 1, true);
    for (int i = 0; i < 20; ++i)
        QVERIFY(on.addValue(250, i) <= 100.f);
    QCOMPARE(on.last.input, 100.f);
}

void TestRhythmNormalizer::negativeInput()
{
    RhythmNormalizer n(0, 100, 0, 100, 4, 0, 100, 4, 10, 1, true);
    QCOMPARE(n.addValue(-30, 0), 0.f);
    QCOMPARE(n.last.input, 0.f);
}

void TestRhythmNormalizer::smoothing()
{
    // smoothing 1: the step's value truncated; 0 behaves as 1.
    RhythmNormalizer one(0, 100, 0, 0, 0, 100, 100, 0, 4, 1, true);
    RhythmNormalizer zero(0, 100, 0, 0, 0, 100, 100, 0, 4, 0, true);
    QCOMPARE(one.addValue(37.8f, 0), 37.f);
    QCOMPARE(zero.addValue(37.8f, 0), 37.f);
    QCOMPARE(one.addValue(12.2f, 1), 12.f);
    // With fixed levels (no learning) the result is the integer mean of the last values.
    RhythmNormalizer three(0, 100, 0, 0, 0, 100, 100, 0, 4, 3, true);
    QCOMPARE(three.addValue(10, 0), 10.f);
    QCOMPARE(three.addValue(21, 1), 15.f);
    QCOMPARE(three.addValue(30, 2), 20.f);
    // The mean covers the last three values, so the 10 has dropped out: (21 + 30 + 60) / 3 = 37.
    // Before three exist it divides by those present: 31 / 2 gives 15.
    QCOMPARE(three.addValue(60, 3), 37.f);
}

void TestRhythmNormalizer::lowUnchangedAndTopDecay()
{
    // All values equal: nothing lies below the mean, the low level stays.
    RhythmNormalizer flat(30, 30, 0, 100, 4, 0, 100, 0, 4, 1, true);
    flat.addValue(30, 0);
    QCOMPARE(flat.getLow(), 30.f);

    // Once no value of the top window reaches topMin, top decays by (top - topMin)/(T + 1).
    RhythmNormalizer decay(0, 100, 0, 100, 0, 20, 100, 4, 4, 1, true);
    for (int i = 0; i < 4; ++i)
        decay.addValue(90, i);
    QCOMPARE(decay.getTop(), 90.f);
    // Three values of 5 leave one 90 in the top window of 4, so top holds. The fourth pushes it
    // out, and top falls by (90 - 20) / 5 = 14, then by 56 / 5 = 11.2.
    for (int i = 0; i < 3; ++i)
        decay.addValue(5, i);
    QCOMPARE(decay.getTop(), 90.f);
    decay.addValue(5, 3);
    QCOMPARE(decay.getTop(), 76.f);
    decay.addValue(5, 4);
    QVERIFY(std::fabs(decay.getTop() - 64.8f) < 1e-4);
}

void TestRhythmNormalizer::partialValues()
{
    RhythmNormalizer n(0, 100, 0, 100, 4, 0, 100, 4, 10, 1, true);
    // With nothing collected the call reports false and leaves last untouched.
    QVERIFY(!n.addValueFromPartial(5));
    QCOMPARE(n.last.result, -1.f);
    n.addPartialValue(10);
    n.addPartialValue(20);
    QCOMPARE(n.partialValuesCount(), 2);
    QVERIFY(n.addValueFromPartial(6));
    QCOMPARE(n.last.input, 15.f);
    QCOMPARE(n.partialValuesCount(), 0);
    n.addPartialValue(1);
    n.clearPartialValues();
    QCOMPARE(n.partialValuesCount(), 0);
}

void TestRhythmNormalizer::sizeSetters()
{
    RhythmNormalizer n;
    n.setHistorySize(0);
    QCOMPARE(n.getHistorySize(), 1);
    n.setHistorySizeTop(200000);
    QCOMPARE(n.getHistorySizeTop(), 100000);
    n.setHistorySizeLow(-4);
    QCOMPARE(n.getHistorySizeLow(), 1);
    n.setLimitTo100(false);
    QVERIFY(!n.isLimitedTo100());
}

void TestRhythmNormalizer::badInput()
{
    RhythmNormalizer none(0, 100, 0, 100, 4, 0, 100, 4, 0, 1, true);
    // A history size of 0 passed to the constructor stays unusable: addValue returns 0 and records
    // no result.
    QCOMPARE(none.addValue(50, 0), 0.f);
    QCOMPARE(none.last.result, -1.f);

    // A non-finite value is not learnt from: later results stay finite and unchanged by it.
    RhythmNormalizer a(0, 100, 0, 100, 4, 0, 100, 4, 10, 1, true);
    RhythmNormalizer b(0, 100, 0, 100, 4, 0, 100, 4, 10, 1, true);
    QCOMPARE(a.addValue(std::numeric_limits<float>::quiet_NaN(), 0), 0.f);
    QCOMPARE(a.addValue(std::numeric_limits<float>::infinity(), 0), 0.f);
    // b never receives the bad values, so it shows what a must return if they left no trace.
    for (float v : {10.f, 20.f, 30.f})
        QCOMPARE(a.addValue(v, 1), b.addValue(v, 1));
}

QTEST_GUILESS_MAIN(TestRhythmNormalizer)
#include "tst_rhythmnormalizer.moc"
