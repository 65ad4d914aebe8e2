/*
 * Trains linear projections from sample rows and applies them to single samples. The principal
 * component methods go through sortedAxes, while the two discriminants build class means and
 * scatter matrices first. The trained matrices are handed back to the caller, who passes them to
 * the matching Process method; nothing is kept between calls. Samples are projected as given,
 * without subtracting a training mean. TrainICA leaves the work to FastICA, which in turn uses the
 * ranged TrainPCA here for its whitening.
 */
#include "classifier/dimreduction.h"

#include "classifier/brantelexception.h"
#include "classifier/classifierlog.h"
#include "classifier/fastica.h"
#include "classifier/matrixoperations.h"

#include <algorithm>

namespace {

using Matrix = QList<QList<float>>;

// Covariance (divisor: the row count) and its eigen axes by descending eigenvalue.
void sortedAxes(const Matrix& data, Matrix& axes, QList<float>& values)
{
    Matrix covariance;
    MatrixOperations::Covariance(data, true, covariance);
    MatrixOperations::calcEigenVectors(covariance, true, -1, axes, values);
}

int countAbove(const QList<float>& values, float floor)
{
    return int(std::count_if(values.cbegin(), values.cend(), [floor](float v) { return v > floor; }));
}

// The bound between the axes m and m + 1 of the sorted spectrum (below the last one for the last).
float lowerBound(const QList<float>& lambda, int m)
{
    // The callers compare strictly, so the bound must lie below lambda[m]. For the spectrum 5, 3,
    // 1 and m = 1 it is 2, which keeps 5 and 3; for m = 2 there is no neighbour, and 1 - 1 = 0
    // still lets the last axis in.
    const int n = int(lambda.size());
    return m < n - 1 ? (lambda[m] + lambda[m + 1]) * 0.5f : lambda[n - 1] - 1.0f;
}

QList<float> columnTimes(const Matrix& m, const QList<float>& x)
{
    // Gives one dot product per row of m, so x must be as long as those rows.
    Matrix column, product;
    MatrixOperations::MatrixFromVector(x, column, true);
    MatrixOperations::MatrixProduct(m, column, product, true);
    QList<float> out;
    out.reserve(product.size());
    for (const QList<float>& row : product)
        out.append(row[0]);
    return out;
}

} // namespace

DimReduction::DimReduction(QObject* parent)
    : QObject(parent)
{
}

bool DimReduction::TrainPCA(const QList<QList<float>>& data, QList<float>& values, QList<QList<float>>& components,
                            int first, int last)
{
    if (data.isEmpty() || data[0].isEmpty())
        return false;
    const int n = int(data[0].size());
    if (last < 0)
        last = n - 1;
    Matrix axes;
    QList<float> lambda;
    sortedAxes(data, axes, lambda);
    // Index of the last axis above the floor, which relies on the descending order of lambda; the
    // range asked for is cut to it below.
    const int r = countAbove(lambda, 1e-7f) - 1;
    // One significant axis is a failure, not a one-axis result; none at all too.
    if (r <= 0 || first >= n)
        return false;
    const int m = std::min(last, r);
    const float lower = lowerBound(lambda, m);
    // With eigenvalues 5, 3, 1, 0 and the range 1 to 2, upper is 4 and lower 0.5, so the axes of 3
    // and 1 pass. A first beyond m puts upper at or below lower: the call still succeeds, but with
    // no components.
    const float upper = first < 1 ? lambda[0] + 1.0f : (lambda[first - 1] + lambda[first]) * 0.5f;
    components.clear();
    values.reserve(values.size() + n);
    // Walking from the end gives ascending eigenvalues, and appending both lists in one step keeps
    // components and values paired. FastICA::whitenv depends on that pairing.
    for (int i = n - 1; i >= 0; --i) {
        if (lower < lambda[i] && lambda[i] < upper) {
            components.append(axes[i]);
            values.append(lambda[i]);
        }
    }
    return true;
}

bool DimReduction::TrainPCA(const QList<QList<float>>& data, QList<float>& values, QList<QList<float>>& components,
                            int count)
{
    // A count of 0 turns into last = -1, which the ranged overload reads as the whole spectrum.
    return TrainPCA(data, values, components, 0, count - 1);
}

bool DimReduction::TrainPCA(const QList<QList<float>>& data, QList<QList<float>>& components, int last)
{
    qCDebug(lcClassifier) << "TPCA";
    if (data.isEmpty() || data[0].isEmpty())
        return false;
    const int n = int(data[0].size());
    Matrix axes;
    QList<float> lambda;
    sortedAxes(data, axes, lambda);
    const int r = countAbove(lambda, 1e-5f) - 1;
    if (r <= 0)
        return false;
    const int m = std::min(last < 0 ? n - 1 : last, r);
    const float lower = lowerBound(lambda, m);
    const float upper = lambda[0] + 1.0f;
    const int k = int(std::count_if(lambda.cbegin(), lambda.cend(),
                                    [lower, upper](float v) { return lower < v && v < upper; }));
    if (k < 2)
        return false;
    // One axis fewer than the bounds admit is stored: for 5, 3, 1, 0.5 and last = 2, lower is 0.75
    // and k is 3, so the axes of 5 and 3 remain. With k = 1 nothing would be left, hence the
    // failure above.
    components = axes.mid(0, k - 1);
    return true;
}

