#include "records/edflib_p.h"

#include "records/recordslog.h"

#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace edflib {

namespace {

constexpr int kMaxSamplesPerRecordSum = 5242880;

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

void header_message(const char* text) { qCDebug(lcRecords, "%s", text); }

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

} // namespace

int formatError(edfhdrblock* hdr, const std::string& what, long long offset, const char* value, int n,
                const char* expected)
{
    snprintf(hdr->error, sizeof(hdr->error), "%s at byte %lld is \"%s\": %s", what.c_str(), offset,
             shownValue(value, n).c_str(), expected);
    return EDFLIB_FILE_CONTAINS_FORMAT_ERRORS;
}

namespace {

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

} // namespace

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

} // namespace edflib
