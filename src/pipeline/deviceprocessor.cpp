/*
 * Takes sample blocks from one device and turns them into filtered signal, spectra, rhythm shares,
 * indices, heart rate, LED commands and record files. updateDevice builds filters, buffers and
 * analysers, one of each per channel and in channel order, and updateMath builds the indices on
 * top; both run again when the configuration changes. Blocks arrive through queued connections,
 * and processSamples passes each through its stages in a fixed order, later stages reading what
 * earlier ones left in members. Recording sits beside this: startRecord opens the writers, the
 * block handlers write to them while m_recording is set, and stopRecord first delivers the blocks
 * still queued.
 */
#include "pipeline/deviceprocessor.h"

#include "pipeline/blockstages.h"
#include "pipeline/devicesettings.h"
#include "pipeline/livefilterchain.h"
#include "pipeline/metaindex.h"
#include "pipeline/pipelinelog.h"

#include "core/clock.h"
#include "core/fileutilities.h"
#include "core/texthelper.h"
#include "devices/abstractdevice.h"
#include "dsp/abstractfilter.h"
#include "dsp/brantelcommon.h"
#include "dsp/cfirfilter.h"
#include "dsp/channellookup.h"
#include "dsp/custombcialgorithm.h"
#include "dsp/custommathalgorithm.h"
#include "dsp/customrhythmalgorithm.h"
#include "dsp/notchfilter2.h"
#include "dsp/savitzkygolayfilter.h"
#include "dsp/spectrumanalyzer.h"
#include "ecg/ecgprocessor.h"
#include "records/ardwriter.h"
#include "records/edfwriter.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Samples kept per channel for grabFilteredData; a reader that comes too late loses the oldest.
constexpr int kFilteredBufferLimit = 1000;
// This interval and the next are in milliseconds and are compared with the monotonic count, so a
// change of the wall time does not disturb them.
constexpr qint64 kThresholdSaveInterval = 5000;
constexpr qint64 kLedInterval = 201;
constexpr float kNotchWidth = 1.1f;
constexpr int kMotionRate = 100;

// The part of a main record path that names the file set: the path without its ".edf".
QString recordBase(const QString& path)
{
    // "a/rec.edf" gives "a/rec"; a path with another ending is used whole, and the suffixes of the
    // other files are added to it.
    return path.endsWith(QLatin1String(".edf")) ? path.chopped(4) : path;
}

} // namespace

// The first matching test decides, so the order matters: "AX" is a motion channel because the axis
// test comes before the one for "A". The tests for ECG, EMG and eEMG ignore case and the others do
// not, so "Cz" falls through to EEG while "CZ" would count as motion.
DeviceProcessor::ChannelKind DeviceProcessor::channelKind(const QString& name)
{
    if (name.startsWith(QLatin1String("ECG"), Qt::CaseInsensitive) || name == QLatin1String("R"))
        return ECGChannel;
    if (name.startsWith(QLatin1String("EMG"), Qt::CaseInsensitive))
        return EMGChannel;
    if (name.startsWith(QLatin1String("eEMG"), Qt::CaseInsensitive))
        return EEMGChannel;
    if (name == QLatin1String("PPG"))
        return PPGChannel;
    if (name == QLatin1String("GSR"))
        return GSRChannel;
    if (name == QLatin1String("Resp"))
        return RespChannel;
    if (name.endsWith(QLatin1Char('X')) || name.endsWith(QLatin1Char('Y')) || name.endsWith(QLatin1Char('Z')))
        return MotionChannel;
    if (name.startsWith(QLatin1Char('A')))
        return AuxChannel;
    static const QList<QString> service{QStringLiteral("EP"), QStringLiteral("ET"), QStringLiteral("EE"),
                                        QStringLiteral("VE"), QStringLiteral("VI")};
    if (service.contains(name))
        return ServiceChannel;
    return EEGChannel;
}

DeviceProcessor::DeviceProcessor(AbstractDevice* device, QString devicesFolder, QObject* parent)
    : DeviceProcessor(device, std::move(devicesFolder), ProcessingDefaults(), parent)
{
}

