#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>

class Clock;

// Events per second over the last frames, or over a time window when timeWindowMs is set.
class FrameRateCounter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double frameRate READ getFrameRate WRITE setFrameRate NOTIFY frameRateChanged)
public:
    explicit FrameRateCounter(QObject* parent = nullptr);

    void nextFrame();
    void clear();
    Q_INVOKABLE void restart();

    double getFrameRate() const { return frameRate; }
    void setFrameRate(double value);
    int getFrameCount() const { return frameCount; }
    QDateTime getStartTime() const { return startTime; }
    QList<long long> getFrameTimes() const { return frameTimes; }

    // Frames are stamped on the monotonic count, the start on the wall time. Not owned.
    void setClock(Clock* clock);

    int frameWindow = 10;
    qint64 timeWindowMs = 0;

signals:
    void frameRateChanged(double value);

private:
    qint64 now() const;

    double frameRate = 0.0;
    int frameCount = 0;
    QDateTime startTime;
    QList<long long> frameTimes;
    Clock* m_clock;
};
