#pragma once

#include "dsp/rhythmnormalizer.h"

#include <QList>
#include <QString>

// One adaptive mental-state index: the normaliser that turns its raw values into 0..100, the channels whose
// rhythms feed it, and how long it has gone without a value.
class MetaIndex : public RhythmNormalizer
{
public:
    MetaIndex() = default;

    // The normaliser's restart; the ranges and the smoothing are kept for toString.
    void init(float low, float top, float lowMin, float lowMax, int historySizeLow, float topMin, float topMax,
              int historySizeTop, int historySize, int smoothing, bool limitTo100);

    // One line for the console: name, learned levels within their ranges, smoothing, cap and channels.
    QString toString() const;

    QList<int> channels;
    QList<MetaIndexResult> samples;
    qint64 noValueSince = -1;
    qint64 noValueTimeout = 1000;

private:
    float m_lowMin = 0;
    float m_lowMax = 100;
    float m_topMin = 0;
    float m_topMax = 100;
    int m_smoothing = 16;
};
