/*
 * Takes each block from the device through the whole pipeline: check, raw buffer, montage,
 * filters, spectra with rhythms and meta indexes, user algorithms, recording, then signals. Both
 * entry points, addDataChannelWise and addData, take the pipeline lock and hand over to
 * processBlock, whose helpers rely on that lock being held. The getters and grab methods at the
 * end take the same lock, so another thread sees the state between two blocks and not in the
 * middle of one. Getters copy and leave the data in place, while grab methods also empty what grab
 * mode has gathered.
 */
#include "classifier/brantelcore.h"

#include "classifier/brantelbciprocessing.h"
#include "classifier/classifierlog.h"

#include "core/globalconsole.h"
#include "dsp/custombcialgorithm.h"
#include "dsp/spectrumanalyzer.h"
#include "pipeline/blockstages.h"
#include "pipeline/metaindex.h"
#include "records/ardwriter.h"
#include "records/edfwriter.h"
#include "records/textdatafile.h"

#include <algorithm>

namespace {

// Rhythm sets kept in grab mode; beyond this the oldest are dropped, so a reader that never grabs
// cannot make the history grow without end.
constexpr int kRhythmHistoryLimit = 10000;

} // namespace

void BrantelCore::appendAndCropDataVector(QList<float>& target, QList<float>& added, int maximum)
{
    BlockStages::appendAndCrop(target, added, std::max(maximum, 0));
}

// Converts the storage time to samples per channel: 10 s at 250 Hz gives 2500. Before a rate is
// known the result is 0.
int BrantelCore::storageSamples() const
{
    return std::max(0, int(m_storageSeconds * currentDeviceFrequency));
}

BrantelDataResult BrantelCore::addDataChannelWise(QList<QList<float>> block)
{
    QMutexLocker lock(&m_lock);
    return processBlock(block);
}

// Expects the samples channel after channel, not interleaved. With 2 channels and 7 values, n is
// 3: values 0 to 2 go to the first channel, 3 to 5 to the second, and the last is dropped. Fewer
// values than channels give an empty result.
BrantelDataResult BrantelCore::addData(QList<float> samples)
{
    QMutexLocker lock(&m_lock);
    const int channels = deviceChannelCount;
    if (channels <= 0)
        return {};
    const qsizetype n = samples.size() / channels;
    if (n == 0)
        return {};
    QList<QList<float>> block;
    block.reserve(channels);
    for (int i = 0; i < channels; ++i)
        block << samples.mid(i * n, n);
    return processBlock(block);
}

// The caller must hold the pipeline lock. A refused block yields a default result and changes no
// buffer, record or signal.
BrantelDataResult BrantelCore::processBlock(const QList<QList<float>>& block)
{
    BrantelDataResult result;
    if (!acceptsBlock(block))
        return result;
    keepRawBlock(block);
    const QList<QList<float>> unfiltered = montageBlock(block);
    // The copy is filtered in place while unfiltered keeps the montage values, which the grab
    // buffers, the raw writer and newRawDataByChannel need. If chains and channels differ in
    // number, the block goes on unfiltered.
    QList<QList<float>> filtered = unfiltered;
    if (qsizetype(m_chains.size()) == filtered.size())
        BlockStages::filter(m_chains, filtered);
    keepFilteredBlock(filtered, unfiltered);
    // Algorithms that work on samples run before the spectral stage, so that those working on
    // results, which run at its end, find this block's values in m_userResults.
    for (CustomBCIAlgorithm* algorithm : std::as_const(m_algorithms)) {
        if (algorithm->dataType() == CustomBCIAlgorithm::DataType_Data)
            m_userResults.insert(algorithm->name(), algorithm->processData(filtered, {}));
    }

    // Wall time stamps histories and index rows; the monotonic reading goes along for the meta
    // indexes, as it does not jump when the system clock is set. One reading of now serves the
    // entire block.
    const qint64 now = m_clock->wallMs();
    QList<StandardRhythmSample> rhythms;
    bool spectrumProduced = false;
    // analyseSpectra indexes the analysers by channel, so it runs only when there is exactly one
    // for each filtered channel.
    if (!m_analyzers.isEmpty() && m_analyzers.size() == filtered.size())
        spectrumProduced = analyseSpectra(filtered, now, m_clock->monotonicMs(), result, rhythms);

    result.signalQuality = m_signalQuality;
    // These are read after the spectral stage, so an algorithm working on results sees their
    // values from the block before.
    for (CustomBCIAlgorithm* algorithm : std::as_const(m_algorithms)) {
        if (algorithm->dataType() == CustomBCIAlgorithm::DataType_None)
            m_userResults.insert(algorithm->name(), algorithm->result());
    }
    result.data = filtered;
    if (!result.spectrum.isEmpty() && !result.spectrum.first().isEmpty()) {
        result.hasSpectrum = result.hasRhythms = true;
        for (const SpectrumAnalyzer* analyzer : std::as_const(m_analyzers))
            result.rhythms << analyzer->getLastRhythms();
        result.hasMeditation = result.hasConcentration = true;
        result.meditation = m_metaIndexes[Meditation]->last;
        result.concentration = m_metaIndexes[Concentration]->last;
    }

    // Recording comes before the signals below, so a slot that reacts to the block finds it
    // already handed to the writers.
    recordBlock(filtered, unfiltered, rhythms, now);
    if (spectrumProduced)
        emit newBrantelDataResult(result);
    emit newDataByChannel(filtered);
    emit newRawDataByChannel(unfiltered);
    // Processors receive the device's channels as they arrived, before montage and filters. The
    // copy is made only when there is a processor to use it.
    if (!m_processors.isEmpty()) {
        QList<QList<float>> raw = block;
        for (BrantelBCIProcessing* processor : std::as_const(m_processors))
            processor->processSamples(raw, m_signalQuality);
    }
    return result;
}

