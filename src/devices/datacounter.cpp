#include "devices/datacounter.h"

#include "core/clock.h"

DataCounter::DataSample::DataSample(int frameCount, long long time) : timestamp(time), frames(frameCount) {}

DataCounter::DataCounter(int intervalMs) : QObject(nullptr), m_intervalMS(intervalMs), m_clock(Clock::system()) {}

void DataCounter::setClock(Clock* clock)
{
    m_clock = clock ? clock : Clock::system();
}

qint64 DataCounter::now() const
{
    return m_clock->monotonicMs();
}

void DataCounter::addFrame(int frames)
{
    if (frames <= 0)
        return;
    const qint64 time = now();
    m_lastDataTimestamp = time;
    m_packets += quint64(frames);
    const qint64 threshold = time - m_intervalMS;
    qsizetype drop = 0;
    while (drop < m_samples.size() && m_samples.at(drop).timestamp < threshold)
        ++drop;
    if (drop > 0)
        m_samples.remove(0, drop);
    m_samples.append(DataSample(frames, time));
}

double DataCounter::dataRate() const
{
    const qint64 time = now();
    const qint64 threshold = time - m_intervalMS;
    int sum = 0;
    qint64 t0 = 0;
    bool any = false;
    for (const DataSample& sample : m_samples) {
        if (sample.timestamp < threshold)
            continue;
        if (!any) {
            t0 = sample.timestamp;
            any = true;
        }
        sum += sample.frames;
    }
    if (!any)
        return 0.0;
    // Over a span much shorter than the window (the first block after a reset, a burst after the event loop
    // was held) the division says nothing true: one 125-frame block a millisecond old would read 125000 Hz.
    // The last rate read over a fair span stands until there is one again.
    const qint64 span = time - t0;
    if (span < qMax(1, m_intervalMS / 10))
        return m_lastRate;
    m_lastRate = double(sum) * 1000.0 / double(span);
    return m_lastRate;
}

void DataCounter::reset(int intervalMs)
{
    m_samples.clear();
    m_lastRate = 0.0;
    m_packets = 0;
    lostPackets = 0;
    badPackets = 0;
    m_lastDataTimestamp = now();
    if (intervalMs > 0)
        m_intervalMS = intervalMs;
}

void DataCounter::start(int intervalMs)
{
    reset(intervalMs);
}

void DataCounter::setIntervalMs(int intervalMs)
{
    m_intervalMS = intervalMs;
}

qint64 DataCounter::updateTime()
{
    m_lastDataTimestamp = now();
    return m_lastDataTimestamp;
}
