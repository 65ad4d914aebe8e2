#pragma once

#include <QList>

// The power spectral density of an RR series in ms²/Hz, the way HRV band powers are defined: each interval placed
// at the time its beat ends, the series resampled evenly at 4 Hz by linear interpolation, its linear trend removed,
// then Welch's mean of Hann-windowed segments of 128 s (the whole series when shorter) overlapping by half, each
// without its mean. A band's power in ms² is the sum of its bins times `step`.
struct RRSpectrum
{
    static constexpr double ResampleRate = 4.0; // Hz
    static constexpr int SegmentLength = 512;   // resampled values

    QList<float> frequencies; // Hz, from 0 to half the resampling rate
    QList<float> density;     // ms²/Hz
    double step = 0.0;        // Hz between two bins

    // Empty for fewer than three intervals or a series shorter than two resampled values.
    static RRSpectrum of(const QList<int>& intervals);
};
