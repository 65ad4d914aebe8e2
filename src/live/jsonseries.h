#pragma once

#include <QJsonArray>
#include <QList>

// Sample and spectrum series as the live commands send them: two decimals, cut toward zero.
// A value whose hundredfold is not a number or leaves the 32-bit range goes out as null.
QJsonArray serializeVectorFloat(const QList<float>& values);
QJsonArray serializeVectorVectorFloat(const QList<QList<float>>& channels);
// An index value rounded down to two decimals; null as above.
QJsonValue floorToHundredths(double value);
