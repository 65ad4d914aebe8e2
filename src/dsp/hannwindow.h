#pragma once

#include <QtGlobal>

#include <vector>

// The periodic Hann window, the taper of both spectrum analysers.
class HannWindow
{
public:
    // w[i] = 0.5 (1 - cos(2 pi i / length)) for i = 0 .. count - 1; the length need not be whole.
    static std::vector<double> weights(double length, qsizetype count);
};
