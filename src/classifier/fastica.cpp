/*
 * Separates mixed signals into independent sources. Train centres the signals, gets principal axes
 * from DimReduction, whitens with whitenv and lets fpica search the directions one by one; then it
 * applies the unmixing matrix to obtain the sources. Signals come in as rows, but the whitened
 * data hold one sample per row, which is why transposes appear between the stages. The steps share
 * no members: matrices pass through arguments, and the random generator is the only state that
 * carries over from one call to the next.
 */
#include "classifier/fastica.h"

#include "classifier/dimreduction.h"
#include "classifier/matrixoperations.h"
#include "classifier/utilities.h"

#include <QRandomGenerator>

#include <cmath>

namespace {

using Matrix = QList<QList<float>>;

QRandomGenerator* generator(QRandomGenerator* random)
{
    return random ? random : QRandomGenerator::global();
}

Matrix diagonal(const QList<float>& values)
{
    Matrix d;
    MatrixOperations::MatrixCreate(unsigned(values.size()), unsigned(values.size()), d);
    for (int i = 0; i < values.size(); ++i)
        d[i][i] = values[i];
    return d;
}

Matrix product(const Matrix& a, const Matrix& b)
{
    Matrix out;
    MatrixOperations::MatrixProduct(a, b, out, true);
    return out;
}

Matrix transposed(const Matrix& a)
{
    Matrix out;
    MatrixOperations::MatrixTranspose(a, out, true);
    return out;
}

} // namespace

FastICA::FastICA(QObject* parent)
    : QObject(parent)
{
}

void FastICA::Train(QList<QList<float>>& X, QList<QList<float>>* W, QList<QList<float>>* A,
                    QList<QList<float>>* S, QRandomGenerator* random)
{
    const int m = int(X.size());
    if (m == 0 || X[0].isEmpty())
        return;
    const int n = int(X[0].size());
    // The means are kept as an m x 1 column because the sources get them back, unmixed, at the
    // end.
    Matrix mean(m, QList<float>(1));
    for (int r = 0; r < m; ++r) {
        mean[r][0] = utilities::Mean(X[r]);
        utilities::Subtract(X[r], mean[r][0]);
    }

    QList<float> d;
    Matrix e;
    // TrainPCA wants one sample per row, hence the transpose. It appends to d, so d must start
    // empty to match the rows of e. On failure X is already centred, while W, A and S keep what
    // they held.
    if (!DimReduction::TrainPCA(transposed(X), d, e, 0, m - 1))
        return;
    Matrix whitened, whitening, dewhitening;
    whitenv(X, e, d, &whitened, &whitening, &dewhitening);

    Matrix unmixing, mixing;
    fpica(whitened, whitening, dewhitening, &mixing, &unmixing, std::min(m, int(whitened.size())), 0.0001f, 1000,
          random);

    // The sources of the signals with their means: W X + (W mu) 1^T.
    Matrix sources = product(unmixing, X);
    const Matrix offsets = product(unmixing, mean);
    for (int r = 0; r < sources.size(); ++r)
        for (int c = 0; c < n; ++c)
            sources[r][c] += offsets[r][0];

    // Each output is optional; a null pointer skips it.
    if (W)
        *W = unmixing;
    if (A)
        *A = mixing;
    if (S)
        *S = sources;
}

void FastICA::whitenv(const QList<QList<float>>& X, const QList<QList<float>>& E, const QList<float>& D,
                      QList<QList<float>>* Xw, QList<QList<float>>* wM, QList<QList<float>>* dwM)
{
    // With E holding one axis per row, wM = E^T D^(-1/2) and dwM = D^(1/2) E. Multiplying centred
    // samples by wM gives uncorrelated columns of unit variance: an axis with eigenvalue 4 is
    // divided by 2. Eigenvalues must be positive, or the scale matrix has no inverse; TrainPCA's
    // floor ensures that for Train.
    QList<float> roots;
    for (float v : D)
        roots.append(std::sqrt(v));
    const Matrix scale = diagonal(roots);
    Matrix inverse;
    MatrixOperations::MatrixInverse(scale, inverse);
    *dwM = product(scale, E);
    *wM = product(transposed(E), inverse);
    *Xw = product(transposed(X), *wM);
}

