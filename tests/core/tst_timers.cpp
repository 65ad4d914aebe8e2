#include <QtTest>

#include "core/clock.h"
#include "core/frameratecounter.h"
#include "core/nbackgroundthread.h"
#include "core/ntimer.h"
#include "core/updatetimer.h"

#include <atomic>

namespace {

// The internal timer's end, as its queued timeout delivers it.
void timerEnds(UpdateTimer& timer)
{
    QVERIFY(QMetaObject::invokeMethod(&timer, "timerTimeout", Qt::DirectConnection));
}

// Steps the clock one millisecond at a time for ms milliseconds, ending the internal timer at every step (more
// often than it would end), and returns the times of the updates relative to the start.
QList<qint64> runFor(UpdateTimer& timer, SteppedClock& clock, qint64 ms, qint64 start = 0)
{
    QList<qint64> updates;
    QObject receiver;
    QObject::connect(&timer, &UpdateTimer::update, &receiver,
                     [&] { updates << clock.monotonicMs() - start; });
    for (qint64 i = 0; i < ms; ++i) {
        clock.advanceMs(1);
        timerEnds(timer);
    }
    return updates;
}

} // namespace

// Time is a stepped clock throughout; the real timers and threads are only waited on where they are the trigger.
class TestTimers : public QObject
{
    Q_OBJECT
private slots:
    void updateTimerCoalescesABurst();
    void updateTimerStopsPostponingAtTheMaximum_data();
    void updateTimerStopsPostponingAtTheMaximum();
    void updateTimerCancelAndSetTimeout();
    void updateTimerSmallMaximum();
    void updateTimerWakesOnTheSystemClock();
    void ntimerStartsAndStops();
    void backgroundThreadPeriod();
    void backgroundThreadTriggerAndRestart();
    void backgroundThreadLoopReadsItsClock();
    void backgroundThreadRestartsAfterStop();
    void smallSleepLimits();
    void frameRateOverFrames();
    void frameRateOverTimeWindow();
    void frameRateSameMillisecond();
    void wallTimeIsTheTimeOfNow();
};

void TestTimers::updateTimerCoalescesABurst()
{
    // Maximum 4, 10 ms: requests every 2 ms give one update 10 ms after the third request.
    SteppedClock clock;
    UpdateTimer timer(10, 4);
    timer.setClock(&clock);
    QList<qint64> updates;
    connect(&timer, &UpdateTimer::update, this, [&] { updates << clock.monotonicMs(); });
    for (qint64 t = 0; t < 30; ++t) {
        if (t % 2 == 0)
            timer.start();
        timerEnds(timer);
        clock.advanceMs(1);
    }
    QCOMPARE(updates, QList<qint64>{14});
    QVERIFY(timer.isPending());
    QCOMPARE(timer.remainingTime(), qint64(0)); // the burst went on: a second update is due

    // Requests 20 ms apart each give their own update 10 ms later.
    UpdateTimer apart(10, 4);
    apart.setClock(&clock);
    const qint64 start = clock.monotonicMs();
    QList<qint64> times;
    connect(&apart, &UpdateTimer::update, this, [&] { times << clock.monotonicMs() - start; });
    for (qint64 t = 0; t < 60; ++t) {
        if (t % 20 == 0)
            apart.start();
        timerEnds(apart);
        clock.advanceMs(1);
    }
    QCOMPARE(times, (QList<qint64>{10, 30, 50}));
    QVERIFY(!apart.isPending());
    QCOMPARE(apart.remainingTime(), qint64(-1));
}

void TestTimers::updateTimerStopsPostponingAtTheMaximum_data()
{
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("requests");
    QTest::addColumn<qint64>("remaining");
    QTest::newRow("max 2: second request leaves the interval") << 2 << 2 << qint64(70);
    QTest::newRow("max 4: third request restarts") << 4 << 3 << qint64(250);
    QTest::newRow("max 4: fourth request leaves it") << 4 << 4 << qint64(70);
}

void TestTimers::updateTimerStopsPostponingAtTheMaximum()
{
    QFETCH(int, maximum);
    QFETCH(int, requests);
    QFETCH(qint64, remaining);
    SteppedClock clock;
    UpdateTimer timer(250, quint8(maximum));
    timer.setClock(&clock);
    for (int i = 0; i < requests - 1; ++i)
        timer.start();
    clock.advanceMs(180);
    timer.start();
    QCOMPARE(timer.remainingTime(), remaining);
    const QList<qint64> updates = runFor(timer, clock, 300);
    QCOMPARE(updates, QList<qint64>{180 + remaining});
}

