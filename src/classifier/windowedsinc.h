#pragma once

#include <cmath>
#include <numbers>

namespace classifier {

// The signal at the fractional position t, interpolated over 2 x halfWidth samples around it with a
// Hann-windowed sinc; positions outside 0 ... n - 1 contribute nothing.
inline double windowedSincAt(const float* x, int n, double t, int halfWidth)
{
    double sum = 0;
    for (int k = -halfWidth; k < halfWidth; ++k) {
        const double u = std::round(k + t);
        const double d = u - t;
        const double window = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * (d / (2.0 * halfWidth) + 0.5));
        const double a = std::numbers::pi * d;
        const double sinc = std::fabs(a) < 1e-14 ? 1.0 : std::sin(a) / a;
        if (u >= 0 && u < n)
            sum += x[int(u)] * window * sinc;
    }
    return sum;
}

} // namespace classifier
