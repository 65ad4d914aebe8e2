/*
 * Turns one index value into its display text, ruling out the unprintable ones first.
 */
#include "ecg/stat.h"

#include <cmath>

QString Stat::textValue(int precision) const
{
    const double v = value;
    if (!std::isfinite(v) || v < 0.0 || v >= 2147483648.0)
        return QStringLiteral("-");
    if (isInteger)
        return QString::number(qint64(std::trunc(v + 0.5)));
    // Cut, not rounded: 1234.9 shows as 1234.
    if (v > 1000.0)
        return QString::number(qint64(std::floor(v)));
    return QString::number(v, 'f', precision);
}
