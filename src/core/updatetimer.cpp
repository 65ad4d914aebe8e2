#include "core/updatetimer.h"

#include "core/clock.h"

#include <QTimer>

UpdateTimer::UpdateTimer(unsigned char timeout, unsigned char maxUpdates, QObject* parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
    , m_maxUpdates(maxUpdates)
    , m_timeout(timeout)
    , m_clock(Clock::system())
{
    m_timer->setInterval(timeout);
    connect(m_timer, &QTimer::timeout, this, &UpdateTimer::timerTimeout, Qt::QueuedConnection);
}

void UpdateTimer::start()
{
    if (m_requestCount < 255)
        ++m_requestCount;
    // A maximum of 0 or 1 still lets the first request start the interval.
    if (m_requestCount < m_maxUpdates || !m_timer->isActive())
        restartTimer();
}

void UpdateTimer::cancel()
{
    m_timer->stop();
    m_requestCount = 0;
}

void UpdateTimer::setTimeout(unsigned char ms)
{
    cancel();
    m_timeout = ms;
    m_timer->setInterval(ms);
}

void UpdateTimer::setMaxUpdates(unsigned char count)
{
    m_maxUpdates = count;
}

void UpdateTimer::setClock(Clock* clock)
{
    m_clock = clock ? clock : Clock::system();
}

qint64 UpdateTimer::remainingTime() const
{
    return isPending() ? qMax<qint64>(0, m_due - m_clock->monotonicMs()) : -1;
}

void UpdateTimer::timerTimeout()
{
    // A timeout queued before a cancel, or a second one of a slow event loop, brings nothing new.
    if (m_requestCount == 0)
        return;
    const qint64 left = m_due - m_clock->monotonicMs();
    if (left > 0) {
        m_timer->start(int(left));
        return;
    }
    m_timer->stop();
    m_requestCount = 0;
    emit update();
}

void UpdateTimer::restartTimer()
{
    m_timer->stop();
    m_due = m_clock->monotonicMs() + m_timeout;
    m_timer->start(m_timeout);
}
