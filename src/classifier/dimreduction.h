#pragma once

#include <QList>
#include <QObject>

class QRandomGenerator;

// The classifier's linear projections: principal components, a two-class discriminant, a
// multi-class Fisher discriminant and independent components. Data hold one sample per row; a
// projection matrix holds one axis per row.
class DimReduction : public QObject
{
    Q_OBJECT
public:
    explicit DimReduction(QObject* parent = nullptr);

    // The covariance axes whose eigenvalues lie between the sorted axes first and last (last < 0:
    // the last one), in ascending eigenvalue order; values is appended to. False, with nothing
    // written, when fewer than two eigenvalues exceed 1e-7.
    static bool TrainPCA(const QList<QList<float>>& data, QList<float>& values, QList<QList<float>>& components,
                         int first, int last);
    static bool TrainPCA(const QList<QList<float>>& data, QList<float>& values, QList<QList<float>>& components,
                         int count);
    // The leading axes, largest first: up to last of them (last < 0: all), fewer when the spectrum
    // has fewer eigenvalues above 1e-5. False, with components unchanged, when there is not one axis.
    static bool TrainPCA(const QList<QList<float>>& data, QList<QList<float>>& components, int last);
    static QList<float> ProcessPCA(const QList<float>& x, const QList<QList<float>>& components);

    // Direction of the two classes 0 and 1 as an n x 1 column.
    static void TrainLDA(const QList<QList<float>>& data, const QList<int>& labels, QList<QList<float>>& out,
                         bool unitize);
    static float ProcessLDA(const QList<float>& x, const QList<QList<float>>& direction);
    // count axes (-1: classes - 1; other negatives: all); data grouped by class. Exceptions of the
    // inverse and the eigen solver reach the caller.
    static void TrainFLD(const QList<QList<float>>& data, const QList<int>& labels, QList<QList<float>>& out,
                         int count);
    // Throws BrantelException for an empty sample or an empty axis matrix.
    static void ProcessFLD(const QList<float>& x, const QList<QList<float>>& axes, QList<float>& out);

    // The first count rows (count < 0: all) of the unmixing matrix of data, one signal per row; data
    // comes back mean-free. Start vectors come from random (the process-wide generator when none).
    static QList<QList<float>> TrainICA(QList<QList<float>>& data, int count, QRandomGenerator* random = nullptr);
    // second . first
    static QList<QList<float>> ProcessICA(const QList<QList<float>>& first, const QList<QList<float>>& second);
};
