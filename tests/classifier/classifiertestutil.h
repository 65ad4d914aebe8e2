#pragma once

// Shared by the classifier tests: list matrices to and from JSON for the numpy references, a
// repeatable noise source and comparisons that ignore an eigenvector's sign.

#include "classifier/brantelexception.h"
#include "core/clock.h"
#include "dsp/pyreference.h"
#include "records/edfwriter.h"
#include "skips.h"

#include <QJsonArray>
#include <QList>
#include <QTest>

#include <cmath>
#include <functional>

namespace classifiertest {

using Matrix = QList<QList<float>>;

inline QJsonArray toJson(const Matrix& m)
{
    QJsonArray rows;
    for (const QList<float>& row : m)
        rows.append(pyref::toJson(row));
    return rows;
}

inline Matrix toMatrix(const QJsonValue& v)
{
    Matrix m;
    for (const QJsonValue& row : v.toArray()) {
        QList<float> r;
        for (const QJsonValue& x : row.toArray())
            r.append(float(x.toDouble()));
        m.append(r);
    }
    return m;
}

inline QList<float> toFloats(const QJsonValue& v)
{
    QList<float> r;
    for (const QJsonValue& x : v.toArray())
        r.append(float(x.toDouble()));
    return r;
}

// A small linear congruential source: the same numbers on every machine, uniform in [-0.5, 0.5).
class Noise
{
public:
    explicit Noise(quint32 seed) : state(seed) {}
    float next()
    {
        state = state * 1664525u + 1013904223u;
        return float(double(state >> 8) / double(1 << 24) - 0.5);
    }
    Matrix matrix(int rows, int columns, float scale = 1.0f)
    {
        Matrix m(rows, QList<float>(columns));
        for (QList<float>& row : m)
            for (float& x : row)
                x = scale * next();
        return m;
    }

private:
    quint32 state;
};

inline float maxAbsDifference(const QList<float>& a, const QList<float>& b)
{
    if (a.size() != b.size())
        return INFINITY;
    float worst = 0;
    for (int i = 0; i < a.size(); ++i)
        worst = std::max(worst, std::fabs(a[i] - b[i]));
    return worst;
}

inline float maxAbsDifference(const Matrix& a, const Matrix& b)
{
    if (a.size() != b.size())
        return INFINITY;
    float worst = 0;
    for (int i = 0; i < a.size(); ++i)
        worst = std::max(worst, maxAbsDifference(a[i], b[i]));
    return worst;
}

// The largest difference between a and b or between a and -b, whichever is smaller.
inline float signFreeDifference(const QList<float>& a, const QList<float>& b)
{
    QList<float> negated = b;
    for (float& x : negated)
        x = -x;
    return std::min(maxAbsDifference(a, b), maxAbsDifference(a, negated));
}

// |cos| of the angle between two vectors: 1 when they lie on one line, whatever sign and scale.
inline double alignment(const QList<float>& a, const QList<float>& b)
{
    double dot = 0, na = 0, nb = 0;
    for (int i = 0; i < a.size() && i < b.size(); ++i) {
        dot += double(a[i]) * b[i];
        na += double(a[i]) * a[i];
        nb += double(b[i]) * b[i];
    }
    return std::fabs(dot) / std::sqrt(na * nb);
}

// The message of the toolbox exception f throws; empty when it throws none.
inline QString thrownText(const std::function<void()>& f)
{
    try {
        f();
    } catch (const BrantelException& e) {
        return e.whatHappened();
    }
    return {};
}

// Writes a record of whole seconds, one list of microvolts per channel, with the studio's writer.
inline bool writeRecord(const QString& path, const Matrix& channels, int rate)
{
    SteppedClock clock;
    QList<QString> labels;
    for (int c = 0; c < channels.size(); ++c)
        labels.append(QStringLiteral("EEG %1").arg(c + 1));
    EDFWriter writer(path, labels, rate, {}, {}, &clock);
    if (!writer.isFileOpen())
        return false;
    writer.writeData(channels);
    return writer.close(true);
}

// Runs a numpy reference or skips the test when there is no Python here.
#define CLASSIFIER_PYREF(out, body, input)                                                                   \
    if (!pyref::available())                                                                                 \
        SIGMORA_SKIP_MISSING("no reference python");                                                                        \
    QString pyError;                                                                                         \
    const QJsonValue out = pyref::run(body, input, &pyError);                                                \
    QVERIFY2(!out.isNull() && !out.isUndefined(), qPrintable(pyError))

} // namespace classifiertest
