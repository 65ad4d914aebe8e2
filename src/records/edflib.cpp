#include "records/edflib.h"

#include "records/recordslog.h"

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <algorithm>
#include <cstring>
#include <ctime>
#include <deque>
#include <numeric>
#include <new>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

constexpr int kEdfMaxRecordSize = 10485760;
constexpr int kBdfMaxRecordSize = 15728640;
constexpr int kMaxSamplesPerRecordSum = 5242880;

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
    // Read side: a data record read whole, when the reads of the record before asked for at least half of
    // it (a second of every channel, one channel after the other), so that its signals cost no read each.
    std::vector<unsigned char> whole_record;
    long long whole_record_index = -1;
    long long asked_record = -1;
    long long asked_bytes = 0;
    bool read_whole = false;
    std::vector<edf_signal_block> edfparam;
};

edfhdrblock* hdrlist[EDFLIB_MAXFILES];
int edf_files_open = 0;
std::vector<edf_annotation_struct>* annotationslist[EDFLIB_MAXFILES];
std::deque<edf_write_annotation>* write_annotationslist[EDFLIB_MAXFILES];

const char kMonths[12][4] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                             "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

const char kTranslit[129] = {
    '.',
    'E', '.', ',', 'F', '"', '.', '+', '+', '^', '.', 'S', '<', 'E', '.', 'Z', '.',
    '.', '`', '\'', '"', '"', '.', '-', '-', '~', '.', 's', '>', 'e', '.', 'z', 'Y',
    '.', 'i', '.', '.', '.', '.', '|', '.', '.', '.', '.', '<', '.', '.', '.', '-',
    '.', '.', '.', '.', '\'', 'u', '.', '.', '.', '.', '.', '>', '.', '.', '.', '?',
    'A', 'A', 'A', 'A', 'A', 'A', 'E', 'C', 'E', 'E', 'E', 'E', 'I', 'I', 'I', 'I',
    'D', 'N', 'O', 'O', 'O', 'O', 'O', 'x', 'O', 'U', 'U', 'U', 'U', 'Y', 't', 's',
    'a', 'a', 'a', 'a', 'a', 'a', 'e', 'c', 'e', 'e', 'e', 'e', 'i', 'i', 'i', 'i',
    'd', 'n', 'o', 'o', 'o', 'o', 'o', ':', '0', 'u', 'u', 'u', 'u', 'y', 't', 'y'};

char translit(unsigned char c)
{
    if (c < 32)
        return '.';
    if (c < 127)
        return static_cast<char>(c);
    return kTranslit[c - 127];
}

bool printable(const char* p, int n)
{
    for (int i = 0; i < n; i++) {
        const auto c = static_cast<unsigned char>(p[i]);
        if (c < 32 || c > 126)
            return false;
    }
    return true;
}

