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
    // Everything in the window arrived this very millisecond: count it over one millisecond.
    const qint64 span = qMax<qint64>(1, time - t0);
    return double(sum) * 1000.0 / double(span);
}

void DataCounter::reset(int intervalMs)
{
    m_samples.clear();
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
