#pragma once

#include <QList>
#include <QObject>

class QRandomGenerator;

// One-unit fixed-point ICA with deflation and the cubic nonlinearity: the signals (one per row)
// are centred, whitened through their principal components, and one unmixing direction after
// another is found, each kept orthogonal to those before. Start vectors come from an injected
// generator (the process-wide one when none is given), so a seeded run repeats exactly.
class FastICA : public QObject
{
    Q_OBJECT
public:
    explicit FastICA(QObject* parent = nullptr);

    // Centres X in place. W: unmixing rows, A: mixing columns, S: the sources, one per row. Nothing
    // is written when the whitening finds fewer than two axes; W and A come back empty when a
    // component does not converge.
    static void Train(QList<QList<float>>& X, QList<QList<float>>* W, QList<QList<float>>* A,
                      QList<QList<float>>* S, QRandomGenerator* random = nullptr);
    static void whitenv(const QList<QList<float>>& X, const QList<QList<float>>& E, const QList<float>& D,
                        QList<QList<float>>* Xw, QList<QList<float>>* wM, QList<QList<float>>* dwM);
    static void fpica(const QList<QList<float>>& Xw, const QList<QList<float>>& wM, const QList<QList<float>>& dwM,
                      QList<QList<float>>* A, QList<QList<float>>* W, int componentCount, float epsilon,
                      int maxIterations, QRandomGenerator* random = nullptr);
    // w = w - B B^T w, normalised over its first k entries.
    static void updateW(QList<QList<float>>* w, QList<QList<float>>* B, unsigned int k);
    static float myNorm(const QList<QList<float>>& column);
    // Every index below count drawn with probability fraction; the index 0 alone when none is.
    static QList<int> getSamples(int count, float fraction, QRandomGenerator* random = nullptr);
    static QList<QList<float>> mytanh(const QList<QList<float>>& X, float a);
};
