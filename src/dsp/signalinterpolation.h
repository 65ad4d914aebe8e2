#pragma once

#include <QList>

// Resamples equally spaced samples to a given number of outputs over the same time span,
// by Catmull-Rom cubic or straight-line interpolation. No filtering.
class SignalInterpolation
{
public:
    enum Kind { Bicubic = 0, Bilinear = 1 };

    SignalInterpolation() = default;

    static QList<double> bicubicInterpolation(const QList<double>& data, int count);
    static QList<double> bilinearInterpolation(const QList<double>& data, int count);
    static QList<float> bicubicInterpolationF(const QList<float>& data, int count);
    static QList<float> bilinearInterpolationF(const QList<float>& data, int count);
    // The value at position x of `size` samples (0 is the first sample, 1.5 halfway from the second to the
    // third), with the same kernels; the cubic takes an edge sample twice where it has no neighbour, and past
    // the last sample that sample holds.
    static double valueAt(const double* data, qsizetype size, double x, Kind kind);
};

// The cubic kernel over four consecutive samples p[0..3], between p[1] (t = 0) and p[2] (t = 1).
double bicubicInterpolate(const double* p, double t);
float bicubicInterpolateF(const float* p, float t);
