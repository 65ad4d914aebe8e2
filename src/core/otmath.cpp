/*
 * Helpers for numbers, lists and points that keep nothing between calls. Many of the public
 * overloads are one-line wrappers that pick the element type and hand over to a template in the
 * anonymous namespace, so a change to a template reaches every wrapper built on it. The median for
 * int is written out on its own, and multiplying, converting and the point functions have no
 * template behind them. Lists that are empty give zero, except in minmax, which leaves its outputs
 * as they were.
 */
#include "core/otmath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The lower bound is tested first, so reversed bounds still give a defined answer: 5 between 10
// and 0 gives 10, while std::clamp has no defined result there. A NaN fails both comparisons and
// comes back unchanged.
template <typename T>
T clampLowFirst(T value, T minimum, T maximum)
{
    if (value < minimum)
        return minimum;
    if (value > maximum)
        return maximum;
    return value;
}

// Sorts its own copy, which is why the values come by value. An even count gives the mean of the
// two middle values: 1, 2, 3, 10 gives 2.5. T(0.5) would be 0 for an integer type, so this serves
// only float and double.
template <typename T, typename C>
T medianOf(C values)
{
    const qsizetype n = qsizetype(values.size());
    if (n == 0)
        return T(0);
    std::sort(values.begin(), values.end());
    if (n % 2 == 1)
        return values[n / 2];
    return T((values[n / 2 - 1] + values[n / 2]) * T(0.5));
}

// An empty list leaves both outputs untouched. The search starts from the first value and not from
// zero, so a list of only negative numbers gets its true maximum.
template <typename T, typename C>
void minmaxOf(const C& values, T& minimum, T& maximum)
{
    if (values.empty())
        return;
    minimum = values[0];
    maximum = values[0];
    for (const T& v : values) {
        if (v < minimum)
            minimum = v;
        if (v > maximum)
            maximum = v;
    }
}

// The total is kept in T, so the int version drops the fraction: 1 and 2 average to 1.
template <typename T, typename C>
T averageOf(const C& values)
{
    const qsizetype n = qsizetype(values.size());
    if (n == 0)
        return T(0);
    if (n == 1)
        return values[0];
    T total = T(0);
    for (const T& v : values)
        total += v;
    return T(total / T(n));
}

// A moving average that looks forward: entry i is the mean of the values from i to i + window - 1.
// With 1, 2, 3, 4 and a window of 2 the result is 1.5, 2.5, 3.5, 3.5.
template <typename T>
QList<T> smoothen(const QList<T>& values, int window)
{
    const qsizetype n = values.size();
    // A window of one changes nothing, and one as long as the list or longer is not applied: the
    // values come back as they are.
    if (window <= 1 || window >= n)
        return values;
    QList<T> result;
    result.reserve(n);
    for (qsizetype i = 0; i + window <= n; ++i) {
        T total = T(0);
        for (qsizetype k = i; k < i + window; ++k)
            total += values[k];
        result.append(T(total / T(window)));
    }
    // Only n - window + 1 full windows fit, so the last mean is repeated window - 1 times to keep
    // the result as long as the input.
    const T last = result.last();
    for (int k = 0; k < window - 1; ++k)
        result.append(last);
    return result;
}

// Takes one pass for the mean and a second for the squared differences from it. For 2 and 4 the
// mean is 3, the squares add up to 2, and the variance is 2 / 1 = 2.
template <typename T>
T meanAndDeviation(const QList<T>& values, T* mean, T* variance, T* deviation)
{
    const qsizetype n = values.size();
    T m = T(0);
    T var = T(0);
    if (n > 0) {
        T total = T(0);
        for (const T& v : values)
            total += v;
        m = total / T(n);
        // A single value would divide by zero here, so its variance and deviation stay 0.
        if (n > 1) {
            T squares = T(0);
            for (const T& v : values)
                squares += (v - m) * (v - m);
            var = squares / T(n - 1);
        }
    }
    if (mean)
        *mean = m;
    if (variance)
        *variance = var;
    if (deviation)
        *deviation = std::sqrt(var);
    return m;
}

