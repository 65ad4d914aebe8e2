#pragma once

#include "classifier/solvermodel.h"

class QThread;

// Trains its decision stage from a labelled offline source, with the training on a worker thread of
// its own, and afterwards classifies the blocks of live samples pushed into it. The working source
// (the model's data source) sets the window; the learning source feeds the training. Every full
// window of the learning replay becomes one training vector, labelled by the median of the labels
// of the stacks it spans; a window never mixes two states recorded in different files.
class LearningCSM : public ClassificationSM
{
    Q_OBJECT
public:
    explicit LearningCSM(QObject* parent = nullptr);
    // The processor must have no parent: it moves to the worker thread.
    LearningCSM(Preprocessor* preprocessor, Processor* processor, DataSource* learningSource,
                DataSource* workingSource, QObject* parent = nullptr);
    // Waits for a running training to end.
    ~LearningCSM() override;

    void prepareThread(Processor* processor);
    void setChannelsCount(int count) { m_channelCount = count; }
    bool isTrained() const { return m_trained; }
    void initialize(float windowSeconds, float stepSeconds, int channels, bool onlyFullWindows,
                    bool resetAfterProcessing) override;
    // Replays the learning source as fast as the event loop allows; its end starts the training.
    void trainFast();
    // samples holds the channels one after the other, count samples each.
    void sendSamples(QList<float>* samples, int count);
    void fillDataVector(QList<QList<float>>& out, QList<float>* samples, int count);
    void resizeInternalBuff(unsigned int stackSamples);
    QList<float> labelHistory() const { return m_labelHistory; }
    QThread* workerThread() const { return m_thread; }

signals:
    void onTrainingComplete(bool completed);

private slots:
    void _validate();
    void _takeTrainResult(bool in_result);
    void _trainDataBuffer(QList<QList<double>> input, int labelInput);

private:
    int historyLength(int stackSamples) const;

    bool m_trained = false;
    int m_channelCount = 0;
    QList<float> m_labelHistory;
    QList<QList<float>> m_convertedStack;
    QList<QList<float>> m_sampleMatrix;
    QThread* m_thread = nullptr;
    DataSource* m_learningSource = nullptr;
};
