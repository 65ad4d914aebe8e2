#pragma once

#include <QList>

// One segment of the synthetic ECG beat: a·t² + b·t + c + d + d·sin(w·t + p) over t in [0, 1).
class MathForm
{
public:
    MathForm(double a = 0, double b = 0, double c = 0, double d = 0, double w = 0, double p = 0,
             double startPercent = 0, double endPercent = 0);

    QList<double> gen(int count) const;

    double a = 0;
    double b = 0;
    double c = 0;
    double d = 0;
    double w = 0;
    double p = 0;
    double startPercent = 0;
    double endPercent = 0;
};
