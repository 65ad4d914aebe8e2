/*
 * Checks numeric and text-file helpers in a console test program. Statistics are tested on short
 * lists with answers that can be worked out by hand, then on noise sent as JSON to a Python
 * snippet, whose numpy and scipy results serve as the reference. Smoothing and resampling exist in
 * a list form and a raw array form, and the tests hold the two against each other. The file
 * helpers write to a temporary directory, and their output is compared byte by byte.
 */
#include "classifier/utilities.h"

#include "classifiertestutil.h"

#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <numbers>

using namespace classifiertest;

// Qt Test runs the private slots one by one in declared order; with no members here, no test
// depends on what another left behind.
class TestUtilities : public QObject
{
    Q_OBJECT
private slots:
    void listStatistics();
    void againstNumpy();
    void outlierReplacement();
    void rmsEnvelopeEnds();
    void resampling();
    void textFiles();
};

void TestUtilities::listStatistics()
{
    // Median sorts the caller's own list to find the middle, as the second check shows. With four
    // values it averages the middle pair: (2 + 3) / 2 = 2.5.
    QList<float> even = {3, 1, 2, 4};
    QCOMPARE(utilities::Median(even), 2.5f);
    QCOMPARE(even, QList<float>({1, 2, 3, 4}));
    // For integers the average of the middle pair stays an integer: 1 and 2 give 1, not 1.5.
    QList<int> integers = {2, 1};
    QCOMPARE(utilities::Median(integers), 1);

    // Among equal maxima the last index wins, and an empty list gives -1, so callers must test for
    // that before indexing.
    QCOMPARE(utilities::IndexOfMax({1, 5, 5}), 2);
    QCOMPARE(utilities::IndexOfMax({}), -1);
    QCOMPARE(utilities::IndexOfMax({-3}), 0);

    // Vectors of different lengths are not compared: the distance is 0, the same answer as for
    // identical vectors. cosineDist follows the same rule.
    QCOMPARE(utilities::eucDist({0, 0}, {1000, 1000, 1000}), 0.0f);
    QCOMPARE(utilities::eucDist({0, 0}, {3, 4}), 5.0f);
    QCOMPARE(utilities::cosineDist({1}, {1, 2}), 0.0f);

    QList<float> shifted = {1, 2};
    utilities::Add(shifted, 2);
    QCOMPARE(shifted, QList<float>({3, 4}));
    utilities::Subtract(shifted, 3);
    QCOMPARE(shifted, QList<float>({0, 1}));
}

