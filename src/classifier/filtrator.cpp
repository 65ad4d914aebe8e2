/*
 * Resamples channels to a fixed target rate and, separately, builds a filter chain. The two parts
 * share only the target rate: resample does not run the filters, so whoever wants them applied
 * fetches them through filters().
 */
#include "classifier/filtrator.h"

#include "classifier/windowedsinc.h"
#include "dsp/butterworthfilter.h"
#include "dsp/notchfilter.h"

Filtrator::Filtrator(int targetRate, QObject* parent)
    : QObject(parent)
    , m_targetRate(targetRate)
{
}

void Filtrator::setFilters(int order, int lowPassHz, int highPassHz, int notchAHz, int notchBHz)
{
    // Pointers obtained from filters() before this call dangle afterwards.
    qDeleteAll(m_filters);
    m_filters.clear();
    const float rate = float(m_targetRate);
    if (lowPassHz > 0)
        m_filters.append(new ButterworthFilter(AbstractFilter::LowPass, order, rate, float(lowPassHz),
                                               float(lowPassHz), this));
    if (highPassHz > 0)
        m_filters.append(new ButterworthFilter(AbstractFilter::HighPass, order, rate, float(highPassHz),
                                               float(highPassHz), this));
    if (notchBHz > 0)
        m_filters.append(new NotchFilter(rate, float(notchBHz), 1.0f, this));
    if (notchAHz > 0)
        m_filters.append(new NotchFilter(rate, float(notchAHz), 1.0f, this));
}

QList<QList<float>> Filtrator::resample(QList<QList<float>>* input, int sourceRate, int halfWidth)
{
    QList<QList<float>> out;
    out.reserve(input->size());
    for (const QList<float>& channel : *input) {
        const quint32 length = quint32(channel.size());
        // The division rounds down: 100 samples from 250 to 128 Hz give 12800 / 250 = 51. The
        // product is 32 bits wide, so length times target rate must stay below 2^32.
        const quint32 n = sourceRate > 0 ? quint32(length * quint32(m_targetRate)) / quint32(sourceRate) : 0;
        QList<float> row(n, 0.0f);
        // Without a positive half width the row keeps its n zeros; a source rate of 0 or less
        // gives an empty row.
        if (n > 0 && halfWidth > 0) {
            // Taking the step from the rounded n, here 100 / 51, spreads the points over the whole
            // channel and keeps t below length.
            const double step = double(length) / double(n);
            double t = 0;
            for (quint32 j = 0; j < n; ++j) {
                row[j] = float(classifier::windowedSincAt(channel.constData(), int(length), t, halfWidth));
                t += step;
            }
        }
        out.append(row);
    }
    return out;
}
