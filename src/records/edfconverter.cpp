/*
 * Builds EDF and BDF files from other recordings or from text files: it picks and renames
 * channels, cuts out stretches of time, replaces annotations or turns lists of numbers into
 * signals. Except for cropEDF, which works through EDFReader and EDFWriter, the operations call
 * the EDF library directly, and report failures through signals and m_error. Where samples need an
 * intermediate stop, each signal gets its own BinaryFileBuffer, and writeBuffers then writes them
 * record by record. Results are written under a temporary name and moved into place only after
 * they closed without error.
 */
#include "records/edfconverter.h"

#include "core/globalconsole.h"

#include "records/annotationjournal.h"
#include "records/binaryfilebuffer.h"
#include "records/edfreader.h"
#include "records/edfwriter.h"
#include "records/fileswap.h"
#include "records/recordcheck.h"
#include "records/recordslog.h"

#include "core/fileutilities.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace {
// EDF stores a sample as a signed 16-bit integer and BDF as a signed 24-bit one; these are the
// full spans.
constexpr int edfDigitalMin = -32768;
constexpr int edfDigitalMax = 32767;
constexpr int bdfDigitalMin = -8388608;
constexpr int bdfDigitalMax = 8388607;

// The ending of the name alone decides, in either letter case; every other ending counts as EDF.
bool isBdf(const QString& path) { return path.endsWith(QStringLiteral(".bdf"), Qt::CaseInsensitive); }

// The first max bytes of a UTF-8 text, never splitting a character.
QByteArray utf8Cut(const QString& text, int max)
{
    QByteArray bytes = text.toUtf8();
    if (bytes.size() <= max)
        return bytes;
    // A UTF-8 continuation byte has the form 10xxxxxx, so the loop backs up from a cut inside a
    // character to that character's first byte. With a limit of 16, fifteen ASCII letters and a
    // two-byte letter give 15 bytes. The size check above guarantees that bytes[max] exists.
    int n = max;
    while (n > 0 && (static_cast<unsigned char>(bytes[n]) & 0xC0) == 0x80)
        n--;
    return bytes.left(n);
}

// The digital value that a physical 0 becomes, the way the library converts it.
double digitalZero(const edf_signal_info& s)
{
    const double bitValue = (s.physical_maximum - s.physical_minimum) / double(s.digital_maximum - s.digital_minimum);
    // Equal physical limits give a step of 0, which cannot be divided by.
    if (!(bitValue != 0))
        return 0.0;
    // The offset is counted in digital steps. For a physical range of 0 to 200 over digital -100
    // to 100 the step is 1, the offset is 200 - 100 = 100 and the result is -100. The clamp
    // matters when 0 lies outside the physical range, as with 10 to 20.
    const double offset = s.physical_maximum / bitValue - s.digital_maximum;
    return std::clamp(std::trunc(-offset), double(s.digital_minimum), double(s.digital_maximum));
}

QString fixedText(const char* text, size_t size)
{
    // Text that fills its whole array may have no terminating zero, so the search stops at the
    // array's size.
    return QString::fromUtf8(text, qsizetype(strnlen(text, size)));
}

// Closes a handle of the EDF library when it goes out of scope.
struct EdfHandle
{
    // A negative id means there is nothing to close, which also covers the negative result of a
    // failed open stored here directly.
    int id = -1;
    ~EdfHandle()
    {
        if (id >= 0)
            edfclose_file(id);
    }
    // Closing early tells whether the library could finish the file, which the destructor cannot
    // report. The id is reset even on failure, so that the destructor does not close the handle a
    // second time.
    bool close()
    {
        const bool ok = id >= 0 && edfclose_file(id) == 0;
        id = -1;
        return ok;
    }
};

// Deletes a temporary result that was not moved into place, with the annotations' journal its writer left
// when it failed.
struct TemporaryFile
{
    // The file belongs to this guard until the path is cleared, which must happen once it has been
    // moved. Declare the guard before the handle or writer that fills the file: locals are
    // destroyed in reverse order, so the file is closed before it is removed.
    QString path;
    ~TemporaryFile()
    {
        if (!path.isEmpty()) {
            QFile::remove(path);
            QFile::remove(AnnotationJournal::pathFor(path));
        }
    }
};

// Buffers that remove their files when they go out of scope.
struct BufferList
{
    // The list owns its buffers, so writeBuffers must get them with remove set to false, or they
    // would be deleted twice. It is declared after the QTemporaryDir that holds the files, and so
    // is emptied before that folder goes.
    QList<BinaryFileBuffer*> list;
    ~BufferList()
    {
        for (BinaryFileBuffer* b : std::as_const(list)) {
            b->removeFile();
            delete b;
        }
    }
};
} // namespace

EDFConverter::EDFConverter(QObject* parent)
    : QObject(parent)
    , m_tempFolder(QDir::tempPath())
{
}

EDFConverter::~EDFConverter() = default;

// The folder is read when an operation creates its working directory for sample buffers. The
// unfinished result does not go there but to a name derived from the destination.
void EDFConverter::setTempPath(const QString& folder) { m_tempFolder = folder; }

