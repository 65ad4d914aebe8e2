/*
 * Opens one EDF or BDF file through edflib and hands out its samples, annotations and header
 * facts. Each way of opening ends in internalOpen, which fills the public fields, then the
 * montage, then the list of runs that the time axis is built from; the getters read what it left
 * behind. Samples can be read by a signal's own sample index, or on a common time axis that puts
 * each run of records at its onset and interpolates where rates differ. Both ways end in
 * readNegated, called under m_readLock because it seeks and then reads from that position. An open
 * begun by openAhead has to be settled by open, openForSamples, close or the destructor before the
 * reader is used.
 */
#include "records/edfreader.h"

#include "records/edfreader_p.h"
#include "records/recordslog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextCodec>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <cstring>
#include <type_traits>
#include <vector>

namespace {
// Header fields are padded with spaces; with these trimmed, a blank field gives an empty string,
// which is what the fallbacks in fillPatient test for.
QString utf8(const char* text) { return QString::fromUtf8(text).trimmed(); }

// Looked up once and kept, as Qt owns the codec. The result is null where Qt has no such codec, so
// fillPatient tests it before use.
QTextCodec* cp1251()
{
    static QTextCodec* codec = QTextCodec::codecForName("CP1251");
    return codec;
}

// Fixed, untranslated text for the debug log; openProblem words the same codes for the user.
const char* openError(int code)
{
    switch (code) {
    case EDFLIB_MALLOC_ERROR: return "EDFReader: malloc error";
    case EDFLIB_NO_SUCH_FILE_OR_DIRECTORY: return "EDFReader: can not open file, no such file or directory";
    case EDFLIB_FILE_CONTAINS_FORMAT_ERRORS:
        return "EDFReader: the file is not EDF(+) or BDF(+) compliant\r\n(it contains format errors)";
    case EDFLIB_MAXFILES_REACHED: return "EDFReader: to many files opened";
    case EDFLIB_FILE_READ_ERROR: return "EDFReader: a read error occurred";
    case EDFLIB_FILE_ALREADY_OPENED: return "EDFReader: file has already been opened";
    case EDFLIB_FILE_IS_DISCONTINUOUS: return "EDFReader: the file is discontinuous (EDF+D or BDF+D)";
    case EDFLIB_INVALID_READ_ANNOTS_VALUE: return "EDFReader: invalid annotation reading mode";
    default: return "EDFReader: unknown error";
    }
}
} // namespace

QString PrintLikeTable(const QMap<QString, QString>& map, const QString& separator)
{
    if (map.isEmpty())
        return QString();
    // The longest key sets the column, so a first pass over the map has to come before any line is
    // built.
    qsizetype width = 0;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        width = qMax(width, it.key().size());
    QString out;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        QString line = it.key() + separator;
        // With the keys "Channels" and "Sampling rate" and the separator ":", width is 13.
        // "Channels:" has 9 characters and gets 13 + 2 - 9 = 6 blanks, "Sampling rate:" has 14 and
        // gets 1, so both values begin at column 15.
        qsizetype blanks = width + 2 - line.size();
        if (separator.size() == 1 && blanks < 1)
            blanks = 1;
        // A separator of two characters leaves 0 blanks after the longest key, and a longer one a
        // negative number; such a line is not padded.
        if (blanks > 0)
            line += QString(blanks, ' ');
        out += line + it.value() + "\r\n";
    }
    // Takes off the line break that the last row added.
    return out.trimmed();
}

EDFReader::EDFReader()
    : montage(new Montage)
    , header(std::make_unique<edf_hdr_struct>())
{
    // edfHeader() may be called before any open and then returns a struct of zeros.
    memset(header.get(), 0, sizeof(edf_hdr_struct));
}

EDFReader::EDFReader(const QString& path, QObject* parent)
    : QObject(parent)
    , montage(new Montage)
    , path(path)
    , header(std::make_unique<edf_hdr_struct>())
{
    memset(header.get(), 0, sizeof(edf_hdr_struct));
}

// The open begun ahead: whichever thread claims it first runs it, so that a caller never waits for a worker that
// has not started, and the other reads the file's annotations with it.
struct EDFReader::OpenAhead
{
    // exchange(true) returns the old value, so just one of the two threads sees false and does the
    // open, however close together they arrive.
    std::atomic<bool> claimed{false};
    std::mutex lock;
    std::condition_variable finished;
    // Written and read under `lock`. It is set by the worker alone, after an open that the worker
    // claimed.
    bool done = false;
    // the open's annotation read, which the other thread joins
    edflib::ReadShare share;
};

