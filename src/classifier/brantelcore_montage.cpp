/*
 * Holds the montage side of the core: the channel list, the facade-wide and per-channel filter
 * settings, and the rebuild that turns them into filter chains and empty buffers. The setters
 * store a value and, when asked, call recreateDataAndFilters, where settings become live filters.
 * That rebuild runs under the pipeline lock, since the buffers and chains it replaces are the ones
 * each incoming block uses. m_filters owns the filter objects and m_chains is built from the same
 * pointers, in montage order, so position i in both belongs to montage channel i.
 */
#include "classifier/brantelcore.h"

#include "classifier/classifierlog.h"

#include "core/texthelper.h"
#include "dsp/butterworthfilter.h"
#include "dsp/cfirfilter.h"
#include "dsp/channellookup.h"
#include "dsp/custombcialgorithm.h"
#include "dsp/notchfilter.h"
#include "dsp/notchfilter2.h"
#include "records/edfwriter.h"
#include "records/montagelist.h"

#include <QCoreApplication>

#include <algorithm>

QList<QString> BrantelCore::getCurrentMontageChannelNames() const
{
    QList<QString> names;
    names.reserve(currentMontage.size());
    for (const MontageChannel& channel : currentMontage)
        names << channel.name;
    return names;
}

MontageChannel BrantelCore::montageChannel(int index) const
{
    return index >= 0 && index < currentMontage.size() ? currentMontage[index] : MontageChannel();
}

