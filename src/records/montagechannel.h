#pragma once

#include <QString>

// One displayed channel of a montage: a raw channel, optionally minus a reference, scaled and shifted.
struct MontageChannel
{
    MontageChannel() = default;
    MontageChannel(QString name, int g1, int g2, double lpf, double hpf, double bsf, double scale,
                   double visualScale, double offset);

    qint32 g1 = -1;
    qint32 g2 = -1;
    double lpf = 0;
    qint32 lpfOrder = 4;
    double hpf = 0;
    qint32 hpfOrder = 4;
    double bsf = 0;
    double bsf2 = 0;
    double scale = 1;
    double visualScale = 1;
    double offset = 0;
    QString name;
    QString color;
    qint32 filterType = 1;
};
