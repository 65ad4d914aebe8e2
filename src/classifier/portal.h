/*
 * Offers recording, training and recognition for one profile folder behind a single object. A
 * caller sets the device properties and the folder, records at least two states and calls
 * startRecognition; progress and outcome come back as signals, since recording and training go on
 * after the calls return. recordState and startRecognition both leave the current activity first,
 * so one activity runs at a time.
 */
#pragma once

#include "classifier/processor.h"
#include "core/connectionhelper.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class BrantelCore;
class LearningCSM;
class OfflineDataSource;
class PortalPreprocessor;
class PortalProcessor;

// Records a user's mental states one by one through the acquisition facade, each as a 10 s record named by
// its number in the profile folder, checks that the records can train a classifier, trains one on its worker
// thread and then names the current state from the facade's live data.
class Portal : public QObject
{
    Q_OBJECT
public:
    enum RecognitionState { NotRecognizing = 0, Recording = 1, Training = 2, Recognizing = 3 };
    Q_ENUM(RecognitionState)
    enum PortalError { PortalError_InvalidDuration = 0, PortalError_InvalidChannelAmount = 1, PortalError_NotEnoughFiles = 2 };
    Q_ENUM(PortalError)

    explicit Portal(BrantelCore* core, QObject* parent = nullptr);
    // Defined in the source file, where the forward-declared types held by the unique_ptr members
    // are complete; deleting them needs that.
    ~Portal() override;

    void setDeviceProperties(float samplingRate, int channels);
    void setProfileDirectory(QString directory);
    QString folder() const { return m_folder; }
    void setMaxStates(int count);
    int maxStates() const { return m_maxStates; }
    float stateRecordLength() const { return m_recordLength; }

    void recordState(int state);
    bool removeState(int state);
    bool canBeTrained(QList<QString>* list = nullptr);
    bool canTrain() const { return m_canTrain; }
    void setCanTrain(bool can);
    bool startRecognition();
    // Does not check the records itself: call it after canBeTrained returned true, or use
    // startRecognition, which does both.
    bool startTraining();
    void stopRecognition();
    RecognitionState recognitionState() const { return m_state; }
    void setRecognitionState(RecognitionState state);
    bool isRecognizing() const { return m_recognizing; }
    int lastState() const { return m_lastState; }
    void setState(int state);
    // Includes records that opened but failed a check; validStates() leaves those out.
    QList<int> existingStates() const { return m_existingStates; }
    QList<int> validStates() const { return m_validStates; }
    QList<QString> lastErrors() const { return m_lastErrors; }
    QList<QString> lastRecognitionErrors() const { return m_lastRecognitionErrors; }
    QList<QString> trainingFiles() const { return m_trainingFiles; }

signals:
    void trainingStarted();
    // Emitted first for either outcome, followed by trainingComplete or trainingFailed.
    void trainingFinished(bool trained);
    void trainingComplete();
    void trainingFailed();
    void stateRecognized(int state);
    void recordsChanged();
    void canTrainChanged(bool can);
    void stateRecordingStarted(int state);
    void stateRecordingEnded(int state);
    void recognitionStateChanged(Portal::RecognitionState state);
    void recordProgress(int percent);
    void recognitionStopped();
    void recognitionStarted();

private:
    void leaveRecognition();
    void onTrainingComplete(bool completed);
    void onResults(ProcessResult result);
    void onLiveData(QList<QList<float>> data);
    void releaseTraining();

    // Not owned; the constructor and recordState accept null.
    BrantelCore* m_core;
    float m_samplingRate = 0;
    int m_channels = 0;
    bool m_canTrain = false;
    ConnectionHelper m_activityConnections;
    ConnectionHelper m_coreConnections;
    // -1 until a state is named, and again after recognition is left.
    int m_lastState = -1;
    bool m_recognizing = false;
    QString m_folder;
    QList<QString> m_lastErrors;
    QList<QString> m_lastRecognitionErrors;
    QList<QString> m_trainingFiles;
    QList<int> m_validStates;
    QList<int> m_existingStates;
    std::unique_ptr<PortalPreprocessor> m_preprocessor;
    // no parent: the training moves it to the worker thread
    std::unique_ptr<PortalProcessor> m_processor;
    std::unique_ptr<OfflineDataSource> m_learningSource;
    std::unique_ptr<OfflineDataSource> m_workingSource;
    // Holds raw pointers to the four objects above. Members are destroyed in reverse order, so
    // keep it declared after them.
    std::unique_ptr<LearningCSM> m_model;
    RecognitionState m_state = NotRecognizing;
    // In seconds; canBeTrained rejects records shorter than 10 s, so a smaller value here would
    // make records that cannot be used.
    float m_recordLength = 10.0f;
    int m_maxStates = 4;
    // Divided by 20 to give the processor's radius factor: 60 gives 3.
    int m_radius = 60;
    int m_pcaSize = 4;
};
