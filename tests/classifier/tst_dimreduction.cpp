/*
 * Checks PCA, Fisher and two-class discriminants and ICA against outside references or hand-built
 * signals. The helpers build samples from Noise generators with fixed seeds, and the tests pass
 * the same rows to the code under test and, where a Python snippet serves as reference, as JSON to
 * NumPy or SciPy. A snippet reads its arrays from inp and leaves its results in out. Eigenvectors
 * have no fixed sign, so axes are compared up to sign or by alignment. The tests share no state,
 * as each builds its own data.
 */
#include "classifier/dimreduction.h"
#include "classifier/fastica.h"
#include "classifier/matrixoperations.h"
#include "classifier/utilities.h"

#include "classifiertestutil.h"

#include <QJsonObject>
#include <QRandomGenerator>
#include <QTest>

#include <cmath>

using namespace classifiertest;

namespace {

// Five features of clearly different spread, mixed by a rotation so that the axes are not the features.
Matrix spreadData(int rows)
{
    Noise noise(11);
    const float scales[5] = {9, 6, 4, 2.5f, 1};
    const Matrix rotation = noise.matrix(5, 5);
    Matrix data;
    for (int i = 0; i < rows; ++i) {
        QList<float> z(5), x(5, 0.0f);
        for (int j = 0; j < 5; ++j)
            z[j] = scales[j] * noise.next();
        // Computes x = z M, where M is the random matrix with 1.5 added on the diagonal, so the
        // covariance gets off-diagonal terms that PCA has to undo.
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 5; ++c)
                x[c] += z[r] * (rotation[r][c] + (r == c ? 1.5f : 0.0f));
        data.append(x);
    }
    return data;
}

// Three classes in four features, grouped by class, with shifted means and a shared spread.
void classData(Matrix& data, QList<int>& labels)
{
    // Rows 0-29 get label 0, rows 30-59 label 1 and rows 60-89 label 2. Tests below index by this
    // layout, so the 30 cannot change alone. Both outputs are appended to and must start empty.
    Noise noise(23);
    const float shifts[3][4] = {{0, 0, 0, 0}, {2, 1, 0, -1}, {-1, 2, 1, 0.5f}};
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 30; ++i) {
            QList<float> x(4);
            for (int j = 0; j < 4; ++j)
                x[j] = shifts[c][j] + (j + 1) * noise.next();
            data.append(x);
            labels.append(c);
        }
}

// Pearson correlation. The loops run over the length of a, so b must be at least as long; a
// constant list would end in zero divided by zero.
double correlation(const QList<float>& a, const QList<float>& b)
{
    const int n = int(a.size());
    double ma = 0, mb = 0;
    for (int i = 0; i < n; ++i) {
        ma += a[i];
        mb += b[i];
    }
    ma /= n;
    mb /= n;
    double sab = 0, saa = 0, sbb = 0;
    for (int i = 0; i < n; ++i) {
        sab += (a[i] - ma) * (b[i] - mb);
        saa += (a[i] - ma) * (a[i] - ma);
        sbb += (b[i] - mb) * (b[i] - mb);
    }
    return sab / std::sqrt(saa * sbb);
}


} // namespace

class TestDimReduction : public QObject
{
    Q_OBJECT
private slots:
    void pcaAgainstNumpy();
    void pcaNeedsTwoAxes();
    void discriminantsAgainstScipy();
    void discriminantClassRuns();
    void icaSeparatesSources();
    void icaHelpers();
};

