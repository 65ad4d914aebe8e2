/*
 * Manages the analysis side of the core: spectrum analysers, meta indexes, the two frequency
 * ranges, and custom algorithms and processors. The lists are changed under m_lock, and the
 * methods that return results take the same lock and hand out copies, so callers hold no reference
 * into data another thread may replace. grabMetaIndexData() differs in that it also empties what
 * it returns.
 */
#include "classifier/brantelcore.h"

#include "classifier/brantelbciprocessing.h"
#include "classifier/classifierlog.h"

#include "dsp/custombcialgorithm.h"
#include "dsp/spectrumanalyzer.h"
#include "pipeline/blockstages.h"
#include "pipeline/metaindex.h"

#include <algorithm>
#include <cmath>

// Replaces the whole set of analysers, deleting the old ones under the lock so that no reader is
// using them. With no channels the step and window values stay 0.
bool BrantelCore::startSpectrumCalculation(float windowSeconds, float stepSeconds, float hanningPercent)
{
    QMutexLocker lock(&m_lock);
    qDeleteAll(m_analyzers);
    m_analyzers.clear();
    m_spectrumStepHz = m_spectrumWindow = m_spectrumWindowStep = m_hanningPercent = 0;
    // One analyser per device channel, named after its montage channel: a montage shorter than the device
    // bounds them, and the pipeline then has one per montage channel to feed.
    const int count = std::min(deviceChannelCount, int(currentMontage.size()));
    for (int i = 0; i < count; ++i) {
        SpectrumAnalyzer* analyzer = BlockStages::newAnalyzer(currentMontage[i].name, true, currentDeviceFrequency,
                                                              hanningPercent, windowSeconds, stepSeconds);
        m_analyzers << analyzer;
        // The analysers share one configuration, so the value left by the last pass holds for the
        // whole set.
        m_spectrumStepHz = analyzer->getFrequencyStep();
        m_spectrumWindow = windowSeconds;
        m_spectrumWindowStep = stepSeconds;
        m_hanningPercent = hanningPercent;
    }
    return true;
}

QList<QList<float>> BrantelCore::getLastSpectrum() const
{
    QMutexLocker lock(&m_lock);
    QList<QList<float>> spectra;
    spectra.reserve(m_analyzers.size());
    for (const SpectrumAnalyzer* analyzer : m_analyzers)
        spectra << analyzer->getLastSpectrum();
    return spectra;
}

QList<float> BrantelCore::getCurrentSpectrumFrequencies() const
{
    QMutexLocker lock(&m_lock);
    // The first axis stands for the whole set, as the analysers are built alike; without one, a
    // single 1.0 keeps the list from being empty.
    return m_analyzers.isEmpty() ? QList<float>{1.0f} : m_analyzers.first()->getFrequencies();
}

// An index out of range gives null, which callers must test. It takes no lock itself; the getters
// below call it while holding m_lock.
MetaIndex* BrantelCore::metaIndex(int index) const
{
    return index >= 0 && index < m_metaIndexes.size() ? m_metaIndexes[index] : nullptr;
}

bool BrantelCore::startMetaIndexMetering(int index, QList<int> channels, float lowStart, float topStart, float lowMin,
                                         float lowMax, float topMin, float topMax, int historySize, int historySizeLow,
                                         int historySizeTop, int smoothing, bool limitTo100)
{
    MetaIndex* meta = metaIndex(index);
    if (!meta)
        return true;
    QMutexLocker lock(&m_lock);
    meta->channels = channels;
    // init() expects each history size right after its band limits, unlike this method's own
    // parameter order; numbers convert silently, so a swap would still compile.
    meta->init(lowStart, topStart, lowMin, lowMax, historySizeLow, topMin, topMax, historySizeTop, historySize,
               smoothing, limitTo100);
    qCDebug(lcClassifier) << meta->toString();
    return true;
}

bool BrantelCore::startMetaIndexMetering(int index, QString channelNames, float lowStart, float topStart,
                                         float lowMin, float lowMax, float topMin, float topMax, int historySize,
                                         int historySizeLow, int historySizeTop, int smoothing, bool limitTo100)
{
    return startMetaIndexMetering(index, channelIndexesFromNameString(channelNames), lowStart, topStart, lowMin,
                                  lowMax, topMin, topMax, historySize, historySizeLow, historySizeTop, smoothing,
                                  limitTo100);
}

