/*
 * Keeps the R peaks of one ECG record, detected or corrected by hand, and turns them into RR
 * intervals, statistics and pulse ranges. Once the settings are loaded, onReloaded() reads the
 * segments and then the peaks through refillRR(), which runs a detection where no peak text is
 * stored. From the peaks calculateBasic() makes the interval lists in m_results that the
 * histogram, the rhythmogram and the statistics read, so it has to run before them. The current
 * segment's offset picks the 300 intervals that the histogram and statistics cover. Peak edits end
 * in storeEditedPeaks(), and writeAllStringData() saves peaks and segments once `loaded` is set.
 */
#include "ecg/experiment.h"

#include "core/apphelper.h"
#include "core/otmath.h"
#include "core/texthelper.h"
#include "ecg/ecglog.h"
#include "ecg/ecgprocessor.h"
#include "ecg/rrspectrum.h"
#include "records/edfdataprovider.h"
#include "records/edfreader.h"
#include "records/edfreaderdepo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMetaEnum>
#include <QMutex>
#include <QSet>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>

const QString Experiment::FILE_EXTENSION = QStringLiteral(".settings");
const QString Experiment::FILE_EXTENSION_WITH_EDF = QStringLiteral(".edf.settings");
// Both separators are part of the stored text: positionsText() and segmentsText() join with the
// strings that refillRR() and onReloaded() split on, so a change here makes saved peaks and
// segments unreadable.
const QString Experiment::DATA_SEPARATOR = QStringLiteral("\n");
const QString Experiment::SEGMENT_SEPARATOR = QStringLiteral(":");
// One unit shared by all experiments. Changing it converts nothing by itself: the lists already in
// m_results keep their old unit until the next recalculation.
TarvelleCommon::DimensionRR Experiment::DATA_DIMENSION = TarvelleCommon::MS;

#define SETTINGS_KEY_CLASS Experiment
SETTINGS_KEY_DEFINITIONS(EXPERIMENT_KEYS)

namespace {

// Counted in valid intervals, not in seconds: at 800 ms a beat a window covers about four minutes.
constexpr int SegmentLength = 300;

QString generic(const char* text)
{
    return QCoreApplication::translate("Generic", text);
}

} // namespace

// Percentage of successive differences above the threshold, divided by the number of values rather
// than of differences. For 800, 804, 806 and threshold 3 the differences are 4 and 2, so one of
// three values counts: 33.3. A difference equal to the threshold does not count, and fewer than
// two values give 0.
double pNN(QList<float> values, float threshold)
{
    const qsizetype c = values.size();
    if (c <= 1)
        return 0.0;
    int count = 0;
    for (qsizetype i = 1; i < c; ++i) {
        if (std::fabs(values[i] - std::trunc(values[i - 1])) > threshold)
            ++count;
    }
    return count * 100.0 / double(c);
}

Experiment::Experiment(QString recordPath, bool autoSave, QObject* parent)
    : ExperimentBase(recordPath + FILE_EXTENSION, autoSave, parent)
{
    // The initialiser of a function-local static runs once per process, so the types are
    // registered by the first experiment and not again by later ones.
    static const bool registered = [] {
        qRegisterMetaType<TarvelleCommon::ECGProcessingTemplate>("ECGProcessingTemplate");
        qRegisterMetaType<Experiment::CalcType>("Experiment::CalcType");
        qRegisterMetaType<Experiment::RRAlgorithm>("Experiment::RRAlgorithm");
        return true;
    }();
    Q_UNUSED(registered)

    connections << connect(this, &ExperimentBase::changedECGTemplate, this, &Experiment::applyTemplate);
    connections << connect(TarvelleCommon::Instance(), &TarvelleCommon::templateChanged, this,
                           &Experiment::applyTemplate);
    // Runs before the provider is made, which works because applyTemplate() needs only the
    // frequency ranges and the still empty peak list.
    applyTemplate();

    provider = new EDFDataProvider(recordPath, this);
    // The filter, detector, offset and reload signals are connected only for a record with at
    // least one channel; without one, onReloaded() is not reached from here and `loaded` stays as
    // it was.
    if (provider->isValid() && provider->getChannelCount() > 0) {
        connections << connect(this, &Experiment::changedHPF, this, &Experiment::applyProviderFilters);
        connections << connect(this, &Experiment::changedLPF, this, &Experiment::applyProviderFilters);
        connections << connect(this, &Experiment::changedBSF, this, &Experiment::applyProviderFilters);
        connections << connect(this, &Experiment::changedScale, this, &Experiment::applyProviderFilters);
        connections << connect(this, &Experiment::changedRRDetector, this, &Experiment::rebuild);
        // A new offset moves the window but leaves the peaks alone, so the figures are made anew
        // without a detection.
        connections << connect(this, &Experiment::changedSpectrumOffset, this, [this] {
            calculateBasic(DATA_DIMENSION);
            calculateDeviations(DATA_DIMENSION);
            calculateVisualizedRR();
            calculateStats();
        });
        connections << connect(this, &OTSettings::reloaded, this, &Experiment::onReloaded);
    } else if (provider->isValid()) {
        AppHelper::warningMessage(tr("No channels!"), QString(), UserPrompt::Warning);
    }
}

Experiment::~Experiment()
{
    // Saving needs only the peaks and segments in memory, so the provider can go first. The null
    // pointer keeps applyProviderFilters() and refillRR() from using it if saving should lead back
    // to them.
    delete provider;
    provider = nullptr;
    writeAllStringData();
    connections.clear();
}

QString Experiment::noiseNote() const
{
    // Written as a negated >= so that a NaN share gives no note either. The share of -1 that
    // stands for "no annotation" also falls below a positive limit.
    if (getRRDetector() != ECG || !(getNoiseShare() >= NoiseShareWarning))
        return {};
    return tr("The R-peak annotation found no usable beats in %1% of the record (noise, artefact or no complexes "
              "there), so the RR intervals and indices rest on the rest. The \"Peak detector\" setting of the R-peak "
              "detector may suit this record better.")
        .arg(qRound(getNoiseShare() * 100.0f));
}

