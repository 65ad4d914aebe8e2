#include "records/edfdataprovider.h"

#include "core/globalconsole.h"

#include "records/edfreader.h"
#include "records/edfreaderdepo.h"
#include "records/edfwriter.h"
#include "records/fileswap.h"
#include "records/recordslog.h"

#include "dsp/datafilterchannels.h"

#include <QFile>
#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

qint64 EDFDataProvider::s_keptValuesBytes = qint64(64) << 20;

namespace {
EDFReaderDepo* depo() { return EDFReaderDepo::Instance(); }

// Physical range of one signal of the copy. Samples are stored negated, so the range must hold
// minus every filtered value; the record's own range, scaled, stays the least it covers.
std::pair<double, double> copyRange(double sourceMin, double sourceMax, double gain, float smallest, float largest)
{
    double lo = std::min(sourceMin * gain, sourceMax * gain);
    double hi = std::max(sourceMin * gain, sourceMax * gain);
    if (smallest <= largest) {
        lo = std::min(lo, -double(largest));
        hi = std::max(hi, -double(smallest));
    }
    if (!(lo < hi))
        return {sourceMin, sourceMax};
    return {lo, hi};
}

// Eight floats side by side, compared lane by lane (the vector extension of GCC and Clang, for any processor).
typedef float Lanes __attribute__((vector_size(32)));

// Widens lo..hi to n values as std::min and std::max taken one value after the other do, to the bit: eight
// lanes at a time, and where the new bound is a zero, the first zero with its sign.
void widenRange(const float* v, qint64 n, float& lo, float& hi)
{
    constexpr int lanes = int(sizeof(Lanes) / sizeof(float));
    Lanes low, high;
    for (int k = 0; k < lanes; k++) {
        low[k] = std::numeric_limits<float>::max();
        high[k] = std::numeric_limits<float>::lowest();
    }
    qint64 j = 0;
    for (; j + lanes <= n; j += lanes) {
        Lanes x;
        std::memcpy(&x, v + j, sizeof x);
        low = x < low ? x : low;
        high = high < x ? x : high;
    }
    float least = low[0], greatest = high[0];
    for (int k = 1; k < lanes; k++) {
        least = std::min(least, low[k]);
        greatest = std::max(greatest, high[k]);
    }
    for (; j < n; j++) {
        least = std::min(least, v[j]);
        greatest = std::max(greatest, v[j]);
    }
    auto firstZero = [&]() { return *std::find(v, v + n, 0.0f); };
    if (least < lo)
        lo = least == 0.0f ? firstZero() : least;
    if (hi < greatest)
        hi = greatest == 0.0f ? firstZero() : greatest;
}

QString annotationText(const edf_annotation_struct& a)
{
    const char* text = a.text;
    const qsizetype n = qsizetype(strnlen(text, sizeof(a.text)));
    return QString::fromUtf8(text, n).trimmed();
}

// Whether a filtered copy can stand for the record; where it cannot, the console says why.
bool refilterable(const EDFReader& r, const QString& path)
{
    const int channels = r.channelCount;
    const float fs = r.samplingRate;
    // the writer keeps one-second records of whole samples: a copy at another rate would lie
    if (channels <= 0 || !(fs >= 1.0f) || fs != std::trunc(fs)) {
        qCDebug(lcRecords) << "EDFDataProvider: cannot refilter" << QFileInfo(path).fileName() << "at" << fs << "Hz";
        GlobalConsole::writeLine(QCoreApplication::translate("EDFDataProvider",
                                                             "The record is shown unfiltered: a filtered copy needs "
                                                             "a whole number of samples per second, and it has %1 Hz")
                                     .arg(fs));
        return false;
    }
    // a copy has no room for the gaps between the records: it would move every record after one
    if (r.discontinuous) {
        qCDebug(lcRecords) << "EDFDataProvider: cannot refilter" << QFileInfo(path).fileName() << "- its records have gaps";
        GlobalConsole::writeLine(QCoreApplication::translate(
            "EDFDataProvider", "The record is shown unfiltered: a filtered copy needs records without gaps between them"));
        return false;
    }
    const auto header = std::make_unique<edf_hdr_struct>(r.edfHeader());
    for (int c = 1; c < channels; c++) {
        if (header->signalparam[c].samples_per_record != header->signalparam[0].samples_per_record) {
            qCDebug(lcRecords) << "EDFDataProvider: cannot refilter" << QFileInfo(path).fileName() << "- its signals have different rates";
            GlobalConsole::writeLine(QCoreApplication::translate(
                "EDFDataProvider", "The record is shown unfiltered: a filtered copy needs one rate for all its signals"));
            return false;
        }
    }
    return true;
}

bool copyAnnotations(EDFWriter& writer, const QList<edf_annotation_struct>& annotations)
{
    for (const edf_annotation_struct& a : annotations) {
        if (a.onset < 0)
            continue;
        const qint64 onset = a.onset / 10000;
        const qint64 duration = a.duration_time > 0 ? a.duration_time / 10000 : -1;
        if (onset > std::numeric_limits<int>::max() || duration > std::numeric_limits<int>::max()
            || writer.addAnnotation(annotationText(a), int(onset), int(duration)) < 0) {
            qCDebug(lcRecords) << "EDFDataProvider: the copy cannot hold the annotation at" << onset << "ms";
            return false;
        }
    }
    return true;
}

// The reader that shows the copy checks it as well: finished, with every record written.
bool copyComplete(EDFReader& copy, const QString& path, qint64 records)
{
    if (!copy.open()) {
        qCDebug(lcRecords) << "EDFDataProvider: cannot read back" << path;
        return false;
    }
    const auto written = std::make_unique<edf_hdr_struct>(copy.edfHeader());
    if (written->unfinished || written->datarecord_count != records) {
        qCDebug(lcRecords) << "EDFDataProvider:" << path << "holds" << written->datarecord_count << "records of"
                           << records;
        return false;
    }
    return true;
}
} // namespace

