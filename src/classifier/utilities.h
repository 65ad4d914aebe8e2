#pragma once

#include <QList>
#include <QObject>
#include <QString>

// List statistics, feature standardisation, distances, envelope smoothing, resampling and the
// tab-separated matrix and vector files of the classifier. Median sorts its argument, Add and
// Subtract change theirs; everything else leaves its inputs alone.
class utilities : public QObject
{
    Q_OBJECT
public:
    explicit utilities(QObject* parent = nullptr);

    static float Median(QList<float>& list);
    static int Median(QList<int>& list);
    // -1 for an empty list; of equal maxima the last.
    static int IndexOfMax(const QList<float>& list);
    static float Sum(const QList<float>& list);
    static int Sum(const QList<int>& list);
    static float Min(const QList<float>& list);
    static float Max(const QList<float>& list);
    static float Mean(const QList<float>& list);
    // Sample standard deviation (divisor n - 1).
    static float StdDev(const QList<float>& list);
    static void Add(QList<float>& list, float value);
    static void Subtract(QList<float>& list, float value);

    // Standardises every column of data (rows are samples); means and stds receive what was used.
    // With limit > 0 a value standardised above limit is replaced by its column's mean.
    static QList<QList<float>> normFeatures(const QList<QList<float>>& data, QList<float>& means,
                                            QList<float>& stds, float limit);
    // Both 0 when the sizes differ.
    static float eucDist(const QList<float>& a, const QList<float>& b);
    static float cosineDist(const QList<float>& a, const QList<float>& b);

    // Moving RMS envelope; fewer than 100 samples pass unchanged.
    static void smoothByRMS(QList<float>* input, QList<float>* output, int window);
    static void smoothByRMS(unsigned int count, const float* input, float* output, int window);
    // Windowed-sinc resampling to a new length, in double precision for lists and in float for arrays.
    static void resampleToLen(QList<float>* input, QList<float>* output, int length, int halfWidth);
    static void resampleToLen(unsigned int count, const float* input, float* output, int length, int halfWidth);

    static void saveSomeMat(const QList<QList<float>>& matrix, const QString& path);
    static void saveSomeVec(const QList<float>& vector, const QString& path);
    static void saveSomeVec(const QList<int>& vector, const QString& path);
    // Appends one row per line of values, each multiplied by scale.
    static void loadSomeMat(const QString& path, float scale, QList<QList<float>>& out);
};
