/*
 * Moves samples between the caller's buffers and the data records of an EDF or BDF file. A read
 * finds the signal behind the handle, walks the records from that signal's own position and passes
 * each raw stretch to a converter. A write fills one signal's place in the record buffer; the last
 * signal completes the record, which gets its annotations and goes to the file or is kept back to
 * be written with others. Signals must therefore arrive in file order, and the header goes out
 * before the first of them. Once a write has failed, further samples are refused.
 */
#include "records/edflib_p.h"
#include "records/edfsampleconversion_p.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <vector>

namespace edflib {

// ---------------------------------------------------------------- reading

namespace {

// Finds the signal and its file, or null for a bad handle or index. Callers count ordinary signals
// only, and mapped_signals turns that number into the place in the header: with 5 signals of which
// 1 holds annotations, 0 to 3 are accepted.
edf_signal_block* readSignal(int handle, int edfsignal, edfhdrblock** out)
{
    if (!validReadHandle(handle))
        return nullptr;
    edfhdrblock* hdr = hdrlist[handle];
    if (edfsignal < 0 || edfsignal >= hdr->edfsignals - hdr->nr_annot_chns)
        return nullptr;
    *out = hdr;
    return &hdr->edfparam[hdr->mapped_signals[edfsignal]];
}

// Records read whole are read about 1 MiB at a time: a read costs as much as copying tens of kB.
constexpr int kSpanBytes = 1 << 20;

// Reads count whole records from the first into the file's buffer of whole records: how many it holds then, or -1
// where the buffer could not be had. It holds the records the file still has: it may have been cut since it was
// opened.
long long holdWholeRecords(edfhdrblock* hdr, long long first, long long count)
{
    // Exceptions are caught here and turned into -1, as the callers are reached through C
    // functions.
    try {
        hdr->whole_records.resize(static_cast<size_t>(count * hdr->recordsize));
    } catch (...) {
        return -1;
    }
    // With a count of 0 no record passes for held while the bytes are being replaced.
    hdr->whole_first = -1;
    hdr->whole_count = 0;
    const size_t got = readUpTo(fileno(hdr->file), hdr->hdrsize + first * hdr->recordsize,
                                reinterpret_cast<char*>(hdr->whole_records.data()), hdr->whole_records.size());
    hdr->whole_first = first;
    // Division drops a record cut short: bytes for two and a half records count as 2.
    hdr->whole_count = static_cast<long long>(got / static_cast<size_t>(hdr->recordsize));
    return hdr->whole_count;
}

// Reads n samples of one signal from its position, one read per record or span of whole records, handing each
// stretch of raw samples to convert(first index, bytes, count, clip). Returns the count read, 0 at the end, -1
// when the file ends before its header says.
template <typename Convert>
int readSamples(edfhdrblock* hdr, edf_signal_block* s, int n, Convert convert)
{
    if (n < 0)
        return -1;
    if (n == 0)
        return 0;
    // Counted by the header's number of records, not by the size of the file.
    const long long inFile = static_cast<long long>(s->smp_per_record) * hdr->datarecords;
    const long long left = inFile - s->sample_pntr;
    if (left <= 0)
        return 0;
    // left is below n here, so it fits an int.
    if (n > left)
        n = static_cast<int>(left);
    const int bytes = hdr->edf ? 2 : 3;
    // samples within the digital range need no clipping: a full-range signal never does
    const bool clip = !(hdr->options & EDFLIB_NO_CLIPPING)
                      && (s->clip_min > (hdr->edf ? -32768 : -8388608) || s->clip_max < (hdr->edf ? 32767 : 8388607));
    const int fd = fileno(hdr->file);
    long long pos = s->sample_pntr;
    // With 256 samples per record, position 600 is record 2, sample 88.
    long long rec = pos / s->smp_per_record;
    int within = static_cast<int>(pos % s->smp_per_record);
    int done = 0;
    while (done < n) {
        int take = s->smp_per_record - within;
        if (take > n - done)
            take = n - done;
        const long long recordAt = hdr->hdrsize + rec * hdr->recordsize;
        const size_t inRecord = static_cast<size_t>(s->buf_offset) + static_cast<size_t>(within) * bytes;
        const size_t want = static_cast<size_t>(take) * bytes;
        // On moving to another record, what was asked of the previous one decides how to read:
        // half of it or more, and whole records are fetched from now on. The count is shared by
        // all signals of the file, so reading them in turn adds up. With records of 10240 bytes,
        // ten signals of 512 bytes make 5120, just enough; nine leave it at reading single
        // stretches.
        if (rec != hdr->asked_record) {
            hdr->read_whole = hdr->asked_bytes * 2 >= hdr->recordsize;
            hdr->asked_record = rec;
            hdr->asked_bytes = 0;
        }
        hdr->asked_bytes += static_cast<long long>(want);
        const unsigned char* from;
        // Records already held are served from memory whichever way of reading was chosen, so
        // records read ahead are used too.
        if (rec >= hdr->whole_first && rec < hdr->whole_first + hdr->whole_count) {
            from = hdr->whole_records.data() + (rec - hdr->whole_first) * hdr->recordsize + inRecord;
        } else if (hdr->read_whole) {
            // At least one record, even if it is larger than the span, and none beyond the last.
            // Records of 10240 bytes give 102 at a time.
            const long long span = std::min<long long>(std::max(1, kSpanBytes / hdr->recordsize), hdr->datarecords - rec);
            if (holdWholeRecords(hdr, rec, span) < 1)
                return -1;
            // The span starts at rec, so only the offset within the record is added.
            from = hdr->whole_records.data() + inRecord;
        } else {
            try {
                // Grows only, so later stretches of the same size or smaller need no new memory.
                if (hdr->rdbuf.size() < want)
                    hdr->rdbuf.resize(want);
            } catch (...) {
                return -1;
            }
            if (!readAt(fd, recordAt + static_cast<long long>(inRecord), reinterpret_cast<char*>(hdr->rdbuf.data()), want))
                return -1;
            from = hdr->rdbuf.data();
        }
        // done is the index in the caller's buffer where this stretch belongs.
        convert(done, from, take, clip);
        done += take;
        rec++;
        within = 0;
    }
    // Moved only after every stretch was read: a failed read leaves the position where it was,
    // though part of the caller's buffer may be filled already.
    s->sample_pntr += n;
    return n;
}

template <typename Out>
int readPhysical(int handle, int edfsignal, int n, Out* buf, bool negate)
{
    edfhdrblock* hdr = nullptr;
    edf_signal_block* s = readSignal(handle, edfsignal, &hdr);
    // A null buffer is accepted only when no samples are asked for.
    if (!s || n < 0 || (n > 0 && !buf))
        return -1;
    // minus the value is the value with the gain's sign turned, to the last bit
    const double gain = negate ? -s->bitvalue : s->bitvalue;
    const double offset = s->offset;
    const int lo = s->clip_min, hi = s->clip_max;
    const int bytes = hdr->edf ? 2 : 3;
    return readSamples(hdr, s, n, [&](int first, const unsigned char* in, int count, bool clip) {
        samplesToPhysical(bytes, clip, in, count, lo, hi, gain, offset, buf + first);
    });
}

} // namespace

// ---------------------------------------------------------------- writing

// Writes the record in recbuf with its annotation block: the time-keeping TAL and as many pending
// annotations as fit. A failed write stops the file: nothing more is written but what close can mend.
int writeRecord(edfhdrblock* hdr, std::deque<edf_write_annotation>& queue, size_t mostPerSignal)
{
    // Set back before anything can fail, so the next signal starts a record whatever happens here.
    hdr->signal_write_sequence_pos = 0;
    const int nsig = hdr->nr_annot_chns;
    char* block = hdr->recbuf.data() + hdr->annot_block_offset;
    // Clears what the previous record left, so the unused end of each slot is zeros.
    memset(block, 0, static_cast<size_t>(hdr->total_annot_bytes));
    size_t placed = 0;
    // Remembers the old length so that a failed direct write can take this record's entries off
    // again.
    const size_t usedAt = hdr->annot_used.size();
    try {
        hdr->annot_used.resize(usedAt + static_cast<size_t>(nsig));
    } catch (...) {
        return -1;
    }
    for (int sig = 0; sig < nsig; sig++) {
        char* slot = block + static_cast<size_t>(sig) * hdr->annot_signal_bytes;
        int used = sig == 0 ? timekeepingTal(hdr, hdr->datarecords, slot) + 1 : 0;
        // placed tells how far into the queue earlier slots got. The queue itself is left alone
        // until the record is written or kept back, so a failed direct write loses no annotation.
        placed += packAnnotations(hdr, queue, placed, slot, used, mostPerSignal);
        hdr->annot_used[usedAt + sig] = used;
    }
    // kept back with the records before it, in the room reserved for the span
    const auto roomBehind = [hdr] { return hdr->behind.capacity() - hdr->behind.size() >= hdr->recbuf.size(); };
    if (hdr->write_span && !roomBehind() && writeBehind(hdr))
        return -1; // this record's room went with the records kept back
    // Asked again because writing the kept records empties the buffer but keeps its capacity. A
    // record too large even then goes straight to the file below, after the ones before it.
    if (hdr->write_span && roomBehind()) {
        // The first kept record gives the place in the file for the whole span, and the count to
        // fall back to if writing it fails.
        if (hdr->behind.empty())
            hdr->behind_first = hdr->datarecords;
        hdr->behind.insert(hdr->behind.end(), hdr->recbuf.begin(), hdr->recbuf.end());
        queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(placed));
        // Counts records kept back as well, so it can run ahead of what the file holds.
        hdr->datarecords++;
        // The span is a threshold, not a limit: with a span of 10000 and records of 4000 bytes,
        // the third record brings it to 12000 and all three are written at once.
        return hdr->behind.size() >= hdr->write_span ? writeBehind(hdr) : 0;
    }
    const long long pos = hdr->hdrsize + hdr->datarecords * static_cast<long long>(hdr->recordsize);
    if (!writeAt(hdr->file, pos, hdr->recbuf.data(), hdr->recbuf.size())) {
        hdr->write_failed = 1;
        hdr->annot_used.resize(usedAt);
        return -1;
    }
    queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(placed));
    hdr->datarecords++;
    return 0;
}