EDFDataProvider::EDFDataProvider(const QString& path, QObject* parent)
    : GeneralDataProvider(parent)
{
    m_reader = depo()->reader(path, ownerTag);
    m_valid = m_reader->open();
    if (m_valid) {
        m_path = path;
    } else {
        qCDebug(lcRecords) << "INVALID FILE" << QFileInfo(path).fileName();
        depo()->close(path, ownerTag);
        m_reader = nullptr;
    }
}

EDFDataProvider::~EDFDataProvider()
{
    if (m_reader)
        depo()->close(m_path, ownerTag);
    if (m_filtered)
        depo()->close(m_tempPath, ownerTag);
    if (!m_tempPath.isEmpty() && m_tempPath != m_path)
        QFile::remove(m_tempPath);
}

// The record on its one time axis: signals at other rates than the highest are interpolated, and the times
// between a discontinuous file's records read 0.
float EDFDataProvider::getSamplingRate() { return m_reader ? float(m_reader->timelineRate()) : 0.0f; }

float EDFDataProvider::getDurationSeconds() { return m_reader ? float(m_reader->timelineSeconds()) : 0.0f; }

qint32 EDFDataProvider::getDurationSamples()
{
    if (!m_reader)
        return 0;
    return qint32(qMin<qint64>(m_reader->timelineSamples(), std::numeric_limits<qint32>::max()));
}

qint32 EDFDataProvider::getChannelCount() { return m_reader ? m_reader->channelCount : 0; }

QStringList EDFDataProvider::getChannelNames()
{
    QStringList names;
    if (!m_valid || !m_reader)
        return names;
    for (int i = 0; i < m_reader->channelCount; i++)
        names << m_reader->getChannelName(i).trimmed();
    return names;
}

QStringList EDFDataProvider::getChannelTypes()
{
    QStringList types;
    if (!m_valid || !m_reader)
        return types;
    qCDebug(lcRecords) << "EDFDataReader: getChannelTypes() NOT IMPLEMENTED";
    for (int i = 0; i < m_reader->channelCount; i++)
        types << QStringLiteral("EEG");
    return types;
}

QList<float> EDFDataProvider::getSingleChannelDataSamples(unsigned int channel, unsigned int startSample,
                                                           int endSample)
{
    if (!m_reader)
        return {};
    EDFReader* source = isFiltered() && m_filtered ? m_filtered : m_reader;
    if (int(channel) >= source->channelCount)
        return {};
    const qint64 total = source->timelineSamples();
    const qint64 end = (endSample < 0 || endSample > total) ? total : endSample;
    if (end <= qint64(startSample))
        return {};
    return source->getTimelineDataFloat(channel, startSample, end - qint64(startSample));
}

QMap<double, QString> EDFDataProvider::getMarkers()
{
    QMap<double, QString> markers;
    if (!m_reader)
        return markers;
    QList<edf_annotation_struct> list;
    m_reader->getAnnotationList(list);
    for (const edf_annotation_struct& a : std::as_const(list))
        markers.insert(double(a.onset) / double(EDFLIB_TIME_DIMENSION), annotationText(a));
    return markers;
}

