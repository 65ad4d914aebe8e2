/*
 * Starts an adaptive index and describes it in one line of text. init passes its arguments on to
 * the base normaliser and keeps the ranges and smoothing, which toString then prints beside the
 * levels it reads back from the base.
 */
#include "pipeline/metaindex.h"

#include <QStringList>

void MetaIndex::init(float low, float top, float lowMin, float lowMax, int historySizeLow, float topMin, float topMax,
                     int historySizeTop, int historySize, int smoothing, bool limitTo100)
{
    RhythmNormalizer::init(low, top, lowMin, lowMax, historySizeLow, topMin, topMax, historySizeTop, historySize,
                           smoothing, limitTo100);
    m_lowMin = lowMin;
    m_lowMax = lowMax;
    m_topMin = topMin;
    m_topMax = topMax;
    m_smoothing = smoothing;
}

QString MetaIndex::toString() const
{
    // The minimum and the level get two decimals, the maximum up to six significant digits: a
    // range of 0 to 100 with a level of 12.5 reads "0.00 < 12.50 < 100".
    const auto range = [](float minimum, float level, float maximum) {
        return QString::number(double(minimum), 'f', 2) + QStringLiteral(" < ") + QString::number(double(level), 'f', 2)
               + QStringLiteral(" < ") + QString::number(double(maximum), 'g', 6);
    };
    QStringList parts;
    parts << QStringLiteral("META [") + getName() + QLatin1Char(']');
    parts << QStringLiteral("LOW (") + range(m_lowMin, getLow(), m_lowMax) + QLatin1Char(')');
    parts << QStringLiteral("TOP (") + range(m_topMin, getTop(), m_topMax) + QLatin1Char(')');
    // the normaliser counts its smoothing in one byte
    parts << QStringLiteral("SMOOTH ") + QString::number(quint8(m_smoothing));
    if (isLimitedTo100())
        parts << QStringLiteral("LIMIT TO 100");
    QStringList indexes;
    for (int c : channels)
        indexes << QString::number(c);
    parts << QStringLiteral("CHANNELS: ") + indexes.join(QStringLiteral(", "));
    return parts.join(QStringLiteral("; "));
}
