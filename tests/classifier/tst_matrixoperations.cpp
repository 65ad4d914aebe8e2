/*
 * Checks the matrix toolbox: shapes and products, class means and covariances, the inverse through
 * its pivoted decomposition and two eigenvalue solvers. Small integer matrices pin down exact
 * results, output handling and thrown messages, while random data is compared with NumPy, which
 * receives the same matrices as JSON. A matrix is a list of rows with one sample per row. The two
 * solvers differ in layout: the Jacobi solver returns vectors in columns with ascending values,
 * the general one in rows, ordered by magnitude only when asked.
 */
#include "classifier/matrixoperations.h"

#include "classifiertestutil.h"

#include <QJsonObject>
#include <QTest>

using namespace classifiertest;

class TestMatrixOperations : public QObject
{
    Q_OBJECT
private slots:
    void shapesAndProducts();
    void classStatistics();
    void againstNumpy();
    void jacobiWorkedExample();
    void inverse();
    void eigenSolverOrder();
};

void TestMatrixOperations::shapesAndProducts()
{
    Matrix out = {{7}};
    // An empty input leaves the output alone, so the 7 survives. The next call shows that with
    // true the output takes its new shape, from 1 x 1 to 3 x 2.
    MatrixOperations::MatrixTranspose({}, out, true);
    QCOMPARE(out, Matrix({{7}}));

    const Matrix a = {{1, 2, 3}, {4, 5, 6}};
    MatrixOperations::MatrixTranspose(a, out, true);
    QCOMPARE(out, Matrix({{1, 4}, {2, 5}, {3, 6}}));

    Matrix product;
    MatrixOperations::MatrixProduct(a, out, product, true);
    QCOMPARE(product, Matrix({{14, 32}, {32, 77}}));

    // Accumulation into the first operand.
    Matrix sum = a;
    // Output and first operand are the same matrix, and false keeps its contents instead of
    // setting it up anew. The output must then already have the right shape.
    MatrixOperations::MatrixAdd(sum, a, sum, false);
    QCOMPARE(sum, Matrix({{2, 4, 6}, {8, 10, 12}}));
    MatrixOperations::MatrixSubstract(sum, a, sum, false);
    QCOMPARE(sum, a);

    // Resizing keeps what lies inside the new shape.
    Matrix grown = {{5}};
    MatrixOperations::MatrixCreate(2, 2, grown);
    QCOMPARE(grown, Matrix({{5, 0}, {0, 0}}));

    Matrix column;
    MatrixOperations::MatrixFromVector({3, 4}, column, true);
    QCOMPARE(column, Matrix({{3}, {4}}));
    Matrix unit;
    MatrixOperations::Unitize(column, unit);
    QCOMPARE(unit, Matrix({{0.6f}, {0.8f}}));
}

void TestMatrixOperations::classStatistics()
{
    const Matrix data = {{1, 2}, {10, 20}, {3, 6}};
    Matrix mean;
    // Labels need be neither sorted nor start at 0: class 4 owns rows 0 and 2, so the means are (1
    // + 3) / 2 = 2 and (2 + 6) / 2 = 4, returned as a column.
    MatrixOperations::Mean(data, {4, 1, 4}, 4, mean, true);
    QCOMPARE(mean, Matrix({{2}, {4}}));

    Matrix covariance;
    // false divides by n - 1. The deviations are -1 and 1 in both columns, so each entry is (1 +
    // 1) / 1 = 2.
    MatrixOperations::Covariance({{1, 2}, {3, 4}}, false, covariance);
    QCOMPARE(covariance, Matrix({{2, 2}, {2, 2}}));

    // Scatter adds to what out already holds.
    Matrix scatter = {{1, 1}, {1, 1}};
    MatrixOperations::Scatter({{1, 2}, {3, 4}}, {0, 0}, 0, scatter);
    QCOMPARE(scatter, Matrix({{3, 3}, {3, 3}}));

    const Matrix rows = {{1, 0}, {2, 1}, {4, 3}, {0, 5}, {9, 9}, {-7, 3}};
    Matrix population, sample;
    // Label 2 owns four rows, 0, 1, 2 and 5. Dividing by 3 instead of 4 makes the sample
    // covariance 4/3 of the population one, which the loop checks.
    MatrixOperations::ClassCovariance(rows, {2, 2, 2, 0, 1, 2}, 2, true, population);
    MatrixOperations::ClassCovariance(rows, {2, 2, 2, 0, 1, 2}, 2, false, sample);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            QCOMPARE(sample[r][c], population[r][c] * 4.0f / 3.0f);

    // Only the labels 0 and 1 make the within-class scatter.
    Matrix within, withoutOthers;
    MatrixOperations::ScatterWithin(rows, {0, 0, 1, 1, 2, 2}, within);
    MatrixOperations::ScatterWithin(rows.mid(0, 4), {0, 0, 1, 1}, withoutOthers);
    QCOMPARE(within, withoutOthers);
}

