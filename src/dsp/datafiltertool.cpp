#include "dsp/datafiltertool.h"

#include "dsp/butterworthfilter.h"
#include "dsp/notchfilter.h"

#include <memory>
#include <vector>

DataFilterTool::DataFilterTool(QObject* parent) : QObject(parent)
{
}

QList<float> DataFilterTool::process(QList<float>& data, double fs, float lpf, float hpf, float bsf)
{
    std::vector<std::unique_ptr<AbstractFilter>> chain;
    if (bsf > 0)
        chain.push_back(std::make_unique<NotchFilter>(float(fs), bsf, 1.0f));
    if (lpf > 0)
        chain.push_back(std::make_unique<ButterworthFilter>(AbstractFilter::LowPass, 4, float(fs), lpf, lpf));
    if (hpf > 0)
        chain.push_back(std::make_unique<ButterworthFilter>(AbstractFilter::HighPass, 4, float(fs), hpf, hpf));

    QList<float> result = data;
    const int count = int(result.size());
    for (auto& filter : chain) {
        QList<float> output(count, 0.0f);
        filter->Process(&result, &output, count);
        result = output;
    }
    return result;
}