// Moves the angle by whole turns until it lies within the bounds. Both bounds count as inside, so
// with 0 and 360 an angle of 360 stays 360, while 370 becomes 10 and -10 becomes 350.
double wrapAngle(double angle, double low, double high)
{
    // Adding or taking 360 leaves an infinity as it is, so the loops below would never end on one.
    if (!std::isfinite(angle))
        return angle;
    while (angle < low)
        angle += 360.0;
    while (angle > high)
        angle -= 360.0;
    return angle;
}

} // namespace

int cropToMinMax(int value, int minimum, int maximum) { return clampLowFirst(value, minimum, maximum); }
double cropToMinMax(double value, double minimum, double maximum) { return clampLowFirst(value, minimum, maximum); }
int limit(int value, int minimum, int maximum) { return clampLowFirst(value, minimum, maximum); }
float limit(float value, float minimum, float maximum) { return clampLowFirst(value, minimum, maximum); }
double limit(double value, double minimum, double maximum) { return clampLowFirst(value, minimum, maximum); }

// The parameter is already the caller's copy, so it is moved on and sorted there; the caller's own
// list keeps its order.
double median(QList<double> values) { return medianOf<double>(std::move(values)); }
float median(QList<float> values) { return medianOf<float>(std::move(values)); }
float median(std::vector<float> values) { return medianOf<float>(std::move(values)); }
double median(std::vector<double> values) { return medianOf<double>(std::move(values)); }

// Has its own body because T(0.5) in medianOf would be 0 for int. The sum of the two middle values
// is halved as a double and cut toward zero: 1 and 2 give 1.
int median(QList<int> values)
{
    const qsizetype n = values.size();
    if (n == 0)
        return 0;
    std::sort(values.begin(), values.end());
    if (n % 2 == 1)
        return values[n / 2];
    return int((values[n / 2 - 1] + values[n / 2]) * 0.5);
}

// Median of the 2 * halfWidth + 1 values centred on position: position 5 with a half width of 2
// looks at the entries 3 to 7. A window that does not fit wholly inside the list gives 0.0 and is
// not shortened.
double medianParams(QList<double> values, unsigned int position, unsigned int halfWidth)
{
    // Compared in 64 bits, since the sum of two large unsigned values could wrap round and pass
    // the test.
    const quint64 count = quint64(values.size());
    if (halfWidth > position || quint64(position) + halfWidth >= count)
        return 0.0;
    return median(values.mid(qsizetype(position - halfWidth), qsizetype(2 * quint64(halfWidth) + 1)));
}

void minmax(std::vector<double>& values, double& minimum, double& maximum) { minmaxOf<double>(values, minimum, maximum); }
void minmax(std::vector<float>& values, float& minimum, float& maximum) { minmaxOf<float>(values, minimum, maximum); }
void minmax(std::vector<int>& values, int& minimum, int& maximum) { minmaxOf<int>(values, minimum, maximum); }
void minmax(QList<double>& values, double& minimum, double& maximum) { minmaxOf<double>(values, minimum, maximum); }
void minmax(QList<float>& values, float& minimum, float& maximum) { minmaxOf<float>(values, minimum, maximum); }
void minmax(QList<int>& values, int& minimum, int& maximum) { minmaxOf<int>(values, minimum, maximum); }

double average(QList<double>& values) { return averageOf<double>(values); }
float average(QList<float>& values) { return averageOf<float>(values); }
int average(QList<int>& values) { return averageOf<int>(values); }
float average(std::vector<float>& values) { return averageOf<float>(values); }
double average(std::vector<double>& values) { return averageOf<double>(values); }

double sum(QList<double>& values)
{
    double total = 0.0;
    for (double v : values)
        total += v;
    return total;
}

QList<double> smoothenVector(QList<double>& values, int window) { return smoothen(values, window); }
QList<float> smoothenVector(QList<float>& values, int window) { return smoothen(values, window); }
QList<int> smoothenVector(QList<int>& values, int window) { return smoothen(values, window); }

