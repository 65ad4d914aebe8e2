/*
 * Keeps a fixed table of open EDF and BDF files, whose index is the handle the C interface works
 * with, and opens, configures, describes and closes those files. An open checks the file and
 * builds its header block before the file enters the table under a lock; from then on the table
 * owns the block, the stream and the annotation containers. The setters change a written file
 * until its first data record is complete. Closing a written file finishes a half-written record,
 * places the queued annotations, puts the record count into the header and frees the slot.
 * Appending a silent record works on a closed file and takes no slot.
 */
#include "records/edflib_p.h"
#include "records/edfsampleconversion_p.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include <unistd.h>

namespace edflib {

// Indexed by handle, and a null entry means a free slot. The two annotation arrays below use the
// same index and are set and cleared together with this one.
edfhdrblock* hdrlist[EDFLIB_MAXFILES];
// Equals the number of occupied slots; claimSlot and freeHandle change it under tableLock().
int edf_files_open = 0;
// Set for files opened for reading, null for those opened for writing.
AnnotationList* annotationslist[EDFLIB_MAXFILES];
// Annotations waiting to be stored in a file opened for writing; null for a file opened for
// reading.
std::deque<edf_write_annotation>* write_annotationslist[EDFLIB_MAXFILES];

bool validReadHandle(int handle)
{
    // The range tests come first, so a stray handle is not used as an index.
    return handle >= 0 && handle < EDFLIB_MAXFILES && hdrlist[handle] && !hdrlist[handle]->writemode;
}

bool validWriteHandle(int handle)
{
    return handle >= 0 && handle < EDFLIB_MAXFILES && hdrlist[handle] && hdrlist[handle]->writemode;
}

// A file shortened by another program gives a short count, never a fault.
size_t readUpTo(int fd, long long pos, char* data, size_t n)
{
    // A read can return fewer bytes than asked before the end of the file, so the loop goes on
    // until n bytes are there. The end of the file and an error both stop it, and the bytes read
    // so far still count.
    size_t got = 0;
    while (got < n) {
        // pread takes its own offset and leaves the position of the descriptor where it was.
        const ssize_t done = pread(fd, data + got, n - got, static_cast<off_t>(pos) + static_cast<off_t>(got));
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            break;
        got += static_cast<size_t>(done);
    }
    return got;
}

// All or nothing: a short read counts as failure, though data may then be partly overwritten.
bool readAt(int fd, long long pos, char* data, size_t n) { return readUpTo(fd, pos, data, n) == n; }

// Writes to the descriptor beneath f, past the stdio buffer, and goes on until all n bytes are
// out. On false, errno holds the reason and a first part may already be in the file.
bool writeAt(FILE* f, long long pos, const char* data, size_t n)
{
    const int fd = fileno(f);
    while (n > 0) {
        const ssize_t done = pwrite(fd, data, n, static_cast<off_t>(pos));
        if (done < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // No progress and no error would repeat without end, so it is reported as a full disk.
        if (done == 0) {
            errno = ENOSPC;
            return false;
        }
        // After a partial write the rest follows on: of 8 bytes for offset 236 with 3 written, the
        // next round writes 5 at 239.
        data += done;
        n -= static_cast<size_t>(done);
        pos += done;
    }
    return true;
}

} // namespace edflib

using namespace edflib;

namespace {

// Setters are refused once the first data record is complete.
edfhdrblock* setterBlock(int handle)
{
    if (!validWriteHandle(handle))
        return nullptr;
    edfhdrblock* hdr = hdrlist[handle];
    // A file opened by edfopen_file_for_annotations has at least one record from the start, so the
    // setters refuse it altogether.
    if (hdr->datarecords)
        return nullptr;
    return hdr;
}

// On the writing side edfsignals counts the ordinary signals without the annotation signals, so
// those cannot be reached through this index. Null stands for a bad handle, a bad index or a file
// that already has a record.
edf_signal_block* setterSignal(int handle, int edfsignal)
{
    edfhdrblock* hdr = setterBlock(handle);
    if (!hdr || edfsignal < 0 || edfsignal >= hdr->edfsignals)
        return nullptr;
    return &hdr->edfparam[edfsignal];
}

// The table of open files is entered and left under this lock: a record may be opened on a worker thread (the
// record page reads one while it makes its widgets) while another is opened or closed elsewhere.
std::mutex& tableLock()
{
    // A local static is built on first use, and the language makes that safe between threads. The
    // mutex is not recursive: code that holds it must call pathOpenLocked, since pathOpen would
    // lock it again.
    static std::mutex lock;
    return lock;
}

// The caller holds tableLock(). A freed slot is given out again, so an old handle may later stand
// for another file.
int lowestFreeSlot()
{
    for (int i = 0; i < EDFLIB_MAXFILES; i++)
        if (!hdrlist[i])
            return i;
    return -1;
}

// The caller holds tableLock(). The comparison is of the path text as it was given at opening.
bool pathOpenLocked(const char* path)
{
    for (auto* h : hdrlist)
        if (h && !strcmp(path, h->path))
            return true;
    return false;
}

// The answer can be out of date once the lock is released, so the opens use it for an early
// refusal and claimSlot asks again.
bool pathOpen(const char* path)
{
    const std::lock_guard<std::mutex> lock(tableLock());
    return pathOpenLocked(path);
}

int filesOpen()
{
    const std::lock_guard<std::mutex> lock(tableLock());
    return edf_files_open;
}

// Enters an opened file into the table: its handle, or -1 where the table filled or the path was opened meanwhile.
int claimSlot(edfhdrblock* hdr, const char* path, AnnotationList* annotations,
              std::deque<edf_write_annotation>* queue)
{
    const std::lock_guard<std::mutex> lock(tableLock());
    // This test and the taking of the slot share one hold of the lock; otherwise two threads
    // opening the same path could both get through.
    if (pathOpenLocked(path))
        return -1;
    const int handle = lowestFreeSlot();
    if (handle < 0)
        return -1;
    // From here the table owns all three pointers, and freeHandle deletes them. On -1 nothing has
    // been taken and the caller still has to release them.
    hdrlist[handle] = hdr;
    annotationslist[handle] = annotations;
    write_annotationslist[handle] = queue;
    edf_files_open++;
    return handle;
}

// Enters a file opened for writing into the table: its handle; where the table filled or the path was opened
// meanwhile, the file is let go and the error given.
int claimWriterSlot(edfhdrblock* hdr, const char* path, FILE* f, std::deque<edf_write_annotation>* queue)
{
    const int handle = claimSlot(hdr, path, nullptr, queue);
    if (handle >= 0)
        return handle;
    // The caller hands over f, hdr and queue in either case and must not touch them after an
    // error.
    fclose(f);
    delete hdr;
    delete queue;
    // claimSlot gives -1 for both causes, so the path is looked up again to tell them apart.
    return pathOpen(path) ? EDFLIB_FILE_ALREADY_OPENED : EDFLIB_MAXFILES_REACHED;
}

// dst needs room for limit + 1 bytes, and a null src gives an empty string. The limit is applied
// before the trimming: with a limit of 8, " abcdefgh" is first cut to " abcdefg" and ends as
// "abcdefg".
void copyTrimmed(char* dst, const char* src, int limit)
{
    // at most `limit` bytes, then leading and trailing spaces removed
    int len = 0;
    if (src)
        while (len < limit && src[len])
            len++;
    // For "  uV  " len is 6, start moves to 2 and end back to 4, which leaves "uV". A text of
    // spaces alone stops with start equal to end and becomes empty.
    int start = 0;
    while (start < len && src[start] == ' ')
        start++;
    int end = len;
    while (end > start && src[end - 1] == ' ')
        end--;
    memcpy(dst, src + start, end - start);
    dst[end - start] = 0;
}

// The slot must be in range and occupied, because the count of open files goes down without a
// further test. The caller must not hold tableLock().
void freeHandle(int handle)
{
    const std::lock_guard<std::mutex> lock(tableLock());
    edfhdrblock* hdr = hdrlist[handle];
    // edfclose_file closes a written file itself to learn the result, and sets the pointer to null
    // so that it is not closed a second time here.
    if (hdr && hdr->file)
        fclose(hdr->file);
    delete hdr;
    hdrlist[handle] = nullptr;
    delete annotationslist[handle];
    annotationslist[handle] = nullptr;
    delete write_annotationslist[handle];
    write_annotationslist[handle] = nullptr;
    edf_files_open--;
}

// What the caller learns of a file opened for reading; the ordinary signals are numbered without the annotation
// signals.
void describeFile(edf_hdr_struct* edfhdr, edfhdrblock* hdr, int handle, size_t annotations)
{
    // Fields not set below keep the zeros the caller put there, so edfhdr must have been cleared
    // first.
    edfhdr->handle = handle;
    if (hdr->edf)
        edfhdr->file_type = hdr->edfplus ? EDFLIB_FILETYPE_EDFPLUS : EDFLIB_FILETYPE_EDF;
    else
        edfhdr->file_type = hdr->bdfplus ? EDFLIB_FILETYPE_BDFPLUS : EDFLIB_FILETYPE_BDF;
    edfhdr->signal_count = hdr->edfsignals - hdr->nr_annot_chns;
    // Durations are whole numbers in units of which EDFLIB_TIME_DIMENSION make one second.
    edfhdr->total_duration = hdr->long_data_record_duration * hdr->datarecords;
    edfhdr->start_day = hdr->startdate_day;
    edfhdr->start_month = hdr->startdate_month;
    edfhdr->start_year = hdr->startdate_year;
    edfhdr->start_hour = hdr->starttime_hour;
    edfhdr->start_minute = hdr->starttime_minute;
    edfhdr->start_second = hdr->starttime_second;
    edfhdr->datarecord_duration = hdr->long_data_record_duration;
    edfhdr->datarecord_count = hdr->datarecords;
    edfhdr->unfinished = hdr->unfinished;
    edfhdr->discontinuous = hdr->discontinuous;
    edfhdr->damaged_tals = hdr->damaged_tals;
    edfhdr->damaged_header = hdr->damaged_header;
    if (hdr->damaged_header)
        edflib_strlcpy(edfhdr->error_text, hdr->error, sizeof(edfhdr->error_text));
    edfhdr->trailing_bytes = hdr->trailing_bytes;
    edfhdr->declared_datarecord_count = hdr->declared_datarecords;
    const bool plus = hdr->edfplus || hdr->bdfplus;
    if (plus) {
        edfhdr->start_subsecond = hdr->starttime_offset;
        edfhdr->annotation_count = static_cast<long long>(annotations);
    }
    // The caller gets either the separate EDF+ fields or the two whole texts, patient and
    // recording; the group not filled stays empty. A plus file with plain_fields set gets the
    // whole texts.
    if (plus && !hdr->plain_fields) {
        edflib_strlcpy(edfhdr->patientcode, hdr->plus_patientcode, sizeof(edfhdr->patientcode));
        edflib_strlcpy(edfhdr->gender, hdr->plus_gender, sizeof(edfhdr->gender));
        edflib_strlcpy(edfhdr->sex, hdr->plus_gender, sizeof(edfhdr->sex));
        edflib_strlcpy(edfhdr->birthdate, hdr->plus_birthdate, sizeof(edfhdr->birthdate));
        edfhdr->birth_day = hdr->plus_birthdate_day;
        edfhdr->birth_month = hdr->plus_birthdate_month;
        edfhdr->birth_year = hdr->plus_birthdate_year;
        edflib_strlcpy(edfhdr->patientname, hdr->plus_patient_name, sizeof(edfhdr->patientname));
        edflib_strlcpy(edfhdr->patient_additional, hdr->plus_patient_additional,
                       sizeof(edfhdr->patient_additional));
        edflib_strlcpy(edfhdr->admincode, hdr->plus_admincode, sizeof(edfhdr->admincode));
        edflib_strlcpy(edfhdr->technician, hdr->plus_technician, sizeof(edfhdr->technician));
        edflib_strlcpy(edfhdr->equipment, hdr->plus_equipment, sizeof(edfhdr->equipment));
        edflib_strlcpy(edfhdr->recording_additional, hdr->plus_recording_additional,
                       sizeof(edfhdr->recording_additional));
    } else {
        edflib_strlcpy(edfhdr->patient, hdr->patient, sizeof(edfhdr->patient));
        edflib_strlcpy(edfhdr->recording, hdr->recording, sizeof(edfhdr->recording));
    }

    // i runs over the signals as stored in the file, j over those the caller sees.
    int j = 0;
    for (int i = 0; i < hdr->edfsignals; i++) {
        const edf_signal_block& s = hdr->edfparam[i];
        if (s.annotation)
            continue;
        // Leads from the caller's signal number back to the one in the file. With an annotation
        // signal at 1 between ordinary signals 0 and 2, entry 0 becomes 0 and entry 1 becomes 2.
        hdr->mapped_signals[j] = i;
        edf_signal_info& info = edfhdr->signalparam[j];
        edflib_strlcpy(info.label, s.label, sizeof(info.label));
        info.samples_in_file = static_cast<long long>(s.smp_per_record) * hdr->datarecords;
        info.physical_maximum = s.phys_max;
        info.physical_minimum = s.phys_min;
        info.digital_maximum = s.dig_max;
        info.digital_minimum = s.dig_min;
        info.samples_per_record = s.smp_per_record;
        edflib_strlcpy(info.physical_dimension, s.physdimension, sizeof(info.physical_dimension));
        edflib_strlcpy(info.prefilter, s.prefilter, sizeof(info.prefilter));
        edflib_strlcpy(info.transducer, s.transducer, sizeof(info.transducer));
        j++;
    }
}

} // namespace

// ---------------------------------------------------------------- general

extern "C" {

int edflib_version(void) { return EDFLIB_VERSION; }

int edflib_is_file_used(const char* path)
{
    if (!path)
        return 0;
    return pathOpen(path) ? 1 : 0;
}

int edflib_get_number_of_open_files(void) { return filesOpen(); }

// Finds the handle of the n-th occupied slot, counting from 0: with slots 0 and 2 in use, file
// number 1 gives handle 2. The numbers can shift when a file is opened or closed, while the
// handles stay.
int edflib_get_handle(int file_number)
{
    if (file_number < 0)
        return -1;
    int n = 0;
    for (int i = 0; i < EDFLIB_MAXFILES; i++) {
        if (hdrlist[i]) {
            if (n == file_number)
                return i;
            n++;
        }
    }
    return -1;
}

// ---------------------------------------------------------------- reading

int edfopen_file_readonly(const char* path, struct edf_hdr_struct* edfhdr, int read_annotations)
{
    // With no options set, a discontinuous file is refused.
    return edfopen_file_readonly_ext(path, edfhdr, read_annotations, 0);
}

int edfopen_file_readonly_ext(const char* path, struct edf_hdr_struct* edfhdr, int read_annotations, int options)
{
    return edfopen_file_readonly_shared(path, edfhdr, read_annotations, options, nullptr);
}

// The C++ linkage is stated because the function stands inside the extern "C" block and takes a
// C++ type. It returns 0 with the handle in edfhdr, or -1 with the error code in edfhdr->file_type
// and, for some errors, a text in error_text.
extern "C++" int edfopen_file_readonly_shared(const char* path, struct edf_hdr_struct* edfhdr, int read_annotations,
                                              int options, edflib::ReadShare* share)
{
    if (!edfhdr)
        return -1;
    memset(edfhdr, 0, sizeof(struct edf_hdr_struct));
    edfhdr->handle = -1;
    // Fills in the error but releases nothing: each branch below first closes and deletes what it
    // has acquired.
    const auto fail = [edfhdr](int code, const char* text = nullptr) {
        edfhdr->file_type = code;
        edfhdr->handle = -1;
        if (text)
            edflib_strlcpy(edfhdr->error_text, text, sizeof(edfhdr->error_text));
        return -1;
    };
    if (read_annotations < 0 || read_annotations > 2)
        return fail(EDFLIB_INVALID_READ_ANNOTS_VALUE);
    // An early refusal before any work is done; claimSlot decides later, under the lock.
    if (filesOpen() >= EDFLIB_MAXFILES)
        return fail(EDFLIB_MAXFILES_REACHED);
    if (!path || pathOpen(path))
        return fail(path ? EDFLIB_FILE_ALREADY_OPENED : EDFLIB_NO_SUCH_FILE_OR_DIRECTORY);
    FILE* f = fopen(path, "rb");
    if (!f)
        return fail(EDFLIB_NO_SUCH_FILE_OR_DIRECTORY);

    auto* hdr = new (std::nothrow) edfhdrblock;
    if (!hdr) {
        fclose(f);
        return fail(EDFLIB_MALLOC_ERROR);
    }
    hdr->options = options;
    int err = check_edf_file(f, hdr, options);
    if (err) {
        fclose(f);
        // The text lives inside hdr, so it is copied before hdr is deleted.
        std::string text(hdr->error);
        delete hdr;
        return fail(err, text.c_str());
    }
    if (hdr->discontinuous && !(options & EDFLIB_ACCEPT_DISCONTINUOUS)) {
        fclose(f);
        delete hdr;
        return fail(EDFLIB_FILE_IS_DISCONTINUOUS, "reserved field at byte 192 says the file is discontinuous");
    }
    hdr->file = f;
    hdr->writemode = 0;

    auto* list = new (std::nothrow) AnnotationList;
    if (!list) {
        fclose(f);
        delete hdr;
        return fail(EDFLIB_MALLOC_ERROR);
    }
    const bool plus = hdr->edfplus || hdr->bdfplus;
    // A plain EDF or BDF file has no annotation signals to read and keeps an empty list.
    if (plus) {
        err = readAnnotationList(f, hdr, read_annotations, *list, share);
        if (err) {
            fclose(f);
            std::string text(err == EDFLIB_MALLOC_ERROR ? "out of memory while reading the annotations" : hdr->error);
            delete hdr;
            delete list;
            return fail(EDFLIB_FILE_CONTAINS_FORMAT_ERRORS, text.c_str());
        }
    }

    edflib_strlcpy(hdr->path, path, sizeof(hdr->path));
    // Entering the table comes after everything that can refuse the file, so other threads do not
    // find a half-read one. Up to a valid handle, f, hdr and list belong to this function.
    const int handle = claimSlot(hdr, path, list, nullptr);
    if (handle < 0) {
        fclose(f);
        delete hdr;
        delete list;
        return fail(pathOpen(path) ? EDFLIB_FILE_ALREADY_OPENED : EDFLIB_MAXFILES_REACHED);
    }

    describeFile(edfhdr, hdr, handle, list->size());
    return 0;
}

// Gives the start of a record in the time units of the record duration. Record 3 of a continuous
// file with one-second records starts at three times EDFLIB_TIME_DIMENSION.
int edf_get_datarecord_onset(int handle, long long record, long long* onset)
{
    if (!onset || !validReadHandle(handle))
        return -1;
    const edfhdrblock* hdr = hdrlist[handle];
    if (record < 0 || record >= hdr->datarecords)
        return -1;
    // Records of a discontinuous file start at the times found in the file. One without such an
    // entry falls back to its number times the duration.
    if (hdr->discontinuous && static_cast<size_t>(record) < hdr->record_onsets.size())
        *onset = hdr->record_onsets[static_cast<size_t>(record)];
    else
        *onset = record * hdr->long_data_record_duration;
    return 0;
}

int edf_get_annotation(int handle, int n, struct edf_annotation_struct* annot)
{
    if (!annot)
        return -1;
    // Cleared before the handle is checked, so a refused call leaves zeros and no old annotation
    // in the struct.
    memset(annot, 0, sizeof(struct edf_annotation_struct));
    if (!validReadHandle(handle) || !annotationslist[handle])
        return -1;
    const AnnotationList& list = *annotationslist[handle];
    if (n < 0 || static_cast<size_t>(n) >= list.size())
        return -1;
    list.get(static_cast<size_t>(n), *annot);
    return 0;
}

// ---------------------------------------------------------------- writing

int edfopen_file_writeonly(const char* path, int filetype, int number_of_signals)
{
    if (filetype != EDFLIB_FILETYPE_EDFPLUS && filetype != EDFLIB_FILETYPE_BDFPLUS)
        return EDFLIB_FILETYPE_ERROR;
    if (filesOpen() >= EDFLIB_MAXFILES)
        return EDFLIB_MAXFILES_REACHED;
    if (!path)
        return EDFLIB_NO_SUCH_FILE_OR_DIRECTORY;
    if (pathOpen(path))
        return EDFLIB_FILE_ALREADY_OPENED;
    // every written file carries at least one annotation signal, and a reader takes 640 signals in all
    if (number_of_signals < 0 || number_of_signals > EDFLIB_MAXSIGNALS - 1)
        return EDFLIB_NUMBER_OF_SIGNALS_INVALID;

    auto* hdr = new (std::nothrow) edfhdrblock;
    if (!hdr)
        return EDFLIB_MALLOC_ERROR;
    // Growing the vector can throw, and the exception is turned into an error code before it can
    // leave through the C interface.
    try {
        hdr->edfparam.assign(static_cast<size_t>(number_of_signals), edf_signal_block{});
    } catch (...) {
        delete hdr;
        return EDFLIB_MALLOC_ERROR;
    }
    auto* queue = new (std::nothrow) std::deque<edf_write_annotation>;
    if (!queue) {
        delete hdr;
        return EDFLIB_MALLOC_ERROR;
    }
    // Opening with "wb" empties an existing file, so the refusals and allocations above come
    // first.
    FILE* f = fopen(path, "wb");
    if (!f) {
        delete hdr;
        delete queue;
        return EDFLIB_NO_SUCH_FILE_OR_DIRECTORY;
    }
    hdr->file = f;
    hdr->writemode = 1;
    edflib_strlcpy(hdr->path, path, sizeof(hdr->path));
    hdr->edfsignals = number_of_signals;
    if (filetype == EDFLIB_FILETYPE_EDFPLUS) {
        hdr->edf = 1;
        hdr->edfplus = 1;
    } else {
        hdr->bdf = 1;
        hdr->bdfplus = 1;
    }
    // Defaults until the setters change them: records of one second and one annotation signal.
    hdr->long_data_record_duration = EDFLIB_TIME_DIMENSION;
    hdr->data_record_duration = 1.0;
    hdr->nr_annot_chns = 1;
    // Position 0 puts the annotation signals behind the ordinary ones, 1 in the middle and 2 in
    // front; edfopen_file_for_annotations works the same numbers out from an existing file.
    hdr->annot_chan_idx_pos = 0;
    return claimWriterSlot(hdr, path, f, queue);
}

int edfopen_file_writeonly_with_params(const char* path, int filetype, int number_of_signals, int samplefrequency,
                                       double phys_max, const char* phys_dim)
{
    const int handle = edfopen_file_writeonly(path, filetype, number_of_signals);
    // An error code is passed on as it is, and a file of annotations alone has no signals to set
    // up.
    if (handle < 0 || number_of_signals <= 0)
        return handle;
    const bool edf = filetype == EDFLIB_FILETYPE_EDFPLUS;
    for (int i = 0; i < number_of_signals; i++) {
        char label[32];
        snprintf(label, sizeof(label), "chan. %i", i + 1);
        // Each signal gets a physical range symmetric about zero and the full digital range, 16
        // bits for EDF+ and 24 bits for BDF+. Labels count from 1, so signal 0 is "chan. 1".
        if (edf_set_samplefrequency(handle, i, samplefrequency) || edf_set_physical_maximum(handle, i, phys_max)
            || edf_set_physical_minimum(handle, i, -phys_max) || edf_set_physical_dimension(handle, i, phys_dim)
            || edf_set_label(handle, i, label) || edf_set_digital_maximum(handle, i, edf ? 32767 : 8388607)
            || edf_set_digital_minimum(handle, i, edf ? -32768 : -8388608)) {
            // One refused setting, such as a sample frequency below 1, gives up the whole file,
            // and the handle is no longer valid.
            edfclose_file(handle);
            return -1;
        }
    }
    return handle;
}

// Opens a finished file in place so that annotations can go into the room left in its annotation
// signals. What check_edf_file read is rearranged into the form the writing side uses, and how
// full each annotation signal is gets measured.
int edfopen_file_for_annotations(const char* path)
{
    if (filesOpen() >= EDFLIB_MAXFILES)
        return EDFLIB_MAXFILES_REACHED;
    if (!path)
        return EDFLIB_NO_SUCH_FILE_OR_DIRECTORY;
    if (pathOpen(path))
        return EDFLIB_FILE_ALREADY_OPENED;
    // "r+b" keeps the contents and needs the file to exist.
    FILE* f = fopen(path, "r+b");
    if (!f)
        return EDFLIB_NO_SUCH_FILE_OR_DIRECTORY;
    auto* hdr = new (std::nothrow) edfhdrblock;
    auto* queue = new (std::nothrow) std::deque<edf_write_annotation>;
    // Also serves when one of the two allocations failed, as deleting a null pointer does nothing.
    const auto fail = [&](int code) {
        fclose(f);
        delete hdr;
        delete queue;
        return code;
    };
    if (!hdr || !queue)
        return fail(EDFLIB_MALLOC_ERROR);
    if (const int err = check_edf_file(f, hdr, 0))
        return fail(err);
    // a continuous EDF+ or BDF+ file with at least one whole record and one ordinary signal
    if (!(hdr->edfplus || hdr->bdfplus) || hdr->discontinuous || !hdr->nr_annot_chns || hdr->datarecords < 1
        || hdr->edfsignals <= hdr->nr_annot_chns)
        return fail(EDFLIB_FILETYPE_ERROR);
    try {
        AnnotationList none;
        // checks every time-keeping TAL, and takes the sub-second start from the first
        if (readAnnotationList(f, hdr, EDFLIB_READ_ALL_ANNOTATIONS, none))
            return fail(EDFLIB_FILE_CONTAINS_FORMAT_ERRORS);
    } catch (...) {
        return fail(EDFLIB_MALLOC_ERROR);
    }

    // the write side's layout: the annotation signals as one group of one width
    const int nsig = hdr->nr_annot_chns;
    const int ordinary = hdr->edfsignals - nsig;
    const int first = hdr->annot_ch[0];
    const int bytes = hdr->edf ? 2 : 3;
    // Width in bytes: samples per record times bytes per sample, so 40 samples take 80 bytes in
    // EDF+ and 120 in BDF+.
    const int width = hdr->edfparam[first].smp_per_record * bytes;
    // The annotation signals must stand side by side with equal widths, because the writing side
    // keeps one width and one offset for them all.
    for (int a = 1; a < nsig; a++)
        if (hdr->annot_ch[a] != first + a || hdr->edfparam[hdr->annot_ch[a]].smp_per_record * bytes != width)
            return fail(EDFLIB_FILETYPE_ERROR);
    // With 5 ordinary signals, a first annotation signal at 5 gives position 0, at 0 gives 2 and
    // at 2 gives 1; another place is refused. The order of the tests matters for a single ordinary
    // signal, where ordinary / 2 is also 0 and the front position wins.
    if (first == ordinary)
        hdr->annot_chan_idx_pos = 0;
    else if (first == 0)
        hdr->annot_chan_idx_pos = 2;
    else if (first == ordinary / 2)
        hdr->annot_chan_idx_pos = 1;
    else
        return fail(EDFLIB_FILETYPE_ERROR);
    std::vector<edf_signal_block> signals;
    try {
        // Keeps the ordinary signals in their order. The annotation signals are from here on
        // described by their count, width and total size alone.
        for (int i = 0; i < hdr->edfsignals; i++)
            if (i < first || i >= first + nsig)
                signals.push_back(hdr->edfparam[static_cast<size_t>(i)]);
        hdr->edfparam = std::move(signals);
        hdr->edfsignals = ordinary;
        hdr->annot_signal_bytes = width;
        hdr->total_annot_bytes = nsig * width;
        // The signal list and the annotation sizes are replaced before the layout is worked out
        // from hdr; the loop below relies on the resulting offsets.
        layoutRecord(hdr);
        // what each annotation signal of every record holds: up to its last TAL and the zero after it
        std::vector<char> block(static_cast<size_t>(hdr->total_annot_bytes));
        // One entry per annotation signal and record, at r * nsig + a: with 2 annotation signals,
        // signal 1 of record 3 is entry 7.
        hdr->annot_used.resize(static_cast<size_t>(hdr->datarecords * nsig));
        for (long long r = 0; r < hdr->datarecords; r++) {
            // Reads just the annotation bytes of record r, not its samples.
            if (!readAt(fileno(f), hdr->hdrsize + r * hdr->recordsize + hdr->annot_block_offset, block.data(),
                        block.size()))
                return fail(EDFLIB_FILE_READ_ERROR);
            for (int a = 0; a < nsig; a++) {
                const char* slot = block.data() + static_cast<size_t>(a) * width;
                // Searches backwards for the last byte that is not zero.
                int last = width - 1;
                while (last >= 0 && !slot[last])
                    last--;
                // last is an index, so last + 1 bytes hold content and one more is the closing
                // zero. With a width of 120, a last byte at 40 gives 42 used; one at 119 would
                // give 121 and is held to 120. A signal of zeros alone counts as unused.
                hdr->annot_used[static_cast<size_t>(r * nsig + a)] = last < 0 ? 0 : std::min(last + 2, width);
            }
        }
    } catch (...) {
        return fail(EDFLIB_MALLOC_ERROR);
    }
    hdr->file = f;
    hdr->writemode = 1;
    // The header is already in the file; this mark keeps edfwrite_header's work from being
    // repeated at closing.
    hdr->header_written = 1;
    hdr->annotate_only = 1;
    edflib_strlcpy(hdr->path, path, sizeof(hdr->path));
    return claimWriterSlot(hdr, path, f, queue);
}

// Adds one record at physical zero to an unfinished, continuous EDF+ or BDF+ file that is not open
// here. Returns 0, an error code, or -1 where writing failed. The record count in the header is
// not touched.
int edf_append_silent_record(const char* path)
{
    if (!path)
        return EDFLIB_NO_SUCH_FILE_OR_DIRECTORY;
    if (pathOpen(path))
        return EDFLIB_FILE_ALREADY_OPENED;
    FILE* f = fopen(path, "r+b");
    if (!f)
        return EDFLIB_NO_SUCH_FILE_OR_DIRECTORY;
    auto* hdr = new (std::nothrow) edfhdrblock;
    // fclose may change errno, so the value is kept across the clean-up and the caller can still
    // see why a write failed.
    const auto done = [&](int code) {
        const int error = errno;
        fclose(f);
        delete hdr;
        errno = error;
        return code;
    };
    if (!hdr)
        return done(EDFLIB_MALLOC_ERROR);
    if (const int err = check_edf_file(f, hdr, EDFLIB_ACCEPT_UNFINISHED))
        return done(err);
    // Accepting unfinished files does not shut out finished ones, so those are turned away here.
    if (!hdr->unfinished || !(hdr->edfplus || hdr->bdfplus) || hdr->discontinuous || !hdr->nr_annot_chns)
        return done(EDFLIB_FILETYPE_ERROR);
    const int bytes = hdr->edf ? 2 : 3;
    const edf_signal_block& keeper = hdr->edfparam[static_cast<size_t>(hdr->annot_ch[0])];
    // The first annotation signal has to hold the new record's time-keeping TAL. The limit of 40
    // bytes means at least 20 samples in EDF+ and 14 in BDF+, as 13 samples give 39 bytes.
    if (keeper.smp_per_record * bytes < 40)
        return done(EDFLIB_FILETYPE_ERROR);
    std::vector<char> record;
    try {
        // the sub-second start, from the first record's time-keeping TAL
        AnnotationList none;
        if (readAnnotationList(f, hdr, EDFLIB_DO_NOT_READ_ANNOTATIONS, none))
            return done(EDFLIB_FILE_CONTAINS_FORMAT_ERRORS);
        // Starts as zeros, so the annotation bytes behind the time-keeping TAL stay empty.
        record.assign(static_cast<size_t>(hdr->recordsize), 0);
    } catch (...) {
        return done(EDFLIB_MALLOC_ERROR);
    }
    for (const edf_signal_block& s : hdr->edfparam) {
        if (s.annotation)
            continue;
        // Physical zero need not be digital zero: a signal whose two ranges are not centred alike
        // needs another value, so the zero fill would not be silence.
        const int zero = physicalToDigital(s, 0.0);
        samplesFromDigital(bytes, s.smp_per_record, [zero](int) { return zero; }, record.data() + s.buf_offset);
    }
    // Records count from 0, so the number of whole records is also the number of the new one.
    timekeepingTal(hdr, hdr->datarecords, record.data() + keeper.buf_offset);
    // behind the last whole record: one left half written goes
    const long long at = hdr->hdrsize + hdr->datarecords * static_cast<long long>(hdr->recordsize);
    // The order matters: the leftover is cut off, the record is written in its place, and success
    // is reported after fsync has pushed it to the disk.
    if (ftruncate(fileno(f), static_cast<off_t>(at)) || !writeAt(f, at, record.data(), record.size())
        || fsync(fileno(f)))
        return done(-1);
    return done(0);
}

int edf_set_samplefrequency(int handle, int edfsignal, int samplefrequency)
{
    edf_signal_block* s = setterSignal(handle, edfsignal);
    if (!s || samplefrequency < 1)
        return -1;
    // Stored as samples per data record, which equals samples per second just for records of one
    // second. With half-second records, 100 here means 200 per second.
    s->smp_per_record = samplefrequency;
    return 0;
}

int edf_set_physical_maximum(int handle, int edfsignal, double phys_max)
{
    edf_signal_block* s = setterSignal(handle, edfsignal);
    if (!s)
        return -1;
    s->phys_max = phys_max;
    return 0;
}

int edf_set_physical_minimum(int handle, int edfsignal, double phys_min)
{
    edf_signal_block* s = setterSignal(handle, edfsignal);
    if (!s)
        return -1;
    s->phys_min = phys_min;
    return 0;
}

int edf_set_digital_maximum(int handle, int edfsignal, int dig_max)
{
    edf_signal_block* s = setterSignal(handle, edfsignal);
    // A null s ends the test before hdrlist is indexed, so the handle is known to be valid there.
    // The limits are those of 16-bit EDF and 24-bit BDF samples.
    if (!s || dig_max > (hdrlist[handle]->edf ? 32767 : 8388607))
        return -1;
    s->dig_max = dig_max;
    return 0;
}

int edf_set_digital_minimum(int handle, int edfsignal, int dig_min)
{
    edf_signal_block* s = setterSignal(handle, edfsignal);
    if (!s || dig_min < (hdrlist[handle]->edf ? -32768 : -8388608))
        return -1;
    s->dig_min = dig_min;
    return 0;
}

int edf_set_label(int handle, int edfsignal, const char* label)
{
    edf_signal_block* s = setterSignal(handle, edfsignal);
    if (!s || !label)
        return -1;
    // A reader recognises annotation signals by these labels, so an ordinary signal may not carry
    // one. The first 15 characters decide, and "EDF Annotations 2" is refused too.
    if (!strncmp(label, "EDF Annotations", 15) || !strncmp(label, "BDF Annotations", 15))
        return -1;
    edflib_strlcpy(s->label, label, sizeof(s->label));
    // Takes off trailing spaces, while copyTrimmed, used for the other texts, removes leading ones
    // as well.
    edflib_remove_padding_trailing_spaces(s->label);
    return 0;
}

int edf_set_physical_dimension(int handle, int edfsignal, const char* phys_dim)
{
    edf_signal_block* s = setterSignal(handle, edfsignal);
    if (!s || !phys_dim)
        return -1;
    // The header field for the dimension is 8 characters wide; those for prefilter and transducer
    // below have 80.
    copyTrimmed(s->physdimension, phys_dim, 8);
    return 0;
}

int edf_set_prefilter(int handle, int edfsignal, const char* prefilter)
{
    edf_signal_block* s = setterSignal(handle, edfsignal);
    if (!s || !prefilter)
        return -1;
    copyTrimmed(s->prefilter, prefilter, 80);
    return 0;
}

int edf_set_transducer(int handle, int edfsignal, const char* transducer)
{
    edf_signal_block* s = setterSignal(handle, edfsignal);
    if (!s || !transducer)
        return -1;
    copyTrimmed(s->transducer, transducer, 80);
    return 0;
}

namespace {
// Shared by the text setters below. pick names the destination field and is called after hdr has
// been checked; the field must hold 81 bytes, 80 and the closing zero.
int setHeaderText(int handle, const char* text, char* (*pick)(edfhdrblock*))
{
    edfhdrblock* hdr = setterBlock(handle);
    if (!hdr || !text)
        return -1;
    copyTrimmed(pick(hdr), text, 80);
    return 0;
}
} // namespace

int edf_set_patientname(int handle, const char* patientname)
{
    return setHeaderText(handle, patientname, [](edfhdrblock* h) { return h->w_patientname; });
}

int edf_set_patientcode(int handle, const char* patientcode)
{
    return setHeaderText(handle, patientcode, [](edfhdrblock* h) { return h->w_patientcode; });
}

int edf_set_patient_additional(int handle, const char* patient_additional)
{
    return setHeaderText(handle, patient_additional, [](edfhdrblock* h) { return h->w_patient_additional; });
}

int edf_set_admincode(int handle, const char* admincode)
{
    return setHeaderText(handle, admincode, [](edfhdrblock* h) { return h->w_admincode; });
}

int edf_set_technician(int handle, const char* technician)
{
    return setHeaderText(handle, technician, [](edfhdrblock* h) { return h->w_technician; });
}

int edf_set_equipment(int handle, const char* equipment)
{
    return setHeaderText(handle, equipment, [](edfhdrblock* h) { return h->w_equipment; });
}

int edf_set_recording_additional(int handle, const char* recording_additional)
{
    return setHeaderText(handle, recording_additional,
                         [](edfhdrblock* h) { return h->w_recording_additional; });
}

int edf_set_sex(int handle, int sex)
{
    edfhdrblock* hdr = setterBlock(handle);
    if (!hdr || (sex != 0 && sex != 1))
        return -1;
    // 1 stands for male and 0 for female.
    hdr->w_sex[0] = sex ? 'M' : 'F';
    hdr->w_sex[1] = 0;
    return 0;
}

int edf_set_gender(int handle, int gender) { return edf_set_sex(handle, gender); }

int edf_set_birthdate(int handle, int birthdate_year, int birthdate_month, int birthdate_day)
{
    edfhdrblock* hdr = setterBlock(handle);
    if (!hdr || birthdate_year < 1800 || birthdate_year > 3000 || birthdate_month < 1 || birthdate_month > 12
        || birthdate_day < 1 || birthdate_day > 31)
        return -1;
    // Century and year are printed as two pairs of digits: 5 March 1987 gives "05.03." followed by
    // 19 and 87, so "05.03.1987".
    snprintf(hdr->w_birthdate, sizeof(hdr->w_birthdate), "%02i.%02i.%02i%02i", birthdate_day, birthdate_month,
             birthdate_year / 100, birthdate_year % 100);
    return 0;
}

int edf_set_startdatetime(int handle, int year, int month, int day, int hour, int minute, int second)
{
    edfhdrblock* hdr = setterBlock(handle);
    // EDF stores the start year with two digits, which are read as 1985 to 2084, so a year outside
    // that span could not be read back.
    if (!hdr || year < 1985 || year > 2084 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0
        || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return -1;
    hdr->startdate_year = year;
    hdr->startdate_month = month;
    hdr->startdate_day = day;
    hdr->starttime_hour = hour;
    hdr->starttime_minute = minute;
    hdr->starttime_second = second;
    return 0;
}

int edf_set_subsecond_starttime(int handle, int subsecond)
{
    edfhdrblock* hdr = setterBlock(handle);
    // Counts units of 100 nanoseconds and stays below one whole second, which belongs in the start
    // time itself.
    if (!hdr || subsecond < 0 || subsecond > 9999999)
        return -1;
    hdr->starttime_offset = subsecond;
    return 0;
}

int edf_set_datarecord_duration(int handle, int duration)
{
    edfhdrblock* hdr = setterBlock(handle);
    if (!hdr || duration < 100 || duration > 6000000)
        return -1;
    // duration counts steps of 10 microseconds, and the factor 100 turns them into units of 100
    // nanoseconds. The accepted range runs from 1 millisecond to 60 seconds; 100000 gives one
    // second.
    hdr->long_data_record_duration = static_cast<long long>(duration) * 100;
    hdr->data_record_duration = static_cast<double>(hdr->long_data_record_duration) / EDFLIB_TIME_DIMENSION;
    return 0;
}

int edf_set_micro_datarecord_duration(int handle, int duration)
{
    edfhdrblock* hdr = setterBlock(handle);
    if (!hdr || duration < 1 || duration > 9999)
        return -1;
    // Here duration counts microseconds, so the factor is 10. This serves records shorter than 10
    // milliseconds: 500 is stored as 5000 units, or 0.0005 seconds.
    hdr->long_data_record_duration = static_cast<long long>(duration) * 10;
    hdr->data_record_duration = static_cast<double>(hdr->long_data_record_duration) / EDFLIB_TIME_DIMENSION;
    return 0;
}

int edf_set_number_of_annotation_signals(int handle, int annot_signals)
{
    edfhdrblock* hdr = setterBlock(handle);
    if (!hdr || annot_signals < 1 || annot_signals > EDFLIB_MAX_ANNOTATION_CHANNELS)
        return -1;
    // the reader takes at most 640 signals in all
    if (hdr->edfsignals + annot_signals > EDFLIB_MAXSIGNALS)
        return -1;
    hdr->nr_annot_chns = annot_signals;
    return 0;
}

int edf_set_annot_chan_idx_pos(int handle, int pos)
{
    edfhdrblock* hdr = setterBlock(handle);
    if (!hdr || pos < 0 || pos > 2)
        return -1;
    hdr->annot_chan_idx_pos = pos;
    return 0;
}

int edf_set_annotation_signal_size(int handle, int bytes)
{
    edfhdrblock* hdr = setterBlock(handle);
    if (!hdr || bytes < EDFLIB_ANNOTATION_BYTES || bytes > EDFLIB_MAX_ANNOTATION_SIGNAL_BYTES)
        return -1;
    const int sample = hdr->edf ? 2 : 3;
    // Rounds up to whole samples, since an annotation signal is stored as samples too: 200 bytes
    // stay 200 in EDF+ and become 201 in BDF+.
    hdr->annot_signal_bytes = (bytes + sample - 1) / sample * sample;
    return 0;
}

int edf_get_annotation_text_limit(int handle)
{
    if (!validWriteHandle(handle))
        return -1;
    return annotationTextLimit(hdrlist[handle]);
}

// Writes the header ahead of the first record. It is refused after a failed write and once a
// record is complete; a file closed without records or header gets its header from edfclose_file.
int edfwrite_header(int handle)
{
    edfhdrblock* hdr = setterBlock(handle);
    if (!hdr || hdr->write_failed)
        return -1;
    return write_edf_header(hdr);
}

// Once the handle is found valid it is released whatever the result. A nonzero result for a
// written file means that something did not reach the file as asked.
int edfclose_file(int handle)
{
    if (handle < 0 || handle >= EDFLIB_MAXFILES || !hdrlist[handle])
        return -1;
    edfhdrblock* hdr = hdrlist[handle];
    if (!hdr->writemode) {
        freeHandle(handle);
        return 0;
    }
    std::deque<edf_write_annotation>& queue = *write_annotationslist[handle];
    // what is kept back goes first; whatever the close writes after it goes out at once
    writeBehind(hdr);
    hdr->write_span = 0;
    // Read after writeBehind, so that a failure recorded during that last write counts too.
    bool ok = !hdr->write_failed;

    if (ok) {
        // a record cut off half way is completed with zeros, so the file keeps its declared size
        while (ok && hdr->signal_write_sequence_pos)
            ok = writeSignalZeros(handle) == 0;
        // A file closed before its first record still gets a header. If that fails, the handle is
        // freed, which closes the file, and the error code is returned.
        if (ok && !hdr->datarecords && !hdr->header_written) {
            const int err = write_edf_header(hdr);
            if (err) {
                freeHandle(handle);
                return err;
            }
        }
        // every annotation in the records there are: a file lasts the seconds recorded, never longer
        if (ok && hdr->edfsignals && storePending(hdr, queue, true))
            ok = false;
        // a file of annotations alone: one annotation per annotation signal and record
        if (ok && !hdr->edfsignals) {
            // What does not fit into the records already there gets new ones in the loop, so the
            // result is not needed here.
            storePending(hdr, queue, false);
            while (ok && !queue.empty()) {
                const size_t before = queue.size();
                // The queue must shrink with each record. Without that test, an annotation that
                // cannot be placed would add records without end.
                ok = writeRecord(hdr, queue, 1) == 0 && queue.size() < before;
            }
        }
    } else if (hdr->header_written) {
        // after a failed write the file ends with its last whole record; pending annotations take the room
        // left in the records that are there
        if (ftruncate(fileno(hdr->file), static_cast<off_t>(hdr->hdrsize + hdr->datarecords * hdr->recordsize)))
            hdr->write_failed = 2;
        // ok is already false on this path, so the close returns -1 whatever storePending manages
        // to place.
        storePending(hdr, queue, false);
    }

    // The count comes after the steps above because they can add records. Its header field is 8
    // characters at byte 236, so 99999999 is the largest that fits, and a larger count leaves the
    // field as it is. A count of 12 is written as "12" and six spaces.
    if (hdr->header_written && hdr->datarecords < 100000000LL) {
        std::string count = std::to_string(hdr->datarecords);
        padTo(count, 8);
        if (!writeAt(hdr->file, 236, count.data(), 8))
            ok = false;
    }
    // Closing flushes what stdio still holds, so an error here also counts as a failed write.
    if (fclose(hdr->file))
        ok = false;
    hdr->file = nullptr;
    freeHandle(handle);
    return ok ? 0 : -1;
}

} // extern "C"