void TestDimReduction::pcaAgainstNumpy()
{
    const Matrix data = spreadData(300);
    QJsonObject in;
    in["data"] = toJson(data);
    // eigh returns ascending eigenvalues with the vectors in columns, so the snippet reorders by
    // falling value and transposes to get one axis per row. bias=True divides by n, which matters
    // for the eigenvalues but not for the axes.
    CLASSIFIER_PYREF(ref, QStringLiteral(
        "w, v = np.linalg.eigh(np.cov(np.array(inp['data']), rowvar=False, bias=True))\n"
        "order = np.argsort(-w)\n"
        "out = {'values': w[order].tolist(), 'axes': v[:, order].T.tolist()}\n"),
        in);
    const QList<float> values = toFloats(ref.toObject()["values"]);
    const Matrix axes = toMatrix(ref.toObject()["axes"]);

    // Leading axes up to 3: three of them, largest first.
    Matrix leading;
    QVERIFY(DimReduction::TrainPCA(data, leading, 3));
    QCOMPARE(leading.size(), 3);
    for (int i = 0; i < 3; ++i)
        QVERIFY2(signFreeDifference(leading[i], axes[i]) < 1e-4f, qPrintable(QString::number(i)));

    // Axes 0 and 1 of the sorted spectrum, in ascending eigenvalue order; values are appended to.
    QList<float> selectedValues = {-1};
    Matrix selected;
    // 0 and 1 are the first and last index, both included, into the spectrum sorted by falling
    // eigenvalue. The rows come back in the opposite order, hence selected[0] matches axes[1].
    QVERIFY(DimReduction::TrainPCA(data, selectedValues, selected, 0, 1));
    QCOMPARE(selected.size(), 2);
    QVERIFY(signFreeDifference(selected[0], axes[1]) < 1e-4f);
    QVERIFY(signFreeDifference(selected[1], axes[0]) < 1e-4f);
    QCOMPARE(selectedValues.size(), 3);
    QVERIFY(std::fabs(selectedValues[1] - values[1]) < 1e-3f * values[1]);
    QVERIFY(std::fabs(selectedValues[2] - values[0]) < 1e-3f * values[0]);

    // The middle of the spectrum: axes 1 ... 3.
    QList<float> middleValues;
    Matrix middle;
    QVERIFY(DimReduction::TrainPCA(data, middleValues, middle, 1, 3));
    QCOMPARE(middle.size(), 3);
    QVERIFY(signFreeDifference(middle[0], axes[3]) < 1e-4f);

    // The projection is a plain dot product with each axis. No mean is subtracted, so centred
    // scores need a sample centred beforehand.
    const QList<float> projected = DimReduction::ProcessPCA(data[0], leading);
    float expected = 0;
    for (int j = 0; j < 5; ++j)
        expected += leading[1][j] * data[0][j];
    QCOMPARE(projected.size(), 3);
    QVERIFY(std::fabs(projected[1] - expected) < 1e-4f);
}

void TestDimReduction::pcaNeedsTwoAxes()
{
    // Points on one line: exactly one eigenvalue above the floor (small, so that the solver's rounding
    // of the zero eigenvalues stays below it too).
    Matrix line;
    // t runs from -0.10 to 0.09 with a population variance of 0.003325; along (1, 2, -1) the one
    // nonzero eigenvalue is 6 x 0.003325 = 0.01995.
    for (int i = 0; i < 20; ++i) {
        const float t = float(i - 10) / 100.0f;
        line.append({t, 2.0f * t, -t});
    }
    // The 42 is a marker: a refused training must leave components as it was and append nothing to
    // values.
    Matrix components = {{42}};
    QList<float> values;
    QVERIFY(!DimReduction::TrainPCA(line, components, 2));
    QVERIFY(!DimReduction::TrainPCA(line, values, components, 0, 2));
    QCOMPARE(components, Matrix({{42}}));
    QVERIFY(values.isEmpty());

    // All rows equal: nothing above the floor.
    QVERIFY(!DimReduction::TrainPCA(Matrix(5, {1, 2, 3}), components, -1));
    QVERIFY(!DimReduction::TrainPCA({}, components, -1));
}