bool allSpaces(const char* p, int n)
{
    for (int i = 0; i < n; i++)
        if (p[i] != ' ')
            return false;
    return true;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

void header_message(const char* text) { qCDebug(lcRecords, "%s", text); }

bool validReadHandle(int handle)
{
    return handle >= 0 && handle < EDFLIB_MAXFILES && hdrlist[handle] && !hdrlist[handle]->writemode;
}

bool validWriteHandle(int handle)
{
    return handle >= 0 && handle < EDFLIB_MAXFILES && hdrlist[handle] && hdrlist[handle]->writemode;
}

// Setters are refused once the first data record is complete.
edfhdrblock* setterBlock(int handle)
{
    if (!validWriteHandle(handle))
        return nullptr;
    edfhdrblock* hdr = hdrlist[handle];
    if (hdr->datarecords)
        return nullptr;
    return hdr;
}

edf_signal_block* setterSignal(int handle, int edfsignal)
{
    edfhdrblock* hdr = setterBlock(handle);
    if (!hdr || edfsignal < 0 || edfsignal >= hdr->edfsignals)
        return nullptr;
    return &hdr->edfparam[edfsignal];
}

int lowestFreeSlot()
{
    for (int i = 0; i < EDFLIB_MAXFILES; i++)
        if (!hdrlist[i])
            return i;
    return -1;
}

bool pathOpen(const char* path)
{
    for (auto* h : hdrlist)
        if (h && !strcmp(path, h->path))
            return true;
    return false;
}

void copyTrimmed(char* dst, const char* src, int limit)
{
    // at most `limit` bytes, then leading and trailing spaces removed
    int len = 0;
    if (src)
        while (len < limit && src[len])
            len++;
    int start = 0;
    while (start < len && src[start] == ' ')
        start++;
    int end = len;
    while (end > start && src[end - 1] == ' ')
        end--;
    memcpy(dst, src + start, end - start);
    dst[end - start] = 0;
}

void copyField(char* dst, const char* src, int n)
{
    memcpy(dst, src, n);
    dst[n] = 0;
}

long long fileSize(FILE* f)
{
    if (fseeko(f, 0, SEEK_END))
        return -1;
    return ftello(f);
}

// Reads up to n bytes at pos; fewer only where the file ends (or fails). A file shortened by another program
// gives a short count, never a fault.
size_t readUpTo(int fd, long long pos, char* data, size_t n)
{
    size_t got = 0;
    while (got < n) {
        const ssize_t done = pread(fd, data + got, n - got, static_cast<off_t>(pos) + static_cast<off_t>(got));
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            break;
        got += static_cast<size_t>(done);
    }
    return got;
}

bool readAt(int fd, long long pos, char* data, size_t n) { return readUpTo(fd, pos, data, n) == n; }

// ---------------------------------------------------------------- reading: header check

int monthFromText(const char* p)
{
    for (int i = 0; i < 12; i++)
        if (!strncmp(p, kMonths[i], 3))
            return i + 1;
    return 0;
}

// dd-MMM-yyyy at p (11 bytes); fills day, month, year
bool checkPlusDate(const char* p, int& day, int& month, int& year)
{
    if (p[2] != '-' || p[6] != '-')
        return false;
    if (!isDigit(p[0]) || !isDigit(p[1]))
        return false;
    for (int i = 7; i < 11; i++)
        if (!isDigit(p[i]))
            return false;
    day = (p[0] - '0') * 10 + (p[1] - '0');
    if (day < 1 || day > 31)
        return false;
    month = monthFromText(p + 3);
    if (!month)
        return false;
    year = (p[7] - '0') * 1000 + (p[8] - '0') * 100 + (p[9] - '0') * 10 + (p[10] - '0');
    return true;
}

// The bytes from pos up to the next space (or the field end), "_" made spaces, "X" made empty.
int takeSubfield(const char* field, int pos, int end, char* out, int outsz)
{
    int n = 0;
    int i = pos;
    while (i < end && field[i] != ' ') {
        if (n < outsz - 1)
            out[n++] = field[i] == '_' ? ' ' : field[i];
        i++;
    }
    out[n] = 0;
    if (!strcmp(out, "X"))
        out[0] = 0;
    return i < end ? i + 1 : i;
}

// "dd-MMM-yyyy" stored as "dd mmm yyyy"
void storeDateText(const char* p, char* out)
{
    memcpy(out, p, 11);
    out[2] = ' ';
    out[6] = ' ';
    for (int i = 3; i < 6; i++)
        if (out[i] >= 'A' && out[i] <= 'Z')
            out[i] = static_cast<char>(out[i] - 'A' + 'a');
    out[11] = 0;
}

bool parsePatientSubfields(edfhdrblock* hdr)
{
    const char* f = hdr->patient;
    int p = 1;
    for (int i = 0; i < 80; i++)
        if (f[i] == ' ') {
            p = i + 1;
            break;
        }
    if (p < 2 || p > 73)
        return false;
    if (p > 65 && f[p + 2] != 'X')
        return false;
    if (f[p] != 'M' && f[p] != 'F' && f[p] != 'X')
        return false;
    if (f[p + 1] != ' ')
        return false;
    int bd = 0, bm = 0, by = 0;
    if (f[p + 2] == 'X') {
        if (f[p + 3] != ' ' || f[p + 4] == ' ')
            return false;
    } else {
        if (p + 14 >= 80 || !checkPlusDate(f + p + 2, bd, bm, by))
            return false;
        if (f[p + 13] != ' ' || f[p + 14] == ' ')
            return false;
    }
    int pos = takeSubfield(f, 0, 80, hdr->plus_patientcode, sizeof(hdr->plus_patientcode));
    if (f[pos] == 'M')
        strcpy(hdr->plus_gender, "Male");
    else if (f[pos] == 'F')
        strcpy(hdr->plus_gender, "Female");
    else
        hdr->plus_gender[0] = 0;
    while (pos < 80 && f[pos] != ' ')
        pos++;
    pos++;
    if (f[pos] == 'X') {
        hdr->plus_birthdate[0] = 0;
        pos += 2;
    } else {
        storeDateText(f + pos, hdr->plus_birthdate);
        hdr->plus_birthdate_day = bd;
        hdr->plus_birthdate_month = bm;
        hdr->plus_birthdate_year = by;
        pos += 12;
    }
    if (pos < 80)
        pos = takeSubfield(f, pos, 80, hdr->plus_patient_name, sizeof(hdr->plus_patient_name));
    if (pos < 80)
        copyField(hdr->plus_patient_additional, f + pos, 80 - pos);
    return true;
}

bool parseRecordingSubfields(edfhdrblock* hdr)
{
    const char* f = hdr->recording;
    if (strncmp(f, "Startdate ", 10))
        return false;
    int sd = 0, sm = 0, sy = 0;
    int scan;
    bool dated = false;
    if (f[10] == 'X') {
        if (f[11] != ' ' || f[12] == ' ')
            return false;
        scan = 12;
    } else {
        if (!checkPlusDate(f + 10, sd, sm, sy))
            return false;
        if (f[21] != ' ' || f[22] == ' ')
            return false;
        scan = 22;
        dated = true;
    }
    int spaces = 0;
    for (int i = scan; i < 80; i++) {
        if (f[i] == ' ') {
            if (i >= 79 || f[i + 1] == ' ')
                return false;
            if (++spaces == 2)
                break;
        }
    }
    if (spaces < 2)
        return false;
    if (dated) {
        if (sd != hdr->startdate_day || sm != hdr->startdate_month)
            return false;
        if (sy % 100 != hdr->startdate_year % 100 || sy != hdr->startdate_year)
            return false;
        storeDateText(f + 10, hdr->plus_startdate);
    } else {
        strcpy(hdr->plus_startdate, "X");
    }
    int pos = scan;
    pos = takeSubfield(f, pos, 80, hdr->plus_admincode, sizeof(hdr->plus_admincode));
    pos = takeSubfield(f, pos, 80, hdr->plus_technician, sizeof(hdr->plus_technician));
    if (pos < 80)
        pos = takeSubfield(f, pos, 80, hdr->plus_equipment, sizeof(hdr->plus_equipment));
    if (pos < 80)
        copyField(hdr->plus_recording_additional, f + pos, 80 - pos);
    return true;
}

int twoDigits(const char* p)
{
    return (p[0] - '0') * 10 + (p[1] - '0');
}

// A header value as shown in an error: non-printable bytes escaped, padding spaces dropped.
std::string shownValue(const char* p, int n)
{
    while (n > 0 && p[n - 1] == ' ')
        n--;
    std::string out;
    for (int i = 0; i < n && out.size() < 90; i++) {
        const auto c = static_cast<unsigned char>(p[i]);
        if (c < 32 || c > 126 || c == '"' || c == '\\') {
            char buf[8];
            snprintf(buf, sizeof(buf), "\\x%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Keeps what is wrong (field, byte offset, value found, what was expected) and returns -3.
int formatError(edfhdrblock* hdr, const std::string& what, long long offset, const char* value, int n,
                const char* expected)
{
    snprintf(hdr->error, sizeof(hdr->error), "%s at byte %lld is \"%s\": %s", what.c_str(), offset,
             shownValue(value, n).c_str(), expected);
    return EDFLIB_FILE_CONTAINS_FORMAT_ERRORS;
}

std::string ofSignal(const char* field, int i) { return std::string(field) + " of signal " + std::to_string(i); }

// A damaged field that a tolerant open accepts, as other readers do: the first one is kept in hdr->error
// in the words of formatError, every one gets a debug line.
void tolerated(edfhdrblock* hdr, const std::string& what, long long offset, const char* value, int n,
               const char* expected)
{
    char text[256];
    snprintf(text, sizeof(text), "%s at byte %lld is \"%s\": %s", what.c_str(), offset, shownValue(value, n).c_str(),
             expected);
    if (!hdr->damaged_header++)
        edflib_strlcpy(hdr->error, text, sizeof(hdr->error));
    // the value may be the patient's: the log names the field only
    qCDebug(lcRecords, "EDF HEADER ACCEPTED: %s at byte %lld: %s", what.c_str(), offset, expected);
}

// Fills hdr from the file; returns 0 or the error code, with hdr->error saying what is wrong.
int check_edf_file(FILE* f, edfhdrblock* hdr, int options)
{
    char block[256];
    memset(block, 0, sizeof(block));
    if (fseeko(f, 0, SEEK_SET) || fread(block, 1, 256, f) != 256)
        header_message("EDF HEADER ERROR: FILE 1");
    const bool tolerant = options & EDFLIB_ACCEPT_DAMAGED;

    char field[81];
    // version
    if (static_cast<unsigned char>(block[0]) == 255) {
        if (!printable(block + 1, 7) || memcmp(block + 1, "BIOSEMI", 7)) {
            if (!tolerant)
                return formatError(hdr, "version", 0, block, 8, "a BDF file starts with 255 and \"BIOSEMI\"");
            // the 255 says BDF; the name after it is only a name
            tolerated(hdr, "version", 0, block, 8, "a BDF file starts with 255 and \"BIOSEMI\"");
        }
        hdr->bdf = 1;
        memcpy(hdr->version, block, 8);
        hdr->version[0] = '.';
    } else {
        hdr->edf = 1;
        for (int i = 0; i < 8; i++) {
            const auto c = static_cast<unsigned char>(block[i]);
            if (c < 32 || c > 126)
                header_message("EDF HEADER ERROR: FILE 2");
        }
        if (memcmp(block, "0       ", 8))
            header_message("EDF HEADER ERROR: FILE 3");
        memcpy(hdr->version, block, 8);
    }
    hdr->version[8] = 0;

    for (int i = 8; i < 88; i++) {
        const auto c = static_cast<unsigned char>(block[i]);
        if (c < 32 || c > 126)
            header_message("EDF HEADER ERROR: PATIENT NAME");
    }
    copyField(hdr->patient, block + 8, 80);
    for (int i = 88; i < 168; i++) {
        const auto c = static_cast<unsigned char>(block[i]);
        if (c < 32 || c > 126)
            header_message("EDF HEADER ERROR: RECORDING");
    }
    copyField(hdr->recording, block + 88, 80);

    // start date
    for (int i = 168; i < 176; i++) {
        const auto c = static_cast<unsigned char>(block[i]);
        if (c < 32 || c > 126)
            header_message("EDF HEADER ERROR: STARTDATE");
    }
    const char* d = block + 168;
    if (d[2] != '.' || d[5] != '.' || !isDigit(d[0]) || !isDigit(d[1]) || !isDigit(d[3]) || !isDigit(d[4])
        || !isDigit(d[6]) || !isDigit(d[7]))
        return formatError(hdr, "start date", 168, d, 8, "expected dd.mm.yy");
    hdr->startdate_day = twoDigits(d);
    hdr->startdate_month = twoDigits(d + 3);
    const int yy = twoDigits(d + 6);
    hdr->startdate_year = yy < 85 ? 2000 + yy : 1900 + yy;
    if (hdr->startdate_day < 1 || hdr->startdate_day > 31 || hdr->startdate_month < 1 || hdr->startdate_month > 12)
        return formatError(hdr, "start date", 168, d, 8, "day 1..31 and month 1..12 expected");

    // start time
    const char* t = block + 176;
    if (!printable(t, 8) || t[2] != '.' || t[5] != '.' || !isDigit(t[0]) || !isDigit(t[1]) || !isDigit(t[3])
        || !isDigit(t[4]) || !isDigit(t[6]) || !isDigit(t[7]))
        return formatError(hdr, "start time", 176, t, 8, "expected hh.mm.ss");
    hdr->starttime_hour = twoDigits(t);
    hdr->starttime_minute = twoDigits(t + 3);
    hdr->starttime_second = twoDigits(t + 6);
    if (hdr->starttime_hour > 23 || hdr->starttime_minute > 59 || hdr->starttime_second > 59)
        return formatError(hdr, "start time", 176, t, 8, "hour 0..23, minute and second 0..59 expected");

    // number of signals
    copyField(field, block + 252, 4);
    if (!printable(field, 4) || edflib_is_integer_number(field))
        return formatError(hdr, "number of signals", 252, field, 4, "not an integer");
    const int signals = edflib_atoi_nonlocalized(field);
    if (signals < 1 || signals > EDFLIB_MAXSIGNALS)
        return formatError(hdr, "number of signals", 252, field, 4, "expected 1..640");
    hdr->edfsignals = signals;

    // header size
    copyField(field, block + 184, 8);
    if (!printable(field, 8) || edflib_is_integer_number(field))
        return formatError(hdr, "number of bytes in header", 184, field, 8, "not an integer");
    hdr->hdrsize = edflib_atoi_nonlocalized(field);
    if (hdr->hdrsize != (signals + 1) * 256) {
        char expected[64];
        snprintf(expected, sizeof(expected), "expected %d for %d signals", (signals + 1) * 256, signals);
        return formatError(hdr, "number of bytes in header", 184, field, 8, expected);
    }

    // reserved
    if (!printable(block + 192, 44))
        return formatError(hdr, "reserved field", 192, block + 192, 44, "holds non-printable bytes");
    copyField(hdr->reserved, block + 192, 44);
    if (hdr->edf) {
        if (!memcmp(block + 192, "EDF+C", 5) && allSpaces(block + 197, 39)) {
            hdr->edfplus = 1;
        } else if (!memcmp(block + 192, "EDF+D", 5) && allSpaces(block + 197, 39)) {
            hdr->edfplus = 1;
            hdr->discontinuous = 1;
        } else if (!allSpaces(block + 192, 44)) {
            return formatError(hdr, "reserved field", 192, block + 192, 44, "expected \"EDF+C\", \"EDF+D\" or spaces");
        }
    } else {
        if (!memcmp(block + 192, "BDF+C", 5) && allSpaces(block + 197, 39)) {
            hdr->bdfplus = 1;
        } else if (!memcmp(block + 192, "BDF+D", 5) && allSpaces(block + 197, 39)) {
            hdr->bdfplus = 1;
            hdr->discontinuous = 1;
        }
    }

    // number of data records
    copyField(field, block + 236, 8);
    if (!printable(field, 8) || edflib_is_integer_number(field))
        return formatError(hdr, "number of data records", 236, field, 8, "not an integer");
    hdr->datarecords = edflib_atoi_nonlocalized(field);
    if (hdr->datarecords < 1) {
        if ((options & EDFLIB_ACCEPT_UNFINISHED) && (hdr->datarecords == -1 || hdr->datarecords == 0)) {
            hdr->unfinished = 1;
        } else if (tolerant && hdr->datarecords < 0) {
            // the count follows from the file size, as for a file never closed
            tolerated(hdr, "number of data records", 236, field, 8, "expected at least 1");
            hdr->unfinished = 1;
        } else {
            return formatError(hdr, "number of data records", 236, field, 8, "expected at least 1");
        }
    }

    // record duration
    copyField(field, block + 244, 8);
    if (!printable(field, 8) || edflib_is_number(field))
        return formatError(hdr, "duration of a data record", 244, field, 8, "not a number");
    hdr->data_record_duration = edflib_atof_nonlocalized(field);
    if (hdr->data_record_duration < -0.000001)
        return formatError(hdr, "duration of a data record", 244, field, 8, "negative");
    hdr->long_data_record_duration = edflib_get_long_duration(field);

    // whole header
    std::vector<char> h;
    try {
        h.resize(static_cast<size_t>(hdr->hdrsize));
    } catch (...) {
        return EDFLIB_MALLOC_ERROR;
    }
    if (fseeko(f, 0, SEEK_SET) || fread(h.data(), 1, h.size(), f) != h.size()) {
        snprintf(hdr->error, sizeof(hdr->error), "the header of %d bytes could not be read", hdr->hdrsize);
        return EDFLIB_FILE_READ_ERROR;
    }

    try {
        hdr->edfparam.assign(static_cast<size_t>(signals), edf_signal_block{});
    } catch (...) {
        return EDFLIB_MALLOC_ERROR;
    }
    const bool plus = hdr->edfplus || hdr->bdfplus;
    const char* p = h.data() + 256;
    long long at = 256;

    // labels
    hdr->nr_annot_chns = 0;
    for (int i = 0; i < signals; i++) {
        const char* lab = p + i * 16;
        if (!printable(lab, 16)) {
            if (!tolerant)
                return formatError(hdr, ofSignal("label", i), at + i * 16, lab, 16, "holds non-printable bytes");
            tolerated(hdr, ofSignal("label", i), at + i * 16, lab, 16, "holds non-printable bytes");
        }
        edf_signal_block& s = hdr->edfparam[i];
        copyField(s.label, lab, 16);
        const char* marker = hdr->edf ? "EDF Annotations " : "BDF Annotations ";
        if (!memcmp(lab, marker, 16)) {
            if (plus) {
                s.annotation = 1;
                hdr->annot_ch[hdr->nr_annot_chns++] = i;
            } else {
                s.label[3] = '_';
            }
        }
    }
    if (plus && !hdr->nr_annot_chns)
        return formatError(hdr, "labels", at, p, 16, hdr->edf ? "an EDF+ file has an \"EDF Annotations\" signal"
                                                              : "a BDF+ file has a \"BDF Annotations\" signal");
    if (hdr->data_record_duration < 0.0000001 && !(plus && hdr->nr_annot_chns == signals))
        return formatError(hdr, "duration of a data record", 244, block + 244, 8,
                           "zero, but the file has ordinary signals");
    p += signals * 16;
    at += signals * 16;

    // transducer
    for (int i = 0; i < signals; i++) {
        const char* x = p + i * 80;
        if (!printable(x, 80)) {
            if (!tolerant)
                return formatError(hdr, ofSignal("transducer", i), at + i * 80, x, 80, "holds non-printable bytes");
            tolerated(hdr, ofSignal("transducer", i), at + i * 80, x, 80, "holds non-printable bytes");
        }
        if (plus && hdr->edfparam[i].annotation && !allSpaces(x, 80)) {
            if (!tolerant)
                return formatError(hdr, ofSignal("transducer", i), at + i * 80, x, 80,
                                   "spaces expected for an annotation signal");
            qCDebug(lcRecords, "EDF HEADER: annotation signal %d has the transducer text \"%s\"", i, shownValue(x, 80).c_str());
        }
        copyField(hdr->edfparam[i].transducer, x, 80);
    }
    p += signals * 80;
    at += signals * 80;

    // physical dimension
    for (int i = 0; i < signals; i++) {
        const char* x = p + i * 8;
        if (!printable(x, 8)) {
            if (!tolerant)
                return formatError(hdr, ofSignal("physical dimension", i), at + i * 8, x, 8,
                                   "holds non-printable bytes");
            tolerated(hdr, ofSignal("physical dimension", i), at + i * 8, x, 8, "holds non-printable bytes");
        }
        copyField(hdr->edfparam[i].physdimension, x, 8);
    }
    p += signals * 8;
    at += signals * 8;

    // physical minimum and maximum
    for (int i = 0; i < signals; i++) {
        copyField(field, p + i * 8, 8);
        if (!printable(field, 8) || edflib_is_number(field))
            return formatError(hdr, ofSignal("physical minimum", i), at + i * 8, field, 8, "not a number");
        hdr->edfparam[i].phys_min = edflib_atof_nonlocalized(field);
    }
    p += signals * 8;
    at += signals * 8;
    for (int i = 0; i < signals; i++) {
        copyField(field, p + i * 8, 8);
        if (!printable(field, 8) || edflib_is_number(field))
            return formatError(hdr, ofSignal("physical maximum", i), at + i * 8, field, 8, "not a number");
        hdr->edfparam[i].phys_max = edflib_atof_nonlocalized(field);
        if (hdr->edfparam[i].phys_max == hdr->edfparam[i].phys_min)
            return formatError(hdr, ofSignal("physical maximum", i), at + i * 8, field, 8,
                               "equal to the physical minimum");
    }
    p += signals * 8;
    at += signals * 8;

    const int dmin = hdr->edf ? -32768 : -8388608;
    const int dmax = hdr->edf ? 32767 : 8388607;
    const char* range = hdr->edf ? "expected -32768..32767" : "expected -8388608..8388607";
    for (int i = 0; i < signals; i++) {
        copyField(field, p + i * 8, 8);
        if (!printable(field, 8) || edflib_is_integer_number(field))
            return formatError(hdr, ofSignal("digital minimum", i), at + i * 8, field, 8, "not an integer");
        const int v = edflib_atoi_nonlocalized(field);
        if (v < dmin || v > dmax)
            return formatError(hdr, ofSignal("digital minimum", i), at + i * 8, field, 8, range);
        if (plus && hdr->edfparam[i].annotation && v != dmin)
            return formatError(hdr, ofSignal("digital minimum", i), at + i * 8, field, 8,
                               hdr->edf ? "-32768 expected for an annotation signal"
                                        : "-8388608 expected for an annotation signal");
        hdr->edfparam[i].dig_min = v;
    }
    p += signals * 8;
    at += signals * 8;
    for (int i = 0; i < signals; i++) {
        copyField(field, p + i * 8, 8);
        if (!printable(field, 8) || edflib_is_integer_number(field))
            return formatError(hdr, ofSignal("digital maximum", i), at + i * 8, field, 8, "not an integer");
        const int v = edflib_atoi_nonlocalized(field);
        if (v < dmin || v > dmax)
            return formatError(hdr, ofSignal("digital maximum", i), at + i * 8, field, 8, range);
        if (plus && hdr->edfparam[i].annotation && v != dmax)
            return formatError(hdr, ofSignal("digital maximum", i), at + i * 8, field, 8,
                               hdr->edf ? "32767 expected for an annotation signal"
                                        : "8388607 expected for an annotation signal");
        if (v == hdr->edfparam[i].dig_min || (v < hdr->edfparam[i].dig_min && !tolerant))
            return formatError(hdr, ofSignal("digital maximum", i), at + i * 8, field, 8,
                               "not above the digital minimum");
        // scaled through the two points as given, which turns the signal over
        if (v < hdr->edfparam[i].dig_min)
            tolerated(hdr, ofSignal("digital maximum", i), at + i * 8, field, 8, "not above the digital minimum");
        hdr->edfparam[i].dig_max = v;
    }
    p += signals * 8;
    at += signals * 8;

    // prefilter
    for (int i = 0; i < signals; i++) {
        const char* x = p + i * 80;
        if (!printable(x, 80)) {
            if (!tolerant)
                return formatError(hdr, ofSignal("prefiltering", i), at + i * 80, x, 80, "holds non-printable bytes");
            tolerated(hdr, ofSignal("prefiltering", i), at + i * 80, x, 80, "holds non-printable bytes");
        }
        if (plus && hdr->edfparam[i].annotation && !allSpaces(x, 80)) {
            if (!tolerant)
                return formatError(hdr, ofSignal("prefiltering", i), at + i * 80, x, 80,
                                   "spaces expected for an annotation signal");
            qCDebug(lcRecords, "EDF HEADER: annotation signal %d has the prefilter text \"%s\"", i, shownValue(x, 80).c_str());
        }
        copyField(hdr->edfparam[i].prefilter, x, 80);
    }
    p += signals * 80;
    at += signals * 80;

    // samples per record
    long long sum = 0;
    for (int i = 0; i < signals; i++) {
        copyField(field, p + i * 8, 8);
        if (!printable(field, 8) || edflib_is_integer_number(field))
            return formatError(hdr, ofSignal("samples per data record", i), at + i * 8, field, 8, "not an integer");
        const int v = edflib_atoi_nonlocalized(field);
        if (v < 1)
            return formatError(hdr, ofSignal("samples per data record", i), at + i * 8, field, 8,
                               "expected at least 1");
        hdr->edfparam[i].smp_per_record = v;
        sum += v;
        if (sum > kMaxSamplesPerRecordSum)
            return formatError(hdr, ofSignal("samples per data record", i), at + i * 8, field, 8,
                               "the record holds more than 5242880 samples");
    }
    p += signals * 8;
    at += signals * 8;

    // reserved per signal
    for (int i = 0; i < signals; i++) {
        const char* x = p + i * 32;
        if (hdr->bdf && !hdr->bdfplus) {
            if (!printable(x, 32))
                return formatError(hdr, ofSignal("reserved field", i), at + i * 32, x, 32, "holds non-printable bytes");
        } else if (!allSpaces(x, 32)) {
            if (!tolerant || !printable(x, 32))
                return formatError(hdr, ofSignal("reserved field", i), at + i * 32, x, 32, "spaces expected");
            qCDebug(lcRecords, "EDF HEADER: signal %d has the reserved text \"%s\"", i, shownValue(x, 32).c_str());
        }
        copyField(hdr->edfparam[i].reserved, x, 32);
    }

    if (plus) {
        const bool patientOk = parsePatientSubfields(hdr);
        const bool recordingOk = patientOk && parseRecordingSubfields(hdr);
        if (!patientOk || !recordingOk) {
            const int where = patientOk ? 88 : 8;
            const char* what = patientOk ? "recording field" : "patient field";
            if (!tolerant)
                return formatError(hdr, what, where, patientOk ? hdr->recording : hdr->patient, 80,
                                   patientOk ? "EDF+ subfields \"Startdate dd-MMM-yyyy admincode technician "
                                               "equipment\" expected"
                                             : "EDF+ subfields \"code sex dd-MMM-yyyy name\" expected");
            // kept as the plain text it is
            qCDebug(lcRecords, "EDF HEADER: the %s does not follow the EDF+ subfields and is kept as text", what);
            hdr->plain_fields = 1;
        }
    }

    const int bytes = hdr->edf ? 2 : 3;
    hdr->recordsize = static_cast<int>(sum) * bytes;
    const long long size = fileSize(f);
    if (size < 0) {
        snprintf(hdr->error, sizeof(hdr->error), "the file size could not be read");
        return EDFLIB_FILE_READ_ERROR;
    }
    const long long body = size - hdr->hdrsize;
    if (body < 0) {
        snprintf(hdr->error, sizeof(hdr->error), "the file of %lld bytes ends inside its header of %d bytes", size,
                 hdr->hdrsize);
        return EDFLIB_FILE_CONTAINS_FORMAT_ERRORS;
    }
    const long long whole = body / hdr->recordsize;
    if (hdr->unfinished) {
        hdr->datarecords = whole;
        hdr->trailing_bytes = body % hdr->recordsize;
    } else if (body != static_cast<long long>(hdr->recordsize) * hdr->datarecords) {
        if (!(options & EDFLIB_ACCEPT_TRUNCATED)) {
            snprintf(hdr->error, sizeof(hdr->error),
                     "the file has %lld bytes, its header declares %d + %lld records x %d = %lld", size, hdr->hdrsize,
                     hdr->datarecords, hdr->recordsize,
                     hdr->hdrsize + static_cast<long long>(hdr->recordsize) * hdr->datarecords);
            return EDFLIB_FILE_CONTAINS_FORMAT_ERRORS;
        }
        if (whole < hdr->datarecords) {
            // cut off inside the data: the whole records are what there is
            hdr->unfinished = 1;
            hdr->datarecords = whole;
            hdr->trailing_bytes = body % hdr->recordsize;
        } else {
            hdr->trailing_bytes = body - static_cast<long long>(hdr->recordsize) * hdr->datarecords;
        }
    }
    if (hdr->datarecords < 1 && !(options & EDFLIB_ACCEPT_UNFINISHED)) {
        snprintf(hdr->error, sizeof(hdr->error), "the file holds no whole data record of %d bytes", hdr->recordsize);
        return EDFLIB_FILE_CONTAINS_FORMAT_ERRORS;
    }

    int offset = 0;
    for (int i = 0; i < signals; i++) {
        edf_signal_block& s = hdr->edfparam[i];
        s.buf_offset = offset;
        offset += s.smp_per_record * bytes;
        s.bitvalue = (s.phys_max - s.phys_min) / (s.dig_max - s.dig_min);
        s.offset = s.phys_max / s.bitvalue - s.dig_max;
        s.clip_min = std::min(s.dig_min, s.dig_max);
        s.clip_max = std::max(s.dig_min, s.dig_max);
    }
    return 0;
}

// ---------------------------------------------------------------- reading: annotations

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

int utf8CutLength(const char* s, int len, int max_bytes)
{
    if (len <= max_bytes)
        return len;
    int n = max_bytes;
    // step back over continuation bytes so that no character is split
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
        n--;
    return n;
}

struct TalError
{
    const char* reason = nullptr;
    int at = 0; // byte within the annotation signal
};

// Parses the TALs of one annotation signal of one record into list; the first TAL of the first signal is
// the time-keeping one and gives no annotation. Annotations before a damaged TAL stay in the list.
TalError parseAnnotationSignal(const edfhdrblock* hdr, const char* sig, int len, bool first, int mode,
                               std::vector<edf_annotation_struct>& list, bool& outOfMemory)
{
    std::string collected;
    std::string onsetText;
    std::string durationText;
    int zeros = 0;
    bool onsetSeen = false, durationStarted = false, durationSeen = false;
    int inTal = 0, inSignal = 0;
    for (int k = 0; k < len; k++) {
        const char b = sig[k];
        if (b == 0) {
            if (zeros == 0 && k > 0 && sig[k - 1] != 20)
                return {"TAL not ended by byte 20", k};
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
            if (durationSeen || durationStarted || onsetSeen || inTal)
                return {"misplaced duration mark (byte 21)", k};
            if (!is_onset_number(collected))
                return {"onset is not a signed number", k};
            onsetText = collected;
            collected.clear();
            durationStarted = true;
        } else if (b == 20) {
            if (durationStarted) {
                if (!is_duration_number(collected))
                    return {"duration is not a number", k};
                durationText = collected;
                durationStarted = false;
                durationSeen = true;
                onsetSeen = true;
            } else if (onsetSeen) {
                const bool timekeeping = first && inSignal == 0;
                inTal++;
                inSignal++;
                if (!timekeeping) {
                    for (unsigned char c : collected)
                        if ((c < 32 && c != '\t' && c != '\n' && c != '\r') || c == 127)
                            return {"control byte in the annotation text", k};
                    edf_annotation_struct an;
                    memset(&an, 0, sizeof(an));
                    const int n = utf8CutLength(collected.data(), static_cast<int>(collected.size()),
                                                EDFLIB_MAX_ANNOTATION_LEN);
                    memcpy(an.text, collected.data(), n);
                    if (durationSeen) {
                        const size_t dn = durationText.size() < 15 ? durationText.size() : 15;
                        for (size_t i = 0; i < dn; i++) {
                            const auto c = static_cast<unsigned char>(durationText[i]);
                            an.duration_text[i] = (c < 32 || c > 126) ? '.' : static_cast<char>(c);
                        }
                        an.duration_time = edflib_get_long_time(durationText.c_str());
                    } else {
                        an.duration_time = -EDFLIB_TIME_DIMENSION;
                    }
                    an.onset = edflib_get_long_time(onsetText.c_str()) - hdr->starttime_offset;
                    // grown by doubling: a fixed step copies the whole list again every thousand entries
                    try {
                        list.push_back(an);
                    } catch (...) {
                        outOfMemory = true;
                        return {"out of memory", k};
                    }
                    if (mode == EDFLIB_READ_ANNOTATIONS && hdr->nr_annot_chns == 1
                        && !strncmp(an.text, "Recording ends", 14))
                        return {};
                }
            } else {
                if (!is_onset_number(collected))
                    return {"onset is not a signed number", k};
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

// Reads the annotation signals of every data record and nothing else where the signals between them are long
// enough to skip; records whose signals are short are read whole, many at a time.
int readAnnotationList(FILE* f, edfhdrblock* hdr, int mode, std::vector<edf_annotation_struct>& list)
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
    std::vector<char> buffer;
    try {
        if (wholeRecords)
            buffer.resize(static_cast<size_t>(std::min(perRead, std::max(records, 1LL)) * hdr->recordsize));
        else
            buffer.resize(static_cast<size_t>(stretches.back().from + stretches.back().length));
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
    for (long long r = 0; r < records; r++) {
        const long long recordAt = hdr->hdrsize + r * hdr->recordsize;
        bool whole = true;
        if (wholeRecords && r >= bufferFirst + bufferRecords) {
            // a read cut short by the end of the file still gives the records it holds whole
            const long long want = std::min(perRead, records - r);
            bufferFirst = r;
            bufferRecords = static_cast<long long>(
                readUpTo(fd, recordAt, buffer.data(), static_cast<size_t>(want * hdr->recordsize))
                / static_cast<size_t>(hdr->recordsize));
            whole = bufferRecords > 0;
        } else if (!wholeRecords) {
            if (r % kAskAheadRecords == 0)
                askAhead(fd, hdr, stretches, r == 0 ? 0 : r + kAskAheadRecords,
                         std::min(records, r + 2 * kAskAheadRecords));
            for (const Stretch& s : stretches)
                whole = whole && readAt(fd, recordAt + s.from, buffer.data() + s.from, static_cast<size_t>(s.length));
        }
        if (!whole) {
            snprintf(hdr->error, sizeof(hdr->error), "data record %lld could not be read", r);
            return EDFLIB_FILE_READ_ERROR;
        }
        const char* rec = wholeRecords ? buffer.data() + (r - bufferFirst) * hdr->recordsize : buffer.data();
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
            const TalError e = parseAnnotationSignal(hdr, sig, len, a == 0, mode, list, outOfMemory);
            if (outOfMemory)
                return EDFLIB_MALLOC_ERROR;
            if (e.reason) {
                const int from = e.at > 16 ? e.at - 16 : 0;
                if (const int err = damaged(r, a, sigAt + e.at, sig + from, e.at - from + 1, e.reason))
                    return err;
            }
        }
    }
    return 0;
}

// ---------------------------------------------------------------- writing

void appendTranslit(std::string& out, const char* text, int n, bool underscores)
{
    for (int i = 0; i < n; i++) {
        char c = translit(static_cast<unsigned char>(text[i]));
        if (underscores && c == ' ')
            c = '_';
        out.push_back(c);
    }
}

void padTo(std::string& s, size_t n)
{
    if (s.size() < n)
        s.append(n - s.size(), ' ');
    else
        s.resize(n);
}

void appendNumberField(std::string& out, double value)
{
    char buf[64];
    edflib_snprint_number_nonlocalized(buf, value, sizeof(buf));
    std::string s(buf);
    padTo(s, 8);
    out += s;
}

void appendIntField(std::string& out, long long value, size_t width)
{
    std::string s = std::to_string(value);
    padTo(s, width);
    out += s;
}

std::string patientField(const edfhdrblock* hdr)
{
    std::string out;
    int r = hdr->w_birthdate[0] ? 62 : 72;
    const int lc = static_cast<int>(strlen(hdr->w_patientcode));
    if (!lc) {
        out += "X ";
    } else {
        appendTranslit(out, hdr->w_patientcode, lc < r ? lc : r, true);
        out += ' ';
        r = lc > r ? 0 : r - lc;
    }
    out += hdr->w_sex[0] == 'M' ? "M " : hdr->w_sex[0] == 'F' ? "F " : "X ";
    if (!hdr->w_birthdate[0]) {
        out += "X ";
    } else {
        const char* b = hdr->w_birthdate;
        const int month = (b[3] - '0') * 10 + (b[4] - '0');
        out.append(b, 2);
        out += '-';
        out += (month >= 1 && month <= 12) ? kMonths[month - 1] : "JAN";
        out += '-';
        out.append(b + 6, 4);
        out += ' ';
    }
    const int ln = static_cast<int>(strlen(hdr->w_patientname));
    if (!ln || !r) {
        out += 'X';
    } else {
        appendTranslit(out, hdr->w_patientname, ln < r ? ln : r, true);
        r = ln > r ? 0 : r - ln;
    }
    if (r > 0) {
        out += ' ';
        r--;
    }
    const int la = static_cast<int>(strlen(hdr->w_patient_additional));
    if (la && r > 0)
        appendTranslit(out, hdr->w_patient_additional, la < r ? la : r, false);
    padTo(out, 80);
    return out;
}

std::string recordingField(const edfhdrblock* hdr)
{
    std::string out = "Startdate ";
    char buf[32];
    snprintf(buf, sizeof(buf), "%02d-%s-%04d ", hdr->startdate_day, kMonths[(hdr->startdate_month + 11) % 12],
             hdr->startdate_year);
    out += buf;
    int a = 42;
    const int la = static_cast<int>(strlen(hdr->w_admincode));
    if (!la) {
        out += "X ";
        a = 41;
    } else {
        appendTranslit(out, hdr->w_admincode, la < 42 ? la : 42, true);
        // the admin code and the technician must each end with a space, or readers refuse the field
        out += ' ';
        a = la < 42 ? 41 - la : 0;
    }
    const auto person = [&](const char* text, bool alwaysSpace) {
        const int l = static_cast<int>(strlen(text));
        if (!l || !a) {
            out += 'X';
        } else {
            appendTranslit(out, text, l < a ? l : a, true);
            a = l > a ? 0 : a - l;
        }
        if (a > 0) {
            out += ' ';
            a--;
        } else if (alwaysSpace) {
            out += ' ';
        }
    };
    person(hdr->w_technician, true);
    person(hdr->w_equipment, false);
    const int lr = static_cast<int>(strlen(hdr->w_recording_additional));
    if (lr && a > 0)
        appendTranslit(out, hdr->w_recording_additional, lr < a ? lr : a, false);
    padTo(out, 80);
    return out;
}

// Writes all n bytes at pos; false with errno set when the file refuses them.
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
        if (done == 0) {
            errno = ENOSPC;
            return false;
        }
        data += done;
        n -= static_cast<size_t>(done);
        pos += done;
    }
    return true;
}

// Where each ordinary signal and the annotation block sit in a written data record.
void layoutRecord(edfhdrblock* hdr)
{
    const int bytes = hdr->edf ? 2 : 3;
    int before = hdr->edfsignals;
    if (hdr->annot_chan_idx_pos == 2)
        before = 0;
    else if (hdr->annot_chan_idx_pos == 1)
        before = hdr->edfsignals / 2;
    hdr->wr_offset.assign(static_cast<size_t>(hdr->edfsignals), 0);
    int offset = 0;
    for (int i = 0; i <= hdr->edfsignals; i++) {
        if (i == before) {
            hdr->annot_block_offset = offset;
            offset += hdr->total_annot_bytes;
        }
        if (i < hdr->edfsignals) {
            hdr->wr_offset[i] = offset;
            offset += hdr->edfparam[i].smp_per_record * bytes;
        }
    }
}

int write_edf_header(edfhdrblock* hdr)
{
    const int ordinary = hdr->edfsignals;
    if (ordinary < 0)
        return EDFLIB_NO_SIGNALS;
    if (ordinary > EDFLIB_MAXSIGNALS)
        return EDFLIB_TOO_MANY_SIGNALS;
    const int bytes = hdr->edf ? 2 : 3;
    long long recsize = static_cast<long long>(hdr->nr_annot_chns) * hdr->annot_signal_bytes;
    for (int i = 0; i < ordinary; i++) {
        const edf_signal_block& s = hdr->edfparam[i];
        if (s.smp_per_record < 1)
            return EDFLIB_NO_SAMPLES_IN_RECORD;
        if (s.dig_min == s.dig_max)
            return EDFLIB_DIGMIN_IS_DIGMAX;
        if (s.dig_max < s.dig_min)
            return EDFLIB_DIGMAX_LOWER_THAN_DIGMIN;
        if (s.phys_min == s.phys_max)
            return EDFLIB_PHYSMIN_IS_PHYSMAX;
        recsize += static_cast<long long>(s.smp_per_record) * bytes;
    }
    if (recsize > (hdr->edf ? kEdfMaxRecordSize : kBdfMaxRecordSize))
        return EDFLIB_DATARECORD_SIZE_TOO_BIG;
    if (ordinary + hdr->nr_annot_chns > EDFLIB_MAXSIGNALS)
        return EDFLIB_TOO_MANY_SIGNALS;
    hdr->recordsize = static_cast<int>(recsize);
    hdr->total_annot_bytes = hdr->nr_annot_chns * hdr->annot_signal_bytes;
    if (!hdr->signal_write_sequence_pos) {
        try {
            hdr->recbuf.assign(static_cast<size_t>(hdr->recordsize), 0);
        } catch (...) {
            return EDFLIB_MALLOC_ERROR;
        }
        layoutRecord(hdr);
    }

    for (int i = 0; i < ordinary; i++) {
        edf_signal_block& s = hdr->edfparam[i];
        s.bitvalue = (s.phys_max - s.phys_min) / (s.dig_max - s.dig_min);
        s.offset = s.phys_max / s.bitvalue - s.dig_max;
    }

    if (hdr->startdate_year == 0) {
        const time_t now = time(nullptr);
        struct tm lt;
        localtime_r(&now, &lt);
        hdr->startdate_day = lt.tm_mday;
        hdr->startdate_month = lt.tm_mon + 1;
        hdr->startdate_year = lt.tm_year + 1900;
        hdr->starttime_second = lt.tm_sec > 59 ? 59 : lt.tm_sec;
        hdr->starttime_minute = lt.tm_min;
        hdr->starttime_hour = lt.tm_hour;
    }

    const int total = ordinary + hdr->nr_annot_chns;
    std::string h;
    h.reserve(static_cast<size_t>(256 * (total + 1)));
    if (hdr->edf)
        h += "0       ";
    else {
        h += '\xff';
        h += "BIOSEMI";
    }
    h += patientField(hdr);
    h += recordingField(hdr);
    char buf[64];
    snprintf(buf, sizeof(buf), "%02u.%02u.%02u", static_cast<unsigned>(hdr->startdate_day),
             static_cast<unsigned>(hdr->startdate_month), static_cast<unsigned>(hdr->startdate_year % 100));
    h += buf;
    snprintf(buf, sizeof(buf), "%02u.%02u.%02u", static_cast<unsigned>(hdr->starttime_hour),
             static_cast<unsigned>(hdr->starttime_minute), static_cast<unsigned>(hdr->starttime_second));
    h += buf;
    appendIntField(h, 256LL * (total + 1), 8);
    std::string reserved = hdr->edf ? "EDF+C" : "BDF+C";
    padTo(reserved, 44);
    h += reserved;
    h += "-1      ";
    if (hdr->long_data_record_duration == EDFLIB_TIME_DIMENSION) {
        h += "1       ";
    } else {
        edflib_snprint_number_nonlocalized(buf, hdr->data_record_duration, sizeof(buf));
        std::string d(buf);
        padTo(d, 8);
        h += d;
    }
    appendIntField(h, total, 4);

    // signal order with the annotation signals inserted as one group
    std::vector<int> order; // -1 marks an annotation signal
    int insertBefore = ordinary;
    if (hdr->annot_chan_idx_pos == 2)
        insertBefore = 0;
    else if (hdr->annot_chan_idx_pos == 1)
        insertBefore = ordinary / 2;
    for (int i = 0; i <= ordinary; i++) {
        if (i == insertBefore)
            for (int a = 0; a < hdr->nr_annot_chns; a++)
                order.push_back(-1);
        if (i < ordinary)
            order.push_back(i);
    }

    const auto textField = [&](const char* text, size_t width) {
        std::string s;
        appendTranslit(s, text, static_cast<int>(strlen(text)), false);
        padTo(s, width);
        h += s;
    };
    for (int i : order) {
        if (i < 0)
            h += hdr->edf ? "EDF Annotations " : "BDF Annotations ";
        else
            textField(hdr->edfparam[i].label, 16);
    }
    for (int i : order)
        textField(i < 0 ? "" : hdr->edfparam[i].transducer, 80);
    for (int i : order)
        textField(i < 0 ? "" : hdr->edfparam[i].physdimension, 8);
    for (int i : order) {
        if (i < 0)
            h += "-1      ";
        else
            appendNumberField(h, hdr->edfparam[i].phys_min);
    }
    for (int i : order) {
        if (i < 0)
            h += "1       ";
        else
            appendNumberField(h, hdr->edfparam[i].phys_max);
    }
    for (int i : order)
        appendIntField(h, i < 0 ? (hdr->edf ? -32768 : -8388608) : hdr->edfparam[i].dig_min, 8);
    for (int i : order)
        appendIntField(h, i < 0 ? (hdr->edf ? 32767 : 8388607) : hdr->edfparam[i].dig_max, 8);
    for (int i : order)
        textField(i < 0 ? "" : hdr->edfparam[i].prefilter, 80);
    for (int i : order)
        appendIntField(h, i < 0 ? hdr->annot_signal_bytes / bytes : hdr->edfparam[i].smp_per_record, 8);
    for (size_t i = 0; i < order.size(); i++)
        h.append(32, ' ');

    if (!writeAt(hdr->file, 0, h.data(), h.size()))
        return -1;
    hdr->hdrsize = static_cast<int>(h.size());
    hdr->header_written = 1;
    return 0;
}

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
                       char* slot, int& used, size_t most = static_cast<size_t>(-1))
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

// Writes the record in recbuf with its annotation block: the time-keeping TAL and as many pending
// annotations as fit. A failed write stops the file: nothing more is written but what close can mend.
int writeRecord(edfhdrblock* hdr, std::deque<edf_write_annotation>& queue, size_t mostPerSignal = size_t(-1))
{
    hdr->signal_write_sequence_pos = 0;
    const int nsig = hdr->nr_annot_chns;
    char* block = hdr->recbuf.data() + hdr->annot_block_offset;
    memset(block, 0, static_cast<size_t>(hdr->total_annot_bytes));
    size_t placed = 0;
    const size_t usedAt = hdr->annot_used.size();
    try {
        hdr->annot_used.resize(usedAt + static_cast<size_t>(nsig));
    } catch (...) {
        return -1;
    }
    for (int sig = 0; sig < nsig; sig++) {
        char* slot = block + static_cast<size_t>(sig) * hdr->annot_signal_bytes;
        int used = sig == 0 ? timekeepingTal(hdr, hdr->datarecords, slot) + 1 : 0;
        placed += packAnnotations(hdr, queue, placed, slot, used, mostPerSignal);
        hdr->annot_used[usedAt + sig] = used;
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

int ensureHeader(edfhdrblock* hdr)
{
    if (hdr->write_failed)
        return -1;
    if (!hdr->datarecords && !hdr->signal_write_sequence_pos)
        return write_edf_header(hdr);
    return 0;
}

// Puts the next signal's digital samples (digitalAt(i) for i below its samples per record) into the record.
template <typename F>
int putNextSignal(edfhdrblock* hdr, std::deque<edf_write_annotation>& queue, F digitalAt)
{
    if (hdr->write_failed)
        return -1;
    const int sig = hdr->signal_write_sequence_pos;
    const edf_signal_block& s = hdr->edfparam[sig];
    char* out = hdr->recbuf.data() + hdr->wr_offset[sig];
    if (hdr->edf) {
        for (int i = 0; i < s.smp_per_record; i++) {
            const int v = digitalAt(i);
            out[i * 2] = static_cast<char>(v & 0xff);
            out[i * 2 + 1] = static_cast<char>((v >> 8) & 0xff);
        }
    } else {
        for (int i = 0; i < s.smp_per_record; i++) {
            const int v = digitalAt(i);
            out[i * 3] = static_cast<char>(v & 0xff);
            out[i * 3 + 1] = static_cast<char>((v >> 8) & 0xff);
            out[i * 3 + 2] = static_cast<char>((v >> 16) & 0xff);
        }
    }
    hdr->signal_write_sequence_pos++;
    if (hdr->signal_write_sequence_pos == hdr->edfsignals)
        return writeRecord(hdr, queue);
    return 0;
}

int clipDigital(const edf_signal_block& s, long long v)
{
    if (v > s.dig_max)
        return s.dig_max;
    if (v < s.dig_min)
        return s.dig_min;
    return static_cast<int>(v);
}

int physicalToDigital(const edf_signal_block& s, double value)
{
    const double q = value / s.bitvalue - s.offset;
    if (!(q == q))
        return s.dig_min < 0 && s.dig_max > 0 ? 0 : s.dig_min;
    if (q >= static_cast<double>(s.dig_max))
        return s.dig_max;
    if (q <= static_cast<double>(s.dig_min))
        return s.dig_min;
    return clipDigital(s, static_cast<long long>(q));
}

edfhdrblock* sampleWriter(int handle)
{
    if (!validWriteHandle(handle))
        return nullptr;
    edfhdrblock* hdr = hdrlist[handle];
    if (hdr->edfsignals == 0 || hdr->annotate_only)
        return nullptr;
    return hdr;
}

int writeSignalPhysical(int handle, const double* buf)
{
    edfhdrblock* hdr = hdrlist[handle];
    const edf_signal_block& s = hdr->edfparam[hdr->signal_write_sequence_pos];
    return putNextSignal(hdr, *write_annotationslist[handle], [&](int i) { return physicalToDigital(s, buf[i]); });
}

int writeSignalDigital(int handle, const int* buf)
{
    edfhdrblock* hdr = hdrlist[handle];
    const edf_signal_block& s = hdr->edfparam[hdr->signal_write_sequence_pos];
    return putNextSignal(hdr, *write_annotationslist[handle], [&](int i) { return clipDigital(s, buf[i]); });
}

int writeSignalZeros(int handle)
{
    edfhdrblock* hdr = hdrlist[handle];
    const edf_signal_block& s = hdr->edfparam[hdr->signal_write_sequence_pos];
    const int zero = physicalToDigital(s, 0.0);
    return putNextSignal(hdr, *write_annotationslist[handle], [&](int) { return zero; });
}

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
        for (char& c : a.text)
            if (c >= 1 && c <= 31)
                c = '.';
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

void freeHandle(int handle)
{
    edfhdrblock* hdr = hdrlist[handle];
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

// First header index of the annotation signals, which a written file keeps together.
int firstAnnotationSignal(const edfhdrblock* hdr)
{
    if (hdr->annot_chan_idx_pos == 2)
        return 0;
    if (hdr->annot_chan_idx_pos == 1)
        return hdr->edfsignals / 2;
    return hdr->edfsignals;
}

// The header of a file opened for annotations, read back and given the annotation signals' new width
// (hdr->annot_signal_bytes) and the record count; the layout follows. Nonzero (errno set) on a failure.
int copyHeaderWider(edfhdrblock* hdr, int oldFd)
{
    std::string h(static_cast<size_t>(hdr->hdrsize), '\0');
    if (!readAt(oldFd, 0, h.data(), h.size()))
        return -1;
    const int bytes = hdr->edf ? 2 : 3;
    const int total = hdr->edfsignals + hdr->nr_annot_chns;
    // the samples-per-record fields follow 216 bytes of fields per signal
    const size_t samplesAt = 256 + static_cast<size_t>(total) * 216;
    std::string samples;
    appendIntField(samples, hdr->annot_signal_bytes / bytes, 8);
    for (int a = 0; a < hdr->nr_annot_chns; a++)
        h.replace(samplesAt + static_cast<size_t>(firstAnnotationSignal(hdr) + a) * 8, 8, samples);
    hdr->recordsize += hdr->nr_annot_chns * hdr->annot_signal_bytes - hdr->total_annot_bytes;
    hdr->total_annot_bytes = hdr->nr_annot_chns * hdr->annot_signal_bytes;
    layoutRecord(hdr);
    return writeAt(hdr->file, 0, h.data(), h.size()) ? 0 : -1;
}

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

int edflib_get_number_of_open_files(void) { return edf_files_open; }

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
    return edfopen_file_readonly_ext(path, edfhdr, read_annotations, 0);
}

int edfopen_file_readonly_ext(const char* path, struct edf_hdr_struct* edfhdr, int read_annotations, int options)
{
    if (!edfhdr)
        return -1;
    memset(edfhdr, 0, sizeof(struct edf_hdr_struct));
    edfhdr->handle = -1;
    const auto fail = [edfhdr](int code, const char* text = nullptr) {
        edfhdr->file_type = code;
        edfhdr->handle = -1;
        if (text)
            edflib_strlcpy(edfhdr->error_text, text, sizeof(edfhdr->error_text));
        return -1;
    };
    if (read_annotations < 0 || read_annotations > 2)
        return fail(EDFLIB_INVALID_READ_ANNOTS_VALUE);
    if (edf_files_open >= EDFLIB_MAXFILES)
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

    auto* list = new (std::nothrow) std::vector<edf_annotation_struct>;
    if (!list) {
        fclose(f);
        delete hdr;
        return fail(EDFLIB_MALLOC_ERROR);
    }
    const bool plus = hdr->edfplus || hdr->bdfplus;
    if (plus) {
        err = readAnnotationList(f, hdr, read_annotations, *list);
        if (err) {
            fclose(f);
            std::string text(err == EDFLIB_MALLOC_ERROR ? "out of memory while reading the annotations" : hdr->error);
            delete hdr;
            delete list;
            return fail(EDFLIB_FILE_CONTAINS_FORMAT_ERRORS, text.c_str());
        }
    }

    const int handle = lowestFreeSlot();
    hdrlist[handle] = hdr;
    annotationslist[handle] = list;
    edf_files_open++;
    edflib_strlcpy(hdr->path, path, sizeof(hdr->path));

    edfhdr->handle = handle;
    if (hdr->edf)
        edfhdr->file_type = hdr->edfplus ? EDFLIB_FILETYPE_EDFPLUS : EDFLIB_FILETYPE_EDF;
    else
        edfhdr->file_type = hdr->bdfplus ? EDFLIB_FILETYPE_BDFPLUS : EDFLIB_FILETYPE_BDF;
    edfhdr->signal_count = hdr->edfsignals - hdr->nr_annot_chns;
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
    if (plus) {
        edfhdr->start_subsecond = hdr->starttime_offset;
        edfhdr->annotation_count = static_cast<long long>(list->size());
    }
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

    int j = 0;
    for (int i = 0; i < hdr->edfsignals; i++) {
        const edf_signal_block& s = hdr->edfparam[i];
        if (s.annotation)
            continue;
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
    return 0;
}

namespace {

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

extern "C++" {
// Little-endian two's-complement samples of 2 or 3 bytes.
template <int Bytes>
inline int loadSample(const unsigned char* b)
{
    if constexpr (Bytes == 2)
        return static_cast<int16_t>(static_cast<uint16_t>(b[0] | (b[1] << 8)));
    else
        return static_cast<int32_t>(uint32_t(b[0]) << 8 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 24) >> 8;
}

// One stretch of samples into values: plain loops without branches, which the compiler vectorises. The
// physical value is gain x (offset + digital) in this order and in doubles, as for a sample at a time.
template <int Bytes, bool Clip>
void toDigital(const unsigned char* in, int n, int lo, int hi, int* out)
{
    for (int i = 0; i < n; i++) {
        int v = loadSample<Bytes>(in + i * Bytes);
        if constexpr (Clip)
            v = v < lo ? lo : (v > hi ? hi : v);
        out[i] = v;
    }
}

template <int Bytes, bool Clip, typename Out>
void toPhysical(const unsigned char* in, int n, int lo, int hi, double gain, double offset, Out* out)
{
    for (int i = 0; i < n; i++) {
        int v = loadSample<Bytes>(in + i * Bytes);
        if constexpr (Clip)
            v = v < lo ? lo : (v > hi ? hi : v);
        out[i] = static_cast<Out>(gain * (offset + static_cast<double>(v)));
    }
}

// Reads n samples of one signal from its position, one read per record, handing each stretch of raw samples
// to convert(first index, bytes, count, clip). Returns the count read, 0 at the end, -1 when the file ends
// before its header says.
template <typename Convert>
int readSamples(edfhdrblock* hdr, edf_signal_block* s, int n, Convert convert)
{
    if (n < 0)
        return -1;
    if (n == 0)
        return 0;
    const long long inFile = static_cast<long long>(s->smp_per_record) * hdr->datarecords;
    const long long left = inFile - s->sample_pntr;
    if (left <= 0)
        return 0;
    if (n > left)
        n = static_cast<int>(left);
    const int bytes = hdr->edf ? 2 : 3;
    // samples within the digital range need no clipping: a full-range signal never does
    const bool clip = !(hdr->options & EDFLIB_NO_CLIPPING)
                      && (s->clip_min > (hdr->edf ? -32768 : -8388608) || s->clip_max < (hdr->edf ? 32767 : 8388607));
    const int fd = fileno(hdr->file);
    long long pos = s->sample_pntr;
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
        if (rec != hdr->asked_record) {
            hdr->read_whole = hdr->asked_bytes * 2 >= hdr->recordsize;
            hdr->asked_record = rec;
            hdr->asked_bytes = 0;
        }
        hdr->asked_bytes += static_cast<long long>(want);
        const unsigned char* from;
        if (rec == hdr->whole_record_index) {
            from = hdr->whole_record.data() + inRecord;
        } else if (hdr->read_whole) {
            try {
                hdr->whole_record.resize(static_cast<size_t>(hdr->recordsize));
            } catch (...) {
                return -1;
            }
            hdr->whole_record_index = -1;
            if (!readAt(fd, recordAt, reinterpret_cast<char*>(hdr->whole_record.data()), hdr->whole_record.size()))
                return -1;
            hdr->whole_record_index = rec;
            from = hdr->whole_record.data() + inRecord;
        } else {
            try {
                if (hdr->rdbuf.size() < want)
                    hdr->rdbuf.resize(want);
            } catch (...) {
                return -1;
            }
            if (!readAt(fd, recordAt + static_cast<long long>(inRecord), reinterpret_cast<char*>(hdr->rdbuf.data()), want))
                return -1;
            from = hdr->rdbuf.data();
        }
        convert(done, from, take, clip);
        done += take;
        rec++;
        within = 0;
    }
    s->sample_pntr += n;
    return n;
}

template <typename Out>
int readPhysical(int handle, int edfsignal, int n, Out* buf, bool negate)
{
    edfhdrblock* hdr = nullptr;
    edf_signal_block* s = readSignal(handle, edfsignal, &hdr);
    if (!s || n < 0 || (n > 0 && !buf))
        return -1;
    // minus the value is the value with the gain's sign turned, to the last bit
    const double gain = negate ? -s->bitvalue : s->bitvalue;
    const double offset = s->offset;
    const int lo = s->clip_min, hi = s->clip_max;
    const bool edf = hdr->edf;
    return readSamples(hdr, s, n, [&](int first, const unsigned char* in, int count, bool clip) {
        Out* out = buf + first;
        if (edf)
            clip ? toPhysical<2, true>(in, count, lo, hi, gain, offset, out)
                 : toPhysical<2, false>(in, count, lo, hi, gain, offset, out);
        else
            clip ? toPhysical<3, true>(in, count, lo, hi, gain, offset, out)
                 : toPhysical<3, false>(in, count, lo, hi, gain, offset, out);
    });
}
} // extern "C++"

} // namespace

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

int edfread_digital_samples(int handle, int edfsignal, int n, int* buf)
{
    edfhdrblock* hdr = nullptr;
    edf_signal_block* s = readSignal(handle, edfsignal, &hdr);
    if (!s || n < 0 || (n > 0 && !buf))
        return -1;
    const int lo = s->clip_min, hi = s->clip_max;
    const bool edf = hdr->edf;
    return readSamples(hdr, s, n, [&](int first, const unsigned char* in, int count, bool clip) {
        if (edf)
            clip ? toDigital<2, true>(in, count, lo, hi, buf + first) : toDigital<2, false>(in, count, lo, hi, buf + first);
        else
            clip ? toDigital<3, true>(in, count, lo, hi, buf + first) : toDigital<3, false>(in, count, lo, hi, buf + first);
    });
}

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

int edf_get_datarecord_onset(int handle, long long record, long long* onset)
{
    if (!onset || !validReadHandle(handle))
        return -1;
    const edfhdrblock* hdr = hdrlist[handle];
    if (record < 0 || record >= hdr->datarecords)
        return -1;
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
    memset(annot, 0, sizeof(struct edf_annotation_struct));
    if (!validReadHandle(handle) || !annotationslist[handle])
        return -1;
    const auto& list = *annotationslist[handle];
    if (n < 0 || static_cast<size_t>(n) >= list.size())
        return -1;
    *annot = list[static_cast<size_t>(n)];
    return 0;
}

// ---------------------------------------------------------------- writing

int edfopen_file_writeonly(const char* path, int filetype, int number_of_signals)
{
    if (filetype != EDFLIB_FILETYPE_EDFPLUS && filetype != EDFLIB_FILETYPE_BDFPLUS)
        return EDFLIB_FILETYPE_ERROR;
    if (edf_files_open >= EDFLIB_MAXFILES)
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
    const int handle = lowestFreeSlot();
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
    hdr->long_data_record_duration = EDFLIB_TIME_DIMENSION;
    hdr->data_record_duration = 1.0;
    hdr->nr_annot_chns = 1;
    hdr->annot_chan_idx_pos = 0;
    hdrlist[handle] = hdr;
    write_annotationslist[handle] = queue;
    edf_files_open++;
    return handle;
}

int edfopen_file_writeonly_with_params(const char* path, int filetype, int number_of_signals, int samplefrequency,
                                       double phys_max, const char* phys_dim)
{
    const int handle = edfopen_file_writeonly(path, filetype, number_of_signals);
    if (handle < 0 || number_of_signals <= 0)
        return handle;
    const bool edf = filetype == EDFLIB_FILETYPE_EDFPLUS;
    for (int i = 0; i < number_of_signals; i++) {
        char label[32];
        snprintf(label, sizeof(label), "chan. %i", i + 1);
        if (edf_set_samplefrequency(handle, i, samplefrequency) || edf_set_physical_maximum(handle, i, phys_max)
            || edf_set_physical_minimum(handle, i, -phys_max) || edf_set_physical_dimension(handle, i, phys_dim)
            || edf_set_label(handle, i, label) || edf_set_digital_maximum(handle, i, edf ? 32767 : 8388607)
            || edf_set_digital_minimum(handle, i, edf ? -32768 : -8388608)) {
            edfclose_file(handle);
            return -1;
        }
    }
    return handle;
}

int edfopen_file_for_annotations(const char* path)
{
    if (edf_files_open >= EDFLIB_MAXFILES)
        return EDFLIB_MAXFILES_REACHED;
    if (!path)
        return EDFLIB_NO_SUCH_FILE_OR_DIRECTORY;
    if (pathOpen(path))
        return EDFLIB_FILE_ALREADY_OPENED;
    FILE* f = fopen(path, "r+b");
    if (!f)
        return EDFLIB_NO_SUCH_FILE_OR_DIRECTORY;
    auto* hdr = new (std::nothrow) edfhdrblock;
    auto* queue = new (std::nothrow) std::deque<edf_write_annotation>;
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
        std::vector<edf_annotation_struct> none;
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
    const int width = hdr->edfparam[first].smp_per_record * bytes;
    for (int a = 1; a < nsig; a++)
        if (hdr->annot_ch[a] != first + a || hdr->edfparam[hdr->annot_ch[a]].smp_per_record * bytes != width)
            return fail(EDFLIB_FILETYPE_ERROR);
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
        for (int i = 0; i < hdr->edfsignals; i++)
            if (i < first || i >= first + nsig)
                signals.push_back(hdr->edfparam[static_cast<size_t>(i)]);
        hdr->edfparam = std::move(signals);
        hdr->edfsignals = ordinary;
        hdr->annot_signal_bytes = width;
        hdr->total_annot_bytes = nsig * width;
        layoutRecord(hdr);
        // what each annotation signal of every record holds: up to its last TAL and the zero after it
        std::vector<char> block(static_cast<size_t>(hdr->total_annot_bytes));
        hdr->annot_used.resize(static_cast<size_t>(hdr->datarecords * nsig));
        for (long long r = 0; r < hdr->datarecords; r++) {
            if (!readAt(fileno(f), hdr->hdrsize + r * hdr->recordsize + hdr->annot_block_offset, block.data(),
                        block.size()))
                return fail(EDFLIB_FILE_READ_ERROR);
            for (int a = 0; a < nsig; a++) {
                const char* slot = block.data() + static_cast<size_t>(a) * width;
                int last = width - 1;
                while (last >= 0 && !slot[last])
                    last--;
                hdr->annot_used[static_cast<size_t>(r * nsig + a)] = last < 0 ? 0 : std::min(last + 2, width);
            }
        }
    } catch (...) {
        return fail(EDFLIB_MALLOC_ERROR);
    }
    hdr->file = f;
    hdr->writemode = 1;
    hdr->header_written = 1;
    hdr->annotate_only = 1;
    edflib_strlcpy(hdr->path, path, sizeof(hdr->path));
    const int handle = lowestFreeSlot();
    hdrlist[handle] = hdr;
    write_annotationslist[handle] = queue;
    edf_files_open++;
    return handle;
}

int edf_set_samplefrequency(int handle, int edfsignal, int samplefrequency)
{
    edf_signal_block* s = setterSignal(handle, edfsignal);
    if (!s || samplefrequency < 1)
        return -1;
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
    if (!strncmp(label, "EDF Annotations", 15) || !strncmp(label, "BDF Annotations", 15))
        return -1;
    edflib_strlcpy(s->label, label, sizeof(s->label));
    edflib_remove_padding_trailing_spaces(s->label);
    return 0;
}

int edf_set_physical_dimension(int handle, int edfsignal, const char* phys_dim)
{
    edf_signal_block* s = setterSignal(handle, edfsignal);
    if (!s || !phys_dim)
        return -1;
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
    snprintf(hdr->w_birthdate, sizeof(hdr->w_birthdate), "%02i.%02i.%02i%02i", birthdate_day, birthdate_month,
             birthdate_year / 100, birthdate_year % 100);
    return 0;
}

int edf_set_startdatetime(int handle, int year, int month, int day, int hour, int minute, int second)
{
    edfhdrblock* hdr = setterBlock(handle);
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
    hdr->long_data_record_duration = static_cast<long long>(duration) * 100;
    hdr->data_record_duration = static_cast<double>(hdr->long_data_record_duration) / EDFLIB_TIME_DIMENSION;
    return 0;
}

int edf_set_micro_datarecord_duration(int handle, int duration)
{
    edfhdrblock* hdr = setterBlock(handle);
    if (!hdr || duration < 1 || duration > 9999)
        return -1;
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
    hdr->annot_signal_bytes = (bytes + sample - 1) / sample * sample;
    return 0;
}

int edf_get_annotation_text_limit(int handle)
{
    if (!validWriteHandle(handle))
        return -1;
    return annotationTextLimit(hdrlist[handle]);
}

int edfwrite_header(int handle)
{
    edfhdrblock* hdr = setterBlock(handle);
    if (!hdr || hdr->write_failed)
        return -1;
    return write_edf_header(hdr);
}

int edf_store_pending_annotations(int handle)
{
    if (!validWriteHandle(handle))
        return -1;
    edfhdrblock* hdr = hdrlist[handle];
    std::deque<edf_write_annotation>& queue = *write_annotationslist[handle];
    // a file of annotations alone gives them records of their own at the close
    if (!hdr->edfsignals)
        return 0;
    if (hdr->write_failed)
        return static_cast<int>(std::min<size_t>(queue.size(), 2147483647));
    // a record half written keeps the layout it was begun with
    const size_t left = storePending(hdr, queue, hdr->signal_write_sequence_pos == 0);
    return static_cast<int>(std::min<size_t>(left, 2147483647));
}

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
    if (!fullRange)
        for (int i = 0; i < s.smp_per_record; i++)
            buf[i] = static_cast<short>(clipDigital(s, buf[i]));
    return putNextSignal(hdr, *write_annotationslist[handle], [&](int i) { return int(buf[i]); });
}

int edf_blockwrite_physical_samples(int handle, double* buf)
{
    edfhdrblock* hdr = sampleWriter(handle);
    if (!hdr || !buf || hdr->signal_write_sequence_pos)
        return -1;
    const int err = ensureHeader(hdr);
    if (err)
        return err;
    size_t at = 0;
    for (int i = 0; i < hdr->edfsignals; i++) {
        const int n = hdr->edfparam[i].smp_per_record;
        if (writeSignalPhysical(handle, buf + at))
            return -1;
        at += static_cast<size_t>(n);
    }
    return 0;
}

int edf_blockwrite_digital_samples(int handle, int* buf)
{
    edfhdrblock* hdr = sampleWriter(handle);
    if (!hdr || !buf || hdr->signal_write_sequence_pos)
        return -1;
    const int err = ensureHeader(hdr);
    if (err)
        return err;
    size_t at = 0;
    for (int i = 0; i < hdr->edfsignals; i++) {
        const int n = hdr->edfparam[i].smp_per_record;
        if (writeSignalDigital(handle, buf + at))
            return -1;
        at += static_cast<size_t>(n);
    }
    return 0;
}

int edf_blockwrite_digital_short_samples(int handle, short* buf)
{
    edfhdrblock* hdr = sampleWriter(handle);
    if (!hdr || !buf || hdr->signal_write_sequence_pos || hdr->bdf)
        return -1;
    const int err = ensureHeader(hdr);
    if (err)
        return err;
    size_t at = 0;
    for (int i = 0; i < hdr->edfsignals; i++) {
        if (edfwrite_digital_short_samples(handle, buf + at))
            return -1;
        at += static_cast<size_t>(hdr->edfparam[i].smp_per_record);
    }
    return 0;
}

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
    return writeRecord(hdr, *write_annotationslist[handle]);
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
    bool ok = !hdr->write_failed;

    if (ok) {
        // a record cut off half way is completed with zeros, so the file keeps its declared size
        while (ok && hdr->signal_write_sequence_pos)
            ok = writeSignalZeros(handle) == 0;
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
            storePending(hdr, queue, false);
            while (ok && !queue.empty()) {
                const size_t before = queue.size();
                ok = writeRecord(hdr, queue, 1) == 0 && queue.size() < before;
            }
        }
    } else if (hdr->header_written) {
        // after a failed write the file ends with its last whole record; pending annotations take the room
        // left in the records that are there
        if (ftruncate(fileno(hdr->file), static_cast<off_t>(hdr->hdrsize + hdr->datarecords * hdr->recordsize)))
            hdr->write_failed = 2;
        storePending(hdr, queue, false);
    }

    if (hdr->header_written && hdr->datarecords < 100000000LL) {
        std::string count = std::to_string(hdr->datarecords);
        padTo(count, 8);
        if (!writeAt(hdr->file, 236, count.data(), 8))
            ok = false;
    }
    if (fclose(hdr->file))
        ok = false;
    hdr->file = nullptr;
    freeHandle(handle);
    return ok ? 0 : -1;
}

// ---------------------------------------------------------------- helpers

int edflib_is_integer_number(const char* str)
{
    if (!str)
        return 1;
    int i = 0;
    const int l = static_cast<int>(strlen(str));
    if (!l)
        return 1;
    if (str[0] == '+' || str[0] == '-')
        i++;
    if (i == l)
        return 1;
    int digits = 0;
    for (; i < l; i++) {
        if (str[i] == ' ') {
            if (!digits)
                return 1;
            break;
        }
        if (!isDigit(str[i]))
            return 1;
        digits++;
    }
    for (; i < l; i++)
        if (str[i] != ' ')
            return 1;
    return digits ? 0 : 1;
}

int edflib_is_number(const char* str)
{
    if (!str)
        return 1;
    const int l = static_cast<int>(strlen(str));
    int i = 0;
    if (!l)
        return 1;
    if (str[0] == '+' || str[0] == '-')
        i++;
    if (i == l)
        return 1;
    int digits = 0, dots = 0;
    bool exponent = false;
    for (; i < l; i++) {
        const char c = str[i];
        if (c == ' ')
            break;
        if (c == '.') {
            if (dots || exponent)
                return 1;
            dots++;
        } else if (c == 'e' || c == 'E') {
            if (!digits || exponent || i == l - 1)
                return 1;
            exponent = true;
            i++;
            if (str[i] == '+' || str[i] == '-')
                i++;
            int expDigits = 0;
            while (i < l && isDigit(str[i])) {
                i++;
                expDigits++;
            }
            if (!expDigits)
                return 1;
            i--;
        } else if (isDigit(c)) {
            digits++;
        } else {
            return 1;
        }
    }
    if (!digits)
        return 1;
    for (; i < l; i++)
        if (str[i] != ' ')
            return 1;
    return 0;
}

int edflib_atoi_nonlocalized(const char* str)
{
    if (!str)
        return 0;
    int i = 0;
    while (str[i] == ' ')
        i++;
    int sign = 1;
    if (str[i] == '+')
        i++;
    else if (str[i] == '-') {
        sign = -1;
        i++;
    }
    long long value = 0;
    while (isDigit(str[i])) {
        if (value < 100000000000LL)
            value = value * 10 + (str[i] - '0');
        i++;
    }
    value *= sign;
    if (value > 2147483647LL)
        return 2147483647;
    if (value < -2147483647LL - 1)
        return static_cast<int>(-2147483647LL - 1);
    return static_cast<int>(value);
}

double edflib_atof_nonlocalized(const char* str)
{
    if (!str)
        return 0.0;
    int i = 0;
    while (str[i] == ' ')
        i++;
    double sign = 1.0;
    if (str[i] == '+')
        i++;
    else if (str[i] == '-') {
        sign = -1.0;
        i++;
    }
    double value = 0.0;
    while (isDigit(str[i]))
        value = value * 10.0 + (str[i++] - '0');
    if (str[i] == '.') {
        i++;
        double scale = 0.1;
        while (isDigit(str[i])) {
            value += (str[i++] - '0') * scale;
            scale /= 10.0;
        }
    }
    value *= sign;
    if (str[i] == 'e' || str[i] == 'E') {
        i++;
        int esign = 1;
        if (str[i] == '+')
            i++;
        else if (str[i] == '-') {
            esign = -1;
            i++;
        }
        int e = 0;
        while (isDigit(str[i])) {
            if (e < 1000)
                e = e * 10 + (str[i] - '0');
            i++;
        }
        for (int k = 0; k < e && value != 0.0; k++)
            value = esign > 0 ? value * 10.0 : value / 10.0;
    }
    return value;
}

namespace {
long long longTime(const char* str, int limit)
{
    int i = 0;
    long long sign = 1;
    if (str[0] == '+')
        i++;
    else if (str[0] == '-') {
        sign = -1;
        i++;
    }
    long long value = 0;
    while ((limit < 0 || i < limit) && isDigit(str[i])) {
        if (value < 100000000000LL)
            value = value * 10 + (str[i] - '0');
        i++;
    }
    value *= EDFLIB_TIME_DIMENSION;
    if ((limit < 0 || i < limit) && str[i] == '.') {
        i++;
        long long scale = EDFLIB_TIME_DIMENSION / 10;
        while ((limit < 0 || i < limit) && isDigit(str[i])) {
            value += (str[i] - '0') * scale;
            scale /= 10;
            i++;
        }
    }
    return value * sign;
}
} // namespace

long long edflib_get_long_duration(const char* str)
{
    if (!str)
        return 0;
    char buf[9];
    int n = 0;
    while (n < 8 && str[n])
        n++;
    memcpy(buf, str, n);
    buf[n] = 0;
    int start = (buf[0] == '+' || buf[0] == '-') ? 1 : 0;
    for (int i = start; i < n; i++)
        if (buf[i] == ' ') {
            buf[i] = 0;
            break;
        }
    return longTime(buf + start, -1);
}

long long edflib_get_long_time(const char* str)
{
    if (!str)
        return 0;
    return longTime(str, -1);
}

int edflib_snprint_number_nonlocalized(char* dest, double val, int sz)
{
    if (!dest || sz < 1)
        return 0;
    std::string out;
    if (val < 0.0)
        out += '-';
    double mag = val < 0.0 ? -val : val;
    if (!(mag == mag))
        mag = 0.0;
    if (mag >= 9.2e18)
        mag = 9.2e18;
    const auto whole = static_cast<long long>(mag);
    out += std::to_string(whole);
    const double frac = mag - static_cast<double>(whole);
    auto digits = static_cast<long long>(frac * 1e9);
    if (digits > 0) {
        char buf[32];
        snprintf(buf, sizeof(buf), "%09lld", digits);
        std::string f(buf);
        while (!f.empty() && f.back() == '0')
            f.pop_back();
        out += '.';
        out += f;
    }
    return edflib_strlcpy(dest, out.c_str(), sz);
}

void edflib_remove_padding_trailing_spaces(char* str)
{
    if (!str)
        return;
    int len = static_cast<int>(strlen(str));
    while (len > 0 && str[len - 1] == ' ')
        str[--len] = 0;
    int start = 0;
    while (str[start] == ' ')
        start++;
    if (start)
        memmove(str, str + start, static_cast<size_t>(len - start + 1));
}

int edflib_strlcpy(char* dst, const char* src, int sz)
{
    const int len = static_cast<int>(strlen(src));
    if (sz < 1)
        return len;
    const int n = len < sz - 1 ? len : sz - 1;
    memcpy(dst, src, static_cast<size_t>(n));
    dst[n] = 0;
    return n;
}

int edflib_strlcat(char* dst, const char* src, int sz)
{
    const int dlen = static_cast<int>(strlen(dst));
    if (dlen >= sz - 1)
        return dlen;
    return dlen + edflib_strlcpy(dst + dlen, src, sz - dlen);
}

int edflib_utf8_cut(char* str, int max_bytes)
{
    if (!str)
        return 0;
    const int len = static_cast<int>(strlen(str));
    const int n = utf8CutLength(str, len, max_bytes < 0 ? 0 : max_bytes);
    str[n] = 0;
    return n;
}

} // extern "C"
