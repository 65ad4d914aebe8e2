#pragma once

#include <QObject>

#include <functional>

class Clock;
class QTimer;
class SteppedClock;

// The tick and the clock of a device. Devices ask DeviceTimer::create() for one, so that tests can
// install a stepped timer and move time forward instead of waiting for it.
class DeviceTimer : public QObject
{
    Q_OBJECT
public:
    using Factory = std::function<DeviceTimer*(QObject* parent)>;

    explicit DeviceTimer(QObject* parent = nullptr);

    virtual void setInterval(int ms) = 0;
    virtual int interval() const = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    // The clock the ticks come on: devices pace on its monotonic count. Not owned.
    virtual Clock* clock() const = 0;

    // A real timer unless a factory has been installed; the caller owns the result through parent.
    static DeviceTimer* create(QObject* parent);
    static void setFactory(Factory factory);

    // The clock of the timers create() makes: devices that read time outside a tick read it here.
    static Clock* defaultClock();
    // Runs job once, ms from now on this clock (0: from the event loop), unless context is gone by then.
    static void singleShot(int ms, QObject* context, std::function<void()> job);
    // Runs the event loop in place, for at most maxMs and less when nothing is pending, as a driver does
    // while it waits for its device. On the stepped clock every call moves the time on by one millisecond.
    static void processEvents(int maxMs);

signals:
    void timeout();
};

// The program's timer: a QTimer on the system clock.
class QtDeviceTimer : public DeviceTimer
{
    Q_OBJECT
public:
    explicit QtDeviceTimer(QObject* parent = nullptr);

    void setInterval(int ms) override;
    int interval() const override;
    void start() override;
    void stop() override;
    bool isActive() const override;
    Clock* clock() const override;

private:
    QTimer* m_timer = nullptr;
};

// A timer on a stepped clock shared by every stepped timer: advance() moves the clock forward and
// fires each active timer at its interval boundaries; block() moves it without firing, as a busy
// event loop would. Whatever else the test puts on clock() keeps step with the devices.
class SteppedDeviceTimer : public DeviceTimer
{
    Q_OBJECT
public:
    explicit SteppedDeviceTimer(QObject* parent = nullptr);
    ~SteppedDeviceTimer() override;

    void setInterval(int ms) override;
    int interval() const override;
    void start() override;
    void stop() override;
    bool isActive() const override;
    Clock* clock() const override;

    static SteppedClock* sharedClock();
    // Sets the shared clock's wall time, in milliseconds since the epoch; no timer moves.
    static void setNow(qint64 ms);
    static void advance(qint64 ms);
    static void block(qint64 ms);
    // Installs (true) or removes (false) the stepped factory.
    static void install(bool on);

private:
    int m_interval = 0;
    bool m_active = false;
    qint64 m_nextDue = 0;
};
