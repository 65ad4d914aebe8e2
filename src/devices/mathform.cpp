/*
 * Samples one curve segment at evenly spaced points from the coefficients given at construction.
 */
#include "devices/mathform.h"

#include <cmath>

MathForm::MathForm(double a_, double b_, double c_, double d_, double w_, double p_, double start, double end)
    : a(a_), b(b_), c(c_), d(d_), w(w_), p(p_), startPercent(start), endPercent(end)
{
}

QList<double> MathForm::gen(int count) const
{
    QList<double> values;
    if (count <= 0)
        return values;
    values.reserve(count);
    // Dividing by count leaves t = 1 out: four samples fall at 0, 0.25, 0.5 and 0.75.
    const double step = 1.0 / count;
    double t = 0.0;
    for (int i = 0; i < count; ++i) {
        values.append(a * t * t + b * t + c + d + d * std::sin(w * t + p));
        t += step;
    }
    return values;
}
