#pragma once

#include <QList>
#include <QObject>

// Turns a stream of values into an on/off event with hysteresis: on once every value of a full window reaches
// the threshold, off once every value of a full window is below it. Values are clamped before they enter.
class EventTriggerHelper : public QObject
{
    Q_OBJECT
public:
    explicit EventTriggerHelper(double threshold = 0, int accumulatorSize = 1, double valueMin = 0,
                                double valueMax = 100, QObject* parent = nullptr);

    QList<double> values() const { return m_values; }
    // 1 when every value of the window reaches the threshold (also for an empty window), -1 when every value
    // is below it, 0 for a mixed window.
    int triggerResult() const;
    bool isTriggered() const { return m_triggered; }

signals:
    void triggered();
    void untriggered();
    void triggerChanged(bool triggered);

public slots:
    bool addValue(double value);
    void clear();
    void setThreshold(double threshold);
    void setValueMin(double valueMin);
    void setValueMax(double valueMax);
    void setAccumulatorSize(int size);
    void setIsTriggered(bool activated);

private:
    void announce(bool on);

    QList<double> m_values;
    int m_accumulatorSize;
    double m_threshold;
    double m_valueMin;
    double m_valueMax;
    bool m_triggered = false;
};
