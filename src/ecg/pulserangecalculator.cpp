/*
 * Turns a batch of RR intervals into a lowest and a highest heart rate. calc() reads the batch
 * without changing it, so it can be asked at any moment. A timer tick closes the batch instead: it
 * stamps the range, empties the batch, keeps the range in the history and only then emits the
 * signal.
 */
#include "ecg/pulserangecalculator.h"

#include "core/clock.h"
#include "core/otmath.h"

#include <QTimer>

#include <cmath>

bool PulseRangeCalculator::BP_MODE = false;

PulseRangeCalculator::PulseRangeCalculator(QObject* parent) : QObject(parent), m_clock(Clock::system())
{
}

PulseRangeCalculator::~PulseRangeCalculator()
{
    stop();
}

void PulseRangeCalculator::addRR(float rr)
{
    rrBatch.append(rr);
}

PulseRange PulseRangeCalculator::calc() const
{
    PulseRange range;
    float lo = 0.0f;
    float hi = 0.0f;
    QList<float> batch = rrBatch;
    minmax(batch, lo, hi);
    // The longest interval gives the lowest rate: 600 and 1000 ms become 100 and 60. A smallest
    // interval of 0 or less leaves both at 0.
    if (lo > 0.0f) {
        float low = 60000.0f / hi;
        float high = 60000.0f / lo;
        if (BP_MODE) {
            low += 1.0f;
            high += 50.0f;
        }
        range.low = int(std::trunc(low));
        range.high = int(std::trunc(high));
    }
    return range;
}

void PulseRangeCalculator::clear()
{
    rrBatch.clear();
    ranges.clear();
}

void PulseRangeCalculator::start(int seconds)
{
    if (!timer) {
        timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, &PulseRangeCalculator::timerTick);
    }
    timer->start(seconds * 1000);
}

void PulseRangeCalculator::stop()
{
    if (timer)
        timer->stop();
}

void PulseRangeCalculator::setClock(Clock* clock)
{
    m_clock = clock ? clock : Clock::system();
}

void PulseRangeCalculator::timerTick()
{
    PulseRange range = calc();
    range.time = m_clock->now();
    rrBatch.clear();
    ranges.append(range);
    emit pulseRangeCalculated(range.low, range.high);
}