void TestUtilities::againstNumpy()
{
    Noise noise(5);
    const Matrix data = noise.matrix(30, 4, 10.0f);
    const QList<float> a = noise.matrix(1, 25, 4.0f)[0];
    const QList<float> b = noise.matrix(1, 25, 4.0f)[0];
    QJsonObject in;
    in["data"] = toJson(data);
    in["a"] = pyref::toJson(a);
    in["b"] = pyref::toJson(b);
    // The reference works per column (axis=0) and divides by n - 1 (ddof=1), so normFeatures and
    // StdDev have to use the sample deviation to agree.
    CLASSIFIER_PYREF(ref, QStringLiteral(
        "from scipy.spatial import distance\n"
        "x = np.array(inp['data']); a = np.array(inp['a']); b = np.array(inp['b'])\n"
        "m = x.mean(axis=0); s = x.std(axis=0, ddof=1)\n"
        "out = {'norm': ((x - m) / s).tolist(), 'means': m.tolist(), 'stds': s.tolist(),\n"
        "       'median': float(np.median(a)), 'mean': float(a.mean()), 'std': float(a.std(ddof=1)),\n"
        "       'sum': float(a.sum()), 'min': float(a.min()), 'max': float(a.max()),\n"
        "       'euc': float(distance.euclidean(a, b)), 'cos': float(distance.cosine(a, b))}\n"),
        in);
    const QJsonObject r = ref.toObject();

    QList<float> means, stds;
    // A negative limit switches outlier replacement off; otherwise high scores would be replaced
    // and differ from the plain (x - m) / s of the reference.
    const Matrix normed = utilities::normFeatures(data, means, stds, -1.0f);
    QVERIFY(maxAbsDifference(normed, toMatrix(r["norm"])) < 1e-5f);
    QVERIFY(maxAbsDifference(means, toFloats(r["means"])) < 1e-5f);
    QVERIFY(maxAbsDifference(stds, toFloats(r["stds"])) < 1e-5f);

    // Median reorders its argument, so it gets a copy; the later checks pair a with b element by
    // element.
    QList<float> copy = a;
    QVERIFY(std::fabs(utilities::Median(copy) - r["median"].toDouble()) < 1e-6);
    QVERIFY(std::fabs(utilities::Mean(a) - r["mean"].toDouble()) < 1e-5);
    QVERIFY(std::fabs(utilities::StdDev(a) - r["std"].toDouble()) < 1e-5);
    QVERIFY(std::fabs(utilities::Sum(a) - r["sum"].toDouble()) < 1e-4);
    QCOMPARE(utilities::Min(a), float(r["min"].toDouble()));
    QCOMPARE(utilities::Max(a), float(r["max"].toDouble()));
    QVERIFY(std::fabs(utilities::eucDist(a, b) - r["euc"].toDouble()) < 1e-5);
    QVERIFY(std::fabs(utilities::cosineDist(a, b) - r["cos"].toDouble()) < 1e-5);
}

void TestUtilities::outlierReplacement()
{
    // Column 0: nine zeros and one 10, whose standard score is about 2.8; column 1 stays ordinary.
    Matrix data;
    // Column 0 has mean 10 / 10 = 1 and sample variance (9 * 1 + 81) / 9 = 10, so the 10 scores 9
    // / 3.162 = 2.85 and each zero scores -0.32.
    for (int i = 0; i < 9; ++i)
        data.append({0, float(i)});
    data.append({10, 9});
    QList<float> means, stds;
    // A limit of 0 also means no limit: the score of 2.85 comes through.
    const Matrix unlimited = utilities::normFeatures(data, means, stds, 0.0f);
    QVERIFY(unlimited[9][0] > 2.8f);
    const Matrix limited = utilities::normFeatures(data, means, stds, 1.0f);
    // Replaced by the column mean in the data's own units, not by 0 or the limit.
    QCOMPARE(limited[9][0], 1.0f);
    // The score of -0.32 lies within the limit of 1, so it is the same with and without the limit.
    QCOMPARE(limited[0][0], unlimited[0][0]);
    // Empty input returns early and leaves means as the previous call filled it, still with two
    // columns.
    QVERIFY(utilities::normFeatures({}, means, stds, 1.0f).isEmpty());
    QCOMPARE(means.size(), 2);
}

void TestUtilities::rmsEnvelopeEnds()
{
    // With a window of 10, 99 samples come back unchanged, while the 100 samples below are
    // smoothed.
    QList<float> short99(99, 2.0f), out;
    utilities::smoothByRMS(&short99, &out, 10);
    QCOMPARE(out, short99);

    QList<float> in;
    for (int i = 0; i < 100; ++i)
        in.append(float(i % 7) - 3.0f);
    utilities::smoothByRMS(&in, &out, 10);
    // Near both ends, where the window does not fit, the input is copied; index 4 is still a copy
    // and index 5 is the first smoothed value.
    for (int j : {0, 4, 90, 99})
        QCOMPARE(out[j], in[j]);
    // Index 5 covers samples 0 ... 15 (window + half + 1 of them), divided by the window.
    float squares = 0;
    for (int k = 0; k <= 15; ++k)
        squares += in[k] * in[k];
    QCOMPARE(out[5], std::sqrt(squares / 10.0f));

    std::vector<float> arrayOut(100, -1.0f);
    utilities::smoothByRMS(100, in.constData(), arrayOut.data(), 10);
    QCOMPARE(arrayOut[5], out[5]);
    // For input that is too short the array form does not write a copy as the list form does: the
    // -1 put in beforehand is still there.
    std::vector<float> untouched(99, -1.0f);
    utilities::smoothByRMS(99, short99.constData(), untouched.data(), 10);
    QCOMPARE(untouched[0], -1.0f);
}

