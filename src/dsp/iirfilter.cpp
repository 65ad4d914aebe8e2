/*
 * Runs a recursive filter either directly from its coefficients or as a cascade of child filters
 * followed by a gain. setDirect normalises the coefficients and clears the histories, which
 * InternalProcess then advances by one sample per call.
 */
#include "dsp/iirfilter.h"

#include <cmath>

IIRFilter::IIRFilter(QList<float>* b, QList<float>* a, QObject* parent)
    : AbstractFilter(IIR, QStringLiteral("IIRFilter"), parent)
{
    QList<float> nb, na;
    // Swapping takes the coefficients over and leaves the caller's lists empty.
    if (b)
        nb.swap(*b);
    if (a)
        na.swap(*a);
    setDirect(nb, na);
}

IIRFilter::IIRFilter(QList<QList<float>>* list, float g, QObject* parent)
    : AbstractFilter(IIR, QStringLiteral("IIRFilter"), parent), gain(g), cascade(true)
{
    if (!list)
        return;
    for (const QList<float>& s : *list) {
        // Each section lists its numerator and then its denominator in equal halves: six values
        // make three and three. The children are owned and deleted in the destructor.
        const qsizetype half = s.size() / 2;
        QList<float> sb = s.mid(0, half);
        QList<float> sa = s.mid(half);
        sections.append(new IIRFilter(&sb, &sa));
    }
}

IIRFilter::~IIRFilter()
{
    qDeleteAll(sections);
}

void IIRFilter::setDirect(QList<float> b, QList<float> a)
{
    // A design without a usable a0 passes samples through rather than dividing by zero.
    const float a0 = a.isEmpty() ? 0.0f : a.first();
    if (b.isEmpty() || a0 == 0.0f || !std::isfinite(a0)) {
        b = {1.0f};
        a = {1.0f};
    }
    const qsizetype len = qMax(b.size(), a.size());
    b.resize(len, 0.0f);
    a.resize(len, 0.0f);
    // Read before the loop, which overwrites a[0] in its first pass.
    const float div = a.first();
    for (qsizetype i = 0; i < len; ++i) {
        b[i] /= div;
        a[i] /= div;
    }
    a[0] = 1.0f;
    numerator = b;
    denominator = a;
    inputHistory.fill(0.0f, len);
    outputHistory.fill(0.0f, len);
    gain = 1.0f;
}

void IIRFilter::Reset()
{
    inputHistory.fill(0.0f);
    outputHistory.fill(0.0f);
    for (IIRFilter* s : sections)
        s->Reset();
}

float IIRFilter::InternalProcess(float x)
{
    if (cascade) {
        for (IIRFilter* s : sections)
            x = s->InternalProcess(x);
        return x * gain;
    }
    const float* b = numerator.constData();
    const float* a = denominator.constData();
    float* xh = inputHistory.data();
    float* yh = outputHistory.data();
    const qsizetype lb = numerator.size();
    const qsizetype la = denominator.size();
    float acc = b[0] * x;
    // Running downwards moves each older value before its slot is overwritten.
    for (qsizetype i = lb - 1; i >= 1; --i) {
        xh[i] = xh[i - 1];
        acc += b[i] * xh[i];
    }
    xh[0] = x;
    for (qsizetype i = la - 1; i >= 1; --i) {
        yh[i] = yh[i - 1];
        acc -= a[i] * yh[i];
    }
    yh[0] = acc;
    return acc;
}
