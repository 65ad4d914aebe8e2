#include "records/edfwriter.h"

#include "records/amplifierchannel.h"
#include "records/annotationjournal.h"
#include "records/edflib.h"
#include "records/montage.h"
#include "records/recordslog.h"

#include "dsp/brantelcommon.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Room for a text of EDFWriter::MaxAnnotationBytes in one annotation signal beside the time-keeping TAL.
constexpr int kAnnotationSignalBytes = EDFWriter::MaxAnnotationBytes + 80;
// What a file that is not synced keeps back to write at once: a write of a record costs as much as copying
// tens of kB, and a quarter of a megabyte stays in the processor's cache on its way.
constexpr int kUnsyncedWriteSpan = 1 << 18;

QString libraryError(int code)
{
    switch (code) {
    case EDFLIB_MALLOC_ERROR: return EDFWriter::tr("the file could not be written");
    case EDFLIB_NO_SUCH_FILE_OR_DIRECTORY: return EDFWriter::tr("the file could not be created");
    case EDFLIB_MAXFILES_REACHED: return EDFWriter::tr("too many record files are open");
    case EDFLIB_FILE_ALREADY_OPENED: return EDFWriter::tr("the file is already open");
    case EDFLIB_NUMBER_OF_SIGNALS_INVALID:
    case EDFLIB_TOO_MANY_SIGNALS: return EDFWriter::tr("too many channels for one file");
    case EDFLIB_NO_SAMPLES_IN_RECORD: return EDFWriter::tr("a channel has no samples per second");
    case EDFLIB_PHYSMIN_IS_PHYSMAX: return EDFWriter::tr("a channel's physical minimum equals its maximum");
    case EDFLIB_DATARECORD_SIZE_TOO_BIG: return EDFWriter::tr("one second of all channels is too big for a data record");
    default: return EDFWriter::tr("the record library refused the file (code %1)").arg(code);
    }
}

// Windows-1252 codes of the characters it has beyond Latin-1, for the header's look-alike table.
char cp1252(char16_t c)
{
    static const char16_t table[32] = {0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
                                       0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};
    for (int i = 0; i < 32; i++)
        if (table[i] && table[i] == c)
            return char(0x80 + i);
    return '.';
}

// A file whose every name has gone (its folder deleted) takes writes that no one will ever read.
bool unlinked(int fd)
{
    struct stat st;
    return fd >= 0 && ::fstat(fd, &st) == 0 && st.st_nlink == 0;
}

// The first max bytes of a UTF-8 text, never splitting a character.
QByteArray utf8Cut(const QString& text, int max)
{
    QByteArray bytes = text.toUtf8();
    if (bytes.size() <= max)
        return bytes;
    int n = max;
    while (n > 0 && (static_cast<unsigned char>(bytes[n]) & 0xC0) == 0x80)
        n--;
    return bytes.left(n);
}
} // namespace

ChannelDim::ChannelDim(QString label, QMap<QString, float> prefilter, QString unit, double, double)
    : label(std::move(label))
    , unit(std::move(unit))
    , prefilter(std::move(prefilter))
{
}

EDFWriter::EDFWriter() = default;

EDFWriter::EDFWriter(const QString& path, QList<QString> labels, int samplingRate, QMap<QString, float> prefilter,
                     QList<double> ranges, Clock* clock)
    : m_path(path)
    , m_samplesPerRecord(samplingRate)
    , m_clock(clock ? clock : Clock::system())
{
    for (const QString& label : labels)
        m_channels << ChannelDim(label, prefilter, "uV");
    m_channelCount = int(m_channels.size());
    if (!ranges.isEmpty())
        setChannelPhysicalDimensions(ranges);
    initFromChannels();
}

EDFWriter::EDFWriter(const QString& path, QList<ChannelDim> channels, int samplingRate, Clock* clock)
    : m_path(path)
    , m_samplesPerRecord(samplingRate)
    , m_clock(clock ? clock : Clock::system())
    , m_channels(std::move(channels))
{
    initFromChannels();
}

// The owner normally closes; a writer dropped while open still finishes its file.
EDFWriter::~EDFWriter()
{
    if (m_fileOpen)
        close(true);
}

QByteArray EDFWriter::headerText(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
            out += char(u);
        else
            out += cp1252(u);
    }
    return out;
}

