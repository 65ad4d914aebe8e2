/*
 * Turns an EDF or BDF recording that was cut off into a finished file. inspect only reads: it
 * counts the whole records on disk and looks for signs of an interruption. finish acts on that in
 * a fixed order: settle a leftover copy, read the journal, append a silent record if annotations
 * need one, write the record count, then place the annotations the file lacks. The Result carries
 * counts and the error from step to step, and an error ends the work with the journal still on
 * disk.
 */
#include "records/interruptedrecord.h"

#include "records/annotationjournal.h"
#include "records/edflib.h"
#include "records/fileswap.h"
#include "records/recordcheck.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>

#include <algorithm>

#include <cerrno>
#include <cstring>
#include <memory>

namespace {

// Byte positions in the fixed part of the header, where numbers are ASCII text padded with spaces;
// hence the trimming before each conversion.
constexpr int kFixedHeader = 256;
constexpr int kRecordsAt = 236;
constexpr int kDurationAt = 244;
constexpr int kSignalsAt = 252;
// Bytes of one signal's fields before its samples-per-record field.
constexpr int kSignalFieldsBeforeSamples = 16 + 80 + 8 + 8 + 8 + 8 + 8 + 80;

QString tr(const char* text, const char* disambiguation = nullptr, int n = -1)
{
    return QCoreApplication::translate("InterruptedRecord", text, disambiguation, n);
}

// The record count stays as raw text because the callers compare it with "-1", the mark of a
// recording that was not closed.
struct Layout
{
    qint64 headerBytes = 0;
    qint64 recordBytes = 0;
    double recordSeconds = 0;
    QByteArray recordsField;
};

// Expects the file at its start, since both reads go on from the current position. On false, error
// says what did not fit and layout may be partly filled.
bool readLayout(QFile& file, Layout& layout, QString& error)
{
    const QByteArray fixed = file.read(kFixedHeader);
    if (fixed.size() != kFixedHeader) {
        error = tr("the header is cut short");
        return false;
    }
    const bool bdf = fixed.at(0) == char(0xFF);
    bool ok = false;
    const int signalCount = fixed.mid(kSignalsAt, 4).trimmed().toInt(&ok);
    // The upper bound also limits the header read below: 4096 signals make 256 × 4097 bytes, about
    // 1 MB.
    if (!ok || signalCount < 1 || signalCount > 4096) {
        error = tr("the header names no signals");
        return false;
    }
    layout.headerBytes = fixed.mid(184, 8).trimmed().toLongLong(&ok);
    // The fixed part and each signal take 256 bytes, so two channels and one annotation signal
    // make 1024. The match ensures that the fields read next cover every signal.
    if (!ok || layout.headerBytes != qint64(kFixedHeader) * (signalCount + 1)) {
        error = tr("the header's size does not fit its signals");
        return false;
    }
    layout.recordSeconds = fixed.mid(kDurationAt, 8).trimmed().toDouble(&ok);
    if (!ok || layout.recordSeconds < 0) {
        error = tr("the header has no record duration");
        return false;
    }
    layout.recordsField = fixed.mid(kRecordsAt, 8);
    const QByteArray fields = file.read(layout.headerBytes - kFixedHeader);
    if (fields.size() != layout.headerBytes - kFixedHeader) {
        error = tr("the header is cut short");
        return false;
    }
    qint64 samples = 0;
    for (int i = 0; i < signalCount; ++i) {
        // Fields are grouped by kind, not by signal: all labels first, then all of the next field.
        // With 3 signals the sample counts begin 3 × 216 = 648 bytes into this block, and the
        // second signal's is at 656.
        const qint64 n = fields.mid(qint64(signalCount) * kSignalFieldsBeforeSamples + i * 8, 8).trimmed().toLongLong(&ok);
        if (!ok || n < 0) {
            error = tr("a signal has no sample count");
            return false;
        }
        samples += n;
    }
    // BDF samples take 3 bytes, EDF samples 2. Two channels of 250 samples and an annotation
    // signal of 57 make 557 samples, so 1114 bytes in EDF. Zero must not pass, because inspect
    // divides by this value.
    layout.recordBytes = samples * (bdf ? 3 : 2);
    if (layout.recordBytes <= 0) {
        error = tr("the records hold no samples");
        return false;
    }
    return true;
}

// A header that still says -1 records gets the count the whole records on disk make, and a record left half
// written is cut.
bool writeCount(const QString& path, qint64 records, QString& error)
{
    QFile file(path);
    Layout layout;
    if (!file.open(QIODevice::ReadWrite) || !readLayout(file, layout, error)) {
        // readLayout sets its own text, so an empty error means that the open failed. This relies
        // on the caller passing error in empty.
        if (error.isEmpty())
            error = file.errorString();
        return false;
    }
    if (layout.recordsField.trimmed() != "-1")
        return true;
    // a record cut off in the middle holds no whole second of every signal
    const qint64 size = layout.headerBytes + records * layout.recordBytes;
    // The field is exactly 8 bytes, left-aligned: 3600 is written as the digits and four spaces.
    QByteArray count = QByteArray::number(records);
    count.append(QByteArray(8 - count.size(), ' '));
    // The length is put right before the count is written. If this is stopped in between, the
    // header still says -1 and the next start does it again.
    if ((file.size() != size && !file.resize(size)) || !file.seek(kRecordsAt) || file.write(count) != 8
        || !file.flush()) {
        error = file.errorString();
        return false;
    }
    return true;
}

// The annotations of a finished file, counted by onset (in microseconds) and text.
bool annotationsOf(const QString& path, QHash<QPair<qint64, QByteArray>, int>& found, QString& error)
{
    const auto header = std::make_unique<edf_hdr_struct>();
    if (edfopen_file_readonly(QFile::encodeName(path).constData(), header.get(), EDFLIB_READ_ALL_ANNOTATIONS) < 0) {
        error = tr("the file does not open: %1").arg(QString::fromLatin1(header->error_text));
        return false;
    }
    edf_annotation_struct a;
    for (long long n = 0; n < header->annotation_count; ++n) {
        // The library counts onsets in units of 100 ns, ten to a microsecond. Equal annotations
        // raise the count, so duplicates stay distinguishable from a single one.
        if (edf_get_annotation(header->handle, int(n), &a) == 0)
            ++found[{a.onset / 10, QByteArray(a.text)}];
    }
    edfclose_file(header->handle);
    return true;
}

// Lines of a journal named in the console at most; the rest are counted.
constexpr int kNamedLines = 20;

// With 25 messages, 20 are kept as text and notesLeftOut becomes 5.
void note(InterruptedRecord::Result& result, const QString& text)
{
    if (result.notes.size() < kNamedLines)
        result.notes.append(text);
    else
        ++result.notesLeftOut;
}

// Keeps each annotation within what the file states, so that every reader gives it back: an onset within the
// record or at its end, a duration that ends there at the latest.
void fitToRecord(QList<AnnotationJournal::Entry>& entries, qint64 spanUs, InterruptedRecord::Result& result)
{
    for (AnnotationJournal::Entry& e : entries) {
        if (e.onsetUs < 0) {
            e.onsetUs = 0;
            note(result, tr("line %1 of its journal put an annotation before the record's start; it was placed at "
                            "its start")
                             .arg(e.line));
        } else if (e.onsetUs > spanUs) {
            e.onsetUs = spanUs;
            note(result, tr("line %1 of its journal put an annotation after the record's end; it was placed at its "
                            "end, %2 s")
                             .arg(e.line)
                             .arg(double(spanUs) / 1e6));
        }
        // A negative duration means none, and -1 is the library's value for that.
        if (e.durationUs < 0) {
            e.durationUs = -1;
        } else if (e.durationUs > spanUs - e.onsetUs) {
            // Uses the onset already corrected above: in a 10 s record, an onset of 9 s with a
            // duration of 3 s keeps 1 s, and an annotation moved to the end keeps 0.
            e.durationUs = spanUs - e.onsetUs;
            note(result, tr("line %1 of its journal gave an annotation a duration past the record's end; it now ends "
                            "there")
                             .arg(e.line));
        }
    }
}

// Puts into the file every annotation of the journal it lacks; removes the journal once it holds them all.
void placeJournal(const QString& path, QList<AnnotationJournal::Entry> entries, qint64 spanUs,
                  InterruptedRecord::Result& result)
{
    const QString journal = AnnotationJournal::pathFor(path);
    QHash<QPair<qint64, QByteArray>, int> found;
    if (!annotationsOf(path, found, result.error))
        return;
    // Must come before the comparison. An earlier run stored the fitted onsets, so comparing the
    // journal's own would miss them and place those annotations twice.
    fitToRecord(entries, spanUs, result);
    QList<AnnotationJournal::Entry> missing;
    for (const AnnotationJournal::Entry& e : std::as_const(entries)) {
        // Each match uses up one found annotation. Two equal journal entries against one in the
        // file leave one missing; a key the file lacks starts at 0.
        int& n = found[{e.onsetUs, e.text}];
        if (n > 0)
            --n;
        else
            missing.append(e);
    }
    if (!missing.isEmpty()) {
        const int handle = edfopen_file_for_annotations(QFile::encodeName(path).constData());
        if (handle < 0) {
            // Nothing was written, so all the missing ones count as unplaced, and returning here
            // keeps the journal for another try.
            result.unplaced = int(missing.size());
            result.error = tr("the file does not take annotations (code %1)").arg(handle);
            return;
        }
        for (const AnnotationJournal::Entry& e : std::as_const(missing))
            edfwrite_annotation_utf8_hr(handle, e.onsetUs, e.durationUs, e.text.constData());
        // Cleared so that an older error is not reported as this one, and read straight after the
        // call because closing may change it.
        errno = 0;
        const int waiting = edf_store_pending_annotations(handle);
        const int error = errno;
        const bool closed = edfclose_file(handle) == 0;
        result.unplaced = qMax(0, waiting);
        result.placed = int(missing.size()) - result.unplaced;
        // A failed close counts as a failure even when no annotation is waiting: the journal may
        // go only when the file is known to have taken them.
        if (waiting != 0 || !closed) {
            result.error = tr("%n annotation(s) of its journal could not be placed: %1", nullptr, result.unplaced)
                               .arg(error ? QString::fromLocal8Bit(strerror(error)) : tr("the file could not be written"));
            return;
        }
    }
    // Also reached when nothing was missing, as after a run that placed everything but ended
    // before this removal.
    QFile::remove(journal);
}

} // namespace