// Covariances, class covariances, the inverse and both eigen solvers against numpy on the same inputs.
void TestMatrixOperations::againstNumpy()
{
    Noise noise(41);
    const Matrix data = noise.matrix(40, 6, 3.0f);
    QList<int> labels;
    for (int i = 0; i < data.size(); ++i)
        labels.append(i % 3);
    Matrix square = noise.matrix(6, 6);
    for (int i = 0; i < 6; ++i)
        square[i][i] += 2.0f;

    // A symmetric matrix for the Jacobi solver and a non-symmetric one with real, distinct eigenvalues
    // (a covariance times a diagonal) for the general solver.
    Matrix symmetric;
    MatrixOperations::Covariance(data, false, symmetric);
    Matrix general = symmetric;
    // Scaling column c by c + 1 forms S D with a positive diagonal D. It shares its eigenvalues
    // with the symmetric D^1/2 S D^1/2, so they stay real although the matrix is no longer
    // symmetric.
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c)
            general[r][c] *= float(c + 1);

    QJsonObject in;
    in["data"] = toJson(data);
    in["labels"] = pyref::toJson(labels);
    in["square"] = toJson(square);
    in["symmetric"] = toJson(symmetric);
    in["general"] = toJson(general);
    CLASSIFIER_PYREF(ref, QStringLiteral(
        "x = np.array(inp['data']); y = np.array(inp['labels'])\n"
        "w, v = np.linalg.eigh(np.array(inp['symmetric']))\n"
        "gw, gv = np.linalg.eig(np.array(inp['general']))\n"
        "order = np.argsort(-np.abs(gw.real))\n"
        "out = {'cov': np.cov(x, rowvar=False, bias=False).tolist(),\n"
        "       'covPop': np.cov(x, rowvar=False, bias=True).tolist(),\n"
        "       'class1': np.cov(x[y == 1], rowvar=False, bias=False).tolist(),\n"
        "       'inv': np.linalg.inv(np.array(inp['square'])).tolist(),\n"
        "       'jacobiValues': w.tolist(), 'jacobiVectors': v.T.tolist(),\n"
        "       'values': np.abs(gw.real)[order].tolist(), 'vectors': gv.real[:, order].T.tolist()}\n"),
        in);
    const QJsonObject r = ref.toObject();

    Matrix cov, covPop, class1, inv;
    MatrixOperations::Covariance(data, false, cov);
    MatrixOperations::Covariance(data, true, covPop);
    MatrixOperations::ClassCovariance(data, labels, 1, false, class1);
    MatrixOperations::MatrixInverse(square, inv);
    QVERIFY(maxAbsDifference(cov, toMatrix(r["cov"])) < 1e-5f);
    QVERIFY(maxAbsDifference(covPop, toMatrix(r["covPop"])) < 1e-5f);
    QVERIFY(maxAbsDifference(class1, toMatrix(r["class1"])) < 1e-5f);
    QVERIFY(maxAbsDifference(inv, toMatrix(r["inv"])) < 1e-5f);

    Matrix jacobiInput = symmetric;
    Matrix jacobiVectors;
    QList<float> jacobiValues;
    // The solver rotates the upper triangle of its input away, so it gets a copy. Its values
    // ascend like those of eigh, and the vectors are transposed below to compare them one per row.
    MatrixOperations::jacobiEigenValue(jacobiInput, 50, &jacobiVectors, &jacobiValues);
    QVERIFY(maxAbsDifference(jacobiValues, toFloats(r["jacobiValues"])) < 1e-4f);
    Matrix columns;
    MatrixOperations::MatrixTranspose(jacobiVectors, columns, true);
    const Matrix expectedColumns = toMatrix(r["jacobiVectors"]);
    for (int i = 0; i < 6; ++i)
        QVERIFY2(signFreeDifference(columns[i], expectedColumns[i]) < 1e-4f, qPrintable(QString::number(i)));

    Matrix vectors;
    QList<float> values;
    // true sorts by falling magnitude and -1 asks for the full set of vectors. The values are
    // magnitudes without sign, which is why the snippet applies np.abs.
    MatrixOperations::calcEigenVectors(general, true, -1, vectors, values);
    QVERIFY(maxAbsDifference(values, toFloats(r["values"])) < 1e-4f);
    const Matrix expectedVectors = toMatrix(r["vectors"]);
    QCOMPARE(vectors.size(), 6);
    for (int i = 0; i < 6; ++i)
        QVERIFY2(signFreeDifference(vectors[i], expectedVectors[i]) < 1e-4f, qPrintable(QString::number(i)));
}

