#include "dsp/datafiltertool.h"

#include "dsp/butterworthfilter.h"
#include "dsp/notchfilter.h"

#include <vector>

DataFilterTool::DataFilterTool(QObject* parent) : QObject(parent)
{
}

QList<float> DataFilterTool::process(QList<float>& data, double fs, float lpf, float hpf, float bsf)
{
    const NotchFilter notch(float(fs), bsf > 0 ? bsf : 0.0f, 1.0f);
    const ButterworthFilter lowPass(AbstractFilter::LowPass, 4, float(fs), lpf > 0 ? lpf : 0.0f, lpf);
    const ButterworthFilter highPass(AbstractFilter::HighPass, 4, float(fs), hpf > 0 ? hpf : 0.0f, hpf);

    // The designs' own cascades, run over the whole channel without a call per sample; a filter
    // that is off passes every sample and is left out.
    std::vector<BiquadCascade> stages;
    if (notch.built)
        stages.push_back(notch.filter);
    if (lowPass.firstBuilt)
        stages.push_back(lowPass.firstStage);
    if (highPass.secondBuilt)
        stages.push_back(highPass.secondStage);

    QList<float> result = data;
    if (stages.empty() || result.isEmpty())
        return result;
    std::vector<BiquadCascade*> chain;
    for (BiquadCascade& stage : stages)
        chain.push_back(&stage);
    float* values = result.data();
    BiquadCascade::run(chain, values, values, result.size());
    return result;
}
