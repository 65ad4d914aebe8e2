#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>

#include <functional>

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

    // Milliseconds since the epoch; replaceable so the counter can run on a test clock.
    void setClock(std::function<qint64()> clock);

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
    std::function<qint64()> m_clock;
};
