#pragma once

#include "dsp/abstractfilter.h"

// Second-order Butterworth section cascade like CFIRFilter, without the mirror flag.
// Kept for completeness of the filter family; nothing builds it.
class FIRfilter : public AbstractFilter
{
    Q_OBJECT
public:
    enum WindowTypeEnum : qint32 {
        Rectangular = 0,
        Hamming = 1,
        Hanning = 2,
        Blackman = 3
    };
    Q_ENUM(WindowTypeEnum)

    // The window type has no effect.
    FIRfilter(FilterTypeEnum type, WindowTypeEnum window, int order, float fs, float f, QObject* parent = nullptr);

    void Reset() override;
    float InternalProcess(float x) override;

    qint32 order = 0;
    QList<QList<double>> coefficients;
    QList<QList<double>> states;
};
