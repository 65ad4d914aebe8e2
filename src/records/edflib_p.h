#pragma once

// What the parts of the EDF library share: the block of an open file, the handle table and the helpers that
// more than one part needs. The parts: edflib.cpp (the handles: opening, setters, closing),
// edfheadercheck.cpp, edfheaderwrite.cpp, edfannotations.cpp, edfsamples.cpp (reading and writing the
// samples of data records, converted in edfsampleconversion_p.h) and edflibtext.cpp (numbers and texts).

#include "records/edflib.h"

#include <cstddef>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

namespace edflib {

constexpr int kEdfMaxRecordSize = 10485760;
constexpr int kBdfMaxRecordSize = 15728640;

struct edf_signal_block
{
    char label[17];
    char transducer[81];
    char physdimension[9];
    double phys_min;
    double phys_max;
    int dig_min;
    int dig_max;
    char prefilter[81];
    int smp_per_record;
    char reserved[33];
    double offset;
    double bitvalue;
    int annotation;
    long long sample_pntr;
    int buf_offset;
    // the digital range samples are clipped to: a file may give its minimum above its maximum
    int clip_min;
    int clip_max;
};

// A file's annotations as read, their texts end to end. An edf_annotation_struct for each (552 bytes, most of it
// room for a text of 512) made 10,000 marks 5.5 MB, grown by doubling on the thread that opened the file, and
// memory that went back to the system with the reader and was touched anew at the next open.
class AnnotationList
{
public:
    // throws std::bad_alloc
    void add(long long onset, long long duration, const char* durationText, size_t durationLength, const char* text,
             size_t textLength);
    // throws std::bad_alloc
    void append(const AnnotationList& other);
    size_t size() const { return m_entries.size(); }
    void get(size_t n, edf_annotation_struct& out) const;

private:
    struct Entry
    {
        long long onset;
        long long duration;
        size_t text;
        unsigned short textLength;
        char durationText[16];
    };
    std::vector<Entry> m_entries;
    std::string m_texts;
};

struct edf_write_annotation
{
    long long onset;    // microseconds from the file start
    long long duration; // microseconds, negative: none
    std::string text;
};

struct edfhdrblock
{
    FILE* file = nullptr;
    char path[1024] = {};
    int writemode = 0;
    char version[32] = {};
    char patient[81] = {};
    char recording[81] = {};
    char plus_patientcode[81] = {};
    char plus_gender[16] = {};
    char plus_birthdate[16] = {};
    int plus_birthdate_day = 0;
    int plus_birthdate_month = 0;
    int plus_birthdate_year = 0;
    char plus_patient_name[81] = {};
    char plus_patient_additional[81] = {};
    char plus_startdate[16] = {};
    char plus_admincode[81] = {};
    char plus_technician[81] = {};
    char plus_equipment[81] = {};
    char plus_recording_additional[81] = {};
    // write side
    char w_patientcode[81] = {};
    char w_patientname[81] = {};
    char w_patient_additional[81] = {};
    char w_admincode[81] = {};
    char w_technician[81] = {};
    char w_equipment[81] = {};
    char w_recording_additional[81] = {};
    char w_sex[2] = {};
    char w_birthdate[16] = {};
    int startdate_day = 0;
    int startdate_month = 0;
    int startdate_year = 0;
    int starttime_second = 0;
    int starttime_minute = 0;
    int starttime_hour = 0;
    char reserved[45] = {};
    int hdrsize = 0;
    int edfsignals = 0; // read: all signals of the header; write: ordinary signals
    long long datarecords = 0;
    int recordsize = 0;
    int annot_ch[EDFLIB_MAXSIGNALS] = {};
    int nr_annot_chns = 0;
    int mapped_signals[EDFLIB_MAXSIGNALS] = {};
    int edf = 0;
    int edfplus = 0;
    int bdf = 0;
    int bdfplus = 0;
    int discontinuous = 0;
    int unfinished = 0;
    int signal_write_sequence_pos = 0;
    long long starttime_offset = 0;
    double data_record_duration = 1.0;
    long long long_data_record_duration = EDFLIB_TIME_DIMENSION;
    int total_annot_bytes = 0;
    int annot_chan_idx_pos = 0;
    int header_written = 0;
    int options = 0;
    int damaged_tals = 0;
    // header fields accepted although damaged (EDFLIB_ACCEPT_DAMAGED); the first is named in error
    int damaged_header = 0;
    long long trailing_bytes = 0;
    // the count of data records the header gives, before the file's size had its say ("-1": never closed)
    long long declared_datarecords = 0;
    char error[256] = {};
    // write side: bytes of each annotation signal per record, the record being filled, where each ordinary
    // signal and the annotation block sit in it, the bytes used in each annotation signal of every record
    // written (room for annotations still pending at close), and whether a write failed
    int annot_signal_bytes = EDFLIB_ANNOTATION_BYTES;
    std::vector<char> recbuf;
    std::vector<int> wr_offset;
    int annot_block_offset = 0;
    std::vector<int> annot_used;
    int write_failed = 0;
    // whole records not yet written, the first of them at record behind_first, that go out together once they
    // reach write_span bytes (edf_set_write_span); with a span of 0 each record is written when complete
    size_t write_span = 0;
    std::vector<char> behind;
    long long behind_first = 0;
    // a copy with wider annotation signals could not be made; not tried again
    int rewrite_failed = 0;
    // a finished file opened to take more annotations (edfopen_file_for_annotations): no samples, and a
    // wider copy keeps the file's own header
    int annotate_only = 0;
    // EDF+ patient and recording fields that did not follow the subfields, kept as plain text
    int plain_fields = 0;
    // read side of EDF+D/BDF+D: each record's onset, sub-second start taken off
    std::vector<long long> record_onsets;
    std::vector<unsigned char> rdbuf;
    // Read side: data records read whole, a span of them at a time, when the reads of the record before
    // asked for at least half of it (a second of every channel, one channel after the other), so that its
    // signals cost no read each and the records after it no read of their own.
    std::vector<unsigned char> whole_records;
    long long whole_first = -1;
    long long whole_count = 0;
    long long asked_record = -1;
    long long asked_bytes = 0;
    bool read_whole = false;
    std::vector<edf_signal_block> edfparam;
};

// The open files; the index is the handle, a null entry a free slot.
extern edfhdrblock* hdrlist[EDFLIB_MAXFILES];
extern int edf_files_open;
extern AnnotationList* annotationslist[EDFLIB_MAXFILES];
extern std::deque<edf_write_annotation>* write_annotationslist[EDFLIB_MAXFILES];

inline constexpr char kMonths[12][4] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                        "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool validReadHandle(int handle);
bool validWriteHandle(int handle);

// Reads up to n bytes at pos; fewer only where the file ends (or fails).
size_t readUpTo(int fd, long long pos, char* data, size_t n);
bool readAt(int fd, long long pos, char* data, size_t n);
// Writes all n bytes at pos; false with errno set when the file refuses them.
bool writeAt(FILE* f, long long pos, const char* data, size_t n);

// Length of the first `len` bytes of s cut to at most max_bytes without splitting a UTF-8 character.
int utf8CutLength(const char* s, int len, int max_bytes);

// edfheadercheck.cpp
// Fills hdr from the file; returns 0 or the error code, with hdr->error saying what is wrong.
int check_edf_file(FILE* f, edfhdrblock* hdr, int options);
// Keeps what is wrong (field, byte offset, value found, what was expected) and returns -3.
int formatError(edfhdrblock* hdr, const std::string& what, long long offset, const char* value, int n,
                const char* expected);

// edfheaderwrite.cpp
void padTo(std::string& s, size_t n);
void appendIntField(std::string& out, long long value, size_t width);
void layoutRecord(edfhdrblock* hdr);
int write_edf_header(edfhdrblock* hdr);
int copyHeaderWider(edfhdrblock* hdr, int oldFd);

// edfannotations.cpp
// With a share, the read of a long file of short records is offered to the threads that join it.
int readAnnotationList(FILE* f, edfhdrblock* hdr, int mode, AnnotationList& list, ReadShare* share = nullptr);
int timekeepingTal(const edfhdrblock* hdr, long long k, char* out);
int annotationTextLimit(const edfhdrblock* hdr);
size_t packAnnotations(const edfhdrblock* hdr, const std::deque<edf_write_annotation>& queue, size_t from,
                       char* slot, int& used, size_t most = static_cast<size_t>(-1));
size_t storePending(edfhdrblock* hdr, std::deque<edf_write_annotation>& queue, bool mayRewrite);

// edfsamples.cpp
int writeRecord(edfhdrblock* hdr, std::deque<edf_write_annotation>& queue, size_t mostPerSignal = size_t(-1));
// Writes the records kept back by a write span; 0, or -1 when the write failed (the file then ends with the
// records before them).
int writeBehind(edfhdrblock* hdr);
int writeSignalZeros(int handle);

} // namespace edflib
