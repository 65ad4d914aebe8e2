#pragma once

// A day-long ECG record at 250 Hz with about 100,000 beats whose rate follows the day, its R peaks already
// stored in the record's settings file as a reviewed record has them; shared by the benchmark and the demo.

#include "ecg/experiment.h"
#include "records/edfwriter.h"

#include <QFileInfo>
#include <QList>
#include <QString>

#include <cmath>

namespace dayrecord {

inline QList<double> beatTimes(double seconds)
{
    QList<double> times;
    double t = 0.6;
    int k = 0;
    while (t < seconds - 1) {
        times.append(t * 1000.0);
        const double hour = t / 3600.0;
        // Slower at night, faster by day, with breathing and a little jitter; now and then an early beat.
        const double bpm = 68 + 14 * std::sin(2 * M_PI * (hour - 9) / 24) + 3 * std::sin(2 * M_PI * t / 4.5);
        double rr = 60.0 / bpm * (1 + 0.01 * std::sin(k * 1.7));
        if (k % 997 == 500)
            rr *= 0.65;
        t += rr;
        ++k;
    }
    return times;
}

// Writes the record and its settings file once; the path of the record.
inline QString write(const QString& path, double seconds = 86400, int rate = 250)
{
    if (QFileInfo::exists(path + Experiment::FILE_EXTENSION))
        return path;
    const QList<double> beats = beatTimes(seconds);
    EDFWriter writer(path, QList<QString>{QStringLiteral("ECG")}, rate);
    if (!writer.open())
        return QString();
    QList<float> block(rate);
    qsizetype next = 0;
    for (qint64 s = 0; s < qint64(seconds); ++s) {
        for (int i = 0; i < rate; ++i) {
            const double t = double(s) + double(i) / rate;
            block[i] = float(15 * std::sin(2 * M_PI * 0.2 * t));
        }
        while (next < beats.size() && beats[next] / 1000.0 < double(s) - 1)
            ++next;
        for (qsizetype b = next; b < beats.size() && beats[b] / 1000.0 < double(s + 2); ++b) {
            const double r = beats[b] / 1000.0;
            for (int i = 0; i < rate; ++i) {
                const double d = double(s) + double(i) / rate - r;
                if (d > -0.25 && d < 0.5)
                    block[i] += float(900 * std::exp(-0.5 * std::pow(d / 0.011, 2))
                                      + 200 * std::exp(-0.5 * std::pow((d - 0.28) / 0.045, 2))
                                      - 120 * std::exp(-0.5 * std::pow((d + 0.035) / 0.008, 2)));
            }
        }
        writer.writeData(rate, block.constData());
    }
    if (!writer.close(true))
        return QString();
    Experiment stored(path, true);
    stored.setPeaks(beats);
    return path;
}

} // namespace dayrecord