// Ends an operation in one statement: the message is stored, listeners get finished, and the
// caller passes on the false. finishedFile is not emitted, so that signal stands for a result that
// was written.
bool EDFConverter::fail(const QString& text)
{
    m_error = text;
    emit finished();
    return false;
}

// This emits finished itself, so callers return false directly; going through fail as well would
// emit it twice.
bool EDFConverter::isPathExist(const QString& path)
{
    if (QFileInfo::exists(path))
        return true;
    m_error = tr("Source file not exists");
    emit finished();
    return false;
}

// Only sets the message on failure and leaves the signal to the caller's fail. On success the open
// handle is in header.handle, and the caller has to close it.
bool EDFConverter::readFile(const QString& path, edf_hdr_struct& header)
{
    if (edfopen_file_readonly(path.toUtf8().constData(), &header, EDFLIB_READ_ALL_ANNOTATIONS) == 0)
        return true;
    // When opening fails, the library leaves its error code in file_type.
    switch (header.file_type) {
    case EDFLIB_MALLOC_ERROR: m_error = tr("malloc error"); break;
    case EDFLIB_NO_SUCH_FILE_OR_DIRECTORY: m_error = tr("can not open file, no such file or directory"); break;
    case EDFLIB_FILE_CONTAINS_FORMAT_ERRORS:
        m_error = tr("the file is not EDF(+) or BDF(+) compliant\n(it contains format errors)");
        break;
    case EDFLIB_MAXFILES_REACHED: m_error = tr("to many files opened"); break;
    case EDFLIB_FILE_READ_ERROR: m_error = tr("a read error occurred"); break;
    case EDFLIB_FILE_ALREADY_OPENED: m_error = tr("file has already been opened"); break;
    default: m_error = tr("unknown error"); break;
    }
    return false;
}

// Creates the file and fills in what belongs to the whole recording; the signals are set up
// afterwards by copySignal. The format follows this path while callers choose the digital range by
// the destination's name, so both names must have the same ending. The result is a handle the
// caller owns, or a negative value.
int EDFConverter::openWriteOnlyFile(const QString& path, const edf_hdr_struct& header, int signalCount, int shift)
{
    const int handle = edfopen_file_writeonly(path.toUtf8().constData(),
                                              isBdf(path) ? EDFLIB_FILETYPE_BDFPLUS : EDFLIB_FILETYPE_EDFPLUS,
                                              signalCount);
    if (handle < 0)
        return handle;
    // a shift past the minute carries into the next minute, hour or day
    const QDateTime start = QDateTime(QDate(header.start_year, header.start_month, header.start_day),
                                      QTime(header.start_hour, header.start_minute, header.start_second))
                                .addSecs(shift);
    // The library takes these settings only before the first samples are written. A start that is
    // not a valid date is left out and does not fail the file.
    const bool ok = edf_set_equipment(handle, header.equipment) == 0
                    && edf_set_patientname(handle, header.patientname) == 0
                    && (!start.isValid()
                        || edf_set_startdatetime(handle, start.date().year(), start.date().month(), start.date().day(),
                                                 start.time().hour(), start.time().minute(), start.time().second())
                               == 0);
    if (!ok) {
        edfclose_file(handle);
        return -1;
    }
    return handle;
}

// Sets up one output signal with the source's parameters and the given label. sameDigital, which
// may be null, tells the caller whether raw digital numbers can be copied unchanged; if not,
// samples have to go through physical values, because a digital step then has another size.
bool EDFConverter::copySignal(int handle, int index, const edf_signal_info& s, const QByteArray& label, bool bdf,
                              bool* sameDigital)
{
    // a BDF source's 24-bit range does not fit a 16-bit file: the same physical span with coarser steps
    int digitalMin = s.digital_minimum;
    int digitalMax = s.digital_maximum;
    const int lo = bdf ? bdfDigitalMin : edfDigitalMin;
    const int hi = bdf ? bdfDigitalMax : edfDigitalMax;
    // One limit outside the target's range replaces both. A full 24-bit source written to EDF gets
    // -32768 to 32767, with steps about 256 times larger, while a source with -2048 to 2047 keeps
    // its limits in either format.
    if (digitalMin < lo || digitalMax > hi) {
        digitalMin = lo;
        digitalMax = hi;
    }
    if (sameDigital)
        *sameDigital = digitalMin == s.digital_minimum && digitalMax == s.digital_maximum;
    // The library takes the sample frequency as samples per data record, so the source's count is
    // passed on as it is. The chain stops at the first setting that is refused.
    return edf_set_label(handle, index, label.constData()) == 0
           && edf_set_digital_minimum(handle, index, digitalMin) == 0
           && edf_set_digital_maximum(handle, index, digitalMax) == 0
           && edf_set_physical_maximum(handle, index, s.physical_maximum) == 0
           && edf_set_physical_minimum(handle, index, s.physical_minimum) == 0
           && edf_set_physical_dimension(handle, index, s.physical_dimension) == 0
           && edf_set_prefilter(handle, index, s.prefilter) == 0
           && edf_set_samplefrequency(handle, index, s.samples_per_record) == 0;
}

