/*
 * Keeps the latest clamped values in a sliding window and switches state only when a full window
 * agrees. With threshold 50 and size 3, three values of 60 switch it on, a following 40 gives a
 * mixed window and changes nothing, and two more 40s switch it off.
 */
#include "dormant/eventtriggerhelper.h"

#include <QtGlobal>

EventTriggerHelper::EventTriggerHelper(double threshold, int accumulatorSize, double valueMin, double valueMax,
                                       QObject* parent)
    : QObject(parent)
    , m_accumulatorSize(qMax(1, accumulatorSize))
    , m_threshold(threshold)
    , m_valueMin(valueMin)
    , m_valueMax(valueMax)
{
}

int EventTriggerHelper::triggerResult() const
{
    int reaching = 0;
    for (double value : m_values) {
        if (value >= m_threshold)
            ++reaching;
    }
    // Tested first because an empty window satisfies both conditions.
    if (reaching == m_values.size())
        return 1;
    return reaching == 0 ? -1 : 0;
}

void EventTriggerHelper::announce(bool on)
{
    // Stored before the signals, so a directly connected slot already reads the new state.
    m_triggered = on;
    emit triggerChanged(on);
    if (on)
        emit triggered();
    else
        emit untriggered();
}

bool EventTriggerHelper::addValue(double value)
{
    // A loop, since a reduced window size can leave several values too many.
    while (m_values.size() >= m_accumulatorSize)
        m_values.removeFirst();
    // Raised to the minimum first, so a minimum above the maximum leaves every value at the maximum.
    if (value < m_valueMin)
        value = m_valueMin;
    if (value > m_valueMax)
        value = m_valueMax;
    m_values.append(value);
    if (m_values.size() < m_accumulatorSize)
        return m_triggered;
    const int result = triggerResult();
    if (result == 1 && !m_triggered)
        announce(true);
    else if (result == -1 && m_triggered)
        announce(false);
    return m_triggered;
}

void EventTriggerHelper::clear()
{
    m_values.clear();
    announce(false);
}

void EventTriggerHelper::setThreshold(double threshold)
{
    // Stored values are judged against it at the next addValue; the state does not change here.
    m_threshold = threshold;
}

void EventTriggerHelper::setValueMin(double valueMin)
{
    m_valueMin = valueMin;
}

void EventTriggerHelper::setValueMax(double valueMax)
{
    m_valueMax = valueMax;
}

void EventTriggerHelper::setAccumulatorSize(int size)
{
    m_accumulatorSize = qMax(1, size);
}

void EventTriggerHelper::setIsTriggered(bool activated)
{
    // The window is kept, so the next full, unanimous one can switch the state back.
    announce(activated);
}
