/*
 * Implements matrix arithmetic, class statistics, eigen solvers and linear solving on lists of
 * rows. The functions share no state: each reads its operands and writes to the caller's output,
 * and most outputs are shaped by resizeTo. The statistics build on each other, from Mean through
 * Scatter to the covariances, and MatrixInverse runs MatrixDecompose once and then HelperSolve for
 * each column. Only the general eigen solver and the two converters use Eigen; the Jacobi solver
 * and the LU routines work on the lists themselves.
 */
#include "classifier/matrixoperations.h"

#include "classifier/brantelexception.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>

namespace {

using Matrix = QList<QList<float>>;

int columnsOf(const Matrix& a)
{
    return a.isEmpty() ? 0 : int(a[0].size());
}

// Resizing keeps what lies inside the new shape and fills new places with 0.
void resizeTo(Matrix& m, int rows, int columns)
{
    m.resize(rows);
    for (QList<float>& row : m)
        row.resize(columns);
}

// out = a op b over a's shape; out may be a itself.
template <typename Op>
void elementWise(const Matrix& a, const Matrix& b, Matrix& out, bool resize, Op op)
{
    const int rows = int(a.size());
    const int columns = columnsOf(a);
    if (resize)
        resizeTo(out, rows, columns);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            out[r][c] = op(a[r][c], b[r][c]);
}

void swapRows(Matrix& m, int i, int j)
{
    // Exchanges the two lists' storage, so no entry is copied whatever the row length.
    m[i].swap(m[j]);
}

} // namespace

MatrixOperations::MatrixOperations(QObject* parent)
    : QObject(parent)
{
}

void MatrixOperations::MatrixCreate(unsigned int rows, unsigned int columns, QList<QList<float>>& out)
{
    resizeTo(out, int(rows), int(columns));
}

void MatrixOperations::MatrixDuplicate(const QList<QList<float>>& a, QList<QList<float>>& out)
{
    resizeTo(out, int(a.size()), columnsOf(a));
    for (int r = 0; r < a.size(); ++r)
        for (int c = 0; c < a[r].size(); ++c)
            out[r][c] = a[r][c];
}

void MatrixOperations::MatrixAdd(const QList<QList<float>>& a, const QList<QList<float>>& b,
                                 QList<QList<float>>& out, bool resize)
{
    elementWise(a, b, out, resize, std::plus<float>());
}

void MatrixOperations::MatrixSubstract(const QList<QList<float>>& a, const QList<QList<float>>& b,
                                       QList<QList<float>>& out, bool resize)
{
    elementWise(a, b, out, resize, std::minus<float>());
}

void MatrixOperations::MatrixTranspose(const QList<QList<float>>& a, QList<QList<float>>& out, bool resize)
{
    // An empty matrix leaves out as it was, even when resize is set.
    if (a.isEmpty())
        return;
    const int rows = int(a.size());
    const int columns = columnsOf(a);
    if (resize)
        resizeTo(out, columns, rows);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            out[c][r] = a[r][c];
}

void MatrixOperations::MatrixProduct(const QList<QList<float>>& a, const QList<QList<float>>& b,
                                     QList<QList<float>>& out, bool resize)
{
    const int rows = int(a.size());
    const int inner = int(b.size());
    const int columns = columnsOf(b);
    if (resize)
        resizeTo(out, rows, columns);
    for (int r = 0; r < rows; ++r) {
        QList<float>& o = out[r];
        // The products are summed into the row, so it must start at zero. This clearing is also
        // why out cannot be one of the operands: their entries would be lost before they are read.
        std::fill(o.begin(), o.begin() + columns, 0.0f);
        const QList<float>& ar = a[r];
        // Running along the rows of b inside this loop keeps the reads contiguous. For the row (1,
        // 2) and the column (3, 4) the entry grows from 0 to 3 and then to 11.
        for (int k = 0; k < inner; ++k) {
            const float f = ar[k];
            const QList<float>& bk = b[k];
            for (int c = 0; c < columns; ++c)
                o[c] += f * bk[c];
        }
    }
}