void TestMatrixOperations::jacobiWorkedExample()
{
    Matrix a = {{2, 1}, {1, 2}};
    Matrix vectors;
    QList<float> values;
    MatrixOperations::jacobiEigenValue(a, 5, &vectors, &values);
    QCOMPARE(values, QList<float>({1, 3}));
    const float h = float(M_SQRT1_2);
    QVERIFY(maxAbsDifference(vectors, Matrix({{-h, h}, {h, h}})) < 1e-6f);
    // The upper triangle is rotated away; the diagonal and the lower triangle stay.
    QCOMPARE(a, Matrix({{2, 0}, {1, 2}}));

    // No sweep: the diagonal sorted, a permuted identity with column 0 negated.
    Matrix b = {{5, 1, 0}, {1, 2, 0}, {0, 0, 3}};
    // With 0 sweeps the off-diagonal 1 is never used. The diagonal 5, 2, 3 sorts to 2, 3, 5, taken
    // from columns 1, 2 and 0, so the unit vectors follow in that order. Results of the previous
    // call are replaced, not appended to.
    MatrixOperations::jacobiEigenValue(b, 0, &vectors, &values);
    QCOMPARE(values, QList<float>({2, 3, 5}));
    QCOMPARE(maxAbsDifference(vectors, Matrix({{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}})), 0.0f);
}

void TestMatrixOperations::inverse()
{
    Matrix out;
    // Eliminating with pivot 2 leaves 2 - 0.5 x 4 = 0 as the last pivot, so the matrix is
    // singular. By then out already holds a copy of the input, so it is no usable result after a
    // throw.
    QCOMPARE(thrownText([&] { MatrixOperations::MatrixInverse({{1, 2}, {2, 4}}, out); }),
             QStringLiteral("MatrixOperations::MatrixDecompose code: 1000"));
    QCOMPARE(out, Matrix({{1, 2}, {2, 4}}));
    QCOMPARE(thrownText([&] { MatrixOperations::MatrixInverse({}, out); }),
             QStringLiteral("MatrixOperations::MatrixDecompose code: 1001"));

    // Row swaps of the pivoting are undone through the permutation.
    const Matrix permutation = {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}};
    MatrixOperations::MatrixInverse(permutation, out);
    Matrix transposed;
    MatrixOperations::MatrixTranspose(permutation, transposed, true);
    QCOMPARE(out, transposed);

    QList<int> perm;
    int toggle = 0;
    Matrix lu;
    MatrixOperations::MatrixDecompose(permutation, perm, &toggle, lu);
    // Column 0 has its pivot in row 2, giving the order 2, 1, 0; column 1 then swaps the last two
    // to 2, 0, 1. Two swaps are an even number, so the sign in toggle ends at 1.
    QCOMPARE(perm, QList<int>({2, 0, 1}));
    QCOMPARE(toggle, 1);
}

void TestMatrixOperations::eigenSolverOrder()
{
    const Matrix diagonal = {{3, 0}, {0, -5}};
    Matrix vectors;
    QList<float> values;
    // Without sorting the values keep the order of the diagonal, and -5 is reported as 5.
    MatrixOperations::calcEigenVectors(diagonal, false, -1, vectors, values);
    QCOMPARE(values, QList<float>({3, 5}));
    values.clear();
    MatrixOperations::calcEigenVectors(diagonal, true, -1, vectors, values);
    QCOMPARE(values, QList<float>({5, 3}));
    QCOMPARE(std::fabs(vectors[0][1]), 1.0f);

    values.clear();
    // Asking for 0 vectors empties the vector list and also leaves the values unsorted, even
    // though sorting was requested.
    MatrixOperations::calcEigenVectors(diagonal, true, 0, vectors, values);
    QVERIFY(vectors.isEmpty());
    QCOMPARE(values, QList<float>({3, 5}));

    // Asking for more vectors than there are throws the toolbox's own exception.
    values.clear();
    // This message has no colon after "code", unlike those of MatrixDecompose, and the comparison
    // covers the full text.
    QCOMPARE(thrownText([&] { MatrixOperations::calcEigenVectors(diagonal, true, 3, vectors, values); }),
             QStringLiteral("MatrixOperations::calcEigenVectors code 1004"));
}

QTEST_GUILESS_MAIN(TestMatrixOperations)
#include "tst_matrixoperations.moc"