DeviceProcessor::DeviceProcessor(AbstractDevice* device, QString devicesFolder, const ProcessingDefaults& defaults,
                                 QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_clock(Clock::system())
{
    // Without a device neither the mutex nor the settings are created, so code that uses them has
    // to check m_device first, as grabFilteredData and takesBlock do.
    if (!device)
        return;
    // updateDevice locks this mutex and, through updateMath, reads the thresholds from the
    // settings, so both have to be ready before it is called below.
    m_bufferMutex = std::make_unique<QMutex>();
    m_device = device;
    m_settings = new DeviceSettings(DeviceSettings::filePathFor(devicesFolder, device->name()));
    m_settings->reload();
    updateDevice();
    m_constructionConnections << connect(device, &AbstractDevice::channelsChanged, this,
                                         &DeviceProcessor::updateDevice, Qt::QueuedConnection);
}

DeviceProcessor::~DeviceProcessor()
{
    // Comes first because it may still deliver queued blocks, which need the chains, analysers and
    // indices deleted further down.
    stopRecord();
    m_deviceConnections.clear();
    m_constructionConnections.clear();
    // Sent while the filters, analysers and indices still exist, so that a listener can let go of
    // them before they are deleted.
    emit aboutToBeDestroyed();
    clearChains();
    qDeleteAll(m_metaIndexes);
    qDeleteAll(m_customAlgs);
    delete m_ecgProcessor;
    delete m_settings;
}

AbstractDevice* DeviceProcessor::device() const
{
    return m_device.data();
}

// Ends the work for the device but keeps the chains, indices and last results readable. The
// construction connection is not touched.
void DeviceProcessor::finish()
{
    stopRecord();
    m_deviceConnections.clear();
}

// Math indices made later get the clock from addIndex. Record writers are handed the clock when
// startRecord builds them, so a change during a recording does not pass through here to them.
void DeviceProcessor::setClock(Clock* clock)
{
    m_clock = clock ? clock : Clock::system();
    for (CustomBCIAlgorithm* index : std::as_const(m_customAlgs)) {
        if (auto* math = qobject_cast<CustomMathAlgorithm*>(index))
            math->setClock(m_clock);
    }
}

void DeviceProcessor::setUserName(QString name)
{
    m_userName = name;
    emit userDataChanged();
}

void DeviceProcessor::setUserCode(QString code)
{
    m_userCode = code;
    emit userDataChanged();
}

void DeviceProcessor::clearChains()
{
    // The live chains were built from the filters and go before them.
    m_liveChains.clear();
    for (const auto& chain : std::as_const(m_filters))
        qDeleteAll(chain);
    m_filters.clear();
    qDeleteAll(m_analyzers);
    m_analyzers.clear();
}

// A channel out of range gives an empty list. The filters stay the processor's property and are
// deleted after the next deviceUpdated, so a caller must not keep them beyond that signal.
QList<AbstractFilter*> DeviceProcessor::filterChain(int channel) const
{
    return channel >= 0 && channel < m_filters.size() ? m_filters[channel] : QList<AbstractFilter*>();
}

// Appends the filters in the order the signal meets them: high pass, low pass, notches, and for
// EMG the smoothing. A cutoff of 0 or less leaves its filter out. The caller's chain takes over
// the new objects.
void DeviceProcessor::addFilters(QList<AbstractFilter*>& chain, ChannelKind kind, const QString& name)
{
    const ProcessingDefaults& d = m_defaults;
    double hp = 0, lp = 0, notch = 0;
    // The EEG setting is the starting value for every kind; only ECG replaces it with its own.
    bool repeat = d.DefaultEEGBSFSequence;
    switch (kind) {
    case ECGChannel:
        hp = d.DefaultECGHPF, lp = d.DefaultECGLPF, notch = d.DefaultECGBSF, repeat = d.DefaultECGBSFSequence;
        break;
    case EMGChannel:
        hp = d.DefaultEMGHPF, lp = d.DefaultEMGLPF, notch = d.DefaultEMGBSF;
        break;
    case PPGChannel:
        hp = d.DefaultPPGHPF, lp = d.DefaultPPGLPF, notch = d.DefaultPPGBSF;
        break;
    case GSRChannel:
        hp = d.DefaultGSRHPF, lp = d.DefaultGSRLPF, notch = d.DefaultGSRBSF;
        break;
    case RespChannel:
        hp = d.DefaultRespHPF, lp = d.DefaultRespLPF, notch = d.DefaultRespBSF;
        break;
    case AuxChannel:
        hp = 0.1, lp = d.DefaultEEGLPF, notch = 50;
        break;
    case EEGChannel:
        hp = d.DefaultEEGHPF, lp = d.DefaultEEGLPF, notch = d.DefaultEEGBSF;
        break;
    // These kinds get an empty chain, so no filter is built for their samples.
    case EEMGChannel:
    case MotionChannel:
    case ServiceChannel:
        return;
    }
    const float fs = m_samplingRate;
    if (hp > 0) {
        // Two equal high passes in series double the attenuation, in decibels, that one would
        // give.
        chain << new CFIRFilter(AbstractFilter::HighPass, float(hp), 2, fs, 1);
        chain << new CFIRFilter(AbstractFilter::HighPass, float(hp), 2, fs, 1);
    }
    if (lp > 0)
        chain << new CFIRFilter(AbstractFilter::LowPass, float(lp), 2, fs, 0);
    if (notch > 0) {
        // Stays below half the sampling rate, the highest frequency the samples can hold. At 250
        // Hz a notch of 50 gives 50 and 100; at 500 Hz it gives 50, 100, 150 and 200, as 250 is no
        // longer below the limit. Without repeat only the first is added.
        for (double f = notch; f < fs / 2.0; f += notch) {
            chain << new NotchFilter2(fs, float(f), kNotchWidth);
            if (!repeat)
                break;
        }
    }
    // Placed last so that it smooths the signal the other filters have finished. eEMG channels
    // never get here, having returned in the switch.
    if (name.startsWith(QLatin1String("EMG"), Qt::CaseInsensitive) && !d.DefaultEMGRaw) {
        auto* envelope = new SavitzkyGolayFilter(int(d.DefaultEEMGSmoothing));
        envelope->useAbs(true);
        chain << envelope;
    }
}

// Rebuilds everything that depends on the channel set. The per-channel lists are filled in one
// loop, so the same index means the same channel in all of them. The old filters and analysers
// must be released on every way out, since the members no longer point to them after the first
// lines.
void DeviceProcessor::updateDevice()
{
    m_deviceConnections.clear();
    // the views rebuild from deviceUpdated; until it has gone out the old objects stay alive
    QList<QList<AbstractFilter*>> oldFilters = m_filters;
    QList<SpectrumAnalyzer*> oldAnalyzers = m_analyzers;
    m_filters.clear();
    m_liveChains.clear();
    m_analyzers.clear();
    m_signalQuality.clear();
    const auto release = [&] {
        for (const auto& chain : std::as_const(oldFilters))
            qDeleteAll(chain);
        qDeleteAll(oldAnalyzers);
    };
    if (!m_device) {
        release();
        return;
    }
    m_channelCount = m_device->channelCount();
    m_samplingRate = m_device->samplingRate();
    m_channelNames = m_device->channelNames();
    // The lists are empty by now while the channel count is the new one, so takesBlock refuses
    // blocks with channels until a later update succeeds. deviceUpdated is not sent on this path.
    if (m_channelNames.size() != m_channelCount) {
        release();
        return;
    }
    // Starts as true and is cleared by a single ECG, EMG, eEMG or motion channel: rhythms and
    // indices exist only for a device without any of these.
    m_eeg = true;
    m_recordRaw = m_defaults.DefaultRecordRawBDF;
    m_ecgChannel = -1;
    {
        QMutexLocker lock(m_bufferMutex.get());
        m_filteredBuffers.clear();
    }
    bool newEcgProcessor = false;
    for (int i = 0; i < m_channelCount; ++i) {
        const QString& name = m_channelNames[i];
        const ChannelKind kind = channelKind(name);
        switch (kind) {
        case ECGChannel:
            m_eeg = false;
            m_ecg = true;
            // All ECG channels share one processor, made at the first of them; the previous one is
            // deleted through the event loop, since others may still be using it.
            if (!newEcgProcessor) {
                if (m_ecgProcessor)
                    m_ecgProcessor->deleteLater();
                m_ecgProcessor = new ECGProcessor();
                newEcgProcessor = true;
            }
            // With several ECG channels the last one supplies the heart rate.
            m_ecgChannel = i;
            break;
        case EMGChannel:
        case EEMGChannel:
            m_eeg = false;
            m_emg = true;
            // EMG and eEMG turn on the raw file whatever the default says.
            m_recordRaw = true;
            break;
        case MotionChannel:
            m_eeg = false;
            break;
        default:
            break;
        }
        QList<AbstractFilter*> chain;
        addFilters(chain, kind, name);
        m_filters << chain;
        m_signalQuality << 0;
        // The lock is taken for each append only, so a reader on another thread may find fewer
        // buffers than channels but never a list in the middle of a change.
        QMutexLocker lock(m_bufferMutex.get());
        m_filteredBuffers << QList<float>();
    }
    m_liveChains.reserve(m_filters.size());
    for (const auto& chain : std::as_const(m_filters))
        m_liveChains.emplace_back(chain);

    // Queued, so blocks wait in this object's event queue; stopRecord relies on that when it
    // delivers the remaining ones before closing the files.
    m_deviceConnections << connect(m_device, &AbstractDevice::dataReady, this, &DeviceProcessor::processSamples,
                                   Qt::QueuedConnection);
    m_deviceConnections << connect(m_device, &AbstractDevice::accelerometerDataReady, this,
                                   &DeviceProcessor::processAccelerometerSamples, Qt::QueuedConnection);

    m_spectrumWindow = float(m_defaults.DefaultSpectrumWindow);
    m_spectrumStep = float(m_defaults.DefaultSpectrumStep);
    m_hanningPercent = float(m_defaults.DefaultHanningPercent);
    // Has to follow the channel loop, because only then is m_eeg final, and it decides whether the
    // analysers get the rhythm bands.
    for (int i = 0; i < m_channelCount; ++i)
        m_analyzers << BlockStages::newAnalyzer(m_channelNames[i], m_eeg, m_samplingRate, m_hanningPercent,
                                                m_spectrumWindow, m_spectrumStep);
    // Runs before deviceUpdated so that views rebuilding on that signal find the new indices too.
    updateMath();
    emit deviceUpdated();
    release();
}

double DeviceProcessor::getSpectrumStepHz() const
{
    // All analysers are built with the same rate and window, so the first one speaks for the rest.
    return m_analyzers.isEmpty() ? 0.0 : double(m_analyzers.first()->getFrequencyStep());
}

QList<QMap<QString, float>> DeviceProcessor::getLastRhythms() const
{
    // The maps are filled only when somebody asks, so several spectra between two calls cost one
    // fill.
    if (m_lastRhythmsOutdated) {
        // two lists in turn: the view holds the one it was given last, the other is its own again and takes
        // the new shares in place
        m_rhythmsTurn ^= 1;
        QList<QMap<QString, float>>& maps = m_lastRhythms[m_rhythmsTurn];
        // m_lastShares grows but is not cut back, so the count, not its size, says how many
        // entries are current.
        maps.resize(m_lastShareCount);
        for (int i = 0; i < m_lastShareCount; ++i)
            m_lastShares[size_t(i)].fillMap(maps[i]);
        m_lastRhythmsOutdated = false;
    }
    return m_lastRhythms[m_rhythmsTurn];
}

QList<QList<float>> DeviceProcessor::getLastSpectrum() const
{
    QList<QList<float>> result;
    result.reserve(m_analyzers.size());
    for (SpectrumAnalyzer* a : m_analyzers)
        result << a->getLastSpectrum();
    return result;
}

int DeviceProcessor::appendAndCropDataVector(QList<float>& target, QList<float>& source, int limit)
{
    return BlockStages::appendAndCrop(target, source, limit);
}

// Hands over what has gathered since the last call and empties the buffers. Copying and clearing
// under one lock means that no sample is given out twice or lost between the two steps.
QList<QList<float>> DeviceProcessor::grabFilteredData()
{
    QList<QList<float>> result;
    if (!m_device)
        return result;
    QMutexLocker lock(m_bufferMutex.get());
    result.reserve(m_filteredBuffers.size());
    for (QList<float>& buffer : m_filteredBuffers) {
        result << buffer;
        buffer.clear();
    }
    return result;
}

// ---------------------------------------------------------------------------------------------------------------
// Indices

MetaIndex* DeviceProcessor::metaIndex(int index) const
{
    return index >= 0 && index < m_metaIndexes.size() ? m_metaIndexes[index] : nullptr;
}

// Position 0 is meditation and 1 is concentration, the order in which updateMath adds them. A
// device without indices gives a default result.
MetaIndexResult DeviceProcessor::meditation() const
{
    MetaIndexResult none;
    return m_metaIndexes.size() > 0 ? m_metaIndexes[0]->last : none;
}

MetaIndexResult DeviceProcessor::concentration() const
{
    MetaIndexResult none;
    return m_metaIndexes.size() > 1 ? m_metaIndexes[1]->last : none;
}

// Only the text under the key "EEG" is read by updateMath. With rebuild false the text waits for
// the next rebuild, which lets a caller set several without building the indices each time.
void DeviceProcessor::setCustomAlgs(QString key, QString text, bool rebuild)
{
    m_indexTexts.insert(key, text);
    if (rebuild)
        updateMath();
}

// Takes ownership of the index. A null one is ignored, so the result of a parser can be passed in
// directly. A hidden index is calculated like the others but gets no colour, and startRecord
// leaves it out of the names it passes to the index file.
void DeviceProcessor::addIndex(CustomBCIAlgorithm* index, bool shown)
{
    if (!index)
        return;
    if (!shown)
        index->setVisibleToControl(false);
    m_customAlgs << index;
    if (shown)
        customColors.insert(index->name(), index->color());
    // Channels are given to the index by name, so it has to be told the current names before its
    // first block.
    if (auto* rhythm = qobject_cast<CustomRhythmAlgorithm*>(index))
        rhythm->updateChannelInfo(m_channelNames);
    if (auto* math = qobject_cast<CustomMathAlgorithm*>(index))
        math->setClock(m_clock);
}

void DeviceProcessor::updateMath()
{
    // indices handed out to the views go later, through the event loop
    for (CustomBCIAlgorithm* a : std::as_const(m_customAlgs))
        a->deleteLater();
    m_customAlgs.clear();
    qDeleteAll(m_metaIndexes);
    m_metaIndexes.clear();
    customColors.clear();

    if (m_device && m_eeg) {
        const ProcessingDefaults& d = m_defaults;
        const auto record = [this](const QString& name, const QString& channels, float low, float top, int lowHistory,
                                   int topHistory, int smoothing, bool limit) {
            auto* m = new MetaIndex();
            m->setName(name);
            // A device without the named channels leaves this list empty, and updateMetaIndexes
            // then passes the index over.
            m->channels = ChannelLookup::channelIndexesFromNameString(m_channelNames, channels);
            // The history argument before the smoothing is twice the longer of the two: 30 and 60
            // give 120.
            m->init(low, top, 0, 45, lowHistory, 5, 80, topHistory, 2 * std::max(lowHistory, topHistory), smoothing,
                    limit);
            return m;
        };
        // Meditation has to be added first: meditation(), concentration(), analyseSpectra and
        // saveThresholds go by position.
        m_metaIndexes << record(QStringLiteral("meditation"), QStringLiteral("O1,O2"),
                                m_settings->getMeditationLowThreshold(), m_settings->getMeditationTopThreshold(),
                                d.DefaultEEGMeditationLowHistory, d.DefaultEEGMeditationTopHistory,
                                d.DefaultEEGMeditationSmoothing, d.DefaultEEGMeditationLimitTo100);
        m_metaIndexes << record(QStringLiteral("concentration"), QStringLiteral("Fp1,Fp2,F3,F4"),
                                m_settings->getConcentrationLowThreshold(), m_settings->getConcentrationTopThreshold(),
                                d.DefaultEEGConcentrationLowHistory, d.DefaultEEGConcentrationTopHistory,
                                d.DefaultEEGConcentrationSmoothing, d.DefaultEEGConcentrationLimitTo100);

        const QString comma = QStringLiteral(",");
        // runCustomIndices works through the list in order, so what these three give is already in
        // customResults when the math indices added after them are evaluated for the same block.
        addIndex(new CustomRhythmAlgorithm(SMR1_NAME, QStringLiteral("#FFF"), 12.5, 15, SMR_CHANNELS.join(comma),
                                           CustomRhythmAlgorithm::Calculate_Average),
                 false);
        addIndex(new CustomRhythmAlgorithm(ATTENTION_BETA_1_NAME, QStringLiteral("#FFF"), 13, 20,
                                           ATTENTION_BETA_1_CHANNELS.join(comma),
                                           CustomRhythmAlgorithm::Calculate_Average),
                 false);
        addIndex(new CustomRhythmAlgorithm(ATTENTION_THETA_F_NAME, QStringLiteral("#FFF"), 4, 8,
                                           ATTENTION_THETA_F_CHANNELS.join(comma),
                                           CustomRhythmAlgorithm::Calculate_Average),
                 false);
        auto* attention = new CustomMathAlgorithm(ATTENTION_NAME, ATTENTION_COLOR, ATTENTION_FUNC);
        attention->setMinMax(0, 100);
        addIndex(attention, true);
        auto* smr = new CustomMathAlgorithm(SMR_NAME, SMR_COLOR, SMR_FUNC);
        smr->setMinMax(0, 100);
        addIndex(smr, true);

        // One index per line, its kind told by the quoted word in it. A line with neither word is
        // skipped, and one with both counts as a rhythm.
        const QString text = m_indexTexts.value(QStringLiteral("EEG"));
        if (!text.isEmpty()) {
            for (const QString& line : TextHelper::splitAndTrim(text, QStringLiteral("\n"))) {
                if (line.contains(QLatin1String("\"Rhythm\"")))
                    addIndex(CustomRhythmAlgorithm::fromJsonString(line, true), true);
                else if (line.contains(QLatin1String("\"Math\"")))
                    addIndex(CustomMathAlgorithm::fromJsonString(line, true), true);
            }
        }
    }
    // Sent for other devices as well, so that views drop the indices of the previous one.
    emit deviceMathUpdated();
}

void DeviceProcessor::saveThresholds(qint64 tick)
{
    // Called for each completed EEG spectrum but passes at most once per interval: after a save at
    // tick 10000 the next can happen from 15001 on. A negative stamp means that none has been made
    // yet.
    if (m_lastThresholdSave >= 0 && tick - m_lastThresholdSave <= kThresholdSaveInterval)
        return;
    m_lastThresholdSave = tick;
    DeviceSettings& s = *m_settings;
    const auto levels = [&s] {
        return std::array{s.getMeditationLowThreshold(), s.getMeditationTopThreshold(),
                          s.getConcentrationLowThreshold(), s.getConcentrationTopThreshold()};
    };
    // Compared at the end, so unchanged levels cause no write.
    const auto before = levels();
    // the four levels go out in one write, and the blocks do not wait for the disk
    const bool autoSave = s.getAutoSave();
    s.setAutoSave(false);
    // a record without a value yet holds -1 as its levels: the learned ones in the file stay
    const auto learned = [](const MetaIndex* m) { return m && m->last.low >= 0 && m->last.top >= 0; };
    if (MetaIndex* m = metaIndex(0); learned(m)) {
        s.setMeditationLowThreshold(m->last.low);
        s.setMeditationTopThreshold(m->last.top);
    }
    if (MetaIndex* m = metaIndex(1); learned(m)) {
        s.setConcentrationLowThreshold(m->last.low);
        s.setConcentrationTopThreshold(m->last.top);
    }
    // The caller's setting is put back before the decision to write, and with automatic saving off
    // the new levels stay in memory.
    s.setAutoSave(autoSave);
    if (autoSave && levels() != before)
        s.saveInBackground();
}

void DeviceProcessor::updateMetaIndexes(qint64 now, qint64 tick)
{
    // a result is fresh when the block gave its index a value
    for (MetaIndex* m : std::as_const(m_metaIndexes)) {
        // An index without channels could never receive a value, so its last record is left alone
        // instead of being stamped and timed out.
        if (!m->channels.isEmpty())
            m->last.valid = BlockStages::advanceMetaIndex(*m, now, tick);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Blocks

void DeviceProcessor::processSamples(QList<QList<float>> samples)
{
    if (!takesBlock(samples))
        return;
    // Both times are read once, so everything calculated from this block carries the same stamp.
    // The wall time goes into results and rows, the monotonic one measures intervals.
    const qint64 now = m_clock->wallMs();
    const qint64 tick = m_clock->monotonicMs();

    // Written before any filter runs: this file holds the signal as the device sent it, while the
    // main file below gets the filtered block.
    if (m_recording && m_rawWriter)
        m_rawWriter->writeData(samples);
    QList<QList<float>>& filtered = filterBlock(samples);
    removeEmgBaseline(filtered);
    keepFiltered(filtered);
    analyseSpectra(filtered, now, tick);
    // analyseSpectra leaves the rhythms empty unless an EEG window was completed in this block, so
    // the custom indices run once per new spectrum and not once per block.
    if (!m_rhythms.isEmpty())
        runCustomIndices(filtered, now);

    if (m_ecg && m_ecgProcessor && m_ecgChannel >= 0 && m_ecgChannel < filtered.size())
        updateHeartRate(filtered[m_ecgChannel]);

    // The first block is due at once; after that 201 ms must have passed since the last command.
    const bool ledDue = m_lastLedTime < 0 || tick - m_lastLedTime >= kLedInterval;
    if (m_emg && m_defaults.EMG_LED_FEEDBACK && !filtered.isEmpty() && ledDue)
        sendLedFeedback(filtered, tick);

    if (m_recording && m_mainWriter)
        m_mainWriter->writeData(filtered);

    // Comes last, when the files and results already include this block. A receiver that keeps the
    // list shares its storage, and filterBlock then detaches on the next block.
    emit dataReady(filtered);
}

bool DeviceProcessor::takesBlock(const QList<QList<float>>& samples) const
{
    if (!m_device)
        return false;
    // A block queued before the channel set changed may have the old number of channels, and the
    // stages index by the current one.
    if (samples.size() != m_channelCount) {
        qCDebug(lcPipeline) << "Channels different" << samples.size() << m_channelCount;
        return false;
    }
    // a block queued before a configuration that failed finds no chains
    return qsizetype(m_liveChains.size()) == m_channelCount;
}

QList<QList<float>>& DeviceProcessor::filterBlock(const QList<QList<float>>& samples)
{
    // the copy the chains run on; its storage is the last block's unless a view still holds that one
    QList<QList<float>>& filtered = m_filtered;
    // The members are reused from block to block, so sizes are set anew each time, as the number
    // of samples may differ. The input stays untouched.
    filtered.resize(samples.size());
    for (qsizetype i = 0; i < samples.size(); ++i) {
        const QList<float>& in = samples[i];
        QList<float>& out = filtered[i];
        out.resize(in.size());
        std::copy(in.cbegin(), in.cend(), out.begin());
    }
    BlockStages::filter(m_liveChains, filtered);
    return filtered;
}

void DeviceProcessor::removeEmgBaseline(QList<QList<float>>& filtered)
{
    // Needs an EMG channel and at least one of the two settings; otherwise the block passes
    // unchanged.
    if (!m_emg || !(m_defaults.EMG_USE_CONSTANT || m_defaults.EMG_MIN_FILTER))
        return;
    if (m_defaults.EMG_MIN_FILTER && !filtered.isEmpty()) {
        m_emgHistory.append(filtered.first());
        // The minimum is searched once five seconds of the first channel are there, and then 4.5
        // seconds are kept. At 250 Hz that is 1250 samples cut to 1125, so the next search comes
        // after 125 more, half a second later. Until the first search the earlier baseline stays
        // in use.
        if (m_emgHistory.size() >= qsizetype(5 * m_samplingRate)) {
            float lowest = 2250;
            for (float v : std::as_const(m_emgHistory)) {
                // Only positive values count, so zeros from a silent input do not become the
                // baseline.
                if (v > 0 && v < lowest)
                    lowest = v;
            }
            m_emgBaseline = lowest;
            const qsizetype keep = qsizetype(4.5 * double(m_samplingRate));
            if (m_emgHistory.size() > keep)
                m_emgHistory.remove(0, m_emgHistory.size() - keep);
        }
    }
    // The constant wins when both settings are on. The one baseline is subtracted from every
    // channel, although the minimum was taken from the first alone.
    const float baseline = float(m_defaults.EMG_USE_CONSTANT ? m_settings->getConstantValue() : m_emgBaseline);
    if (baseline != 0) {
        for (QList<float>& channel : filtered) {
            for (float& v : channel)
                v -= baseline;
        }
    }
}

void DeviceProcessor::keepFiltered(const QList<QList<float>>& filtered)
{
    // The same lock as in grabFilteredData, so a reader sees a block's samples in all channels or
    // in none.
    QMutexLocker lock(m_bufferMutex.get());
    for (int i = 0; i < m_channelCount && i < m_filteredBuffers.size(); ++i)
        BlockStages::appendAndCrop(m_filteredBuffers[i], filtered[i], kFilteredBufferLimit);
}

// Adds the block to the analysers and, for each channel whose window it completed, works out
// rhythms, quality and partial index values. A block that completes no window leaves m_rhythms
// empty, and processSamples takes that as its sign to skip the custom indices.
void DeviceProcessor::analyseSpectra(const QList<QList<float>>& filtered, qint64 now, qint64 tick)
{
    QList<StandardRhythmSample>& rhythms = m_rhythms;
    QList<QList<float>>& spectra = m_spectra;
    rhythms.clear();
    // the last block's spectra go first: an analyser whose spectrum nobody holds reuses its storage
    spectra.clear();
    if (m_analyzers.isEmpty() || m_analyzers.size() != filtered.size())
        return;
    bool recomputed = false;
    int shares = 0;
    // Both bands are left off, so the indices use the standard alpha and beta shares.
    const BlockStages::MetaFeed feed{metaIndex(0), metaIndex(1), {}, {}};
    // every channel's block into its analyser first, their windows summed side by side
    spectra.resize(m_channelCount);
    SpectrumAnalyzer::addDataSamples(m_analyzers.data(), filtered.constData(), spectra.data(), m_channelCount);
    for (int i = 0; i < m_channelCount; ++i) {
        SpectrumAnalyzer* analyzer = m_analyzers[i];
        // An empty spectrum means that this channel's window was not completed by the block.
        if (spectra[i].isEmpty())
            continue;
        recomputed = true;
        // Without EEG there are no rhythm bands to read, so the new spectrum is only announced
        // after the loop.
        if (!m_eeg)
            continue;
        const StandardRhythmSample r = analyzer->lastStandardRhythms(now);
        rhythms << r;
        BlockStages::rateChannel(i, r, *analyzer, BlockStages::liveSignalQuality, feed, m_signalQuality);
        if (size_t(shares) == m_lastShares.size())
            m_lastShares.emplace_back();
        m_lastShares[size_t(shares)] = analyzer->lastShares();
        // Count and flag are set before the signals below, so a view that calls getLastRhythms
        // from its slot gets the shares up to this channel.
        m_lastShareCount = ++shares;
        m_lastRhythmsOutdated = true;
        emit newSignalQuality(m_signalQuality);
        saveThresholds(tick);
        emit newRhythmsData();
    }
    // After the loop, when all channels have added their partial values; advancing inside it would
    // close an index value before the later channels had contributed. Blocks without a new
    // spectrum do not advance the indices, so they cannot start a timeout.
    if (recomputed) {
        updateMetaIndexes(now, tick);
        if (m_eeg)
            emit newMetaIndexReady();
        emit newSpectrumData();
    }
}

void DeviceProcessor::runCustomIndices(const QList<QList<float>>& filtered, qint64 now)
{
    const float step = m_analyzers.isEmpty() ? 0.0f : m_analyzers.first()->getFrequencyStep();
    for (CustomBCIAlgorithm* index : std::as_const(m_customAlgs)) {
        double result = 0;
        switch (index->dataType()) {
        case CustomBCIAlgorithm::DataType_Data: {
            // The index works on its own copy, so a change it makes to the data does not reach the
            // other indices, the files or the views.
            QList<QList<float>> data = filtered;
            result = index->processData(data, {});
            break;
        }
        case CustomBCIAlgorithm::DataType_Rhythms:
            result = index->processRhythms(m_rhythms, {});
            break;
        case CustomBCIAlgorithm::DataType_Spectrum:
            result = index->processSpectrumData(m_spectra, step, {});
            break;
        case CustomBCIAlgorithm::DataType_Results:
            // Only math indices are evaluated on results; another kind with this data type is
            // skipped and gets no entry.
            if (!qobject_cast<CustomMathAlgorithm*>(index))
                continue;
            // Holds this block's results of the indices earlier in the list and the previous ones
            // of those further down, because the map is not cleared between blocks.
            result = index->processResults(customResults);
            break;
        default:
            continue;
        }
        customResults.insert(index->name(), result);
    }
    if (!m_customAlgs.isEmpty())
        emit newCustomAlgsReady();
    // Written after the loop so that the row carries the results just calculated.
    if (m_eeg && m_recording && m_ardWriter)
        writeIndexRow(m_rhythms, now);
}

void DeviceProcessor::writeIndexRow(const QList<StandardRhythmSample>& rhythms, qint64 now)
{
    BlockStages::fillIndexRow(*m_ardWriter, now, rhythms, m_channelNames, m_signalQuality, meditation(),
                              concentration(), m_customAlgs, customResults);
    m_ardWriter->writeLastRow();
}

void DeviceProcessor::updateHeartRate(const QList<float>& samples)
{
    m_ecgBuffer.append(samples);
    const qsizetype window = qsizetype(10 * m_samplingRate);
    // Needs more than ten seconds of signal and then drops the oldest second, so after the first
    // rate a new one follows about once per second. At 250 Hz with blocks of 25, 2525 samples are
    // processed and 2275 kept, and ten blocks later it is 2525 again.
    if (m_ecgBuffer.size() <= window)
        return;
    m_lastHeartRate =
        m_ecgProcessor->process(true, m_ecgBuffer, m_samplingRate, float(m_defaults.ECG_SAMPLING_RATE_COEFF), 1.0f);
    m_ecgBuffer.remove(0, std::min(m_ecgBuffer.size(), qsizetype(m_samplingRate)));
    emit heartRateUpdated(m_lastHeartRate);
}

void DeviceProcessor::sendLedFeedback(const QList<QList<float>>& filtered, qint64 tick)
{
    // a block whose first channel is empty, or ends in a value that is not a number, tells the LED nothing
    if (filtered.first().isEmpty() || !std::isfinite(filtered.first().last()))
        return;
    const double raw = filtered.first().last();
    const double minimum = m_defaults.EMG_MIN, maximum = m_defaults.EMG_MAX;
    int level = 10;
    if (maximum > minimum) {
        const double v = std::clamp(raw, minimum, maximum);
        // Maps the range onto 10 to 255: with limits 0 and 100 a value of 50 gives 50 * 245 / 100
        // + 10 = 132.5, cut to 132. The value is clamped first, so outliers land on the ends.
        level = int(std::floor((v - minimum) * 245.0 / (maximum - minimum) + 10.0));
    } else if (raw > minimum) {
        // an empty (or reversed) range is a threshold: dim up to its minimum, full above
        level = 255;
    }
    level = std::clamp(level, 10, 255);
    m_device->customCommand(QStringLiteral("led=0,0,") + QString::number(level) + QStringLiteral(",0"));
    // Stamped only after a command went out; a block refused above leaves the next one due at
    // once.
    m_lastLedTime = tick;
}

void DeviceProcessor::processAccelerometerSamples(QList<QList<float>> samples)
{
    // Motion data is neither filtered nor analysed; it goes to its own file and on to the views as
    // it came.
    if (m_recording && m_motionWriter)
        m_motionWriter->writeData(samples);
    emit accDataReady(samples);
}

// ---------------------------------------------------------------------------------------------------------------
// Recording

QString DeviceProcessor::recordFilePath(const QString& folder, const QString& deviceName)
{
    // Only the device name is turned into a safe file name; the folder is used as given apart from
    // its closing slash. The ".edf" ending is the one recordBase removes to name the other files.
    return FileUtilities::FolderSlash(folder) + DeviceSettings::safeFileName(deviceName) + QStringLiteral(".edf");
}

// Every writer reports its failures, but only the main one reports start, stop and duration, so
// listeners get each of these once per recording and not once per file.
void DeviceProcessor::connectWriter(EDFWriter* writer, bool main)
{
    m_recordingConnections << connect(writer, &EDFWriter::recordFailed, writer,
                                      [this](QString, QString reason) { emit recordFailed(reason); });
    if (!main)
        return;
    m_recordingConnections << connect(writer, &EDFWriter::recordStarted, writer,
                                      [this](QString path) { emit recordStarted(path); });
    m_recordingConnections << connect(writer, &EDFWriter::recordStopped, writer, [this, writer](QString) {
        emit recordStopped();
        // The signal comes from the writer itself, so it must not be deleted until control has
        // left it. Clearing the pointer tells stopRecord and processSamples that it is finished.
        writer->deleteLater();
        if (m_mainWriter == writer)
            m_mainWriter = nullptr;
    });
    m_recordingConnections << connect(writer, &EDFWriter::recordDurationChanged, writer,
                                      [this](int seconds) { emit recordDurationChanged(double(seconds)); });
}

void DeviceProcessor::closeWriters()
{
    m_recordingConnections.clear();
    // Walks over the addresses of the members so that each can be set to null here. startRecord
    // uses this to undo a start that failed halfway, when some of the writers may not exist yet.
    for (EDFWriter** w : {&m_mainWriter, &m_motionWriter, &m_rawWriter}) {
        if (*w) {
            (*w)->close(true);
            delete *w;
            *w = nullptr;
        }
    }
    if (m_ardWriter) {
        m_ardWriter->stopRecord();
        delete m_ardWriter;
        m_ardWriter = nullptr;
    }
}

bool DeviceProcessor::startRecord(QString path)
{
    m_recordError.clear();
    if (m_recording) {
        m_recordError = tr("a recording runs already");
        return false;
    }
    if (!m_device) {
        m_recordError = tr("there is no device to record");
        return false;
    }
    const auto failed = [this](EDFWriter* w, const QString& file) {
        // The message is built before closeWriters, which deletes the writer it is read from.
        m_recordError = tr("%1 could not be opened: %2").arg(file, w->lastError());
        closeWriters();
        return false;
    };
    // the suffix alone names the other files: ".edf" inside a folder or device name stays where it is
    const QString base = recordBase(path);
    const int rate = int(m_samplingRate);

    m_mainWriter = new EDFWriter(path, m_channelNames, rate, {}, {}, m_clock);
    if (!m_mainWriter->isFileOpen())
        return failed(m_mainWriter, path);
    connectWriter(m_mainWriter, true);

    // One motion file serves both sensors: with an accelerometer and gyros it has six channels,
    // the accelerometer's first. processAccelerometerSamples passes its blocks on unchanged, so
    // they have to come in this order.
    if (m_device->hasAccelerometer() || m_device->hasGyros()) {
        QList<ChannelDim> dims;
        if (m_device->hasAccelerometer()) {
            for (const char* axis : {"X", "Y", "Z"})
                dims << ChannelDim(QString::fromLatin1(axis), {}, QStringLiteral("mg"));
        }
        if (m_device->hasGyros()) {
            for (const char* axis : {"gX", "gY", "gZ"})
                dims << ChannelDim(QString::fromLatin1(axis), {}, QStringLiteral("mdps"));
        }
        // "a/rec.edf" leads to "a/rec-acc.bdf" here, and to "a/rec.bdf" and "a/rec.ard" below.
        const QString motionPath = base + QStringLiteral("-acc.bdf");
        m_motionWriter = new EDFWriter(motionPath, dims, kMotionRate, m_clock);
        if (!m_motionWriter->isFileOpen())
            return failed(m_motionWriter, motionPath);
        connectWriter(m_motionWriter, false);
    }

    if (m_recordRaw) {
        const QString rawPath = base + QStringLiteral(".bdf");
        m_rawWriter = new EDFWriter(rawPath, m_channelNames, rate, {}, {}, m_clock);
        if (!m_rawWriter->isFileOpen())
            return failed(m_rawWriter, rawPath);
        connectWriter(m_rawWriter, false);
    }

    if (m_eeg) {
        const QString ardPath = base + QStringLiteral(".ard");
        m_ardWriter = new ARDWriter();
        QList<QString> visible;
        for (CustomBCIAlgorithm* index : std::as_const(m_customAlgs)) {
            if (index->visibleToControl())
                visible << index->name();
        }
        if (!m_ardWriter->startRecord(ardPath, m_channelNames, visible, true)) {
            m_recordError = tr("%1 could not be opened").arg(ardPath);
            closeWriters();
            return false;
        }
    }

    // Reached only when every needed file is open, so the device and the listeners hear of no
    // recording that failed to start. m_recording is set after recordingPrepared; until then the
    // block handlers write nothing.
    m_device->informRecordStarted(path);
    emit recordingPrepared();
    m_recording = true;
    // the main writer reported its start while it was being built, before anybody listened
    emit recordStarted(path);
    return true;
}

void DeviceProcessor::stopRecord()
{
    // Posted events can only be delivered from the thread this object lives in, so a call from
    // another thread leaves the queue as it is.
    if (m_recording && thread() == QThread::currentThread()) {
        // blocks the device sent before the stop are still queued: they belong to the recording
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    }
    // Asked again because a delivered call may itself have ended the recording.
    if (m_recording) {
        if (m_mainWriter) {
            m_mainWriter->close(true);
            // a writer that had stopped already reports nothing more
            if (m_mainWriter) {
                // Reached when closing did not run the recordStopped handler, which otherwise
                // releases the writer and clears the pointer.
                m_mainWriter->deleteLater();
                m_mainWriter = nullptr;
            }
        }
        for (EDFWriter** w : {&m_motionWriter, &m_rawWriter}) {
            if (*w) {
                (*w)->close(true);
                (*w)->deleteLater();
                *w = nullptr;
            }
        }
        m_recording = false;
        if (m_ardWriter) {
            m_ardWriter->stopRecord();
            m_ardWriter->deleteLater();
            m_ardWriter = nullptr;
        }
        // The pointer turns null when the device is destroyed, so a recording can still be closed
        // after its device has gone.
        if (m_device)
            m_device->informRecordFinished();
    }
    // Runs without a recording too, so calling stopRecord twice does no harm.
    m_recordingConnections.clear();
}

bool DeviceProcessor::addAnnotation(QString text, qint64 from, qint64 to, QString shown)
{
    // The given times are not used; each writer gets -1 for both instead.
    Q_UNUSED(from)
    Q_UNUSED(to)
    if (!m_recording) {
        qCDebug(lcPipeline) << "Not recording";
        return false;
    }
    // a main file that stopped on a failed write takes nothing more
    bool stored = m_mainWriter != nullptr;
    for (EDFWriter* w : {m_mainWriter, m_motionWriter, m_rawWriter}) {
        // Every open file is tried even after one has refused, but a single refusal makes the
        // result false.
        if (w && w->addAnnotation(text, -1, -1) < 0)
            stored = false;
    }
    // Sent whether or not the text was stored; the caller learns that from the result. The shown
    // text replaces the other only for listeners, while the files hold the original.
    emit onAddAnnotation(shown.isEmpty() ? text : shown);
    return stored;
}
