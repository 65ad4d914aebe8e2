#pragma once

// Runs a short numpy/scipy script as an independent reference. The script reads one JSON
// document from stdin (variable `inp`) and assigns its answer to `out`, which is printed as JSON.

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QString>

#include <cmath>

namespace pyref {

inline bool available()
{
    return QFile::exists(QStringLiteral(SIGMORA_PYTHON));
}

inline QJsonValue run(const QString& body, const QJsonValue& input, QString* error = nullptr)
{
    const QString script = QStringLiteral(
        "import sys, json\n"
        "import numpy as np\n"
        "from scipy import signal\n"
        "inp = json.loads(sys.stdin.read())\n"
        "out = None\n") + body + QStringLiteral(
        "\nprint(json.dumps(out))\n");
    QProcess p;
    p.start(QStringLiteral(SIGMORA_PYTHON), {QStringLiteral("-c"), script});
    if (!p.waitForStarted(10000)) {
        if (error)
            *error = QStringLiteral("python did not start");
        return {};
    }
    // Anything that is neither an array nor an object is sent as an empty object.
    QJsonDocument doc = input.isArray() ? QJsonDocument(input.toArray()) : QJsonDocument(input.toObject());
    p.write(doc.toJson(QJsonDocument::Compact));
    // The script's stdin.read() returns only at end of input, so without this both sides wait
    // until the timeout.
    p.closeWriteChannel();
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        if (error)
            *error = QString::fromUtf8(p.readAllStandardError());
        return {};
    }
    const QByteArray text = p.readAllStandardOutput();
    // The wrapper object lets a bare number or null parse too. A printed NaN is not JSON and gives
    // an undefined value.
    const QJsonDocument answer = QJsonDocument::fromJson("{\"v\":" + text.trimmed() + "}");
    return answer.object().value(QStringLiteral("v"));
}

template<typename T>
inline QJsonArray toJson(const QList<T>& values)
{
    QJsonArray a;
    for (const T& v : values)
        a.append(double(v));
    return a;
}

inline QList<double> toDoubles(const QJsonValue& v)
{
    QList<double> r;
    for (const QJsonValue& x : v.toArray())
        r.append(x.toDouble());
    return r;
}

} // namespace pyref