// A slow rhythm halved in length lands on the same curve at twice the spacing, away from the ends
// where the interpolation window runs out of samples.
void TestUtilities::resampling()
{
    QList<float> in;
    for (int i = 0; i < 400; ++i)
        in.append(float(2.0 + std::sin(2 * std::numbers::pi * i / 80.0)));
    QList<float> out;
    utilities::resampleToLen(&in, &out, 200, 10);
    QCOMPARE(out.size(), 200);
    std::vector<float> arrayOut(200);
    utilities::resampleToLen(400, in.constData(), arrayOut.data(), 200, 10);
    // Output i sits at input position 2 * i: i = 10 is position 20, a quarter of the 80-sample
    // period, where the curve is 2 + 1 = 3.
    for (int i = 10; i < 190; ++i) {
        const double expected = 2.0 + std::sin(2 * std::numbers::pi * (2 * i) / 80.0);
        QVERIFY2(std::fabs(out[i] - expected) < 5e-3, qPrintable(QString::number(i)));
        QVERIFY(std::fabs(arrayOut[i] - out[i]) < 1e-4f);
    }
    // A target length of 0 clears the list, which still held 200 values.
    utilities::resampleToLen(&in, &out, 0, 10);
    QVERIFY(out.isEmpty());
}

void TestUtilities::textFiles()
{
    QTemporaryDir dir;
    const QString matrixPath = dir.filePath("m.txt");
    // Each value is followed by a tab, including the last of a row, so the loader must not take
    // the trailing tab for another column.
    utilities::saveSomeMat({{1, 0.5f}, {-2, 1e-7f}}, matrixPath);
    QFile file(matrixPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("1\t0.5\t\n-2\t1e-07\t\n"));
    file.close();

    Matrix read;
    utilities::loadSomeMat(matrixPath, 1.0f, read);
    QCOMPARE(read, Matrix({{1, 0.5f}, {-2, 1e-7f}}));
    Matrix doubled;
    // The factor multiplies each value while loading: 0.5 becomes 1 and -2 becomes -4.
    utilities::loadSomeMat(matrixPath, 2.0f, doubled);
    QCOMPARE(doubled, Matrix({{2, 1}, {-4, 2e-7f}}));

    // Ragged lines keep their own values; blank lines add no rows.
    QFile ragged(dir.filePath("r.txt"));
    QVERIFY(ragged.open(QIODevice::WriteOnly));
    // The field " x " is not a number and is read as 0, so the last row is {4, 0} rather than
    // shorter.
    ragged.write("1\t2\t3\n\n4\t x \n");
    ragged.close();
    Matrix raggedRows;
    utilities::loadSomeMat(ragged.fileName(), 1.0f, raggedRows);
    QCOMPARE(raggedRows, Matrix({{1, 2, 3}, {4, 0}}));

    Matrix none;
    utilities::loadSomeMat(dir.filePath("missing.txt"), 1.0f, none);
    QVERIFY(none.isEmpty());

    const QString vectorPath = dir.filePath("v.txt");
    utilities::saveSomeVec(QList<int>{1, 2}, vectorPath);
    // A file that cannot be opened yields empty bytes, so it shows up as a failed comparison.
    auto bytes = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    QCOMPARE(bytes(vectorPath), QByteArray("1\t2\t"));
    // Saving to the same path replaces the content; none of the earlier integers remain.
    utilities::saveSomeVec(QList<float>{0.25f, 3}, vectorPath);
    QCOMPARE(bytes(vectorPath), QByteArray("0.25\t3\t"));
}

QTEST_GUILESS_MAIN(TestUtilities)
#include "tst_utilities.moc"
