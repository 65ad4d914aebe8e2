/*
 * Supplies the real clock from the system's steady and wall time, and lets a stepped clock's wall
 * time be reset.
 */
#include "core/clock.h"

#include <chrono>

namespace {

class SystemClock final : public Clock
{
public:
    qint64 monotonicNs() const override
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    qint64 wallMs() const override { return QDateTime::currentMSecsSinceEpoch(); }
};

} // namespace

Clock* Clock::system()
{
    static SystemClock clock;
    return &clock;
}

SteppedClock::SteppedClock(const QDateTime& start)
    : m_start(start)
    , m_startMs(start.toMSecsSinceEpoch())
{
}

void SteppedClock::setNow(const QDateTime& wall)
{
    // now() adds the stepped time back, so it comes off here: after 5000 ms, 12:00:10 is stored as
    // 12:00:05.
    m_start = wall.addMSecs(-(m_ns / 1000000));
    m_startMs = m_start.toMSecsSinceEpoch();
}
