#pragma once

#include <QList>
#include <QObject>

// Eigen's dynamic float matrix, declared here so that no header pulls in Eigen's templates.
namespace Eigen {
template <typename Scalar, int Rows, int Cols, int Options, int MaxRows, int MaxCols>
class Matrix;
using MatrixXf = Matrix<float, -1, -1, 0, -1, -1>;
} // namespace Eigen

// Linear algebra of the classifier on plain lists: a matrix is a list of rows, a column vector a
// matrix of n rows of one entry. Shapes are read from the operands (columns from row 0) and never
// checked. Routines taking a resize flag size their output first, keeping what is already inside
// the new shape; without it the output must already have the result's shape.
class MatrixOperations : public QObject
{
    Q_OBJECT
public:
    explicit MatrixOperations(QObject* parent = nullptr);

    static void MatrixCreate(unsigned int rows, unsigned int columns, QList<QList<float>>& out);
    static void MatrixDuplicate(const QList<QList<float>>& a, QList<QList<float>>& out);
    // out may be a itself.
    static void MatrixAdd(const QList<QList<float>>& a, const QList<QList<float>>& b, QList<QList<float>>& out,
                          bool resize);
    static void MatrixSubstract(const QList<QList<float>>& a, const QList<QList<float>>& b,
                                QList<QList<float>>& out, bool resize);
    static void MatrixTranspose(const QList<QList<float>>& a, QList<QList<float>>& out, bool resize);
    // out must be another list than a and b.
    static void MatrixProduct(const QList<QList<float>>& a, const QList<QList<float>>& b, QList<QList<float>>& out,
                              bool resize);
    static void MatrixFromVector(const QList<float>& vector, QList<QList<float>>& out, bool resize);
    static void Unitize(const QList<QList<float>>& column, QList<QList<float>>& out);
    static void vecToMatXd(const QList<QList<float>>& matrix, Eigen::MatrixXf& out, bool flag);
    static void MatXdToVec(const Eigen::MatrixXf& matrix, QList<QList<float>>& out, bool resize);

    // Class statistics over the rows whose label equals the class label. Mean and Scatter add to
    // what out holds; callers pass an empty list.
    static void Mean(const QList<QList<float>>& data, const QList<int>& labels, int classLabel,
                     QList<QList<float>>& out, bool resize);
    static void Scatter(const QList<QList<float>>& data, const QList<int>& labels, int classLabel,
                        QList<QList<float>>& out);
    // Two-class within-class scatter: only the labels 0 and 1 take part.
    static void ScatterWithin(const QList<QList<float>>& data, const QList<int>& labels, QList<QList<float>>& out);
    static void ClassCovariance(const QList<QList<float>>& data, const QList<int>& labels, int classLabel,
                                bool population, QList<QList<float>>& out);
    static void Covariance(const QList<QList<float>>& data, bool population, QList<QList<float>>& out);

    // Square root of the sum of squares of the strictly upper triangle.
    static float triuSq(const QList<QList<float>>& a);
    // Cyclic Jacobi for a symmetric matrix: values ascending, vectors as columns. Rotates the upper
    // triangle of a towards zero.
    static void jacobiEigenValue(QList<QList<float>>& a, int maxSweeps, QList<QList<float>>* vectors,
                                 QList<float>* values);
    // General eigen solver: |Re| of the eigenvalues appended to values, one eigenvector per row of
    // vectors (real parts, unit length, the solver's sign); count < 0 means all. Throws
    // BrantelException when count exceeds the matrix size.
    static void calcEigenVectors(const QList<QList<float>>& a, bool sort, int count, QList<QList<float>>& vectors,
                                 QList<float>& values);
    // Doolittle LU with partial pivoting; perm[k] is the row of a now at row k. Throws
    // BrantelException for an empty or a singular matrix.
    static void MatrixDecompose(const QList<QList<float>>& a, QList<int>& perm, int* toggle,
                                QList<QList<float>>& lu);
    static void HelperSolve(const QList<QList<float>>& lu, const QList<float>& b, QList<float>& x);
    static void MatrixInverse(const QList<QList<float>>& a, QList<QList<float>>& out);
};
