/*
 * Turns labelled stacks replayed by a learning source into training vectors and takes back the
 * result of the training. Each stack reaches _trainDataBuffer through a queued connection, has its
 * label smoothed, joins the inherited window buffer and ends as a feature vector in preTrain. The
 * end of the replay calls postTrain, and the processor's result signal sets the trained flag. Live
 * samples take another path, from sendSamples straight to processDataBuffer.
 */
#include "classifier/learningcsm.h"

#include "classifier/datasource.h"
#include "classifier/preprocessor.h"
#include "classifier/utilities.h"

#include <QThread>

LearningCSM::LearningCSM(QObject* parent)
    : ClassificationSM(parent)
{
}

LearningCSM::LearningCSM(Preprocessor* preprocessor, Processor* processor, DataSource* learningSource,
                         DataSource* workingSource, QObject* parent)
    : ClassificationSM(nullptr, preprocessor, processor, workingSource, parent)
    , m_learningSource(learningSource)
{
    m_labelHistory.reserve(16384);
    prepareThread(processor);
    if (learningSource) {
        connect(learningSource, &DataSource::receivedNewStack, this, &LearningCSM::_trainDataBuffer,
                Qt::QueuedConnection);
        connect(learningSource, &DataSource::endOfData, this, &LearningCSM::_validate, Qt::QueuedConnection);
    }
}

LearningCSM::~LearningCSM()
{
    // Destroying a QThread that still runs is fatal, so its event loop is ended and waited for
    // first. The thread is also a child of this object; deleting it here removes it from the child
    // list, so the base destructor does not delete it again.
    if (m_thread && m_thread->isRunning()) {
        m_thread->quit();
        m_thread->wait();
    }
    delete m_thread;
}

void LearningCSM::prepareThread(Processor* processor)
{
    if (!processor)
        return;
    m_thread = new QThread(this);
    processor->moveToThread(m_thread);
    processor->setQThread(m_thread);
    // By signature: only a processor that declares these (the state classifier does) is wired.
    connect(m_thread, SIGNAL(started()), processor, SLOT(runSlot()), Qt::QueuedConnection);
    connect(processor, SIGNAL(finishThread()), m_thread, SLOT(quit()), Qt::QueuedConnection);
    connect(processor, SIGNAL(getTrainProcessResult(bool)), this, SLOT(_takeTrainResult(bool)),
            Qt::QueuedConnection);
}

void LearningCSM::initialize(float windowSeconds, float stepSeconds, int channels, bool onlyFullWindows,
                             bool resetAfterProcessing)
{
    SolverModel::initialize(windowSeconds, stepSeconds, channels, onlyFullWindows, resetAfterProcessing);
    m_labelHistory.clear();
}

void LearningCSM::trainFast()
{
    if (m_learningSource)
        m_learningSource->sendData(false);
}

void LearningCSM::_validate()
{
    if (m_processor)
        m_processor->postTrain();
}

void LearningCSM::_takeTrainResult(bool in_result)
{
    m_trained = in_result;
    emit onTrainingComplete(in_result);
}

int LearningCSM::historyLength(int stackSamples) const
{
    if (stackSamples <= 0 || m_samplingRate <= 0)
        return 0;
    // Number of stacks in one window: stacks of 64 samples at 256 Hz last 0.25 s, so a window of 2
    // s gives 8.
    return int(m_windowLength / (float(stackSamples) / float(m_samplingRate)));
}

void LearningCSM::_trainDataBuffer(QList<QList<double>> input, int labelInput)
{
    const int samples = input.isEmpty() ? 0 : int(input[0].size());
    const int length = historyLength(samples);
    // The history starts as zeros, so another label must fill enough of it before the median
    // follows.
    if (m_labelHistory.isEmpty() || m_labelHistory.size() < length)
        m_labelHistory = QList<float>(length, 0.0f);
    // The history holds the labels as received, not the medians, so its last entry shows at once
    // that another file's state has begun.
    if (!m_labelHistory.isEmpty() && m_labelHistory.last() != float(labelInput) && m_learningSource
        && m_learningSource->labelMode() == DataSource::LabelsPerFile)
        ResetDataBuffer();
    int label = labelInput;
    if (!m_labelHistory.isEmpty()) {
        m_labelHistory.removeFirst();
        m_labelHistory.append(float(labelInput));
        // The median works on a copy, so the history keeps its order of arrival. A history of 0 0
        // 1 1 1 gives 1.
        QList<float> sorted = m_labelHistory;
        label = int(utilities::Median(sorted));
    }

    m_convertedStack.clear();
    for (const QList<double>& row : std::as_const(input))
        m_convertedStack.append(QList<float>(row.cbegin(), row.cend()));
    if (!AchieveData(m_convertedStack) && m_onlyFullWindows)
        return;
    guarded([this, label] {
        PreprocessDataBuffer();
        if (m_processor)
            m_processor->preTrain(m_features, label);
    });
    if (m_resetAfterProcessing)
        ResetDataBuffer();
}

void LearningCSM::sendSamples(QList<float>* samples, int count)
{
    fillDataVector(m_sampleMatrix, samples, count);
    processDataBuffer(m_sampleMatrix);
}

void LearningCSM::fillDataVector(QList<QList<float>>& out, QList<float>* samples, int count)
{
    out.clear();
    // Channel 2 with a count of 100 starts at sample 200. mid returns a short or empty row when
    // the list ends early.
    for (int i = 0; i < m_channelCount; ++i)
        out.append(samples->mid(qsizetype(i) * count, count));
}

void LearningCSM::resizeInternalBuff(unsigned int stackSamples)
{
    const int length = historyLength(int(stackSamples));
    if (m_labelHistory.isEmpty() || m_labelHistory.size() < length)
        m_labelHistory = QList<float>(length, 0.0f);
}
