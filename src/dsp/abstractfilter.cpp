/*
 * Runs samples through a filter one at a time, singly, in lists or in raw buffers. The block
 * overloads all end in the single-sample Process, which passes finite values to the subclass's
 * InternalProcess. Samples go in rising index order because the filter's history depends on it;
 * this class itself keeps no sample state.
 */
#include "dsp/abstractfilter.h"

#include <cmath>

AbstractFilter::AbstractFilter(ImpulseResponseEnum kind, const QString& name, QObject* parent)
    : QObject(parent), impulseResponse(kind), name(name)
{
}

float AbstractFilter::Process(float x)
{
    if (!std::isfinite(x))
        return x;
    return InternalProcess(x);
}

void AbstractFilter::Process(QList<float>* in, QList<float>* out, int count)
{
    if (!in || !out)
        return;
    if (count < 0)
        count = int(in->size());
    count = qMin<int>(count, int(in->size()));
    if (count <= 0)
        return;
    // The output only grows: entries past count keep their old values.
    if (out->size() < count)
        out->resize(count, 0.0f);
    // Both lists may be the same object: read each value before writing it.
    const float* src = in->constData();
    if (in == out) {
        float* v = out->data();
        for (int i = 0; i < count; ++i)
            v[i] = Process(v[i]);
        return;
    }
    // The non-const data() detaches out from a buffer it may share with in, so writing here leaves
    // src as it was.
    float* dst = out->data();
    for (int i = 0; i < count; ++i)
        dst[i] = Process(src[i]);
}

void AbstractFilter::Process(QList<float>* list, int count)
{
    if (!list)
        return;
    if (count < 0 || count > list->size())
        count = int(list->size());
    if (count <= 0)
        return;
    Process(list->data(), count);
}

void AbstractFilter::Process(float* values, int count)
{
    if (!values)
        return;
    for (int i = 0; i < count; ++i)
        values[i] = Process(values[i]);
}

void AbstractFilter::Process(float* in, float* out, int count)
{
    if (!in || !out)
        return;
    for (int i = 0; i < count; ++i)
        out[i] = Process(in[i]);
}

void AbstractFilter::Process(float* values, int count, int step)
{
    if (!values || step <= 0)
        return;
    // Here count is the number of samples, not the span: a count of 3 with a step of 2 touches
    // indexes 0, 2 and 4.
    for (int i = 0; i < count; ++i)
        values[qsizetype(i) * step] = Process(values[qsizetype(i) * step]);
}

QList<float> AbstractFilter::Process(const QList<float>& in)
{
    QList<float> out;
    out.resize(in.size());
    for (qsizetype i = 0; i < in.size(); ++i)
        out[i] = Process(in[i]);
    return out;
}
