#pragma once

// A small C-style library for EDF, EDF+, BDF and BDF+ files. One process-wide table of handles,
// no locking: every call must come from one thread at a time.

#include <stdint.h>

#define EDFLIB_VERSION 126

#define EDFLIB_MAXFILES 64
#define EDFLIB_MAXSIGNALS 640
#define EDFLIB_MAX_ANNOTATION_CHANNELS 64
#define EDFLIB_ANNOTATION_BYTES 120
// Text kept of a written annotation with annotation signals of the default 120 bytes; wider signals
// (edf_set_annotation_signal_size) keep their size less 80 bytes, at most EDFLIB_MAX_ANNOTATION_LEN.
#define EDFLIB_WRITE_MAX_ANNOTATION_LEN 40
#define EDFLIB_MAX_ANNOTATION_SIGNAL_BYTES 6144
#define EDFLIB_MAX_ANNOTATION_LEN 512
#define EDFLIB_TIME_DIMENSION 10000000LL

#define EDFLIB_FILETYPE_EDF 0
#define EDFLIB_FILETYPE_EDFPLUS 1
#define EDFLIB_FILETYPE_BDF 2
#define EDFLIB_FILETYPE_BDFPLUS 3

#define EDFLIB_MALLOC_ERROR -1
#define EDFLIB_NO_SUCH_FILE_OR_DIRECTORY -2
#define EDFLIB_FILE_CONTAINS_FORMAT_ERRORS -3
#define EDFLIB_MAXFILES_REACHED -4
#define EDFLIB_FILE_READ_ERROR -5
#define EDFLIB_FILE_ALREADY_OPENED -6
#define EDFLIB_FILETYPE_ERROR -7
#define EDFLIB_NUMBER_OF_SIGNALS_INVALID -9
#define EDFLIB_FILE_IS_DISCONTINUOUS -10
#define EDFLIB_INVALID_READ_ANNOTS_VALUE -11

#define EDFLIB_NO_SIGNALS -20
#define EDFLIB_TOO_MANY_SIGNALS -21
#define EDFLIB_NO_SAMPLES_IN_RECORD -22
#define EDFLIB_DIGMIN_IS_DIGMAX -23
#define EDFLIB_DIGMAX_LOWER_THAN_DIGMIN -24
#define EDFLIB_PHYSMIN_IS_PHYSMAX -25
#define EDFLIB_DATARECORD_SIZE_TOO_BIG -26

#define EDFLIB_DO_NOT_READ_ANNOTATIONS 0
#define EDFLIB_READ_ANNOTATIONS 1
#define EDFLIB_READ_ALL_ANNOTATIONS 2

// Options of edfopen_file_readonly_ext: what other readers open and a strict check refuses.
// A record count of "-1" (never closed) or "0": the whole records the file size holds.
#define EDFLIB_ACCEPT_UNFINISHED 1
// A file cut off inside its data records (the whole ones are read) or longer than declared (the tail is ignored).
#define EDFLIB_ACCEPT_TRUNCATED 2
// EDF+D and BDF+D: samples in record order, each record's onset from its time-keeping TAL.
#define EDFLIB_ACCEPT_DISCONTINUOUS 4
// Damaged TALs are skipped with a debug line, each alone, and a control byte in a text is read as ".";
// annotation signals may carry transducer and prefilter text;
// EDF+ patient and recording fields that do not follow the subfield rules are kept as plain text; and, as
// MNE opens them: non-printable bytes in labels, transducers, dimensions and prefilters (kept as read), a BDF
// version field whose "BIOSEMI" is damaged, a negative record count (the count follows from the file size)
// and a digital minimum above the maximum (scaled through the two points as given).
#define EDFLIB_ACCEPT_DAMAGED 8
// Samples outside the declared digital range are scaled like any other instead of clipped.
#define EDFLIB_NO_CLIPPING 16
#define EDFLIB_TOLERANT 31

