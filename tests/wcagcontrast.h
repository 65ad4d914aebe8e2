#pragma once

#include <QColor>

#include <algorithm>
#include <cmath>

namespace sigmoratest {

// Contrast as the web's accessibility guidelines define it, from the relative luminance of sRGB, worked here from
// their formula rather than taken from the studio's own.
inline double wcagContrast(const QColor& a, const QColor& b)
{
    auto channel = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    auto luminance = [&](const QColor& c) {
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double x = luminance(a) + 0.05;
    const double y = luminance(b) + 0.05;
    return std::max(x, y) / std::min(x, y);
}

} // namespace sigmoratest