void Experiment::applyProviderFilters()
{
    if (provider)
        provider->applyFilters(getHPF(), getLPF(), getBSF(), getScale());
}

void Experiment::applyTemplate()
{
    // The ranges must be in place before calculateStats(), which sums the spectrum into them and
    // prints their limits.
    m_frequencyRanges = TarvelleCommon::Instance()->getFrequencyRanges(getECGTemplate());
    calculateBasic(templateUnit);
    calculateDeviations(templateUnit);
    calculateVisualizedRR();
    calculateStats();
}

// Rebuilds the segments and peaks from the stored text. A line "Rest:120" becomes the segment
// "Rest" at interval 120; a repeated line or one without two parts is dropped, and an offset that
// is negative or no number becomes 0.
void Experiment::onReloaded()
{
    m_segments.clear();
    QSet<QString> seen;
    const QStringList lines = getSegmentsData().trimmed().split(DATA_SEPARATOR, Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        if (seen.contains(line))
            continue;
        seen.insert(line);
        const QStringList parts = line.split(SEGMENT_SEPARATOR, Qt::SkipEmptyParts);
        if (parts.size() < 2)
            continue;
        bool ok = false;
        int offset = parts[1].toInt(&ok, 10);
        if (!ok || offset < 0)
            offset = 0;
        m_segments.append(Segment{parts[0], offset});
    }
    // After loading there is at least one segment, a rule that removeSegmentAt() keeps by refusing
    // to remove the last one.
    if (m_segments.isEmpty())
        m_segments.append(Segment{generic("Segment") + QStringLiteral(" 1"), 0});
    loaded = true;
    // The filters go to the provider before refillRR(), which may start a detection that reads its
    // samples from there.
    applyProviderFilters();
    refillRR();
    connections << connect(this, &Experiment::changedChannelIndex, this, [this] {
        // The setting counts channels from 1, the signal from 0.
        emit channelChanged(getChannelIndex() - 1);
        rebuild();
    });
}

QString Experiment::positionsText(const QList<double>& positions)
{
    // Fixed point with as many decimals as the time needs to read back exactly: a day-long record keeps
    // every millisecond, and a reopened record has the peaks it was saved with. A whole number of milliseconds
    // below 2^53 (every peak of a record at 250, 500 or 1000 Hz) is that integer in either way of writing it,
    // and the integer is written at a tenth of the cost.
    QString text;
    // A day is 86,400,000 ms, eight digits, so ten characters a peak hold a whole-millisecond
    // position and its separator without growing the string.
    text.reserve(positions.size() * 10);
    // Values below 2^53 have at most 16 digits, so to_chars() cannot run out of room.
    char digits[24];
    for (qsizetype i = 0; i < positions.size(); ++i) {
        if (i > 0)
            text += DATA_SEPARATOR;
        const double t = positions[i];
        // Negative zero is kept out because the integer way would write "0" and lose its sign.
        // Thus 800.0 takes the integer branch, while 1234.5 and negative times take the other.
        if (t >= 0.0 && t < 9007199254740992.0 && t == std::trunc(t) && !std::signbit(t)) {
            // to_chars() writes no terminating zero; the length has to come from the end pointer.
            const auto end = std::to_chars(digits, digits + sizeof digits, qint64(t)).ptr;
            text += QLatin1String(digits, end - digits);
        } else {
            text += QString::number(t, 'f', QLocale::FloatingPointShortest);
        }
    }
    return text;
}

QString Experiment::segmentsText() const
{
    QStringList lines;
    for (const Segment& s : m_segments)
        lines.append(s.name + SEGMENT_SEPARATOR + QString::number(s.offset));
    return lines.join(DATA_SEPARATOR);
}

// Fills m_peaks from the stored text if there is one, else from a detection whose result is stored
// in turn. The separator alone is not empty, so it yields an empty list and no detection. Without
// a valid provider the list stays empty.
void Experiment::refillRR()
{
    m_peaks.clear();
    if (!getRRData().isEmpty()) {
        const QStringList parts = getRRData().split(DATA_SEPARATOR, Qt::SkipEmptyParts);
        m_peaks.reserve(parts.size());
        for (const QString& part : parts)
            m_peaks.append(part.toDouble()); // a part that is no number reads as 0
        return;
    }
    if (!provider || !provider->isValid())
        return;
    const int channels = provider->getChannelCount();
    // A channel number outside 1 to `channels` falls back to the first channel: with three
    // channels, 2 gives index 1, while 0 and 9 both give index 0.
    const int channel = (getChannelIndex() >= 1 && getChannelIndex() <= channels) ? getChannelIndex() - 1 : 0;
    // The channel is read a block at a time as the detector needs it, negated; the reader serves one block at once.
    QMutex reading;
    SampleSource source;
    source.count = provider->getDurationSamples();
    // Fills `out` for samples from `from` up to but not including `to`. The lock covers only the
    // provider call, as each caller has its own block and output.
    source.read = [&](qint64 from, qint64 to, float* out) {
        QList<float> block;
        {
            QMutexLocker lock(&reading);
            block = provider->getSingleChannelDataSamples(unsigned(channel), unsigned(from), int(to));
        }
        const qsizetype got = std::min<qsizetype>(block.size(), to - from);
        for (qsizetype i = 0; i < got; ++i)
            out[i] = -block[i];
        // The detector counts on to - from values, so a short read is completed with zeros instead
        // of leaving the rest of the buffer unset.
        std::fill(out + got, out + (to - from), 0.0f);
    };
    ECGProcessor processor;
    // The polarity stays 1 because the samples were already negated in source.read.
    processor.processSource(getRRDetector() == ECG, source, provider->getSamplingRate(),
                            getECGTemplate() == TarvelleCommon::Rodent ? 4.0f : 1.0f, 1.0f);
    m_peaks = processor.getRRpositions();
    setNoiseShare(processor.getNoiseShare());
    setRRData(positionsText(m_peaks));
}