EDFReader::~EDFReader()
{
    // The worker's task holds a bare `this`, so the open has to be settled before any member goes.
    // Settling may itself open the file, which the lines below then close.
    settleOpenAhead();
    montage->clearChannel();
    if (opened)
        edfclose_file(handle);
}

edf_hdr_struct EDFReader::edfHeader() const { return *header; }

long long EDFReader::recordOnset(long long record) const
{
    long long onset = -1;
    if (!opened || edf_get_datarecord_onset(handle, record, &onset) != 0)
        return -1;
    return onset;
}

long long EDFReader::declaredRecords() const { return opened ? header->declared_datarecord_count : 0; }

long long EDFReader::heldRecords() const { return opened ? header->datarecord_count : 0; }

bool EDFReader::open()
{
    // Comes before the test of `opened`, because a worker may still be writing that flag. Where
    // the open begun ahead has failed, the open is tried once more below.
    settleOpenAhead();
    if (opened)
        return true;
    opened = internalOpen(EDFLIB_READ_ALL_ANNOTATIONS);
    return opened;
}

bool EDFReader::openForSamples()
{
    // If an open was begun ahead, it is completed here with its annotations, and the reader then
    // counts as open: the list stays empty only when this method opens the file itself.
    settleOpenAhead();
    if (opened)
        return true;
    opened = internalOpen(EDFLIB_DO_NOT_READ_ANNOTATIONS);
    return opened;
}

void EDFReader::openAhead()
{
    // A second call while one open is pending changes nothing.
    if (opened || m_openAhead)
        return;
    auto ahead = std::make_shared<OpenAhead>();
    // Taken here, on the caller's thread; inside the task it would be asked on the worker's.
    const int callers = OffTheCallersProcessor::current();
    // tryStart refuses when the pool has no free thread. Nothing is pending then, and the later
    // open() does the whole work.
    const bool started = QThreadPool::globalInstance()->tryStart([this, ahead, callers]() {
        if (ahead->claimed.exchange(true)) {
            // the reader's own thread came first and opens it: this one reads with it
            ahead->share.join();
            return;
        }
        const OffTheCallersProcessor apart(callers);
        // The fields internalOpen fills have no lock of their own. Setting `done` under
        // ahead->lock afterwards is what makes them visible to the thread that waits in
        // settleOpenAhead.
        opened = internalOpen(EDFLIB_READ_ALL_ANNOTATIONS, &ahead->share);
        ahead->share.close();
        const std::lock_guard<std::mutex> lock(ahead->lock);
        ahead->done = true;
        ahead->finished.notify_all();
    });
    // The task holds its own reference to the shared state, so it may run, and even finish, before
    // this assignment.
    if (started)
        m_openAhead = std::move(ahead);
}

void EDFReader::settleOpenAhead()
{
    if (!m_openAhead)
        return;
    // The local reference keeps the lock and the condition alive until the wait is over, while the
    // emptied member makes a further call return at once.
    const std::shared_ptr<OpenAhead> ahead = std::move(m_openAhead);
    m_openAhead.reset();
    // Winning the claim means the worker has not begun. When it does run, it finds the claim taken
    // and touches only the shared state, not the reader, which may be gone by then.
    if (!ahead->claimed.exchange(true)) {
        opened = internalOpen(EDFLIB_READ_ALL_ANNOTATIONS, &ahead->share);
        ahead->share.close();
        return;
    }
    // what is left of the worker's read is read by both
    ahead->share.join();
    std::unique_lock<std::mutex> lock(ahead->lock);
    // The predicate covers a worker that finished before this wait began, whose notification
    // nobody heard, as well as spurious wakeups.
    ahead->finished.wait(lock, [&ahead]() { return ahead->done; });
}

bool EDFReader::close()
{
    // An open still under way is finished first, so that the file it opens is closed here rather
    // than left open. The result is false when nothing was open.
    settleOpenAhead();
    montage->clearChannel();
    if (!opened)
        return false;
    // Cleared before the file is closed, so that the destructor does not close the handle a second
    // time even if edfclose_file reports an error.
    opened = false;
    return edfclose_file(handle) == 0;
}

