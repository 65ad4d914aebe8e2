#pragma once

#include "dsp/biquadcascade.h"

#include <QtGlobal>

#include <vector>

// The one-shot band limiting of DataFilterTool for several channels of one rate, handed over block after
// block: each channel keeps its filters' state from one block to the next, so that a long record is filtered
// without holding a whole channel, and up to four channels run side by side. The numbers are those of
// DataFilterTool::process over each whole channel, to the last bit.
class DataFilterChannels
{
public:
    // A frequency of 0 or below leaves that filter out.
    DataFilterChannels(int channels, double fs, float lpf, float hpf, float bsf);

    int channelCount() const { return int(m_stages.size()); }
    // Whether any filter is on; without one every sample passes.
    bool filters() const { return !m_stages.empty() && !m_stages.front().empty(); }
    // Filters count samples of every channel in place.
    void process(float* const* samples, qsizetype count);

private:
    std::vector<std::vector<BiquadCascade>> m_stages; // per channel: notch, low-pass, high-pass, those that are on
};