bool EDFWriter::isFilenameBDF(const QString& path) { return path.endsWith(".bdf", Qt::CaseInsensitive); }

QByteArray EDFWriter::prefilterHeader(const QMap<QString, float>& prefilter)
{
    if (prefilter.isEmpty())
        return "0";
    QString text;
    for (auto it = prefilter.constBegin(); it != prefilter.constEnd(); ++it)
        text += it.key() + ":" + QString::number(double(it.value()), 'f', 1) + "Hz ";
    return text.toLatin1();
}

void EDFWriter::setChannelPhysicalDimensions(const QList<double>& ranges)
{
    QList<std::pair<double, double>> pairs;
    for (double v : ranges)
        pairs.append({-v, v});
    setChannelPhysicalDimensions(pairs);
}

void EDFWriter::setChannelPhysicalDimensions(const QList<std::pair<double, double>>& ranges)
{
    for (int i = 0; i < m_channels.size() && i < ranges.size(); i++) {
        m_channels[i].physicalMinimum = ranges[i].first;
        m_channels[i].physicalMaximum = ranges[i].second;
    }
}

void EDFWriter::setChannelLabels(const QList<QString>& labels) { m_labels = labels; }

void EDFWriter::setChannelLabels(QSharedPointer<Montage> montage)
{
    m_labels.clear();
    if (!montage)
        return;
    for (int i = 0; i < montage->size(); i++)
        m_labels << (*montage)[i]->getName();
}

void EDFWriter::setInternalBuffSize(int samplesPerChannel, unsigned int channelCount)
{
    m_channelCount = int(channelCount);
    m_buffer.resize(qsizetype(samplesPerChannel) * channelCount);
}

void EDFWriter::initFromChannels()
{
    m_bdf = isFilenameBDF(m_path);
    m_channelCount = int(m_channels.size());
    m_labels.clear();
    for (const ChannelDim& c : m_channels)
        m_labels << c.label;
    m_buffer = QList<double>(qsizetype(m_channelCount) * qMax(0, m_samplesPerRecord), 0.0);
    open();
}

bool EDFWriter::open()
{
    if (m_fileOpen)
        return true;
    m_lastError.clear();
    // the record buffer holds one second per channel; a rate below 1 Hz has no record to fill
    if (m_samplesPerRecord < 1) {
        m_lastError = tr("the sampling rate must be at least 1 Hz");
        return false;
    }
    const QFileInfo info(m_path);
    if (!BrantelCommon::CreateDirIfNotExists(info.absolutePath())) {
        m_lastError = tr("the folder %1 could not be created").arg(info.absolutePath());
        return false;
    }
    {
        QFile probe(m_path);
        if (!probe.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
            m_lastError = tr("%1 could not be created: %2").arg(m_path, probe.errorString());
            return false;
        }
    }
    // a journal of an earlier file of that name does not belong to this one
    QFile::remove(AnnotationJournal::pathFor(m_path));
    m_journal.reset();
    m_startTime = m_clock->monotonicMs();
    const QDateTime start = m_clock->now();
    m_handle = edfopen_file_writeonly(QFile::encodeName(m_path).constData(),
                                      m_bdf ? EDFLIB_FILETYPE_BDFPLUS : EDFLIB_FILETYPE_EDFPLUS, m_channelCount);
    if (m_handle < 0) {
        m_lastError = libraryError(m_handle);
        m_handle = -1;
        return false;
    }
    if (edf_set_number_of_annotation_signals(m_handle, 2) != 0
        || edf_set_annotation_signal_size(m_handle, kAnnotationSignalBytes) != 0) {
        m_lastError = tr("too many channels for one file");
        edfclose_file(m_handle);
        m_handle = -1;
        return false;
    }
    if (!m_synced)
        edf_set_write_span(m_handle, kUnsyncedWriteSpan);
    // the file's own descriptor, to see that it is still there and to sync it
    m_recordFd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_CLOEXEC);
    m_recordSync = syncOf(m_recordFd, m_path);
    initCurrentFile();
    // a date out of the format's range leaves the library's own
    setStartDateTime(start.date().year(), start.date().month(), start.date().day(), start.time().hour(),
                     start.time().minute(), start.time().second(), start.time().msec());
    // on disk at once: a recording cut off before its first second still opens
    if (!writeHeader()) {
        edfclose_file(m_handle);
        m_handle = -1;
        m_sync->finish(m_recordSync, false);
        m_recordSync.reset();
        closeRecordFd();
        return false;
    }
    m_fileOpen = true;
    emit recordStarted(m_path);
    return true;
}