QString EDFReader::openProblem(int code, const QString& detail) const
{
    QString what;
    switch (code) {
    case EDFLIB_MALLOC_ERROR: what = tr("%1 is too big to open"); break;
    case EDFLIB_NO_SUCH_FILE_OR_DIRECTORY: what = tr("%1 cannot be opened"); break;
    case EDFLIB_FILE_CONTAINS_FORMAT_ERRORS: what = tr("%1 is not an EDF(+) or BDF(+) file"); break;
    case EDFLIB_MAXFILES_REACHED: what = tr("%1 cannot be opened: too many record files are open"); break;
    case EDFLIB_FILE_READ_ERROR: what = tr("%1 could not be read"); break;
    case EDFLIB_FILE_ALREADY_OPENED: what = tr("%1 is already open"); break;
    default: what = tr("%1 cannot be opened (code %2)").arg("%1").arg(code); break;
    }
    what = what.arg(QDir::toNativeSeparators(path));
    // The detail is edflib's own text and stays untranslated; it is added after the path has been
    // put in, so a percent sign in it is not taken for a placeholder.
    return detail.isEmpty() ? what : what + ": " + detail;
}

// Does the open for both annotation modes, on the caller's thread or on a worker. It returns false
// with m_lastError set when the file is missing or edflib refuses it. After a success m_lastError
// is empty unless a damaged header was accepted, so a text there does not by itself mean failure.
// The steps after the open build on each other and their order matters.
bool EDFReader::internalOpen(int annotationMode, edflib::ReadShare* share)
{
    m_lastError.clear();
    annotations.clear(); // a reader opened again lists the file's annotations once
    if (!QFileInfo::exists(path)) {
        m_lastError = tr("%1 does not exist").arg(QDir::toNativeSeparators(path));
        return false;
    }
    // what other readers open, this one opens: unfinished, cut-off and discontinuous files, damaged TALs
    if (edfopen_file_readonly_shared(QFile::encodeName(path).constData(), header.get(), annotationMode,
                                     EDFLIB_TOLERANT, share)
        != 0) {
        // After a failed open, file_type holds edflib's error code instead of a kind of file,
        // which is why it goes to openProblem and openError.
        const QString detail = QString::fromUtf8(header->error_text);
        m_lastError = openProblem(header->file_type, detail);
        // The detail may quote the header's patient field: the reason and the file name only.
        qCDebug(lcRecords) << openError(header->file_type) << QFileInfo(path).fileName();
        return false;
    }
    // None of these cases stops the open: the data records that are there get read, and the
    // difference is only logged.
    if (header->unfinished && header->declared_datarecord_count > 0)
        qCDebug(lcRecords) << "EDFReader: the file is cut short, reading its" << header->datarecord_count << "of the"
                 << header->declared_datarecord_count << "data records its header declares:" << QFileInfo(path).fileName();
    else if (header->unfinished)
        qCDebug(lcRecords) << "EDFReader: the file was not closed, reading its" << header->datarecord_count
                 << "whole data records:" << QFileInfo(path).fileName();
    else if (header->trailing_bytes > 0)
        qCDebug(lcRecords) << "EDFReader: ignoring" << header->trailing_bytes << "bytes after the" << header->datarecord_count
                 << "data records the header declares:" << QFileInfo(path).fileName();
    if (header->damaged_tals)
        qCDebug(lcRecords) << "EDFReader: skipped" << header->damaged_tals << "damaged annotation lists:" << QFileInfo(path).fileName();
    // opened as other readers open it, and what is wrong stays known
    if (header->damaged_header)
        m_lastError = tr("%1 is open, but its header is damaged: %2")
                          .arg(QDir::toNativeSeparators(path), QString::fromUtf8(header->error_text));
    // Set before buildTimeline, which needs the flag to choose between one run and many, and the
    // handle to ask for record onsets.
    discontinuous = header->discontinuous != 0;
    handle = header->handle;
    channelCount = header->signal_count;
    // The division is done in whole numbers, so a part of a second is dropped: 10.5 s of data
    // gives 10.
    durationSeconds = double(header->total_duration / EDFLIB_TIME_DIMENSION);
    fillPatient();
    // Has to follow fillPatient, which works out the millisecond from the header's 100 ns units:
    // 2,500,000 units become 250 ms.
    startDateTime = QDateTime(QDate(header->start_year, header->start_month, header->start_day),
                              QTime(header->start_hour, header->start_minute, header->start_second,
                                    patient.millisecond));
    parsePrefilters();
    // A file of annotations alone has no signal 0 to read from. For other files the rate, the unit
    // and the sample count are those of the first signal; channelRate and channelSamples give them
    // for each one.
    if (channelCount != 0) {
        const edf_signal_info& s0 = header->signalparam[0];
        physicalDimension = QString::fromUtf8(s0.physical_dimension).trimmed();
        samplesPerChannel = s0.samples_in_file;
        // Samples per record divided by the record's length in seconds: 128 samples in a record of
        // 5,000,000 units (half a second) give 256 Hz. A record length of 0, found in files of
        // annotations, gives 0 instead of a division by zero.
        samplingRate = header->datarecord_duration > 0
                           ? float(double(s0.samples_per_record) * EDFLIB_TIME_DIMENSION
                                   / double(header->datarecord_duration))
                           : 0.0f;
        buildMontage();
    }
    // Called for a file without signals too, since it also resets the runs and figures of an
    // earlier open.
    buildTimeline();
    // A file of annotations alone (sleep stages, events) still has them to give. An empty text is a time stamp
    // of the data record it stands in (some writers put one into every annotation signal), no annotation.
    // made once at its size: grown by doubling it left twice its size behind on the thread that opened it
    annotations.reserve(qsizetype(std::min<long long>(header->annotation_count, 1 << 24)));
    edf_annotation_struct a;
    // A negative result marks the end of the list.
    for (int n = 0; edf_get_annotation(handle, n, &a) >= 0; n++) {
        // strnlen stops at the array's size, so a text that fills it without a terminator is not
        // read past its end.
        if (!edflib_annotation_text_blank(a.text, int(strnlen(a.text, sizeof(a.text)))))
            annotations.append(a);
    }
    return true;
}