void MatrixOperations::MatrixFromVector(const QList<float>& vector, QList<QList<float>>& out, bool resize)
{
    const int n = int(vector.size());
    if (resize)
        resizeTo(out, n, 1);
    for (int i = 0; i < n; ++i)
        out[i][0] = vector[i];
}

void MatrixOperations::Unitize(const QList<QList<float>>& column, QList<QList<float>>& out)
{
    const int n = int(column.size());
    float sum = 0;
    for (int i = 0; i < n; ++i)
        sum += column[i][0] * column[i][0];
    // The norm is a divisor, so the column needs a nonzero entry. The column (3, 4) has norm 5 and
    // becomes (0.6, 0.8).
    const float norm = std::sqrt(sum);
    resizeTo(out, n, 1);
    for (int i = 0; i < n; ++i)
        out[i][0] = column[i][0] / norm;
}

void MatrixOperations::vecToMatXd(const QList<QList<float>>& matrix, Eigen::MatrixXf& out, bool)
{
    const int rows = int(matrix.size());
    const int columns = columnsOf(matrix);
    // Eigen's resize does not preserve the old entries when the size changes; the loops below
    // write every one.
    out.resize(rows, columns);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            out(r, c) = matrix[r][c];
}

void MatrixOperations::MatXdToVec(const Eigen::MatrixXf& matrix, QList<QList<float>>& out, bool resize)
{
    const int rows = int(matrix.rows());
    const int columns = int(matrix.cols());
    if (resize)
        resizeTo(out, rows, columns);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            out[r][c] = matrix(r, c);
}

void MatrixOperations::Mean(const QList<QList<float>>& data, const QList<int>& labels, int classLabel,
                            QList<QList<float>>& out, bool resize)
{
    const int n = columnsOf(data);
    if (resize)
        resizeTo(out, n, 1);
    int count = 0;
    // Rows without a label, or labels without a row, take no part.
    const int rows = int(std::min(data.size(), labels.size()));
    for (int i = 0; i < rows; ++i) {
        if (labels[i] != classLabel)
            continue;
        ++count;
        for (int j = 0; j < n; ++j)
            out[j][0] += data[i][j];
    }
    // The class must occur at least once, as count is the divisor. The rows (1, 2) and (3, 6) sum
    // to (4, 8) and give the mean (2, 4).
    for (int j = 0; j < n; ++j)
        out[j][0] /= float(count);
}

void MatrixOperations::Scatter(const QList<QList<float>>& data, const QList<int>& labels, int classLabel,
                               QList<QList<float>>& out)
{
    const int n = columnsOf(data);
    Matrix mean;
    // The mean goes into a fresh list because Mean adds to what it finds.
    Mean(data, labels, classLabel, mean, true);
    resizeTo(out, n, n);
    QList<float> d(n);
    const int rows = int(std::min(data.size(), labels.size()));
    for (int i = 0; i < rows; ++i) {
        if (labels[i] != classLabel)
            continue;
        // For the rows (1, 2) and (3, 6) the deviations are (-1, -2) and (1, 2), and the scatter
        // becomes 2 4 / 4 8.
        for (int j = 0; j < n; ++j)
            d[j] = data[i][j] - mean[j][0];
        // The outer product d dT, added entry by entry.
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c)
                out[r][c] = out[r][c] + d[r] * d[c];
    }
}

void MatrixOperations::ScatterWithin(const QList<QList<float>>& data, const QList<int>& labels,
                                     QList<QList<float>>& out)
{
    Matrix s0;
    Matrix s1;
    // A class without rows contributes a zero matrix, since its mean is read only for matching
    // rows.
    Scatter(data, labels, 0, s0);
    Scatter(data, labels, 1, s1);
    MatrixAdd(s0, s1, out, true);
}

