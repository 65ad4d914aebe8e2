#include <QtTest>

#include "core/frameratecounter.h"
#include "core/nbackgroundthread.h"
#include "core/ntimer.h"
#include "core/updatetimer.h"

#include <QElapsedTimer>
#include <QMutex>

#include <atomic>

// Timing on a loaded machine: events are checked by order and by lower bounds, with long
// QTRY time-outs, and the postponement rule through the interval left on the internal timer.
class TestTimers : public QObject
{
    Q_OBJECT
private slots:
    void updateTimerCoalescesABurst();
    void updateTimerStopsPostponingAtTheMaximum_data();
    void updateTimerStopsPostponingAtTheMaximum();
    void updateTimerCancelAndSetTimeout();
    void updateTimerSmallMaximum();
    void ntimerNamesItselfWhenStopped();
    void backgroundThreadPeriod();
    void backgroundThreadTrigger();
    void backgroundThreadRestartsAfterStop();
    void smallSleepLimits();
    void frameRateOverFrames();
    void frameRateOverTimeWindow();
    void frameRateSameMillisecond();
};

void TestTimers::updateTimerCoalescesABurst()
{
    UpdateTimer timer(20, 4);
    QSignalSpy spy(&timer, &UpdateTimer::update);
    for (int i = 0; i < 50; ++i)
        timer.start();
    QVERIFY(timer.isPending());
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 10000);
    QVERIFY(!timer.isPending());
    QTest::qWait(200);
    QCOMPARE(spy.count(), 1);
    // Requests far apart each get their own update.
    timer.start();
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 2, 10000);
    timer.start();
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 3, 10000);
}

void TestTimers::updateTimerStopsPostponingAtTheMaximum_data()
{
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("requests");
    QTest::addColumn<bool>("restartedByLast");
    QTest::newRow("max 2: second request leaves the interval") << 2 << 2 << false;
    QTest::newRow("max 4: third request restarts") << 4 << 3 << true;
    QTest::newRow("max 4: fourth request leaves it") << 4 << 4 << false;
}

void TestTimers::updateTimerStopsPostponingAtTheMaximum()
{
    QFETCH(int, maximum);
    QFETCH(int, requests);
    QFETCH(bool, restartedByLast);
    UpdateTimer timer(250, quint8(maximum));
    auto* internal = timer.findChild<QTimer*>();
    QVERIFY(internal);
    QSignalSpy spy(&timer, &UpdateTimer::update);
    for (int i = 0; i < requests - 1; ++i)
        timer.start();
    // No events run while sleeping, so the interval can only have been restarted by start().
    QThread::msleep(180);
    timer.start();
    const int remaining = internal->remainingTime();
    if (restartedByLast)
        QVERIFY2(remaining > 150, qPrintable(QString::number(remaining)));
    else
        QVERIFY2(remaining < 130, qPrintable(QString::number(remaining)));
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 10000);
}

void TestTimers::updateTimerCancelAndSetTimeout()
{
    UpdateTimer timer(30, 2);
    QSignalSpy spy(&timer, &UpdateTimer::update);
    timer.start();
    timer.start();
    timer.start();
    timer.cancel();
    QVERIFY(!timer.isPending());
    QTest::qWait(150);
    QCOMPARE(spy.count(), 0);
    timer.start();
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 10000);

    timer.start();
    timer.setTimeout(60);
    QCOMPARE(timer.timeout(), quint8(60));
    QTest::qWait(200);
    QCOMPARE(spy.count(), 1);
    QElapsedTimer clock;
    clock.start();
    timer.start();
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 2, 10000);
    QVERIFY(clock.elapsed() >= 55);

    timer.setInfoValue(7);
    timer.setInfoObject(&timer);
    QCOMPARE(timer.getInfoValue(), 7);
    QCOMPARE(timer.getInfoObject(), &timer);
}

void TestTimers::updateTimerSmallMaximum()
{
    // With a maximum of 0 or 1 the first request still starts the interval.
    for (quint8 maximum : {quint8(0), quint8(1)}) {
        UpdateTimer timer(10, maximum);
        QSignalSpy spy(&timer, &UpdateTimer::update);
        for (int i = 0; i < 300; ++i)
            timer.start();
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 10000);
    }
}

