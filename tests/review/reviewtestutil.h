#pragma once

// Records for the review tests: written by the studio's own writer, or by the independent Python writer
// beside these tests, and read back by an independent Python reader.

#include "records/edfwriter.h"
#include "testfolders.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cmath>
#include <functional>

namespace reviewtest {

inline QString script(const QString& name)
{
    // The scripts lie beside this header, also for the tests of other areas that use it.
    return SIGMORA_TEST_SOURCE_DIR + QStringLiteral("/../review/") + name;
}

inline QString python(const QStringList& arguments, int* code = nullptr)
{
    QProcess p;
    p.start(QStringLiteral(SIGMORA_PYTHON), arguments);
    p.waitForFinished(120000);
    if (code)
        *code = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

// The studio's writer: value(channel, sample) for `seconds` whole seconds.
inline bool writeRecord(const QString& path, const QStringList& labels, int rate, int seconds,
                        const std::function<float(int, qint64)>& value = {},
                        const QList<std::pair<int, QString>>& annotations = {})
{
    EDFWriter writer(path, labels, rate);
    if (!writer.open())
        return false;
    for (const auto& a : annotations)
        writer.addAnnotation(a.second, a.first);
    QList<float> block(qsizetype(labels.size()) * rate);
    for (int s = 0; s < seconds; ++s) {
        for (int c = 0; c < labels.size(); ++c) {
            for (int i = 0; i < rate; ++i) {
                const qint64 n = qint64(s) * rate + i;
                block[qsizetype(c) * rate + i] = value ? value(c, n) : float(100.0 * std::sin(0.01 * double(n)) + c);
            }
        }
        writer.writeData(rate, block.constData());
    }
    return writer.close(true);
}

// The independent writer: EDF+C or BDF+C (by suffix) with `records` records of `duration` seconds.
inline bool writePythonRecord(const QString& path, const QStringList& labels, int rate, int records, double duration,
                              const QString& annotations = QString())
{
    int code = -1;
    python({script(QStringLiteral("edfplus_write.py")), path, labels.join(QLatin1Char(',')), QString::number(rate),
            QString::number(records), QString::number(duration), annotations},
           &code);
    return code == 0;
}

// The file as the independent reader sees it: {"signals": {label: [µV...]}, "annotations": [[ms, text]...]}.
inline QJsonObject readPython(const QString& path)
{
    return QJsonDocument::fromJson(python({script(QStringLiteral("edf_physical.py")), path}).toUtf8()).object();
}

} // namespace reviewtest