// The Fisher axes against scipy's generalised eigenproblem Sb v = l Sw v, and the two-class direction
// against numpy's solve; both up to sign and scale.
void TestDimReduction::discriminantsAgainstScipy()
{
    Matrix data;
    QList<int> labels;
    classData(data, labels);
    QJsonObject in;
    in["data"] = toJson(data);
    in["labels"] = pyref::toJson(labels);
    // Summing np.cov divides each class scatter by 29, which rescales Sw and the eigenvalues but
    // not the directions. The classes are equally large, so the mean of the class means is the
    // overall mean. For lda the undivided scatter s2 is used, because there the scale is compared
    // too.
    CLASSIFIER_PYREF(ref, QStringLiteral(
        "import scipy.linalg\n"
        "x = np.array(inp['data']); y = np.array(inp['labels'])\n"
        "means = [x[y == c].mean(axis=0) for c in range(3)]\n"
        "mu = np.mean(means, axis=0)\n"
        "sw = sum(np.cov(x[y == c], rowvar=False) for c in range(3))\n"
        "sb = sum((y == c).sum() * np.outer(means[c] - mu, means[c] - mu) for c in range(3))\n"
        "w, v = scipy.linalg.eigh(sb, sw)\n"
        "order = np.argsort(-np.abs(w))\n"
        "two = x[y < 2]; ty = y[y < 2]\n"
        "s2 = sum(((two[ty == c] - two[ty == c].mean(axis=0)).T @ (two[ty == c] - two[ty == c].mean(axis=0)))\n"
        "         for c in range(2))\n"
        "lda = np.linalg.solve(s2, two[ty == 0].mean(axis=0) - two[ty == 1].mean(axis=0))\n"
        "out = {'fld': v[:, order[:2]].T.tolist(), 'lda': lda.tolist()}\n"),
        in);
    const Matrix fld = toMatrix(ref.toObject()["fld"]);
    const QList<float> lda = toFloats(ref.toObject()["lda"]);

    Matrix axes;
    // Three class means around their centre give an Sb of rank 2 at most, so two axes are the
    // maximum; -1 asks for no smaller number.
    DimReduction::TrainFLD(data, labels, axes, -1);
    QCOMPARE(axes.size(), 2);
    for (int i = 0; i < 2; ++i)
        QVERIFY2(alignment(axes[i], fld[i]) > 0.9999, qPrintable(QString::number(alignment(axes[i], fld[i]))));

    Matrix raw, unit;
    // The first 60 rows are classes 0 and 1, matching y < 2 in the snippet. The result is a column
    // matrix with one weight per row, flattened below.
    DimReduction::TrainLDA(data.mid(0, 60), labels.mid(0, 60), raw, false);
    DimReduction::TrainLDA(data.mid(0, 60), labels.mid(0, 60), unit, true);
    QList<float> rawList, unitList;
    for (int i = 0; i < 4; ++i) {
        rawList.append(raw[i][0]);
        unitList.append(unit[i][0]);
    }
    // Without unitize the raw Sw^-1 (mu0 - mu1), scale included.
    QVERIFY(maxAbsDifference(rawList, lda) < 1e-4f);
    QVERIFY(alignment(unitList, lda) > 0.99999);
    float length = 0;
    for (float v : unitList)
        length += v * v;
    QVERIFY(std::fabs(length - 1.0f) < 1e-5f);
    QVERIFY(std::fabs(DimReduction::ProcessLDA(data[0], unit)
                      - (unitList[0] * data[0][0] + unitList[1] * data[0][1] + unitList[2] * data[0][2]
                         + unitList[3] * data[0][3])) < 1e-5f);

    QList<float> projected;
    DimReduction::ProcessFLD(data[5], axes, projected);
    QCOMPARE(projected.size(), 2);
    QCOMPARE(thrownText([&] { DimReduction::ProcessFLD({}, axes, projected); }),
             QStringLiteral("DimReduction::ProcessFLD code: 2000"));
    QCOMPARE(thrownText([&] { DimReduction::ProcessFLD(data[5], {}, projected); }),
             QStringLiteral("DimReduction::ProcessFLD code: 2000"));
}

void TestDimReduction::discriminantClassRuns()
{
    // Labels 0, 1, 0, 1 in runs: four classes, each taking all rows of its label, so three axes.
    Matrix data;
    QList<int> labels;
    classData(data, labels);
    Matrix interleaved;
    QList<int> runs;
    // The blocks take rows 0-14, 30-44, 15-29 and 45-59: label * 30 picks the class, block / 2 its
    // first or second half.
    for (int block = 0; block < 4; ++block)
        for (int i = 0; i < 15; ++i) {
            const int label = block % 2;
            interleaved.append(data[label * 30 + (block / 2) * 15 + i]);
            runs.append(label);
        }
    Matrix axes;
    DimReduction::TrainFLD(interleaved, runs, axes, -1);
    QCOMPARE(axes.size(), 3);
}

