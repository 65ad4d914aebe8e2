#pragma once

#include <QDateTime>
#include <QtGlobal>

#include <atomic>

// Where every class of the studio reads time: a monotonic count for intervals, timeouts and pacing, and the
// wall time for names, cards and record headers. Classes hold a Clock* (never owned) that defaults to
// Clock::system(); tests hand them a SteppedClock and step it instead of waiting.
class Clock
{
public:
    virtual ~Clock() = default;

    // Nanoseconds of a steady clock with an arbitrary origin; never goes back.
    virtual qint64 monotonicNs() const = 0;
    virtual QDateTime now() const = 0;

    qint64 monotonicMs() const { return monotonicNs() / 1000000; }
    // now() in ms since the epoch; the clocks give it without a detour through the local time.
    virtual qint64 wallMs() const { return now().toMSecsSinceEpoch(); }

    // The process's real clock.
    static Clock* system();
};

// A clock that moves only when told: both readings advance together. Worker threads may read it while the
// test steps it.
class SteppedClock : public Clock
{
public:
    explicit SteppedClock(const QDateTime& start = QDateTime(QDate(2024, 1, 1), QTime(12, 0)));

    qint64 monotonicNs() const override { return m_ns; }
    QDateTime now() const override { return m_start.addMSecs(m_ns / 1000000); }
    qint64 wallMs() const override { return m_startMs + m_ns / 1000000; }

    void advanceMs(qint64 ms) { m_ns += ms * 1000000; }
    void advanceNs(qint64 ns) { m_ns += ns; }
    // Moves the wall time without touching the monotonic count, as a user changing the system time would.
    void setNow(const QDateTime& wall);

private:
    QDateTime m_start;
    qint64 m_startMs = 0;
    std::atomic<qint64> m_ns{0};
};
