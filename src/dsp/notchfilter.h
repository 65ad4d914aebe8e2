#pragma once

#include "dsp/abstractfilter.h"

class IIRFilter;

// Narrow-band second-order notch with unit gain at 0 Hz; bandwidth width/fs.
class NotchFilter : public AbstractFilter
{
    Q_OBJECT
public:
    NotchFilter(float fs, float f0, float width, QObject* parent = nullptr);
    ~NotchFilter() override;

    void Reset() override;
    float InternalProcess(float x) override;

    // Writes three coefficients into each list (grown to three when shorter). BandStop gives the
    // notch, BandPass the matching peak; other types leave the lists alone.
    static void Calculate(QList<float>* b, QList<float>* a, FilterTypeEnum type, float fs, float f0, float width);

    IIRFilter* filter = nullptr;
    qint32 filterType = BandStop;
    bool built = false;
};
