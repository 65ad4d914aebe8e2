#pragma once

#include <QMutex>
#include <QThread>

#include <atomic>

class Clock;

// A worker thread that emits doWork() once per period while it is working, polling in small sleeps.
class NBackgroundThread : public QThread
{
    Q_OBJECT
public:
    explicit NBackgroundThread(unsigned int sleep = 1000, bool startAtOnce = true);
    ~NBackgroundThread() override;

    void startWorking();
    void stopWorking();
    void trigger();
    void restart();
    void setSleep(unsigned int ms);
    void setSmallSleep(unsigned int ms);
    // The period runs on the clock's monotonic count and starts again with a new one. Not owned.
    void setClock(Clock* clock);
    unsigned int sleepMs() const { return m_sleep; }
    unsigned int smallSleep() const { return m_smallSleep; }
    unsigned int rounds() const { return m_rounds; }

    // Hides QThread::isRunning: true while the working loop itself runs.
    bool isRunning() const { return m_running; }
    bool isWorking() const { return m_working; }
    bool isCurrentlyProcessing() const { return m_processing; }

    // One pass of the loop without its small sleep: emits doWork() when the period is over (or a trigger
    // came) and says whether it did. The loop calls it; tests call it on a stepped clock.
    bool workIfDue();

signals:
    void doWork();

protected:
    void run() override;

private:
    enum class LoopState { Idle, Starting, Running, Left };

    void launch();

    std::atomic<unsigned int> m_rounds{0};
    std::atomic<unsigned int> m_sleep{1000};
    std::atomic<unsigned int> m_smallSleep{10};
    std::atomic<bool> m_working{false};
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_processing{false};
    // The monotonic time of the last doWork(), or one of these.
    static constexpr qint64 NotYet = -1;
    static constexpr qint64 Triggered = -2;
    std::atomic<qint64> m_lastRun{NotYet};
    std::atomic<Clock*> m_clock;
    QMutex m_stateMutex;
    LoopState m_state = LoopState::Idle;
};