// Records of the output last as long as the source's, so that samples per record keep their rate.
bool EDFConverter::copyRecordDuration(int handle, const edf_hdr_struct& header)
{
    // The duration is in units of 100 ns, and EDFLIB_TIME_DIMENSION is one second of them. One
    // second is also the library's default for a new file, so nothing has to be set.
    const long long d = header.datarecord_duration;
    if (d == EDFLIB_TIME_DIMENSION)
        return true;
    // This setter counts in units of 10 microseconds and takes 1 ms to 60 s. A record of 0.25 s is
    // 2500000 here and is passed as 25000. The remainder test refuses a duration that would have
    // to be rounded, since that would shift the rate.
    if (d > 0 && d % 100 == 0 && d / 100 >= 100 && d / 100 <= 6000000)
        return edf_set_datarecord_duration(handle, int(d / 100)) == 0;
    // Short durations go through the setter that counts in microseconds. A record of 0.5 ms is
    // 5000: divided by 100 that is 50, too small for the branch above, so 500 is passed here. A
    // duration that fits neither setter fails the copy.
    if (d > 0 && d % 10 == 0 && d / 10 >= 1 && d / 10 <= 9999)
        return edf_set_micro_datarecord_duration(handle, int(d / 10)) == 0;
    return false;
}

// Shorthand for buffers of physical values that share one number of samples per record.
bool EDFConverter::writeAllData(int handle, const QList<BinaryFileBuffer*>& buffers, int n, int first, int end,
                                bool remove)
{
    return writeBuffers(handle, buffers, QList<int>(buffers.size(), n), {}, first, end, remove, false);
}

// Writes the records from first up to, but not including, end. The library expects one block per
// signal, in signal order, for each record, so the loop over buffers has to be the inner one and
// the buffers must match the signals in number and order.
bool EDFConverter::writeBuffers(int handle, const QList<BinaryFileBuffer*>& buffers, const QList<int>& perRecord,
                                const QList<double>& fills, int first, int end, bool remove, bool digital)
{
    emit progressMessage(tr("Writing data"));
    emit progress(0);
    int largest = 1;
    for (int n : perRecord)
        largest = std::max(largest, n);
    std::vector<double> values(size_t(largest), 0.0);
    std::vector<int> counts(size_t(largest), 0);
    bool ok = true;
    for (int r = first; ok && r < end; r++) {
        for (qsizetype b = 0; ok && b < buffers.size(); b++) {
            const int n = perRecord.value(b);
            // Record r starts at sample r * n: with 256 samples per record, record 3 starts at
            // 768. value() returns 0 beyond the end of a list, which makes an empty fills list
            // mean a fill of 0.
            ok = buffers[b]->readBlock(qint64(r) * n, n, values.data(), fills.value(b));
            if (ok && digital) {
                // In digital mode the buffers hold whole numbers stored as doubles, so the
                // conversion to int loses nothing.
                std::transform(values.begin(), values.begin() + n, counts.begin(),
                               [](double v) { return int(v); });
                ok = edfwrite_digital_samples(handle, counts.data()) == 0;
            } else if (ok) {
                ok = edfwrite_physical_samples(handle, values.data()) == 0;
            }
        }
        emit progress(double(r - first + 1) * 100.0 / double(end - first));
    }
    emit progress(100);
    // With remove set the buffers are deleted even after a failed write, and the caller's pointers
    // must not be used again.
    if (remove) {
        for (BinaryFileBuffer* b : buffers) {
            b->removeFile();
            delete b;
        }
    }
    return ok;
}