void Experiment::rebuild()
{
    // The empty text is what makes refillRR() detect instead of read. Peaks corrected by hand are
    // replaced by this.
    setRRData(QString());
    refillRR();
}

void Experiment::startOver()
{
    // The segment list stays empty here; until one is added, getSegmentOffset() gives 0 and the
    // window starts at the first interval.
    m_currentSegment = 0;
    m_segments.clear();
    rebuild();
}

void Experiment::setPeaks(const QList<double>& positions)
{
    // The positions may come unsorted: addPeak(), movePeak() and removePeak() call
    // normalisePeaks() before they search. The calculations, however, take the order as it is.
    m_peaks = positions;
    storeEditedPeaks();
}

void Experiment::storeEditedPeaks()
{
    // An edited list counts as read, and one emptied by hand is stored as the separator alone.
    loaded = true;
    setRRData(m_peaks.isEmpty() ? DATA_SEPARATOR : positionsText(m_peaks));
}

void Experiment::normalisePeaks()
{
    // Detected and edited lists are sorted already; only a hand-written file needs the sort.
    const auto ascending = std::adjacent_find(m_peaks.cbegin(), m_peaks.cend(), std::greater_equal<double>());
    // The search stops at the first peak that is not smaller than its successor, so reaching the
    // end proves the list strictly ascending, without duplicates: 800, 1600, 1600 does not pass.
    if (ascending == m_peaks.cend())
        return;
    // Sorting comes first because std::unique() drops only equal neighbours.
    std::sort(m_peaks.begin(), m_peaks.end());
    m_peaks.erase(std::unique(m_peaks.begin(), m_peaks.end()), m_peaks.end());
}

// Sample on which the marker of a peak stands. The time loses its fraction before the conversion:
// 1234.7 ms at 250 Hz becomes 1234, then 308.5, and rounds to sample 309. peakAt() relies on this
// same rounding to find the peak of a marker again.
qint64 Experiment::peakSample(double ms, float rate)
{
    return qint64(std::round(rate * float(int(ms)) / 1000.0f));
}

// Index of the peak that belongs to a marker, or -1. The binary searches need m_peaks sorted, so
// callers run normalisePeaks() first, and the rate must be above zero.
int Experiment::peakAt(qint64 markerSample, float rate) const
{
    // The peak the marker was placed for, or the nearest within half a sample, so that peaks stored at
    // fractional milliseconds are found too. Each test holds for one run of the sorted list (the marker
    // sample grows with the time), so only the runs around the click are looked at.
    if (markerSample < 0)
        return -1;
    // At 250 Hz marker 309 stands for 1236 ms and half a sample is 2 ms, so peaks from 1234 to
    // 1238 ms match by time. A peak at 1234.7 ms also matches by its sample.
    const double exact = double(markerSample) * 1000.0 / rate;
    const double rounded = double(qint64(std::round(exact)));
    const double halfSample = 500.0 / rate;
    auto near = [&](double p) {
        return p == rounded || peakSample(p, rate) == markerSample || std::fabs(p - exact) <= halfSample;
    };
    const auto begin = m_peaks.cbegin();
    const auto end = m_peaks.cend();
    const auto bySample = std::partition_point(begin, end, [&](double p) { return peakSample(p, rate) < markerSample; });
    const auto byTime = std::lower_bound(begin, end, std::min(rounded, exact - halfSample));
    const auto pastSample = std::partition_point(bySample, end, [&](double p) { return peakSample(p, rate) <= markerSample; });
    const auto pastTime = std::upper_bound(byTime, end, std::max(rounded, exact + halfSample));
    int best = -1;
    double bestDistance = 0;
    // The loop spans both runs and whatever lies between them, which is why near() tests each peak
    // again. With two peaks equally far away the strict comparison keeps the earlier one.
    for (auto it = std::min(bySample, byTime); it != std::max(pastSample, pastTime); ++it) {
        const double d = std::fabs(*it - exact);
        if (near(*it) && (best < 0 || d < bestDistance)) {
            best = int(it - begin);
            bestDistance = d;
        }
    }
    return best;
}

// Inserts the time at its sorted place and returns its index; a time already present is not
// doubled, and the index of the existing peak comes back. Adding 1200 to 800, 1600 returns 1.
int Experiment::addPeak(double ms)
{
    normalisePeaks();
    const auto at = std::lower_bound(m_peaks.begin(), m_peaks.end(), ms);
    // Taken before the insertion, which can invalidate the iterator.
    const int index = int(at - m_peaks.begin());
    if (at == m_peaks.end() || *at != ms)
        m_peaks.insert(index, ms);
    storeEditedPeaks();
    return index;
}

// Removes the peak at the marker and adds the new time. If no peak belongs to the marker this is a
// plain addition, and if the new time is already taken the two peaks become one. The index
// returned is that in the changed list.
int Experiment::movePeak(qint64 markerSample, double ms, float rate)
{
    normalisePeaks();
    const int from = peakAt(markerSample, rate);
    if (from >= 0)
        m_peaks.removeAt(from);
    return addPeak(ms);
}

// Returns the index of the interval that now spans the place: removing 1600 from 800, 1600, 2400
// leaves 800, 2400 and gives 0, the interval between them. It is -1 when no later peak is left, as
// after removing 2400, and 0 when the place lies before the first peak.
int Experiment::removePeak(qint64 markerSample, float rate)
{
    normalisePeaks();
    const int from = peakAt(markerSample, rate);
    // Where no peak was, the place clicked stands for it.
    double fromMs = -1.0;
    // The time must be read before removeAt(), after which the index names the next peak.
    if (from >= 0)
        fromMs = m_peaks[from];
    else if (markerSample >= 0)
        fromMs = double(qint64(std::round(double(markerSample) * 1000.0 / rate)));
    if (from >= 0)
        m_peaks.removeAt(from);
    storeEditedPeaks();
    const auto after = std::upper_bound(m_peaks.cbegin(), m_peaks.cend(), fromMs);
    if (after == m_peaks.cend())
        return -1;
    return after == m_peaks.cbegin() ? 0 : int(after - m_peaks.cbegin()) - 1;
}

