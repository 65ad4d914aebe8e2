/*
 * Computes the taper weights directly from the formula; a count of 0 or below gives an empty
 * vector.
 */
#include "dsp/hannwindow.h"

#include <algorithm>
#include <cmath>
#include <numbers>

std::vector<double> HannWindow::weights(double length, qsizetype count)
{
    std::vector<double> w(size_t(std::max<qsizetype>(count, 0)));
    for (size_t i = 0; i < w.size(); ++i)
        w[i] = 0.5 * (1.0 - std::cos(2.0 * std::numbers::pi * double(i) / length));
    return w;
}
