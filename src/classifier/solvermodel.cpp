/*
 * Keeps a sliding window of samples per channel and runs it through resampling, feature extraction
 * and the decision stage. initialize has to come first, because it sizes the window from the
 * source's rate. Each stack then enters through processDataBuffer: AchieveData slides and fills
 * the window, PreprocessDataBuffer makes m_features from it, and the processor is handed those
 * together with m_output. The fill position carries over from stack to stack, so stacks must
 * arrive in signal order.
 */
#include "classifier/solvermodel.h"

#include "classifier/brantelexception.h"
#include "classifier/classifierlog.h"
#include "classifier/datasource.h"
#include "classifier/filtrator.h"
#include "classifier/preprocessor.h"

#include <algorithm>

SolverModel::SolverModel(QObject* parent)
    : QObject(parent)
{
}

SolverModel::SolverModel(Filtrator* filtrator, Preprocessor* preprocessor, Processor* processor, DataSource* source,
                         QObject* parent)
    : QObject(parent)
    , m_filtrator(filtrator)
    , m_preprocessor(preprocessor)
    , m_processor(processor)
    , m_dataSource(source)
{
}

void SolverModel::initialize(float windowSeconds, float stepSeconds, int channels, bool onlyFullWindows,
                             bool resetAfterProcessing)
{
    m_windowLength = windowSeconds;
    m_samplingRate = 0;
    if (m_dataSource) {
        // AchieveData copies at most one window from a stack, so a window shorter than a stack
        // would lose the stack's tail.
        m_windowLength = std::max(windowSeconds, float(m_dataSource->stackLength()));
        m_samplingRate = m_dataSource->samplingRate();
    }
    // Fractions of a sample are cut off: 250 Hz and 0.5 s give 125 samples, 0.25 s gives 62.
    // Without a source the rate is 0 and the rows are empty.
    m_windowSamples = int(float(m_samplingRate) * m_windowLength);
    m_stepSamples = int(float(m_samplingRate) * stepSeconds);
    m_fillPosition = 0;
    m_channels = channels;
    m_onlyFullWindows = onlyFullWindows;
    m_resetAfterProcessing = resetAfterProcessing;
    m_windowBuffer = QList<QList<float>>(std::max(channels, 0), QList<float>(m_windowSamples, 0.0f));
    // A resampled window reaches the features at the filtrator's rate, so their frequencies must use it.
    const bool resampling = m_filtrator && m_filtrator->targetRate() != m_samplingRate;
    if (m_preprocessor)
        m_preprocessor->setFs(resampling ? m_filtrator->targetRate() : m_samplingRate);
    if (m_processor)
        m_processor->setFs(m_samplingRate);
}

ProcessResult SolverModel::GetCurResult() const
{
    return m_processor ? m_processor->results() : ProcessResult();
}

void SolverModel::ProcessDataRealTime()
{
    if (!m_dataSource)
        return;
    ResetDataBuffer();
    // Drops the connection of an earlier call; otherwise each stack would be processed twice.
    disconnect(m_realTime);
    m_realTime = connect(m_dataSource, &DataSource::receivedNewStack, this,
                         [this](const QList<QList<double>>& stack, int) {
                             QList<QList<float>> converted;
                             converted.reserve(stack.size());
                             for (const QList<double>& row : stack)
                                 converted.append(QList<float>(row.cbegin(), row.cend()));
                             processDataBuffer(converted);
                         });
    // Comes after the connect so that the first stack already finds its receiver.
    m_dataSource->sendData(true);
}

bool SolverModel::AchieveData(QList<QList<float>>& in_input)
{
    const int w = m_windowSamples;
    // A full window first makes room by one step. With w = 100, a step of 20 and stacks of 30, the
    // fill drops from 100 to 80, and q becomes 110.
    if (m_fillPosition >= w) {
        const int shift = std::min(m_stepSamples, w);
        m_fillPosition = std::max(m_fillPosition - m_stepSamples, 0);
        for (QList<float>& row : m_windowBuffer)
            std::rotate(row.begin(), row.begin() + shift, row.end());
    }
    const int n = in_input.isEmpty() ? 0 : int(in_input[0].size());
    if (n == 0)
        return false;
    const int m = std::min(w, n);
    const int q = m_fillPosition + n;
    const bool full = q >= w;
    int overflow = 0;
    if (full) {
        // Samples that still do not fit push out the oldest ones. In the example above overflow is
        // 10, so the rows move by 10 more and the stack lands on 70 ... 99.
        overflow = w < n ? 0 : q - w;
        m_fillPosition = w;
    }
    // A stack of other channels than the window fills only the rows both have.
    const qsizetype rows = std::min(in_input.size(), m_windowBuffer.size());
    for (qsizetype i = 0; i < rows; ++i) {
        QList<float>& row = m_windowBuffer[i];
        const QList<float>& stack = in_input[i];
        const int available = std::min(m, int(stack.size()));
        if (full) {
            std::rotate(row.begin(), row.begin() + overflow, row.end());
            std::copy_n(stack.cbegin(), available, row.end() - m);
        } else {
            std::copy_n(stack.cbegin(), available, row.begin() + m_fillPosition);
        }
    }
    if (!full)
        m_fillPosition += m;
    return full;
}

void SolverModel::PreprocessDataBuffer()
{
    if (!m_preprocessor)
        return;
    if (m_filtrator && m_samplingRate != m_filtrator->targetRate()) {
        // The resampled signal goes to its own buffer, since m_windowBuffer must stay at the
        // source's rate for the next stack.
        m_resampledWindow = m_filtrator->resample(&m_windowBuffer, m_samplingRate, 10);
        m_features = m_preprocessor->doPreprocess(&m_resampledWindow);
    } else {
        m_features = m_preprocessor->doPreprocess(&m_windowBuffer);
    }
}

void SolverModel::processDataBuffer(QList<QList<float>>& in_input)
{
    // AchieveData stands first in the condition because it has to take in the stack even when
    // partial windows are not wanted.
    if (!AchieveData(in_input) && m_onlyFullWindows)
        return;
    const bool passed = guarded([this] {
        PreprocessDataBuffer();
        if (m_processor)
            m_processor->passThrough(&m_features, &m_output);
    });
    if (passed)
        emit PassedThrough();
    // Also reached after a failed step, so the next window then starts from zeros as well.
    if (m_resetAfterProcessing)
        ResetDataBuffer();
}

void SolverModel::ResetDataBuffer()
{
    m_fillPosition = 0;
    for (QList<float>& row : m_windowBuffer)
        std::fill(row.begin(), row.end(), 0.0f);
}

void SolverModel::ICATrained()
{
    emit ICATrainComplete();
}

bool SolverModel::guarded(const std::function<void()>& step)
{
    try {
        step();
        return true;
    } catch (const BrantelException& e) {
        m_lastError = e.whatHappened();
    } catch (const std::exception& e) {
        m_lastError = QString::fromLocal8Bit(e.what());
    }
    // Only a caught exception leads here. The text stays in m_lastError until the next failure
    // replaces it.
    qCWarning(lcClassifier) << "window skipped:" << m_lastError;
    return false;
}