// A block is taken when a device is open and it has a list of samples for every montage channel.
bool BrantelCore::acceptsBlock(const QList<QList<float>>& block) const
{
    if (deviceChannelCount == 0)
        return false;
    // The number of lists is compared with the montage, not with the device channel count; a
    // mismatch is logged and the block dropped.
    if (block.size() != currentMontage.size()) {
        GlobalConsole::writeLine(QStringLiteral("Montage %1 vs %2").arg(currentMontage.size()).arg(block.size()),
                                 m_clock->now());
        return false;
    }
    // Only the first channel is tested for samples, because its length sets the length of the
    // montage channels.
    return !block.isEmpty() && !block.first().isEmpty();
}

void BrantelCore::keepRawBlock(const QList<QList<float>>& block)
{
    const int S = storageSamples();
    for (int j = 0; j < deviceChannelCount && j < block.size() && j < m_rawDeviceBuffers.size(); ++j) {
        // appendAndCropDataVector takes its source by non-const reference, so the const block
        // needs a local copy. QList shares its data, so this costs little unless the copy is
        // written to.
        QList<float> samples = block[j];
        appendAndCropDataVector(m_rawDeviceBuffers[j], samples, S);
    }
}

// Each montage channel of the block: its electrode less its reference, scaled and offset, as long as the first
// channel; zeros for a channel whose electrode the device lacks. The montage buffers keep them.
QList<QList<float>> BrantelCore::montageBlock(const QList<QList<float>>& block)
{
    const qsizetype n = block.first().size();
    const int S = storageSamples();
    const qsizetype channels = currentMontage.size();
    QList<QList<float>> montaged;
    montaged.reserve(channels);
    for (qsizetype u = 0; u < channels; ++u) {
        const MontageChannel& m = currentMontage[u];
        // Starting from n zeros gives each montage channel the same length, even when its source
        // is missing or shorter than the first channel; the filters and writers then get an even
        // block.
        QList<float> v(n, 0.0f);
        if (m.g1 >= 0 && m.g1 < deviceChannelCount && m.g1 < block.size()) {
            const QList<float>& first = block[m.g1];
            const qsizetype have = std::min(n, first.size());
            std::copy(first.cbegin(), first.cbegin() + have, v.begin());
            if (m.g2 >= 0 && m.g2 < deviceChannelCount && m.g2 < block.size()) {
                const QList<float>& second = block[m.g2];
                for (qsizetype k = 0; k < n && k < second.size(); ++k)
                    v[k] -= second[k];
            }
            // The scale is applied before the offset, so the offset is in already scaled units: 30
            // less a reference of 10 is 20, scale 2 makes 40, offset 5 makes 45. The neutral
            // values 1 and 0 skip their loops.
            const float scale = float(m.scale);
            const float offset = float(m.offset);
            if (scale != 1.0f)
                for (float& x : v)
                    x *= scale;
            if (offset != 0.0f)
                for (float& x : v)
                    x += offset;
        }
        if (u < m_montageBuffers.size())
            appendAndCropDataVector(m_montageBuffers[u], v, S);
        montaged << v;
    }
    return montaged;
}

