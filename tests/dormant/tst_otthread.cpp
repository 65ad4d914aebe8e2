#include "dormant/otthread.h"

#include "core/clock.h"

#include <QSignalSpy>
#include <QTest>

#include <atomic>

namespace {

// Counts its work steps and where it ran them.
class CountingThread : public OTThread
{
    Q_OBJECT
public:
    explicit CountingThread(int workPause = 10) { m_workPause = workPause; }

    std::atomic<int> steps{0};
    std::atomic<int> started{0};
    std::atomic<int> ended{0};
    std::atomic<QThread*> workedOn{nullptr};
    QThread* endedOn = nullptr;

protected:
    void startwork() override { ++started; }
    void work() override
    {
        workedOn = QThread::currentThread();
        ++steps;
    }
    void endwork() override
    {
        endedOn = QThread::currentThread();
        ++ended;
    }
};

// A stepped clock that counts how often it is read: a loop that keeps reading it without moving on is
// waiting for it.
class WatchedClock : public SteppedClock
{
public:
    qint64 monotonicNs() const override
    {
        ++reads;
        return SteppedClock::monotonicNs();
    }
    // Returns once the loop has looked at the clock a few more times.
    void letTheLoopLook() const
    {
        const int before = reads;
        QTRY_VERIFY(reads > before + 3);
    }
    mutable std::atomic<int> reads{0};
};

} // namespace

// Every pause of the loop runs on a stepped clock: the loop moves on only when the test steps it.
class TestOTThread : public QObject
{
    Q_OBJECT

private slots:
    void idleUntilProcessingStarts()
    {
        WatchedClock clock;
        CountingThread thread;
        thread.setClock(&clock);
        QSignalSpy idle(&thread, &OTThread::idle);
        thread.init();
        QVERIFY(thread.isWorking());
        QTRY_COMPARE(thread.started.load(), 1);
        // Asleep for its 100 ms: no round ends while the clock stands.
        clock.letTheLoopLook();
        QCOMPARE(idle.count(), 0);
        clock.advanceMs(99);
        clock.letTheLoopLook();
        QCOMPARE(idle.count(), 0);
        clock.advanceMs(1);
        // The round may end before a wait here would begin, so its count is looked at instead.
        QTRY_COMPARE(idle.count(), 1);
        QCOMPARE(thread.steps.load(), 0);

        // Switched on while the loop sleeps its next 100 ms, so the round after that sleep is the first to work.
        clock.letTheLoopLook();
        thread.startProcessing();
        clock.advanceMs(100);
        // The next round works once, then pauses 10 ms.
        QTRY_COMPARE(thread.steps.load(), 1);
        clock.letTheLoopLook();
        QCOMPARE(thread.steps.load(), 1);
        QCOMPARE(thread.workedOn.load(), &thread);
        clock.advanceMs(10);
        QTRY_COMPARE(thread.steps.load(), 2);

        thread.finish();
        QVERIFY(!thread.isWorking());
        QCOMPARE(thread.ended.load(), 1);
        QCOMPARE(thread.endedOn, QThread::currentThread());
        QVERIFY(thread.wait(5000));
        QVERIFY(!thread.isCurrentlyProcessing());
    }

    // No pause after a step: steps follow each other with the clock standing still.
    void noWorkPause()
    {
        WatchedClock clock;
        CountingThread thread(0);
        thread.setClock(&clock);
        thread.initAndStart();
        QVERIFY(thread.isProcessing());
        QTRY_VERIFY(thread.steps.load() > 50);
        thread.stopProcessing();
        QVERIFY(!thread.isProcessing());
        const int steps = thread.steps.load();
        // Idle now: the loop waits on the clock and works no more.
        clock.letTheLoopLook();
        QVERIFY(thread.steps.load() <= steps + 1);
        const int idleSteps = thread.steps.load();
        clock.letTheLoopLook();
        QCOMPARE(thread.steps.load(), idleSteps);
        thread.finish();
        QVERIFY(thread.wait(5000));
    }

    // finish() wakes a loop asleep on a clock that never moves; destroying a running thread ends it first.
    void finishAndDestructionEndTheLoop()
    {
        SteppedClock clock;
        CountingThread thread;
        thread.setClock(&clock);
        thread.init();
        QTRY_COMPARE(thread.started.load(), 1);
        thread.finish();
        QVERIFY(thread.wait(5000));

        auto* running = new CountingThread();
        running->setClock(&clock);
        running->initAndStart();
        QTRY_VERIFY(running->steps.load() >= 1);
        delete running;
    }

    void notStartedWithoutWorking()
    {
        CountingThread thread;
        thread.start();
        QVERIFY(thread.wait(5000));
        QCOMPARE(thread.started.load(), 1);
        QCOMPARE(thread.steps.load(), 0);
    }
};

QTEST_GUILESS_MAIN(TestOTThread)
#include "tst_otthread.moc"
