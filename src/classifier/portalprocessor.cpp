/*
 * Turns labelled feature vectors into a nearest-neighbour classifier and applies it to new ones.
 * preTrain collects the vectors, postTrain starts the training either through runSlot on the
 * worker thread or directly, and both ways meet in trainAndKeep; passThrough later repeats the
 * stored steps on one vector. m_mutex guards the model, the labels and the results. It is not
 * recursive, so training results and newResults are emitted after it is released: a directly
 * connected slot may call results() or lastError(), which lock it again.
 */
#include "classifier/portalprocessor.h"

#include "classifier/brantelexception.h"
#include "classifier/classifierlog.h"
#include "classifier/dimreduction.h"
#include "classifier/matrixoperations.h"
#include "classifier/utilities.h"

#include <QThread>

#include <algorithm>
#include <numeric>

namespace {

using Matrix = QList<QList<float>>;

constexpr int WorkSize = 16384;

} // namespace

// In TesselKnnIndepChan mode each channel gets its own principal-component model, so 8 channels
// make 8 models; in the other mode one model takes the whole vector.
PortalProcessor::PortalProcessor(int pcaSize, float radiusFactor, int neighbours, float minRate, int channels,
                                 PortalPreprocessor::PortalMode mode, QObject* parent)
    : Processor(parent)
    , m_pcaSize(pcaSize)
    , m_radiusFactor(radiusFactor)
    , m_neighbours(neighbours)
    , m_minRate(minRate)
    , m_channels(channels)
    , m_modelCount(mode == PortalPreprocessor::TesselKnnIndepChan ? channels : 1)
{
    m_model.classes.reserve(32);
    m_labels.reserve(1024);
    m_trainVectors.reserve(128);
    m_standardised.reserve(WorkSize);
    m_projection.reserve(WorkSize);
    m_discriminantProjection.reserve(WorkSize);
}

// Keeps only the first row of the block, which is where PortalPreprocessor puts its whole feature
// vector.
void PortalProcessor::preTrain(QList<QList<float>>& input, int label)
{
    QMutexLocker lock(&m_mutex);
    qCDebug(lcClassifier) << "{RE}";
    // An empty block carries no vector; the labels stay parallel to the vectors.
    if (input.isEmpty())
        return;
    m_labels.append(label);
    m_trainVectors.append(input[0]);
}

void PortalProcessor::postTrain()
{
    bool failed = false;
    {
        QMutexLocker lock(&m_mutex);
        qCDebug(lcClassifier) << "POST TRAIN";
        // Only starts the thread and returns; the training takes the mutex itself in runSlot, so
        // it waits until this lock is released.
        if (m_thread) {
            m_thread->start(QThread::InheritPriority);
            return;
        }
        qCDebug(lcClassifier) << "P{OS";
        failed = !trainAndKeep(false);
    }
    // Training here validates nothing and reports only a failure.
    if (failed)
        emit getTrainProcessResult(false);
}

void PortalProcessor::runSlot()
{
    qCDebug(lcClassifier) << "RUN SLOT";
    bool result = false;
    {
        QMutexLocker lock(&m_mutex);
        result = trainAndKeep(true);
    }
    emit getTrainProcessResult(result);
    emit finishThread();
}

// Trains into a fresh model, so an exception or a false from train leaves m_model as it was.
// Validation reads m_model, so the new model is already in place by then and stays there even if
// the rates are too low; in that case the result is false with an empty m_lastError. Exceptions
// are caught here because Qt does not support them leaving a slot such as runSlot.
bool PortalProcessor::trainAndKeep(bool validate)
{
    m_lastError.clear();
    try {
        Model fresh;
        if (!train(fresh))
            return false;
        m_model = fresh;
        return validate ? doValidate() : true;
    } catch (const BrantelException& e) {
        m_lastError = e.whatHappened();
        qCDebug(lcClassifier) << "PORTAL ERROR" << m_lastError;
    } catch (const std::exception& e) {
        m_lastError = QString::fromLocal8Bit(e.what());
    }
    return false;
}