void TestTimers::updateTimerCancelAndSetTimeout()
{
    SteppedClock clock;
    UpdateTimer timer(30, 2);
    timer.setClock(&clock);
    timer.start();
    timer.start();
    timer.start();
    timer.cancel();
    QVERIFY(!timer.isPending());
    QVERIFY(runFor(timer, clock, 100).isEmpty());
    // One request after the cancel gives its update one interval later.
    timer.start();
    QCOMPARE(runFor(timer, clock, 100, clock.monotonicMs()), QList<qint64>{30});

    // A new timeout drops the pending update; the next request runs the new interval.
    timer.start();
    timer.setTimeout(60);
    QCOMPARE(timer.timeout(), quint8(60));
    QVERIFY(!timer.isPending());
    QVERIFY(runFor(timer, clock, 100).isEmpty());
    timer.start();
    QCOMPARE(timer.remainingTime(), qint64(60));
    QCOMPARE(runFor(timer, clock, 100, clock.monotonicMs()), QList<qint64>{60});

    timer.setInfoValue(7);
    timer.setInfoObject(&timer);
    QCOMPARE(timer.getInfoValue(), 7);
    QCOMPARE(timer.getInfoObject(), &timer);
}

void TestTimers::updateTimerSmallMaximum()
{
    // With a maximum of 0 or 1 the first request still starts the interval, and nothing postpones it.
    for (quint8 maximum : {quint8(0), quint8(1)}) {
        SteppedClock clock;
        UpdateTimer timer(10, maximum);
        timer.setClock(&clock);
        for (int i = 0; i < 300; ++i) {
            timer.start();
            if (i % 100 == 99)
                clock.advanceMs(1);
        }
        QCOMPARE(timer.remainingTime(), qint64(7));
        QCOMPARE(runFor(timer, clock, 20, clock.monotonicMs() - 3), QList<qint64>{10});
    }
}

void TestTimers::updateTimerWakesOnTheSystemClock()
{
    // The internal timer is the only trigger the program has: on the real clock it alone brings the update.
    UpdateTimer timer(10, 4);
    QSignalSpy spy(&timer, &UpdateTimer::update);
    for (int i = 0; i < 50; ++i)
        timer.start();
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 10000);
    QVERIFY(!timer.isPending());
}

void TestTimers::ntimerStartsAndStops()
{
    // Named or not, it is the plain timer it stands for; its stop line is for the debug log only.
    auto* timer = new NTimer;
    timer->setObjectName("gen");
    timer->start(1000);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 1000);
    timer->stop();
    QVERIFY(!timer->isActive());
    timer->setObjectName(QString());
    timer->start();
    QVERIFY(timer->isActive());
    timer->stop();
    QVERIFY(!timer->isActive());
    timer->start();
    delete timer; // while running
}

void TestTimers::backgroundThreadPeriod()
{
    // A period of 1000 ms: the first round one full period after the loop starts, then every 1000 ms.
    SteppedClock clock;
    NBackgroundThread thread(1000, false);
    thread.setClock(&clock);
    QList<qint64> stamps;
    connect(&thread, &NBackgroundThread::doWork, this, [&] {
        QVERIFY(thread.isCurrentlyProcessing());
        stamps << clock.monotonicMs();
    });
    clock.advanceMs(500); // the count starts at the first pass, not at construction
    for (int pass = 0; pass < 350; ++pass) {
        thread.workIfDue();
        clock.advanceMs(10);
    }
    QCOMPARE(stamps, (QList<qint64>{1500, 2500, 3500}));
    QCOMPARE(thread.rounds(), 3u);
    QVERIFY(!thread.isCurrentlyProcessing());

    // A period of 0 works at every pass.
    NBackgroundThread busy(0, false);
    busy.setClock(&clock);
    QVERIFY(busy.workIfDue());
    QVERIFY(busy.workIfDue());
    QCOMPARE(busy.rounds(), 2u);
}

void TestTimers::backgroundThreadTriggerAndRestart()
{
    SteppedClock clock;
    NBackgroundThread thread(3600 * 1000, false);
    thread.setClock(&clock);
    QVERIFY(!thread.workIfDue());
    thread.trigger();
    QVERIFY(thread.workIfDue());
    // the next one is a full period away again
    clock.advanceMs(3600 * 1000 - 1);
    QVERIFY(!thread.workIfDue());
    clock.advanceMs(1);
    QVERIFY(thread.workIfDue());

    // A restart counts the period from the next pass on.
    clock.advanceMs(3000 * 1000);
    thread.restart();
    clock.advanceMs(1000 * 1000);
    QVERIFY(!thread.workIfDue());
    clock.advanceMs(3600 * 1000 - 1);
    QVERIFY(!thread.workIfDue());
    clock.advanceMs(1);
    QVERIFY(thread.workIfDue());
    // A trigger right after a restart still works at once.
    thread.restart();
    thread.trigger();
    QVERIFY(thread.workIfDue());
    QCOMPARE(thread.rounds(), 4u);
}

void TestTimers::backgroundThreadLoopReadsItsClock()
{
    // An hour's period that only the stepped clock can bring about.
    SteppedClock clock;
    NBackgroundThread thread(3600 * 1000, false);
    thread.setClock(&clock);
    thread.setSmallSleep(1);
    thread.startWorking();
    thread.trigger();
    QTRY_COMPARE_WITH_TIMEOUT(thread.rounds(), 1u, 10000);
    clock.advanceMs(3600 * 1000);
    QTRY_COMPARE_WITH_TIMEOUT(thread.rounds(), 2u, 10000);
    thread.stopWorking();
    QVERIFY(thread.wait(10000));
    QVERIFY(!thread.isRunning());
}