QString Experiment::storedRRData() const
{
    // A list emptied by hand is stored as the separator alone, which reads back as no peaks: only an empty
    // text, never analysed or with no peak found, asks for a detection.
    if (m_peaks.isEmpty() && !getRRData().isEmpty())
        return DATA_SEPARATOR;
    return positionsText(m_peaks);
}

double Experiment::rrTimeSeconds(int index) const
{
    if (m_peaks.isEmpty())
        return 0.0;
    // An index outside the list means its nearest end: 99 in a list of ten gives the last peak.
    index = std::clamp(index, 0, int(m_peaks.size()) - 1);
    return m_peaks[index] / 1000.0;
}

QString Experiment::edfPath() const
{
    // The record itself, whatever the letter case of its extension ("REC.EDF") or its format (BDF).
    const QString path = getFilepath();
    return path.endsWith(FILE_EXTENSION) ? path.left(path.size() - FILE_EXTENSION.size()) : path;
}

// Annotations of the record by their key, without those that begin with "Sync" in any letter case
// or with a slash. A record that cannot be opened gives an empty map.
QMap<qint64, QString> Experiment::edfAnnotations() const
{
    QMap<long long, QString> all;
    const QString path = edfPath();
    EDFReader* reader = EDFReaderDepo::Instance()->reader(path, QStringLiteral("expECG"));
    if (reader && (reader->isFileOpened() || reader->open()))
        all = reader->getAnnotations();
    // Pairs with the request above by the same path and tag, and runs whether or not the file
    // opened. The annotations are in `all` by then, so the reader is not needed any longer.
    EDFReaderDepo::Instance()->close(path, QStringLiteral("expECG"));
    QMap<qint64, QString> result;
    for (auto it = all.begin(); it != all.end(); ++it) {
        const QString& text = it.value();
        if (text.startsWith(QStringLiteral("Sync"), Qt::CaseInsensitive) || text.startsWith(u'/'))
            continue;
        result.insert(qint64(it.key()), TextHelper::replaceAllContinuous(text, QStringLiteral("  "), QStringLiteral(" ")));
    }
    return result;
}

QList<int> Experiment::segmentIndexList() const
{
    QList<int> list;
    for (int i = 0; i < m_segments.size(); ++i)
        list.append(i);
    return list;
}

// The offset is an index into the valid intervals, not a time. Without a current segment it is 0.
int Experiment::getSegmentOffset() const
{
    if (m_currentSegment < 0 || m_currentSegment >= m_segments.size())
        return 0;
    return m_segments[m_currentSegment].offset;
}

void Experiment::setSegmentOffset(int offset)
{
    if (m_currentSegment < 0 || m_currentSegment >= m_segments.size())
        return;
    // The offset must be stored before the signal goes out, because the recalculation connected to
    // it reads it back through getSegmentOffset(). No range check is made here; segmentWindow()
    // clips the window to the list.
    m_segments[m_currentSegment].offset = offset;
    emit changedSpectrumOffset(offset);
}

int Experiment::addNextSegment()
{
    m_segments.append(Segment{generic("Segment") + QStringLiteral(" ") + QString::number(m_segments.size() + 1), 0});
    writeAllStringData();
    // The new count, which is one more than the index of the segment just added.
    return int(m_segments.size());
}

// Refuses an index outside the list and the last remaining segment. m_currentSegment is not
// adjusted, so choosing the segment to show next is left to the caller.
bool Experiment::removeSegmentAt(int index)
{
    if (index < 0 || index >= m_segments.size() || m_segments.size() <= 1)
        return false;
    m_segments.removeAt(index);
    writeAllStringData();
    return true;
}

void Experiment::writeAllStringData()
{
    // Peaks and segments in memory replace the stored ones only once they were read or set: an experiment
    // closed before it was loaded would otherwise wipe the hand-corrected peaks of its record.
    if (!getAutoSave() || !loaded)
        return;
    // Both texts have to be in the settings before save() writes them.
    setRRData(storedRRData());
    setSegmentsData(segmentsText());
    save();
}

// Reads the patient's name, the comment and the segment lines straight from the settings text,
// without building an experiment or opening the record. If the path is of another kind or the file
// cannot be read, the result keeps its defaults.
Experiment::ExperimentSneakPeak Experiment::SneakPeak(const QString& path)
{
    ExperimentSneakPeak peak;
    QString file;
    if (path.endsWith(FILE_EXTENSION))
        file = path;
    else if (path.endsWith(QStringLiteral(".edf"), Qt::CaseInsensitive))
        file = path.left(path.size() - 4) + QStringLiteral(".edf") + FILE_EXTENSION;
    QFile f(file);
    if (file.isEmpty() || !f.open(QIODevice::ReadOnly))
        return peak;
    const QString text = QString::fromUtf8(f.readAll());
    peak.patientName = TextHelper::XMLTagContent(text, QStringLiteral("PatientName"));
    peak.patientComment = TextHelper::XMLTagContent(text, QStringLiteral("PatientComment"));
    peak.segments = TextHelper::XMLTagContent(text, QStringLiteral("SegmentsData")).trimmed().split(DATA_SEPARATOR);
    return peak;
}

// The part of the window from `offset` that lies inside the list. Of 1000 values offset 900 gives
// the last 100, offset 1000 none, and offset -100 the first 200.
QList<int> Experiment::segmentWindow(const QList<int>& values, int offset)
{
    const qsizetype n = values.size();
    const qsizetype from = std::max<qsizetype>(0, offset);
    // Added in qsizetype, so that on 64-bit platforms a very large offset does not overflow int.
    const qsizetype to = std::min<qsizetype>(n, qsizetype(offset) + SegmentLength);
    if (from >= to)
        return {};
    return values.mid(from, to - from);
}