// Writes the requested channels in the order of the list, copying record by record from source to
// result without buffers. The list is taken by value because the lookup drops entries and fills in
// indexes and parameters.
bool EDFConverter::reformatChannels(const QString& source, const QString& destination, QList<ChannelInfo> channels)
{
    if (!isPathExist(source))
        return false;
    emit started(QStringLiteral("ReformatChannels"), tr("Channel reformat"));
    FileUtilities::createIfNotExists(QFileInfo(destination).absolutePath());
    // The header struct has room for the library's maximum number of signals, which is a lot for
    // the stack, so it lives on the heap.
    auto header = std::make_unique<edf_hdr_struct>();
    if (!readFile(source, *header))
        return fail(m_error);
    EdfHandle in {header->handle};

    emit progressMessage(tr("Reading data"));
    emit progress(0);
    QList<QString> labels;
    for (int i = 0; i < header->signal_count; i++)
        labels << fixedText(header->signalparam[i].label, sizeof(header->signalparam[i].label))
                      .replace(QChar(0), QChar(' '))
                      .trimmed();
    QString missing;
    // The index moves on only when an entry stays, so output numbers have no gaps: for A, X, B
    // with X not in the source, B gets output index 1. If two source signals share a label, the
    // first one is taken.
    for (qsizetype i = 0; i < channels.size();) {
        const qsizetype found = labels.indexOf(channels[i].name);
        if (found < 0) {
            missing += tr("Channel [") + channels[i].name + tr("] not found");
            channels.removeAt(i);
            continue;
        }
        channels[i].sourceIndex = qint32(found);
        channels[i].outputIndex = qint32(i);
        channels[i].parameters = header->signalparam[found];
        i++;
    }
    // A missing channel does not stop the operation; its message stays in m_error while the others
    // are written. Only an empty list is a failure.
    if (!missing.isEmpty()) {
        m_error += missing;
        qCDebug(lcRecords) << "EDFConverter:" << missing;
    }
    emit progress(100);
    emit progressMessage(tr("Writing data"));
    if (channels.isEmpty())
        return fail(m_error + tr("No channels to write"));

    // From here on the output goes to another name, and the destination stays untouched until the
    // swap at the end.
    TemporaryFile temporary {FileSwap::temporarySibling(destination)};
    const bool bdf = isBdf(destination);
    EdfHandle out {openWriteOnlyFile(temporary.path, *header, int(channels.size()), 0)};
    if (out.id < 0 || !copyRecordDuration(out.id, *header))
        return fail(tr("Cannot write the file") + " " + destination);
    // samples keep their digital values wherever the range allows: a physical round trip truncates
    QList<bool> sameDigital(channels.size(), false);
    for (qsizetype i = 0; i < channels.size(); i++) {
        bool same = false;
        if (!copySignal(out.id, int(i), channels[i].parameters, utf8Cut(channels[i].newName, 15), bdf, &same))
            return fail(tr("Cannot write the signal") + " " + channels[i].newName);
        sameDigital[i] = same;
    }

    const long long records = header->datarecord_count;
    int largest = 1;
    for (const ChannelInfo& c : std::as_const(channels))
        largest = std::max(largest, c.parameters.samples_per_record);
    std::vector<double> values(size_t(largest), 0.0);
    std::vector<int> counts(size_t(largest), 0);
    for (long long r = 0; r < records; r++) {
        for (qsizetype i = 0; i < channels.size(); i++) {
            const ChannelInfo& c = channels[i];
            const int n = c.parameters.samples_per_record;
            // The library keeps one read position per signal. Setting it for each record lets the
            // list use the same source signal twice; otherwise the second entry would read on
            // where the first one stopped.
            if (edfseek(in.id, c.sourceIndex, r * n, 0) < 0)
                return fail(tr("Cannot read the file") + " " + source);
            int written = 0;
            if (sameDigital[i]) {
                // Clearing the block first means that a short read leaves zeros at the end and not
                // samples of the channel before.
                std::fill(counts.begin(), counts.end(), 0);
                if (edfread_digital_samples(in.id, c.sourceIndex, n, counts.data()) < 0)
                    return fail(tr("Cannot read the file") + " " + source);
                written = edfwrite_digital_samples(out.id, counts.data());
            } else {
                std::fill(values.begin(), values.end(), 0.0);
                if (edfread_physical_samples(in.id, c.sourceIndex, n, values.data()) < 0)
                    return fail(tr("Cannot read the file") + " " + source);
                written = edfwrite_physical_samples(out.id, values.data());
            }
            if (written != 0)
                return fail(tr("Cannot write the file") + " " + destination);
        }
        emit progress(double(r + 1) * 100.0 / double(records));
    }
    emit progress(100);
    // The source is closed before the swap because the destination may be the same file. The
    // output is closed first in the condition, as a file the library could not finish must not
    // replace anything.
    in.close();
    if (!out.close() || !FileSwap::replace(temporary.path, destination))
        return fail(tr("Cannot write the file") + " " + destination);
    temporary.path.clear();
    emit finishedFile(destination);
    emit finished();
    return true;
}

