/*
 * Walks a raw block position by position, gathers one value per channel and hands that vector to
 * the subclass's processSample, keeping the latest result for lastResult().
 */
#include "classifier/brantelbciprocessing.h"

BrantelBCIProcessing::BrantelBCIProcessing(QObject* parent) : QObject(parent) {}

QList<float> BrantelBCIProcessing::processSamples(QList<QList<float>>& data, QList<int> quality)
{
    Q_UNUSED(quality)
    QList<float> results;
    if (data.isEmpty())
        return results;
    // The first channel sets the length: with lists of 12 and 13 samples, the 13th is ignored.
    const qsizetype n = data.first().size();
    results.reserve(n);
    QList<float> sample(data.size());
    for (qsizetype k = 0; k < n; ++k) {
        // a shorter channel list gives 0 where it has no sample
        for (qsizetype c = 0; c < data.size(); ++c)
            sample[c] = k < data[c].size() ? data[c][k] : 0.0f;
        results << _processSample(sample);
    }
    return results;
}

float BrantelBCIProcessing::_processSample(QList<float>& sample)
{
    m_lastResult = processSample(sample);
    return m_lastResult;
}