// Added to the full name, so rec.edf has its copy at rec.edf.tmp.
QString InterruptedRecord::copyPath(const QString& path)
{
    return path + QStringLiteral(".tmp");
}

InterruptedRecord::Result InterruptedRecord::inspect(const QString& path)
{
    Result result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = file.errorString();
        return result;
    }
    Layout layout;
    if (!readLayout(file, layout, result.error))
        return result;
    const qint64 body = qMax<qint64>(0, file.size() - layout.headerBytes);
    // The division drops a record cut off in the middle: a 12,500-byte file with a 1024-byte
    // header and records of 1114 bytes holds 10, and the last 336 bytes do not count.
    result.records = body / layout.recordBytes;
    result.recordSeconds = layout.recordSeconds;
    result.seconds = double(result.records) * layout.recordSeconds;
    result.recording = layout.recordsField.trimmed() == "-1";
    // A file whose header already has its count is still unfinished while a copy or a journal lies
    // beside it.
    result.interrupted = result.recording || QFile::exists(copyPath(path)) || QFile::exists(AnnotationJournal::pathFor(path));
    return result;
}

InterruptedRecord::Result InterruptedRecord::finish(const QString& path)
{
    Result result = inspect(path);
    if (!result.interrupted || !result.error.isEmpty())
        return result;
    // killed while the close wrote its copy with wider annotation signals: a whole copy holds them all
    const QString copy = copyPath(path);
    if (QFile::exists(copy)) {
        // The copy is checked against the records counted in the recording itself and replaces it
        // only if it holds them; otherwise the recording stays as it is and the copy goes.
        const bool used = RecordCheck::holds(copy, result.records) && FileSwap::replace(copy, path);
        if (!used)
            QFile::remove(copy);
        // The file at path may now be another one, so everything is measured again. This
        // overwrites the whole Result, so the copy flags must be set after it.
        result = inspect(path);
        result.copyUsed = used;
        result.copyDropped = !used;
        if (!result.error.isEmpty())
            return result;
    }
    const QString journal = AnnotationJournal::pathFor(path);
    QList<int> damaged;
    const QList<AnnotationJournal::Entry> entries = AnnotationJournal::read(journal, &damaged);
    for (int line : std::as_const(damaged))
        note(result, tr("line %1 of its journal could not be read and was left out").arg(line));
    // Computed at each call, because a record added below makes the span longer.
    const auto spanUs = [&result] { return qRound64(double(result.records) * result.recordSeconds * 1e6); };
    // Killed while it recorded, the file lacks the second it was in; annotations made in it get that second,
    // without signal, as a stop completes the second it ends in. A file without a whole second has no other
    // place for them.
    const qint64 wholeUs = spanUs();
    // With 10 records of 1 s, an onset of 10.4 s lies at or past 10,000,000 µs and asks for an
    // eleventh record. Without that record it would be moved back to 10 s.
    const bool afterTheLast = std::any_of(entries.cbegin(), entries.cend(),
                                          [wholeUs](const AnnotationJournal::Entry& e) { return e.onsetUs >= wholeUs; });
    // A file that already states its count keeps its length unless it has no record at all; its
    // late annotations are moved to its end instead.
    if (!entries.isEmpty() && (result.records == 0 || (result.recording && afterTheLast))) {
        const int appended = edf_append_silent_record(QFile::encodeName(path).constData());
        if (appended == 0) {
            result.secondAdded = true;
            result.records += 1;
            // If the append fails but there are whole records, the work goes on and fitToRecord
            // moves the late annotations to the record's end.
            result.seconds = double(result.records) * result.recordSeconds;
        } else if (result.records == 0) {
            // no record will hold them: they stay in the journal for a later start
            result.unplaced = int(entries.size());
            result.error = tr("%n annotation(s) of its journal have no second of signal to go into (%1); the journal "
                              "keeps them",
                              nullptr, result.unplaced)
                               .arg(appended == -1 ? QString::fromLocal8Bit(strerror(errno))
                                                   : tr("code %1").arg(appended));
            // Leaves before the count is written and before the journal is removed at the end, so
            // the next start finds the annotations again.
            return result;
        }
    }
    // Comes before the annotations, so that the library opens a file whose header and length agree
    // with the records.
    if (!writeCount(path, result.records, result.error))
        return result;
    // The other branch drops no annotation that could be read: entries without a record have
    // either gained one or returned above. It clears away a journal with no usable entry beside a
    // file without records.
    if (result.records > 0 && QFile::exists(journal))
        placeJournal(path, entries, spanUs(), result);
    else
        QFile::remove(journal);
    // Notes do not count against this: annotations that were moved or shortened, and journal lines
    // left out, still allow a finished file.
    result.finished = result.error.isEmpty();
    return result;
}