// Reads every ordinary signal into its own buffer, leaving out the samples of the periods, and
// completes each buffer to whole records.
bool EDFConverter::bufferSignals(int source, const edf_hdr_struct& header, const QString& folder,
                                 const QList<QPair<double, double>>& periods, bool digital,
                                 QList<BinaryFileBuffer*>& buffers)
{
    emit progressMessage(tr("Reading data"));
    emit progress(0);
    // Periods come in seconds but are dropped in samples, so each signal needs its own rate: 128
    // samples in a record of 0.5 s are 256 per second.
    const double recordSeconds = double(header.datarecord_duration) / double(EDFLIB_TIME_DIMENSION);
    const int signalCount = header.signal_count;
    std::vector<double> chunk(1 << 16);
    std::vector<int> counts(digital ? chunk.size() : 0);
    for (int c = 0; c < signalCount; c++) {
        const edf_signal_info& s = header.signalparam[c];
        const int n = s.samples_per_record;
        const double perSecond = recordSeconds > 0 ? double(n) / recordSeconds : double(n);
        const long long total = s.samples_in_file;
        // each period drops [start, end) of this signal, measured in its own samples
        QList<QPair<long long, long long>> dropped;
        const double seconds = double(total) / perSecond;
        for (const auto& p : periods) {
            // Limits are cut to the signal's length and rounded down to whole samples. At 256 per
            // second, a period from 2 to 3.5 s drops samples 512 to 895, which is 384 samples. A
            // period that comes out empty or reversed is ignored.
            const long long from = (long long)(std::max(0.0, p.first) * perSecond);
            const long long to = (long long)(std::min(seconds, p.second) * perSecond);
            if (to > from)
                dropped.append({from, to});
        }
        auto* buffer = new BinaryFileBuffer(QDir(folder).filePath(QString::number(c) + ".temp"));
        // The buffer joins the list before it is checked, so that the list's owner frees it even
        // when its file did not open.
        buffers << buffer;
        if (!buffer->isOpen())
            return false;
        edfseek(source, c, 0, 0);
        for (long long pos = 0; pos < total;) {
            // Reading at most 65536 samples at a time keeps memory use independent of the
            // recording's length.
            const int want = int(std::min<long long>((long long)chunk.size(), total - pos));
            int got = 0;
            if (digital) {
                got = edfread_digital_samples(source, c, want, counts.data());
                std::copy(counts.begin(), counts.begin() + std::max(got, 0), chunk.begin());
            } else {
                got = edfread_physical_samples(source, c, want, chunk.data());
            }
            // Nothing read before the end is a failure; going on would repeat the loop at the same
            // position forever.
            if (got <= 0)
                return false;
            for (int j = 0; j < got; j++) {
                const long long k = pos + j;
                bool keep = true;
                // Testing each sample against all periods lets them overlap or come in any order.
                for (const auto& d : std::as_const(dropped))
                    keep = keep && (k < d.first || k >= d.second);
                if (keep)
                    buffer->write(chunk[size_t(j)]);
            }
            pos += got;
        }
        // If 384 of 2560 samples were dropped, 2176 remain, or 8.5 records of 256, and 128 more
        // complete the ninth. The filler stands for a physical 0, so digital mode needs the
        // matching digital number. The test on n avoids a remainder by zero.
        const double zero = digital ? digitalZero(s) : 0.0;
        while (n > 0 && buffer->getCount() % n != 0)
            buffer->write(zero);
        if (!buffer->isGood())
            return false;
        emit progress(double(c + 1) * 100.0 / double(signalCount));
    }
    return true;
}

// Copies the source without the given periods, in seconds, and joins what is left. An existing
// destination is refused before any work is done, and the last step uses moveNew, not replace.
bool EDFConverter::crop(const QString& source, const QString& destination,
                        const QList<QPair<double, double>>& periods)
{
    if (!isPathExist(source))
        return false;
    emit started(QStringLiteral("Crop"), tr("Crop operation"));
    FileUtilities::createIfNotExists(QFileInfo(destination).absolutePath());
    if (QFileInfo::exists(destination))
        return fail(tr("The destination file already exists") + " " + destination);
    auto header = std::make_unique<edf_hdr_struct>();
    if (!readFile(source, *header))
        return fail(m_error);
    EdfHandle in {header->handle};
    QTemporaryDir folder(QDir(m_tempFolder).filePath(QStringLiteral("sigmora-crop-XXXXXX")));
    if (!folder.isValid())
        return fail(tr("Cannot create a temporary folder in") + " " + m_tempFolder);

    TemporaryFile temporary {FileSwap::temporarySibling(destination)};
    const bool bdf = isBdf(destination);
    EdfHandle out {openWriteOnlyFile(temporary.path, *header, header->signal_count, 0)};
    if (out.id < 0 || !copyRecordDuration(out.id, *header))
        return fail(tr("Cannot write the file") + " " + destination);
    QList<int> perRecord;
    QList<double> fills;
    // writeBuffers has one mode for all signals, so digital numbers are copied only if every
    // signal keeps its digital range. A single signal with new limits switches all of them to
    // physical values.
    bool digital = true;
    for (int c = 0; c < header->signal_count; c++) {
        const edf_signal_info& s = header->signalparam[c];
        bool same = false;
        if (!copySignal(out.id, c, s, utf8Cut(fixedText(s.label, sizeof(s.label)).trimmed(), 16), bdf, &same))
            return fail(tr("Cannot write the signal") + " " + QString::fromUtf8(s.label));
        perRecord << s.samples_per_record;
        fills << digitalZero(s);
        digital = digital && same;
    }
    // The fills were computed as digital numbers; physical mode needs a plain 0, which the empty
    // list gives.
    if (!digital)
        fills.clear();

    BufferList buffers;
    if (!bufferSignals(in.id, *header, folder.path(), periods, digital, buffers.list))
        return fail(tr("Cannot read the file") + " " + source);
    // Rounding periods to each signal's own samples can leave different record counts. Over 10 s,
    // cutting 0 to 0.6 s and 1 to 1.6 s leaves 9 records at 256 samples per second, but 10 at one
    // per second, where both periods round to nothing. The largest count keeps all remaining
    // samples.
    int records = 0;
    for (qsizetype b = 0; b < buffers.list.size(); b++)
        records = std::max(records, buffers.list[b]->getCount() / std::max(1, perRecord[b]));
    emit progress(100);
    const bool written = writeBuffers(out.id, buffers.list, perRecord, fills, 0, records, false, digital);
    in.close();
    if (!out.close() || !written || !FileSwap::moveNew(temporary.path, destination))
        return fail(tr("Cannot write the file") + " " + destination);
    temporary.path.clear();
    // Listeners get finished before finishedFile here; reformatChannels and fromText emit them the
    // other way round.
    emit finished();
    emit finishedFile(destination);
    return true;
}