// A square wave and a sawtooth, mixed: the separated sources match them up to order, sign and scale.
void TestDimReduction::icaSeparatesSources()
{
    const int n = 2000;
    QList<float> square, saw;
    // The square wave flips every 37 samples and the sawtooth repeats after 53, so they drift past
    // each other and stay nearly uncorrelated, which ICA relies on. The sawtooth climbs from -1 at
    // remainder 0 to 1 at remainder 52.
    for (int i = 0; i < n; ++i) {
        square.append((i / 37) % 2 ? 1.0f : -1.0f);
        saw.append(float((i % 53) / 26.0 - 1.0));
    }
    const Matrix sources = {square, saw};
    const Matrix mixing = {{1.0f, 0.6f}, {0.4f, 1.0f}};
    Matrix mixed;
    MatrixOperations::MatrixProduct(mixing, sources, mixed, true);
    for (QList<float>& row : mixed)
        for (float& x : row)
            x += 3.0f;

    // Train centres its input in place, as the row means checked below show. Working on a copy
    // keeps mixed intact for the later runs.
    Matrix x = mixed;
    Matrix w, a, s;
    QRandomGenerator seeded(7);
    FastICA::Train(x, &w, &a, &s, &seeded);
    QCOMPARE(s.size(), 2);
    for (const QList<float>& row : x)
        QVERIFY(std::fabs(utilities::Mean(row)) < 1e-4f);

    for (const QList<float>& source : sources) {
        const double best = std::max(std::fabs(correlation(s[0], source)), std::fabs(correlation(s[1], source)));
        QVERIFY2(best > 0.99, qPrintable(QString::number(best)));
    }

    // W . A is a scaled permutation: one dominant entry in each row.
    Matrix wa;
    MatrixOperations::MatrixProduct(w, a, wa, true);
    for (const QList<float>& row : wa) {
        const float big = std::max(std::fabs(row[0]), std::fabs(row[1]));
        const float small = std::min(std::fabs(row[0]), std::fabs(row[1]));
        QVERIFY(small < 0.05f * big);
    }

    // The same seed gives the same unmixing; TrainICA hands its rows on.
    Matrix again = mixed;
    // A fresh generator is needed for the repeat, because Train has already advanced the first
    // one.
    QRandomGenerator reseeded(7);
    QCOMPARE(DimReduction::TrainICA(again, -1, &reseeded), w);
    Matrix once = mixed;
    QCOMPARE(DimReduction::TrainICA(once, 1, &seeded).size(), 1);
    QCOMPARE(DimReduction::ProcessICA(mixed, w).size(), 2);

    Matrix empty;
    QVERIFY(DimReduction::TrainICA(empty, -1).isEmpty());
}

void TestDimReduction::icaHelpers()
{
    QRandomGenerator seeded(3);
    // A fraction of zero and a sample count of zero both still yield index 0, so callers get a
    // non-empty list in these cases.
    QCOMPARE(FastICA::getSamples(10, 0.0f, &seeded), QList<int>({0}));
    QCOMPARE(FastICA::getSamples(4, 1.5f, &seeded), QList<int>({0, 1, 2, 3}));
    QCOMPARE(FastICA::getSamples(0, 1.5f, &seeded), QList<int>({0}));

    Matrix w = {{3}, {4}};
    Matrix b = {{0, 0}, {0, 0}};
    // With b zero there is nothing to remove from w, and only the scaling to unit length remains:
    // the norm is 5, giving 3/5 and 4/5.
    FastICA::updateW(&w, &b, 2);
    QCOMPARE(w, Matrix({{0.6f}, {0.8f}}));
    QCOMPARE(FastICA::myNorm({{3}, {4}}), 5.0f);

    const Matrix t = FastICA::mytanh({{-1, 0, 0.5f}}, 2.0f);
    for (int i = 0; i < 3; ++i)
        QVERIFY(std::fabs(t[0][i] - std::tanh(2.0f * QList<float>({-1, 0, 0.5f})[i])) < 1e-6f);
}

// Supplies a main with a QCoreApplication, so no display is needed. The moc include must follow
// because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestDimReduction)
#include "tst_dimreduction.moc"
