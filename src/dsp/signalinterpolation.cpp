/*
 * Reads a curve through equally spaced samples at new positions. The four list methods place
 * output i at i * S / count and differ in kernel and precision, while valueAt reads a single
 * position. The cubic kernels need a neighbour on either side of the interval, so the ends of the
 * data get a case of their own.
 */
#include "dsp/signalinterpolation.h"

#include <algorithm>

double bicubicInterpolate(const double* p, double t)
{
    // The samples 0, 1, 4, 9 at t = 0.5 give 1 + 0.25 * (4 + 0.5 * 2) = 2.25, just as squaring 1.5
    // does.
    return p[1] + 0.5 * t * ((p[2] - p[0]) + t * ((2 * p[0] - 5 * p[1] + 4 * p[2] - p[3]) + t * (3 * (p[1] - p[2]) + p[3] - p[0])));
}

float bicubicInterpolateF(const float* p, float t)
{
    const double p0 = p[0], p1 = p[1], p2 = p[2], p3 = p[3];
    // These two differences are taken in float before widening; taking them in double could change
    // the last bits of the result.
    const double d12 = double(p[1] - p[2]);
    const double d20 = double(p[2] - p[0]);
    const double tt = t;
    return float(p1 + 0.5 * tt * (d20 + tt * ((2 * p0 - 5 * p1 + 4 * p2 - p3) + tt * (3 * d12 + p3 - p0))));
}

QList<double> SignalInterpolation::bicubicInterpolation(const QList<double>& data, int count)
{
    QList<double> result;
    const int S = int(data.size());
    if (S < 2 || count <= 0)
        return result;
    result.reserve(count);
    const double r = double(count) / double(S);
    const double* d = data.constData();
    for (int i = 0; i < count; ++i) {
        // Stretching 4 samples to 8 makes r = 2, so output 3 lies at x = 1.5: k = 1 and t = 0.5.
        const double x = double(i) / r;
        const int k = int(x);
        const double t = x - k;
        // The kernel reads samples k - 1 to k + 2. In the first interval and from S - 2 on, sample
        // k is repeated as it is, where valueAt still interpolates up to the last sample.
        if (k > 0 && k < S - 2)
            result.append(bicubicInterpolate(d + k - 1, t));
        else
            result.append(d[std::clamp(k, 0, S - 1)]);
    }
    return result;
}

QList<double> SignalInterpolation::bilinearInterpolation(const QList<double>& data, int count)
{
    QList<double> result;
    const int S = int(data.size());
    if (S < 2 || count <= 0)
        return result;
    result.reserve(count);
    const double r = double(count) / double(S);
    const double* d = data.constData();
    for (int i = 0; i < count; ++i) {
        const double x = double(i) / r;
        const int k = int(x);
        const double t = x - k;
        // Outputs past the last sample hold it: stretching 4 samples to 8 puts output 7 at 3.5.
        if (k >= 0 && k < S - 1)
            result.append((1 - t) * d[k] + t * d[k + 1]);
        else
            result.append(d[std::clamp(k, 0, S - 1)]);
    }
    return result;
}

QList<float> SignalInterpolation::bicubicInterpolationF(const QList<float>& data, int count)
{
    QList<float> result;
    const int S = int(data.size());
    if (S < 2 || count <= 0)
        return result;
    result.reserve(count);
    const float r = float(count) / float(S);
    const float* d = data.constData();
    for (int i = 0; i < count; ++i) {
        const float x = float(i) / r;
        const int k = int(x);
        const float t = x - float(k);
        if (k > 0 && k < S - 2)
            result.append(bicubicInterpolateF(d + k - 1, t));
        else
            result.append(d[std::clamp(k, 0, S - 1)]);
    }
    return result;
}

QList<float> SignalInterpolation::bilinearInterpolationF(const QList<float>& data, int count)
{
    QList<float> result;
    const int S = int(data.size());
    if (S < 2 || count <= 0)
        return result;
    result.reserve(count);
    const float r = float(count) / float(S);
    const float* d = data.constData();
    for (int i = 0; i < count; ++i) {
        const float x = float(i) / r;
        const int k = int(x);
        const float t = x - float(k);
        if (k >= 0 && k < S - 1) {
            const float tail = t * d[k + 1];
            // Only the second product is formed in float; the sum is rounded once.
            result.append(float((1.0 - double(t)) * double(d[k]) + double(tail)));
        } else {
            result.append(d[std::clamp(k, 0, S - 1)]);
        }
    }
    return result;
}

double SignalInterpolation::valueAt(const double* data, qsizetype size, double x, Kind kind)
{
    if (size <= 0)
        return 0;
    // Written this way round so that NaN also gives the first sample.
    if (!(x > 0))
        return data[0];
    const qsizetype k = qsizetype(x);
    if (k >= size - 1)
        return data[size - 1];
    const double t = x - double(k);
    if (t == 0)
        return data[k];
    if (kind == Bilinear)
        return (1 - t) * data[k] + t * data[k + 1];
    const double p[4] = {data[k > 0 ? k - 1 : 0], data[k], data[k + 1], data[k + 2 < size ? k + 2 : size - 1]};
    return bicubicInterpolate(p, t);
}