void FastICA::fpica(const QList<QList<float>>& Xw, const QList<QList<float>>& wM, const QList<QList<float>>& dwM,
                    QList<QList<float>>* A, QList<QList<float>>* W, int componentCount, float epsilon,
                    int maxIterations, QRandomGenerator* random)
{
    QRandomGenerator* rng = generator(random);
    const int k = Xw.isEmpty() ? 0 : int(Xw[0].size());
    const int n = int(Xw.size());
    const Matrix xt = transposed(Xw);
    // Found directions become the columns of b. Columns still zero add nothing to the projection
    // in updateW, so the full matrix can be used from the start.
    Matrix b;
    MatrixOperations::MatrixCreate(unsigned(k), unsigned(k), b);
    // Rows are appended, so A and W must arrive empty.
    for (int i = 0; i < componentCount; ++i) {
        A->append(QList<float>(componentCount));
        W->append(QList<float>(componentCount));
    }
    // Fewer whitened axes than components: the deflated start vectors would be zero and never converge.
    if (k < componentCount) {
        A->clear();
        W->clear();
        return;
    }

    int failures = 0;
    int c = 1;
    while (c <= componentCount) {
        Matrix w(k, QList<float>(1));
        // Entries fall in [-2, 0), for example 0.75 gives -0.5. Their scale does not matter, since
        // updateW normalises the vector.
        for (QList<float>& row : w)
            row[0] = float(2.0 * (rng->generateDouble() - 1.0));
        updateW(&w, &b, unsigned(k));
        // A zero old vector makes both norms below 1 on the first pass, so convergence cannot be
        // reported before a real update.
        Matrix old(k, QList<float>(1));
        bool restart = false;
        for (int i = 1;; ++i) {
            updateW(&w, &b, unsigned(k));
            // Reached after maxIterations updates without convergence. The same component is then
            // retried from a new random vector, up to five times in a row; the sixth failure
            // empties both results.
            if (i == maxIterations + 1) {
                if (failures < 5) {
                    ++failures;
                    restart = true;
                    break;
                }
                A->clear();
                W->clear();
                return;
            }
            Matrix difference, sum;
            MatrixOperations::MatrixSubstract(w, old, difference, true);
            MatrixOperations::MatrixAdd(w, old, sum, true);
            // w and -w describe the same direction, and an update may flip the sign, so a
            // vanishing sum counts as convergence as well as a vanishing difference.
            if (myNorm(difference) < epsilon || myNorm(sum) < epsilon) {
                for (int r = 0; r < k; ++r)
                    b[r][c - 1] = w[r][0];
                // The direction is carried back from whitened to signal space: w^T dwM becomes a
                // column of A, and wM w a row of W.
                const Matrix mixing = product(transposed(w), dwM);
                const Matrix unmixing = product(wM, w);
                for (int r = 0; r < A->size(); ++r) {
                    (*A)[r][c - 1] = mixing[0][r];
                    (*W)[c - 1][r] = unmixing[r][0];
                }
                failures = 0;
                break;
            }
            old = w;
            // Fixed-point step for the cubic nonlinearity: the mean over the samples x of x (w^T
            // x)^3, minus 3w. The next pass removes the parts along earlier directions again,
            // which this step can bring back.
            Matrix u = product(Xw, w);
            for (QList<float>& row : u) {
                const double x = row[0];
                row[0] = float(x * x * x);
            }
            w = product(xt, u);
            for (int r = 0; r < k; ++r)
                w[r][0] = w[r][0] / float(n) - 3.0f * old[r][0];
            const float norm = myNorm(w);
            for (QList<float>& row : w)
                row[0] /= norm;
        }
        if (!restart)
            ++c;
    }
}

void FastICA::updateW(QList<QList<float>>* w, QList<QList<float>>* B, unsigned int k)
{
    // Multiplying B^T by w first keeps the intermediate result a single column instead of a k x k
    // matrix.
    const Matrix projection = product(*B, product(transposed(*B), *w));
    MatrixOperations::MatrixSubstract(*w, projection, *w, false);
    float sum = 0;
    for (unsigned int i = 0; i < k; ++i)
        sum += (*w)[i][0] * (*w)[i][0];
    const float norm = std::sqrt(sum);
    for (unsigned int i = 0; i < k; ++i)
        (*w)[i][0] /= norm;
}

float FastICA::myNorm(const QList<QList<float>>& column)
{
    float sum = 0;
    for (const QList<float>& row : column)
        sum += row[0] * row[0];
    return std::sqrt(sum);
}

QList<int> FastICA::getSamples(int count, float fraction, QRandomGenerator* random)
{
    QRandomGenerator* rng = generator(random);
    QList<int> picked;
    // generateDouble lies in [0, 1), so a fraction of 1 picks every index and 0 picks none. One
    // number is drawn per index, which keeps seeded runs repeatable.
    for (int i = 0; i < count; ++i)
        if (double(fraction) > rng->generateDouble())
            picked.append(i);
    // Callers get at least one index, even for a count of 0.
    if (picked.isEmpty())
        picked.append(0);
    return picked;
}

QList<QList<float>> FastICA::mytanh(const QList<QList<float>>& X, float a)
{
    const int columns = X.isEmpty() ? 0 : int(X[0].size());
    Matrix out(X.size(), QList<float>(columns));
    // This equals tanh(a x): x = 0 gives 1 - 2/2 = 0. For a large positive product the exponential
    // becomes infinite and the result settles at 1, where a quotient of two exponentials would
    // give NaN.
    for (int r = 0; r < X.size(); ++r)
        for (int c = 0; c < columns; ++c)
            out[r][c] = 1.0f - 2.0f / (std::exp(2.0f * a * X[r][c]) + 1.0f);
    return out;
}
