#pragma once

#include "classifier/processor.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class DataSource;
class Filtrator;
class Preprocessor;

// Chains the stages of a classifier: stacks of signal slide into a window of fixed length, which is
// resampled when a filtrator asks, turned into features and handed to the decision stage. The
// stages and the source are used, not owned. Nothing a stage throws leaves the model's slots: the
// window is skipped and lastError says why.
class SolverModel : public QObject
{
    Q_OBJECT
public:
    explicit SolverModel(QObject* parent = nullptr);
    SolverModel(Filtrator* filtrator, Preprocessor* preprocessor, Processor* processor, DataSource* source,
                QObject* parent = nullptr);

    // The window is at least one stack of the data source long; rate from the data source.
    virtual void initialize(float windowSeconds, float stepSeconds, int channels, bool onlyFullWindows,
                            bool resetAfterProcessing);
    ProcessResult GetCurResult() const;
    // Classifies every stack the data source sends from now on, paced in real time.
    void ProcessDataRealTime();

    float windowLength() const { return m_windowLength; }
    int windowSamples() const { return m_windowSamples; }
    int stepSamples() const { return m_stepSamples; }
    int fillPosition() const { return m_fillPosition; }
    QList<QList<float>> windowBuffer() const { return m_windowBuffer; }
    QList<QList<float>> features() const { return m_features; }
    QString lastError() const { return m_lastError; }

signals:
    void ICATrainComplete();
    void PassedThrough();

public slots:
    void PreprocessDataBuffer();
    void processDataBuffer(QList<QList<float>>& in_input);
    // True when the stack completed the window.
    bool AchieveData(QList<QList<float>>& in_input);
    void ResetDataBuffer();
    void ICATrained();

protected:
    // Runs one step of a slot; an exception of a stage is kept as lastError and gives false.
    bool guarded(const std::function<void()>& step);

    Filtrator* m_filtrator = nullptr;
    Preprocessor* m_preprocessor = nullptr;
    Processor* m_processor = nullptr;
    DataSource* m_dataSource = nullptr;
    float m_windowLength = 0;
    int m_windowSamples = 0;
    int m_stepSamples = 0;
    int m_fillPosition = 0;
    int m_channels = 0;
    int m_samplingRate = 0;
    bool m_onlyFullWindows = false;
    bool m_resetAfterProcessing = false;
    QList<QList<float>> m_windowBuffer;
    QList<QList<float>> m_resampledWindow;
    QList<QList<float>> m_features;
    QList<QList<float>> m_output;
    QString m_lastError;
    QMetaObject::Connection m_realTime;
};

// The classification kind of solver model.
class ClassificationSM : public SolverModel
{
    Q_OBJECT
public:
    using SolverModel::SolverModel;
};
