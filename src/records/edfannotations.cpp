#include "records/edflib_p.h"

#include "records/recordslog.h"

#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#if defined(__linux__) && __has_include(<linux/io_uring.h>)
#include <linux/io_uring.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#define SIGMORA_IO_URING 1
#endif

namespace edflib {

// ---------------------------------------------------------------- reading

void AnnotationList::add(long long onset, long long duration, const char* durationText, size_t durationLength,
                         const char* text, size_t textLength)
{
    Entry entry{onset, duration, m_texts.size(), static_cast<unsigned short>(textLength), {}};
    memcpy(entry.durationText, durationText, std::min(durationLength, sizeof(entry.durationText) - 1));
    m_texts.append(text, textLength);
    try {
        m_entries.push_back(entry);
    } catch (...) {
        m_texts.resize(entry.text);
        throw;
    }
}

void AnnotationList::append(const AnnotationList& other)
{
    const size_t base = m_texts.size();
    m_entries.reserve(m_entries.size() + other.m_entries.size());
    m_texts += other.m_texts;
    for (Entry entry : other.m_entries) {
        entry.text += base;
        m_entries.push_back(entry);
    }
}

void AnnotationList::get(size_t n, edf_annotation_struct& out) const
{
    const Entry& entry = m_entries[n];
    memset(&out, 0, sizeof(out));
    out.onset = entry.onset;
    out.duration_time = entry.duration;
    memcpy(out.duration_text, entry.durationText, sizeof(entry.durationText));
    memcpy(out.text, m_texts.data() + entry.text, entry.textLength);
}

namespace {

// "+" or "-" first, digits with at most one "." that is neither second nor last
bool is_onset_number(const std::string& s)
{
    const size_t n = s.size();
    if (n < 2 || (s[0] != '+' && s[0] != '-'))
        return false;
    if (s[1] == '.' || s[n - 1] == '.')
        return false;
    int dots = 0;
    for (size_t i = 1; i < n; i++) {
        if (s[i] == '.') {
            if (++dots > 1)
                return false;
        } else if (!isDigit(s[i])) {
            return false;
        }
    }
    return true;
}

bool is_duration_number(const std::string& s)
{
    const size_t n = s.size();
    if (!n || s[0] == '.' || s[n - 1] == '.')
        return false;
    int dots = 0;
    for (size_t i = 0; i < n; i++) {
        if (s[i] == '.') {
            if (++dots > 1)
                return false;
        } else if (!isDigit(s[i])) {
            return false;
        }
    }
    return true;
}

struct TalError
{
    const char* reason = nullptr;
    int at = 0; // byte within the annotation signal
};

// Parses the TALs of one annotation signal of one record into list; the first TAL of the first signal is
// the time-keeping one and gives no annotation. Annotations before a damaged TAL stay in the list. With
// `skipped` (a tolerant open) a damaged TAL is noted there and the parse goes on with the next one, and a
// control byte in a text is taken as ".", as the writers store it.
TalError parseAnnotationSignal(const edfhdrblock* hdr, const char* sig, int len, bool first, int mode,
                               AnnotationList& list, bool& outOfMemory,
                               std::vector<TalError>* skipped)
{
    std::string collected;
    std::string onsetText;
    std::string durationText;
    int zeros = 0;
    bool onsetSeen = false, durationStarted = false, durationSeen = false;
    int inTal = 0, inSignal = 0;
    // the damage noted, and k set to the zero that ends its TAL; false where the parse must stop
    const auto skipTal = [&](const TalError& e, int& k) {
        if (!skipped)
            return false;
        skipped->push_back(e);
        while (k < len && sig[k] != 0)
            k++;
        collected.clear();
        onsetText.clear();
        durationText.clear();
        onsetSeen = durationStarted = durationSeen = false;
        inTal = 0;
        zeros = 1;
        return true;
    };
    for (int k = 0; k < len; k++) {
        const char b = sig[k];
        if (b == 0) {
            if (zeros == 0 && k > 0 && sig[k - 1] != 20) {
                if (!skipped)
                    return {"TAL not ended by byte 20", k};
                skipped->push_back({"TAL not ended by byte 20", k});
            }
            collected.clear();
            onsetText.clear();
            durationText.clear();
            onsetSeen = durationStarted = durationSeen = false;
            inTal = 0;
            // a second zero starts the padding, which nothing but zeros may follow
            if (++zeros == 2) {
                char any = 0;
                for (int j = k + 1; j < len; j++) // without a branch: checked a vector at a time
                    any |= sig[j];
                if (!any)
                    return {};
                int j = k + 1;
                while (sig[j] == 0)
                    j++;
                return {"bytes after the zero padding", j};
            }
            continue;
        }
        zeros = 0;
        if (b == 21) {
            const char* damage = durationSeen || durationStarted || onsetSeen || inTal ? "misplaced duration mark (byte 21)"
                                 : !is_onset_number(collected)                       ? "onset is not a signed number"
                                                                                     : nullptr;
            if (damage) {
                if (skipTal({damage, k}, k))
                    continue;
                return {damage, k};
            }
            onsetText = collected;
            collected.clear();
            durationStarted = true;
        } else if (b == 20) {
            if (durationStarted) {
                if (!is_duration_number(collected)) {
                    if (skipTal({"duration is not a number", k}, k))
                        continue;
                    return {"duration is not a number", k};
                }
                durationText = collected;
                durationStarted = false;
                durationSeen = true;
                onsetSeen = true;
            } else if (onsetSeen) {
                const bool timekeeping = first && inSignal == 0;
                inTal++;
                inSignal++;
                if (!timekeeping) {
                    for (char& c : collected) {
                        // a tab or a line break stands in a text as it came
                        const auto u = static_cast<unsigned char>(c);
                        if (edflib_annotation_control_byte(u) && u != '\t' && u != '\n' && u != '\r') {
                            if (!skipped)
                                return {"control byte in the annotation text", k};
                            c = '.';
                        }
                    }
                    const int n = utf8CutLength(collected.data(), static_cast<int>(collected.size()),
                                                EDFLIB_MAX_ANNOTATION_LEN);
                    char duration[15];
                    size_t dn = 0;
                    long long durationTime = -EDFLIB_TIME_DIMENSION;
                    if (durationSeen) {
                        dn = durationText.size() < 15 ? durationText.size() : 15;
                        for (size_t i = 0; i < dn; i++) {
                            const auto c = static_cast<unsigned char>(durationText[i]);
                            duration[i] = (c < 32 || c > 126) ? '.' : static_cast<char>(c);
                        }
                        durationTime = edflib_get_long_time(durationText.c_str());
                    }
                    try {
                        list.add(edflib_get_long_time(onsetText.c_str()) - hdr->starttime_offset, durationTime,
                                 duration, dn, collected.data(), static_cast<size_t>(n));
                    } catch (...) {
                        outOfMemory = true;
                        return {"out of memory", k};
                    }
                    if (mode == EDFLIB_READ_ANNOTATIONS && hdr->nr_annot_chns == 1
                        && n >= 14 && !strncmp(collected.data(), "Recording ends", 14))
                        return {};
                }
            } else {
                if (!is_onset_number(collected)) {
                    if (skipTal({"onset is not a signed number", k}, k))
                        continue;
                    return {"onset is not a signed number", k};
                }
                onsetText = collected;
                onsetSeen = true;
            }
            collected.clear();
        } else {
            collected.push_back(b);
        }
    }
    return {};
}

// Onset of the time-keeping TAL at the start of the first annotation signal, in 100 ns units.
const char* timekeepingOnset(const char* sig, int len, long long& value)
{
    if (len < 3)
        return "annotation signal shorter than 3 bytes";
    int k = 0;
    while (k < len - 2 && sig[k] != 20)
        k++;
    if (k >= len - 2)
        return "no time-keeping TAL";
    const std::string onset(sig, k);
    if (!is_onset_number(onset) || sig[k + 1] != 20)
        return "time-keeping TAL without a signed onset";
    value = edflib_get_long_time(onset.c_str());
    return nullptr;
}

// Skipping fewer bytes than this between two stretches to read costs a read more and saves no disk read:
// the pages come whole.
constexpr int kSkipAtLeast = 4096;
// Records read at once when their annotation signals are read with the signals between them.
constexpr size_t kRecordsReadBytes = size_t(1) << 20;

// Up to this size the buffer the annotation signals are read into is kept for the next open.
constexpr size_t kKeptBufferBytes = kRecordsReadBytes + (size_t(64) << 10);

// Room to read the annotation signals into: a kept buffer while one is free and the bytes fit it. Memory the
// process takes anew costs a page fault for each of its pages, and the megabyte of short records read at once was
// taken anew at every open, as was the ring's batch of stretches. They are kept for the process, not for a thread:
// an open may run on a worker thread of a pool, which ends once idle, and its buffers with it.
class ReadBuffer
{
public:
    explicit ReadBuffer(size_t n)
    {
        if (n <= kKeptBufferBytes) {
            const std::lock_guard<std::mutex> lock(keptLock());
            std::vector<std::vector<char>>& all = kept();
            // the one that fits with the least room to spare, else the largest, grown
            const auto better = [n](const std::vector<char>& a, const std::vector<char>& b) {
                if ((a.size() >= n) != (b.size() >= n))
                    return a.size() >= n;
                return a.size() >= n ? a.size() < b.size() : a.size() > b.size();
            };
            const auto best = std::min_element(all.begin(), all.end(), better);
            if (best != all.end()) {
                m_bytes.swap(*best);
                all.erase(best);
            }
        }
        if (m_bytes.size() < n)
            m_bytes.resize(n);
    }
    ~ReadBuffer()
    {
        if (m_bytes.size() > kKeptBufferBytes)
            return;
        const std::lock_guard<std::mutex> lock(keptLock());
        std::vector<std::vector<char>>& all = kept();
        if (all.size() < kKept) {
            try {
                all.push_back(std::move(m_bytes));
            } catch (...) {
            }
            return;
        }
        auto smallest = std::min_element(all.begin(), all.end(),
                                         [](const auto& a, const auto& b) { return a.size() < b.size(); });
        if (smallest->size() < m_bytes.size())
            smallest->swap(m_bytes);
    }
    ReadBuffer(const ReadBuffer&) = delete;
    ReadBuffer& operator=(const ReadBuffer&) = delete;
    char* data() { return m_bytes.data(); }
    const char* data() const { return m_bytes.data(); }

private:
    // what one open takes at once: the records' buffer and the ring's batch, or the two threads' records' buffers
    // of a shared read
    static constexpr size_t kKept = 2;
    static std::mutex& keptLock()
    {
        static std::mutex lock;
        return lock;
    }
    static std::vector<std::vector<char>>& kept()
    {
        static auto* all = new std::vector<std::vector<char>>();
        return *all;
    }
    std::vector<char> m_bytes;
};

// Records ahead whose stretches are asked of the disk at once: read one after the other, each would wait for it.
constexpr long long kAskAheadRecords = 64;

struct Stretch
{
    int from;
    int length;
};

void askAhead(int fd, const edfhdrblock* hdr, const std::vector<Stretch>& stretches, long long first, long long end)
{
#ifdef POSIX_FADV_WILLNEED
    for (long long r = first; r < end; r++)
        for (const Stretch& s : stretches)
            posix_fadvise(fd, hdr->hdrsize + r * hdr->recordsize + s.from, s.length, POSIX_FADV_WILLNEED);
#else
    (void)fd, (void)hdr, (void)stretches, (void)first, (void)end;
#endif
}

// Reads the bytes only where they are in the page cache already; false where some are not, or the system cannot
// say so. Asking the disk ahead costs a call for each stretch, which for a file in the cache is all it costs.
bool readCached(int fd, long long pos, char* data, size_t n)
{
#ifdef RWF_NOWAIT
    iovec into{data, n};
    return preadv2(fd, &into, 1, static_cast<off_t>(pos), RWF_NOWAIT) == static_cast<ssize_t>(n);
#else
    (void)fd, (void)pos, (void)data, (void)n;
    return false;
#endif
}

// Where in a data record the first `count` annotation signals lie, neighbours closer than kSkipAtLeast read
// as one stretch.
std::vector<Stretch> annotationStretches(const edfhdrblock* hdr, int count, int bytes)
{
    std::vector<Stretch> all;
    for (int a = 0; a < count; a++) {
        const edf_signal_block& s = hdr->edfparam[hdr->annot_ch[a]];
        all.push_back({s.buf_offset, s.smp_per_record * bytes});
    }
    std::sort(all.begin(), all.end(), [](const Stretch& x, const Stretch& y) { return x.from < y.from; });
    std::vector<Stretch> merged;
    for (const Stretch& s : all) {
        if (!merged.empty() && s.from - (merged.back().from + merged.back().length) < kSkipAtLeast)
            merged.back().length = std::max(merged.back().length, s.from + s.length - merged.back().from);
        else
            merged.push_back(s);
    }
    return merged;
}

// The stretches of many records read from the page cache in one call: a call for each stretch was most of what
// opening an hour of many signals cost (3,600 calls of 2-4 us each). Only what the page cache holds is read, as
// readCached reads it; where the system has no ring to give (no io_uring, or a sandbox without it), or a record is
// not all there, the caller reads it itself.
class CachedStretches
{
public:
    CachedStretches(int fd, const edfhdrblock* hdr, const std::vector<Stretch>& stretches)
        : m_fd(fd)
        , m_hdr(hdr)
        , m_stretches(stretches)
    {
        for (const Stretch& s : stretches)
            m_perRecord += static_cast<size_t>(s.length);
        m_perBatch = static_cast<long long>(kEntries / stretches.size());
#ifdef SIGMORA_IO_URING
        if (!m_perBatch)
            return;
        try {
            m_bytes.emplace(static_cast<size_t>(m_perBatch) * m_perRecord);
            m_results.resize(kEntries);
        } catch (...) {
            return;
        }
        io_uring_params params;
        memset(&params, 0, sizeof(params));
        m_ring = static_cast<int>(syscall(__NR_io_uring_setup, kEntries, &params));
        if (m_ring < 0)
            return;
        m_sqSize = params.sq_off.array + params.sq_entries * sizeof(unsigned);
        m_cqSize = params.cq_off.cqes + params.cq_entries * sizeof(io_uring_cqe);
        m_sqesSize = params.sq_entries * sizeof(io_uring_sqe);
        m_sq = mmap(nullptr, m_sqSize, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, m_ring, IORING_OFF_SQ_RING);
        m_cq = mmap(nullptr, m_cqSize, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, m_ring, IORING_OFF_CQ_RING);
        m_sqes = mmap(nullptr, m_sqesSize, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, m_ring, IORING_OFF_SQES);
        if (m_sq == MAP_FAILED || m_cq == MAP_FAILED || m_sqes == MAP_FAILED) {
            release();
            return;
        }
        auto* sq = static_cast<char*>(m_sq);
        auto* cq = static_cast<char*>(m_cq);
        m_sqTail = reinterpret_cast<unsigned*>(sq + params.sq_off.tail);
        m_sqMask = *reinterpret_cast<unsigned*>(sq + params.sq_off.ring_mask);
        m_sqArray = reinterpret_cast<unsigned*>(sq + params.sq_off.array);
        m_cqHead = reinterpret_cast<unsigned*>(cq + params.cq_off.head);
        m_cqTail = reinterpret_cast<unsigned*>(cq + params.cq_off.tail);
        m_cqMask = *reinterpret_cast<unsigned*>(cq + params.cq_off.ring_mask);
        m_cqes = reinterpret_cast<io_uring_cqe*>(cq + params.cq_off.cqes);
#endif
    }
    ~CachedStretches() { release(); }
    CachedStretches(const CachedStretches&) = delete;
    CachedStretches& operator=(const CachedStretches&) = delete;