QList<float> DimReduction::ProcessPCA(const QList<float>& x, const QList<QList<float>>& components)
{
    return columnTimes(components, x);
}

void DimReduction::TrainLDA(const QList<QList<float>>& data, const QList<int>& labels, QList<QList<float>>& out,
                            bool unitize)
{
    Matrix mean0, mean1, difference, within, inverse, w;
    MatrixOperations::Mean(data, labels, 0, mean0, true);
    MatrixOperations::Mean(data, labels, 1, mean1, true);
    MatrixOperations::ScatterWithin(data, labels, within);
    MatrixOperations::MatrixInverse(within, inverse);
    // The direction is the inverse within-class scatter times mean0 - mean1. This order makes the
    // mean of class 0 project higher than that of class 1.
    MatrixOperations::MatrixSubstract(mean0, mean1, difference, true);
    MatrixOperations::MatrixProduct(inverse, difference, w, true);
    if (unitize)
        MatrixOperations::Unitize(w, out);
    else
        out = w;
}

float DimReduction::ProcessLDA(const QList<float>& x, const QList<QList<float>>& direction)
{
    Matrix row;
    // The trained direction is an n x 1 column; as a 1 x n row it yields a single dot product.
    MatrixOperations::MatrixTranspose(direction, row, true);
    const QList<float> value = columnTimes(row, x);
    return value.isEmpty() ? 0.0f : value[0];
}

void DimReduction::TrainFLD(const QList<QList<float>>& data, const QList<int>& labels, QList<QList<float>>& out,
                            int count)
{
    const int n = data.isEmpty() ? 0 : int(data[0].size());
    // Runs of equal labels, in order: the data are expected grouped by class.
    QList<int> classes;
    // Labels 0, 0, 1, 1 give the classes 0, 1. Ungrouped labels such as 0, 1, 0 would give three
    // entries and add class 0 twice to the sums below.
    for (int label : labels)
        if (classes.isEmpty() || classes.last() != label)
            classes.append(label);
    const int c = int(classes.size());
    // Between-class scatter built from c means has a rank of at most c - 1, so further axes would
    // separate nothing.
    if (count == -1)
        count = c - 1;
    else if (count < 0)
        count = n;

    QList<Matrix> means;
    QList<int> sizes;
    Matrix within;
    MatrixOperations::MatrixCreate(unsigned(n), unsigned(n), within);
    Matrix overall;
    MatrixOperations::MatrixCreate(unsigned(n), 1, overall);
    for (int label : classes) {
        Matrix mean, covariance;
        MatrixOperations::Mean(data, labels, label, mean, true);
        MatrixOperations::ClassCovariance(data, labels, label, false, covariance);
        MatrixOperations::MatrixAdd(within, covariance, within, false);
        MatrixOperations::MatrixAdd(overall, mean, overall, false);
        means.append(mean);
        sizes.append(int(labels.count(label)));
    }
    // This is the mean of the class means, so a small class counts as much as a large one here;
    // class sizes enter only as weights of the between-class scatter.
    for (QList<float>& row : overall)
        row[0] /= float(c);

    Matrix between;
    MatrixOperations::MatrixCreate(unsigned(n), unsigned(n), between);
    for (int k = 0; k < c; ++k) {
        Matrix d;
        MatrixOperations::MatrixSubstract(means[k], overall, d, true);
        for (int r = 0; r < n; ++r)
            for (int col = 0; col < n; ++col)
                between[r][col] += float(sizes[k]) * d[r][0] * d[col][0];
    }

    Matrix inverse, product;
    MatrixOperations::MatrixInverse(within, inverse);
    MatrixOperations::MatrixProduct(inverse, between, product, true);
    QList<float> values;
    out.clear();
    MatrixOperations::calcEigenVectors(product, true, count, out, values);
}

void DimReduction::ProcessFLD(const QList<float>& x, const QList<QList<float>>& axes, QList<float>& out)
{
    if (x.isEmpty() || axes.isEmpty())
        throw BrantelException(QStringLiteral("DimReduction::ProcessFLD code: 2000"));
    out = columnTimes(axes, x);
}

QList<QList<float>> DimReduction::TrainICA(QList<QList<float>>& data, int count, QRandomGenerator* random)
{
    Matrix w;
    // All components are estimated whatever count says; it only limits the rows returned. If
    // training stops early, w stays empty and so does the result.
    FastICA::Train(data, &w, nullptr, nullptr, random);
    if (count < 0)
        count = int(data.size());
    return w.mid(0, count);
}

QList<QList<float>> DimReduction::ProcessICA(const QList<QList<float>>& first, const QList<QList<float>>& second)
{
    Matrix out;
    // With the signals as first and the unmixing rows as second, the product holds one source per
    // row.
    MatrixOperations::MatrixProduct(second, first, out, true);
    return out;
}