bool EDFDataProvider::isFiltered() const
{
    return m_lowPass > 0 || m_notch > 0 || m_highPass > 0 || m_gain != 1;
}

QMap<QString, float> EDFDataProvider::getPrefilters() const
{
    return m_reader ? m_reader->prefilters : QMap<QString, float>();
}

void EDFDataProvider::resetFilters()
{
    m_lowPass = 0;
    m_highPass = 0;
    m_notch = 0;
    m_gain = 1;
}

void EDFDataProvider::dropCopy()
{
    if (m_filtered) {
        depo()->close(m_tempPath, ownerTag);
        m_filtered = nullptr;
    }
    if (!m_tempPath.isEmpty() && m_tempPath != m_path)
        QFile::remove(m_tempPath);
}

bool EDFDataProvider::applyFilters(double highPass, double lowPass, double notch, double gain)
{
    if (!m_reader)
        return false;
    if (!std::isfinite(gain)) {
        qCDebug(lcRecords) << "EDFDataProvider: gain" << gain << "is not a number; the record is shown as it is";
        dropCopy();
        m_tempPath.clear();
        resetFilters();
        return false;
    }
    m_highPass = highPass;
    m_lowPass = lowPass;
    m_notch = notch;
    m_gain = gain;
    dropCopy();
    if (!isFiltered())
        return true;
    if (writeCopy())
        return true;
    dropCopy();
    m_tempPath.clear();
    resetFilters();
    return false;
}

bool EDFDataProvider::writeCopy()
{
    EDFReader& r = *m_reader;
    const int channels = r.channelCount;
    const float fs = r.samplingRate;
    if (!refilterable(r, m_path))
        return false;
    const auto header = std::make_unique<edf_hdr_struct>(r.edfHeader());

    QMap<QString, float> prefilter = r.prefilters;
    prefilter.remove(QStringLiteral("0")); // the text "0" says no prefilter, it names none
    if (m_lowPass > 0)
        prefilter.insert(QStringLiteral("LP2"), float(m_lowPass));
    if (m_highPass > 0)
        prefilter.insert(QStringLiteral("HP2"), float(m_highPass));
    if (m_notch > 0)
        prefilter.insert(QStringLiteral("BS2"), float(m_notch));

    m_tempPath = m_path + ".temp." + QFileInfo(m_path).suffix();
    const qint64 total = r.samplesPerChannel;
    const int K = int(fs);
    const QList<QString> names = r.getChannelNames();

    // The copy's ranges follow from the filtered values, which the first pass keeps, a stretch of every channel
    // at a time, up to keptValuesBytes; the second writes them. Past that bound it filters the rest once more,
    // from the filters' state where the kept values end: the filters give the same values both times.
    const qint64 perRecord = qMax(1, header->signalparam[0].samples_per_record);
    // the source is read a record of every channel at a time, which the library serves from whole spans
    const qint64 stretch = qMin(qMax(perRecord, (qint64(1) << 20) / channels / perRecord * perRecord),
                                qMax<qint64>(total, 1));
    const qint64 keptMost = qMax<qint64>(0, s_keptValuesBytes) / qint64(sizeof(float)) / channels;
    qint64 keptSamples = total <= keptMost ? total : keptMost / stretch * stretch;
    std::unique_ptr<float[]> kept(keptSamples > 0 ? new (std::nothrow) float[size_t(keptSamples * channels)] : nullptr);
    if (!kept)
        keptSamples = 0; // without the memory, every value is filtered twice
    std::vector<float> values(keptSamples < total ? size_t(channels * stretch) : 0);
    // where a stretch's values go: channel after channel, n each
    auto stretchAt = [&](qint64 pos) { return pos < keptSamples ? kept.get() + pos * channels : values.data(); };
    std::vector<double> record(static_cast<size_t>(perRecord));
    std::vector<float*> lanes(static_cast<size_t>(channels));
    const double gain = m_gain;
    auto filteredStretch = [&](DataFilterChannels& filters, qint64 pos, qint64 n) {
        float* into = stretchAt(pos);
        for (int c = 0; c < channels; c++)
            lanes[size_t(c)] = into + qsizetype(c) * n;
        for (qint64 at = 0; at < n; at += perRecord) {
            const qint64 m = qMin(perRecord, n - at);
            for (int c = 0; c < channels; c++) {
                if (r.getChannelBuffData(unsigned(c), pos + at, m, record.data()) != 0) {
                    qCDebug(lcRecords) << "EDFDataProvider: cannot read" << QFileInfo(m_path).fileName() << "channel" << c;
                    return false;
                }
                float* out = lanes[size_t(c)] + at;
                for (qint64 j = 0; j < m; j++)
                    out[j] = float(record[size_t(j)] * gain);
            }
        }
        filters.process(lanes.data(), n);
        for (float* lane : lanes)
            for (qint64 j = 0; j < n; j++)
                lane[j] = std::isfinite(lane[j]) ? lane[j] : 0.0f; // not storable in a record
        return true;
    };

    std::vector<float> smallest(size_t(channels), std::numeric_limits<float>::max());
    std::vector<float> largest(size_t(channels), std::numeric_limits<float>::lowest());
    const DataFilterChannels fresh(channels, fs, float(m_lowPass), float(m_highPass), float(m_notch));
    DataFilterChannels rest = fresh; // the filters where the kept values end
    {
        DataFilterChannels filters = fresh;
        for (qint64 pos = 0; pos < total; pos += stretch) {
            const qint64 n = qMin(stretch, total - pos);
            if (pos == keptSamples)
                rest = filters;
            if (!filteredStretch(filters, pos, n))
                return false;
            for (int c = 0; c < channels; c++)
                widenRange(lanes[size_t(c)], n, smallest[size_t(c)], largest[size_t(c)]);
        }
    }
    QList<ChannelDim> dims;
    for (int c = 0; c < channels; c++) {
        const edf_signal_info& s = header->signalparam[c];
        ChannelDim dim(names.value(c), prefilter, QString::fromUtf8(s.physical_dimension).trimmed());
        const auto range = copyRange(s.physical_minimum, s.physical_maximum, m_gain, smallest[size_t(c)], largest[size_t(c)]);
        dim.physicalMinimum = range.first;
        dim.physicalMaximum = range.second;
        dims << dim;
    }

    bool ok = true;
    {
        EDFWriter writer(m_tempPath, dims, K);
        writer.setSynced(false);
        if (!writer.isFileOpen()) {
            qCDebug(lcRecords) << "EDFDataProvider: cannot write" << m_tempPath;
            return false;
        }
        PatientInfo patient = r.patientInfo();
        writer.setPatientInfo(patient);
        for (qint64 pos = 0; pos < total && ok; pos += stretch) {
            const qint64 n = qMin(stretch, total - pos);
            ok = pos < keptSamples || filteredStretch(rest, pos, n);
            if (ok)
                writer.writeData(int(n), stretchAt(pos));
        }
        ok = ok && copyAnnotations(writer, r.annotations);
        ok = writer.close(true) && ok;
    }
    if (!ok) {
        qCDebug(lcRecords) << "EDFDataProvider: cannot write" << m_tempPath;
        return false;
    }
    m_filtered = depo()->reader(m_tempPath, ownerTag);
    return copyComplete(*m_filtered, m_tempPath, (total + K - 1) / K);
}