// Writes the records kept back in one go; 0 when there are none. It must run before anything that
// relies on the counted records being in the file.
int writeBehind(edfhdrblock* hdr)
{
    if (hdr->behind.empty())
        return 0;
    const long long pos = hdr->hdrsize + hdr->behind_first * static_cast<long long>(hdr->recordsize);
    const bool written = !hdr->write_failed && writeAt(hdr->file, pos, hdr->behind.data(), hdr->behind.size());
    // Emptied whether or not the write worked; the capacity stays for the next span.
    hdr->behind.clear();
    if (written)
        return 0;
    // as a record that failed on its own: the file ends with the last one written, and the annotations the
    // records kept back held are lost with them
    hdr->write_failed = 1;
    // With 5 records kept back from record 40 on, the count returns from 45 to 40, and with 2
    // annotation signals annot_used is cut to 80 entries. That also drops the entries of a record
    // still being put together in writeRecord.
    hdr->datarecords = hdr->behind_first;
    hdr->annot_used.resize(static_cast<size_t>(hdr->datarecords) * static_cast<size_t>(hdr->nr_annot_chns));
    return -1;
}

namespace {

// Writes the header when no sample has been put in yet. A failed file is turned away first,
// because a failed first span sets the record count back to 0 and would look like a new file.
int ensureHeader(edfhdrblock* hdr)
{
    if (hdr->write_failed)
        return -1;
    if (!hdr->datarecords && !hdr->signal_write_sequence_pos)
        return write_edf_header(hdr);
    return 0;
}

// Puts the next signal's raw samples into the record: fill(signal, bytes a sample, where its samples go).
template <typename Fill>
int putNextSignal(edfhdrblock* hdr, std::deque<edf_write_annotation>& queue, Fill fill)
{
    if (hdr->write_failed)
        return -1;
    // The caller doesn't name the signal: the position in the record decides which one the samples
    // belong to.
    const int sig = hdr->signal_write_sequence_pos;
    fill(hdr->edfparam[sig], hdr->edf ? 2 : 3, hdr->recbuf.data() + hdr->wr_offset[sig]);
    hdr->signal_write_sequence_pos++;
    // The last signal completes the record, so its call also returns the result of writing the
    // record.
    if (hdr->signal_write_sequence_pos == hdr->edfsignals)
        return writeRecord(hdr, queue);
    return 0;
}

// The file's header block if samples may be written to it, else null: a file without signals, or
// one opened only to annotate, takes none.
edfhdrblock* sampleWriter(int handle)
{
    if (!validWriteHandle(handle))
        return nullptr;
    edfhdrblock* hdr = hdrlist[handle];
    if (hdr->edfsignals == 0 || hdr->annotate_only)
        return nullptr;
    return hdr;
}

// Puts the next signal's digital samples, digitalAt(signal, i) for i below its samples per record.
template <typename F>
int putNextDigital(edfhdrblock* hdr, std::deque<edf_write_annotation>& queue, F digitalAt)
{
    return putNextSignal(hdr, queue, [&](const edf_signal_block& s, int bytes, char* out) {
        samplesFromDigital(bytes, s.smp_per_record, [&](int i) { return digitalAt(s, i); }, out);
    });
}

// This and the two writers below check nothing themselves: the handle must have passed
// sampleWriter and the header must be out.
int writeSignalPhysical(int handle, const double* buf)
{
    return putNextSignal(hdrlist[handle], *write_annotationslist[handle],
                         [&](const edf_signal_block& s, int bytes, char* out) {
                             physicalToSamples(s, bytes, buf, s.smp_per_record, out);
                         });
}

int writeSignalFloat(int handle, const float* buf, bool negate)
{
    return putNextSignal(hdrlist[handle], *write_annotationslist[handle],
                         [&](const edf_signal_block& s, int bytes, char* out) {
                             physicalToSamples(s, bytes, buf, negate, s.smp_per_record, out);
                         });
}

int writeSignalDigital(int handle, const int* buf)
{
    return putNextDigital(hdrlist[handle], *write_annotationslist[handle],
                          [&](const edf_signal_block& s, int i) { return clipDigital(s, buf[i]); });
}

// A whole data record from one buffer: each signal in turn through its own writer.
template <typename T, typename WriteSignal>
int writeRecordBySignals(int handle, T* buf, bool refused, WriteSignal writeSignal)
{
    edfhdrblock* hdr = sampleWriter(handle);
    // A whole record can't start in the middle of another, so the record must not have any signals
    // yet.
    if (!hdr || !buf || hdr->signal_write_sequence_pos || refused)
        return -1;
    const int err = ensureHeader(hdr);
    if (err)
        return err;
    size_t at = 0;
    for (int i = 0; i < hdr->edfsignals; i++) {
        // Each call moves on to the next signal, and the last one writes the record.
        if (writeSignal(handle, buf + at))
            return -1;
        // The signals lie end to end in the buffer: with 256 and 128 samples per record they start
        // at 0 and 256.
        at += static_cast<size_t>(hdr->edfparam[i].smp_per_record);
    }
    return 0;
}

} // namespace

