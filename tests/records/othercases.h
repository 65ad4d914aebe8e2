#pragma once

// Files of other writers with signals at several rates, data records with gaps and annotation lists with time
// stamps, written by tests/records/othercases.py, with what an independent reader and numpy find in them.

#include "testfolders.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cmath>
#include <limits>

namespace othercases {

// Writes the cases named ("mixed", "gaps", "stamps"; none: all) into the folder; an empty object on failure.
inline QJsonObject write(const QString& folder, const QStringList& cases = {}, QString* error = nullptr)
{
    QProcess p;
    p.start(QStringLiteral(SIGMORA_PYTHON),
            QStringList{SIGMORA_TEST_SOURCE_DIR + QStringLiteral("/../records/othercases.py"), folder} + cases);
    p.waitForFinished(120000);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (error)
            *error = QString::fromUtf8(p.readAllStandardError());
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// A list of numbers; null reads as NaN.
inline QList<double> numbers(const QJsonValue& value)
{
    QList<double> out;
    for (const QJsonValue& v : value.toArray())
        out << (v.isNull() ? std::numeric_limits<double>::quiet_NaN() : v.toDouble());
    return out;
}

// The largest difference between `got` and the negation of `want` (other writers' samples read back with the
// sign of the studio's own records); NaN only where `want` has NaN, else infinity.
template <typename T>
double worstNegated(const QList<double>& want, const QList<T>& got)
{
    if (want.size() != got.size())
        return std::numeric_limits<double>::infinity();
    double worst = 0;
    for (qsizetype i = 0; i < want.size(); ++i) {
        const bool gap = std::isnan(want[i]);
        if (gap != std::isnan(double(got[i])))
            return std::numeric_limits<double>::infinity();
        if (!gap)
            worst = std::max(worst, std::abs(want[i] + double(got[i])));
    }
    return worst;
}

} // namespace othercases
