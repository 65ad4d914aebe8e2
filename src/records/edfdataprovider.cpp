#include "records/edfdataprovider.h"

#include "core/globalconsole.h"

#include "records/edfreader.h"
#include "records/edfreaderdepo.h"
#include "records/edfwriter.h"
#include "records/fileswap.h"
#include "records/recordcheck.h"
#include "records/recordslog.h"

#include "dsp/datafilterchannels.h"

#include <QFile>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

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

QString annotationText(const edf_annotation_struct& a)
{
    const char* text = a.text;
    const qsizetype n = qsizetype(strnlen(text, sizeof(a.text)));
    return QString::fromUtf8(text, n).trimmed();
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
    // the writer keeps one-second records of whole samples: a copy at another rate would lie
    if (channels <= 0 || !(fs >= 1.0f) || fs != std::trunc(fs)) {
        qCDebug(lcRecords) << "EDFDataProvider: cannot refilter" << QFileInfo(m_path).fileName() << "at" << fs << "Hz";
        GlobalConsole::writeLine(QCoreApplication::translate("EDFDataProvider",
                                                             "The record is shown unfiltered: a filtered copy needs "
                                                             "a whole number of samples per second, and it has %1 Hz")
                                     .arg(fs));
        return false;
    }
    // a copy has no room for the gaps between the records: it would move every record after one
    if (r.discontinuous) {
        qCDebug(lcRecords) << "EDFDataProvider: cannot refilter" << QFileInfo(m_path).fileName() << "- its records have gaps";
        GlobalConsole::writeLine(QCoreApplication::translate(
            "EDFDataProvider", "The record is shown unfiltered: a filtered copy needs records without gaps between them"));
        return false;
    }
    const auto header = std::make_unique<edf_hdr_struct>(r.edfHeader());
    for (int c = 1; c < channels; c++) {
        if (header->signalparam[c].samples_per_record != header->signalparam[0].samples_per_record) {
            qCDebug(lcRecords) << "EDFDataProvider: cannot refilter" << QFileInfo(m_path).fileName() << "- its signals have different rates";
            GlobalConsole::writeLine(QCoreApplication::translate(
                "EDFDataProvider", "The record is shown unfiltered: a filtered copy needs one rate for all its signals"));
            return false;
        }
    }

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

    // Up to four channels at a time are filtered side by side, a block at a time, and kept in a spool file until
    // every signal's range is known.
    QTemporaryFile spool;
    if (total > 0 && !spool.open()) {
        qCDebug(lcRecords) << "EDFDataProvider: no temporary space to refilter" << QFileInfo(m_path).fileName();
        return false;
    }
    QList<ChannelDim> dims;
    const qint64 chunk = 1 << 16;
    const qint64 span = qMin(chunk, qMax<qint64>(total, 1));
    std::vector<double> buffer(static_cast<size_t>(span));
    constexpr int group = 4;
    std::vector<float> blocks(size_t(group * span));
    for (int c0 = 0; c0 < channels; c0 += group) {
        const int width = qMin(group, channels - c0);
        DataFilterChannels filters(width, fs, float(m_lowPass), float(m_highPass), float(m_notch));
        std::vector<float> smallest(size_t(width), std::numeric_limits<float>::max());
        std::vector<float> largest(size_t(width), std::numeric_limits<float>::lowest());
        float* samples[group];
        for (int g = 0; g < width; g++)
            samples[g] = blocks.data() + g * span;
        for (qint64 pos = 0; pos < total; pos += chunk) {
            const qint64 n = qMin(chunk, total - pos);
            for (int g = 0; g < width; g++) {
                if (r.getChannelBuffData(unsigned(c0 + g), pos, n, buffer.data()) != 0) {
                    qCDebug(lcRecords) << "EDFDataProvider: cannot read" << QFileInfo(m_path).fileName() << "channel" << c0 + g;
                    return false;
                }
                for (qint64 j = 0; j < n; j++)
                    samples[g][j] = float(buffer[size_t(j)] * m_gain);
            }
            filters.process(samples, n);
            for (int g = 0; g < width; g++) {
                float* out = samples[g];
                for (qint64 j = 0; j < n; j++) {
                    float& v = out[j];
                    if (!std::isfinite(v))
                        v = 0.0f; // not storable in a record
                    smallest[size_t(g)] = std::min(smallest[size_t(g)], v);
                    largest[size_t(g)] = std::max(largest[size_t(g)], v);
                }
                const qint64 bytes = n * qint64(sizeof(float));
                if (!spool.seek((qint64(c0 + g) * total + pos) * qint64(sizeof(float)))
                    || spool.write(reinterpret_cast<const char*>(out), bytes) != bytes) {
                    qCDebug(lcRecords) << "EDFDataProvider: no temporary space to refilter" << QFileInfo(m_path).fileName();
                    return false;
                }
            }
        }
        for (int g = 0; g < width; g++) {
            const int c = c0 + g;
            const edf_signal_info& s = header->signalparam[c];
            ChannelDim dim(names.value(c), prefilter, QString::fromUtf8(s.physical_dimension).trimmed());
            const auto range = copyRange(s.physical_minimum, s.physical_maximum, m_gain, smallest[size_t(g)], largest[size_t(g)]);
            dim.physicalMinimum = range.first;
            dim.physicalMaximum = range.second;
            dims << dim;
        }
    }

    bool ok = true;
    {
        EDFWriter writer(m_tempPath, dims, K);
        if (!writer.isFileOpen()) {
            qCDebug(lcRecords) << "EDFDataProvider: cannot write" << m_tempPath;
            return false;
        }
        PatientInfo patient = r.patientInfo();
        writer.setPatientInfo(patient);
        QList<float> row;
        for (qint64 pos = 0; pos < total && ok; pos += K) {
            const qint64 n = qMin<qint64>(K, total - pos);
            QList<QList<float>> block;
            for (int c = 0; c < channels; c++) {
                row.resize(n);
                const qint64 bytes = n * qint64(sizeof(float));
                if (!spool.seek((qint64(c) * total + pos) * qint64(sizeof(float)))
                    || spool.read(reinterpret_cast<char*>(row.data()), bytes) != bytes) {
                    ok = false;
                    break;
                }
                block << row;
            }
            if (ok)
                writer.writeData(block);
        }
        for (const edf_annotation_struct& a : std::as_const(r.annotations)) {
            if (!ok || a.onset < 0)
                continue;
            const qint64 onset = a.onset / 10000;
            const qint64 duration = a.duration_time > 0 ? a.duration_time / 10000 : -1;
            if (onset > std::numeric_limits<int>::max() || duration > std::numeric_limits<int>::max()
                || writer.addAnnotation(annotationText(a), int(onset), int(duration)) < 0) {
                qCDebug(lcRecords) << "EDFDataProvider: the copy cannot hold the annotation at" << onset << "ms";
                ok = false;
            }
        }
        ok = writer.close(true) && ok;
    }
    if (!ok || !RecordCheck::holds(m_tempPath, (total + K - 1) / K)) {
        qCDebug(lcRecords) << "EDFDataProvider: cannot write" << m_tempPath;
        return false;
    }
    m_filtered = depo()->reader(m_tempPath, ownerTag);
    if (!m_filtered->open()) {
        qCDebug(lcRecords) << "EDFDataProvider: cannot read back" << m_tempPath;
        return false;
    }
    return true;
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
