/*
 * Turns the monotonic time stamps that nextFrame() collects into a rate, dropping old stamps
 * before it adds the new one and announcing each result through frameRateChanged.
 */
#include "core/frameratecounter.h"

#include "core/clock.h"

FrameRateCounter::FrameRateCounter(QObject* parent)
    : QObject(parent)
    , m_clock(Clock::system())
{
    clear();
}

qint64 FrameRateCounter::now() const
{
    return m_clock->monotonicMs();
}

void FrameRateCounter::setClock(Clock* clock)
{
    m_clock = clock ? clock : Clock::system();
}

void FrameRateCounter::nextFrame()
{
    ++frameCount;
    const qint64 t = now();
    if (timeWindowMs > 0) {
        while (!frameTimes.isEmpty() && frameTimes.first() < t - timeWindowMs)
            frameTimes.removeFirst();
    } else {
        // Trimming comes before the append, so a frameWindow of 10 settles at 11 stamps.
        while (frameTimes.size() > frameWindow)
            frameTimes.removeFirst();
    }
    frameTimes.append(t);
    if (frameTimes.size() >= 2) {
        qint64 span = frameTimes.last() - frameTimes.first();
        if (span == 0)
            span = 1;
        // Eleven stamps enclose ten intervals: over 500 ms that gives 10 * 1000 / 500 = 20 per
        // second.
        setFrameRate(double(frameTimes.size() - 1) * 1000.0 / double(span));
    }
}

void FrameRateCounter::clear()
{
    frameTimes.clear();
    frameCount = 0;
    startTime = m_clock->now();
    setFrameRate(0.0);
}

void FrameRateCounter::restart()
{
    clear();
}

void FrameRateCounter::setFrameRate(double value)
{
    frameRate = value;
    emit frameRateChanged(value);
}