// Recalculates everything that depends on the peaks. calculateBasic() must come first, since it
// makes rrValid for the histogram and statistics and rrFilteredInUnit for the rhythmogram.
// recalculated() goes out last, when the results agree with each other.
void Experiment::recalc(TarvelleCommon::DimensionRR unit)
{
    calculateBasic(unit);
    calculateDeviations(unit);
    calculateVisualizedRR();
    calculateStats();
    // The ranges beside the record follow the peaks: a detector switch or an edit would otherwise leave the
    // chart and the report on the peaks of before. A file not made yet is made when the chart first asks.
    if (QFile::exists(pulseRangeFilePath()))
        writePulseRange(unit, false);
    emit recalculated();
}

// Makes the interval lists from neighbouring peaks. rrFiltered keeps one entry per interval,
// negated if rejected, while rrValid drops the rejected ones, so an index into one is not an index
// into the other. For 800, 810, 400, 790, 805 the median is 800 and the limits 560 and 1040:
// rrFiltered holds -400 in third place and rrValid has four values.
void Experiment::calculateBasic(TarvelleCommon::DimensionRR unit)
{
    m_results.rrIntervals.clear();
    // The peaks are subtracted as doubles before the result becomes a float: float holds whole
    // numbers exactly only up to 16,777,216, less than five hours in milliseconds. Peaks at 800
    // and 1650.5 give 850.
    for (qsizetype i = 0; i + 1 < m_peaks.size(); ++i)
        m_results.rrIntervals.append(int(std::trunc(float(m_peaks[i + 1] - m_peaks[i]))));
    m_results.minRR = 0.0f;
    m_results.maxRR = 0.0f;
    m_results.rrFiltered = ECGProcessor::filterRRs(m_results.rrIntervals, 0.7f, 1.3f);
    m_results.rrValid.clear();
    for (int v : m_results.rrFiltered)
        if (v >= 0)
            m_results.rrValid.append(v);
    if (m_results.rrFiltered.isEmpty())
        return;
    if (m_results.rrValid.isEmpty()) {
        qCDebug(lcEcg) << "Filtered values is empty!";
        return;
    }
    m_results.minRR = float(*std::min_element(m_results.rrValid.begin(), m_results.rrValid.end()));
    m_results.maxRR = float(*std::max_element(m_results.rrValid.begin(), m_results.rrValid.end()));
    m_results.rrValidInUnit.clear();
    for (int v : m_results.rrValid)
        m_results.rrValidInUnit.append(int(std::trunc(TarvelleCommon::convertMsTo(float(v), unit))));
    m_results.rrFilteredInUnit.clear();
    // Rejected intervals go through the conversion as well, and calculateVisualizedRR() recognises
    // them by their negative sign.
    for (int v : m_results.rrFiltered)
        m_results.rrFilteredInUnit.append(int(std::trunc(TarvelleCommon::convertMsTo(float(v), unit))));
    // These are the converted shortest and longest intervals. In a unit that falls as the interval
    // grows, such as beats per minute, minRRInUnit is therefore the larger number.
    m_results.minRRInUnit = TarvelleCommon::convertMsTo(m_results.minRR, unit);
    m_results.maxRRInUnit = TarvelleCommon::convertMsTo(m_results.maxRR, unit);
}

void Experiment::calculateDeviations(TarvelleCommon::DimensionRR unit)
{
    m_results.deviations = calcDeviations(m_results.rrValid, getSegmentOffset(), unit, &m_results.deviationMinCount, &m_results.deviationMaxCount);
}

// Histogram of one window in whole units, with the sparse bins cut from both ends. The counts
// returned through the pointers are those before the cut, and for an empty window they are not
// written at all.
QMap<int, int> Experiment::calcDeviations(QList<int> rr, int offset, TarvelleCommon::DimensionRR unit,
                                          float* minCount, float* maxCount)
{
    QList<int> values;
    values.reserve(rr.size());
    for (int v : rr)
        values.append(int(std::trunc(TarvelleCommon::convertMsTo(float(v), unit))));
    const QList<int> window = segmentWindow(values, offset);
    if (window.isEmpty())
        return {};
    const int lo = *std::min_element(window.begin(), window.end());
    const int hi = *std::max_element(window.begin(), window.end());
    QMap<int, int> bins;
    for (int v : window)
        bins[v] += 1; // bins without a value are not kept
    int maxC = 0;
    int minC = std::numeric_limits<int>::max();
    for (int c : bins) {
        maxC = std::max(maxC, c);
        minC = std::min(minC, c);
    }
    // One percent of the highest count, rounded up: 1 for up to 100 intervals in a bin, 2 for up
    // to 200, 3 for the full 300.
    const int limit = int(std::ceil(float(maxC) / 100.0f));
    // Bins are dropped from the low end up to the first one above the limit, then likewise from
    // the high end. With counts 780:1, 800:5, 810:1, 820:4, 900:1 the limit is 1, so 780 and 900
    // go while 810 stays, being inside. If no bin exceeds the limit the result is empty.
    for (int k = lo; k <= hi; ++k) {
        auto it = bins.find(k);
        if (it != bins.end() && it.value() > limit)
            break;
        if (it != bins.end())
            bins.erase(it);
    }
    for (int k = hi; k >= lo; --k) {
        auto it = bins.find(k);
        if (it != bins.end() && it.value() > limit)
            break;
        if (it != bins.end())
            bins.erase(it);
    }
    if (maxCount)
        *maxCount = float(maxC);
    if (minCount)
        *minCount = float(minC);
    return bins;
}