void MatrixOperations::ClassCovariance(const QList<QList<float>>& data, const QList<int>& labels, int classLabel,
                                       bool population, QList<QList<float>>& out)
{
    Matrix scatter;
    Scatter(data, labels, classLabel, scatter);
    // This counts over the whole label list, while Scatter stops at the shorter of data and
    // labels, so both must have the same length for the divisor to fit.
    const int count = int(labels.count(classLabel));
    // The sample form divides by one less and so needs at least two rows. A scatter entry of 2
    // from two rows gives 1 for the population and 2 for the sample.
    const float divisor = population ? float(count) : float(count - 1);
    resizeTo(out, int(scatter.size()), columnsOf(scatter));
    for (int r = 0; r < scatter.size(); ++r)
        for (int c = 0; c < scatter[r].size(); ++c)
            out[r][c] = scatter[r][c] / divisor;
}

void MatrixOperations::Covariance(const QList<QList<float>>& data, bool population, QList<QList<float>>& out)
{
    // Giving every row the same label lets Scatter cover the whole data set. It adds to out, so
    // out must come in empty.
    const QList<int> oneClass(data.size(), 0);
    Scatter(data, oneClass, 0, out);
    const int count = int(data.size());
    const float divisor = population ? float(count) : float(count - 1);
    for (QList<float>& row : out)
        for (float& v : row)
            v /= divisor;
}

float MatrixOperations::triuSq(const QList<QList<float>>& a)
{
    const int n = int(a.size());
    float sum = 0;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n && j < a[i].size(); ++j)
            sum += a[i][j] * a[i][j];
    return std::sqrt(sum);
}

void MatrixOperations::jacobiEigenValue(QList<QList<float>>& a, int maxSweeps, QList<QList<float>>* vectors,
                                        QList<float>* values)
{
    const int n = int(a.size());
    Matrix v;
    resizeTo(v, n, n);
    // Starts as the identity; each rotation applied to a is applied to v too, which turns its
    // columns into the eigenvectors.
    for (int i = 0; i < n; ++i)
        v[i][i] = 1;
    QList<float> d(n);
    QList<float> b(n);
    QList<float> z(n, 0.0f);
    // d holds the current eigenvalue estimates, b their values at the start of the sweep and z the
    // changes gathered during it. The diagonal of a is read only here and not updated afterwards.
    for (int i = 0; i < n; ++i)
        d[i] = b[i] = a[i][i];

    // With tau = s / (1 + c) this equals x' = c x - s y and y' = s x + c y, written as corrections
    // to the old values to lose less precision.
    auto rotate = [](float& x, float& y, float s, float tau) {
        const float gx = x;
        const float hy = y;
        x = gx - s * (hy + gx * tau);
        y = hy + s * (gx - hy * tau);
    };

    for (int sweep = 0; sweep < maxSweeps; ++sweep) {
        // Only entries of at least this size are rotated in the sweep, so the work goes to the
        // large ones first. A threshold of exactly zero means that the upper triangle is gone and
        // the matrix is diagonal.
        const float thr = triuSq(a) / (4.0f * float(n));
        if (thr == 0.0f)
            break;
        for (int p = 0; p < n - 1; ++p) {
            for (int q = p + 1; q < n; ++q) {
                const float g = 10.0f * std::fabs(a[p][q]);
                // After four sweeps an entry too small to change either diagonal value in float
                // arithmetic, even ten times enlarged, is set to zero without a rotation.
                if (sweep >= 4 && std::fabs(d[p]) + g == std::fabs(d[p]) && std::fabs(d[q]) + g == std::fabs(d[q])) {
                    a[p][q] = 0;
                    continue;
                }
                if (std::fabs(a[p][q]) < thr)
                    continue;
                float h = d[q] - d[p];
                float t;
                // t is the tangent of the rotation angle that removes a[p][q]. When h dwarfs the
                // entry, the quotient is accurate enough and theta need not be squared. Otherwise
                // the smaller root of t^2 + 2 theta t - 1 = 0 is taken, which keeps the angle
                // within 45 degrees.
                if (std::fabs(h) + g == std::fabs(h)) {
                    t = a[p][q] / h;
                } else {
                    const float theta = 0.5f * h / a[p][q];
                    t = 1.0f / (std::fabs(theta) + std::sqrt(theta * theta + 1.0f));
                    if (theta < 0)
                        t = -t;
                }
                const float c = 1.0f / std::sqrt(t * t + 1.0f);
                const float s = t * c;
                const float tau = s / (1.0f + c);
                // h now becomes the amount moved from one eigenvalue to the other. For 2 1 / 1 2
                // theta is 0 and t is 1, so h is 1 and d changes from (2, 2) to (1, 3).
                h = t * a[p][q];
                z[p] -= h;
                z[q] += h;
                d[p] -= h;
                d[q] += h;
                a[p][q] = 0;
                // Only the upper triangle is kept up to date, so the entries paired by the
                // rotation lie in three ranges: above row p, between p and q, and right of q. Each
                // loop picks the indices that stay above the diagonal.
                for (int j = 0; j < p; ++j)
                    rotate(a[j][p], a[j][q], s, tau);
                for (int j = p + 1; j < q; ++j)
                    rotate(a[p][j], a[j][q], s, tau);
                for (int j = q + 1; j < n; ++j)
                    rotate(a[p][j], a[q][j], s, tau);
                for (int j = 0; j < n; ++j)
                    rotate(v[j][p], v[j][q], s, tau);
            }
        }
        // Rebuilding d from the sweep's starting values plus the summed changes keeps the rounding
        // errors of the single steps from piling up.
        for (int i = 0; i < n; ++i) {
            b[i] += z[i];
            d[i] = b[i];
            z[i] = 0;
        }
    }

    // Selection sort into ascending order; whole columns of v move along, so column j still
    // belongs to value j.
    for (int i = 0; i < n - 1; ++i) {
        int k = i;
        for (int j = i + 1; j < n; ++j)
            if (d[k] > d[j])
                k = j;
        if (k != i) {
            std::swap(d[i], d[k]);
            for (int j = 0; j < n; ++j)
                std::swap(v[j][i], v[j][k]);
        }
    }
    // Negating an eigenvector leaves it an eigenvector. After the sort, column 0 is the one of the
    // smallest eigenvalue.
    for (int j = 0; j < n; ++j)
        v[j][0] = -v[j][0];

    if (vectors)
        *vectors = v;
    if (values)
        *values = d;
}

