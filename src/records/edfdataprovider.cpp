#include "records/edfdataprovider.h"

#include "core/globalconsole.h"

#include "records/edfreader.h"
#include "records/edfreaderdepo.h"
#include "records/edfwriter.h"
#include "records/fileswap.h"
#include "records/recordslog.h"

#include "dsp/datafilterchannels.h"
#include "dsp/widevectors.h"

#include <QFile>
#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <tuple>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

qint64 EDFDataProvider::s_keptValuesBytes = qint64(64) << 20;
qint64 EDFDataProvider::s_stretchValues = qint64(64) << 10;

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
typedef int LaneMasks __attribute__((vector_size(32)));

// The least and greatest of n values as std::min and std::max taken one value after the other give them, but
// where one is a zero, and whether all are finite. Two sets of eight lanes, so that no lane waits for the one
// before; the order does not change a least or greatest value other than a zero, which the caller takes from
// the values themselves.
[[gnu::always_inline]] inline bool boundsOf(const float* v, qint64 n, float& least, float& greatest)
{
    constexpr int lanes = int(sizeof(Lanes) / sizeof(float));
    Lanes low[2], high[2];
    LaneMasks finite[2];
    for (int a = 0; a < 2; a++)
        for (int k = 0; k < lanes; k++) {
            low[a][k] = std::numeric_limits<float>::max();
            high[a][k] = std::numeric_limits<float>::lowest();
            finite[a][k] = -1;
        }
    qint64 j = 0;
    for (; j + 2 * lanes <= n; j += 2 * lanes) {
        for (int a = 0; a < 2; a++) {
            Lanes x;
            std::memcpy(&x, v + j + a * lanes, sizeof x);
            low[a] = x < low[a] ? x : low[a];
            high[a] = high[a] < x ? x : high[a];
            finite[a] &= (x - x) == 0.0f; // not a number for an infinity or not a number
        }
    }
    least = low[0][0];
    greatest = high[0][0];
    bool allFinite = true;
    for (int a = 0; a < 2; a++)
        for (int k = 0; k < lanes; k++) {
            least = std::min(least, low[a][k]);
            greatest = std::max(greatest, high[a][k]);
            allFinite = allFinite && finite[a][k];
        }
    for (; j < n; j++) {
        least = std::min(least, v[j]);
        greatest = std::max(greatest, v[j]);
        allFinite = allFinite && std::isfinite(v[j]);
    }
    return allFinite;
}

bool boundsPlain(const float* v, qint64 n, float& least, float& greatest) { return boundsOf(v, n, least, greatest); }

#if SIGMORA_WIDE_VARIANT
SIGMORA_WIDE bool boundsWide(const float* v, qint64 n, float& least, float& greatest)
{
    return boundsOf(v, n, least, greatest);
}
#endif

// Widens lo..hi to n values as std::min and std::max taken one value after the other do, to the bit, and where
// the new bound is a zero, the first zero with its sign. Where a value is not finite it widens nothing and
// answers false.
bool widenFinite(const float* v, qint64 n, float& lo, float& hi)
{
    float least, greatest;
#if SIGMORA_WIDE_VARIANT
    const bool finite = WideVectors::available() ? boundsWide(v, n, least, greatest) : boundsPlain(v, n, least, greatest);
#else
    const bool finite = boundsPlain(v, n, least, greatest);
#endif
    if (!finite)
        return false;
    auto firstZero = [&]() { return *std::find(v, v + n, 0.0f); };
    if (least < lo)
        lo = least == 0.0f ? firstZero() : least;
    if (hi < greatest)
        hi = greatest == 0.0f ? firstZero() : greatest;
    return true;
}

