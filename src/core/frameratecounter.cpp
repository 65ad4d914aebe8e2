#include "core/frameratecounter.h"

FrameRateCounter::FrameRateCounter(QObject* parent)
    : QObject(parent)
{
    clear();
}

qint64 FrameRateCounter::now() const
{
    return m_clock ? m_clock() : QDateTime::currentMSecsSinceEpoch();
}

void FrameRateCounter::setClock(std::function<qint64()> clock)
{
    m_clock = std::move(clock);
}

void FrameRateCounter::nextFrame()
{
    ++frameCount;
    const qint64 t = now();
    if (timeWindowMs > 0) {
        while (!frameTimes.isEmpty() && frameTimes.first() < t - timeWindowMs)
            frameTimes.removeFirst();
    } else {
        while (frameTimes.size() > frameWindow)
            frameTimes.removeFirst();
    }
    frameTimes.append(t);
    if (frameTimes.size() >= 2) {
        qint64 span = frameTimes.last() - frameTimes.first();
        if (span == 0)
            span = 1;
        setFrameRate(double(frameTimes.size() - 1) * 1000.0 / double(span));
    }
}

void FrameRateCounter::clear()
{
    frameTimes.clear();
    frameCount = 0;
    startTime = QDateTime::fromMSecsSinceEpoch(now());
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