bool PortalProcessor::train(Model& model)
{
    // One vector with an empty or all-zero channel slice rejects the whole training, before
    // anything is computed.
    for (QList<float>& vector : m_trainVectors)
        if (!isTrainFeaturesCorrect(vector))
            throw BrantelException(QStringLiteral("DPortalProcessor::runSlot code: 0001"));

    getUniqueLabels(model.classes);
    const Matrix normed = utilities::normFeatures(m_trainVectors, model.means, model.deviations, -1.0f);
    if (normed.isEmpty()) {
        qCDebug(lcClassifier) << "ZERO NORMED FEATURES";
        throw BrantelException(QStringLiteral("DPortalProcessor:: zero normed features!"));
    }
    if (m_modelCount <= 0) {
        qCDebug(lcClassifier) << "ZERO INDEPENDENT CHANNELS";
        throw BrantelException(QStringLiteral("DPortalProcessor:: zero independent channels!"));
    }
    // The vector is cut into equal blocks, one per model: 704 features for 8 models give blocks of
    // 88. Values left over by an uneven division are not used.
    const int block = int(normed[0].size()) / m_modelCount;
    if (block == 0) {
        qCDebug(lcClassifier) << "ZERO SAMPLES IN CHANNEL";
        throw BrantelException(QStringLiteral("DPortalProcessor:: zero independent channels!"));
    }
    qCDebug(lcClassifier) << "T" << normed.size() << m_modelCount << block;

    model.pca.resize(m_modelCount);
    for (int m = 0; m < m_modelCount; ++m) {
        Matrix blocks;
        blocks.reserve(normed.size());
        for (const QList<float>& vector : normed)
            blocks.append(vector.mid(qsizetype(m) * block, block));
        // The size handed on is one less than configured, so a PCA size of 4 passes 3.
        if (!DimReduction::TrainPCA(blocks, model.pca[m], m_pcaSize - 1)) {
            m_lastError = QStringLiteral("DPortalProcessor::runSlot: block %1 has fewer than two principal axes")
                              .arg(m);
            return false;
        }
    }

    Matrix projections;
    projections.reserve(normed.size());
    // The scores of all blocks are joined in model order. passThrough must join them in the same
    // order, or the discriminant would be applied to the wrong values.
    for (const QList<float>& vector : normed) {
        QList<float> projection;
        for (int m = 0; m < m_modelCount; ++m)
            projection.append(DimReduction::ProcessPCA(vector.mid(qsizetype(m) * block, block), model.pca[m]));
        projections.append(projection);
    }

    DimReduction::TrainFLD(projections, m_labels, model.discriminant, -1);
    model.projections.resize(projections.size());
    for (int i = 0; i < projections.size(); ++i)
        DimReduction::ProcessFLD(projections[i], model.discriminant, model.projections[i]);

    // Rows are appended in the order of model.classes, so a class index also finds its mean and
    // radius. The mean arrives as rows of one value and is flattened for eucDist.
    for (int label : model.classes) {
        Matrix mean;
        MatrixOperations::Mean(model.projections, m_labels, label, mean, true);
        QList<float> row;
        for (const QList<float>& entry : mean)
            row.append(entry[0]);
        QList<float> distances;
        for (int i = 0; i < model.projections.size(); ++i)
            if (m_labels[i] == label)
                distances.append(utilities::eucDist(row, model.projections[i]));
        model.classMeans.append(row);
        model.radii.append(utilities::StdDev(distances) * m_radiusFactor);
    }
    return true;
}

// Takes no lock, because trainAndKeep calls it with the mutex held. Each training vector is
// classified against the full set, itself included at distance 0. With a minimum of 0.7, 15 of 20
// correct (0.75) passes and 13 of 20 (0.65) fails, and one failing class fails the whole
// validation. The keys use the class index: for states 2 and 5 they are rate_0 and rate_1.
bool PortalProcessor::doValidate()
{
    const int classes = int(m_model.classes.size());
    m_validationCounts = QList<float>(classes, 0.0f);
    m_validationCorrect = QList<float>(classes, 0.0f);
    for (int i = 0; i < m_model.projections.size(); ++i) {
        const int c = int(m_model.classes.indexOf(m_labels[i]));
        if (c < 0)
            continue;
        m_validationCounts[c] += 1;
        if (getWinner(m_model.projections[i]) == m_labels[i])
            m_validationCorrect[c] += 1;
    }
    bool passed = true;
    for (int c = 0; c < classes; ++c) {
        const float rate = m_validationCorrect[c] / m_validationCounts[c];
        m_results[QStringLiteral("rate_") + QString::number(c)] = rate;
        if (rate < m_minRate)
            passed = false;
    }
    return passed;
}