    bool ready() const { return m_ring >= 0; }
    long long perBatch() const { return m_perBatch; }

    // Reads the stretches of records first .. first + count - 1 (count at most perBatch); returns how many of
    // these records, from the first, are whole.
    long long read(long long first, long long count)
    {
#ifdef SIGMORA_IO_URING
        if (!ready() || count <= 0)
            return 0;
        count = std::min(count, m_perBatch);
        const unsigned n = static_cast<unsigned>(count * static_cast<long long>(m_stretches.size()));
        const unsigned tail = *m_sqTail;
        char* into = m_bytes->data();
        unsigned k = 0;
        for (long long r = first; r < first + count; r++) {
            const long long recordAt = m_hdr->hdrsize + r * m_hdr->recordsize;
            for (const Stretch& s : m_stretches) {
                const unsigned slot = (tail + k) & m_sqMask;
                io_uring_sqe& e = static_cast<io_uring_sqe*>(m_sqes)[slot];
                memset(&e, 0, sizeof(e));
                e.opcode = IORING_OP_READ;
                e.fd = m_fd;
                e.off = static_cast<unsigned long long>(recordAt + s.from);
                e.addr = reinterpret_cast<unsigned long long>(into);
                e.len = static_cast<unsigned>(s.length);
                e.rw_flags = RWF_NOWAIT;
                e.user_data = k;
                m_sqArray[slot] = slot;
                m_results[k] = -1;
                into += s.length;
                k++;
            }
        }
        __atomic_store_n(m_sqTail, tail + n, __ATOMIC_RELEASE);
        // submitted, then waited for: a wait for more than were taken would not end
        unsigned submitted = 0, reaped = 0;
        while (submitted < n) {
            const long taken = syscall(__NR_io_uring_enter, m_ring, n - submitted, 0, 0, nullptr, 0);
            if (taken > 0)
                submitted += static_cast<unsigned>(taken);
            else if (taken == 0 || errno != EINTR)
                break;
        }
        while (reaped < submitted) {
            unsigned head = *m_cqHead;
            const unsigned end = __atomic_load_n(m_cqTail, __ATOMIC_ACQUIRE);
            for (; head != end; head++) {
                const io_uring_cqe& c = m_cqes[head & m_cqMask];
                if (c.user_data < n)
                    m_results[c.user_data] = c.res;
                reaped++;
            }
            __atomic_store_n(m_cqHead, head, __ATOMIC_RELEASE);
            if (reaped < submitted
                && syscall(__NR_io_uring_enter, m_ring, 0, submitted - reaped, IORING_ENTER_GETEVENTS, nullptr, 0) < 0
                && errno != EINTR)
                break;
        }
        // a ring that took or gave back less than it was given is not used again: the caller reads each stretch
        if (submitted < n || reaped < submitted) {
            m_whole = 0;
            release();
            return 0;
        }
        long long whole = 0;
        k = 0;
        for (; whole < count; whole++) {
            bool all = true;
            for (const Stretch& s : m_stretches)
                all = all && m_results[k++] == s.length;
            if (!all)
                break;
        }
        m_first = first;
        m_whole = whole;
        return whole;
#else
        (void)first, (void)count;
        return 0;
#endif
    }
    // Copies record r's stretches to their places in `record` where the last read gave them whole; false where not.
    bool take(long long r, char* record) const
    {
        if (r < m_first || r >= m_first + m_whole)
            return false;
        const char* from = m_bytes->data() + static_cast<size_t>(r - m_first) * m_perRecord;
        for (const Stretch& s : m_stretches) {
            memcpy(record + s.from, from, static_cast<size_t>(s.length));
            from += s.length;
        }
        return true;
    }

private:
    static constexpr unsigned kEntries = 256;

