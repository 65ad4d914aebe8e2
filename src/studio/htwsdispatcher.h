#pragma once

#include <QAbstractEventDispatcher>
#include <QHash>
#include <QMutex>

#include <atomic>

class QSocketNotifier;

// The event loop of the command server's thread, on epoll: a pass costs what is ready, not what is open, so
// hundreds of idle clients do not slow the ones that ask. Qt's own dispatchers hand every socket to poll()
// and walk them all again after it, on every pass.
class HTWSDispatcher : public QAbstractEventDispatcher
{
    Q_OBJECT
public:
    explicit HTWSDispatcher(QObject* parent = nullptr);
    ~HTWSDispatcher() override;

    bool processEvents(QEventLoop::ProcessEventsFlags flags) override;

    void registerSocketNotifier(QSocketNotifier* notifier) override;
    void unregisterSocketNotifier(QSocketNotifier* notifier) override;

    void registerTimer(int timerId, qint64 interval, Qt::TimerType timerType, QObject* object) override;
    bool unregisterTimer(int timerId) override;
    bool unregisterTimers(QObject* object) override;
    QList<TimerInfo> registeredTimers(QObject* object) const override;
    int remainingTime(int timerId) override;

    void wakeUp() override;
    void interrupt() override;

private:
    // The notifiers of one descriptor; the serial tells a descriptor's events from those of an earlier
    // socket that had the same number.
    struct Watch
    {
        QSocketNotifier* notifiers[3] = {nullptr, nullptr, nullptr};
        quint32 serial = 0;
        quint32 mask = 0;
    };
    struct Timer
    {
        QObject* object = nullptr;
        qint64 intervalMs = 0;
        qint64 dueNs = 0;
        Qt::TimerType type = Qt::CoarseTimer;
        bool firing = false;
    };

    void updateWatch(int fd, Watch& watch);
    void activate(int fd, quint32 serial, quint32 events);
    // Milliseconds to the next timer, -1 without one.
    int nextTimeoutMs(qint64 now) const;
    int fireTimers();

    int m_epoll = -1;
    int m_wake = -1;
    // other threads write the wake-up while the thread that ends closes it: never both at once
    QMutex m_wakeLock;
    quint32 m_serial = 0;
    std::atomic<bool> m_woken{false};
    std::atomic<bool> m_interrupted{false};
    QHash<int, Watch> m_watches;
    QHash<int, Timer> m_timers;
};