// Compares names without regard to case and returns the first match, so of two channels with the
// same name the lower index wins. An unknown name gives -1, which callers must check before
// indexing.
int BrantelCore::getMontageChannelIndex(QString name) const
{
    for (int i = 0; i < currentMontage.size(); ++i) {
        if (currentMontage[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QList<int> BrantelCore::channelIndexesFromNameString(QList<QString> names, QString text)
{
    return ChannelLookup::channelIndexesFromNameString(names, text);
}

// Resolves the text against the names of the current montage; the static overload takes the names
// from its caller and needs no core.
QList<int> BrantelCore::channelIndexesFromNameString(QString names) const
{
    return ChannelLookup::channelIndexesFromNameString(getCurrentMontageChannelNames(), names);
}

// Refuses a list whose length differs from the montage, leaving every name as it was. The rebuild
// after the renaming hands the new names to the user algorithms, and it comes before
// montageChanged so that listeners find the buffers already replaced.
bool BrantelCore::setMontageChannelNames(QList<QString> names)
{
    if (names.size() != currentMontage.size())
        return false;
    for (int i = 0; i < names.size(); ++i)
        currentMontage[i].name = names[i];
    recreateDataAndFilters(false);
    emit montageChanged();
    return true;
}

// Builds one montage with a channel for each name of the description, channel i taking device
// channel i. The list comes from new and nothing here keeps a pointer to it, so its lifetime is up
// to the caller.
QList<MontageList*> BrantelCore::defaultMontages(DeviceInfo info, float lpf, float hpf, float bsf)
{
    auto* list = new MontageList(QString(), true);
    list->setTitle(QCoreApplication::translate("Generic", "Automontage"));
    // the rate of the smallest channel count; a description without modes has none
    list->setFrequency(info.channelModes.isEmpty() ? 0.0f : info.channelModes.first());
    for (int i = 0; i < info.channelNames.size(); ++i)
        list->addChannel(MontageChannel(info.channelNames[i], i, -1, double(lpf), double(hpf), double(bsf), 1, 1, 0));
    return {list};
}

// A negative cutoff is stored as 0, and the rebuild adds no low-pass filter for 0, so 0 switches
// it off. Without rebuild the running chains keep the old cutoff until the next
// recreateDataAndFilters. The three setters below follow the same rule.
void BrantelCore::setLPF(float hz, bool rebuild)
{
    m_lpf = std::max(hz, 0.0f);
    if (rebuild)
        recreateDataAndFilters(false);
}

void BrantelCore::setHPF(float hz, bool rebuild)
{
    m_hpf = std::max(hz, 0.0f);
    if (rebuild)
        recreateDataAndFilters(false);
}

void BrantelCore::setBSF(float hz, bool rebuild)
{
    m_bsf = std::max(hz, 0.0f);
    if (rebuild)
        recreateDataAndFilters(false);
}

void BrantelCore::setBSF2(float hz, bool rebuild)
{
    m_bsf2 = std::max(hz, 0.0f);
    if (rebuild)
        recreateDataAndFilters(false);
}

// Stores all four cutoffs before a single rebuild, so buffers and filter states are thrown away
// once instead of four times.
void BrantelCore::setFilters(float lpf, float hpf, float bsf, float bsf2)
{
    m_lpf = std::max(lpf, 0.0f);
    m_hpf = std::max(hpf, 0.0f);
    m_bsf = std::max(bsf, 0.0f);
    m_bsf2 = std::max(bsf2, 0.0f);
    recreateDataAndFilters(false);
}

void BrantelCore::getFilters(float& lpf, float& hpf, float& bsf, float& bsf2) const
{
    lpf = m_lpf;
    hpf = m_hpf;
    bsf = m_bsf;
    bsf2 = m_bsf2;
}

// Applies to the Butterworth filters alone: while Use_FIR is on, the rebuild takes the stage count
// instead. The order is held within 1 to 8, so 12 becomes 8 and 0 becomes 1.
void BrantelCore::setLPFOrder(int order, bool rebuild)
{
    m_lpfOrder = std::clamp(order, 1, 8);
    if (rebuild)
        recreateDataAndFilters(false);
}

void BrantelCore::setHPFOrder(int order, bool rebuild)
{
    m_hpfOrder = std::clamp(order, 1, 8);
    if (rebuild)
        recreateDataAndFilters(false);
}

// One or two cascaded stages are possible: 0 gives 1, and 5 gives 2.
void BrantelCore::setLPFOrderFIR(int stages, bool rebuild)
{
    m_lpfStages = stages < 2 ? 1 : 2;
    if (rebuild)
        recreateDataAndFilters(false);
}

void BrantelCore::setHPFOrderFIR(int stages, bool rebuild)
{
    m_hpfStages = stages < 2 ? 1 : 2;
    if (rebuild)
        recreateDataAndFilters(false);
}

void BrantelCore::setFilter(Filters kind, int index, float hz, bool rebuild)
{
    if (index < 0 || index >= currentMontage.size())
        return;
    MontageChannel& channel = currentMontage[index];
    if (kind == HPF)
        channel.hpf = double(hz);
    else if (kind == LPF)
        channel.lpf = double(hz);
    else if (kind == BSF)
        channel.bsf = double(hz);
    if (rebuild)
        recreateDataAndFilters(false);
}

float BrantelCore::getFilter(Filters kind, int index) const
{
    if (index < 0 || index >= currentMontage.size())
        return 0;
    const MontageChannel& channel = currentMontage[index];
    switch (kind) {
    case HPF:
        return float(channel.hpf);
    case LPF:
        return float(channel.lpf);
    case BSF:
        return float(channel.bsf);
    }
    return 0;
}

// The pointers stay owned by m_filters and are deleted by the next rebuild, so a caller must not
// hold on to them across one.
QList<AbstractFilter*> BrantelCore::getFilters(int index) const
{
    return index >= 0 && index < m_filters.size() ? m_filters[index] : QList<AbstractFilter*>();
}

// montageBlock reads the scale from the montage for each block, so the new value takes hold with
// the next block even without a rebuild. A rebuild also empties the filtered buffers, which keeps
// samples of the old and the new scale from standing side by side there.
void BrantelCore::setChannelScale(int index, double scale, bool rebuild)
{
    if (index < 0 || index >= currentMontage.size())
        return;
    currentMontage[index].scale = scale;
    if (rebuild)
        recreateDataAndFilters(false);
}

void BrantelCore::setChannelOffset(int index, double offset, bool rebuild)
{
    if (index < 0 || index >= currentMontage.size())
        return;
    currentMontage[index].offset = offset;
    if (rebuild)
        recreateDataAndFilters(false);
}

// The signal goes out whether or not a rebuild was asked for, and after it, so a listener reads
// the new value from the montage.
void BrantelCore::setChannelVisualScale(int index, double scale, bool rebuild)
{
    if (index < 0 || index >= currentMontage.size())
        return;
    currentMontage[index].visualScale = scale;
    if (rebuild)
        recreateDataAndFilters(false);
    emit channelVisualScaleChanged(index, scale);
}

double BrantelCore::getChannelScale(int index) const
{
    return index >= 0 && index < currentMontage.size() ? currentMontage[index].scale : 1.0;
}

double BrantelCore::getChannelVisualScale(int index) const
{
    return index >= 0 && index < currentMontage.size() ? currentMontage[index].visualScale : 1.0;
}

double BrantelCore::getChannelOffset(int index) const
{
    return index >= 0 && index < currentMontage.size() ? currentMontage[index].offset : 0.0;
}

// The chains were built from the pointers in m_filters, so they are dropped before the filters are
// deleted; the other order would leave them with dangling pointers for a moment.
void BrantelCore::releaseChains()
{
    m_chains.clear();
    for (const QList<AbstractFilter*>& chain : std::as_const(m_filters))
        qDeleteAll(chain);
    m_filters.clear();
}

void BrantelCore::recreateDataAndFilters(bool)
{
    // The buffers are read from other threads under the lock: they are replaced under it too.
    QMutexLocker lock(&m_lock);
    // An empty montage is filled from the active device: fixed channels for the known name and
    // channel count pairs, otherwise one channel per device channel name. The zero cutoffs given
    // here are placeholders, replaced by the loop that follows.
    if (currentMontage.isEmpty()) {
        const QString& name = activeDeviceInfo.name;
        const int count = activeDeviceInfo.channelCount;
        if (name.startsWith(QLatin1String("Tarvelle-2")) && count == 2) {
            currentMontage << MontageChannel(QStringLiteral("ECG"), 0, -1, 0, 0, 0, 1, 1, 0);
            currentMontage << MontageChannel(QStringLiteral("Omega"), 1, -1, 0, 0, 0, 1, 0.05, 0);
        } else if (name.startsWith(QLatin1String("ECG-KORA")) && count == 1) {
            currentMontage << MontageChannel(QStringLiteral("ECG"), 0, -1, 0, 0, 0, 1, 1, 0);
        } else if (name.startsWith(QLatin1String("EMG-KORA")) && count == 1) {
            currentMontage << MontageChannel(QStringLiteral("EMG"), 0, -1, 0, 0, 0, 1, 1, 0);
        } else {
            for (int i = 0; i < activeDeviceInfo.channelNames.size(); ++i)
                currentMontage << MontageChannel(activeDeviceInfo.channelNames[i], i, -1, 0, 0, 0, 1, 1, 0);
        }
    }
    for (MontageChannel& channel : currentMontage) {
        channel.lpf = double(m_lpf);
        channel.hpf = double(m_hpf);
        channel.bsf = double(m_bsf);
        channel.bsf2 = double(m_bsf2);
        // The order fields carry stage counts while Use_FIR is on and Butterworth orders
        // otherwise; the chain building below reads them in the same sense.
        channel.lpfOrder = Use_FIR ? m_lpfStages : m_lpfOrder;
        channel.hpfOrder = Use_FIR ? m_hpfStages : m_hpfOrder;
    }
    const QList<QString> names = getCurrentMontageChannelNames();
    const qsizetype count = currentMontage.size();
    // One list per montage channel. The pipeline checks each index against these sizes, so they
    // must match the montage for every channel to be kept.
    m_filteredBuffers = QList<QList<float>>(count);
    m_grabbedFiltered = QList<QList<float>>(count);
    m_grabbedUnfiltered = QList<QList<float>>(count);
    m_spectrumHistory.clear();
    releaseChains();

    const float fs = currentDeviceFrequency;
    for (const MontageChannel& channel : std::as_const(currentMontage)) {
        QList<AbstractFilter*> chain;
        const float hpf = float(channel.hpf);
        const float lpf = float(channel.lpf);
        const float bsf = float(channel.bsf);
        const float bsf2 = float(channel.bsf2);
        // The chain order is high-pass, low-pass, then the notches. With the default settings, 2
        // Hz in two stages, 40 Hz in one and a 50 Hz notch, a channel gets four filters.
        if (hpf > 0) {
            if (Use_FIR) {
                for (int i = 0; i < channel.hpfOrder; ++i)
                    chain << new CFIRFilter(AbstractFilter::HighPass, hpf, 2, fs, 1);
            } else {
                chain << new ButterworthFilter(AbstractFilter::HighPass, channel.hpfOrder, fs, hpf, hpf);
            }
        }
        if (lpf > 0) {
            if (Use_FIR) {
                for (int i = 0; i < channel.lpfOrder; ++i)
                    chain << new CFIRFilter(AbstractFilter::LowPass, lpf, 2, fs, 0);
            } else {
                chain << new ButterworthFilter(AbstractFilter::LowPass, channel.lpfOrder, fs, lpf, lpf);
            }
        }
        if (bsf > 0)
            chain << new NotchFilter2(fs, bsf, 1.1f);
        // A second notch at the same frequency as the first is left out: 50 and 50 give one notch,
        // 50 and 60 give two.
        if (bsf2 > 0 && bsf2 != bsf)
            chain << new NotchFilter(fs, bsf2, 1.0f);
        // Appended even when no filter was added, since processBlock filters only if there are as
        // many chains as channels.
        m_filters << chain;
        m_chains.emplace_back(chain);
    }

    // These two are sized by device channels, unlike the filtered buffers above. Quality starts
    // again at 0 until an analyser delivers a spectrum.
    m_rawDeviceBuffers = QList<QList<float>>(std::max(deviceChannelCount, 0));
    m_signalQuality = QList<int>(std::max(deviceChannelCount, 0), 0);
    for (CustomBCIAlgorithm* algorithm : std::as_const(m_algorithms))
        algorithm->updateChannelInfo(names);

    // A running record gets the new settings as an annotation, which shows where in the signal
    // they changed. With the default cutoffs the text is "LP:40.0;HP:2.0;BS:50.0;", and the BS2
    // part is added only when that cutoff is not 0.
    if (m_recording) {
        const auto number = [](float value) { return QString::number(double(value), 'f', 1); };
        QString text = QStringLiteral("LP:") + number(m_lpf) + QStringLiteral(";HP:") + number(m_hpf)
                       + QStringLiteral(";BS:") + number(m_bsf) + QLatin1Char(';');
        if (m_bsf2 != 0)
            text += QStringLiteral("BS2:") + number(m_bsf2) + QLatin1Char(';');
        if (m_filteredWriter)
            m_filteredWriter->addAnnotation(text, -1, -1);
        if (m_rawWriter)
            m_rawWriter->addAnnotation(text, -1, -1);
    }
    // Emitted with the pipeline lock still held. A directly connected slot on this thread may call
    // the locking getters, because the mutex is recursive, but it must not wait for another thread
    // that needs the lock.
    emit dataRecreated();
}