    void release()
    {
#ifdef SIGMORA_IO_URING
        if (m_sqes && m_sqes != MAP_FAILED)
            munmap(m_sqes, m_sqesSize);
        if (m_cq && m_cq != MAP_FAILED)
            munmap(m_cq, m_cqSize);
        if (m_sq && m_sq != MAP_FAILED)
            munmap(m_sq, m_sqSize);
        m_sq = m_cq = m_sqes = nullptr;
        if (m_ring >= 0)
            close(m_ring);
#endif
        m_ring = -1;
    }

    const int m_fd;
    const edfhdrblock* const m_hdr;
    const std::vector<Stretch>& m_stretches;
    size_t m_perRecord = 0;
    long long m_perBatch = 0;
    std::optional<ReadBuffer> m_bytes;
    std::vector<int> m_results;
    long long m_first = 0;
    long long m_whole = 0;
    int m_ring = -1;
#ifdef SIGMORA_IO_URING
    void* m_sq = nullptr;
    void* m_cq = nullptr;
    void* m_sqes = nullptr;
    size_t m_sqSize = 0, m_cqSize = 0, m_sqesSize = 0;
    unsigned* m_sqTail = nullptr;
    unsigned* m_sqArray = nullptr;
    unsigned m_sqMask = 0;
    unsigned* m_cqHead = nullptr;
    unsigned* m_cqTail = nullptr;
    unsigned m_cqMask = 0;
    io_uring_cqe* m_cqes = nullptr;
#endif
};

// A shared read's spans of records, taken in turn by the threads that read them; each span's annotations go to a
// list of its own. Only what needs nothing of the records before it is checked here: whether each record follows
// the one before is checked where the spans meet, by the open, and anything the format does not allow makes the
// span irregular, for the open to read the file alone as it reads it without a share.
class SharedSpans
{
public:
    SharedSpans(int fd, const edfhdrblock* hdr, int mode, long long records, long long perSpan)
        : m_fd(fd)
        , m_hdr(hdr)
        , m_mode(mode)
        , m_records(records)
        , m_perSpan(perSpan)
        , m_spans(static_cast<size_t>((records + perSpan - 1) / perSpan))
    {
    }
    // Reads spans until none is left to take.
    void work()
    {
        std::optional<ReadBuffer> buffer;
        for (;;) {
            const auto k = static_cast<size_t>(m_next.fetch_add(1));
            if (k >= m_spans.size())
                return;
            try {
                if (!buffer)
                    buffer.emplace(static_cast<size_t>(m_perSpan * m_hdr->recordsize));
                read(k, buffer->data());
            } catch (...) {
                m_spans[k].regular = false;
            }
        }
    }
    // Once every span is read: the annotations of all of them in record order, or false where the file is to be
    // read alone.
    bool gather(AnnotationList& list) const
    {
        long long expected = m_hdr->starttime_offset;
        for (const Span& span : m_spans) {
            if (!span.regular || span.first != expected)
                return false;
            expected = span.last + m_hdr->long_data_record_duration;
        }
        for (const Span& span : m_spans)
            list.append(span.list);
        return true;
    }

private:
    struct Span
    {
        AnnotationList list;
        long long first = 0; // time-keeping onsets of its first and last records
        long long last = 0;
        bool regular = true;
    };