struct edf_signal_info
{
    char label[17];
    long long samples_in_file;
    double physical_maximum;
    double physical_minimum;
    int digital_maximum;
    int digital_minimum;
    int samples_per_record;
    char physical_dimension[9];
    char prefilter[81];
    char transducer[81];
};

struct edf_hdr_struct
{
    int handle;
    int file_type;
    int signal_count;
    long long total_duration;
    int start_day;
    int start_month;
    int start_year;
    long long start_subsecond;
    int start_second;
    int start_minute;
    int start_hour;
    char patient[81];
    char recording[81];
    char patientcode[81];
    char gender[16];
    char sex[16];
    char birthdate[16];
    int birth_day;
    int birth_month;
    int birth_year;
    char patientname[81];
    char patient_additional[81];
    char admincode[81];
    char technician[81];
    char equipment[81];
    char recording_additional[81];
    long long datarecord_duration;
    long long datarecord_count;
    long long annotation_count;
    // 1 when the file was never closed or cut off, and its record count was taken from the file size
    int unfinished;
    // 1 for EDF+D and BDF+D files (opened with EDFLIB_ACCEPT_DISCONTINUOUS)
    int discontinuous;
    // TALs skipped as damaged (EDFLIB_ACCEPT_DAMAGED)
    int damaged_tals;
    // header fields accepted although damaged (EDFLIB_ACCEPT_DAMAGED); error_text names the first
    int damaged_header;
    // bytes after the last whole data record: a cut-off record or a tail beyond the declared count
    long long trailing_bytes;
    // the number of data records the header declares (-1 or 0 for a file never closed); a file cut short holds
    // fewer (datarecord_count)
    long long declared_datarecord_count;
    // after a failed open: the field, its byte offset and the value found; after an open that accepted a
    // damaged header field, that field in the same words
    char error_text[256];
    // named so because Qt reserves "signals" as a keyword
    struct edf_signal_info signalparam[EDFLIB_MAXSIGNALS];
};

struct edf_annotation_struct
{
    long long onset;
    long long duration_time;
    char duration_text[20];
    char text[EDFLIB_MAX_ANNOTATION_LEN + 1];
};