// Rewrites the recording with its samples and only the annotations passed in. The steps are those
// of crop without periods, except that the destination may already exist and may even be the
// source.
bool EDFConverter::cropNewAnnotation(const QString& source, const QString& destination,
                                     const QList<edf_annotation_struct>& annotations)
{
    if (!isPathExist(source))
        return false;
    emit started(QStringLiteral("Crop"), tr("Crop operation"));
    FileUtilities::createIfNotExists(QFileInfo(destination).absolutePath());
    auto header = std::make_unique<edf_hdr_struct>();
    if (!readFile(source, *header))
        return fail(m_error);
    EdfHandle in {header->handle};
    QTemporaryDir folder(QDir(m_tempFolder).filePath(QStringLiteral("sigmora-crop-XXXXXX")));
    if (!folder.isValid())
        return fail(tr("Cannot create a temporary folder in") + " " + m_tempFolder);

    TemporaryFile temporary {FileSwap::temporarySibling(destination)};
    const bool bdf = isBdf(destination);
    EdfHandle out {openWriteOnlyFile(temporary.path, *header, header->signal_count, 0)};
    if (out.id < 0 || !copyRecordDuration(out.id, *header))
        return fail(tr("Cannot write the file") + " " + destination);
    QList<int> perRecord;
    QList<double> fills;
    bool digital = true;
    for (int c = 0; c < header->signal_count; c++) {
        const edf_signal_info& s = header->signalparam[c];
        bool same = false;
        if (!copySignal(out.id, c, s, utf8Cut(fixedText(s.label, sizeof(s.label)).trimmed(), 16), bdf, &same))
            return fail(tr("Cannot write the signal") + " " + QString::fromUtf8(s.label));
        perRecord << s.samples_per_record;
        fills << digitalZero(s);
        digital = digital && same;
    }
    if (!digital)
        fills.clear();

    BufferList buffers;
    if (!bufferSignals(in.id, *header, folder.path(), {}, digital, buffers.list))
        return fail(tr("Cannot read the file") + " " + source);
    // No samples were dropped, so the source's own record count applies, limited to what an int
    // can hold.
    const int records = int(std::min<long long>(header->datarecord_count, std::numeric_limits<int>::max()));
    bool ok = writeBuffers(out.id, buffers.list, perRecord, fills, 0, records, false, digital);
    for (const edf_annotation_struct& a : annotations) {
        const QByteArray text = QByteArray(a.text, qsizetype(strnlen(a.text, sizeof(a.text))));
        // Onsets are read in units of 100 ns and written in units of 100 microseconds, hence the
        // division: 1.5 s is 15000000 before and 15000 after. After the first failure the
        // remaining annotations are skipped.
        if (ok && edfwrite_annotation_utf8(out.id, a.onset / 1000, 1, text.constData()) != 0) {
            m_error = tr("Cannot write the annotation") + " " + QString::fromUtf8(text);
            ok = false;
        }
    }
    in.close();
    if (!out.close() || !ok || !FileSwap::replace(temporary.path, destination))
        return fail(ok ? tr("Cannot write the file") + " " + destination : m_error);
    temporary.path.clear();
    emit finished();
    emit finishedFile(destination);
    return true;
}

