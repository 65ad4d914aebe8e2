/*
 * Turns raw input rows into the current stack, one scaled difference per montage channel.
 */
#include "classifier/datasource.h"

DataSource::DataSource() = default;

DataSource::DataSource(double stackSeconds, int samplingRate, QList<DataSource::Channel> channels, QObject* parent)
    : QThread(parent)
    , m_stackLength(stackSeconds)
    , m_samplingRate(samplingRate)
    , m_channels(channels)
{
    // Queued signals look up argument types by name, so the QVector spellings are registered as
    // well.
    qRegisterMetaType<QList<QList<double>>>("QVector<QVector<double>>");
    qRegisterMetaType<QList<float>>("QVector<float>");
}

void DataSource::doMontage(QList<QList<double>>& input)
{
    m_currentStack.clear();
    const qsizetype samples = input.isEmpty() ? 0 : input[0].size();
    for (const Channel& channel : m_channels) {
        QList<double> row(samples, 0.0);
        // A channel without a valid active input still yields a row of zeros, keeping rows aligned
        // with m_channels.
        const bool active = channel.g1 >= 0 && channel.g1 < input.size();
        // A reference at input 0 cannot be given: g2 = 0 means none.
        const bool referenced = channel.g2 > 0 && channel.g2 < input.size();
        for (qsizetype j = 0; j < samples && active; ++j) {
            const double a = j < input[channel.g1].size() ? input[channel.g1][j] : 0.0;
            const double b = referenced && j < input[channel.g2].size() ? input[channel.g2][j] : 0.0;
            // Inputs 5 and 2 with scale 0.5 give 1.5; samples missing from a shorter row count as
            // 0.
            row[j] = (a - b) * channel.scale;
        }
        m_currentStack.append(row);
    }
}