void TestTimers::ntimerNamesItselfWhenStopped()
{
    auto* timer = new NTimer;
    timer->setObjectName("gen");
    QTest::ignoreMessage(QtDebugMsg, "\"gen\" stopped");
    timer->start(1000);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 1000);
    timer->stop();
    QVERIFY(!timer->isActive());
    timer->setObjectName(QString());
    timer->start();
    timer->stop(); // unnamed: no line
    QTest::ignoreMessage(QtDebugMsg, "Destroy ntimer");
    delete timer;
}

void TestTimers::backgroundThreadPeriod()
{
    NBackgroundThread thread(200, true);
    QTRY_VERIFY_WITH_TIMEOUT(!thread.QThread::isRunning(), 10000); // the start-up loop ends at once
    QList<qint64> stamps;
    QMutex mutex;
    QElapsedTimer clock;
    connect(&thread, &NBackgroundThread::doWork, &thread, [&] {
        QVERIFY(thread.isCurrentlyProcessing());
        QMutexLocker lock(&mutex);
        stamps.append(clock.elapsed());
    }, Qt::DirectConnection);
    clock.start();
    thread.startWorking();
    QVERIFY(thread.isWorking());
    QTRY_VERIFY_WITH_TIMEOUT(thread.rounds() >= 3, 30000);
    thread.stopWorking();
    QTRY_VERIFY_WITH_TIMEOUT(!thread.isRunning(), 10000);
    QVERIFY(thread.wait(10000));
    QMutexLocker lock(&mutex);
    QVERIFY(stamps.size() >= 3);
    QVERIFY2(stamps.at(0) >= 195, qPrintable(QString::number(stamps.at(0))));
    for (int i = 1; i < stamps.size(); ++i)
        QVERIFY2(stamps.at(i) - stamps.at(i - 1) >= 195, qPrintable(QString::number(stamps.at(i) - stamps.at(i - 1))));
    QVERIFY(!thread.isCurrentlyProcessing());
}

void TestTimers::backgroundThreadTrigger()
{
    NBackgroundThread thread(3600 * 1000, false);
    std::atomic<int> calls{0};
    connect(&thread, &NBackgroundThread::doWork, &thread, [&calls] { ++calls; }, Qt::DirectConnection);
    thread.startWorking();
    QTest::qWait(100);
    QCOMPARE(calls.load(), 0);
    thread.trigger();
    QTRY_COMPARE_WITH_TIMEOUT(calls.load(), 1, 10000);
    QTest::qWait(100);
    QCOMPARE(calls.load(), 1); // the next one is a full period away again
    thread.stopWorking();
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
    qint64 now = 1'000'000;
    FrameRateCounter counter;
    counter.setClock([&now] { return now; });
    QSignalSpy spy(&counter, &FrameRateCounter::frameRateChanged);
    counter.nextFrame();
    QCOMPARE(spy.count(), 0);
    for (int i = 1; i < 15; ++i) {
        now += 100;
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
}

void TestTimers::frameRateOverTimeWindow()
{
    qint64 now = 5'000;
    FrameRateCounter counter;
    counter.setClock([&now] { return now; });
    counter.timeWindowMs = 1000;
    counter.nextFrame();
    now += 500;
    counter.nextFrame();
    QCOMPARE(counter.getFrameRate(), 2.0);
    now += 500; // the first stamp sits exactly at the limit and stays
    counter.nextFrame();
    QCOMPARE(counter.getFrameTimes().size(), 3);
    QCOMPARE(counter.getFrameRate(), 2.0);
    QSignalSpy spy(&counter, &FrameRateCounter::frameRateChanged);
    now += 1500;
    counter.nextFrame();
    QCOMPARE(counter.getFrameTimes().size(), 1);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(counter.getFrameRate(), 2.0);
    now += 250;
    counter.nextFrame();
    QCOMPARE(counter.getFrameRate(), 4.0);
}

void TestTimers::frameRateSameMillisecond()
{
    FrameRateCounter counter;
    counter.setClock([] { return qint64(42); });
    counter.nextFrame();
    counter.nextFrame();
    QCOMPARE(counter.getFrameRate(), 1000.0);
}

QTEST_GUILESS_MAIN(TestTimers)
#include "tst_timers.moc"
