#pragma once

#include <QList>
#include <QObject>

class Clock;

// Frames per second over a sliding window, with the packet-loss counts some links report.
class DataCounter : public QObject
{
    Q_OBJECT
public:
    struct DataSample
    {
        DataSample(int frames, long long timestamp);
        qint64 timestamp = 0;
        int frames = 0;
    };
    explicit DataCounter(int intervalMs = 3000);

    void addFrame(int frames);
    double dataRate() const;
    void reset(int intervalMs);
    void start(int intervalMs);
    int intervalMS() const { return m_intervalMS; }
    void setIntervalMs(int intervalMs);
    qint64 updateTime();
    int packets() const { return int(m_packets); }
    qint64 lastDataTimestamp() const { return m_lastDataTimestamp; }

    // Times are the clock's monotonic milliseconds; a device hands its timer's clock here. Not owned.
    void setClock(Clock* clock);
    qint64 now() const;

    int lostPackets = -1;
    int badPackets = -1;

private:
    int m_intervalMS = 3000;
    QList<DataSample> m_samples;
    qint64 m_lastDataTimestamp = 0;
    quint64 m_packets = 0;
    mutable double m_lastRate = 0.0;
    Clock* m_clock;
};