// Copies the header's patient and recording fields into `patient`, building a fresh value first so
// that nothing of an earlier open survives in it.
void EDFReader::fillPatient()
{
    PatientInfo p;
    p.name = utf8(header->patientname);
    // EDF+ splits the patient field into parts, plain EDF keeps it as one text. When no name came
    // from the parts, the whole text stands in for it.
    if (p.name.isEmpty() && header->patient[0]) {
        // Latin-1 turns each byte into one character, so the search works whatever encoding the
        // field has. Files with this mark have their patient text decoded as CP1251; without the
        // codec it is read as UTF-8 like the rest.
        if (QString::fromLatin1(header->recording).contains("Quelmarin", Qt::CaseInsensitive) && cp1251())
            p.name = cp1251()->toUnicode(header->patient).trimmed();
        else
            p.name = utf8(header->patient);
    }
    p.adminCode = utf8(header->admincode);
    p.code = utf8(header->patientcode);
    p.additional = utf8(header->patient_additional);
    p.setDOB(QString::fromUtf8(header->birthdate).trimmed());
    p.setGender(QString::fromUtf8(header->sex).trimmed());
    p.year = header->start_year;
    p.month = header->start_month;
    p.day = header->start_day;
    p.hour = header->start_hour;
    p.minute = header->start_minute;
    p.second = header->start_second;
    // the part of a second the first record's time stamp gives, so that a copy starts where this file does
    p.millisecond = int(header->start_subsecond / 10000);
    p.equipment = utf8(header->equipment);
    p.recordingAdditional = utf8(header->recording_additional);
    // The same fallback as for the name: the undivided recording text is used when its parts gave
    // nothing.
    if (p.recordingAdditional.isEmpty() && header->recording[0])
        p.recordingAdditional = utf8(header->recording);
    patient = p;
}

void EDFReader::parsePrefilters()
{
    prefilters.clear();
    if (header->signal_count < 1)
        return;
    // The first signal's filters stand for the whole file.
    const QString text = QString::fromLatin1(header->signalparam[0].prefilter);
    for (const QString& raw : text.split(' ', Qt::KeepEmptyParts)) {
        if (raw.isEmpty())
            continue;
        // Takes off a two-letter unit. "HP:0.1Hz" becomes "HP:0.1", which gives the key "HP" and
        // the value 0.1. For "N:50Hz" the first two characters are "N:", so the colon is part of
        // that key.
        const QString part = raw.left(raw.size() - 2);
        const QString key = part.size() <= 2 ? part : part.left(2);
        bool ok = false;
        const float value = part.section(':', 1, 1).toFloat(&ok);
        // A value that is not a number is stored as 0, so a key being present does not mean a
        // figure was given. A key that comes twice keeps its last value.
        prefilters[key] = ok ? value : 0.0f;
    }
}

void EDFReader::buildMontage()
{
    // Without this, opening the reader again would add the channels a second time.
    montage->clearChannel();
    montage->setCurrentSampleFreq(samplingRate);
    for (int i = 0; i < channelCount; i++) {
        // Channels go in by signal order, so a position in the file's montage is also the signal
        // index that the read methods take.
        auto* c = new AmplifierChannel(unsigned(i), 0, ChannelType(0));
        c->setChannelName(QString::fromUtf8(header->signalparam[i].label));
        montage->push_back(c);
    }
}