void BrantelCore::keepFilteredBlock(const QList<QList<float>>& filtered, const QList<QList<float>>& unfiltered)
{
    const int S = storageSamples();
    for (qsizetype u = 0; u < filtered.size(); ++u) {
        if (u < m_filteredBuffers.size())
            BlockStages::appendAndCrop(m_filteredBuffers[u], filtered[u], S);
        // Grab mode fills separate buffers, so emptying them by a grab does not disturb the
        // rolling ones. They have the same limit, so a reader that grabs less often than the
        // storage time loses the oldest samples.
        if (m_dataGrabMode) {
            if (u < m_grabbedFiltered.size())
                BlockStages::appendAndCrop(m_grabbedFiltered[u], filtered[u], S);
            if (u < m_grabbedUnfiltered.size())
                BlockStages::appendAndCrop(m_grabbedUnfiltered[u], unfiltered[u], S);
        }
    }
}

// The spectra of the filtered block, their rhythms, the channels' quality and the indices that follow them;
// whether any channel's spectrum came out.
bool BrantelCore::analyseSpectra(const QList<QList<float>>& filtered, qint64 now, qint64 tick,
                                 BrantelDataResult& result, QList<StandardRhythmSample>& rhythms)
{
    bool spectrumProduced = false;
    const BlockStages::MetaFeed feed{
        metaIndex(Meditation), metaIndex(Concentration),
        {m_customMeditation, float(m_meditationFrom), float(m_meditationTo)},
        {m_customConcentration, float(m_concentrationFrom), float(m_concentrationTo)}};
    for (qsizetype u = 0; u < filtered.size(); ++u) {
        SpectrumAnalyzer* analyzer = m_analyzers[u];
        const QList<float> spectrum = analyzer->addDataSample(filtered[u]);
        // An empty list is added too, which keeps the position in result.spectrum equal to the
        // channel. The rhythms list has entries only for channels that completed a window.
        result.spectrum << spectrum;
        if (!spectrum.isEmpty()) {
            const StandardRhythmSample sample = analyzer->lastStandardRhythms(now);
            rhythms << sample;
            BlockStages::rateChannel(int(u), sample, *analyzer, BlockStages::facadeSignalQuality, feed,
                                     m_signalQuality);
            spectrumProduced = true;
        }
        emit newSignalQuality(m_signalQuality);
    }
    // Advanced once, after the loop, so that the indexes see what all channels of this block have
    // contributed.
    if (spectrumProduced)
        feedMetaIndexes(now, tick);
    if (m_dataGrabMode && !rhythms.isEmpty()) {
        m_rhythmHistory << rhythms;
        if (m_rhythmHistory.size() > kRhythmHistoryLimit)
            m_rhythmHistory.remove(0, m_rhythmHistory.size() - kRhythmHistoryLimit);
    }
    if (!rhythms.isEmpty()) {
        for (CustomBCIAlgorithm* algorithm : std::as_const(m_algorithms)) {
            if (algorithm->dataType() == CustomBCIAlgorithm::DataType_Rhythms)
                m_userResults.insert(algorithm->name(), algorithm->processRhythms(rhythms, m_signalQuality));
            else if (algorithm->dataType() == CustomBCIAlgorithm::DataType_Spectrum)
                m_userResults.insert(algorithm->name(),
                                     algorithm->processSpectrumData(result.spectrum,
                                                                    m_analyzers.first()->getFrequencyStep(),
                                                                    m_signalQuality));
        }
    }
    // This history is limited by age, not by count. With 10 s of storage, an entry stamped 5000 ms
    // stays at 15000 and goes at 15001. The new entry asks each analyser for its last spectrum, so
    // it has a list for every channel, even one that completed no window in this block.
    if (m_dataGrabMode && spectrumProduced) {
        const qint64 keep = qint64(m_storageSeconds * 1000);
        while (!m_spectrumHistory.isEmpty() && now - m_spectrumHistory.first().timestamp > keep)
            m_spectrumHistory.removeFirst();
        TimestampedData entry;
        entry.timestamp = now;
        for (const SpectrumAnalyzer* analyzer : std::as_const(m_analyzers))
            entry.data << analyzer->getLastSpectrum();
        m_spectrumHistory << entry;
    }
    // Last of all, so the map already holds this block's sample, rhythm and spectrum values. It is
    // updated in list order, so a later algorithm also sees the outcome of an earlier one. This
    // runs on blocks without a new spectrum as well.
    for (CustomBCIAlgorithm* algorithm : std::as_const(m_algorithms)) {
        if (algorithm->dataType() == CustomBCIAlgorithm::DataType_Results)
            m_userResults.insert(algorithm->name(), algorithm->processResults(m_userResults));
    }
    return spectrumProduced;
}