    void read(size_t k, char* buffer)
    {
        Span& span = m_spans[k];
        const long long first = static_cast<long long>(k) * m_perSpan;
        const long long end = std::min(m_records, first + m_perSpan);
        const auto bytes = static_cast<size_t>((end - first) * m_hdr->recordsize);
        if (!readAt(m_fd, m_hdr->hdrsize + first * m_hdr->recordsize, buffer, bytes)) {
            span.regular = false;
            return;
        }
        const int width = m_hdr->edf ? 2 : 3;
        long long previous = 0;
        for (long long r = first; r < end; r++) {
            const char* record = buffer + (r - first) * m_hdr->recordsize;
            for (int a = 0; a < m_hdr->nr_annot_chns; a++) {
                const edf_signal_block& s = m_hdr->edfparam[m_hdr->annot_ch[a]];
                const char* sig = record + s.buf_offset;
                const int len = s.smp_per_record * width;
                if (sig[len - 1] != 0) {
                    span.regular = false;
                    return;
                }
                if (a == 0) {
                    long long value = 0;
                    if (timekeepingOnset(sig, len, value)
                        || (r > first && value != previous + m_hdr->long_data_record_duration)) {
                        span.regular = false;
                        return;
                    }
                    if (r == first)
                        span.first = value;
                    previous = value;
                }
                bool outOfMemory = false;
                if (parseAnnotationSignal(m_hdr, sig, len, a == 0, m_mode, span.list, outOfMemory, nullptr).reason) {
                    span.regular = false;
                    return;
                }
            }
        }
        span.last = previous;
    }

