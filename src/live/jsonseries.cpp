/*
 * Converts series to JSON by scaling each value by 100, dropping the fraction and dividing back; a
 * value that fails the range check becomes null, so an array keeps the length and positions of its
 * input.
 */
#include "live/jsonseries.h"

#include <QJsonValue>

#include <cmath>
#include <limits>

namespace {

constexpr double kIntMin = double(std::numeric_limits<qint32>::min());
constexpr double kIntMax = double(std::numeric_limits<qint32>::max());

// Has to pass before the cast to qint32, because casting NaN or an out-of-range double is
// undefined behaviour.
bool fitsInt(double hundredfold)
{
    return std::isfinite(hundredfold) && hundredfold >= kIntMin && hundredfold <= kIntMax;
}

QJsonValue hundredths(float value)
{
    // the product is taken in single precision, as the values themselves are
    const float hundredfold = value * 100.0f;
    const double truncated = std::trunc(double(hundredfold));
    if (!fitsInt(truncated))
        return QJsonValue(QJsonValue::Null);
    return double(qint32(truncated)) / 100.0;
}

} // namespace

QJsonArray serializeVectorFloat(const QList<float>& values)
{
    QJsonArray array;
    for (float value : values)
        array.append(hundredths(value));
    return array;
}

QJsonArray serializeVectorVectorFloat(const QList<QList<float>>& channels)
{
    QJsonArray array;
    for (const QList<float>& channel : channels)
        array.append(serializeVectorFloat(channel));
    return array;
}

QJsonValue floorToHundredths(double value)
{
    // Rounds down, not toward zero: -1.234 becomes -1.24 here, but -1.23 in a series.
    const double floored = std::floor(value * 100.0);
    if (!fitsInt(floored))
        return QJsonValue(QJsonValue::Null);
    return double(qint32(floored)) / 100.0;
}