// Builds the points of the rhythmogram. Rejected intervals appear, still negative, only in the
// Original mode; in the others they are left out.
void Experiment::calculateVisualizedRR()
{
    m_results.rrVisualized.clear();
    m_results.rrVisualizedBeats.clear();
    for (qsizetype i = 0; i < m_results.rrFilteredInUnit.size(); ++i) {
        const int v = m_results.rrFilteredInUnit[i];
        if (v < 0 && m_rhythmogrammMode != Original)
            continue;
        m_results.rrVisualized.append(float(v));
        // Leads from a point back to its interval: with the third of five rejected the entries are
        // 0, 1, 3, 4. The smoothing below has to keep the number of points, or this pairing by
        // index is lost.
        m_results.rrVisualizedBeats.append(int(i));
    }
    if (m_rhythmogrammMode == Smoothened)
        m_results.rrVisualized = smoothenVector(m_results.rrVisualized, 5);
}

void Experiment::setSpectrumSmoothing(bool on)
{
    m_spectrumSmoothing = on;
    // The setting is read only in calculateStats(), so the intervals and the histogram need no
    // update.
    calculateStats();
}

double Experiment::calcedValue(CalcType type) const
{
    // calculateStats() enters only the time-domain values here; asking for a band power or a
    // histogram index gives -1.
    return m_results.calcedValues.value(type, -1.0);
}

namespace {

// Mean, deviation and successive difference are in milliseconds, the heart rate in beats per
// minute, the rest in percent.
struct TimeDomain
{
    float mean;
    float sd;
    float rmssd;
    float heartRate;
    float p3;
    float p5;
    float p10;
    float cv;
};

// For 800, 810, 790 the mean is 800, the rate 75, SD is sqrt(200 / 2) = 10, rmssd is sqrt(500 /
// 2), about 15.8, and cv is 1.25. A single interval has a mean and a rate, but 0 / 0 leaves SD,
// rmssd and cv NaN.
TimeDomain timeDomainOf(const QList<float>& T)
{
    const int count = int(T.size());
    // Without an interval there is no mean: every time-domain value is then "-", not a rate of 600000000.
    float M = std::numeric_limits<float>::quiet_NaN();
    float SD = std::numeric_limits<float>::quiet_NaN();
    float rmssd = std::numeric_limits<float>::quiet_NaN();
    if (count > 0) {
        float sum = 0.0f;
        for (float x : T)
            sum += x;
        M = sum / float(count);
        float squares = 0.0f;
        for (float x : T)
            squares += (x - M) * (x - M);
        SD = std::sqrt(squares / float(count - 1));
        float diff = 0.0f;
        for (int i = 1; i < count; ++i)
            diff += (T[i] - T[i - 1]) * (T[i] - T[i - 1]);
        rmssd = std::sqrt(diff / float(count - 1));
        // The mean divides both the heart rate and cv, so zero is replaced by a small number.
        if (M == 0.0f)
            M = 0.0001f;
    }
    return {M, SD, rmssd, 60000.0f / M, float(pNN(T, 3)), float(pNN(T, 5)), float(pNN(T, 10)), SD * 100.0f / M};
}

struct HistogramIndices
{
    float mo = 0, amo = 0, mn = 0, mx = 0, vr = 0;
    float tension = 0, vbi = 0, vri = 0, arpi = 0;
};

// Mode, its share and the range of the intervals' histogram, and the indices made of them.
HistogramIndices histogramIndicesOf(const QMap<int, int>& H, bool rodent)
{
    HistogramIndices h;
    // With fewer than two bins the range vr would be 0, and it divides three of the indices; all
    // fields then stay 0.
    if (H.size() < 2)
        return h;
    int best = -1;
    for (auto it = H.begin(); it != H.end(); ++it) {
        // The map runs from short to long intervals and the comparison is strict, so among equally
        // high bins the shortest interval becomes the mode.
        if (it.value() > best) {
            best = it.value();
            h.mo = float(it.key());
        }
    }
    // The number of intervals in the mode's bin, not a percentage of the window.
    h.amo = float(best);
    h.mn = float(H.firstKey());
    h.mx = float(H.lastKey());
    h.vr = h.mx - h.mn;
    // With amo 30, vr 200 and mo 800 the general formula gives 30,000,000 / (400 * 800) = 93.75
    // and the rodent one about 0.6, so the two are not comparable. The factor of a million equals
    // turning vr and mo from milliseconds into seconds.
    h.tension = rodent ? h.amo / ((h.vr + h.vr) * h.mo) * 6.4102564f * 1000.0f
                       : 1000000.0f * h.amo / ((h.vr + h.vr) * h.mo);
    h.vbi = h.amo / h.vr;
    h.vri = 1.0f / (h.vr * h.mo);
    h.arpi = h.amo / h.mo;
    return h;
}

} // namespace

