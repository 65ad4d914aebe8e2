/*
 * Declares overload sets of numeric and geometric helpers, so callers use one name for the element
 * types and containers on offer. Many functions take a non-const reference although they only read
 * through it, which means a temporary cannot be passed to them. Among the list parameters, only
 * those of multiplyVectorInplace are changed for the caller.
 */
#pragma once

#include <QList>
#include <QPoint>

#include <vector>

// A list of items read like a QList; the toolkit passes points around in one.
template <typename T>
class NList : public QList<T>
{
public:
    using QList<T>::QList;
    // Inherited constructors bring no default one, and the converting constructor below suppresses
    // the implicit one, so it is asked for here.
    NList() = default;
    // Not explicit, so a plain QList converts by itself where an NList is expected.
    NList(const QList<T>& other) : QList<T>(other) {}
};

// cropToMinMax and limit give the same result for the same types; both bounds are allowed values.
int cropToMinMax(int value, int minimum, int maximum);
double cropToMinMax(double value, double minimum, double maximum);
int limit(int value, int minimum, int maximum);
float limit(float value, float minimum, float maximum);
double limit(double value, double minimum, double maximum);

// Taken by value because finding the median sorts the list.
double median(QList<double> values);
float median(QList<float> values);
int median(QList<int> values);
float median(std::vector<float> values);
double median(std::vector<double> values);
double medianParams(QList<double> values, unsigned int position, unsigned int halfWidth);

// On an empty list minimum and maximum keep what the caller put there, so give them a value
// beforehand.
void minmax(std::vector<double>& values, double& minimum, double& maximum);
void minmax(std::vector<float>& values, float& minimum, float& maximum);
void minmax(std::vector<int>& values, int& minimum, int& maximum);
void minmax(QList<double>& values, double& minimum, double& maximum);
void minmax(QList<float>& values, float& minimum, float& maximum);
void minmax(QList<int>& values, int& minimum, int& maximum);

double average(QList<double>& values);
float average(QList<float>& values);
int average(QList<int>& values);
float average(std::vector<float>& values);
double average(std::vector<double>& values);
double sum(QList<double>& values);

// The result has as many entries as the input, whatever the window.
QList<double> smoothenVector(QList<double>& values, int window);
QList<float> smoothenVector(QList<float>& values, int window);
QList<int> smoothenVector(QList<int>& values, int window);
QList<float> multiplyVector(QList<float>& values, float factor);
QList<double> multiplyVector(QList<double>& values, double factor);
void multiplyVectorInplace(QList<float>& values, float factor);
void multiplyVectorInplace(QList<double>& values, double factor);
std::vector<float> stdVectorDoubleToFloat(std::vector<double>& values);
QList<float> convertVectorDoubleToFloat(QList<double>& values);
QList<double> convertVectorFloatToDouble(QList<float>& values);

// Returns the mean; the variance is the sample variance (divisor n - 1). Null outputs are skipped.
double m_d_cko(const QList<double>& values, double* mean, double* variance, double* deviation);
float m_d_cko(const QList<float>& values, float* mean, float* variance, float* deviation);

// Rounds down (not to nearest) to the given number of decimals, 0 ... 10.
double roundTo(double value, int decimals);
float roundTo(float value, int decimals);

double distance(QPoint& a, QPoint& b);
double distanceX(QPoint& a, QPoint& b);
double distanceY(QPoint& a, QPoint& b);
QPoint middlePoint(QPoint& a, QPoint& b);
QPoint deltaPoint(QPoint& a, QPoint& b);
QPoint middlePoint(QList<QPoint>& points);
QPoint middlePoint(NList<QPoint> points);

double powerInt(double x, unsigned int n);
// Both ends are kept, so 0 and 360 stay two different results for the same direction.
double limitAngle360(double angle);
double limitAngle180(double angle);
double limitAngle(double angle, double low, double high);
