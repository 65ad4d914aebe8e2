/*
 * Runs recording, training and live recognition as one state machine held in m_state. canBeTrained
 * checks the records in m_folder and leaves the accepted paths in m_trainingFiles; startTraining
 * builds the sources, stages and model from them, and onTrainingComplete then connects the live
 * data. From there onLiveData feeds the model, and results return through onResults as
 * stateRecognized. The core, the model and the processor are connected with queued connections, so
 * a handler can run after the state it was meant for has ended.
 */
#include "classifier/portal.h"

#include "classifier/brantelcore.h"
#include "classifier/classifierlog.h"
#include "classifier/learningcsm.h"
#include "classifier/offlinedatasource.h"
#include "classifier/portalpreprocessor.h"
#include "classifier/portalprocessor.h"

#include "core/fileutilities.h"
#include "records/edfreader.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

Portal::Portal(BrantelCore* core, QObject* parent) : QObject(parent), m_core(core)
{
    qRegisterMetaType<Portal::RecognitionState>("RecognitionState");
    if (m_core) {
        // The new rate and channel count are stored before canBeTrained runs, because it compares
        // every record with them.
        m_coreConnections << connect(
            m_core, &BrantelCore::deviceStarted, this,
            [this] {
                m_samplingRate = m_core->getCurrentDeviceFrequency();
                m_channels = m_core->currentDeviceInfo().channelCount;
                leaveRecognition();
                canBeTrained();
            },
            Qt::QueuedConnection);
    }
}

Portal::~Portal()
{
    m_activityConnections.clear();
    releaseTraining();
}

// The model is built on raw pointers to the other four objects, so it goes first. Resetting an
// empty pointer does nothing, which lets the destructor and the first startTraining call this with
// nothing built.
void Portal::releaseTraining()
{
    // the model waits for a running training before the processor it trains goes
    m_model.reset();
    m_processor.reset();
    m_workingSource.reset();
    m_learningSource.reset();
    m_preprocessor.reset();
}

// Signals only if the state was not yet NotRecognizing, but resets the last state, the activity
// connections and the recognition errors in either case. The trained objects stay until the next
// startTraining replaces them.
void Portal::leaveRecognition()
{
    if (m_state != NotRecognizing) {
        m_state = NotRecognizing;
        emit recognitionStateChanged(NotRecognizing);
        m_recognizing = false;
        emit recognitionStopped();
    }
    m_lastState = -1;
    m_activityConnections.clear();
    m_lastRecognitionErrors.clear();
}

void Portal::setDeviceProperties(float samplingRate, int channels)
{
    leaveRecognition();
    m_samplingRate = samplingRate;
    m_channels = channels;
    canBeTrained();
}

void Portal::setProfileDirectory(QString directory)
{
    leaveRecognition();
    // recordState appends the state number straight to m_folder, so the path must end in a slash:
    // data\p1 becomes data/p1/.
    directory.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!directory.endsWith(QLatin1Char('/')))
        directory += QLatin1Char('/');
    m_folder = directory;
    FileUtilities::createIfNotExists(m_folder);
    canBeTrained();
}

void Portal::setMaxStates(int count)
{
    // 1 becomes 2 and 12 becomes 8. The comparison uses the clamped value, so asking for 12 when 8
    // is set leaves a running recognition alone.
    count = std::clamp(count, 2, 8);
    if (count == m_maxStates)
        return;
    leaveRecognition();
    m_maxStates = count;
}

void Portal::setCanTrain(bool can)
{
    if (m_canTrain == can)
        return;
    m_canTrain = can;
    emit canTrainChanged(can);
}

// recognitionStateChanged comes before recognitionStarted or recognitionStopped. Recording and
// Training clear m_recognizing without emitting either of those two.
void Portal::setRecognitionState(RecognitionState state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit recognitionStateChanged(state);
    m_recognizing = false;
    if (state == Recognizing) {
        m_recognizing = true;
        emit recognitionStarted();
    } else if (state == NotRecognizing) {
        emit recognitionStopped();
    }
}

void Portal::setState(int state)
{
    m_lastState = state;
    emit stateRecognized(state);
}

void Portal::stopRecognition()
{
    leaveRecognition();
}