void MatrixOperations::calcEigenVectors(const QList<QList<float>>& a, bool sort, int count,
                                        QList<QList<float>>& vectors, QList<float>& values)
{
    const int n = int(a.size());
    if (count < 0)
        count = n;
    Eigen::MatrixXf m(n, n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            m(i, j) = a[i][j];
    Eigen::EigenSolver<Eigen::MatrixXf> solver;
    if (n > 0)
        solver.compute(m, true);
    const Eigen::VectorXcf lambda = n > 0 ? Eigen::VectorXcf(solver.eigenvalues()) : Eigen::VectorXcf();
    // The values are appended, and the size check and the indices below cover the whole list, so
    // it must come in empty. An eigenvalue of -3 is stored, and sorted, as 3.
    for (int i = 0; i < lambda.size(); ++i)
        values.append(std::fabs(lambda(i).real()));

    if (values.size() < count)
        throw BrantelException(QStringLiteral("MatrixOperations::calcEigenVectors code 1004"));
    resizeTo(vectors, count, int(values.size()));

    QList<int> index(values.size());
    std::iota(index.begin(), index.end(), 0);
    // Sorting indices instead of values keeps the link to the solver's columns: the values 2, 5, 3
    // give the order 1, 2, 0.
    if (sort)
        std::sort(index.begin(), index.end(), [&values](int x, int y) { return values[x] > values[y]; });

    // The copy is needed because values is overwritten while it is being read. Only the first
    // count entries are replaced: 2, 5, 3 with a count of 2 becomes 5, 3, 3, so callers must not
    // read past count.
    const QList<float> old = values;
    const Eigen::MatrixXcf e = n > 0 ? Eigen::MatrixXcf(solver.eigenvectors()) : Eigen::MatrixXcf();
    for (int i = 0; i < count; ++i) {
        const int v = index[i];
        values[i] = old[v];
        for (int j = 0; j < old.size() && j < e.rows(); ++j)
            vectors[i][j] = e(j, v).real();
    }
}

void MatrixOperations::MatrixDecompose(const QList<QList<float>>& a, QList<int>& perm, int* toggle,
                                       QList<QList<float>>& lu)
{
    const int n = int(a.size());
    if (n == 0)
        throw BrantelException(QStringLiteral("MatrixOperations::MatrixDecompose code: 1001"));
    lu = a;
    perm.resize(n);
    std::iota(perm.begin(), perm.end(), 0);
    int sign = 1;
    // Rows, permutation and sign must change together. The sign times the product of the diagonal
    // of lu is the determinant of a.
    auto swapIn = [&](int j, int r) {
        swapRows(lu, j, r);
        std::swap(perm[j], perm[r]);
        sign = -sign;
    };
    for (int j = 0; j < n; ++j) {
        // Taking the largest entry of the column as the pivot keeps the multipliers at most 1 in
        // size, which limits rounding errors.
        int pivot = j;
        float largest = std::fabs(lu[j][j]);
        for (int r = j + 1; r < n; ++r) {
            if (std::fabs(lu[r][j]) > largest) {
                largest = std::fabs(lu[r][j]);
                pivot = r;
            }
        }
        if (pivot != j)
            swapIn(j, pivot);
        // With finite entries, a zero left here after the pivot search means that the column holds
        // nothing but zeros from row j down, so the matrix is singular.
        if (lu[j][j] == 0.0f) {
            int other = -1;
            for (int r = n - 1; r > j; --r) {
                if (lu[r][j] != 0.0f) {
                    other = r;
                    break;
                }
            }
            if (other < 0) {
                if (toggle)
                    *toggle = sign;
                throw BrantelException(QStringLiteral("MatrixOperations::MatrixDecompose code: 1000"));
            }
            swapIn(j, other);
        }
        // The multiplier is stored where the eliminated entry was; the ones on the diagonal of L
        // are implied. For 1 2 / 4 6 the rows swap, the multiplier is 0.25 and lu becomes 4 6 /
        // 0.25 0.5 with perm (1, 0) and sign -1, so the determinant is -2.
        for (int i = j + 1; i < n; ++i) {
            lu[i][j] /= lu[j][j];
            for (int k = j + 1; k < n; ++k)
                lu[i][k] -= lu[i][j] * lu[j][k];
        }
    }
    if (toggle)
        *toggle = sign;
}

void MatrixOperations::HelperSolve(const QList<QList<float>>& lu, const QList<float>& b, QList<float>& x)
{
    const int n = int(lu.size());
    if (x.size() < n)
        x.resize(n);
    for (int i = 0; i < n; ++i)
        x[i] = b[i];
    // Forward substitution with L, without a division because its diagonal is 1. b must already be
    // in the row order of perm.
    for (int i = 1; i < n; ++i) {
        float sum = x[i];
        for (int j = 0; j < i; ++j)
            sum -= lu[i][j] * x[j];
        x[i] = sum;
    }
    if (n == 0)
        return;
    // Back substitution with U from the last row up, as each row needs the unknowns after it.
    x[n - 1] /= lu[n - 1][n - 1];
    for (int i = n - 2; i >= 0; --i) {
        float sum = x[i];
        for (int j = i + 1; j < n; ++j)
            sum -= lu[i][j] * x[j];
        x[i] = sum / lu[i][i];
    }
}

void MatrixOperations::MatrixInverse(const QList<QList<float>>& a, QList<QList<float>>& out)
{
    MatrixDuplicate(a, out);
    QList<int> perm;
    int toggle = 1;
    Matrix lu;
    MatrixDecompose(a, perm, &toggle, lu);
    const int n = int(a.size());
    QList<float> b(n);
    QList<float> x;
    for (int i = 0; i < n; ++i) {
        // Column i of the identity in permuted row order. For 1 2 / 4 6 and i = 0, b is (0, 1) and
        // the solution (-3, 2) is the first column of the inverse.
        for (int k = 0; k < n; ++k)
            b[k] = perm[k] == i ? 1.0f : 0.0f;
        HelperSolve(lu, b, x);
        for (int k = 0; k < n; ++k)
            out[k][i] = x[k];
    }
}