void BrantelCore::recordBlock(const QList<QList<float>>& filtered, const QList<QList<float>>& unfiltered,
                              const QList<StandardRhythmSample>& rhythms, qint64 now)
{
    // A pause stops the writers and so the duration, while buffers, spectra and signals go on.
    if (!m_paused) {
        if (m_filteredWriter) {
            m_filteredWriter->writeData(filtered);
            m_recordDuration = int(m_filteredWriter->getDurationSeconds());
            emit recordDurationChanged(float(m_recordDuration));
        }
        if (m_rawWriter)
            m_rawWriter->writeData(unfiltered);
        if (m_tdfWriter)
            m_tdfWriter->writeMultiSamples(filtered);
    }
    // Blocks that complete no window leave the last rhythms as they were, so
    // getLastStandardRhythms keeps answering with the latest set; they add no index row either.
    if (!rhythms.isEmpty()) {
        m_lastRhythms = rhythms;
        if (m_ardWriter && !m_paused)
            writeIndexRow(rhythms, now);
    }
}

void BrantelCore::feedMetaIndexes(qint64 now, qint64 tick)
{
    const int S = storageSamples();
    for (MetaIndex* meta : std::as_const(m_metaIndexes)) {
        // An index without channels is not being metered and keeps its last result.
        if (meta->channels.isEmpty())
            continue;
        BlockStages::advanceMetaIndex(*meta, now, tick);
        if (m_dataGrabMode) {
            meta->samples << meta->last;
            if (meta->samples.size() > S)
                meta->samples.remove(0, meta->samples.size() - S);
        }
    }
}

void BrantelCore::writeIndexRow(const QList<StandardRhythmSample>& rhythms, qint64 now)
{
    ARDWriter* w = m_ardWriter;
    const int row = BlockStages::fillIndexRow(*w, now, rhythms, getCurrentMontageChannelNames(), m_signalQuality,
                                              m_metaIndexes[Meditation]->last, m_metaIndexes[Concentration]->last,
                                              m_algorithms, m_userResults);
    // The filler adds its cells after the standard ones and before the row is written out. The
    // context is a QPointer, which turns null when its object is destroyed, so a filler is not
    // called for an object that is gone.
    if (m_valuesFiller && m_valuesContext)
        m_valuesFiller(w, row);
    w->writeLastRow();
}

// The returned list shares its data with the buffer until one of them changes; the next block then
// detaches the buffer, and the caller's copy stays as it was.
QList<QList<float>> BrantelCore::getRawDeviceData() const
{
    QMutexLocker lock(&m_lock);
    return m_rawDeviceBuffers;
}

QList<QList<float>> BrantelCore::getRawData() const
{
    QMutexLocker lock(&m_lock);
    return m_montageBuffers;
}

QList<QList<float>> BrantelCore::getFilteredData() const
{
    QMutexLocker lock(&m_lock);
    return m_filteredBuffers;
}

QList<QList<float>> BrantelCore::grabFilteredData()
{
    QMutexLocker lock(&m_lock);
    QList<QList<float>> taken = m_grabbedFiltered;
    // Each inner list is cleared but the outer one keeps its size: keepFilteredBlock skips
    // channels beyond that size, so clearing the outer list would end the gathering until the next
    // rebuild.
    for (QList<float>& buffer : m_grabbedFiltered)
        buffer.clear();
    return taken;
}

QList<QList<float>> BrantelCore::grabOriginalData()
{
    QMutexLocker lock(&m_lock);
    QList<QList<float>> taken = m_grabbedUnfiltered;
    for (QList<float>& buffer : m_grabbedUnfiltered)
        buffer.clear();
    return taken;
}

QList<TimestampedData> BrantelCore::grabSpectrumData()
{
    QMutexLocker lock(&m_lock);
    QList<TimestampedData> taken;
    // Swapping with an empty list takes the history and resets it in one step, without copying
    // entries. No sizes need keeping here, as entries are appended whole.
    taken.swap(m_spectrumHistory);
    return taken;
}

QList<TimestampedData> BrantelCore::getSpectrumData() const
{
    QMutexLocker lock(&m_lock);
    return m_spectrumHistory;
}

QList<int> BrantelCore::getSignalQuality() const
{
    QMutexLocker lock(&m_lock);
    return m_signalQuality;
}

QList<StandardRhythmSample> BrantelCore::getLastStandardRhythms() const
{
    QMutexLocker lock(&m_lock);
    return m_lastRhythms;
}

QList<QList<StandardRhythmSample>> BrantelCore::grabLastStandardRhythms()
{
    QMutexLocker lock(&m_lock);
    QList<QList<StandardRhythmSample>> taken;
    taken.swap(m_rhythmHistory);
    return taken;
}