// Starts the record and returns; the core's duration reports end it later. The file is named by
// the state, so state 3 gets the base path m_folder + "3", and canBeTrained reads the 3 back from
// the file name.
void Portal::recordState(int state)
{
    if (state <= 0 || state > m_maxStates || !m_core)
        return;
    leaveRecognition();
    m_core->stopRecord();
    FileUtilities::createIfNotExists(m_folder);
    setRecognitionState(Recording);
    const QString edf = m_core->startRecord(m_folder + QString::number(state), false);
    if (edf.isEmpty()) {
        // nothing to wait for: the facade said on the console why it records nothing
        setRecognitionState(NotRecognizing);
        return;
    }
    m_activityConnections << connect(
        m_core, &BrantelCore::recordDurationChanged, this,
        [this, state](float seconds) {
            // a report queued before the end of this state's record finds the recording over
            if (m_state != Recording)
                return;
            if (seconds >= m_recordLength) {
                // The record is ended before canBeTrained scans the folder, so the scan does not
                // meet a file still being recorded.
                m_core->stopRecord();
                emit stateRecordingEnded(state);
                m_activityConnections.clear();
                emit recordsChanged();
                canBeTrained();
                // The signals above can run slots that change the state, so it is tested again
                // before the end is announced.
                if (m_state != NotRecognizing) {
                    m_state = NotRecognizing;
                    emit recognitionStateChanged(NotRecognizing);
                    m_recognizing = false;
                    emit recognitionStopped();
                }
            } else {
                // With 10 s to record, 2.5 s reports 25. This branch runs only below the full
                // length, so the end is told by stateRecordingEnded and not by 100.
                emit recordProgress(int(seconds * 100.0f / m_recordLength));
            }
        },
        Qt::QueuedConnection);
    emit stateRecordingStarted(state);
}

// Returns whether the .edf was removed; without one nothing is touched, not even a .log of the
// same name. The folder is scanned again even when the removal failed.
bool Portal::removeState(int state)
{
    const QString base = m_folder + QLatin1Char('/') + QString::number(state);
    if (!QFile::exists(base + QStringLiteral(".edf")))
        return false;
    const bool removed = QFile::remove(base + QStringLiteral(".edf"));
    if (QFile::exists(base + QStringLiteral(".log")))
        QFile::remove(base + QStringLiteral(".log"));
    canBeTrained();
    emit recordsChanged();
    return removed;
}

// Rebuilds the errors, state lists and training files from the folder. Files whose base name is
// not a number from 1 to m_maxStates are passed over without an error, but one error in the
// remaining files blocks training, even beside two good records. The list argument is ignored;
// trainingFiles() holds the result.
bool Portal::canBeTrained(QList<QString>* list)
{
    Q_UNUSED(list)
    m_lastErrors.clear();
    m_trainingFiles.clear();
    m_validStates.clear();
    m_existingStates.clear();
    QList<QString> valid;
    const QStringList files = FileUtilities::getFilesOfType(m_folder, QStringLiteral("edf"), false, true);
    for (const QString& path : files) {
        const QFileInfo info(path);
        bool number = false;
        const int n = info.completeBaseName().toInt(&number);
        if (!number || n < 1 || n > m_maxStates)
            continue;
        const QString name = info.fileName();
        EDFReader reader(path);
        if (!reader.open()) {
            m_lastErrors << tr("Cannot open file for reading:") + QStringLiteral(" '") + name + QLatin1Char('\'');
            continue;
        }
        bool ok = true;
        const qsizetype channels = reader.getChannelNames().size();
        if (channels != m_channels) {
            ok = false;
            m_lastErrors << tr("Channel amount doesn't match other files:") + QStringLiteral(" '") + name
                                + QStringLiteral("' -> ") + QString::number(channels) + QStringLiteral("ch");
        }
        const float duration = float(reader.durationSeconds);
        if (duration < 10.0f) {
            ok = false;
            m_lastErrors << tr("Duration should be at least 10 seconds:") + QStringLiteral(" '") + name
                                + QStringLiteral("' -> ") + QString::number(double(duration), 'g', 6) + tr("s");
        }
        // A difference of exactly 1 Hz passes: on a 250 Hz device a 251 Hz record is accepted and
        // a 248 Hz one is not.
        if (std::abs(reader.samplingRate - m_samplingRate) > 1.0f) {
            ok = false;
            m_lastErrors << tr("Sampling rate should be the same as in current device:") + QStringLiteral(" '")
                                + name + QStringLiteral("' -> ") + QString::number(double(reader.samplingRate), 'g', 6)
                                + tr("Hz");
        }
        // A file that opens counts as existing even if a check failed; one that cannot be opened
        // is in neither list.
        m_existingStates << n;
        if (ok) {
            valid << path;
            m_validStates << n;
        }
        reader.close();
    }
    if (valid.size() < 2) {
        m_lastErrors << tr("At least 2 states are required for recognition");
        m_lastErrors << tr("Press on a state circle to start recording");
    }
    if (m_lastErrors.isEmpty())
        m_trainingFiles = valid;
    emit recognitionStateChanged(m_state);
    emit recordsChanged();
    setCanTrain(m_lastErrors.isEmpty());
    return m_canTrain;
}

