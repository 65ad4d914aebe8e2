/*
 * Makes device timers of two kinds: a wrapper around a precise QTimer, and stepped timers that
 * fire as advance() moves the clock they share. Stepped timers enter a common list on construction
 * and leave it on destruction; advance() and block() walk that list. install() switches both the
 * factory and the flag by which defaultClock() and processEvents() choose their clock, so it has
 * to come before the timers it should affect are created.
 */
#include "devices/devicetimer.h"

#include "core/clock.h"

#include <QCoreApplication>
#include <QList>
#include <QTimer>

#include <limits>

namespace {

DeviceTimer::Factory& factory()
{
    // Built on first use, so code that runs during static initialisation still finds it
    // constructed.
    static DeviceTimer::Factory f;
    return f;
}

SteppedClock& steppedClock()
{
    static SteppedClock clock(QDateTime::fromMSecsSinceEpoch(1'700'000'000'000LL));
    return clock;
}

qint64 steppedNow()
{
    return steppedClock().monotonicMs();
}

QList<SteppedDeviceTimer*>& steppedTimers()
{
    static QList<SteppedDeviceTimer*> timers;
    return timers;
}

bool& steppedInstalled()
{
    static bool installed = false;
    return installed;
}

} // namespace

DeviceTimer::DeviceTimer(QObject* parent) : QObject(parent) {}

DeviceTimer* DeviceTimer::create(QObject* parent)
{
    // A factory that returns null falls through to the real timer.
    if (factory())
        if (DeviceTimer* timer = factory()(parent))
            return timer;
    return new QtDeviceTimer(parent);
}

void DeviceTimer::setFactory(Factory f)
{
    factory() = std::move(f);
}

Clock* DeviceTimer::defaultClock()
{
    return steppedInstalled() ? static_cast<Clock*>(&steppedClock()) : Clock::system();
}

void DeviceTimer::singleShot(int ms, QObject* context, std::function<void()> job)
{
    if (!context)
        return;
    if (ms <= 0) {
        // Even without a delay the job is queued, so it does not run inside the caller; Qt drops
        // the queued call if context is destroyed first.
        QMetaObject::invokeMethod(context, std::move(job), Qt::QueuedConnection);
        return;
    }
    DeviceTimer* timer = DeviceTimer::create(context);
    timer->setInterval(ms);
    // The timer is a child of context and dies with it, which cancels the job. Device timers
    // repeat, so it is stopped before the job, which may itself run the event loop; deleteLater()
    // is needed because the timer is still emitting.
    QObject::connect(timer, &DeviceTimer::timeout, timer, [timer, job = std::move(job)]() {
        timer->stop();
        timer->deleteLater();
        job();
    });
    timer->start();
}

void DeviceTimer::processEvents(int maxMs)
{
    if (!steppedInstalled()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, qMax(0, maxMs));
        return;
    }
    QCoreApplication::processEvents();
    // Without this step a driver that polls the stepped clock for a deadline would wait forever.
    SteppedDeviceTimer::advance(1);
}

QtDeviceTimer::QtDeviceTimer(QObject* parent) : DeviceTimer(parent), m_timer(new QTimer(this))
{
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &DeviceTimer::timeout);
}

void QtDeviceTimer::setInterval(int ms)
{
    m_timer->setInterval(ms);
}

int QtDeviceTimer::interval() const
{
    return m_timer->interval();
}

void QtDeviceTimer::start()
{
    m_timer->start();
}

void QtDeviceTimer::stop()
{
    m_timer->stop();
}

bool QtDeviceTimer::isActive() const
{
    return m_timer->isActive();
}

Clock* QtDeviceTimer::clock() const
{
    return Clock::system();
}

SteppedDeviceTimer::SteppedDeviceTimer(QObject* parent) : DeviceTimer(parent)
{
    steppedTimers().append(this);
}

SteppedDeviceTimer::~SteppedDeviceTimer()
{
    steppedTimers().removeAll(this);
}

void SteppedDeviceTimer::setInterval(int ms)
{
    m_interval = ms;
}

int SteppedDeviceTimer::interval() const
{
    return m_interval;
}

void SteppedDeviceTimer::start()
{
    m_active = true;
    // At least 1 ms ahead, so an interval of 0 cannot keep advance() looping at one instant.
    m_nextDue = steppedNow() + qMax(1, m_interval);
}

void SteppedDeviceTimer::stop()
{
    m_active = false;
}

bool SteppedDeviceTimer::isActive() const
{
    return m_active;
}

Clock* SteppedDeviceTimer::clock() const
{
    return &steppedClock();
}

SteppedClock* SteppedDeviceTimer::sharedClock()
{
    return &steppedClock();
}

void SteppedDeviceTimer::setNow(qint64 ms)
{
    steppedClock().setNow(QDateTime::fromMSecsSinceEpoch(ms));
}

void SteppedDeviceTimer::advance(qint64 ms)
{
    const qint64 end = steppedNow() + qMax<qint64>(0, ms);
    for (;;) {
        // The earliest due timer fires first, like a real event loop.
        SteppedDeviceTimer* next = nullptr;
        qint64 due = std::numeric_limits<qint64>::max();
        // The list is scanned afresh for each firing because a handler may start, stop or delete
        // timers. The strict comparison lets the timer created first win a tie. From 0, intervals
        // of 40 and 100 under advance(100) fire at 40, 80 and 100.
        for (SteppedDeviceTimer* timer : steppedTimers())
            if (timer->m_active && timer->m_nextDue <= end && timer->m_nextDue < due) {
                due = timer->m_nextDue;
                next = timer;
            }
        if (!next)
            break;
        steppedClock().advanceMs(qMax<qint64>(0, due - steppedNow()));
        // Counted from the due time, so ticks do not drift, and set before the signal, so a
        // handler that calls start() or advance() finds this tick already used up.
        next->m_nextDue = due + qMax(1, next->m_interval);
        emit next->timeout();
    }
    steppedClock().advanceMs(end - steppedNow());
}

void SteppedDeviceTimer::block(qint64 ms)
{
    steppedClock().advanceMs(qMax<qint64>(0, ms));
    // A busy loop fires a late timer once when it returns, not once per missed interval.
    const qint64 now = steppedNow();
    // A 40 ms timer started at 0 and blocked for 200 ms becomes due at 200, then at 240.
    for (SteppedDeviceTimer* timer : steppedTimers())
        if (timer->m_active && timer->m_nextDue < now)
            timer->m_nextDue = now;
}

void SteppedDeviceTimer::install(bool on)
{
    // Existing timers keep their kind; only later create() calls follow the switch.
    steppedInstalled() = on;
    if (on)
        DeviceTimer::setFactory([](QObject* parent) { return new SteppedDeviceTimer(parent); });
    else
        DeviceTimer::setFactory({});
}