// Fills the next signal's part of the record with physical 0. The handle must be a valid one for
// writing, as nothing is checked here.
int writeSignalZeros(int handle)
{
    edfhdrblock* hdr = hdrlist[handle];
    const edf_signal_block& s = hdr->edfparam[hdr->signal_write_sequence_pos];
    // Physical 0 need not be digital 0: with a step of 0.5 and an offset of 10 it is -10. Where 0
    // lies outside the range, the nearer limit is used.
    const int zero = physicalToDigital(s, 0.0);
    return putNextDigital(hdr, *write_annotationslist[handle], [&](const edf_signal_block&, int) { return zero; });
}

} // namespace edflib

using namespace edflib;

extern "C" {

int edfread_physical_samples(int handle, int edfsignal, int n, double* buf)
{
    return readPhysical(handle, edfsignal, n, buf, false);
}

int edfread_physical_samples_ext(int handle, int edfsignal, int n, double* buf, int negate)
{
    return readPhysical(handle, edfsignal, n, buf, negate != 0);
}

int edfread_physical_samples_float(int handle, int edfsignal, int n, float* buf, int negate)
{
    return readPhysical(handle, edfsignal, n, buf, negate != 0);
}

// Fetches records in advance so that later sample reads find them in memory. It replaces the
// records held before and moves no signal's position. 0 also means there was nothing to do.
int edf_read_datarecords_ahead(int handle, long long first, long long count)
{
    if (!validReadHandle(handle))
        return -1;
    edfhdrblock* hdr = hdrlist[handle];
    // The part before the first record is cut off: 5 records from -2 become 3 from 0.
    if (first < 0) {
        count += first;
        first = 0;
    }
    count = std::min(count, hdr->datarecords - first);
    if (count <= 0 || hdr->recordsize <= 0)
        return 0;
    // All of them are held already, so the file isn't touched.
    if (first >= hdr->whole_first && first + count <= hdr->whole_first + hdr->whole_count)
        return 0;
    constexpr long long kAheadBytes = 32LL << 20;
    // A larger request is passed over without an error, and the reads fetch the records
    // themselves. With records of 10240 bytes the most is 3276.
    if (count > kAheadBytes / hdr->recordsize)
        return 0;
    // A file that ends early gives -1, but the whole records that were read stay usable.
    return holdWholeRecords(hdr, first, count) == count ? 0 : -1;
}

int edfread_digital_samples(int handle, int edfsignal, int n, int* buf)
{
    edfhdrblock* hdr = nullptr;
    edf_signal_block* s = readSignal(handle, edfsignal, &hdr);
    if (!s || n < 0 || (n > 0 && !buf))
        return -1;
    const int lo = s->clip_min, hi = s->clip_max;
    const int bytes = hdr->edf ? 2 : 3;
    return readSamples(hdr, s, n, [&](int first, const unsigned char* in, int count, bool clip) {
        samplesToDigital(bytes, clip, in, count, lo, hi, buf + first);
    });
}

// Sets the signal's own position, in samples, without touching the file, and returns it. An
// unknown whence leaves it as it was.
long long edfseek(int handle, int edfsignal, long long offset, int whence)
{
    edfhdrblock* hdr = nullptr;
    edf_signal_block* s = readSignal(handle, edfsignal, &hdr);
    if (!s)
        return -1;
    const long long inFile = static_cast<long long>(s->smp_per_record) * hdr->datarecords;
    long long pos = s->sample_pntr;
    if (whence == 0)
        pos = offset;
    else if (whence == 1)
        pos += offset;
    else if (whence == 2)
        pos = inFile + offset;
    // Kept within 0 and the end. The end itself is allowed, and a read from there returns 0. With
    // 1000 samples, whence 2 and -100 give 900.
    if (pos < 0)
        pos = 0;
    if (pos > inFile)
        pos = inFile;
    s->sample_pntr = pos;
    return pos;
}

long long edftell(int handle, int edfsignal)
{
    edfhdrblock* hdr = nullptr;
    edf_signal_block* s = readSignal(handle, edfsignal, &hdr);
    return s ? s->sample_pntr : -1;
}

void edfrewind(int handle, int edfsignal)
{
    edfhdrblock* hdr = nullptr;
    edf_signal_block* s = readSignal(handle, edfsignal, &hdr);
    if (s)
        s->sample_pntr = 0;
}

// Takes one record's worth of samples for the next signal in order; with two signals, successive
// calls fill 0, 1, 0, 1, and every second one completes a record. The buffer must hold that
// signal's samples per record.
int edfwrite_physical_samples(int handle, double* buf)
{
    edfhdrblock* hdr = sampleWriter(handle);
    if (!hdr || !buf)
        return -1;
    const int err = ensureHeader(hdr);
    if (err)
        return err;
    return writeSignalPhysical(handle, buf);
}

int edfwrite_physical_samples_float(int handle, const float* buf, int negate)
{
    edfhdrblock* hdr = sampleWriter(handle);
    if (!hdr || !buf)
        return -1;
    const int err = ensureHeader(hdr);
    if (err)
        return err;
    return writeSignalFloat(handle, buf, negate != 0);
}

int edfwrite_digital_samples(int handle, int* buf)
{
    edfhdrblock* hdr = sampleWriter(handle);
    if (!hdr || !buf)
        return -1;
    const int err = ensureHeader(hdr);
    if (err)
        return err;
    return writeSignalDigital(handle, buf);
}

int edfwrite_digital_short_samples(int handle, short* buf)
{
    edfhdrblock* hdr = sampleWriter(handle);
    if (!hdr || !buf || hdr->bdf)
        return -1;
    const int err = ensureHeader(hdr);
    if (err)
        return err;
    const edf_signal_block& s = hdr->edfparam[hdr->signal_write_sequence_pos];
    const bool fullRange = s.dig_min == -32768 && s.dig_max == 32767;
    // Clips in the caller's own buffer, which is changed by it. With the full 16-bit range every
    // short fits, so the pass is skipped.
    if (!fullRange)
        for (int i = 0; i < s.smp_per_record; i++)
            buf[i] = static_cast<short>(clipDigital(s, buf[i]));
    return putNextDigital(hdr, *write_annotationslist[handle], [&](const edf_signal_block&, int i) { return int(buf[i]); });
}

int edf_set_write_span(int handle, int bytes)
{
    if (!validWriteHandle(handle))
        return -1;
    edfhdrblock* hdr = hdrlist[handle];
    // Written out first, since the buffer is about to be released or enlarged under a new span.
    if (writeBehind(hdr))
        return -1;
    // Stays 0 if the room can't be had, so records then go straight to the file.
    hdr->write_span = 0;
    if (bytes <= 0) {
        // Assigning an empty vector gives the memory back, which clear() would not.
        hdr->behind = std::vector<char>();
        return 0;
    }
    // room for the span and the record that completes it, so that keeping a record back never fails
    try {
        hdr->behind.reserve(static_cast<size_t>(bytes) + hdr->recbuf.size());
    } catch (...) {
        return -1;
    }
    hdr->write_span = static_cast<size_t>(bytes);
    return 0;
}

int edf_blockwrite_physical_samples(int handle, double* buf)
{
    return writeRecordBySignals(handle, buf, false, writeSignalPhysical);
}

int edf_blockwrite_digital_samples(int handle, int* buf)
{
    return writeRecordBySignals(handle, buf, false, writeSignalDigital);
}

int edf_blockwrite_digital_short_samples(int handle, short* buf)
{
    edfhdrblock* hdr = sampleWriter(handle);
    // A bad handle isn't refused by this test but by writeRecordBySignals, which looks it up
    // again.
    return writeRecordBySignals(handle, buf, hdr && hdr->bdf, edfwrite_digital_short_samples);
}

// The samples are already in BDF's raw form, so they are copied without conversion or clipping;
// EDF files are refused, as their samples take 2 bytes.
int edf_blockwrite_digital_3byte_samples(int handle, void* buf)
{
    edfhdrblock* hdr = sampleWriter(handle);
    if (!hdr || !buf || hdr->signal_write_sequence_pos || hdr->edf)
        return -1;
    const int err = ensureHeader(hdr);
    if (err)
        return err;
    const auto* raw = static_cast<const char*>(buf);
    size_t at = 0;
    for (int i = 0; i < hdr->edfsignals; i++) {
        const size_t n = static_cast<size_t>(hdr->edfparam[i].smp_per_record) * 3;
        memcpy(hdr->recbuf.data() + hdr->wr_offset[i], raw + at, n);
        at += n;
    }
    // All signals are in place, so the record is completed directly instead of by counting them.
    return writeRecord(hdr, *write_annotationslist[handle]);
}

} // extern "C"