bool EDFWriter::writeHeader()
{
    const int result = edfwrite_header(m_handle);
    FileSync::written(m_recordSync);
    if (result == 0)
        return true;
    m_lastError = result == -1 ? tr("%1: the header could not be written: %2").arg(m_path, QString::fromLocal8Bit(strerror(errno)))
                               : libraryError(result);
    return false;
}

void EDFWriter::initCurrentFile()
{
    for (int i = 0; i < m_channelCount; i++) {
        const ChannelDim& c = m_channels[i];
        edf_set_label(m_handle, i, utf8Cut(c.label, 15).constData());
        edf_set_prefilter(m_handle, i, prefilterHeader(c.prefilter).constData());
        edf_set_physical_dimension(m_handle, i, c.unit.toUtf8().constData());
        double minimum = c.physicalMinimum;
        double maximum = c.physicalMaximum;
        if (m_bdf) {
            minimum = qMin(-65536.0, minimum);
            maximum = qMax(65535.0, maximum);
        }
        edf_set_physical_minimum(m_handle, i, minimum);
        edf_set_physical_maximum(m_handle, i, maximum);
        // the full 24 bits of BDF: 0.0078 uV steps over the widened range
        edf_set_digital_minimum(m_handle, i, m_bdf ? -8388608 : -32768);
        edf_set_digital_maximum(m_handle, i, m_bdf ? 8388607 : 32767);
        edf_set_samplefrequency(m_handle, i, m_samplesPerRecord);
    }
}

void EDFWriter::setPatientInfo(PatientInfo& patient)
{
    m_patient = patient;
    if (m_fileOpen) {
        writePatientInfo();
        // the header on disk takes the patient until the first record is complete
        if (m_durationSeconds == 0 && !writeHeader())
            fail(m_lastError);
    }
}

void EDFWriter::writePatientInfo()
{
    const PatientInfo& p = m_patient;
    edf_set_equipment(m_handle, headerText(p.equipment).constData());
    setStartDateTime(p.year, p.month, p.day, p.hour, p.minute, p.second, p.millisecond);
    edf_set_patientname(m_handle, headerText(p.name).constData());
    edf_set_patientcode(m_handle, headerText(p.code).constData());
    edf_set_patient_additional(m_handle, headerText(p.additional).constData());
    edf_set_birthdate(m_handle, p.birthYear, p.birthMonth, p.birthDay);
    edf_set_sex(m_handle, p.gender);
    edf_set_recording_additional(m_handle, headerText(p.recordingAdditional).constData());
    edf_set_admincode(m_handle, headerText(p.adminCode).constData());
}

void EDFWriter::setStartDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond)
{
    // The header holds whole seconds; the first record's time stamp carries the rest, and onsets stay counted
    // from the first sample.
    if (edf_set_startdatetime(m_handle, year, month, day, hour, minute, second) == 0)
        edf_set_subsecond_starttime(m_handle, qBound(0, millisecond, 999) * 10000);
}

void EDFWriter::writeData(const QList<QList<float>>& data)
{
    if (data.size() != m_channelCount) {
        qCDebug(lcRecords) << "EDFWriter: Wrong number of channels provided -" << data.size() << ", should be"
                 << m_channelCount;
        return;
    }
    if (data.isEmpty())
        return;
    const qsizetype n = data[0].size();
    for (int i = 0; i < data.size(); i++) {
        if (data[i].size() != n) {
            qCDebug(lcRecords) << "EDFWriter: non homogenous data on channel" << i << ", it has length" << data[i].size()
                     << ", should be" << n;
            return;
        }
    }
    // the channels go into the record buffer from where they are, with no joined copy of the block
    m_channelData.resize(size_t(data.size()));
    for (qsizetype i = 0; i < data.size(); i++)
        m_channelData[size_t(i)] = data[i].constData();
    writeChannels(int(n), m_channelData.data());
}

void EDFWriter::writeData(const QList<float>& data)
{
    if (m_channelCount <= 0)
        return;
    writeData(int(data.size() / m_channelCount), data.constData());
}