// Gives channelCount names whatever the montage holds: a position it no longer has, as after
// close(), gets an empty name, so the indexes still match the signals.
QList<QString> EDFReader::getChannelNames() const
{
    QList<QString> names;
    for (int i = 0; i < channelCount; i++)
        names << (i < montage->size() ? (*montage)[i]->getName().trimmed() : QString());
    return names;
}

QString EDFReader::getChannelName(int i) const
{
    if (i < 0 || i >= montage->size())
        return QString();
    // The name as the montage has it, not trimmed as in getChannelNames.
    return (*montage)[i]->getName();
}

namespace {
// Every value the file gives, negated back from the writer's storage; positions beyond the end stay 0.
template <typename T>
bool readNegated(int handle, unsigned int channel, long long start, long long count, T* destination)
{
    // Sets the position from which the reads below go on, each continuing where the last one
    // stopped. The caller holds m_readLock, so that another thread cannot move it in between, and
    // passes a count above 0.
    if (edfseek(handle, int(channel), start, 0) < 0)
        return false;
    long long done = 0;
    while (done < count) {
        // edflib takes the number of samples as an int, so a long read goes in pieces of at most
        // 1,048,576: 2,500,000 samples are read as two full pieces and one of 402,848.
        const int chunk = int(qMin<long long>(count - done, 1 << 20));
        int got;
        if constexpr (std::is_same_v<T, float>)
            got = edfread_physical_samples_float(handle, int(channel), chunk, destination + done, 1);
        else
            got = edfread_physical_samples_ext(handle, int(channel), chunk, destination + done, 1);
        if (got < 0)
            return false;
        done += got;
        // Fewer samples than asked for means the signal has ended, which is no error: the rest is
        // filled with zeros and the read succeeds.
        if (got < chunk)
            break;
    }
    std::fill(destination + done, destination + count, T(0));
    return true;
}
} // namespace

bool EDFReader::readInto(unsigned int channel, long long start, long long count, double* destination)
{
    // Takes no lock and checks no argument; getChannelBuffData does both before calling.
    return readNegated(handle, channel, start, count, destination);
}

// Returns `count` values whenever the memory is there. A closed file, an unknown channel or a
// failed read gives zeros, which look the same as a flat signal; a caller that has to tell them
// apart uses getChannelBuffData and its result code.
template <typename T>
QList<T> EDFReader::getChannelDataTemplate(unsigned int channel, long long start, long long count)
{
    if (count <= 0)
        return {};
    // every value is written below, so the list is not filled with zeros first (a twentieth of a read's time)
    const auto block = QTypedArrayData<T>::allocate(qsizetype(count));
    if (!block.second)
        return {};
    // The list takes over the block with its values still unset, so each path below has to write
    // all of them.
    QList<T> out(QArrayDataPointer<T>(block, qsizetype(count)));
    // QMutex is not recursive: a method that already holds m_readLock must not call this one.
    QMutexLocker lock(&m_readLock);
    if (!opened || int(channel) >= channelCount || !readNegated(handle, channel, start, count, out.data()))
        std::fill(out.begin(), out.end(), T(0));
    return out;
}

QList<float> EDFReader::getChannelDataFloat(unsigned int channel, long long start, long long count)
{
    return getChannelDataTemplate<float>(channel, start, count);
}

QList<double> EDFReader::getChannelData(unsigned int channel, long long start, long long count)
{
    return getChannelDataTemplate<double>(channel, start, count);
}

// Returns 0 when done, -2 when the file is not open or has no such channel, and -1 for a null
// destination or a failed read. Samples past the end of the signal are zeros and count as done.
int EDFReader::getChannelBuffData(unsigned int channel, long long start, long long count, double* destination)
{
    if (!opened || int(channel) >= channelCount)
        return -2;
    if (count <= 0)
        return 0;
    if (!destination)
        return -1;
    QMutexLocker lock(&m_readLock);
    return readInto(channel, start, count, destination) ? 0 : -1;
}

// Writes the channels one after another, so the destination needs room for channelCount x count
// values: with a count of 1000, channel 2 begins at value 2000. The lock is taken for each channel
// separately, and a failure leaves the earlier channels written.
int EDFReader::getBuffData(unsigned int start, long long count, double* destination)
{
    if (!opened)
        return -2;
    for (int c = 0; c < channelCount; c++)
        if (getChannelBuffData(unsigned(c), start, count, destination + qsizetype(c) * count) != 0)
            return -1;
    return 0;
}