void TestTimers::backgroundThreadRestartsAfterStop()
{
    // A start right after construction must not be lost while the start-up loop ends.
    for (int i = 0; i < 20; ++i) {
        NBackgroundThread thread(0, true);
        thread.startWorking();
        QTRY_VERIFY_WITH_TIMEOUT(thread.rounds() > 0, 10000);
        thread.stopWorking();
        QVERIFY(thread.wait(10000));
        thread.startWorking();
        const unsigned int before = thread.rounds();
        QTRY_VERIFY_WITH_TIMEOUT(thread.rounds() > before, 10000);
        thread.stopWorking();
    }
}

void TestTimers::smallSleepLimits()
{
    NBackgroundThread thread(20, false);
    QCOMPARE(thread.smallSleep(), 10u);
    thread.setSmallSleep(50);
    QCOMPARE(thread.smallSleep(), 20u);
    thread.setSmallSleep(0);
    QCOMPARE(thread.smallSleep(), 1u);
}

void TestTimers::frameRateOverFrames()
{
    SteppedClock clock;
    clock.advanceMs(1'000'000);
    FrameRateCounter counter;
    counter.setClock(&clock);
    QSignalSpy spy(&counter, &FrameRateCounter::frameRateChanged);
    counter.nextFrame();
    QCOMPARE(spy.count(), 0);
    for (int i = 1; i < 15; ++i) {
        clock.advanceMs(100);
        counter.nextFrame();
        QCOMPARE(counter.getFrameRate(), 10.0);
        if (i == 10) {
            QCOMPARE(counter.getFrameTimes().size(), 11);
            QCOMPARE(counter.getFrameTimes().last() - counter.getFrameTimes().first(), 1000);
        }
    }
    QCOMPARE(counter.getFrameTimes().size(), 11);
    QCOMPARE(counter.getFrameCount(), 15);
    QCOMPARE(spy.count(), 14);
    counter.restart();
    QCOMPARE(counter.getFrameRate(), 0.0);
    QCOMPARE(spy.last().at(0).toDouble(), 0.0);
    QCOMPARE(counter.getFrameCount(), 0);
    QCOMPARE(counter.property("frameRate").toDouble(), 0.0);
    // The start is the wall time of the clear.
    QCOMPARE(counter.getStartTime(), QDateTime(QDate(2024, 1, 1), QTime(12, 16, 41, 400)));
}

void TestTimers::frameRateOverTimeWindow()
{
    SteppedClock clock;
    FrameRateCounter counter;
    counter.setClock(&clock);
    counter.timeWindowMs = 1000;
    counter.nextFrame();
    clock.advanceMs(500);
    counter.nextFrame();
    QCOMPARE(counter.getFrameRate(), 2.0);
    clock.advanceMs(500); // the first stamp sits exactly at the limit and stays
    counter.nextFrame();
    QCOMPARE(counter.getFrameTimes().size(), 3);
    QCOMPARE(counter.getFrameRate(), 2.0);
    QSignalSpy spy(&counter, &FrameRateCounter::frameRateChanged);
    clock.advanceMs(1500);
    counter.nextFrame();
    QCOMPARE(counter.getFrameTimes().size(), 1);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(counter.getFrameRate(), 2.0);
    clock.advanceMs(250);
    counter.nextFrame();
    QCOMPARE(counter.getFrameRate(), 4.0);
}

void TestTimers::frameRateSameMillisecond()
{
    SteppedClock clock;
    FrameRateCounter counter;
    counter.setClock(&clock);
    counter.nextFrame();
    clock.advanceNs(999'999);
    counter.nextFrame();
    QCOMPARE(counter.getFrameRate(), 1000.0);
}

// The wall time in ms is now()'s, through steps and a wall set back.
void TestTimers::wallTimeIsTheTimeOfNow()
{
    SteppedClock clock(QDateTime(QDate(2024, 7, 1), QTime(23, 59, 59, 500)));
    QCOMPARE(clock.wallMs(), clock.now().toMSecsSinceEpoch());
    clock.advanceMs(700);
    QCOMPARE(clock.wallMs(), clock.now().toMSecsSinceEpoch());
    clock.setNow(QDateTime(QDate(2023, 12, 31), QTime(8, 0), Qt::UTC));
    clock.advanceNs(1999999);
    QCOMPARE(clock.wallMs(), QDateTime(QDate(2023, 12, 31), QTime(8, 0, 0, 1), Qt::UTC).toMSecsSinceEpoch());
    QCOMPARE(clock.wallMs(), clock.now().toMSecsSinceEpoch());
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const qint64 wall = Clock::system()->wallMs();
    QVERIFY(wall >= before && wall <= QDateTime::currentMSecsSinceEpoch());
}

QTEST_GUILESS_MAIN(TestTimers)
#include "tst_timers.moc"