void EDFWriter::writeData(int n, const float* samples)
{
    if (!samples || n <= 0)
        return;
    m_channelData.resize(size_t(qMax(0, m_channelCount)));
    for (int i = 0; i < m_channelCount; i++)
        m_channelData[size_t(i)] = samples + qsizetype(i) * n;
    writeChannels(n, m_channelData.data());
}

void EDFWriter::writeChannels(int n, const float* const* channels)
{
    const int r = m_samplesPerRecord;
    if (!m_fileOpen || n <= 0 || r <= 0 || m_buffer.size() < qsizetype(m_channelCount) * r)
        return;
    // a block may span several records: fill and write as many as it completes
    int taken = 0;
    while (taken < n && m_fileOpen) {
        const int d = qMin(r - m_fill, n - taken);
        bool complete = d == r;
        if (complete) {
            // a whole record of the block goes from where it is, with no copy in the record buffer
            writeRecord(channels, taken);
        } else {
            for (int i = 0; i < m_channelCount; i++) {
                double* block = m_buffer.data() + qsizetype(i) * r + m_fill;
                const float* src = channels[i] + taken;
                for (int j = 0; j < d; j++)
                    block[j] = -double(src[j]);
            }
            m_fill += d;
            complete = m_fill == r;
            if (complete) {
                m_fill = 0;
                writeRecord();
            }
        }
        taken += d;
        if (complete) {
            if (!m_fileOpen)
                return;
            m_durationSeconds++;
            emit recordDurationChanged(m_durationSeconds);
        }
    }
}

int EDFWriter::fillOutPutBuffer(int step, const float* values, int count, int index)
{
    const int r = m_samplesPerRecord;
    if (!values || r <= 0)
        return m_channelCount;
    count = qMin(count, r - m_fill);
    for (int i = 0; i < m_channelCount; i++) {
        double* block = m_buffer.data() + qsizetype(i) * r + m_fill;
        for (int j = 0; j < count; j++)
            block[j] = -double(values[index + qsizetype(i) * step + j]);
    }
    return m_channelCount;
}

void EDFWriter::writeRecord(const float* const* channels, int at)
{
    if (!m_fileOpen)
        return;
    for (int i = 0; i < m_channelCount; i++) {
        // stored negated, as the record buffer holds them
        const int result = channels ? edfwrite_physical_samples_float(m_handle, channels[i] + at, 1)
                                    : edfwrite_physical_samples(m_handle, m_buffer.data() + qsizetype(i) * m_samplesPerRecord);
        if (result != 0) {
            const int error = errno;
            fail(result == -1 ? tr("writing second %1 of %2 failed: %3")
                                    .arg(m_durationSeconds + 1)
                                    .arg(m_path, QString::fromLocal8Bit(strerror(error)))
                              : libraryError(result));
            return;
        }
    }
    FileSync::written(m_recordSync);
    // a file not synced goes out a span of records at a time; the close asks whether it is still there
    if (!m_synced)
        return;
    QString lost = lostFile();
    if (lost.isEmpty())
        lost = syncError();
    if (!lost.isEmpty())
        fail(lost);
}

void EDFWriter::setFileSync(FileSync* sync)
{
    sync = sync ? sync : FileSync::instance();
    if (sync == m_sync)
        return;
    m_sync->finish(m_recordSync, false);
    m_sync->finish(m_journalSync, false);
    m_sync = sync;
    if (m_recordSync)
        m_recordSync = syncOf(m_recordFd, m_path);
    if (m_journalSync)
        m_journalSync = syncOf(m_journal->descriptor(), m_journal->path());
}

void EDFWriter::setSynced(bool synced)
{
    m_synced = synced;
    if (m_handle >= 0)
        edf_set_write_span(m_handle, synced ? 0 : kUnsyncedWriteSpan);
    if (synced)
        return;
    m_sync->finish(m_recordSync, false);
    m_sync->finish(m_journalSync, false);
    m_recordSync.reset();
    m_journalSync.reset();
}

FileSync::Handle EDFWriter::syncOf(int fd, const QString& path) const
{
    return m_synced ? m_sync->add(fd, path) : FileSync::Handle();
}