bool EDFDataProvider::reopenRecord()
{
    m_reader = depo()->reader(m_path, ownerTag);
    // another owner may still hold the reader of the file that was just replaced
    if (m_reader->isFileOpened())
        m_reader->close();
    m_valid = m_reader->open();
    if (!m_valid) {
        qCDebug(lcRecords) << "INVALID FILE" << QFileInfo(m_path).fileName();
        depo()->close(m_path, ownerTag);
        m_reader = nullptr;
    }
    return m_valid;
}

bool EDFDataProvider::saveChanges(const QString& target)
{
    if (!m_reader || m_tempPath.isEmpty() || !QFileInfo::exists(m_tempPath))
        return false;
    const QString destination = target.isEmpty() ? m_path : target;
    const bool replacing = destination == m_path;
    if (!replacing && QFileInfo::exists(destination))
        return false;

    if (m_filtered) {
        depo()->close(m_tempPath, ownerTag);
        m_filtered = nullptr;
    }
    bool moved = false;
    if (replacing) {
        depo()->close(m_path, ownerTag);
        m_reader = nullptr;
        moved = FileSwap::replace(m_tempPath, m_path);
    } else {
        moved = FileSwap::moveNew(m_tempPath, destination);
    }
    if (!moved) {
        // nothing changed on disk: show the copy again as before
        if (replacing && !reopenRecord())
            return false;
        m_filtered = depo()->reader(m_tempPath, ownerTag);
        m_filtered->open();
        return false;
    }
    if (!replacing)
        depo()->close(m_path, ownerTag);
    m_tempPath.clear();
    m_path = destination;
    resetFilters();
    reopenRecord();
    return true;
}
