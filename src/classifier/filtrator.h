#pragma once

#include <QList>
#include <QObject>

class AbstractFilter;

// The optional resampling stage of a solver model, with a filter chain held for its owner.
class Filtrator : public QObject
{
    Q_OBJECT
public:
    explicit Filtrator(int targetRate, QObject* parent = nullptr);

    int targetRate() const { return m_targetRate; }
    // Low-pass, high-pass, notch B and notch A at the target rate, each only when above 0 Hz. The
    // filters of an earlier chain are deleted.
    void setFilters(int order, int lowPassHz, int highPassHz, int notchAHz, int notchBHz);
    QList<AbstractFilter*> filters() const { return m_filters; }
    // Every channel to the target rate by windowed-sinc interpolation; a decimation is not low-passed.
    QList<QList<float>> resample(QList<QList<float>>* input, int sourceRate, int halfWidth);

private:
    QList<AbstractFilter*> m_filters;
    int m_targetRate;
};
