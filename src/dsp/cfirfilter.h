#pragma once

#include "dsp/abstractfilter.h"

#include <array>
#include <vector>

// Cascade of second-order Butterworth sections designed in the digital domain; the live
// high-pass and low-pass of every channel. Recursive despite the name. A high-pass is the
// low-pass at fs/2 - f with z replaced by -z.
class CFIRFilter : public AbstractFilter
{
    Q_OBJECT
public:
    CFIRFilter(int filterType, float frequency, int order, float fs, int mirror, QObject* parent = nullptr);

    void Reset() override;
    float InternalProcess(float x) override;
    std::optional<std::vector<BiquadSection>> biquadSections() const override;

    // True when the design was made; false means every sample passes through unchanged.
    bool isActive() const { return !coefficients.empty(); }

    qint32 filterType = LowPass;
    qint32 order = 2;
    qint32 mirror = 1;
    float frequency = 0.0f;

    std::vector<std::array<double, 5>> coefficients;
    std::vector<std::array<double, 5>> states;

    static constexpr qint32 maxOrder = 20;
};