bool Portal::startRecognition()
{
    leaveRecognition();
    return canBeTrained() ? startTraining() : false;
}

// Works from the m_trainingFiles that canBeTrained left. True means only that training has begun;
// its outcome arrives in onTrainingComplete.
bool Portal::startTraining()
{
    m_activityConnections.clear();
    m_lastRecognitionErrors.clear();
    releaseTraining();
    const int channels = m_channels;
    // With m_radius 60 the radius factor is 60 / 20 = 3; the floor of 0.5 applies from radius 10
    // downwards. The 10 is the number of voting neighbours and 0.7 the lowest accepted rate per
    // class.
    m_processor = std::make_unique<PortalProcessor>(m_pcaSize, std::max(0.5f, float(m_radius) / 20.0f), 10, 0.7f,
                                                    channels, PortalPreprocessor::TesselKnnIndepChan);
    m_preprocessor = std::make_unique<PortalPreprocessor>(1.0f, 45.0f, PortalPreprocessor::TesselKnn);
    const int rate = int(m_samplingRate);
    m_learningSource = std::make_unique<OfflineDataSource>(rate, 0.1, OfflineDataSource::EDFFile);
    m_workingSource = std::make_unique<OfflineDataSource>(rate, 0.1, OfflineDataSource::EDFFile);
    QList<QString> files = m_trainingFiles;
    if (!m_learningSource->setFileList(files, channels, m_maxStates)
        || !m_workingSource->setFileList(files, channels, m_maxStates)) {
        m_lastRecognitionErrors << tr("Cannot create training file sequence");
        return false;
    }
    m_model = std::make_unique<LearningCSM>(m_preprocessor.get(), m_processor.get(), m_learningSource.get(),
                                            m_workingSource.get());
    const int sourceChannels = m_learningSource->getChannelsCount();
    m_model->setChannelsCount(sourceChannels);
    m_model->initialize(2.0f, 0.5f, sourceChannels, true, false);
    // Both connections are made before trainFast, so no completion or result can be emitted before
    // it has a receiver.
    connect(m_model.get(), &LearningCSM::onTrainingComplete, this, &Portal::onTrainingComplete, Qt::QueuedConnection);
    connect(m_processor.get(), &Processor::newResults, this, &Portal::onResults, Qt::QueuedConnection);
    setRecognitionState(Training);
    m_model->trainFast();
    return true;
}

void Portal::onTrainingComplete(bool completed)
{
    // Set before the signals, so that slots of trainingFinished already read the outcome from
    // isRecognizing().
    m_recognizing = completed;
    emit trainingFinished(completed);
    if (completed) {
        emit trainingComplete();
        m_activityConnections << connect(m_core, &BrantelCore::newDataByChannel, this, &Portal::onLiveData,
                                         Qt::QueuedConnection);
        setRecognitionState(Recognizing);
    } else {
        qCDebug(lcClassifier) << "PORTAL ERROR" << (m_processor ? m_processor->lastError() : QString());
        emit trainingFailed();
        setRecognitionState(NotRecognizing);
    }
}

void Portal::onLiveData(QList<QList<float>> data)
{
    // Drops blocks that were queued before recognition ended.
    if (!m_recognizing || !m_model || data.isEmpty())
        return;
    // Channels are laid one after another: rows {1, 2, 3} and {4, 5, 6} become 1 to 6 with a count
    // of 3. The count is taken from the first row, so the rows must be equally long.
    const int count = int(data.first().size());
    QList<float> flat;
    flat.reserve(qsizetype(count) * data.size());
    for (const QList<float>& channel : std::as_const(data))
        flat.append(channel);
    m_model->sendSamples(&flat, count);
}

// Emits for every result with a class, also when it repeats the last state. The label travels as a
// float in the result map and is turned back into the state number here.
void Portal::onResults(ProcessResult result)
{
    if (!result.contains(QStringLiteral("Class")))
        return;
    m_lastState = int(result.value(QStringLiteral("Class")));
    emit stateRecognized(m_lastState);
}