QList<float> multiplyVector(QList<float>& values, float factor)
{
    QList<float> result = values;
    multiplyVectorInplace(result, factor);
    return result;
}

QList<double> multiplyVector(QList<double>& values, double factor)
{
    QList<double> result = values;
    multiplyVectorInplace(result, factor);
    return result;
}

void multiplyVectorInplace(QList<float>& values, float factor)
{
    for (float& v : values)
        v *= factor;
}

void multiplyVectorInplace(QList<double>& values, double factor)
{
    for (double& v : values)
        v *= factor;
}

std::vector<float> stdVectorDoubleToFloat(std::vector<double>& values)
{
    return std::vector<float>(values.begin(), values.end());
}

QList<float> convertVectorDoubleToFloat(QList<double>& values)
{
    QList<float> result;
    result.reserve(values.size());
    for (double v : values)
        result.append(float(v));
    return result;
}

QList<double> convertVectorFloatToDouble(QList<float>& values)
{
    QList<double> result;
    result.reserve(values.size());
    for (float v : values)
        result.append(double(v));
    return result;
}

double m_d_cko(const QList<double>& values, double* mean, double* variance, double* deviation)
{
    return meanAndDeviation(values, mean, variance, deviation);
}

float m_d_cko(const QList<float>& values, float* mean, float* variance, float* deviation)
{
    return meanAndDeviation(values, mean, variance, deviation);
}

// Scales, floors and scales back: 2.789 with two decimals gives 2.78, and -1.25 with one decimal
// gives -1.3, as floor goes down and not toward zero. The limit below applies to the scaled
// number, so with five decimals a value of 30000 is already returned unrounded.
double roundTo(double value, int decimals)
{
    const int d = std::clamp(decimals, 0, 10);
    const double scale = std::pow(10.0, d);
    const double scaled = std::floor(value * scale);
    // Beyond 32 bits the value is left as it is rather than wrapped.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 2147483648.0)
        return value;
    return double(qint32(scaled)) / scale;
}

float roundTo(float value, int decimals)
{
    return float(roundTo(double(value), decimals));
}

double distance(QPoint& a, QPoint& b)
{
    const int dx = a.x() - b.x();
    const int dy = a.y() - b.y();
    return std::sqrt(double(dx * dx + dy * dy));
}

double distanceX(QPoint& a, QPoint& b) { return std::abs(double(a.x() - b.x())); }
double distanceY(QPoint& a, QPoint& b) { return std::abs(double(a.y() - b.y())); }
// The integer halves are cut toward zero: x values of 1 and 4 give 2.
QPoint middlePoint(QPoint& a, QPoint& b) { return QPoint((a.x() + b.x()) / 2, (a.y() + b.y()) / 2); }
QPoint deltaPoint(QPoint& a, QPoint& b) { return QPoint(a.x() - b.x(), a.y() - b.y()); }

// The sums are kept as doubles, so many large coordinates do not overflow; the mean is then cut
// toward zero. An empty list gives the point (0, 0).
QPoint middlePoint(QList<QPoint>& points)
{
    if (points.isEmpty())
        return QPoint();
    double x = 0.0;
    double y = 0.0;
    for (const QPoint& p : points) {
        x += p.x();
        y += p.y();
    }
    const double n = double(points.size());
    return QPoint(int(x / n), int(y / n));
}

QPoint middlePoint(NList<QPoint> points)
{
    // The reference to the base type selects the QList overload. Passing points directly would
    // match this function again and recurse without end.
    QList<QPoint>& list = points;
    return middlePoint(list);
}

// Multiplies n - 1 times, so the cost grows with n. Any x to the power 0 is 1, zero included.
double powerInt(double x, unsigned int n)
{
    if (n == 0)
        return 1.0;
    double result = x;
    for (unsigned int i = 1; i < n; ++i)
        result *= x;
    return result;
}

double limitAngle360(double angle) { return wrapAngle(angle, 0.0, 360.0); }
double limitAngle180(double angle) { return wrapAngle(angle, -180.0, 180.0); }
double limitAngle(double angle, double low, double high) { return wrapAngle(angle, low, high); }
