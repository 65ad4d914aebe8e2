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
};

} // namespace

Clock* Clock::system()
{
    static SystemClock clock;
    return &clock;
}

SteppedClock::SteppedClock(const QDateTime& start)
    : m_start(start)
{
}

void SteppedClock::setNow(const QDateTime& wall)
{
    m_start = wall.addMSecs(-(m_ns / 1000000));
}
