#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>

class Clock;
class QTimer;

// The lowest and the highest heart rate of a batch of RR intervals.
struct PulseRange
{
    QDateTime time; // invalid when the range was computed by calc()
    int low = 0;    // beats per minute
    int high = 0;
};

// Collects RR intervals and turns them into a pulse range, on request or on a timer of its own.
class PulseRangeCalculator : public QObject
{
    Q_OBJECT
public:
    explicit PulseRangeCalculator(QObject* parent = nullptr);
    ~PulseRangeCalculator() override;

    // When set, low is raised by 1 and high by 50; the pulse-range chart names its title after it.
    static bool BP_MODE;
    void addRR(float rr);
    PulseRange calc() const;
    void clear();
    QList<PulseRange> pulseRanges() const { return ranges; }

    void start(int seconds);
    void stop();
    // The ranges the timer closes are stamped with its wall time. Not owned.
    void setClock(Clock* clock);

signals:
    void pulseRangeCalculated(int min, int max);

private slots:
    void timerTick();

private:
    QList<float> rrBatch;
    QList<PulseRange> ranges;
    QTimer* timer = nullptr;
    Clock* m_clock;
};
