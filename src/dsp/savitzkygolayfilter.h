#pragma once

#include "dsp/abstractfilter.h"

#include <vector>

// Moving mean of the last n values, optionally of their magnitudes: the EMG envelope.
// No polynomial fitting despite the name.
class SavitzkyGolayFilter : public AbstractFilter
{
    Q_OBJECT
public:
    explicit SavitzkyGolayFilter(int windowLength = 100, QObject* parent = nullptr);

    void useAbs(bool on) { absolute = on; }

    void Reset() override;
    float InternalProcess(float x) override;

    qint32 windowLength = 100;
    bool absolute = false;

private:
    // Ring buffer of the kept values; grows up to windowLength and then stays put.
    std::vector<float> history;
    size_t oldest = 0;
};