QString EDFWriter::syncError() const
{
    for (const FileSync::Handle& file : {m_recordSync, m_journalSync}) {
        if (const int error = FileSync::error(file))
            return tr("%1 could not be written to the disk: %2")
                .arg(file == m_recordSync ? m_path : AnnotationJournal::pathFor(m_path),
                     QString::fromLocal8Bit(strerror(error)));
    }
    return QString();
}

int EDFWriter::finishSync(bool keepJournal)
{
    m_sync->finish(m_recordSync, true);
    m_sync->finish(m_journalSync, keepJournal);
    int error = FileSync::error(m_recordSync);
    if (!error && keepJournal)
        error = FileSync::error(m_journalSync);
    m_recordSync.reset();
    m_journalSync.reset();
    return error;
}

QString EDFWriter::lostFile() const
{
    if (unlinked(m_recordFd))
        return tr("%1 was deleted while recording").arg(m_path);
    if (m_journal && unlinked(m_journal->descriptor()))
        return tr("the annotation journal of %1 was deleted while recording").arg(m_path);
    return QString();
}

void EDFWriter::closeRecordFd()
{
    if (m_recordFd >= 0)
        ::close(m_recordFd);
    m_recordFd = -1;
}

void EDFWriter::fail(const QString& reason)
{
    m_lastError = reason;
    qCDebug(lcRecords).noquote() << "EDFWriter:" << reason;
    if (m_fileOpen) {
        // what is on disk is finished as far as it goes: the whole records and their count; the journal, where
        // it is still there, keeps every annotation answered for the next start
        m_fileOpen = false;
        m_journal.reset();
        edfclose_file(m_handle);
        m_handle = -1;
        finishSync(true);
        closeRecordFd();
        m_fill = 0;
        emit recordFailed(m_path, reason);
        emit recordStopped(m_path);
    }
}

void EDFWriter::completeRecord()
{
    const int r = m_samplesPerRecord;
    if (r <= 0 || m_buffer.size() < qsizetype(m_channelCount) * r)
        return;
    for (int i = 0; i < m_channelCount; i++)
        for (int j = m_fill; j < r; j++)
            m_buffer[qsizetype(i) * r + j] = 0.0;
    writeRecord();
}

qint64 EDFWriter::recordedTime() const
{
    return m_startTime == NoStart ? m_pauseShift : m_clock->monotonicMs() + m_pauseShift - m_startTime;
}

bool EDFWriter::queueAnnotation(const QString& text, qint64 onsetMs, qint64 duration01ms)
{
    if (!m_fileOpen) {
        m_lastError = tr("the annotation \"%1\" was not stored: the file is not open").arg(text);
        return false;
    }
    const QString problem = annotationProblem(text);
    if (!problem.isEmpty()) {
        m_lastError = problem;
        return false;
    }
    const QByteArray bytes = text.toUtf8();
    const qint64 onsetUs = onsetMs * 1000;
    const qint64 durationUs = duration01ms > 0 ? duration01ms * 100 : duration01ms;
    // a file not synced keeps no journal: a kill leaves nothing of a stand-in worth keeping, and the close asks
    // whether the file is still there
    if (!m_synced)
        return storeAnnotation(text, onsetUs, durationUs, bytes);
    // on disk before it is answered: a kill before the close loses none
    if (!m_journal)
        m_journal = std::make_unique<AnnotationJournal>(m_path);
    // a journal that takes no more lines cannot keep what a kill would cut off: the recording ends as on a
    // full disk
    if (!m_journal->append({onsetUs, durationUs, bytes})) {
        fail(m_path + QStringLiteral(": ") + m_journal->errorString());
        return false;
    }
    FileSync::written(m_journalSync);
    if (!m_journalSync)
        m_journalSync = syncOf(m_journal->descriptor(), m_journal->path());
    QString lost = lostFile();
    if (lost.isEmpty())
        lost = syncError();
    if (!lost.isEmpty()) {
        fail(lost);
        return false;
    }
    return storeAnnotation(text, onsetUs, durationUs, bytes);
}

bool EDFWriter::storeAnnotation(const QString& text, qint64 onsetUs, qint64 durationUs, const QByteArray& bytes)
{
    if (edfwrite_annotation_utf8_hr(m_handle, onsetUs, durationUs, bytes.constData()) != 0) {
        m_lastError = tr("the annotation \"%1\" was not stored").arg(text);
        return false;
    }
    return true;
}

