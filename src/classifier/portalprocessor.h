#pragma once

#include "classifier/portalpreprocessor.h"
#include "classifier/processor.h"

#include <QMutex>

// The trainable decision stage of the mental-state classifier. It collects one spectral feature
// vector per window with the state it was recorded in; training standardises the vectors, reduces
// them with principal components (one model for all channels or one per channel), projects them
// with a Fisher discriminant and validates on the training vectors; recognition maps a new vector
// through the same chain and names the state by a vote of its nearest training vectors.
// Training runs on the worker thread when one is set, recognition on the caller's thread; one mutex
// serialises them. A failed training leaves the last trained model whole.
class PortalProcessor : public Processor
{
    Q_OBJECT
public:
    PortalProcessor(int pcaSize, float radiusFactor, int neighbours, float minRate, int channels,
                    PortalPreprocessor::PortalMode mode, QObject* parent = nullptr);

    using Processor::preTrain;
    void preTrain(QList<QList<float>>& input, int label) override;
    // Starts the worker thread, whose start runs runSlot; without one, trains here (no validation).
    void postTrain() override;
    // Rates per class index under "rate_" + index; true when none is below the minimum rate.
    bool doValidate() override;
    // One row with the recognised label; before a training only getTrainProcessResult(false).
    void passThrough(QList<QList<float>>* input, QList<QList<float>>* output) override;

    // The label voted for a discriminant-space vector (-1 without classes).
    int getWinner(QList<float>& vector);
    // Every channel's slice must hold a value above 0; with no channels every vector passes.
    bool isTrainFeaturesCorrect(QList<float>& features);
    static bool checkChannelFeatures(unsigned int count, float* values);
    bool isThreadRunning() const { return m_threadRunning; }
    ProcessResult results() const override;
    QString lastError() const override;

signals:
    void finishThread();
    void runningChanged(bool running);
    void getTrainProcessResult(bool result);

public slots:
    void runningThread(bool in_running);

protected slots:
    void runSlot();

private:
    struct Model
    {
        QList<float> means;
        QList<float> deviations;
        QList<float> radii;
        QList<QList<QList<float>>> pca;
        QList<QList<float>> discriminant;
        QList<QList<float>> classMeans;
        QList<int> classes;
        QList<QList<float>> projections;
    };

    // Steps of a training into a fresh model; false when a principal-component model fails,
    // BrantelException for rejected input.
    bool train(Model& model);
    // Trains and, on success, puts the new model in place; the caller holds the mutex.
    bool trainAndKeep(bool validate);

    int m_pcaSize;
    float m_radiusFactor;
    int m_neighbours;
    float m_minRate;
    bool m_threadRunning = false;
    int m_channels;
    int m_modelCount;
    Model m_model;
    QList<float> m_validationCounts;
    QList<float> m_validationCorrect;
    QList<float> m_standardised;
    QList<float> m_projection;
    QList<float> m_discriminantProjection;
    QString m_lastError;
    mutable QMutex m_mutex;
};