QMap<long long, QString> EDFReader::getAnnotations() const
{
    QMap<long long, QString> map;
    for (const edf_annotation_struct& a : annotations) {
        // From 100 ns units to milliseconds. A map holds one text per key, so an annotation whose
        // millisecond is taken moves to the next free one: two at 1.5 s get the keys 1500 and
        // 1501. getAnnotationList keeps the exact onsets.
        long long key = a.onset / 10000;
        while (map.contains(key))
            key++;
        map.insert(key, QString::fromUtf8(a.text));
    }
    return map;
}

void EDFReader::getAnnotationList(QList<edf_annotation_struct>& list) const { list = annotations; }

// A result of 0 stands for an unknown channel or a record without length; getTimelineTemplate then
// returns nothing but `gap`.
double EDFReader::channelRate(int channel) const
{
    if (channel < 0 || channel >= channelCount || header->datarecord_duration <= 0)
        return 0;
    return double(header->signalparam[channel].samples_per_record) * EDFLIB_TIME_DIMENSION
           / double(header->datarecord_duration);
}

qint64 EDFReader::channelSamples(int channel) const
{
    return channel >= 0 && channel < channelCount ? header->signalparam[channel].samples_in_file : 0;
}

void EDFReader::buildTimeline()
{
    // These values stand as they are for a file without signals, records or record length, which
    // is left with no runs.
    m_runs.clear();
    m_uniform = true;
    m_timelineRate = samplingRate;
    m_timelineSamples = samplesPerChannel;
    m_timelineSeconds = durationSeconds;
    const long long duration = header->datarecord_duration;
    const long long records = header->datarecord_count;
    if (channelCount <= 0 || duration <= 0 || records <= 0)
        return;
    // All signals share one record length, so the one with the most samples per record has the
    // highest rate.
    int widest = 0;
    for (int c = 1; c < channelCount; c++) {
        if (header->signalparam[c].samples_per_record != header->signalparam[0].samples_per_record)
            m_uniform = false;
        if (header->signalparam[c].samples_per_record > header->signalparam[widest].samples_per_record)
            widest = c;
    }
    // Records touching the one before (to a microsecond) continue its run; a later onset opens a new one.
    if (discontinuous) {
        for (long long k = 0; k < records; k++) {
            long long onset = 0;
            // A record whose onset cannot be had is placed where it would stand in a file without
            // gaps.
            if (edf_get_datarecord_onset(handle, k, &onset) != 0)
                onset = k * duration;
            if (!m_runs.isEmpty()) {
                Run& last = m_runs.last();
                const long long end = last.onset + last.records * duration;
                // The limit of 10 units is one microsecond. An onset before the end, from
                // overlapping records, gives a negative difference and joins the run as well, so
                // runs are in time order and do not overlap. With records of 10,000,000 units at
                // 0, 10,000,000 and 50,000,000 the runs are {0, 0, 2} and {50,000,000, 2, 1}.
                if (onset - end < 10) {
                    last.records++;
                    continue;
                }
            }
            m_runs.append({onset, k, 1});
        }
    } else {
        m_runs.append({0, 0, records});
    }
    // A single run that begins after 0 has a gap before it, so its samples do not sit at their own
    // index on the axis.
    if (m_runs.size() > 1 || m_runs.first().onset != 0)
        m_uniform = false;
    if (!m_uniform)
        m_timelineRate = channelRate(widest);
    const Run& last = m_runs.last();
    m_timelineSeconds = double((last.onset + last.records * duration) / EDFLIB_TIME_DIMENSION);
    // Comes last because timelineSamplesAt reads the runs, m_uniform and m_timelineRate set above.
    m_timelineSamples = m_uniform ? samplesPerChannel : timelineSamplesAt(m_timelineRate);
}

namespace {
long long axisSample(long long time, double rate)
{
    // From 100 ns units to the nearest axis sample: 50,000,000 units at 256 Hz is sample 1280.
    return std::llround(double(time) * rate / double(EDFLIB_TIME_DIMENSION));
}
} // namespace

qint64 EDFReader::timelineSamplesAt(double rate) const
{
    if (rate <= 0)
        rate = m_timelineRate;
    if (m_runs.isEmpty() || !(rate > 0))
        return 0;
    // The exact count from the file, with no rounding through time.
    if (m_uniform && rate == m_timelineRate)
        return samplesPerChannel;
    const Run& last = m_runs.last();
    return axisSample(last.onset + last.records * header->datarecord_duration, rate);
}