// Lets the nearest m_neighbours training vectors vote, or all of them if there are fewer. Labels
// are looked up by projection index, so m_labels must keep the order the projections were trained
// in. The caller holds the mutex.
int PortalProcessor::getWinner(QList<float>& vector)
{
    const QList<int>& classes = m_model.classes;
    if (classes.isEmpty())
        return -1;
    const int count = int(m_model.projections.size());
    QList<float> distances(count);
    for (int i = 0; i < count; ++i)
        distances[i] = utilities::eucDist(vector, m_model.projections[i]);
    QList<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    const int k = std::min(m_neighbours, count);
    // Only the first k indices need sorting. The lower bound of 0 keeps the middle iterator inside
    // the list if the neighbour count is negative.
    std::partial_sort(order.begin(), order.begin() + std::max(k, 0), order.end(),
                      [&distances](int a, int b) { return distances[a] < distances[b]; });
    QList<int> votes(classes.size(), 0);
    for (int i = 0; i < k; ++i) {
        const int c = int(classes.indexOf(m_labels[order[i]]));
        if (c >= 0)
            ++votes[c];
    }
    // Of equal counts the smallest label, the first of the ascending classes.
    int winner = 0;
    for (int c = 1; c < votes.size(); ++c)
        if (votes[c] > votes[winner])
            winner = c;
    return classes[winner];
}

// Output stays empty whenever no label was found. The mutex is held for a whole training, so a
// call made meanwhile waits until the training is over.
void PortalProcessor::passThrough(QList<QList<float>>* input, QList<QList<float>>* output)
{
    QMutexLocker lock(&m_mutex);
    output->clear();
    if (m_model.discriminant.isEmpty()) {
        lock.unlock();
        emit getTrainProcessResult(false);
        return;
    }
    int label = -1;
    try {
        const int size = input->isEmpty() ? 0 : int(input->first().size());
        // The loop below indexes means and deviations by feature, so the sizes must agree; an
        // empty input counts as size 0 and is rejected here too.
        if (size != m_model.means.size())
            throw BrantelException(QStringLiteral("DPortalProcessor::passThrough: %1 features, the model takes %2")
                                       .arg(size)
                                       .arg(m_model.means.size()));
        m_standardised = input->first();
        for (int j = 0; j < size; ++j)
            m_standardised[j] = (m_standardised[j] - m_model.means[j]) / m_model.deviations[j];
        // The same split as in train, so that each block meets the model trained on it.
        const int block = size / m_modelCount;
        m_projection.clear();
        for (int m = 0; m < m_modelCount; ++m)
            m_projection.append(
                DimReduction::ProcessPCA(m_standardised.mid(qsizetype(m) * block, block), m_model.pca[m]));
        DimReduction::ProcessFLD(m_projection, m_model.discriminant, m_discriminantProjection);
        label = getWinner(m_discriminantProjection);
    } catch (const BrantelException& e) {
        // A window the model cannot take is reported and skipped; recognition goes on with the next.
        m_lastError = e.whatHappened();
        qCWarning(lcClassifier) << "recognition failed:" << m_lastError;
        return;
    }
    output->append(QList<float>{float(label)});
    m_results[QStringLiteral("Class")] = float(label);
    // Copied while the lock is held, since another thread may change m_results once it is
    // released. The copy also carries the rates of the last validation, next to the class.
    const ProcessResult results = m_results;
    lock.unlock();
    emit newResults(results);
}

// Cuts the vector into one slice per channel, whatever the number of models, so a dead channel is
// found even when a single model covers them all.
bool PortalProcessor::isTrainFeaturesCorrect(QList<float>& features)
{
    if (m_channels <= 0)
        return true;
    const int length = int(features.size()) / m_channels;
    if (length == 0)
        return false;
    for (int c = 0; c < m_channels; ++c)
        if (!checkChannelFeatures(unsigned(length), features.data() + qsizetype(c) * length))
            return false;
    return true;
}

// One positive value is enough. A slice of zeros fails, and so does one of NaN, since NaN compares
// false with 0.
bool PortalProcessor::checkChannelFeatures(unsigned int count, float* values)
{
    if (count == 0)
        return false;
    return std::any_of(values, values + count, [](float v) { return v > 0; });
}

// The copy is made under the lock, so a training on the worker thread cannot change the map
// halfway through.
ProcessResult PortalProcessor::results() const
{
    QMutexLocker lock(&m_mutex);
    return m_results;
}

QString PortalProcessor::lastError() const
{
    QMutexLocker lock(&m_mutex);
    return m_lastError;
}

// The flag is set before the signal, so slots that ask isThreadRunning() get the new value.
void PortalProcessor::runningThread(bool in_running)
{
    m_threadRunning = in_running;
    emit runningChanged(in_running);
}
