/*
 * Runs a thread's event loop on epoll. A pass sends posted events, waits for a socket, a wake-up
 * or the next timer, then serves the ready sockets and after them the due timers. Each descriptor
 * has one entry in epoll with the merged interests of its notifiers, and its events carry a serial
 * that exposes those of a replaced socket. Handlers may register and unregister while a pass runs,
 * so entries are looked up again around each delivery. wakeUp and interrupt reach a waiting loop
 * from other threads through atomic flags and an eventfd; the tables have no lock and belong to
 * the loop's thread.
 */
#include "studio/htwsdispatcher.h"

#include "studio/studiolog.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimerEvent>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

// What epoll reports, as poll() would wake each kind of notifier.
constexpr quint32 kWakes[3] = {EPOLLIN | EPOLLHUP | EPOLLERR | EPOLLRDHUP, EPOLLOUT | EPOLLHUP | EPOLLERR,
                               EPOLLPRI | EPOLLERR};
// epoll reports EPOLLHUP and EPOLLERR unasked, so they appear only among the wakes. Both arrays
// are indexed by slot().
constexpr quint32 kAsks[3] = {EPOLLIN | EPOLLRDHUP, EPOLLOUT, EPOLLPRI};
// Descriptors beyond one batch stay ready and are reported by a later pass.
constexpr int kBatch = 128;

// The monotonic clock keeps timers unaffected when the wall clock is set.
qint64 monotonicNs()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

int slot(QSocketNotifier::Type type)
{
    return type == QSocketNotifier::Read ? 0 : type == QSocketNotifier::Write ? 1 : 2;
}

} // namespace

HTWSDispatcher::HTWSDispatcher(QObject* parent)
    : QAbstractEventDispatcher(parent)
    , m_epoll(::epoll_create1(EPOLL_CLOEXEC))
    , m_wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (m_epoll < 0 || m_wake < 0) {
        qCWarning(lcStudio) << "the command server's event loop cannot start:" << strerror(errno);
        return;
    }
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = quint64(quint32(m_wake));
    ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_wake, &event);
}

HTWSDispatcher::~HTWSDispatcher()
{
    QMutexLocker lock(&m_wakeLock);
    if (m_wake >= 0)
        ::close(m_wake);
    if (m_epoll >= 0)
        ::close(m_epoll);
}

void HTWSDispatcher::updateWatch(int fd, Watch& watch)
{
    quint32 mask = 0;
    for (int i = 0; i < 3; ++i)
        if (watch.notifiers[i])
            mask |= kAsks[i];
    if (mask == watch.mask)
        return;
    epoll_event event{};
    event.events = mask;
    // The descriptor fills the low half and the serial the high half: descriptor 7 with serial 3
    // gives 0x300000007. processEvents takes them apart again.
    event.data.u64 = quint64(quint32(fd)) | (quint64(watch.serial) << 32);
    // The old and new masks choose the operation: a first read notifier adds the descriptor, a
    // write notifier beside it modifies the entry, and losing both deletes it.
    const int op = mask == 0 ? EPOLL_CTL_DEL : watch.mask == 0 ? EPOLL_CTL_ADD : EPOLL_CTL_MOD;
    // a descriptor closed under its notifier has left the set by itself
    if (::epoll_ctl(m_epoll, op, fd, &event) != 0 && op != EPOLL_CTL_DEL)
        qCWarning(lcStudio) << "socket" << fd << "cannot be watched:" << strerror(errno);
    watch.mask = mask;
}

void HTWSDispatcher::registerSocketNotifier(QSocketNotifier* notifier)
{
    const int fd = int(notifier->socket());
    auto it = m_watches.find(fd);
    if (it == m_watches.end()) {
        it = m_watches.insert(fd, Watch());
        it->serial = ++m_serial;
    }
    it->notifiers[slot(notifier->type())] = notifier;
    updateWatch(fd, *it);
}

void HTWSDispatcher::unregisterSocketNotifier(QSocketNotifier* notifier)
{
    const int fd = int(notifier->socket());
    auto it = m_watches.find(fd);
    if (it == m_watches.end())
        return;
    QSocketNotifier*& held = it->notifiers[slot(notifier->type())];
    // The slot may already hold a newer notifier, which a late unregistration must not remove.
    if (held != notifier)
        return;
    held = nullptr;
    updateWatch(fd, *it);
    if (it->mask == 0)
        m_watches.erase(it);
}

void HTWSDispatcher::registerTimer(int timerId, qint64 interval, Qt::TimerType timerType, QObject* object)
{
    Timer timer;
    timer.object = object;
    timer.intervalMs = qMax<qint64>(0, interval);
    timer.type = timerType;
    timer.dueNs = monotonicNs() + timer.intervalMs * 1000000;
    m_timers.insert(timerId, timer);
}

bool HTWSDispatcher::unregisterTimer(int timerId)
{
    return m_timers.remove(timerId) > 0;
}

bool HTWSDispatcher::unregisterTimers(QObject* object)
{
    bool any = false;
    for (auto it = m_timers.begin(); it != m_timers.end();) {
        if (it->object == object) {
            it = m_timers.erase(it);
            any = true;
        } else {
            ++it;
        }
    }
    return any;
}

QList<QAbstractEventDispatcher::TimerInfo> HTWSDispatcher::registeredTimers(QObject* object) const
{
    QList<TimerInfo> list;
    for (auto it = m_timers.cbegin(); it != m_timers.cend(); ++it)
        if (it->object == object)
            list.append(TimerInfo(it.key(), int(it->intervalMs), it->type));
    return list;
}