// Makes one signal from each text file that can be opened, named after the file with removeText
// taken out. Rate is in samples per second.
bool EDFConverter::fromText(const QString& folderPath, const QString& destination, int rate,
                            const QString& removeText)
{
    const QList<QString> files = FileUtilities::getFilesOfType(folderPath, QStringLiteral("txt"), false, true);
    emit started(QStringLiteral("FromText"), tr("EDF from text files"));
    emit progressMessage(tr("Reading data"));
    // The rate later divides the sample count, so 0 has to be stopped here.
    if (rate < 1)
        return fail(tr("The sampling rate must be at least 1 Hz"));
    if (QFileInfo::exists(destination))
        return fail(tr("The destination file already exists") + " " + destination);
    QTemporaryDir folder(QDir(m_tempFolder).filePath(QStringLiteral("sigmora-text-XXXXXX")));
    if (!folder.isValid())
        return fail(tr("Cannot create a temporary folder in") + " " + m_tempFolder);

    BufferList buffers;
    QList<QString> names;
    QList<std::pair<double, double>> ranges;
    for (qsizetype k = 0; k < files.size(); k++) {
        QFile file(files[k]);
        if (file.open(QIODevice::ReadOnly)) {
            auto* buffer = new BinaryFileBuffer(folder.filePath(QString::number(k) + ".temp"));
            buffers.list << buffer;
            // The limits start reversed so that the first number sets both. A file without numbers
            // leaves them reversed, and the comparison with -1000 and 1000 further down then gives
            // it that plain range.
            double smallest = std::numeric_limits<double>::max();
            double largest = std::numeric_limits<double>::lowest();
            while (!file.atEnd()) {
                const QString line = QString::fromUtf8(file.readLine());
                if (line.isEmpty() || line == QStringLiteral("\n"))
                    continue;
                // Tabs and line ends both just separate numbers: a line with 1 and 2 followed by a
                // line with 3 gives the samples 1, 2, 3 of one signal. Blank cells add nothing.
                const QList<QString> cells = line.split('\t', Qt::KeepEmptyParts);
                for (const QString& raw : cells) {
                    const QString cell = raw.trimmed();
                    if (cell.isEmpty())
                        continue;
                    bool ok = false;
                    // Text that is not a finite number still takes up a sample, so the values
                    // after it keep their place in time. An infinity would also make the physical
                    // range unusable.
                    double v = cell.toDouble(&ok);
                    if (!ok || !std::isfinite(v))
                        v = 0.0;
                    buffer->write(v);
                    smallest = std::min(smallest, v);
                    largest = std::max(largest, v);
                }
            }
            if (!buffer->isGood())
                return fail(tr("Cannot write a temporary file in") + " " + m_tempFolder);
            QString name = FileUtilities::filename(files[k], false).trimmed();
            if (!removeText.isEmpty())
                name.remove(removeText, Qt::CaseSensitive);
            // names, ranges and the buffers grow together, only for files that opened, so one
            // index fits all three. k also counts files that did not open and must not be used as
            // a signal index.
            names << name;
            ranges.append({smallest, largest});
        }
        emit progress(double(k) * 100.0 / double(files.size()));
    }
    emit progress(100);
    if (buffers.list.isEmpty())
        return fail(tr("No text file could be read in") + " " + folderPath);

    TemporaryFile temporary {FileSwap::temporarySibling(destination)};
    const bool bdf = isBdf(destination);
    EdfHandle out {edfopen_file_writeonly(temporary.path.toUtf8().constData(),
                                          bdf ? EDFLIB_FILETYPE_BDFPLUS : EDFLIB_FILETYPE_EDFPLUS,
                                          int(buffers.list.size()))};
    if (out.id < 0)
        return fail(tr("Cannot write the file") + " " + destination);
    for (qsizetype i = 0; i < names.size(); i++) {
        // the full digital span over a range that holds every value: nothing is clipped
        edf_signal_info s {};
        s.digital_minimum = bdf ? bdfDigitalMin : edfDigitalMin;
        s.digital_maximum = bdf ? bdfDigitalMax : edfDigitalMax;
        // Values from -20 to 1500 give a range of -1000 to 1500.
        s.physical_minimum = std::min(-1000.0, ranges[i].first);
        s.physical_maximum = std::max(1000.0, ranges[i].second);
        std::strcpy(s.physical_dimension, "uV");
        // No record duration is set in this method, so records last the library's default of one
        // second and samples per record equal the rate.
        s.samples_per_record = rate;
        if (!copySignal(out.id, int(i), s, utf8Cut(names[i], 16), bdf, nullptr))
            return fail(tr("Cannot write the signal") + " " + names[i]);
    }
    // Rounding up keeps the last, partly filled second: 1000 samples at 256 per second give (1000
    // + 255) / 256 = 4 records.
    const int records = (buffers.list.first()->getCount() + rate - 1) / rate;
    const bool written = writeAllData(out.id, buffers.list, rate, 0, records, false);
    if (!out.close() || !written || !FileSwap::moveNew(temporary.path, destination))
        return fail(tr("Cannot write the file") + " " + destination);
    temporary.path.clear();
    emit finishedFile(destination);
    emit finished();
    return true;
}

