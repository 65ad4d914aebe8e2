// Pulse ranges of batches of RR intervals.

#include "core/clock.h"
#include "ecg/pulserangecalculator.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

class TestPulseRangeCalculator : public QObject
{
    Q_OBJECT

private slots:
    void ranges_data();
    void ranges();
    void bloodPressureMode();
    void timerClosesBatches();
};

void TestPulseRangeCalculator::ranges_data()
{
    QTest::addColumn<QList<float>>("batch");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
    QTest::newRow("empty") << QList<float>() << 0 << 0;
    // The longest interval gives the low end and the shortest the high end: 60000 / 1000 = 60 and
    // 60000 / 600 = 100.
    QTest::newRow("600 to 1000 ms") << QList<float>{600, 800, 1000} << 60 << 100;
    QTest::newRow("all 800 ms") << QList<float>{800, 800, 800} << 75 << 75;
    QTest::newRow("700 ms alone") << QList<float>{700} << 85 << 85; // 85.714... truncated
}

void TestPulseRangeCalculator::ranges()
{
    QFETCH(QList<float>, batch);
    QFETCH(int, low);
    QFETCH(int, high);
    PulseRangeCalculator c;
    for (float rr : batch)
        c.addRR(rr);
    const PulseRange r = c.calc();
    QCOMPARE(r.low, low);
    QCOMPARE(r.high, high);
    // calc() by itself leaves the time unset; in the timer test below the ranges carry a time
    // taken from the clock.
    QVERIFY(!r.time.isValid());
    // calc() leaves the batch as it was.
    QCOMPARE(c.calc().high, high);
}

void TestPulseRangeCalculator::bloodPressureMode()
{
    PulseRangeCalculator c;
    c.addRR(600);
    c.addRR(1000);
    PulseRangeCalculator::BP_MODE = true;
    const PulseRange r = c.calc();
    // Reset before the comparisons, because a failing QCOMPARE returns at once and the static flag
    // would stay set for the next test.
    PulseRangeCalculator::BP_MODE = false;
    // Without the mode the same extremes, 600 and 1000 ms, would give 60 and 100.
    QCOMPARE(r.low, 61);
    QCOMPARE(r.high, 150);
    PulseRangeCalculator empty;
    PulseRangeCalculator::BP_MODE = true;
    QCOMPARE(empty.calc().high, 0);
    PulseRangeCalculator::BP_MODE = false;
}

void TestPulseRangeCalculator::timerClosesBatches()
{
    const QDateTime stamp(QDate(2025, 3, 19), QTime(12, 15));
    SteppedClock clock(stamp);
    PulseRangeCalculator c;
    c.setClock(&clock);
    QSignalSpy spy(&c, &PulseRangeCalculator::pulseRangeCalculated);
    c.start(60);
    QTimer* timer = c.findChild<QTimer*>();
    QVERIFY(timer && timer->isActive());
    QCOMPARE(timer->interval(), 60000);
    c.addRR(600);
    c.addRR(750);
    // Calling the slot by name closes the batch without waiting a real minute. The batch of 600
    // and 750 ms gives 60000 / 750 = 80 and 100.
    QVERIFY(QMetaObject::invokeMethod(&c, "timerTick"));
    c.addRR(1000);
    clock.advanceMs(60000);
    QVERIFY(QMetaObject::invokeMethod(&c, "timerTick"));
    QCOMPARE(spy.size(), 2);
    QCOMPARE(spy[0], QList<QVariant>({80, 100}));
    // The second batch holds just the 1000 ms interval, so 60 at both ends shows that the first
    // tick emptied the batch.
    QCOMPARE(spy[1], QList<QVariant>({60, 60}));
    const QList<PulseRange> ranges = c.pulseRanges();
    QCOMPARE(ranges.size(), 2);
    QCOMPARE(ranges[0].time, stamp);
    QCOMPARE(ranges[1].time, stamp.addSecs(60));
    QCOMPARE(ranges[1].low, 60);
    c.stop();
    QVERIFY(!timer->isActive());
    c.clear();
    QVERIFY(c.pulseRanges().isEmpty());
}

QTEST_GUILESS_MAIN(TestPulseRangeCalculator)
#include "tst_pulserangecalculator.moc"