QList<std::pair<double, double>> EDFReader::gaps() const
{
    QList<std::pair<double, double>> list;
    // Starting from 0 makes the time before a late first record a gap too. For the runs {0, 0, 2}
    // and {50,000,000, 2, 1} with records of one second, the list is the single pair 2.0 and 5.0.
    long long end = 0;
    for (const Run& run : m_runs) {
        if (run.onset > end)
            list.append({double(end) / EDFLIB_TIME_DIMENSION, double(run.onset) / EDFLIB_TIME_DIMENSION});
        end = run.onset + run.records * header->datarecord_duration;
    }
    return list;
}

bool EDFReader::timelineHoldsData(long long start, long long count, double rate) const
{
    if (rate <= 0)
        rate = m_timelineRate;
    if (count <= 0 || !(rate > 0) || !opened)
        return false;
    // the runs as getTimelineTemplate lays them on the axis
    long long previousEnd = 0;
    for (const Run& run : m_runs) {
        // Onset and length are rounded separately, so a run may end a sample late. One from 0.5 to
        // 1.0 samples is laid from 1 to 2; the next, at 1.2, would round to 1 and is moved to 2,
        // so that no axis sample belongs to two runs.
        const long long first = qMax(axisSample(run.onset, rate), previousEnd);
        const long long end = first + axisSample(run.records * header->datarecord_duration, rate);
        previousEnd = end;
        // Both ranges leave out their end, so a stretch that only touches a run holds none of its
        // data.
        if (qMax(start, first) < qMin(start + count, end))
            return true;
    }
    return false;
}

// Goes through the runs, reads for each the file samples under the requested stretch and
// interpolates them at the axis positions. Values no run covers keep `gap`, as do those of a run
// whose read fails, so the list has `count` values in each case.
template <typename T>
QList<T> EDFReader::getTimelineTemplate(unsigned int channel, long long start, long long count, double rate,
                                        SignalInterpolation::Kind kind, T gap)
{
    if (count <= 0)
        return {};
    if (rate <= 0)
        rate = m_timelineRate;
    const double own = channelRate(int(channel));
    if (!opened || int(channel) >= channelCount || !(own > 0) || !(rate > 0) || start < 0)
        return QList<T>(qsizetype(count), gap);
    // the samples themselves where the axis is the signal's own
    if (m_uniform && (rate == m_timelineRate || rate == own)) {
        // Has to stay ahead of the lock below, since the called method takes m_readLock itself.
        QList<T> out = getChannelDataTemplate<T>(channel, start, count);
        // The plain read gives zeros past the end, which are replaced by `gap` here. With 1000
        // samples, start 900 and count 200, the values from 100 on are replaced.
        const qint64 end = qMax<qint64>(0, samplesPerChannel - start);
        if (end < count)
            std::fill(out.begin() + end, out.end(), gap);
        return out;
    }
    QList<T> out(qsizetype(count), gap);
    const long long duration = header->datarecord_duration;
    const long long perRecord = header->signalparam[channel].samples_per_record;
    const qint64 inFile = header->signalparam[channel].samples_in_file;
    // File samples per axis sample: a 128 Hz signal on a 256 Hz axis moves on by 0.5.
    const double step = own / rate;
    std::vector<double> buffer;
    QMutexLocker lock(&m_readLock);
    long long previousEnd = 0;
    for (const Run& run : std::as_const(m_runs)) {
        const long long first = qMax(axisSample(run.onset, rate), previousEnd);
        const long long end = first + axisSample(run.records * duration, rate);
        previousEnd = end;
        const long long from = qMax<long long>(start, first);
        const long long to = qMin<long long>(start + count, end);
        if (to <= from)
            continue;
        // Records lie back to back in the file whatever their onsets, so the place of a run's
        // samples depends on its first record alone.
        const qint64 sampleStart = run.first * perRecord;
        const qint64 samples = qMin<qint64>(run.records * perRecord, inFile - sampleStart);
        if (samples <= 0)
            continue;
        // the samples the axis stretch lies between, with the cubic's neighbour on each side
        const qint64 lo = qMax<qint64>(0, qint64(std::floor(double(from - first) * step)) - 1);
        // For axis samples 100 to 199 of a run at a step of 0.5, lo is 49 and hi is 102, which is
        // left out. Both stay inside the run, so a value beside a gap is not mixed with samples
        // from the other side of it.
        const qint64 hi = qMin<qint64>(samples, qint64(std::floor(double(to - 1 - first) * step)) + 3);
        if (hi <= lo)
            continue;
        buffer.resize(size_t(hi - lo));
        if (!readNegated(handle, channel, sampleStart + lo, hi - lo, buffer.data()))
            continue;
        const qsizetype size = qsizetype(hi - lo);
        for (long long j = from; j < to; j++) {
            // The position in the buffer, which begins at file sample lo: with lo at 49, axis
            // sample 100 lies at 50 - 49 = 1.
            const double x = double(j - first) * step - double(lo);
            out[qsizetype(j - start)] = T(SignalInterpolation::valueAt(buffer.data(), size, x, kind));
        }
    }
    return out;
}