// Copies the stretch from start to end, in seconds, as blocks of one second and takes its
// annotations along. It emits no signals itself and does not set m_error: callers get only the
// return value, and some refusals are explained in the log or on the console.
bool EDFConverter::cropEDF(const QString& source, const QString& destination, double start, double end,
                           const QList<QString>& removeChannels)
{
    EDFReader reader(source, nullptr);
    if (!reader.open())
        return false;
    const float rate = reader.samplingRate;
    // Only whole seconds count, so a recording of 10.7 s is treated as 10 s long.
    const double duration = std::trunc(reader.durationSeconds);
    if (reader.channelCount <= 0 || duration <= 0 || !(rate > 0))
        return false;
    // one-second blocks of whole samples: a fractional rate would be written at another rate
    if (rate != std::trunc(rate)) {
        qCDebug(lcRecords) << "Cannot crop" << QFileInfo(source).fileName() << "at" << rate << "Hz";
        GlobalConsole::writeLine(
            tr("The record cannot be cut: a cut needs a whole number of samples per second, and it has %1 Hz").arg(rate));
        return false;
    }
    start = std::max(start, 0.0);
    // A negative end stands for the end of the recording.
    if (end < 0 || end > duration)
        end = duration;
    // an empty range has nothing to write: a record of no data records helps no one
    if (start >= end)
        return false;

    QList<QString> names = reader.getChannelNames();
    // Each pair links a channel's index in the source with its index in the result. Removing B
    // from A, B, C leaves the pairs 0-0 and 2-1.
    QList<QPair<int, int>> map;
    for (int i = 0; i < names.size(); i++)
        map.append({i, i});
    if (!removeChannels.isEmpty()) {
        qCDebug(lcRecords) << "REMOVE" << removeChannels << "from" << names;
        const QList<QString> all = names;
        // The loop runs over an unchanged copy while names and map shrink at the same position and
        // so stay in step. Each occurrence of a listed label removes one entry, so repeated labels
        // all go.
        for (qsizetype i = all.size() - 1; i >= 0; i--) {
            if (!removeChannels.contains(all[i]))
                continue;
            const qsizetype at = names.indexOf(all[i]);
            names.removeAt(at);
            map.removeAt(at);
        }
        for (qsizetype i = 0; i < map.size(); i++)
            map[i].second = int(i);
        qCDebug(lcRecords) << "Channel map" << names << map;
    }
    if (names.isEmpty()) {
        qCDebug(lcRecords) << "No channels";
        return false;
    }

    const auto header = std::make_unique<edf_hdr_struct>(reader.edfHeader());
    QList<ChannelDim> dims;
    for (const auto& pair : std::as_const(map)) {
        const edf_signal_info& s = header->signalparam[pair.first];
        // One block size serves all channels, so a signal with another number of samples per
        // record cannot be cut along with them.
        if (s.samples_per_record != header->signalparam[0].samples_per_record) {
            qCDebug(lcRecords) << "Cannot crop" << QFileInfo(source).fileName() << "- its signals have different rates";
            GlobalConsole::writeLine(tr("The record cannot be cut: a cut needs one rate for all the signals it keeps"));
            return false;
        }
        // the source's unit and range hold every sample it has, so nothing is clipped
        ChannelDim dim(names[pair.second], {}, QString::fromUtf8(s.physical_dimension).trimmed());
        dim.physicalMinimum = s.physical_minimum;
        dim.physicalMaximum = s.physical_maximum;
        dims << dim;
    }

    qCDebug(lcRecords) << "Open writer" << QFileInfo(destination).fileName() << ", " << names.size() << "channels, " << rate << "Hz";
    TemporaryFile temporary {FileSwap::temporarySibling(destination)};
    bool ok = true;
    qint64 blocks = 0;
    {
        // The writer lives in its own block, so it is gone before the file is checked and moved,
        // and also before the guard deletes it on an early return.
        EDFWriter writer(temporary.path, dims, int(rate));
        if (!writer.isFileOpen()) {
            qCDebug(lcRecords) << "Cannot open writer" << QFileInfo(destination).fileName();
            return false;
        }
        // The result starts later by the part cut off in front: a recording from 10:00:00 cut at
        // 90 s starts at 10:01:30. The patient data gets the same time, so that the two agree.
        const qint64 newStart = reader.startDateTime.toMSecsSinceEpoch() + qint64(start * 1000);
        writer.takeStartTime(newStart);
        PatientInfo patient = reader.patientInfo();
        patient.setRecordDateTime(QDateTime::fromMSecsSinceEpoch(newStart));
        qCDebug(lcRecords) << "Start crop from" << start << "s to" << end << "s (duration" << duration << "s)";
        writer.setPatientInfo(patient);

        // The map yields its keys, in milliseconds, in ascending order, so one cursor can move
        // forward through them alongside the blocks.
        const QMap<long long, QString> annotations = reader.getAnnotations();
        auto cursor = annotations.constBegin();
        const int block = int(rate);
        const qint64 startMs = qint64(start * 1000);
        // A started second is written whole: from 2 to 4.5 s the blocks start at 2, 3 and 4, which
        // makes three seconds.
        for (double t = start; ok && t < end; t += 1) {
            blocks++;
            QList<QList<float>> data;
            for (const auto& pair : std::as_const(map))
                data << reader.getChannelDataFloat(unsigned(pair.first), (long long)(t * block), block);
            QList<std::pair<long long, QString>> collected;
            // Annotations before the block are passed over, and those within [t, t + 1) are
            // collected. With a start of 10 s, one at 12340 ms is collected in the block at 12 s
            // and written at 2340 ms, relative to the new start.
            while (cursor != annotations.constEnd() && double(cursor.key()) / 1000.0 < t + 1) {
                if (double(cursor.key()) / 1000.0 >= t)
                    collected.append({cursor.key(), cursor.value()});
                ++cursor;
            }
            writer.writeData(data);
            for (const auto& a : std::as_const(collected)) {
                if (writer.addAnnotation(a.second, int(a.first - startMs), -1) < 0) {
                    qCDebug(lcRecords) << "Cannot write the annotation at" << a.first << "ms";
                    ok = false;
                }
            }
        }
        if (!writer.close(false)) {
            qCDebug(lcRecords) << "Cannot close writer" << QFileInfo(destination).fileName();
            ok = false;
        }
    }
    // The reader lets go of the source before the swap, since source and destination may be the
    // same file. The closed result must also pass the check against the number of blocks handed to
    // the writer.
    reader.close();
    if (!ok || !RecordCheck::holds(temporary.path, blocks))
        return false;
    if (!FileSwap::replace(temporary.path, destination)) {
        qCDebug(lcRecords) << "File cannot be removed" << QFileInfo(destination).fileName();
        return false;
    }
    temporary.path.clear();
    return true;
}