QString EDFWriter::annotationProblem(const QString& text)
{
    if (text.contains(QChar(0)))
        return tr("the annotation was not stored: it holds a NUL character");
    const QByteArray utf8 = text.toUtf8();
    // the readers take such a text for a record's time stamp and show none
    const QByteArray stored = AnnotationJournal::storedText(utf8);
    if (edflib_annotation_text_blank(stored.constData(), int(stored.size())))
        return tr("the annotation was not stored: it is empty or only blanks");
    const qsizetype bytes = utf8.size();
    if (bytes > MaxAnnotationBytes)
        return tr("the annotation of %1 bytes was not stored: at most %2 bytes fit").arg(bytes).arg(MaxAnnotationBytes);
    return QString();
}

int EDFWriter::addAnnotation(const QString& text, int onset, int duration)
{
    const qint64 at = onset < 0 ? recordedTime() : onset;
    const qint64 length = duration < 0 ? 0 : duration;
    return queueAnnotation(text, at, length * 10) ? int(at) : -1;
}

QPair<bool, qint64> EDFWriter::addAnnotationR(const QString& text)
{
    if (m_startTime == NoStart)
        return {false, 0};
    m_lastOnset = recordedTime();
    return {queueAnnotation(text, m_lastOnset, 1), m_lastOnset};
}

void EDFWriter::pauseRecord()
{
    if (m_startTime != NoStart)
        m_pauseShift += m_clock->monotonicMs() - m_startTime;
}

void EDFWriter::continueRecord() { m_startTime = m_clock->monotonicMs(); }

void EDFWriter::writeRemainderToFile() { completeRecord(); }

void EDFWriter::clearShift()
{
    completeRecord();
    m_fill = 0;
    m_durationSeconds = 0;
}

bool EDFWriter::close(bool flush)
{
    if (!m_fileOpen) {
        m_handle = -1;
        return false;
    }
    // nothing of a deleted file is left to finish, nor a journal to keep for it
    const QString lost = lostFile();
    if (!lost.isEmpty()) {
        fail(lost);
        return false;
    }
    // only a record that holds samples is written: a flat second of zeros is not signal
    if (flush && m_fill > 0)
        completeRecord();
    if (!m_fileOpen)
        return false;
    m_fill = 0;
    m_fileOpen = false;
    // annotations that came faster than the records carried them go into the records there are
    errno = 0;
    const int waiting = edf_store_pending_annotations(m_handle);
    const int storeError = errno;
    const int result = edfclose_file(m_handle);
    const int error = errno;
    m_handle = -1;
    const bool journaled = m_journal != nullptr;
    m_journal.reset();
    // the record is on the disk before the journal that stands in for it goes
    const int syncError = finishSync(waiting > 0 || result != 0);
    closeRecordFd();
    if (waiting > 0 && storeError && journaled) {
        m_lastError = tr("%n annotation(s) could not be stored in %1 yet: %2; its journal keeps them for the next start",
                         nullptr, waiting)
                          .arg(m_path, QString::fromLocal8Bit(strerror(storeError)));
    } else if (waiting > 0) {
        // no record will ever hold them: the journal could not help
        QFile::remove(AnnotationJournal::pathFor(m_path));
        m_lastError = tr("%n annotation(s) could not be stored in %1: %2", nullptr, waiting)
                          .arg(m_path, storeError ? QString::fromLocal8Bit(strerror(storeError))
                                                  : tr("the file holds no second of signal"));
    } else if (result != 0) {
        m_lastError = result == -1 ? tr("finishing %1 failed: %2").arg(m_path, QString::fromLocal8Bit(strerror(error)))
                                   : libraryError(result);
    } else if (syncError) {
        m_lastError = tr("%1 could not be written to the disk: %2").arg(m_path, QString::fromLocal8Bit(strerror(syncError)));
    }
    const bool failed = waiting > 0 || result != 0 || syncError;
    if (failed) {
        qCDebug(lcRecords).noquote() << "EDFWriter:" << m_lastError;
        emit recordFailed(m_path, m_lastError);
    }
    // the file holds every annotation now
    if (!failed)
        QFile::remove(AnnotationJournal::pathFor(m_path));
    emit recordStopped(m_path);
    return !failed;
}
