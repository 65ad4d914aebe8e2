#pragma once

// Helpers of the ECG tests: numpy as the independent reference, and the synthetic ECG generator.

#include <QDir>
#include "testfolders.h"
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstring>

namespace ecgtest {

inline bool pythonAvailable()
{
    return QFile::exists(QStringLiteral(SIGMORA_PYTHON));
}

inline QString script(const QString& name)
{
    return SIGMORA_TEST_SOURCE_DIR + "/" + name;
}

// Runs a numpy snippet: it reads `inp` (the JSON input) and assigns its answer to `out`.
inline QJsonValue numpy(const QString& body, const QJsonValue& input, QString* error = nullptr)
{
    const QString program = QStringLiteral("import sys, json\nimport numpy as np\ninp = json.loads(sys.stdin.read())\n"
                                           "out = None\n")
        + body + QStringLiteral("\nprint(json.dumps(out))\n");
    QProcess p;
    p.start(QStringLiteral(SIGMORA_PYTHON), {QStringLiteral("-c"), program});
    if (!p.waitForStarted(10000))
        return {};
    const QJsonDocument doc = input.isArray() ? QJsonDocument(input.toArray()) : QJsonDocument(input.toObject());
    p.write(doc.toJson(QJsonDocument::Compact));
    p.closeWriteChannel();
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        if (error)
            *error = QString::fromUtf8(p.readAllStandardError());
        return {};
    }
    return QJsonDocument::fromJson("{\"v\":" + p.readAllStandardOutput().trimmed() + "}").object().value("v");
}

inline QList<double> doubles(const QJsonValue& v)
{
    QList<double> r;
    for (const QJsonValue& x : v.toArray())
        r.append(x.toDouble());
    return r;
}

template<typename T>
inline QJsonArray json(const QList<T>& values)
{
    QJsonArray a;
    for (const T& v : values)
        a.append(double(v));
    return a;
}

// One synthetic record: samples in microvolts and the true R peaks.
struct Synthetic
{
    double rate = 0;
    QList<float> samples;
    QList<int> peaks;    // sample indices
    QList<double> times; // milliseconds
    QList<int> ectopic;  // indices into peaks
    QString error;
    bool ok() const { return !samples.isEmpty(); }
};

inline Synthetic readSynthetic(const QDir& folder, const QString& name)
{
    Synthetic s;
    QFile f(folder.filePath(name + ".f32"));
    QFile t(folder.filePath(name + ".json"));
    if (!f.open(QIODevice::ReadOnly) || !t.open(QIODevice::ReadOnly)) {
        s.error = QStringLiteral("the generator wrote no files for ") + name;
        return s;
    }
    const QByteArray bytes = f.readAll();
    s.samples.resize(bytes.size() / 4);
    std::memcpy(s.samples.data(), bytes.constData(), size_t(s.samples.size()) * 4);
    const QJsonObject o = QJsonDocument::fromJson(t.readAll()).object();
    s.rate = o.value("rate").toDouble();
    for (const QJsonValue& v : o.value("peaks").toArray())
        s.peaks.append(v.toInt());
    for (const QJsonValue& v : o.value("times").toArray())
        s.times.append(v.toDouble());
    for (const QJsonValue& v : o.value("ectopic").toArray())
        s.ectopic.append(v.toInt());
    return s;
}

// Runs the generator once for every record described (objects with name, rate, bpm, seconds, noise, hum,
// wander, ectopics, seed as synth_ecg.py reads them); the records come back in the same order.
inline QList<Synthetic> synthesize(const QDir& folder, const QJsonArray& records, QString* error = nullptr)
{
    QList<Synthetic> result;
    QProcess p;
    p.start(QStringLiteral(SIGMORA_PYTHON), QStringList{script("synth_ecg.py"), folder.absolutePath()});
    if (!p.waitForStarted(10000))
        return result;
    p.write(QJsonDocument(records).toJson(QJsonDocument::Compact));
    p.closeWriteChannel();
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        if (error)
            *error = QString::fromUtf8(p.readAllStandardError());
        return result;
    }
    for (const QJsonValue& r : records)
        result.append(readSynthetic(folder, r.toObject().value("name").toString()));
    return result;
}

// Beat matching within a tolerance, each true and each detected beat used at most once.
struct Score
{
    int truePositives = 0;
    int truth = 0;
    int detected = 0;
    double sensitivity() const { return truth ? double(truePositives) / truth : 0.0; }
    double predictivity() const { return detected ? double(truePositives) / detected : 0.0; }
};

// Only beats between startMs and endMs are scored.
inline Score score(const QList<double>& truth, const QList<double>& detected, double toleranceMs, double startMs,
                   double endMs)
{
    Score s;
    QList<double> t;
    QList<double> d;
    for (double v : truth)
        if (v >= startMs && v <= endMs)
            t.append(v);
    for (double v : detected)
        if (v >= startMs && v <= endMs)
            d.append(v);
    s.truth = int(t.size());
    s.detected = int(d.size());
    qsizetype j = 0;
    for (double v : t) {
        while (j < d.size() && d[j] < v - toleranceMs)
            ++j;
        if (j < d.size() && std::abs(d[j] - v) <= toleranceMs) {
            ++s.truePositives;
            ++j;
        }
    }
    return s;
}

} // namespace ecgtest
