#pragma once

#include <QObject>

class Clock;
class QTimer;

// Coalesces bursts of update requests into one update() signal: each request restarts the
// interval until the maximum number of postponements is reached. The interval is kept on the
// clock; the internal timer only wakes it, and waits again when it ends ahead of the clock.
class UpdateTimer : public QObject
{
    Q_OBJECT
public:
    UpdateTimer(unsigned char timeout, unsigned char maxUpdates, QObject* parent = nullptr);

    void setTimeout(unsigned char ms);
    void setMaxUpdates(unsigned char count);
    unsigned char timeout() const { return m_timeout; }
    unsigned char maxUpdates() const { return m_maxUpdates; }
    bool isPending() const { return m_requestCount > 0; }
    // Milliseconds left of the pending interval on the clock, -1 when idle.
    qint64 remainingTime() const;
    // Not owned.
    void setClock(Clock* clock);

    void setInfoValue(int value) { m_infoValue = value; }
    int getInfoValue() const { return m_infoValue; }
    void setInfoObject(QObject* object) { m_infoObject = object; }
    QObject* getInfoObject() const { return m_infoObject; }

public slots:
    void start();
    void cancel();

signals:
    void update();

private slots:
    void timerTimeout();
    void restartTimer();

private:
    QTimer* m_timer = nullptr;
    unsigned char m_maxUpdates = 0;
    unsigned char m_requestCount = 0;
    unsigned char m_timeout = 0;
    int m_infoValue = 0;
    QObject* m_infoObject = nullptr;
    Clock* m_clock;
    qint64 m_due = 0;
};
