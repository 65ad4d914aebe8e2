#pragma once

// Shared by the record tests: the independent Python reader and a builder of raw EDF/BDF bytes.

#include <QByteArray>
#include <QJsonArray>
#include "testfolders.h"
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <cmath>

#include "childprocess.h"
#include "fixtures.h"

namespace recordtest {

using sigmoratest::fixturesDir;

// Runs tests/records/edfcheck.py on a file, without the samples where `samples` is false; an empty object when
// the script fails.
inline QJsonObject independentRead(const QString& path, QString* error = nullptr, bool samples = true)
{
    ChildProcess p;
    QStringList arguments{SIGMORA_TEST_SOURCE_DIR + QStringLiteral("/edfcheck.py"), path};
    if (!samples)
        arguments << QStringLiteral("--no-samples");
    if (!p.start(QStringLiteral(SIGMORA_PYTHON), arguments)
        || !p.waitForFinished(120000) || p.exitCode() != 0) {
        if (error)
            *error = QString::fromUtf8(p.readAllStandardError());
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// An annotation's onset in microseconds from the first sample of a record the independent reader read, as EDF+
// counts it: the TAL's onset runs from the header's whole second, and the first record's time stamp says how far
// into that second the record starts.
inline qint64 onsetFromStartUs(const QJsonObject& record, const QJsonObject& tal)
{
    const QJsonArray first = record.value("tals").toArray().first().toArray().first().toArray();
    const double start = first.isEmpty() ? 0.0 : first.first().toObject().value("onset").toString().toDouble();
    return std::llround((tal.value("onset").toString().toDouble() - start) * 1e6);
}

// Runs a script of tests/records with arguments and parses what it prints as JSON. Sets *missing when the
// script says (exit code 3) that a module it needs, such as MNE, is not installed.
inline QJsonObject runScript(const char* script, const QStringList& arguments, bool* missing = nullptr,
                             QString* error = nullptr)
{
    ChildProcess p;
    const bool ended = p.start(QStringLiteral(SIGMORA_PYTHON),
                               QStringList{SIGMORA_TEST_SOURCE_DIR + QStringLiteral("/") + script} + arguments)
                       && p.waitForFinished(120000);
    if (missing)
        *missing = ended && p.exitCode() == 3;
    if (!ended || p.exitCode() != 0) {
        if (error)
            *error = QString::fromUtf8(p.readAllStandardError());
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// Channel labels "Ch1" to "ChN".
inline QStringList labels(int n)
{
    QStringList l;
    for (int i = 0; i < n; i++)
        l << QString("Ch%1").arg(i + 1);
    return l;
}

// channel-major block: channel c, sample k of the whole recording
inline QList<QList<float>> block(int channels, int start, int n)
{
    QList<QList<float>> b(channels);
    for (int c = 0; c < channels; c++)
        for (int k = 0; k < n; k++)
            b[c] << float(100.0 * std::sin(0.01 * (start + k)) + c * 10);
    return b;
}

// A byte literal with its embedded zero bytes, without the terminating one.
template <int N>
QByteArray lit(const char (&s)[N])
{
    return QByteArray(s, N - 1);
}

inline QByteArray padded(QByteArray text, int width)
{
    text = text.left(width);
    return text + QByteArray(width - text.size(), ' ');
}

struct RawSignal
{
    QByteArray label;
    int samples = 10;
    QByteArray physMin = "-100";
    QByteArray physMax = "100";
    QByteArray digMin = "-32768";
    QByteArray digMax = "32767";
    QByteArray transducer;
    QByteArray prefilter;
};

// A whole EDF(+)/BDF(+) file built byte by byte: fields are given as they stand in the header.
struct RawFile
{
    QByteArray version = "0";
    QByteArray patient = "X X X X";
    QByteArray recording = "Startdate 01-FEB-2020 X X X";
    QByteArray startDate = "01.02.20";
    QByteArray startTime = "10.20.30";
    QByteArray reserved = "EDF+C";
    QByteArray duration = "1";
    QList<RawSignal> signalList;
    // per record: the content of each signal, padded with zero bytes to its size
    QList<QList<QByteArray>> records;

    bool bdf() const { return version.startsWith('\xff'); }

    QByteArray bytes() const
    {
        const int n = int(signalList.size());
        QByteArray h;
        h += padded(version, 8);
        h += padded(patient, 80);
        h += padded(recording, 80);
        h += padded(startDate, 8);
        h += padded(startTime, 8);
        h += padded(QByteArray::number(256 * (n + 1)), 8);
        h += padded(reserved, 44);
        h += padded(QByteArray::number(records.size()), 8);
        h += padded(duration, 8);
        h += padded(QByteArray::number(n), 4);
        for (const auto& s : signalList)
            h += padded(s.label, 16);
        for (const auto& s : signalList)
            h += padded(s.transducer, 80);
        for (int i = 0; i < n; i++)
            h += padded("uV", 8);
        for (const auto& s : signalList)
            h += padded(s.physMin, 8);
        for (const auto& s : signalList)
            h += padded(s.physMax, 8);
        for (const auto& s : signalList)
            h += padded(s.digMin, 8);
        for (const auto& s : signalList)
            h += padded(s.digMax, 8);
        for (const auto& s : signalList)
            h += padded(s.prefilter, 80);
        for (const auto& s : signalList)
            h += padded(QByteArray::number(s.samples), 8);
        for (int i = 0; i < n; i++)
            h += QByteArray(32, ' ');
        const int width = bdf() ? 3 : 2;
        for (const auto& rec : records) {
            for (int i = 0; i < n; i++) {
                QByteArray part = i < rec.size() ? rec[i] : QByteArray();
                const int size = signalList[i].samples * width;
                part = part.left(size);
                h += part + QByteArray(size - part.size(), '\0');
            }
        }
        return h;
    }
};

// One ordinary signal of 10 samples and one annotation signal of 60 samples, `records` records,
// each record's time-keeping TAL plus the extra TAL bytes given for it.
inline RawFile plusFile(int records, const QList<QByteArray>& extra = {})
{
    RawFile f;
    RawSignal ordinary;
    ordinary.label = "Fp1";
    RawSignal annot;
    annot.label = "EDF Annotations";
    annot.samples = 60;
    annot.physMin = "-1";
    annot.physMax = "1";
    f.signalList = {ordinary, annot};
    for (int r = 0; r < records; r++) {
        QByteArray samples;
        for (int k = 0; k < 10; k++) {
            const qint16 v = qint16(r * 100 + k);
            samples += char(v & 0xff);
            samples += char((v >> 8) & 0xff);
        }
        QByteArray tal = "+" + QByteArray::number(r) + "\x14\x14";
        tal += '\0';
        if (r < extra.size())
            tal += extra[r];
        f.records.append({samples, tal});
    }
    return f;
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace recordtest
