/*
 * Builds the enabled filter stages once and gives each channel its own copy, whose state carries
 * over between process calls. Blocks must therefore arrive in signal order, with samples holding
 * one pointer per channel.
 */
#include "dsp/datafilterchannels.h"

#include "dsp/butterworthfilter.h"
#include "dsp/notchfilter.h"

#include <algorithm>

DataFilterChannels::DataFilterChannels(int channels, double fs, float lpf, float hpf, float bsf)
{
    const NotchFilter notch(float(fs), bsf > 0 ? bsf : 0.0f, 1.0f);
    const ButterworthFilter lowPass(AbstractFilter::LowPass, 4, float(fs), lpf > 0 ? lpf : 0.0f, lpf);
    const ButterworthFilter highPass(AbstractFilter::HighPass, 4, float(fs), hpf > 0 ? hpf : 0.0f, hpf);
    // The designs' own cascades; a filter that is off passes every sample and is left out.
    std::vector<BiquadCascade> stages;
    if (notch.built)
        stages.push_back(notch.filter);
    if (lowPass.firstBuilt)
        stages.push_back(lowPass.firstStage);
    if (highPass.secondBuilt)
        stages.push_back(highPass.secondStage);
    // Copying the list separates the channels' states; a negative channel count becomes none.
    m_stages.assign(size_t(std::max(0, channels)), stages);
}

void DataFilterChannels::process(float* const* samples, qsizetype count)
{
    if (!samples || count <= 0 || !filters())
        return;
    const int channels = channelCount();
    for (int c = 0; c < channels; c += BiquadCascade::MaxLanes) {
        // The last group may be smaller: with four lanes, six channels run as four and then two.
        const int group = std::min(BiquadCascade::MaxLanes, channels - c);
        std::vector<BiquadCascade>* stages[BiquadCascade::MaxLanes];
        for (int l = 0; l < group; ++l)
            stages[l] = &m_stages[size_t(c + l)];
        BiquadCascade::runStagesSideBySide(stages, samples + c, group, count);
    }
}