// Works on rrValid in milliseconds whatever unit is displayed. With no valid interval it returns
// at once, leaving the results untouched and sending no signal.
void Experiment::calculateStats()
{
    const int o = getSegmentOffset();
    const int n = int(m_results.rrValid.size());
    const int end = std::min(o + SegmentLength, n);
    if (end <= 0)
        return;

    // The time-domain list leaves out the window's last interval.
    QList<float> T;
    // With offset 0 and 1000 intervals T gets 299 values, while the spectrum and histogram below
    // use all 300.
    for (int i = std::max(0, o); i <= end - 2; ++i)
        T.append(float(m_results.rrValid[i]));
    const TimeDomain t = timeDomainOf(T);
    const float heartRate = t.heartRate;
    const float M = t.mean;
    const float SD = t.sd;
    const float rmssd = t.rmssd;
    const float p3 = t.p3;
    const float p5 = t.p5;
    const float p10 = t.p10;
    const float cv = t.cv;
    m_results.calcedValues.clear();
    m_results.calcedValues.insert(HeartRate, heartRate);
    m_results.calcedValues.insert(RRNN, M);
    m_results.calcedValues.insert(SDNN, SD);
    m_results.calcedValues.insert(RMSSD, rmssd);
    m_results.calcedValues.insert(pNN3, p3);
    m_results.calcedValues.insert(pNN5, p5);
    m_results.calcedValues.insert(pNN10, p10);
    m_results.calcedValues.insert(CV, cv);

    // The spectrum of the segment's window, in ms²/Hz: band powers come out in ms².
    QList<int> S = segmentWindow(m_results.rrValid, o);
    if (S.isEmpty())
        return;
    if (m_spectrumSmoothing)
        S = smoothenVector(S, 5);
    const RRSpectrum psd = RRSpectrum::of(S);
    const double step = psd.step;
    QMap<QString, double> bands;
    for (const SpectrumFrequencyRange& r : m_frequencyRanges)
        bands.insert(r.name, 0.0);
    if (!psd.density.isEmpty()) {
        m_results.spectrum = psd.density;
        m_results.frequencies = psd.frequencies;
        for (qsizetype i = 0; i < m_results.spectrum.size(); ++i) {
            const double f = double(i) * step;
            for (const SpectrumFrequencyRange& r : m_frequencyRanges) {
                // Both limits belong to the range, so a frequency exactly on the border of two
                // ranges is added to each. Ranges may also overlap, each keeping its own sum.
                if (r.low <= f && f <= r.high)
                    bands[r.name] += double(m_results.spectrum[i]);
            }
        }
    }

    // Histogram indices over the same window.
    const bool rodent = getECGTemplate() == TarvelleCommon::Rodent;
    // Always in milliseconds, so the indices do not change with the display unit. The ends come
    // from the trimmed histogram: Min and Max can be narrower than the window's true extremes.
    const HistogramIndices hi = histogramIndicesOf(calcDeviations(m_results.rrValid, o, TarvelleCommon::MS), rodent);
    const float mo = hi.mo, amo = hi.amo, mn = hi.mn, mx = hi.mx, vr = hi.vr;
    const float tension = hi.tension, vbi = hi.vbi, vri = hi.vri, arpi = hi.arpi;

    // The sum of densities times the bin width is the area under the spectrum: 100, 200 and 300
    // ms²/Hz at a step of 0.01 Hz make 6 ms². A range name that the template does not have reads
    // as 0.
    const double tp = bands.value(QStringLiteral("TP")) * step;
    const double hf = bands.value(QStringLiteral("HF")) * step;
    const double lf = bands.value(QStringLiteral("LF")) * step;
    const double vlf = bands.value(QStringLiteral("VLF")) * step;

    const QString bpm = QCoreApplication::translate("DimensionRR", "BPM");
    const QString ms = QCoreApplication::translate("DimensionRR", "MS");
    const QString ms2 = generic("ms2");
    const QMetaEnum types = QMetaEnum::fromType<CalcType>();
    // Takes the range by its position, whereas the powers above go by name. The rows below expect
    // VLF, LF and HF at 0, 1 and 2 and TP at 4; in another order the descriptions would show the
    // wrong limits.
    auto band = [this](int index) {
        if (index >= m_frequencyRanges.size())
            return QString();
        const SpectrumFrequencyRange& r = m_frequencyRanges[index];
        return QStringLiteral(" ") + QString::number(r.low, 'g', 6) + QStringLiteral("-") + QString::number(r.high, 'g', 6)
            + QStringLiteral(" ") + generic("Hz");
    };
    // What a reader of the numbers must know follows the description of the rows it concerns.
    auto note = [](const char* text) { return QStringLiteral(" ") + tr(text); };
    // The figures repeat the factors given to filterRRs() in calculateBasic() and its reach: 15
    // before, the interval itself and 15 after make 31. A change there needs a change of this
    // text. QT_TR_NOOP marks the literal for translation, since note() passes tr() only a
    // variable.
    const QString filtered = note(QT_TR_NOOP("Computed from the intervals within 0.7-1.3 of the median of the 31 "
                                            "intervals around each; intervals next to ectopic beats that pass this "
                                            "test stay in."));
    const QString perInterval = note(QT_TR_NOOP("Divided by the number of intervals, not by the number of "
                                               "differences."));
    // The "five beats" in this text is the window given to smoothenVector() above; the two have to
    // change together.
    const QString spectral = QStringLiteral(".") + filtered
        + note(QT_TR_NOOP("Power of the intervals resampled at 4 Hz, by Welch's method with Hann segments of 128 s."))
        + (m_spectrumSmoothing ? note(QT_TR_NOOP("Spectrum smoothing is on (the default): each interval is first the "
                                               "mean of five beats, which removes most of HF and part of LF."))
                             : note(QT_TR_NOOP("Spectrum smoothing is off: the intervals are analysed as they are.")));
    m_results.stats.clear();
    auto row = [&](StatRow index, CalcType type, float value, const QString& unit, bool integer,
                   const QString& more = QString()) {
        // Rows are found by their StatRow number, so they must be appended in the order of that
        // enumeration. Only builds with assertions enabled check it.
        Q_ASSERT(m_results.stats.size() == index);
        const char* key = types.valueToKey(type);
        // The enumerator's name is the translation key: HeartRate gives the title and
        // HeartRateDescription the explanation, so renaming an enumerator loses both translations.
        const QString description = QCoreApplication::translate("CalcType", (QByteArray(key) + "Description").constData());
        m_results.stats.append(Stat(QCoreApplication::translate("CalcType", key), description + more, value, unit, integer));
    };
    row(HeartRateRow, HeartRate, heartRate, bpm, false, filtered);
    row(RRNNRow, RRNN, M, ms, false, filtered);
    row(SDNNRow, SDNN, SD, ms, false, filtered);
    row(RMSSDRow, RMSSD, rmssd, ms, false, filtered);
    row(pNN3Row, pNN3, p3, QStringLiteral("%"), false, filtered + perInterval);
    row(pNN5Row, pNN5, p5, QStringLiteral("%"), false, filtered + perInterval);
    row(pNN10Row, pNN10, p10, QStringLiteral("%"), false, filtered + perInterval);
    row(CVRow, CV, cv, QStringLiteral("%"), false, filtered);
    row(MoRow, Mo, mo, ms, true);
    row(AMoRow, AMo, amo, QString(), true);
    row(MinRow, Min, mn, ms, true);
    row(MaxRow, Max, mx, ms, true);
    row(VariableRangeRow, VariableRange, vr, ms, true);
    row(TensionIndexRow, rodent ? TensionIndexRodent : TensionIndex, tension, QString(), false);
    row(VegBalanceIndexRow, VegBalanceIndex, vbi, QString(), false);
    row(VegRhythmIndexRow, VegRhythmIndex, vri, QString(), false);
    row(AdaptProcRegIndexRow, AdaptProcRegIndex, arpi, QString(), false);
    row(TPRow, TP, float(tp), ms2, false, band(4) + spectral);
    row(HFRow, HF, float(hf), ms2, false, band(2) + spectral);
    row(LFRow, LF, float(lf), ms2, false, band(1) + spectral);
    row(VLFRow, VLF, float(vlf), ms2, false, band(0) + spectral);
    row(HFPercentRow, HF_percent, float(hf * 100.0 / tp), QStringLiteral("%"), false);
    row(LFPercentRow, LF_percent, float(100.0 * lf / tp), QStringLiteral("%"), false);
    row(VLFPercentRow, VLF_percent, float(100.0 * vlf / tp), QStringLiteral("%"), false);
    // The plain sums suffice here because the step would cancel out.
    row(LFtoHFRow, LFtoHF, float(bands.value(QStringLiteral("LF")) / bands.value(QStringLiteral("HF"))), QString(), false);
    // The lower bound keeps the ratio finite when the VLF band holds no power. With LF 300, HF 200
    // and VLF 250 the value is 2.
    row(ICRow, IC, float((lf + hf) / std::max(vlf, 0.0001)), QString(), false);
    Q_ASSERT(m_results.stats.size() == StatRowCount);
    emit statsUpdated();
}