void EDFReader::readAhead(double startSeconds, double seconds)
{
    // Held because the handle is used here and another thread may be reading samples through it.
    QMutexLocker lock(&m_readLock);
    if (!opened || discontinuous || header->datarecord_duration <= 0 || !(seconds > 0))
        return;
    const double record = double(header->datarecord_duration) / EDFLIB_TIME_DIMENSION;
    // with a record on either side, which the interpolation's neighbours may reach into
    const long long first = (long long)std::floor(startSeconds / record) - 1;
    // With records of one second, 10 s from second 10 on gives records 9 up to, not including, 21,
    // so 12 are read.
    const long long end = (long long)std::ceil((startSeconds + seconds) / record) + 1;
    edf_read_datarecords_ahead(handle, first, end - first);
}

QList<float> EDFReader::getTimelineDataFloat(unsigned int channel, long long start, long long count, double rate,
                                             SignalInterpolation::Kind kind, float gap)
{
    return getTimelineTemplate<float>(channel, start, count, rate, kind, gap);
}

QList<double> EDFReader::getTimelineData(unsigned int channel, long long start, long long count, double rate,
                                         SignalInterpolation::Kind kind, double gap)
{
    return getTimelineTemplate<double>(channel, start, count, rate, kind, gap);
}

// 3725.5 s gives 62 whole minutes and 5 seconds: "02:05", then ".500" if milliseconds are wanted,
// then "01:" in front, as there is at least one hour. Parts of a second are cut off, not rounded,
// and the hours run on past 24.
QString EDFReader::timeToText(double seconds, bool withMilliseconds)
{
    const long long whole = (long long)seconds;
    const long long m = whole / 60;
    QString text = QString("%1:%2").arg(m % 60, 2, 10, QChar('0')).arg(whole % 60, 2, 10, QChar('0'));
    if (withMilliseconds) {
        const long long ms = (long long)((seconds - double(whole)) * 1000);
        text += QString(".%1").arg(ms, 3, 10, QChar('0'));
    }
    if (m >= 60)
        text = QString("%1:").arg(m / 60, 2, 10, QChar('0')) + text;
    return text;
}

QString EDFReader::infoShort() const
{
    return timeToText(qMax(0.0, durationSeconds), false) + ", " + QString::number(channelCount) + "ch, "
           + QString::number(double(qMax(0.0f, samplingRate)), 'f', 2) + tr("Hz");
}

QString EDFReader::infoFull() const
{
    // A QMap is sorted by key, so the rows come out in the alphabetical order of the translated
    // labels, not in the order written here.
    QMap<QString, QString> map;
    map[tr("Duration")] = timeToText(durationSeconds, false);
    map[tr("Channels")] = QString::number(channelCount);
    map[tr("Sampling rate")] = QString::number(double(samplingRate), 'f', 2) + tr("Hz");
    map[tr("Subject")] = patient.name;
    map[tr("Start time")] = startDateTime.toString("yyyy/MM/dd hh:mm:ss");
    return PrintLikeTable(map, ":");
}

EDFInfo EDFReader::fileInfo(const QString& path)
{
    EDFInfo info;
    info.path = path;
    info.exists = QFileInfo::exists(path);
    if (!info.exists)
        return info;
    EDFReader reader(path, nullptr);
    // When the open fails, `exists` is true and the fields below keep their defaults, so a
    // channelCount of 0 can also mean a file that could not be read.
    if (reader.open()) {
        info.startDateTime = reader.startDateTime;
        info.channelCount = reader.channelCount;
        info.samplingRate = reader.samplingRate;
        info.durationSeconds = float(reader.durationSeconds);
        info.physicalDimension = reader.physicalDimension;
        reader.close();
    }
    return info;
}
