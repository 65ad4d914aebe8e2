#pragma once

// Packet cases made by the Python encoders (bleencoders.py) from known samples, read back as JSON.

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "testfolders.h"

// The cases of one kind ("headset" or "belt"), or an empty array when the encoder did not run.
inline QJsonArray encoderCases(const QString& kind, QString* error)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("cases.json");
    QProcess python;
    python.start(SIGMORA_PYTHON, {SIGMORA_TEST_SOURCE_DIR + "/bleencoders.py", kind, out});
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        *error = QString::fromLocal8Bit(python.readAllStandardError());
        return {};
    }
    QFile file(out);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = "no output";
        return {};
    }
    return QJsonDocument::fromJson(file.readAll()).array();
}

// Channels of float samples as the encoder wrote them.
inline QList<QList<double>> channelsOf(const QJsonValue& value)
{
    QList<QList<double>> channels;
    for (const QJsonValue& channel : value.toArray()) {
        QList<double> samples;
        for (const QJsonValue& v : channel.toArray())
            samples.append(v.toDouble());
        channels.append(samples);
    }
    return channels;
}

// Empty when the decoded block equals the expected one within tolerance, else what differs first.
inline QString compareBlocks(const QList<QList<float>>& got, const QList<QList<double>>& want, double tolerance = 1e-6)
{
    if (got.size() != want.size())
        return QString("%1 channels, expected %2").arg(got.size()).arg(want.size());
    for (qsizetype c = 0; c < got.size(); ++c) {
        if (got.at(c).size() != want.at(c).size())
            return QString("channel %1: %2 samples, expected %3").arg(c).arg(got.at(c).size()).arg(want.at(c).size());
        for (qsizetype i = 0; i < got.at(c).size(); ++i)
            if (qAbs(double(got.at(c).at(i)) - want.at(c).at(i)) > tolerance)
                return QString("channel %1 sample %2: %3, expected %4")
                    .arg(c)
                    .arg(i)
                    .arg(double(got.at(c).at(i)), 0, 'g', 12)
                    .arg(want.at(c).at(i), 0, 'g', 12);
    }
    return QString();
}
