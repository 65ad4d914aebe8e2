#pragma once

#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <atomic>

class Clock;

// A worker thread whose loop calls the derived class's work step again and again while processing is on,
// idles while it is off, handles its own events between rounds and announces every round with idle(). The
// pauses run on the studio clock; finish() ends the loop after its current round.
class OTThread : public QThread
{
    Q_OBJECT
public:
    explicit OTThread(QObject* parent = nullptr);
    // Ends the loop and waits for it: a QThread destroyed while running would take the process down.
    ~OTThread() override;

    void init();
    void initAndStart();
    void startProcessing();
    void stopProcessing();
    void setIsProcessing(bool processing);
    void finish();

    bool isProcessing() const { return m_processing; }
    bool isWorking() const { return m_working; }
    bool isCurrentlyProcessing() const { return m_currentlyProcessing; }

    // Not owned; null goes back to the system clock. Set before the loop starts.
    void setClock(Clock* clock);

signals:
    void idle();

protected:
    void run() override;
    virtual void startwork();
    virtual void work() = 0;
    virtual void endwork();

    std::atomic<bool> m_pauseAfterWork{true};
    // Also the longest time the events of one round are given.
    std::atomic<int> m_workPause{10};
    std::atomic<int> m_idleSleep{100};

private:
    void pause(int ms);
    void stopWorking();

    std::atomic<bool> m_processing{false};
    std::atomic<bool> m_working{false};
    std::atomic<bool> m_currentlyProcessing{false};
    std::atomic<Clock*> m_clock;
    QMutex m_wakeMutex;
    QWaitCondition m_wake;
};