    const int m_fd;
    const edfhdrblock* const m_hdr;
    const int m_mode;
    const long long m_records;
    const long long m_perSpan;
    std::vector<Span> m_spans;
    std::atomic<long long> m_next{0};
};

// Spans fewer than this are not worth a share.
constexpr long long kSharedAtLeastSpans = 4;

} // namespace

struct ReadShare::State
{
    std::mutex lock;
    std::condition_variable changed;
    bool closed = false;
    SharedSpans* spans = nullptr; // while offered
    int joined = 0;               // threads reading them beside the open's
};

ReadShare::ReadShare()
    : m_state(std::make_unique<State>())
{
}

ReadShare::~ReadShare() = default;

void ReadShare::join()
{
    State& s = *m_state;
    std::unique_lock<std::mutex> lock(s.lock);
    s.changed.wait(lock, [&s]() { return s.closed || s.spans; });
    if (!s.spans)
        return;
    SharedSpans* spans = s.spans;
    s.joined++;
    lock.unlock();
    spans->work();
    lock.lock();
    s.joined--;
    s.changed.notify_all();
}

void ReadShare::close()
{
    State& s = *m_state;
    const std::lock_guard<std::mutex> lock(s.lock);
    s.closed = true;
    s.changed.notify_all();
}

namespace {

// The shared read of a long file of short records, continuous and read for its annotations: 1 where its
// annotations are in list, 0 where the file is to be read alone (the share is closed then either way), or an
// error code.
int readShared(int fd, edfhdrblock* hdr, int mode, long long records, long long perSpan, AnnotationList& list,
               ReadShare& share)
{
    // what the spans' onsets are taken from: the first record's time-keeping onset, within its first second
    const edf_signal_block& timekeeping = hdr->edfparam[hdr->annot_ch[0]];
    const int len = timekeeping.smp_per_record * (hdr->edf ? 2 : 3);
    std::string first(static_cast<size_t>(len), '\0');
    long long value = 0;
    if (!readAt(fd, hdr->hdrsize + timekeeping.buf_offset, first.data(), first.size())
        || timekeepingOnset(first.data(), len, value) || value < 0 || value >= EDFLIB_TIME_DIMENSION) {
        share.close();
        return 0;
    }
    hdr->starttime_offset = value;
    std::optional<SharedSpans> spans;
    try {
        spans.emplace(fd, hdr, mode, records, perSpan);
    } catch (...) {
        share.close();
        return 0;
    }
    ReadShare::State& s = share.state();
    {
        const std::lock_guard<std::mutex> lock(s.lock);
        s.spans = &*spans;
        s.changed.notify_all();
    }
    spans->work();
    {
        // every span is taken; those another thread took are read once it has left them
        std::unique_lock<std::mutex> lock(s.lock);
        s.spans = nullptr;
        s.closed = true;
        s.changed.notify_all();
        s.changed.wait(lock, [&s]() { return s.joined == 0; });
    }
    try {
        return spans->gather(list) ? 1 : 0;
    } catch (...) {
        return EDFLIB_MALLOC_ERROR;
    }
}

} // namespace

// Reads the annotation signals of every data record and nothing else where the signals between them are long
// enough to skip; records whose signals are short are read whole, many at a time.
int readAnnotationList(FILE* f, edfhdrblock* hdr, int mode, AnnotationList& list, ReadShare* share)
{
    const int fd = fileno(f);
    const bool tolerant = hdr->options & EDFLIB_ACCEPT_DAMAGED;
    const int bytes = hdr->edf ? 2 : 3;
    // without the annotations only the time-keeping TAL is wanted: of every record in a discontinuous file,
    // else of the first
    const bool onsetsOnly = mode == EDFLIB_DO_NOT_READ_ANNOTATIONS;
    const long long records = onsetsOnly && !hdr->discontinuous ? std::min(hdr->datarecords, 1LL) : hdr->datarecords;
    const std::vector<Stretch> stretches = annotationStretches(hdr, onsetsOnly ? 1 : hdr->nr_annot_chns, bytes);
    const bool wholeRecords = stretches.size() == 1 && hdr->recordsize - stretches[0].length < kSkipAtLeast;
    const long long perRead =
        wholeRecords ? std::max<long long>(1, static_cast<long long>(kRecordsReadBytes) / hdr->recordsize) : 1;
    if (share) {
        if (wholeRecords && !onsetsOnly && !hdr->discontinuous && records >= kSharedAtLeastSpans * perRead) {
            const int shared = readShared(fd, hdr, mode, records, perRead, list, *share);
            if (shared != 0)
                return shared < 0 ? shared : 0;
            // read alone, from the start
            hdr->starttime_offset = 0;
        } else {
            share->close();
        }
    }
    std::unique_ptr<ReadBuffer> kept;
    char* buffer = nullptr;
    try {
        kept = std::make_unique<ReadBuffer>(
            wholeRecords ? static_cast<size_t>(std::min(perRead, std::max(records, 1LL)) * hdr->recordsize)
                         : static_cast<size_t>(stretches.back().from + stretches.back().length));
        buffer = kept->data();
        if (hdr->discontinuous)
            hdr->record_onsets.reserve(static_cast<size_t>(hdr->datarecords));
    } catch (...) {
        return EDFLIB_MALLOC_ERROR;
    }
    long long bufferFirst = 0, bufferRecords = 0;
    // A damaged part is either refused (strict) or skipped with one debug line (tolerant).
    const auto damaged = [&](long long r, int a, long long at, const char* value, int n, const char* reason) {
        char what[96];
        snprintf(what, sizeof(what), "annotation signal %d of data record %lld", a, r);
        if (!tolerant)
            return formatError(hdr, what, at, value, n, reason);
        hdr->damaged_tals++;
        qCDebug(lcRecords, "EDF ANNOTATION SKIPPED: %s at byte %lld: %s", what, at, reason);
        return 0;
    };
    long long previous = 0;
    // till a stretch is not in the page cache, nothing is asked of the disk
    bool fromDisk = false;
    // many records' stretches read at once from the page cache, where the records are many enough to pay for the
    // ring
    std::unique_ptr<CachedStretches> cached;
    if (!wholeRecords && records >= 256)
        cached = std::make_unique<CachedStretches>(fd, hdr, stretches);
    long long batchEnd = 0;
    const auto fromBatch = [&](long long r) {
        if (fromDisk || !cached || !cached->ready())
            return false;
        if (r >= batchEnd) {
            const long long tried = std::min(cached->perBatch(), records - r);
            const long long whole = cached->read(r, tried);
            // the first record not whole is read on its own, as it would be without the ring
            batchEnd = r + (whole == tried ? whole : whole + 1);
        }
        return cached->take(r, buffer);
    };
    std::vector<TalError> skipped;
    for (long long r = 0; r < records; r++) {
        const long long recordAt = hdr->hdrsize + r * hdr->recordsize;
        bool whole = true;
        if (wholeRecords && r >= bufferFirst + bufferRecords) {
            // a read cut short by the end of the file still gives the records it holds whole
            const long long want = std::min(perRead, records - r);
            bufferFirst = r;
            bufferRecords = static_cast<long long>(
                readUpTo(fd, recordAt, buffer, static_cast<size_t>(want * hdr->recordsize))
                / static_cast<size_t>(hdr->recordsize));
            whole = bufferRecords > 0;
        } else if (!wholeRecords && fromBatch(r)) {
            // read with the records about it
        } else if (!wholeRecords) {
            if (fromDisk && r % kAskAheadRecords == 0)
                askAhead(fd, hdr, stretches, r + kAskAheadRecords, std::min(records, r + 2 * kAskAheadRecords));
            for (const Stretch& s : stretches) {
                char* into = buffer + s.from;
                const auto n = static_cast<size_t>(s.length);
                if (!fromDisk && readCached(fd, recordAt + s.from, into, n))
                    continue;
                if (!fromDisk) {
                    fromDisk = true;
                    askAhead(fd, hdr, stretches, r, std::min(records, r + 2 * kAskAheadRecords));
                }
                whole = whole && readAt(fd, recordAt + s.from, into, n);
            }
        }
        if (!whole) {
            snprintf(hdr->error, sizeof(hdr->error), "data record %lld could not be read", r);
            return EDFLIB_FILE_READ_ERROR;
        }
        const char* rec = wholeRecords ? buffer + (r - bufferFirst) * hdr->recordsize : buffer;
        for (int a = 0; a < hdr->nr_annot_chns; a++) {
            const edf_signal_block& s = hdr->edfparam[hdr->annot_ch[a]];
            const char* sig = rec + s.buf_offset;
            const int len = s.smp_per_record * bytes;
            const long long sigAt = recordAt + s.buf_offset;
            bool skip = false;
            if (sig[len - 1] != 0) {
                if (const int err = damaged(r, a, sigAt + len - 1, sig + len - 1, 1, "last byte is not 0"))
                    return err;
            }
            if (a == 0) {
                long long value = 0;
                const long long expected = r == 0 ? 0 : previous + hdr->long_data_record_duration;
                const char* problem = timekeepingOnset(sig, len, value);
                if (!problem && r == 0 && (value < 0 || value >= EDFLIB_TIME_DIMENSION))
                    problem = "the first record's time-keeping onset is not within 0..1 s";
                if (!problem && r > 0) {
                    if (hdr->discontinuous ? value < expected : value != expected)
                        problem = hdr->discontinuous ? "time-keeping onset earlier than the previous record's end"
                                                     : "time-keeping onset does not follow the previous record";
                }
                if (problem) {
                    if (const int err = damaged(r, a, sigAt, sig, len < 20 ? len : 20, problem))
                        return err;
                    // time kept as if the record followed the one before
                    value = r == 0 ? 0 : expected;
                    skip = true;
                }
                if (r == 0)
                    hdr->starttime_offset = value;
                if (hdr->discontinuous)
                    hdr->record_onsets.push_back(value - hdr->starttime_offset);
                previous = value;
                if (mode == EDFLIB_DO_NOT_READ_ANNOTATIONS) {
                    // a discontinuous file still needs every record's onset
                    if (!hdr->discontinuous)
                        return 0;
                    break;
                }
            }
            if (skip)
                continue;
            bool outOfMemory = false;
            skipped.clear();
            const TalError e =
                parseAnnotationSignal(hdr, sig, len, a == 0, mode, list, outOfMemory, tolerant ? &skipped : nullptr);
            if (outOfMemory)
                return EDFLIB_MALLOC_ERROR;
            if (e.reason)
                skipped.push_back(e);
            for (const TalError& d : skipped) {
                const int from = d.at > 16 ? d.at - 16 : 0;
                if (const int err = damaged(r, a, sigAt + d.at, sig + from, d.at - from + 1, d.reason))
                    return err;
            }
        }
    }
    return 0;
}

// ---------------------------------------------------------------- writing

// Time-keeping TAL of record k into out (at least 40 bytes); returns its length without the zero.
int timekeepingTal(const edfhdrblock* hdr, long long k, char* out)
{
    const long long t = hdr->starttime_offset + k * hdr->long_data_record_duration;
    int n;
    if ((hdr->long_data_record_duration % EDFLIB_TIME_DIMENSION) || hdr->starttime_offset)
        n = snprintf(out, 40, "+%lld.%07lld", t / EDFLIB_TIME_DIMENSION, t % EDFLIB_TIME_DIMENSION);
    else
        n = snprintf(out, 40, "+%lld", t / EDFLIB_TIME_DIMENSION);
    out[n++] = 20;
    out[n++] = 20;
    out[n] = 0;
    return n;
}

namespace {

// Annotation TAL, onset and duration in microseconds (a negative duration: none).
std::string annotationTal(long long onsetUs, long long durationUs, const std::string& text)
{
    char buf[64];
    int n;
    if (onsetUs % 1000000)
        n = snprintf(buf, sizeof(buf), "+%lld.%06lld", onsetUs / 1000000, onsetUs % 1000000);
    else
        n = snprintf(buf, sizeof(buf), "+%lld", onsetUs / 1000000);
    std::string tal(buf, static_cast<size_t>(n));
    if (durationUs >= 0) {
        tal += '\x15';
        if (durationUs % 1000000)
            n = snprintf(buf, sizeof(buf), "%lld.%06lld", durationUs / 1000000, durationUs % 1000000);
        else
            n = snprintf(buf, sizeof(buf), "%lld", durationUs / 1000000);
        tal.append(buf, static_cast<size_t>(n));
    }
    tal += '\x14';
    tal += text;
    tal += '\x14';
    return tal;
}

} // namespace

// Longest text an annotation keeps: what fits one annotation signal beside the time-keeping TAL and the
// longest onset and duration, 40 bytes for the standard 120-byte signals.
int annotationTextLimit(const edfhdrblock* hdr)
{
    const int limit = hdr->annot_signal_bytes - 80;
    return limit < EDFLIB_MAX_ANNOTATION_LEN ? limit : EDFLIB_MAX_ANNOTATION_LEN;
}

// Packs pending annotations, oldest first, into the free bytes of one annotation signal; `used` grows.
// Returns how many of them went in.
size_t packAnnotations(const edfhdrblock* hdr, const std::deque<edf_write_annotation>& queue, size_t from,
                       char* slot, int& used, size_t most)
{
    const long long offsetUs = hdr->starttime_offset / 10;
    size_t q = from;
    while (q < queue.size() && q - from < most) {
        const edf_write_annotation& a = queue[q];
        const std::string tal = annotationTal(a.onset + offsetUs, a.duration, a.text);
        // each TAL is followed by a zero byte, and the signal's last byte stays zero
        if (used + static_cast<int>(tal.size()) + 1 > hdr->annot_signal_bytes)
            break;
        memcpy(slot + used, tal.data(), tal.size());
        used += static_cast<int>(tal.size()) + 1;
        q++;
    }
    return q - from;
}

namespace {

int queueAnnotation(int handle, long long onset, long long duration, const char* text)
{
    if (!validWriteHandle(handle) || onset < 0)
        return -1;
    auto* queue = write_annotationslist[handle];
    if (!queue || hdrlist[handle]->write_failed)
        return -1;
    edf_write_annotation a;
    a.onset = onset;
    a.duration = duration;
    const int len = utf8CutLength(text ? text : "", text ? static_cast<int>(strlen(text)) : 0,
                                  annotationTextLimit(hdrlist[handle]));
    try {
        a.text.assign(text ? text : "", static_cast<size_t>(len));
        edflib_clean_annotation_text(a.text.data(), len);
        queue->push_back(std::move(a));
    } catch (...) {
        return -1;
    }
    return 0;
}

// Converts Latin-1 to UTF-8 within the byte length of the source text (at most `limit` bytes).
std::string latin1ToUtf8(const char* text, int limit)
{
    std::string src(text ? text : "");
    if (src.size() > static_cast<size_t>(limit))
        src.resize(static_cast<size_t>(limit));
    const size_t len = src.size();
    std::string out;
    for (size_t i = 0; i < len && out.size() < len; i++) {
        const auto c = static_cast<unsigned char>(src[i]);
        if (c < 32 || (c >= 127 && c <= 159)) {
            out += '.';
        } else if (c >= 160) {
            if (len - out.size() >= 2) {
                out += static_cast<char>(192 + c / 64);
                out += static_cast<char>(c & 191);
            } else {
                out += ' ';
            }
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// An annotation still waiting for room: its TAL with the zero that ends it, and the record of its onset.
struct PendingTal
{
    std::string bytes;
    long long home;
};

// A TAL put into annotation signal `slot` (record x annotation signals + signal).
struct Placement
{
    long long slot;
    size_t tal;
};

// Puts TALs into the free bytes of annotation signals `width` bytes wide of which `used` are taken: each in
// the record of its onset, or the nearest later one with room, or else the nearest earlier one. `used` grows;
// the placements come back in slot order, each slot's in the order of its bytes; what found no room in `left`.
std::vector<Placement> placeTals(std::vector<int>& used, int width, long long records, int nsig,
                                 const std::vector<PendingTal>& tals, std::vector<size_t>& left)
{
    std::vector<size_t> order(tals.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return tals[a].home < tals[b].home; });
    std::vector<Placement> out;
    out.reserve(tals.size());
    std::deque<size_t> carry;
    const auto fill = [&](long long r) {
        for (int s = 0; s < nsig && !carry.empty(); s++) {
            const long long slot = r * nsig + s;
            int& u = used[static_cast<size_t>(slot)];
            while (!carry.empty() && u + static_cast<long long>(tals[carry.front()].bytes.size()) <= width) {
                out.push_back({slot, carry.front()});
                u += static_cast<int>(tals[carry.front()].bytes.size());
                carry.pop_front();
            }
        }
    };
    size_t next = 0;
    for (long long r = 0; r < records; r++) {
        while (next < order.size() && tals[order[next]].home <= r)
            carry.push_back(order[next++]);
        fill(r);
    }
    for (long long r = records - 1; r >= 0 && !carry.empty(); r--)
        fill(r);
    left.assign(carry.begin(), carry.end());
    std::stable_sort(out.begin(), out.end(), [](const Placement& a, const Placement& b) { return a.slot < b.slot; });
    return out;
}

// Writes each slot's placed TALs behind the bytes it already holds.
bool writePlaced(edfhdrblock* hdr, const std::vector<int>& usedBefore, const std::vector<Placement>& placed,
                 const std::vector<PendingTal>& tals)
{
    std::string bytes;
    for (size_t p = 0; p < placed.size();) {
        const long long slot = placed[p].slot;
        bytes.clear();
        for (; p < placed.size() && placed[p].slot == slot; p++)
            bytes += tals[placed[p].tal].bytes;
        const long long rec = slot / hdr->nr_annot_chns;
        const int sig = static_cast<int>(slot % hdr->nr_annot_chns);
        const long long pos = hdr->hdrsize + rec * hdr->recordsize + hdr->annot_block_offset
                              + static_cast<long long>(sig) * hdr->annot_signal_bytes
                              + usedBefore[static_cast<size_t>(slot)];
        if (!writeAt(hdr->file, pos, bytes.data(), bytes.size()))
            return false;
    }
    return true;
}

// The write-side layout that a rewrite changes, kept to be put back when it fails.
struct WriteLayout
{
    FILE* file;
    int annot_signal_bytes;
    int recordsize;
    int total_annot_bytes;
    int annot_block_offset;
    std::vector<int> wr_offset;
    size_t recbuf_size;

    explicit WriteLayout(const edfhdrblock* h)
        : file(h->file)
        , annot_signal_bytes(h->annot_signal_bytes)
        , recordsize(h->recordsize)
        , total_annot_bytes(h->total_annot_bytes)
        , annot_block_offset(h->annot_block_offset)
        , wr_offset(h->wr_offset)
        , recbuf_size(h->recbuf.size())
    {
    }
    void restore(edfhdrblock* h) const
    {
        h->file = file;
        h->annot_signal_bytes = annot_signal_bytes;
        h->recordsize = recordsize;
        h->total_annot_bytes = total_annot_bytes;
        h->annot_block_offset = annot_block_offset;
        h->wr_offset = wr_offset;
        h->recbuf.assign(recbuf_size, 0);
    }
};

// Copies the file with annotation signals `width` bytes wide, the placed TALs behind what each signal holds,
// and puts the copy in the file's place. The file itself is untouched until the copy is whole on disk, so a
// kill or a full disk on the way leaves it as it was. False (errno set) when the copy could not be made.
bool rewriteWider(edfhdrblock* hdr, int width, const std::vector<int>& usedBefore,
                  const std::vector<Placement>& placed, const std::vector<PendingTal>& tals)
{
    const WriteLayout old(hdr);
    const std::string tmp = std::string(hdr->path) + ".tmp";
    FILE* f = fopen(tmp.c_str(), "w+b");
    if (!f)
        return false;
    const auto fail = [&] {
        const int error = errno;
        fclose(f);
        unlink(tmp.c_str());
        old.restore(hdr);
        errno = error;
        return false;
    };
    // the file was opened for writing only
    struct Reading
    {
        int fd;
        ~Reading()
        {
            if (fd >= 0)
                close(fd);
        }
    } const reading{open(hdr->path, O_RDONLY)};
    const int oldFd = reading.fd;
    if (oldFd < 0)
        return fail();
    hdr->file = f;
    hdr->annot_signal_bytes = width;
    if (hdr->annotate_only ? copyHeaderWider(hdr, oldFd) : write_edf_header(hdr))
        return fail();
    const int nsig = hdr->nr_annot_chns;
    const int bytes = hdr->edf ? 2 : 3;
    const long long records = hdr->datarecords;
    const long long batch = std::max(1LL, (4LL << 20) / old.recordsize);
    std::vector<char> in, out;
    try {
        in.resize(static_cast<size_t>(std::min(batch, records) * old.recordsize));
        out.resize(static_cast<size_t>(std::min(batch, records) * hdr->recordsize));
    } catch (...) {
        errno = ENOMEM;
        return fail();
    }
    size_t p = 0;
    for (long long r0 = 0; r0 < records; r0 += batch) {
        const long long n = std::min(batch, records - r0);
        if (!readAt(oldFd, hdr->hdrsize + r0 * old.recordsize, in.data(), static_cast<size_t>(n * old.recordsize)))
            return fail();
        memset(out.data(), 0, static_cast<size_t>(n * hdr->recordsize));
        for (long long k = 0; k < n; k++) {
            const char* src = in.data() + k * old.recordsize;
            char* dst = out.data() + k * hdr->recordsize;
            for (int i = 0; i < hdr->edfsignals; i++)
                memcpy(dst + hdr->wr_offset[i], src + old.wr_offset[i],
                       static_cast<size_t>(hdr->edfparam[i].smp_per_record) * bytes);
            for (int s = 0; s < nsig; s++) {
                const long long slot = (r0 + k) * nsig + s;
                char* sig = dst + hdr->annot_block_offset + static_cast<size_t>(s) * width;
                memcpy(sig, src + old.annot_block_offset + static_cast<size_t>(s) * old.annot_signal_bytes,
                       static_cast<size_t>(old.annot_signal_bytes));
                size_t at = static_cast<size_t>(usedBefore[static_cast<size_t>(slot)]);
                for (; p < placed.size() && placed[p].slot == slot; p++) {
                    const std::string& tal = tals[placed[p].tal].bytes;
                    memcpy(sig + at, tal.data(), tal.size());
                    at += tal.size();
                }
            }
        }
        if (!writeAt(f, hdr->hdrsize + r0 * hdr->recordsize, out.data(), static_cast<size_t>(n * hdr->recordsize)))
            return fail();
    }
    std::string count = std::to_string(records);
    padTo(count, 8);
    if (records < 100000000LL && !writeAt(f, 236, count.data(), 8))
        return fail();
    if (fflush(f) || fsync(fileno(f)) || rename(tmp.c_str(), hdr->path))
        return fail();
    // the folder's entry too, so that the new file is what a crash leaves
    const std::string path(hdr->path);
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int dirFd = open(folder.c_str(), O_RDONLY);
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
    fclose(old.file);
    return true;
}

} // namespace

// Stores the annotations still waiting for room: in the free bytes of the records written, or, when those do
// not hold them all and `mayRewrite`, in a copy of the file with annotation signals wide enough for all of
// them. The recording keeps exactly its records either way. Returns how many are still waiting (no room, or
// a failed write with errno set).
size_t storePending(edfhdrblock* hdr, std::deque<edf_write_annotation>& queue, bool mayRewrite)
{
    const int nsig = hdr->nr_annot_chns;
    const long long records = hdr->datarecords;
    if (queue.empty() || !records || static_cast<long long>(hdr->annot_used.size()) < records * nsig)
        return queue.size();
    const long long offsetUs = hdr->starttime_offset / 10;
    const long long durationUs = hdr->long_data_record_duration / 10;
    std::vector<PendingTal> tals;
    long long need = 0;
    size_t longest = 0;
    try {
        tals.reserve(queue.size());
        for (const edf_write_annotation& a : queue) {
            long long home = durationUs > 0 ? a.onset / durationUs : 0;
            tals.push_back({annotationTal(a.onset + offsetUs, a.duration, a.text) + '\0', std::min(home, records - 1)});
            need += static_cast<long long>(tals.back().bytes.size());
            longest = std::max(longest, tals.back().bytes.size());
        }
    } catch (...) {
        errno = ENOMEM;
        return queue.size();
    }
    const std::vector<int> usedBefore(hdr->annot_used.begin(), hdr->annot_used.begin() + records * nsig);
    std::vector<int> used = usedBefore;
    std::vector<size_t> left;
    std::vector<Placement> placed = placeTals(used, hdr->annot_signal_bytes, records, nsig, tals, left);

    if (!left.empty() && mayRewrite && !hdr->rewrite_failed) {
        // wide enough on average for every annotation, plus the longest TAL that a signal may leave unused
        const long long slots = records * nsig;
        long long taken = 0;
        for (int u : usedBefore)
            taken += u;
        const int bytes = hdr->edf ? 2 : 3;
        const long long ordinary = hdr->recordsize - hdr->total_annot_bytes;
        const long long limit = hdr->edf ? kEdfMaxRecordSize : kBdfMaxRecordSize;
        long long width = std::max<long long>(hdr->annot_signal_bytes,
                                              (taken + need + slots - 1) / slots + static_cast<long long>(longest));
        width = (width + bytes - 1) / bytes * bytes;
        if (ordinary + width * nsig <= limit) {
            std::vector<int> wide = usedBefore;
            std::vector<size_t> wideLeft;
            const std::vector<Placement> widePlaced =
                placeTals(wide, static_cast<int>(width), records, nsig, tals, wideLeft);
            if (wideLeft.empty() && rewriteWider(hdr, static_cast<int>(width), usedBefore, widePlaced, tals)) {
                std::copy(wide.begin(), wide.end(), hdr->annot_used.begin());
                queue.clear();
                return 0;
            }
        } else {
            errno = EFBIG;
        }
        hdr->rewrite_failed = 1;
    }

    const int error = errno;
    if (!writePlaced(hdr, usedBefore, placed, tals))
        return queue.size();
    std::copy(used.begin(), used.end(), hdr->annot_used.begin());
    std::deque<edf_write_annotation> rest;
    std::sort(left.begin(), left.end());
    for (size_t i : left)
        rest.push_back(std::move(queue[i]));
    queue = std::move(rest);
    errno = error;
    return queue.size();
}

} // namespace edflib

using namespace edflib;

extern "C" {

int edf_store_pending_annotations(int handle)
{
    if (!validWriteHandle(handle))
        return -1;
    edfhdrblock* hdr = hdrlist[handle];
    std::deque<edf_write_annotation>& queue = *write_annotationslist[handle];
    // a file of annotations alone gives them records of their own at the close
    if (!hdr->edfsignals)
        return 0;
    writeBehind(hdr); // the annotations go into records on disk
    if (hdr->write_failed)
        return static_cast<int>(std::min<size_t>(queue.size(), 2147483647));
    // a record half written keeps the layout it was begun with
    const size_t left = storePending(hdr, queue, hdr->signal_write_sequence_pos == 0);
    return static_cast<int>(std::min<size_t>(left, 2147483647));
}

int edfwrite_annotation_utf8_hr(int handle, long long onset, long long duration, const char* description)
{
    return queueAnnotation(handle, onset, duration, description);
}

int edfwrite_annotation_utf8(int handle, long long onset, long long duration, const char* description)
{
    return queueAnnotation(handle, onset * 100, duration > 0 ? duration * 100 : duration, description);
}

int edfwrite_annotation_latin1_hr(int handle, long long onset, long long duration, const char* description)
{
    if (!validWriteHandle(handle))
        return -1;
    const std::string text = latin1ToUtf8(description, annotationTextLimit(hdrlist[handle]));
    return queueAnnotation(handle, onset, duration, text.c_str());
}

int edfwrite_annotation_latin1(int handle, long long onset, long long duration, const char* description)
{
    if (!validWriteHandle(handle))
        return -1;
    const std::string text = latin1ToUtf8(description, annotationTextLimit(hdrlist[handle]));
    return queueAnnotation(handle, onset * 100, duration > 0 ? duration * 100 : duration, text.c_str());
}

} // extern "C"