// Makes n values storable in a record, a value that is not finite 0, and widens lo..hi to them.
void settle(float* v, qint64 n, float& lo, float& hi)
{
    if (widenFinite(v, n, lo, hi))
        return;
    for (qint64 j = 0; j < n; j++)
        v[j] = std::isfinite(v[j]) ? v[j] : 0.0f;
    widenFinite(v, n, lo, hi);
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

// The copy's writer, given its samples a stretch at a time, and the record's annotations, each queued as the
// record it falls in is written, which takes it in (or the next with room). Queued after the last record, they
// all waited for the close, which wrote them into their records one write each: 10,000 of them took longer than
// the copy's samples.
class AnnotatedCopy
{
public:
    AnnotatedCopy(EDFWriter& writer, const QList<edf_annotation_struct>& annotations, int channels, int rate)
        : m_writer(writer)
        , m_annotations(annotations)
        , m_rate(qMax(1, rate))
        , m_channels(size_t(qMax(0, channels)))
    {
        for (qsizetype i = 0; i < annotations.size(); ++i) {
            if (annotations.at(i).onset >= 0)
                m_order.append(i);
        }
        std::stable_sort(m_order.begin(), m_order.end(), [&annotations](qsizetype a, qsizetype b) {
            return annotations.at(a).onset < annotations.at(b).onset;
        });
    }

    // n samples of each channel, channel after channel; false where an annotation could not be stored
    bool write(int n, const float* values)
    {
        for (int done = 0; done < n;) {
            // up to the end of the record being filled
            const int part = int(qMin<qint64>(n - done, m_rate - m_written % m_rate));
            if (!queueBefore(m_written + part))
                return false;
            for (size_t c = 0; c < m_channels.size(); ++c)
                m_channels[c] = values + qsizetype(c) * n + done;
            m_writer.writeChannels(part, m_channels.data());
            done += part;
            m_written += part;
        }
        return true;
    }
    // and those past the last sample
    bool finish() { return queueBefore(-1); }

private:
    // the annotations before sample `end`, all of them for -1
    bool queueBefore(qint64 end)
    {
        for (; m_next < m_order.size(); ++m_next) {
            const edf_annotation_struct& a = m_annotations.at(m_order.at(m_next));
            const qint64 onset = a.onset / 10000;
            const qint64 duration = a.duration_time > 0 ? a.duration_time / 10000 : -1;
            const bool fits = onset <= std::numeric_limits<int>::max() && duration <= std::numeric_limits<int>::max();
            if (fits && end >= 0 && onset * m_rate / 1000 >= end)
                break;
            if (!fits || m_writer.addAnnotation(annotationText(a), int(onset), int(duration)) < 0) {
                qCDebug(lcRecords) << "EDFDataProvider: the copy cannot hold the annotation at" << onset << "ms";
                return false;
            }
        }
        return true;
    }

    EDFWriter& m_writer;
    const QList<edf_annotation_struct>& m_annotations;
    const qint64 m_rate;
    std::vector<const float*> m_channels;
    QList<qsizetype> m_order;
    qsizetype m_next = 0;
    qint64 m_written = 0;
};

// The reader that shows the copy checks it as well: finished, with every record written. The copy's annotations
// are the record's, which its own reader gives.
bool copyComplete(EDFReader& copy, const QString& path, qint64 records)
{
    if (!copy.openForSamples()) {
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

// Writes the refiltered copy of a record: every channel scaled by the gain and through its filters, from their
// fresh state, in the range of the record scaled, widened where the filtered values pass it.
class CopyWriter
{
public:
    CopyWriter(EDFReader& reader, const edf_hdr_struct& header, const QString& target, QMap<QString, float> prefilter,
               double gain, DataFilterChannels fresh)
        : m_reader(reader)
        , m_header(header)
        , m_target(target)
        , m_prefilter(std::move(prefilter))
        , m_names(reader.getChannelNames())
        , m_gain(gain)
        , m_fresh(std::move(fresh))
        , m_channels(reader.channelCount)
        , m_total(reader.samplesPerChannel)
        , m_perRecord(qMax(1, header.signalparam[0].samples_per_record))
        , m_record(size_t(m_perRecord))
        , m_lanes(size_t(m_channels))
        , m_smallest(size_t(m_channels))
        , m_largest(size_t(m_channels))
    {
        forgetRanges();
    }

    // Most records' filtered values stay in their own range, scaled: the copy is then written as the record is
    // read and filtered, once, a few records at a time, in no more memory than those (memory a process takes for
    // the first time costs more here than the filtering). A thread of its own reads and filters the stretches
    // while this one writes those before them: each side takes about as long as the other. At the first value
    // past the range it stops, with *fits false: the range is known only once the whole record is filtered.
    bool writeInOnePass(qint64 stretchValues, bool* fits)
    {
        forgetRanges();
        const QList<ChannelDim> scaled = dims();
        *fits = true;
        return write(scaled, [&](AnnotatedCopy& writer) {
            const qint64 stretch = stretchOf(stretchValues);
            FilteredStretches ahead(*this, stretch);
            for (qint64 pos = 0; pos < m_total; pos += stretch) {
                const FilteredStretches::Stretch* s = ahead.next();
                if (!s->ok)
                    return false;
                for (int c = 0; c < m_channels; c++) {
                    // as widenFinite over the values one stretch after the other
                    if (s->smallest[size_t(c)] < m_smallest[size_t(c)])
                        m_smallest[size_t(c)] = s->smallest[size_t(c)];
                    if (m_largest[size_t(c)] < s->largest[size_t(c)])
                        m_largest[size_t(c)] = s->largest[size_t(c)];
                    *fits = *fits && range(c) == std::pair(scaled[c].physicalMinimum, scaled[c].physicalMaximum);
                }
                if (!*fits)
                    return false;
                if (!writer.write(int(s->n), s->values.data()))
                    return false;
                ahead.done();
            }
            return true;
        });
    }

    // The ranges follow from the filtered values, which the first pass keeps, a stretch of every channel at a
    // time, up to keptBytes; the second writes them. Past that bound it filters the rest once more, from the
    // filters' state where the kept values end: the filters give the same values both times.
    bool writeInTwoPasses(qint64 keptBytes)
    {
        forgetRanges();
        // the source is read a record of every channel at a time, which the library serves from whole spans
        const qint64 stretch = stretchOf(qint64(1) << 20);
        const qint64 keptMost = qMax<qint64>(0, keptBytes) / qint64(sizeof(float)) / m_channels;
        qint64 keptSamples = m_total <= keptMost ? m_total : keptMost / stretch * stretch;
        std::unique_ptr<float[]> kept(keptSamples > 0 ? new (std::nothrow) float[size_t(keptSamples * m_channels)] : nullptr);
        if (!kept)
            keptSamples = 0; // without the memory, every value is filtered twice
        std::vector<float> values(keptSamples < m_total ? size_t(m_channels * stretch) : 0);
        // where a stretch's values go: channel after channel, n each
        auto stretchAt = [&](qint64 pos) { return pos < keptSamples ? kept.get() + pos * m_channels : values.data(); };
        DataFilterChannels rest = m_fresh; // the filters where the kept values end
        {
            DataFilterChannels filters = m_fresh;
            for (qint64 pos = 0; pos < m_total; pos += stretch) {
                const qint64 n = qMin(stretch, m_total - pos);
                if (pos == keptSamples)
                    rest = filters;
                if (!filtered(filters, pos, n, stretchAt(pos), true))
                    return false;
            }
        }
        return write(dims(), [&](AnnotatedCopy& writer) {
            for (qint64 pos = 0; pos < m_total; pos += stretch) {
                const qint64 n = qMin(stretch, m_total - pos);
                if (pos >= keptSamples && !filtered(rest, pos, n, stretchAt(pos), false))
                    return false;
                if (!writer.write(int(n), stretchAt(pos)))
                    return false;
            }
            return true;
        });
    }

private:
    // The stretches of the one pass, read and filtered in order on a thread of their own, a few ahead of the
    // writing; where no thread can be had, each is filtered when it is asked for.
    class FilteredStretches
    {
    public:
        struct Stretch
        {
            std::vector<float> values; // channel after channel, n each
            std::vector<float> smallest, largest;
            qint64 n = 0;
            bool ok = true;
        };

        FilteredStretches(CopyWriter& copy, qint64 stretch)
            : m_copy(copy)
            , m_stretch(stretch)
            , m_filters(copy.m_fresh)
        {
            for (Stretch& s : m_slots) {
                s.values.resize(size_t(copy.m_channels * stretch));
                s.smallest.resize(size_t(copy.m_channels));
                s.largest.resize(size_t(copy.m_channels));
            }
            try {
                m_thread = std::thread([this] { run(); });
            } catch (const std::system_error&) {
                qCDebug(lcRecords) << "EDFDataProvider: no thread to filter on; the copy is filtered as it is written";
            }
        }
        ~FilteredStretches()
        {
            if (!m_thread.joinable())
                return;
            {
                std::lock_guard lock(m_mutex);
                m_stop = true;
            }
            m_changed.notify_all();
            m_thread.join();
        }
        FilteredStretches(const FilteredStretches&) = delete;
        FilteredStretches& operator=(const FilteredStretches&) = delete;

        // The next stretch in order, filtered.
        const Stretch* next()
        {
            if (!m_thread.joinable()) {
                fill(m_slots[0], m_taken * m_stretch);
                return &m_slots[0];
            }
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [&] { return m_filtered > m_taken; });
            return &m_slots[size_t(m_taken % kSlots)];
        }
        // The stretch next() gave is written: its room takes another.
        void done()
        {
            {
                std::lock_guard lock(m_mutex);
                m_taken++;
            }
            m_changed.notify_all();
        }

    private:
        static constexpr qint64 kSlots = 3;

        void fill(Stretch& s, qint64 pos)
        {
            s.n = qMin(m_stretch, m_copy.m_total - pos);
            std::fill(s.smallest.begin(), s.smallest.end(), std::numeric_limits<float>::max());
            std::fill(s.largest.begin(), s.largest.end(), std::numeric_limits<float>::lowest());
            s.ok = m_copy.filtered(m_filters, pos, s.n, s.values.data(), s.smallest.data(), s.largest.data());
        }

        void run()
        {
            for (qint64 k = 0; k * m_stretch < m_copy.m_total; k++) {
                {
                    std::unique_lock lock(m_mutex);
                    m_changed.wait(lock, [&] { return m_stop || k - m_taken < kSlots; });
                    if (m_stop)
                        return;
                }
                Stretch& s = m_slots[size_t(k % kSlots)];
                fill(s, k * m_stretch);
                {
                    std::lock_guard lock(m_mutex);
                    m_filtered = k + 1;
                }
                m_changed.notify_all();
                if (!s.ok)
                    return;
            }
        }

        CopyWriter& m_copy;
        const qint64 m_stretch;
        DataFilterChannels m_filters;
        Stretch m_slots[kSlots];
        std::mutex m_mutex;
        std::condition_variable m_changed;
        qint64 m_filtered = 0; // stretches filtered, in order
        qint64 m_taken = 0;    // and written
        bool m_stop = false;
        std::thread m_thread;
    };

    // Whole records of every channel, about `values` of them in all.
    qint64 stretchOf(qint64 values) const
    {
        return qMin(qMax(m_perRecord, values / m_channels / m_perRecord * m_perRecord), qMax<qint64>(m_total, 1));
    }

    void forgetRanges()
    {
        std::fill(m_smallest.begin(), m_smallest.end(), std::numeric_limits<float>::max());
        std::fill(m_largest.begin(), m_largest.end(), std::numeric_limits<float>::lowest());
    }

    std::pair<double, double> range(int c) const
    {
        const edf_signal_info& s = m_header.signalparam[c];
        return copyRange(s.physical_minimum, s.physical_maximum, m_gain, m_smallest[size_t(c)], m_largest[size_t(c)]);
    }

    QList<ChannelDim> dims() const
    {
        QList<ChannelDim> dims;
        for (int c = 0; c < m_channels; c++) {
            ChannelDim dim(m_names.value(c), m_prefilter, QString::fromUtf8(m_header.signalparam[c].physical_dimension).trimmed());
            std::tie(dim.physicalMinimum, dim.physicalMaximum) = range(c);
            dims << dim;
        }
        return dims;
    }

    // n samples of every channel from pos into `into`, channel after channel, scaled, filtered and storable; the
    // ranges widened to them where `widen`.
    bool filtered(DataFilterChannels& filters, qint64 pos, qint64 n, float* into, bool widen)
    {
        return filtered(filters, pos, n, into, widen ? m_smallest.data() : nullptr, widen ? m_largest.data() : nullptr);
    }

    // The same, the ranges widened in smallest and largest where they are given.
    bool filtered(DataFilterChannels& filters, qint64 pos, qint64 n, float* into, float* smallest, float* largest)
    {
        for (int c = 0; c < m_channels; c++)
            m_lanes[size_t(c)] = into + qsizetype(c) * n;
        for (qint64 at = 0; at < n; at += m_perRecord) {
            const qint64 m = qMin(m_perRecord, n - at);
            for (int c = 0; c < m_channels; c++) {
                if (m_reader.getChannelBuffData(unsigned(c), pos + at, m, m_record.data()) != 0) {
                    qCDebug(lcRecords) << "EDFDataProvider: cannot read channel" << c << "for" << QFileInfo(m_target).fileName();
                    return false;
                }
                float* out = m_lanes[size_t(c)] + at;
                const double* in = m_record.data();
                if (m_gain == 1) // the same values, one product fewer each
                    for (qint64 j = 0; j < m; j++)
                        out[j] = float(in[j]);
                else
                    for (qint64 j = 0; j < m; j++)
                        out[j] = float(in[j] * m_gain);
            }
        }
        filters.process(m_lanes.data(), n);
        for (int c = 0; c < m_channels; c++) {
            float lo = 0, hi = 0;
            settle(m_lanes[size_t(c)], n, smallest ? smallest[c] : lo, largest ? largest[c] : hi);
        }
        return true;
    }

    // The samples with the annotations; false where the samples or an annotation could not be written.
    bool write(const QList<ChannelDim>& dims, const std::function<bool(AnnotatedCopy&)>& samples)
    {
        const int rate = int(m_reader.samplingRate);
        EDFWriter writer(m_target, dims, rate);
        writer.setSynced(false);
        if (!writer.isFileOpen())
            return false;
        PatientInfo patient = m_reader.patientInfo();
        writer.setPatientInfo(patient);
        AnnotatedCopy copy(writer, m_reader.annotations, m_channels, rate);
        const bool ok = samples(copy) && copy.finish();
        return writer.close(true) && ok;
    }

    EDFReader& m_reader;
    const edf_hdr_struct& m_header;
    const QString m_target;
    const QMap<QString, float> m_prefilter;
    const QList<QString> m_names;
    const double m_gain;
    const DataFilterChannels m_fresh;
    const int m_channels;
    const qint64 m_total;
    const qint64 m_perRecord;
    std::vector<double> m_record;
    std::vector<float*> m_lanes;
    std::vector<float> m_smallest;
    std::vector<float> m_largest;
};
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
    CopyWriter copy(r, *header, m_tempPath, prefilter, m_gain,
                    DataFilterChannels(channels, fs, float(m_lowPass), float(m_highPass), float(m_notch)));
    bool fits = true;
    bool ok = copy.writeInOnePass(s_stretchValues, &fits);
    if (!fits)
        ok = copy.writeInTwoPasses(s_keptValuesBytes);
    if (!ok) {
        qCDebug(lcRecords) << "EDFDataProvider: cannot write" << QFileInfo(m_tempPath).fileName();
        return false;
    }
    const qint64 total = r.samplesPerChannel;
    const int K = int(fs);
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
        m_filtered->openForSamples();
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
