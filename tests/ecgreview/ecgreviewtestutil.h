#pragma once

// Helpers of the ECG review tests: ECG records with known beats, the shell's prompts answered by the test,
// the files handed to the desktop, and Python as the outside reader.

#include "core/apphelper.h"
#include "records/edfwriter.h"
#include "shell/ui/studioprompts.h"
#include "testfolders.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <cmath>
#include <functional>
#include <random>

namespace ecgreviewtest {

// Beats at the given R times (seconds): R and T waves in microvolts, with a second channel of small noise
// unless `channels` is 1. From `noisyFrom` seconds on every beat sits in half a second of 15 Hz muscle-like noise.
inline bool writeEcg(const QString& path, double fs, const QList<double>& rTimes, double seconds, int channels = 2,
                     double noisyFrom = -1)
{
    const qsizetype n = qsizetype(fs * seconds);
    QList<float> ecg(n, 0.0f);
    QList<float> other(n, 0.0f);
    std::mt19937 rng(5);
    std::normal_distribution<float> noise(0.0f, 3.0f);
    for (double r : rTimes) {
        for (qsizetype i = std::max<qsizetype>(0, qsizetype((r - 0.2) * fs)); i < std::min(n, qsizetype((r + 0.5) * fs)); ++i) {
            const double t = double(i) / fs - r;
            ecg[i] += float(1000 * std::exp(-0.5 * std::pow(t / 0.01, 2))
                            + 250 * std::exp(-0.5 * std::pow((t - 0.3) / 0.04, 2)));
            if (noisyFrom >= 0 && r >= noisyFrom && std::abs(t) < 0.25)
                ecg[i] += float(400 * std::sin(2 * M_PI * 15 * t));
        }
    }
    for (float& v : other)
        v = noise(rng);
    // the ECG, then "Other" and, for more leads, "Lead 3" on: noise beside the first
    QList<QString> labels{QStringLiteral("ECG")};
    QList<QList<float>> data{ecg};
    for (int c = 1; c < channels; ++c) {
        labels.append(c == 1 ? QStringLiteral("Other") : QStringLiteral("Lead %1").arg(c + 1));
        data.append(other);
    }
    EDFWriter writer(path, labels, int(fs));
    if (!writer.open())
        return false;
    writer.writeData(data);
    return writer.close();
}

// Beats every `interval` seconds from `first`, with a slow wobble so the intervals differ.
inline QList<double> beats(double first, double interval, int count)
{
    QList<double> t;
    for (int i = 0; i < count; ++i)
        t.append(first + i * interval + 0.02 * std::sin(i * 0.7));
    return t;
}

// The test's documents folder, made, with a trailing "/": a record outside the studio's folders (a test's own
// folder, with no studio model) has its exports proposed there.
inline QString documents()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QDir().mkpath(folder);
    return folder + QLatin1Char('/');
}

inline QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline QString pythonPath()
{
    return QStringLiteral(SIGMORA_PYTHON);
}

inline bool pythonAvailable()
{
    return QFile::exists(pythonPath());
}

// Runs a Python program with arguments; its standard output, or empty with the error in `error`.
inline QString python(const QString& program, const QStringList& arguments = {}, QString* error = nullptr)
{
    QProcess p;
    p.start(pythonPath(), QStringList{QStringLiteral("-c"), program} + arguments);
    if (!p.waitForStarted(10000) || !p.waitForFinished(120000))
        return {};
    if (p.exitCode() != 0) {
        if (error)
            *error = QString::fromUtf8(p.readAllStandardError());
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Runs a command line tool; its standard output, or empty when it is missing or failed.
inline QString tool(const QString& program, const QStringList& arguments, int* code = nullptr)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForStarted(10000) || !p.waitForFinished(120000)) {
        if (code)
            *code = -1;
        return {};
    }
    if (code)
        *code = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Questions answered by the test, messages kept.
class Prompts : public StudioPrompts
{
public:
    QStringList warnings;
    QStringList questions;
    bool confirmAnswer = true;
    SaveTarget saveAnswer;
    QString lastCaption;
    QString lastProposed;
    QString lastFilter;
    QString lastSelectedFilter;
    QString openAnswer;
    QString openFolder;
    int saves = 0;

    void warning(const QString& text, const QString&) override { warnings << text; }
    bool confirm(const QString& text, const QString&, const QString&) override
    {
        questions << text;
        return confirmAnswer;
    }
    QString openFileName(QWidget*, const QString&, const QString&) override { return openAnswer; }
    QString openFileNameIn(QWidget*, const QString&, const QString& folder, const QString&) override
    {
        openFolder = folder;
        return openAnswer;
    }
    SaveTarget askSaveFileName(QWidget*, const QString& caption, const QString& proposed, const QString& filter,
                               const QString& selected) override
    {
        ++saves;
        lastCaption = caption;
        lastProposed = proposed;
        lastFilter = filter;
        lastSelectedFilter = selected;
        return saveAnswer;
    }
};

// The files the studio hands to the desktop to open.
class Opened : public QObject
{
    Q_OBJECT
public:
    QStringList files;
    void install()
    {
        AppHelper::setDesktopOpener([this](const QUrl& url) {
            open(url);
            return true;
        });
    }
    void uninstall() { AppHelper::setDesktopOpener({}); }
public slots:
    void open(const QUrl& url) { files << url.toLocalFile(); }
};

} // namespace ecgreviewtest