QString Experiment::pulseRangeFilePath() const
{
    // From the record's file name: "rec.edf" (in any letter case) gives "rec-bp.csv.settings" beside it. Any
    // other name keeps its extension, so the file can never be the experiment's own settings file.
    const QString settings = getFilepath();
    const QString record = settings.endsWith(FILE_EXTENSION) ? settings.left(settings.size() - FILE_EXTENSION.size())
                                                              : settings;
    const QFileInfo info(record);
    QString base = info.fileName();
    if (base.endsWith(QStringLiteral(".edf"), Qt::CaseInsensitive))
        base.chop(4);
    const QString name = base + QStringLiteral("-bp.csv") + FILE_EXTENSION;
    const QString folder = info.path();
    // For a name without a folder QFileInfo::path() gives ".", so the bare name is returned
    // instead.
    return record.contains(u'/') ? folder + u'/' + name : name;
}

// One line for each stretch of just over a minute: seconds so far, high, low. `unit` must be the
// one rrVisualized was calculated in, as the values are converted back to milliseconds from it.
QByteArray Experiment::pulseRangeText(TarvelleCommon::DimensionRR unit) const
{
    PulseRangeCalculator calculator;
    QByteArray out;
    auto line = [&out](int total, const PulseRange& r) {
        out += QByteArray::number(total / 1000) + ';' + QByteArray::number(r.high) + ';' + QByteArray::number(r.low)
            + "\r\n";
    };
    int elapsed = 0;
    int total = 0;
    for (float v : m_results.rrVisualized) {
        const float ms = TarvelleCommon::convert(v, unit, TarvelleCommon::MS);
        // Rejected intervals, present in the Original mode, are skipped and add no time, so the
        // seconds count accepted beats and not the position in the record.
        if (ms < 0)
            continue;
        calculator.addRR(ms);
        elapsed = int(std::trunc(float(elapsed) + ms));
        total = int(std::trunc(float(total) + ms));
        // At 800 ms a beat, 75 beats make exactly 60000 and do not close the stretch; the 76th
        // does, at 60800, and the line starts with 60.
        if (elapsed > 60000) {
            line(total, calculator.calc());
            calculator.clear();
            elapsed = 0;
        }
    }
    // The remainder shorter than a minute gets a line of its own.
    if (elapsed > 0)
        line(total, calculator.calc());
    return out;
}

// Without `always`, a file that already holds the same text is left alone and
// pulseRangeCalculated() is not sent, so a recalculation that changes nothing causes no further
// work.
void Experiment::writePulseRange(TarvelleCommon::DimensionRR unit, bool always)
{
    const QString path = pulseRangeFilePath();
    const QByteArray text = pulseRangeText(unit);
    if (!always) {
        // This file object closes at the end of the block, before the removal below; some
        // platforms refuse to delete an open file.
        QFile old(path);
        if (old.open(QIODevice::ReadOnly) && old.readAll() == text)
            return;
    }
    if (QFile::exists(path))
        QFile::remove(path);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(text);
        file.close();
    }
    emit pulseRangeCalculated();
}

void Experiment::recalcPulseRange()
{
    writePulseRange(DATA_DIMENSION, true);
}

// Reads the ranges back from the file, making it on the first request. The file is the only
// source, so it has to follow the peaks, which recalc() sees to.
QList<PulseRange> Experiment::pulseRange()
{
    const QString path = pulseRangeFilePath();
    if (!QFile::exists(path))
        recalcPulseRange();
    QList<PulseRange> ranges;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ranges;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const QStringList parts = line.split(u';', Qt::SkipEmptyParts);
        if (parts.size() <= 2)
            continue;
        PulseRange r;
        // The order is that of pulseRangeText(): "60;92;71" has high 92 and low 71. Lines with
        // fewer than three parts were skipped above.
        r.high = parts[1].toInt();
        r.low = parts[2].toInt();
        r.time = QDateTime().addSecs(parts[0].toInt());
        ranges.append(r);
    }
    return ranges;
}

#undef SETTINGS_KEY_CLASS