void BrantelCore::stopMetaIndexMetering(int index)
{
    // metering ends only with an empty channel list
    Q_UNUSED(index)
}

float BrantelCore::getCurrentMetaIndexLevel(int index) const
{
    QMutexLocker lock(&m_lock);
    const MetaIndex* meta = metaIndex(index);
    return meta ? meta->getLastValue() : 0.0f;
}

MetaIndexResult BrantelCore::getLastMetaIndexResult(int index) const
{
    QMutexLocker lock(&m_lock);
    const MetaIndex* meta = metaIndex(index);
    return meta ? meta->last : MetaIndexResult();
}

QList<MetaIndexResult> BrantelCore::grabMetaIndexData(int index)
{
    QMutexLocker lock(&m_lock);
    MetaIndex* meta = metaIndex(index);
    if (!meta)
        return {};
    QList<MetaIndexResult> samples;
    // The swap leaves an empty list behind, so a sample is handed out once; meta->last is
    // untouched.
    samples.swap(meta->samples);
    return samples;
}

namespace {

// A bound this close to its default still counts as the default: 8.04 does for 8, 8.1 does not.
constexpr double kCustomRangeTolerance = 0.05;

} // namespace

// Keeps the lower bound at 0.5 or more and the upper one no smaller than the lower: (10, 6)
// becomes 10 to 10.
void BrantelCore::setMeditationRange(float from, float to)
{
    m_meditationFrom = std::max(double(from), 0.5);
    m_meditationTo = std::max(m_meditationFrom, double(to));
    m_customMeditation = std::abs(m_meditationFrom - 8) > kCustomRangeTolerance
                         || std::abs(m_meditationTo - 14) > kCustomRangeTolerance;
}

// Clamps likewise, but compares with 14 to 35: (14, 30) is custom because 30 is 5 away.
void BrantelCore::setConcentrationRange(float from, float to)
{
    m_concentrationFrom = std::max(double(from), 0.5);
    m_concentrationTo = std::max(m_concentrationFrom, double(to));
    m_customConcentration = std::abs(m_concentrationFrom - 14) > kCustomRangeTolerance
                            || std::abs(m_concentrationTo - 35) > kCustomRangeTolerance;
}

// Removing or clearing drops the pointer without deleting it, so the algorithm must outlive its
// stay in the list.
void BrantelCore::addCustomBCIAlgorithm(CustomBCIAlgorithm* algorithm)
{
    if (!algorithm)
        return;
    // Channel names are set before the algorithm enters the list, where other threads could find
    // it.
    algorithm->updateChannelInfo(getCurrentMontageChannelNames());
    QMutexLocker lock(&m_lock);
    m_algorithms << algorithm;
}

bool BrantelCore::removeCustomBCIAlgorithm(QString name)
{
    QMutexLocker lock(&m_lock);
    for (int i = 0; i < m_algorithms.size(); ++i) {
        if (m_algorithms[i]->name() == name) {
            m_algorithms.removeAt(i);
            return true;
        }
    }
    return false;
}

void BrantelCore::clearCustomBCIAlgorithms()
{
    QMutexLocker lock(&m_lock);
    m_algorithms.clear();
    // Otherwise getCustomResults() would keep returning values of algorithms no longer listed.
    m_userResults.clear();
}

QMap<QString, double> BrantelCore::getCustomResults() const
{
    QMutexLocker lock(&m_lock);
    return m_userResults;
}

void BrantelCore::addBCIProcessing(BrantelBCIProcessing* processor)
{
    if (!processor)
        return;
    QMutexLocker lock(&m_lock);
    m_processors << processor;
}

void BrantelCore::removeBCIProcessing(BrantelBCIProcessing* processor)
{
    QMutexLocker lock(&m_lock);
    // Removes repeated entries too, as addBCIProcessing() does not reject duplicates.
    m_processors.removeAll(processor);
}