#ifdef __cplusplus
extern "C" {
#endif

int edflib_version(void);
int edflib_is_file_used(const char* path);
int edflib_get_number_of_open_files(void);
int edflib_get_handle(int file_number);

int edfopen_file_readonly(const char* path, struct edf_hdr_struct* edfhdr, int read_annotations);
int edfopen_file_readonly_ext(const char* path, struct edf_hdr_struct* edfhdr, int read_annotations,
                              int options);
int edfread_physical_samples(int handle, int edfsignal, int n, double* buf);
// As edfread_physical_samples, each value negated when `negate` is not 0 (exactly minus the value), into
// doubles or into floats (each double rounded once).
int edfread_physical_samples_ext(int handle, int edfsignal, int n, double* buf, int negate);
int edfread_physical_samples_float(int handle, int edfsignal, int n, float* buf, int negate);
int edfread_digital_samples(int handle, int edfsignal, int n, int* buf);
long long edfseek(int handle, int edfsignal, long long offset, int whence);
long long edftell(int handle, int edfsignal);
void edfrewind(int handle, int edfsignal);
int edf_get_annotation(int handle, int n, struct edf_annotation_struct* annot);
// Onset of a data record from the file start in 100 ns units (sub-second start taken off): from its
// time-keeping TAL in EDF+D/BDF+D files, record x duration otherwise. 0, or -1 for a bad handle or record.
int edf_get_datarecord_onset(int handle, long long record, long long* onset);
// Reads data records first .. first + count - 1 whole, in one read, for the sample reads that follow (a window of
// every signal, read one signal after the other, costs then no read for each signal and record). Records past the
// file's end, or more than 32 MiB of them, are not read. 0, or -1 for a bad handle or a failed read.
int edf_read_datarecords_ahead(int handle, long long first, long long count);

int edfopen_file_writeonly(const char* path, int filetype, int number_of_signals);
int edfopen_file_writeonly_with_params(const char* path, int filetype, int number_of_signals,
                                       int samplefrequency, double phys_max, const char* phys_dim);
int edfclose_file(int handle);
// Writes the header now, so that a file killed before its first record still opens; it is written again
// with the first samples. 0 or a header error code (-20..-26), -1 for a bad handle or a failed write.
int edfwrite_header(int handle);

// Stores the annotations still waiting for room (more came than the annotation signals of the records so far
// hold) in the records written: in their free bytes, or, when those do not hold them all, by putting in the
// file's place a copy with annotation signals wide enough for every one. The file keeps exactly its records.
// Returns how many are still waiting (errno says why when a write failed), 0 when none, -1 for a bad handle.
// edfclose_file does the same; in a file without ordinary signals it gives them records of their own.
int edf_store_pending_annotations(int handle);

// Opens a finished, continuous EDF+ or BDF+ file to take more annotations: the annotation writers queue them
// and edfclose_file stores them as a recording's close does (in the free bytes of the records, or in a copy
// with wider annotation signals under the file's own header); the samples stay as they are. A handle, or an
// error code: EDFLIB_FILETYPE_ERROR for a file whose annotation signals are not one group of one width.
int edfopen_file_for_annotations(const char* path);

// Appends to an EDF+ or BDF+ recording that was never closed (its record count still -1 or 0) one data
// record behind its last whole one, every sample 0 and the annotation signals empty but for the time-keeping
// TAL, as a close completes a record begun; a record left half written goes. A kill leaves no samples of the
// second it cut short: this gives that second's annotations a record to go into. 0, -1 for a failed write
// (errno set), or an error code.
int edf_append_silent_record(const char* path);

int edf_set_samplefrequency(int handle, int edfsignal, int samplefrequency);
int edf_set_physical_maximum(int handle, int edfsignal, double phys_max);
int edf_set_physical_minimum(int handle, int edfsignal, double phys_min);
int edf_set_digital_maximum(int handle, int edfsignal, int dig_max);
int edf_set_digital_minimum(int handle, int edfsignal, int dig_min);
int edf_set_label(int handle, int edfsignal, const char* label);
int edf_set_prefilter(int handle, int edfsignal, const char* prefilter);
int edf_set_transducer(int handle, int edfsignal, const char* transducer);
int edf_set_physical_dimension(int handle, int edfsignal, const char* phys_dim);
int edf_set_startdatetime(int handle, int year, int month, int day, int hour, int minute, int second);
int edf_set_subsecond_starttime(int handle, int subsecond);
int edf_set_patientname(int handle, const char* patientname);
int edf_set_patientcode(int handle, const char* patientcode);
int edf_set_sex(int handle, int sex);
int edf_set_gender(int handle, int gender);
int edf_set_birthdate(int handle, int birthdate_year, int birthdate_month, int birthdate_day);
int edf_set_patient_additional(int handle, const char* patient_additional);
int edf_set_admincode(int handle, const char* admincode);
int edf_set_technician(int handle, const char* technician);
int edf_set_equipment(int handle, const char* equipment);
int edf_set_recording_additional(int handle, const char* recording_additional);
int edf_set_datarecord_duration(int handle, int duration);
int edf_set_micro_datarecord_duration(int handle, int duration);
int edf_set_number_of_annotation_signals(int handle, int annot_signals);
int edf_set_annot_chan_idx_pos(int handle, int pos);
// Bytes of each annotation signal per data record, 120..EDFLIB_MAX_ANNOTATION_SIGNAL_BYTES, rounded up to
// whole samples.
int edf_set_annotation_signal_size(int handle, int bytes);
// Longest annotation text (bytes of UTF-8) the handle keeps whole; longer texts are cut.
int edf_get_annotation_text_limit(int handle);

// Keeps the records written back until they reach `bytes` (0: none kept), and writes them with one call: a
// file that stands in only while it is viewed need not be on disk a record at a time. The close, and
// edf_store_pending_annotations, write what is kept first. A failed write of the records kept loses them and
// the annotations they held: the file ends with the records before them. 0, or -1 for a bad handle, a failed
// write of the records kept so far, or no memory for the span.
int edf_set_write_span(int handle, int bytes);
int edfwrite_physical_samples(int handle, double* buf);
// As edfwrite_physical_samples, from floats taken as doubles, each negated when `negate` is not 0 (exactly
// minus the value): the same samples as a buffer of those doubles gives.
int edfwrite_physical_samples_float(int handle, const float* buf, int negate);
int edfwrite_digital_samples(int handle, int* buf);
int edfwrite_digital_short_samples(int handle, short* buf);
int edf_blockwrite_physical_samples(int handle, double* buf);
int edf_blockwrite_digital_samples(int handle, int* buf);
int edf_blockwrite_digital_short_samples(int handle, short* buf);
int edf_blockwrite_digital_3byte_samples(int handle, void* buf);

int edfwrite_annotation_utf8(int handle, long long onset, long long duration, const char* description);
int edfwrite_annotation_utf8_hr(int handle, long long onset, long long duration, const char* description);
int edfwrite_annotation_latin1(int handle, long long onset, long long duration, const char* description);
int edfwrite_annotation_latin1_hr(int handle, long long onset, long long duration, const char* description);

// Helpers shared with the tests.
int edflib_is_integer_number(const char* str);
int edflib_is_number(const char* str);
int edflib_atoi_nonlocalized(const char* str);
double edflib_atof_nonlocalized(const char* str);
long long edflib_get_long_duration(const char* str);
long long edflib_get_long_time(const char* str);
int edflib_snprint_number_nonlocalized(char* dest, double val, int sz);
void edflib_remove_padding_trailing_spaces(char* str);
int edflib_strlcpy(char* dst, const char* src, int sz);
int edflib_strlcat(char* dst, const char* src, int sz);
// Makes the first len bytes of an annotation text what every reader takes as it stands: a control byte
// (0..31) or DEL becomes ".", and so does each byte that starts no whole UTF-8 character (a lone continuation
// byte, an overlong form, a surrogate, a code past U+10FFFF, a character cut short). The length stays the
// same; returns how many bytes changed.
int edflib_clean_annotation_text(char* text, int len);
// Whether a byte of an annotation text is a control byte (0..31) or DEL, which no text is stored with.
int edflib_annotation_control_byte(unsigned char c);
// Whether the first len bytes of an annotation text show nothing: none, or blanks alone, as the time stamp some
// writers put into every record; no reader shows such a text, so it is no annotation.
int edflib_annotation_text_blank(const char* text, int len);
// Cuts a UTF-8 text to at most max_bytes without splitting a character; returns the new length.
int edflib_utf8_cut(char* str, int max_bytes);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
#include <memory>

namespace edflib {
// An open's annotation read that other threads may join. A long file of short records is read in spans of
// records, each read by whichever thread takes it first, and their annotations put together in record order; a
// file whose records do not each follow the one before as the format asks is read once more by the open alone, as
// it is without a share.
class ReadShare
{
public:
    ReadShare();
    ~ReadShare();
    ReadShare(const ReadShare&) = delete;
    ReadShare& operator=(const ReadShare&) = delete;
    // Reads spans of the open's records with it until none is left to take; returns at once where the open has
    // none to share, or has ended.
    void join();
    // Nothing more is offered: the open ended, whatever became of it.
    void close();

    struct State;
    State& state() { return *m_state; }

private:
    std::unique_ptr<State> m_state;
};
} // namespace edflib

// As edfopen_file_readonly_ext, the annotation read offered to the threads that join the share.
int edfopen_file_readonly_shared(const char* path, struct edf_hdr_struct* edfhdr, int read_annotations, int options,
                                 edflib::ReadShare* share);
#endif