int HTWSDispatcher::remainingTime(int timerId)
{
    const auto it = m_timers.constFind(timerId);
    if (it == m_timers.cend())
        return -1;
    // Rounded down to whole milliseconds, so 1.9 ms left reads as 1; an overdue timer reads as 0.
    return int(qMax<qint64>(0, (it->dueNs - monotonicNs()) / 1000000));
}

void HTWSDispatcher::wakeUp()
{
    // Only the first call since the loop last cleared the flag writes to the eventfd; further ones
    // are spared the system call.
    if (!m_woken.exchange(true)) {
        QMutexLocker lock(&m_wakeLock);
        const quint64 one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_wake, &one, sizeof one);
    }
}

void HTWSDispatcher::interrupt()
{
    // The flag is set before the wake-up, so that the woken loop finds it.
    m_interrupted.store(true);
    wakeUp();
}

int HTWSDispatcher::nextTimeoutMs(qint64 now) const
{
    qint64 next = -1;
    for (const Timer& timer : m_timers) {
        // A timer whose handler is running a nested loop cannot fire again yet. Counted here, it
        // could give a timeout of 0 again and again and keep that loop spinning.
        if (timer.firing)
            continue;
        const qint64 wait = qMax<qint64>(0, timer.dueNs - now);
        if (next < 0 || wait < next)
            next = wait;
    }
    // rounded up: woken before the time, the pass would only go round again
    return next < 0 ? -1 : int(qMin<qint64>((next + 999999) / 1000000, 1 << 30));
}

int HTWSDispatcher::fireTimers()
{
    // The due timers are collected before any is fired, as handlers may change the table. A timer
    // of interval 0 thus fires once per call and cannot hold the loop here. With an interval of
    // 100 ms, one due at 1000 and fired at 1030 is next due at 1100; fired at 1250, it is due at
    // once, and the missed rounds shrink to one.
    const qint64 now = monotonicNs();
    QList<std::pair<qint64, int>> due;
    for (auto it = m_timers.cbegin(); it != m_timers.cend(); ++it)
        if (!it->firing && it->dueNs <= now)
            due.append({it->dueNs, it.key()});
    // those that fell due while the loop was busy fire in the order they fell due
    std::sort(due.begin(), due.end());
    for (const auto& [dueNs, id] : std::as_const(due)) {
        auto it = m_timers.find(id);
        if (it == m_timers.end() || it->firing)
            continue;
        // the next time counts from this one, not from when the event was handled
        it->dueNs = qMax(it->dueNs + it->intervalMs * 1000000, now);
        it->firing = true;
        QObject* object = it->object;
        QTimerEvent event(id);
        QCoreApplication::sendEvent(object, &event);
        // The handler may have removed the timer or made the table grow, so the old iterator
        // cannot be used.
        it = m_timers.find(id);
        if (it != m_timers.end())
            it->firing = false;
    }
    return int(due.size());
}

void HTWSDispatcher::activate(int fd, quint32 serial, quint32 events)
{
    // A hang-up or error is in both the read and the write wakes, so one event can reach several
    // notifiers of the descriptor.
    for (int i = 0; i < 3; ++i) {
        if (!(events & kWakes[i]))
            continue;
        // an earlier notifier of this pass may have ended this one, or the socket
        const auto it = m_watches.constFind(fd);
        if (it == m_watches.cend() || it->serial != serial)
            return;
        if (QSocketNotifier* notifier = it->notifiers[i]) {
            QEvent event(QEvent::SockAct);
            QCoreApplication::sendEvent(notifier, &event);
        }
    }
}

bool HTWSDispatcher::processEvents(QEventLoop::ProcessEventsFlags flags)
{
    // Both flags are cleared before the posted events are sent. A wake-up arriving from here on
    // sets m_woken again and leaves the eventfd readable, so the wait below does not sleep over
    // it; clearing later could lose it.
    m_interrupted.store(false);
    m_woken.store(false);
    emit awake();
    QCoreApplication::sendPostedEvents();

    const bool wait = flags.testFlag(QEventLoop::WaitForMoreEvents) && !m_interrupted.load();
    if (wait)
        emit aboutToBlock();
    // A posted event or a slot of aboutToBlock may have asked to stop, so this is tested again
    // before the wait.
    if (m_interrupted.load())
        return false;
    const bool timers = !flags.testFlag(QEventLoop::X11ExcludeTimers);
    int timeout = 0;
    // With timers excluded the wait has no time limit, and only a descriptor or a signal ends it.
    if (wait && !m_woken.load())
        timeout = timers ? nextTimeoutMs(monotonicNs()) : -1;

    epoll_event events[kBatch];
    int ready = ::epoll_wait(m_epoll, events, kBatch, timeout);
    // A signal ends the wait with EINTR. The pass then has no sockets to serve but still fires its
    // timers.
    if (ready < 0 && errno != EINTR)
        qCWarning(lcStudio) << "the command server's event loop failed:" << strerror(errno);
    int handled = 0;
    for (int i = 0; i < ready; ++i) {
        const int fd = int(quint32(events[i].data.u64));
        if (fd == m_wake) {
            quint64 count = 0;
            // Reading sets the counter back to zero; left readable, the eventfd would end each
            // later wait at once.
            [[maybe_unused]] const ssize_t read = ::read(m_wake, &count, sizeof count);
            continue;
        }
        // A socket passed over here stays ready and is reported again by the next pass.
        if (flags.testFlag(QEventLoop::ExcludeSocketNotifiers))
            continue;
        activate(fd, quint32(events[i].data.u64 >> 32), events[i].events);
        ++handled;
    }
    if (timers)
        handled += fireTimers();
    return handled > 0;
}
