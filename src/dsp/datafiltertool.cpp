/*
 * Filters one signal in a single call through a one-channel DataFilterChannels. The filters are
 * built anew each time, so no state passes between calls and consecutive pieces do not join up.
 */
#include "dsp/datafiltertool.h"

#include "dsp/datafilterchannels.h"

DataFilterTool::DataFilterTool(QObject* parent) : QObject(parent)
{
}

QList<float> DataFilterTool::process(QList<float>& data, double fs, float lpf, float hpf, float bsf)
{
    // The filters run over the whole channel without a call per sample.
    QList<float> result = data;
    DataFilterChannels filters(1, fs, lpf, hpf, bsf);
    if (!filters.filters() || result.isEmpty())
        return result;
    // Non-const access detaches the shared copy, leaving the caller's list untouched.
    float* values = result.data();
    filters.process(&values, result.size());
    return result;
}

void DataFilterTool::processInPlace(float* data, qsizetype count, double fs, float lpf, float hpf, float bsf)
{
    DataFilterChannels filters(1, fs, lpf, hpf, bsf);
    if (!filters.filters() || count <= 0)
        return;
    filters.process(&data, count);
}
