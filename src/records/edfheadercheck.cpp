/*
 * Tests the header of an EDF or BDF file field by field and turns it into the values the reader
 * works with. Two tables drive it: one describes the first 256 bytes, the other the fields
 * repeated for each signal, and checkValue runs a field's tests in order and then stores its
 * value. Later tests lean on values stored earlier through the shared Check, so the order of the
 * tables matters. Once the fields pass, the plus subfields are split, the record count is compared
 * with the file size, and offsets and scaling are worked out for each signal. A tolerant open lets
 * some faults through and records them in the header block instead of refusing the file.
 */
#include "records/edflib_p.h"

#include "records/recordslog.h"

#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace edflib {

namespace {

// Keeps the record size within an int: 5242880 samples of 3 bytes are 15728640 bytes. The refusal
// text in kSignalFields spells the number out and has to change with it.
constexpr int kMaxSamplesPerRecordSum = 5242880;

// A zero byte counts as non-printable, so a field cut short by a zero fails here.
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

// Passes the text through "%s", so a percent sign in it is never read as a format.
void header_message(const char* text) { qCDebug(lcRecords, "%s", text); }

// Needs n + 1 bytes at dst. The zero is added after the full width, so padding spaces stay in the
// copy.
void copyField(char* dst, const char* src, int n)
{
    memcpy(dst, src, n);
    dst[n] = 0;
}

// Leaves the file position at the end, so a later read has to seek first. A failure of either call
// comes back as -1.
long long fileSize(FILE* f)
{
    if (fseeko(f, 0, SEEK_END))
        return -1;
    return ftello(f);
}

// Returns 1 to 12, or 0 when no entry of kMonths matches; the comparison is case-sensitive.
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
    // Text longer than out is cut to outsz - 1 characters, but the scan still runs to the space,
    // so the returned position is right for the next subfield. "MCH_1 F" gives "MCH 1" and returns
    // 6.
    int n = 0;
    int i = pos;
    while (i < end && field[i] != ' ') {
        if (n < outsz - 1)
            out[n++] = field[i] == '_' ? ' ' : field[i];
        i++;
    }
    out[n] = 0;
    // A lone "X" is the EDF+ mark for an unknown value, stored as an empty string; an "X" inside a
    // longer text stays.
    if (!strcmp(out, "X"))
        out[0] = 0;
    return i < end ? i + 1 : i;
}

// "dd-MMM-yyyy" stored as "dd mmm yyyy"
void storeDateText(const char* p, char* out)
{
    // Needs 12 bytes at out. "02-MAY-1951" becomes "02 may 1951".
    memcpy(out, p, 11);
    out[2] = ' ';
    out[6] = ' ';
    for (int i = 3; i < 6; i++)
        if (out[i] >= 'A' && out[i] <= 'Z')
            out[i] = static_cast<char>(out[i] - 'A' + 'a');
    out[11] = 0;
}

// Does all its tests before the first write, so a false return leaves the header block as it was.
// The layout is code, sex, birthdate, name; for "X F 02-MAY-1951 Ann" the value of p is 2, the
// date starts at 4 and the name at 16.
bool parsePatientSubfields(edfhdrblock* hdr)
{
    const char* f = hdr->patient;
    int p = 1;
    // Finds the start of the sex subfield. With no space at all p stays 1, and a space in the
    // first byte also gives 1, so a missing code is refused by the next test.
    for (int i = 0; i < 80; i++)
        if (f[i] == ' ') {
            p = i + 1;
            break;
        }
    if (p < 2 || p > 73)
        return false;
    // A written date puts the name at p + 14, which must be at most 79, so p can be 65 at the
    // most. Past that only "X" fits as birthdate, with the name at p + 4.
    if (p > 65 && f[p + 2] != 'X')
        return false;
    if (f[p] != 'M' && f[p] != 'F' && f[p] != 'X')
        return false;
    if (f[p + 1] != ' ')
        return false;
    int bd = 0, bm = 0, by = 0;
    if (f[p + 2] == 'X') {
        // Exactly one space must part the birthdate from the name, and the name may not be empty.
        if (f[p + 3] != ' ' || f[p + 4] == ' ')
            return false;
    } else {
        if (p + 14 >= 80 || !checkPlusDate(f + p + 2, bd, bm, by))
            return false;
        if (f[p + 13] != ' ' || f[p + 14] == ' ')
            return false;
    }
    // From here the layout is known to be good, so the subfields are taken one after another
    // without further tests.
    int pos = takeSubfield(f, 0, 80, hdr->plus_patientcode, sizeof(hdr->plus_patientcode));
    if (f[pos] == 'M')
        strcpy(hdr->plus_gender, "Male");
    else if (f[pos] == 'F')
        strcpy(hdr->plus_gender, "Female");
    else
        hdr->plus_gender[0] = 0;
    // Steps over the sex letter and its space, to the birthdate at p + 2.
    while (pos < 80 && f[pos] != ' ')
        pos++;
    pos++;
    if (f[pos] == 'X') {
        hdr->plus_birthdate[0] = 0;
        // Past "X" and its space; the dated branch skips 12, the 11 bytes of the date and its
        // space.
        pos += 2;
    } else {
        storeDateText(f + pos, hdr->plus_birthdate);
        hdr->plus_birthdate_day = bd;
        hdr->plus_birthdate_month = bm;
        hdr->plus_birthdate_year = by;
        pos += 12;
    }
    // A name that runs to the end of the field returns 80, and nothing is then left for the
    // additional text.
    if (pos < 80)
        pos = takeSubfield(f, pos, 80, hdr->plus_patient_name, sizeof(hdr->plus_patient_name));
    if (pos < 80)
        copyField(hdr->plus_patient_additional, f + pos, 80 - pos);
    return true;
}

// Like the patient parser, writes nothing until every test has passed. It compares against the
// start date of the first 256 bytes, so storeDate must have run before it.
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
        // "Startdate " takes 10 bytes, the date 11 and a space 1, so the administration code
        // starts at 22; with "X" for the date it starts at 12.
        scan = 22;
        dated = true;
    }
    // Looks for the two spaces that end the administration code and the technician. Each must be
    // followed by a non-space, so the equipment is not empty either. In "Startdate X A B C" they
    // are at 13 and 15. The loop stops at the second, so padding after the equipment is not taken
    // for an empty subfield.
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
    // Both dates must name the same day. The full year is compared with the one storeDate derived
    // from two digits, so "84" in the header needs 2084 here and "85" needs 1985.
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

// Does not test its input: notDate or notTime must have accepted the digits first.
int twoDigits(const char* p)
{
    return (p[0] - '0') * 10 + (p[1] - '0');
}

// A header value as shown in an error: non-printable bytes escaped, padding spaces dropped.
std::string shownValue(const char* p, int n)
{
    // Drops the padding first, so a field of spaces only is shown as an empty string.
    while (n > 0 && p[n - 1] == ' ')
        n--;
    std::string out;
    // The limit is tested before each byte, and an escape adds four characters, so the text ends
    // at 93 characters at most. A zero byte is shown as \x00.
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

// Stands outside the unnamed namespaces, so it has external linkage. It returns the error code so
// that a caller can write the message and refuse the file in one return statement.
int formatError(edfhdrblock* hdr, const std::string& what, long long offset, const char* value, int n,
                const char* expected)
{
    snprintf(hdr->error, sizeof(hdr->error), "%s at byte %lld is \"%s\": %s", what.c_str(), offset,
             shownValue(value, n).c_str(), expected);
    return EDFLIB_FILE_CONTAINS_FORMAT_ERRORS;
}

namespace {

// Signals are counted from 0 in these messages, as in edfparam.
std::string ofSignal(const char* field, int i) { return std::string(field) + " of signal " + std::to_string(i); }

// A damaged field that a tolerant open accepts, as other readers do: the first one is kept in hdr->error
// in the words of formatError, every one gets a debug line.
void tolerated(edfhdrblock* hdr, const std::string& what, long long offset, const char* value, int n,
               const char* expected)
{
    char text[256];
    snprintf(text, sizeof(text), "%s at byte %lld is \"%s\": %s", what.c_str(), offset, shownValue(value, n).c_str(),
             expected);
    // The increment yields the old count, so only the first fault, at count 0, writes the error
    // text; later ones just raise the count.
    if (!hdr->damaged_header++)
        edflib_strlcpy(hdr->error, text, sizeof(hdr->error));
    // the value may be the patient's: the log names the field only
    qCDebug(lcRecords, "EDF HEADER ACCEPTED: %s at byte %lld: %s", what.c_str(), offset, expected);
}

// The state one run of the checks passes from field to field: the header block being filled, the
// options of the open and the running sample total.
struct Check
{
    edfhdrblock* hdr;
    // Points into a local buffer of check_edf_file. It is kept so that a test that runs after the
    // labels can still quote the duration field.
    const char* block; // the first 256 bytes as read
    int options;
    bool tolerant;
    long long samples = 0; // per data record, of the signals checked so far
};

// A field's bytes with a zero after them, and the signal they belong to (-1 in the first 256 bytes).
struct Value
{
    // Points to a buffer that lives only as long as checkValue runs, so a store function has to
    // copy what it keeps.
    const char* text;
    int width;
    int signal;
    int integer() const { return edflib_atoi_nonlocalized(text); }
    double number() const { return edflib_atof_nonlocalized(text); }
};

// What a failed test does: the first three refuse the file (-3) unless the open is tolerant and says
// otherwise; the logged ones never refuse it.
enum class Fault {
    Refused,
    Damaged,        // a tolerant open accepts it, counts it and names the first one
    Noted,          // a tolerant open accepts it with a debug line
    LoggedOnce,     // a debug line
    LoggedEachByte, // a debug line for each byte outside 32..126
};

// One test of a field and what follows when it hits.
struct Rule
{
    // Returns true when the value is at fault, the reverse of a validity test. It may rely on the
    // rules above it in the list having let the value pass, unless a tolerant open accepted a
    // fault there.
    bool (*fails)(const Check&, const Value&);
    // what was expected, as the refusal says it (the header size's with the size the signals need and their
    // count); the debug line of a logged fault
    const char* refusal;
    // Refuses even in a tolerant open, so a rule that names no fault is a strict one.
    Fault fault = Fault::Refused;
    // a tolerant open's debug line for a noted fault, with the signal and the value
    const char* note = nullptr;
};

// A header field: its tests in the order they run, and where its value goes once they pass.
struct HeaderField
{
    const char* name;
    int offset; // in the first 256 bytes; the signals' fields follow one another from byte 256
    int width;
    // A shorter list ends at the first rule whose test is null. The digital maximum fills all
    // seven places, so one more rule there needs a larger array.
    Rule rules[7];
    void (*store)(Check&, const Value&);
    // a test of the field of all signals once each has passed: 0 or the refusal
    int (*after)(Check&, const char* field, long long at) = nullptr;
};

bool plusFile(const Check& c) { return c.hdr->edfplus || c.hdr->bdfplus; }
// Relies on the annotation flag set by storeLabel, which is why the label comes first among the
// signal fields.
bool forAnnotation(const Check& c, const Value& v) { return plusFile(c) && c.hdr->edfparam[v.signal].annotation; }
edf_signal_block& signalOf(Check& c, const Value& v) { return c.hdr->edfparam[v.signal]; }
bool digits(const char* p, std::initializer_list<int> at)
{
    return std::all_of(at.begin(), at.end(), [p](int i) { return isDigit(p[i]); });
}

bool anyFile(const Check&, const Value&) { return true; }
bool notPrintable(const Check&, const Value& v) { return !printable(v.text, v.width); }
bool notBlank(const Check&, const Value& v) { return !allSpaces(v.text, v.width); }
// The printable test comes first because the number parsers get no width and depend on the closing
// zero; a zero byte inside the field would hide what follows it. A non-zero result of
// edflib_is_integer_number means that the text is not an integer.
bool notInteger(const Check& c, const Value& v) { return notPrintable(c, v) || edflib_is_integer_number(v.text); }
bool notNumber(const Check& c, const Value& v) { return notPrintable(c, v) || edflib_is_number(v.text); }

bool notBiosemi(const Check&, const Value& v)
{
    // The first byte alone decides between the formats: 255 means BDF, anything else EDF. A
    // tolerant open therefore reads a file with 255 and a wrong name as BDF.
    return static_cast<unsigned char>(v.text[0]) == 255 && (!printable(v.text + 1, 7) || memcmp(v.text + 1, "BIOSEMI", 7));
}
// Serves both as a helper and as a rule. As a rule it hits for each EDF file, but its fault logs
// only non-printable bytes, so a good version field leaves no line.
bool edfVersion(const Check&, const Value& v) { return static_cast<unsigned char>(v.text[0]) != 255; }
bool edfVersionNotZero(const Check& c, const Value& v) { return edfVersion(c, v) && memcmp(v.text, "0       ", 8); }
void storeVersion(Check& c, const Value& v)
{
    memcpy(c.hdr->version, v.text, 8);
    if (edfVersion(c, v)) {
        // Only the flag that applies is set here and in storeReserved, so the header block has to
        // come in zeroed.
        c.hdr->edf = 1;
    } else {
        c.hdr->bdf = 1;
        // Puts a printable character in place of the byte 255.
        c.hdr->version[0] = '.';
    }
    c.hdr->version[8] = 0;
}

void storePatient(Check& c, const Value& v) { copyField(c.hdr->patient, v.text, 80); }
void storeRecording(Check& c, const Value& v) { copyField(c.hdr->recording, v.text, 80); }

bool notDate(const Check&, const Value& v)
{
    return v.text[2] != '.' || v.text[5] != '.' || !digits(v.text, {0, 1, 3, 4, 6, 7});
}
bool dateOutOfRange(const Check&, const Value& v)
{
    // Runs after notDate, so the digits are known to be there.
    const int day = twoDigits(v.text), month = twoDigits(v.text + 3);
    return day < 1 || day > 31 || month < 1 || month > 12;
}
void storeDate(Check& c, const Value& v)
{
    c.hdr->startdate_day = twoDigits(v.text);
    c.hdr->startdate_month = twoDigits(v.text + 3);
    // Two-digit years turn at 85: "84" is 2084 and "85" is 1985.
    const int yy = twoDigits(v.text + 6);
    c.hdr->startdate_year = yy < 85 ? 2000 + yy : 1900 + yy;
}

bool notTime(const Check& c, const Value& v) { return notPrintable(c, v) || notDate(c, v); }
bool timeOutOfRange(const Check&, const Value& v)
{
    return twoDigits(v.text) > 23 || twoDigits(v.text + 3) > 59 || twoDigits(v.text + 6) > 59;
}
void storeTime(Check& c, const Value& v)
{
    c.hdr->starttime_hour = twoDigits(v.text);
    c.hdr->starttime_minute = twoDigits(v.text + 3);
    c.hdr->starttime_second = twoDigits(v.text + 6);
}

// The refusal text in kFileFields spells the range out and has to follow EDFLIB_MAXSIGNALS.
bool signalCountOutOfRange(const Check&, const Value& v) { return v.integer() < 1 || v.integer() > EDFLIB_MAXSIGNALS; }
void storeSignalCount(Check& c, const Value& v) { c.hdr->edfsignals = v.integer(); }

// The header is 256 bytes plus 256 for each signal, so 3 signals need exactly 1024. This match
// also bounds the buffer check_edf_file allocates and keeps the reads of the signal fields inside
// it.
bool headerSizeWrong(const Check& c, const Value& v) { return v.integer() != (c.hdr->edfsignals + 1) * 256; }
void storeHeaderSize(Check& c, const Value& v) { c.hdr->hdrsize = v.integer(); }

// The marker must be followed by spaces up to the full 44 bytes, so "EDF+C" with other text behind
// it does not count.
bool plusMarker(const char* p, const char* marker) { return !memcmp(p, marker, 5) && allSpaces(p + 5, 39); }
bool edfReservedUnknown(const Check& c, const Value& v)
{
    return c.hdr->edf && !plusMarker(v.text, "EDF+C") && !plusMarker(v.text, "EDF+D") && !allSpaces(v.text, 44);
}
// what is not "EDF+C" or "EDF+D" is plain EDF (or refused above), any other text of a BDF file plain BDF
void storeReserved(Check& c, const Value& v)
{
    copyField(c.hdr->reserved, v.text, 44);
    const bool discontinuous = plusMarker(v.text, c.hdr->edf ? "EDF+D" : "BDF+D");
    // A discontinuous file is a plus file too, so "+D" sets both flags.
    const int plus = discontinuous || plusMarker(v.text, c.hdr->edf ? "EDF+C" : "BDF+C");
    if (c.hdr->edf)
        c.hdr->edfplus = plus;
    else
        c.hdr->bdfplus = plus;
    c.hdr->discontinuous = discontinuous;
}

// "-1" (never closed) and "0" are what an unfinished recording leaves; the count then follows from the size
bool unfinishedAccepted(const Check& c, const Value& v)
{
    return (c.options & EDFLIB_ACCEPT_UNFINISHED) && (v.integer() == -1 || v.integer() == 0);
}
// With EDFLIB_ACCEPT_UNFINISHED -1 is no fault at all. Another negative count such as -5 is a
// fault, but one a tolerant open accepts; a count of 0 without that option is refused by noRecords
// in either case.
bool recordCountNegative(const Check& c, const Value& v) { return v.integer() < 0 && !unfinishedAccepted(c, v); }
bool noRecords(const Check& c, const Value& v) { return v.integer() == 0 && !unfinishedAccepted(c, v); }
void storeRecordCount(Check& c, const Value& v)
{
    c.hdr->datarecords = v.integer();
    // Keeps the count as the header gives it, since checkFileSize may replace datarecords by what
    // the file holds.
    c.hdr->declared_datarecords = c.hdr->datarecords;
    // Also covers a negative count accepted as damage, so that it never reaches the size
    // arithmetic as a real count.
    c.hdr->unfinished = c.hdr->datarecords < 1;
}

bool durationNegative(const Check&, const Value& v) { return v.number() < -0.000001; }
void storeDuration(Check& c, const Value& v)
{
    c.hdr->data_record_duration = v.number();
    c.hdr->long_data_record_duration = edflib_get_long_duration(v.text);
}

void storeLabel(Check& c, const Value& v)
{
    edf_signal_block& s = signalOf(c, v);
    copyField(s.label, v.text, 16);
    // Compares all 16 bytes, the closing space included, with the name for the file's own format;
    // "EDF Annotations" in a BDF+ file is an ordinary signal.
    if (memcmp(v.text, c.hdr->edf ? "EDF Annotations " : "BDF Annotations ", 16))
        return;
    if (plusFile(c)) {
        // The list of annotation signals grows in file order; check_edf_file sets its count to 0
        // before the labels run.
        s.annotation = 1;
        c.hdr->annot_ch[c.hdr->nr_annot_chns++] = v.signal;
    } else {
        // an ordinary signal in a plain file
        s.label[3] = '_';
    }
}
int afterLabels(Check& c, const char* field, long long at)
{
    edfhdrblock* hdr = c.hdr;
    // Can be tested only after the last label, when the number of annotation signals is final.
    if (plusFile(c) && !hdr->nr_annot_chns)
        return formatError(hdr, "labels", at, field, 16, hdr->edf ? "an EDF+ file has an \"EDF Annotations\" signal"
                                                                   : "a BDF+ file has a \"BDF Annotations\" signal");
    // A duration of zero is allowed only where each signal is an annotation signal, since samples
    // without a duration have no rate. It waits until the labels are known, hence the quote from
    // byte 244 of the first block.
    if (hdr->data_record_duration < 0.0000001 && !(plusFile(c) && hdr->nr_annot_chns == hdr->edfsignals))
        return formatError(hdr, "duration of a data record", 244, c.block + 244, 8,
                           "zero, but the file has ordinary signals");
    return 0;
}

bool annotationNotBlank(const Check& c, const Value& v) { return forAnnotation(c, v) && notBlank(c, v); }
void storeTransducer(Check& c, const Value& v) { copyField(signalOf(c, v).transducer, v.text, 80); }
void storeDimension(Check& c, const Value& v) { copyField(signalOf(c, v).physdimension, v.text, 8); }
void storePrefilter(Check& c, const Value& v) { copyField(signalOf(c, v).prefilter, v.text, 80); }

void storePhysicalMinimum(Check& c, const Value& v) { signalOf(c, v).phys_min = v.number(); }
// Equal limits would give a scale of zero, by which check_edf_file then divides. The minimum is
// already stored, because each field is read for all signals before the next field begins.
bool equalsPhysicalMinimum(const Check& c, const Value& v) { return v.number() == c.hdr->edfparam[v.signal].phys_min; }
void storePhysicalMaximum(Check& c, const Value& v) { signalOf(c, v).phys_max = v.number(); }

bool outsideEdfRange(const Check& c, const Value& v) { return c.hdr->edf && (v.integer() < -32768 || v.integer() > 32767); }
bool outsideBdfRange(const Check& c, const Value& v)
{
    return c.hdr->bdf && (v.integer() < -8388608 || v.integer() > 8388607);
}
bool edfAnnotationNotMinimum(const Check& c, const Value& v)
{
    return c.hdr->edf && forAnnotation(c, v) && v.integer() != -32768;
}
bool bdfAnnotationNotMinimum(const Check& c, const Value& v)
{
    return c.hdr->bdf && forAnnotation(c, v) && v.integer() != -8388608;
}
void storeDigitalMinimum(Check& c, const Value& v) { signalOf(c, v).dig_min = v.integer(); }
bool edfAnnotationNotMaximum(const Check& c, const Value& v)
{
    return c.hdr->edf && forAnnotation(c, v) && v.integer() != 32767;
}
bool bdfAnnotationNotMaximum(const Check& c, const Value& v)
{
    return c.hdr->bdf && forAnnotation(c, v) && v.integer() != 8388607;
}
// An equal minimum and maximum would make the divisor of the scale zero, so this is refused even
// in a tolerant open, unlike a reversed pair.
bool equalsDigitalMinimum(const Check& c, const Value& v) { return v.integer() == c.hdr->edfparam[v.signal].dig_min; }
bool belowDigitalMinimum(const Check& c, const Value& v) { return v.integer() < c.hdr->edfparam[v.signal].dig_min; }
void storeDigitalMaximum(Check& c, const Value& v) { signalOf(c, v).dig_max = v.integer(); }

bool noSamples(const Check&, const Value& v) { return v.integer() < 1; }
// Adds the value to the total of the signals before it in long long, so the sum cannot overflow
// before it is compared.
bool recordTooLarge(const Check& c, const Value& v) { return c.samples + v.integer() > kMaxSamplesPerRecordSum; }
void storeSamples(Check& c, const Value& v)
{
    signalOf(c, v).smp_per_record = v.integer();
    // Runs only once this signal has passed, so the total never exceeds the limit.
    c.samples += v.integer();
}

// Plain BDF may hold any printable text in a signal's reserved field; the other formats expect
// spaces there.
bool plainBdf(const Check& c) { return c.hdr->bdf && !c.hdr->bdfplus; }
bool plainBdfNotPrintable(const Check& c, const Value& v) { return plainBdf(c) && notPrintable(c, v); }
bool otherNotBlank(const Check& c, const Value& v) { return !plainBdf(c) && notBlank(c, v); }
// Has to stand before otherNotBlank in the table: a tolerant open refuses non-printable bytes but
// accepts readable text with a debug line.
bool otherNotBlankNorPrintable(const Check& c, const Value& v) { return otherNotBlank(c, v) && notPrintable(c, v); }
void storeSignalReserved(Check& c, const Value& v) { copyField(signalOf(c, v).reserved, v.text, 32); }

constexpr const char* kNonPrintable = "holds non-printable bytes";

// The first 256 bytes, in the order of their tests: that order decides the refusal of a file with several
// faults.
const HeaderField kFileFields[] = {
    {"version", 0, 8,
     {{notBiosemi, "a BDF file starts with 255 and \"BIOSEMI\"", Fault::Damaged},
      {edfVersion, "EDF HEADER ERROR: FILE 2", Fault::LoggedEachByte},
      {edfVersionNotZero, "EDF HEADER ERROR: FILE 3", Fault::LoggedOnce}},
     storeVersion},
    {"patient", 8, 80, {{anyFile, "EDF HEADER ERROR: PATIENT NAME", Fault::LoggedEachByte}}, storePatient},
    {"recording", 88, 80, {{anyFile, "EDF HEADER ERROR: RECORDING", Fault::LoggedEachByte}}, storeRecording},
    {"start date", 168, 8,
     {{anyFile, "EDF HEADER ERROR: STARTDATE", Fault::LoggedEachByte},
      {notDate, "expected dd.mm.yy"},
      {dateOutOfRange, "day 1..31 and month 1..12 expected"}},
     storeDate},
    {"start time", 176, 8,
     {{notTime, "expected hh.mm.ss"}, {timeOutOfRange, "hour 0..23, minute and second 0..59 expected"}},
     storeTime},
    {"number of signals", 252, 4, {{notInteger, "not an integer"}, {signalCountOutOfRange, "expected 1..640"}},
     storeSignalCount},
    {"number of bytes in header", 184, 8,
     {{notInteger, "not an integer"}, {headerSizeWrong, "expected %d for %d signals"}}, storeHeaderSize},
    {"reserved field", 192, 44,
     {{notPrintable, kNonPrintable}, {edfReservedUnknown, "expected \"EDF+C\", \"EDF+D\" or spaces"}},
     storeReserved},
    {"number of data records", 236, 8,
     {{notInteger, "not an integer"},
      {recordCountNegative, "expected at least 1", Fault::Damaged},
      {noRecords, "expected at least 1"}},
     storeRecordCount},
    {"duration of a data record", 244, 8, {{notNumber, "not a number"}, {durationNegative, "negative"}},
     storeDuration},
};

// The fields of each signal, in the order of the header.
const HeaderField kSignalFields[] = {
    {"label", 0, 16, {{notPrintable, kNonPrintable, Fault::Damaged}}, storeLabel, afterLabels},
    {"transducer", 0, 80,
     {{notPrintable, kNonPrintable, Fault::Damaged},
      {annotationNotBlank, "spaces expected for an annotation signal", Fault::Noted,
       "EDF HEADER: annotation signal %d has the transducer text \"%s\""}},
     storeTransducer},
    {"physical dimension", 0, 8, {{notPrintable, kNonPrintable, Fault::Damaged}}, storeDimension},
    {"physical minimum", 0, 8, {{notNumber, "not a number"}}, storePhysicalMinimum},
    {"physical maximum", 0, 8,
     {{notNumber, "not a number"}, {equalsPhysicalMinimum, "equal to the physical minimum"}},
     storePhysicalMaximum},
    {"digital minimum", 0, 8,
     {{notInteger, "not an integer"},
      {outsideEdfRange, "expected -32768..32767"},
      {outsideBdfRange, "expected -8388608..8388607"},
      {edfAnnotationNotMinimum, "-32768 expected for an annotation signal"},
      {bdfAnnotationNotMinimum, "-8388608 expected for an annotation signal"}},
     storeDigitalMinimum},
    {"digital maximum", 0, 8,
     {{notInteger, "not an integer"},
      {outsideEdfRange, "expected -32768..32767"},
      {outsideBdfRange, "expected -8388608..8388607"},
      {edfAnnotationNotMaximum, "32767 expected for an annotation signal"},
      {bdfAnnotationNotMaximum, "8388607 expected for an annotation signal"},
      {equalsDigitalMinimum, "not above the digital minimum"},
      // scaled through the two points as given, which turns the signal over
      {belowDigitalMinimum, "not above the digital minimum", Fault::Damaged}},
     storeDigitalMaximum},
    {"prefiltering", 0, 80,
     {{notPrintable, kNonPrintable, Fault::Damaged},
      {annotationNotBlank, "spaces expected for an annotation signal", Fault::Noted,
       "EDF HEADER: annotation signal %d has the prefilter text \"%s\""}},
     storePrefilter},
    {"samples per data record", 0, 8,
     {{notInteger, "not an integer"},
      {noSamples, "expected at least 1"},
      {recordTooLarge, "the record holds more than 5242880 samples"}},
     storeSamples},
    {"reserved field", 0, 32,
     {{plainBdfNotPrintable, kNonPrintable},
      {otherNotBlankNorPrintable, "spaces expected"},
      {otherNotBlank, "spaces expected", Fault::Noted, "EDF HEADER: signal %d has the reserved text \"%s\""}},
     storeSignalReserved},
};

// Runs the tests of one value of a field and stores it: 0, or the refusal.
int checkValue(Check& c, const HeaderField& field, const char* raw, long long at, int signal)
{
    // Holds the widest field, 80 bytes, and its closing zero; a wider field needs a larger buffer.
    char text[81];
    copyField(text, raw, field.width);
    const Value v{text, field.width, signal};
    for (const Rule& rule : field.rules) {
        // A null test marks the end of a list shorter than the array.
        if (!rule.fails)
            break;
        // A rule that does not hit says nothing; the value has to get past each one.
        if (!rule.fails(c, v))
            continue;
        if (rule.fault == Fault::LoggedOnce) {
            header_message(rule.refusal);
            continue;
        }
        if (rule.fault == Fault::LoggedEachByte) {
            // Tests the bytes as read, one at a time, so two bad bytes give two lines.
            for (int i = 0; i < field.width; i++)
                if (!printable(raw + i, 1))
                    header_message(rule.refusal);
            continue;
        }
        const std::string what = signal < 0 ? std::string(field.name) : ofSignal(field.name, signal);
        char expected[96];
        // The refusal is used as a format with the expected header size and the signal count;
        // texts without conversions ignore both. A percent sign in a new text must therefore be
        // doubled.
        snprintf(expected, sizeof(expected), rule.refusal, (c.hdr->edfsignals + 1) * 256, c.hdr->edfsignals);
        if (!c.tolerant || rule.fault == Fault::Refused)
            return formatError(c.hdr, what, at, raw, field.width, expected);
        // An accepted fault does not end the loop: the remaining rules still run and can refuse
        // the file.
        if (rule.fault == Fault::Damaged)
            tolerated(c.hdr, what, at, raw, field.width, expected);
        else
            qCDebug(lcRecords, rule.note, signal, shownValue(raw, field.width).c_str());
    }
    // Reached with accepted faults too, so a tolerant open stores the damaged value as it stands.
    field.store(c, v);
    return 0;
}

// The EDF+ and BDF+ patient and recording subfields; a tolerant open keeps fields that do not follow them as
// the plain text they are.
int checkSubfields(Check& c)
{
    edfhdrblock* hdr = c.hdr;
    const bool patientOk = parsePatientSubfields(hdr);
    // The recording field is split only when the patient field passed, so a fault in both is
    // reported for the patient at byte 8.
    const bool recordingOk = patientOk && parseRecordingSubfields(hdr);
    if (patientOk && recordingOk)
        return 0;
    const int where = patientOk ? 88 : 8;
    const char* what = patientOk ? "recording field" : "patient field";
    if (!c.tolerant)
        return formatError(hdr, what, where, patientOk ? hdr->recording : hdr->patient, 80,
                           patientOk ? "EDF+ subfields \"Startdate dd-MMM-yyyy admincode technician "
                                       "equipment\" expected"
                                     : "EDF+ subfields \"code sex dd-MMM-yyyy name\" expected");
    qCDebug(lcRecords, "EDF HEADER: the %s does not follow the EDF+ subfields and is kept as text", what);
    // Tells users of the header block to take the patient and recording fields as whole text.
    hdr->plain_fields = 1;
    return 0;
}

// The data records the file size holds against the count the header declares.
int checkFileSize(FILE* f, edfhdrblock* hdr, int options)
{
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
    // The record size is not zero here: there is at least one signal, and each has at least one
    // sample.
    const long long whole = body / hdr->recordsize;
    if (hdr->unfinished) {
        // With records of 1000 bytes and 5300 bytes of data this gives 5 records and 300 trailing
        // bytes.
        hdr->datarecords = whole;
        hdr->trailing_bytes = body % hdr->recordsize;
    } else if (body != static_cast<long long>(hdr->recordsize) * hdr->datarecords) {
        // Without this option any difference refuses the file, whether it is too short or too
        // long.
        if (!(options & EDFLIB_ACCEPT_TRUNCATED)) {
            snprintf(hdr->error, sizeof(hdr->error),
                     "the file has %lld bytes, its header declares %d + %lld records x %d = %lld", size, hdr->hdrsize,
                     hdr->datarecords, hdr->recordsize,
                     hdr->hdrsize + static_cast<long long>(hdr->recordsize) * hdr->datarecords);
            return EDFLIB_FILE_CONTAINS_FORMAT_ERRORS;
        }
        // For 5300 bytes of data in records of 1000, a declared count of 10 becomes 5 with 300
        // trailing bytes. A declared 4 stays 4, and the other 1300 bytes count as trailing.
        if (whole < hdr->datarecords) {
            // cut off inside the data: the whole records are what there is
            hdr->unfinished = 1;
            hdr->datarecords = whole;
            hdr->trailing_bytes = body % hdr->recordsize;
        } else {
            hdr->trailing_bytes = body - static_cast<long long>(hdr->recordsize) * hdr->datarecords;
        }
    }
    // Comes last because the count may just have been replaced by one taken from the file size,
    // which is 0 when not even one record is complete.
    if (hdr->datarecords < 1 && !(options & EDFLIB_ACCEPT_UNFINISHED)) {
        snprintf(hdr->error, sizeof(hdr->error), "the file holds no whole data record of %d bytes", hdr->recordsize);
        return EDFLIB_FILE_CONTAINS_FORMAT_ERRORS;
    }
    return 0;
}

} // namespace

// Returns 0 or an error code. On an error the header block may be partly filled.
int check_edf_file(FILE* f, edfhdrblock* hdr, int options)
{
    char block[256];
    memset(block, 0, sizeof(block));
    // A short read only logs, since the zeroed rest of the block is refused by a field test: at
    // the latest the number of signals, whose last byte is byte 255, is then non-printable.
    if (fseeko(f, 0, SEEK_SET) || fread(block, 1, 256, f) != 256)
        header_message("EDF HEADER ERROR: FILE 1");
    Check c{hdr, block, options, (options & EDFLIB_ACCEPT_DAMAGED) != 0};
    for (const HeaderField& field : kFileFields)
        if (const int err = checkValue(c, field, block + field.offset, field.offset, -1))
            return err;

    const int signals = hdr->edfsignals;
    std::vector<char> h;
    try {
        // The size was matched against the signal count, so it is a multiple of 256 and not an
        // arbitrary number from the file.
        h.resize(static_cast<size_t>(hdr->hdrsize));
    } catch (...) {
        return EDFLIB_MALLOC_ERROR;
    }
    if (fseeko(f, 0, SEEK_SET) || fread(h.data(), 1, h.size(), f) != h.size()) {
        snprintf(hdr->error, sizeof(hdr->error), "the header of %d bytes could not be read", hdr->hdrsize);
        return EDFLIB_FILE_READ_ERROR;
    }
    try {
        // Must come before the signal fields, whose store functions write into these entries.
        hdr->edfparam.assign(static_cast<size_t>(signals), edf_signal_block{});
    } catch (...) {
        return EDFLIB_MALLOC_ERROR;
    }
    hdr->nr_annot_chns = 0;
    long long at = 256;
    for (const HeaderField& field : kSignalFields) {
        const char* p = h.data() + at;
        // The header keeps one field of all signals together: with 3 signals the labels fill bytes
        // 256 to 303 and the transducers start at 304.
        for (int i = 0; i < signals; i++)
            if (const int err = checkValue(c, field, p + i * field.width, at + i * field.width, i))
                return err;
        if (field.after)
            if (const int err = field.after(c, p, at))
                return err;
        // The widths in kSignalFields add up to 256, so the last field ends exactly at the header
        // size; a changed width would shift each field after it.
        at += static_cast<long long>(signals) * field.width;
    }
    // Waits for the start date and the plus flag, both stored by now, and comes before the size
    // check, so a subfield fault is reported first.
    if (plusFile(c))
        if (const int err = checkSubfields(c))
            return err;

    const int bytes = hdr->edf ? 2 : 3;
    // EDF stores a sample in 2 bytes, BDF in 3.
    hdr->recordsize = static_cast<int>(c.samples) * bytes;
    if (const int err = checkFileSize(f, hdr, options))
        return err;

    int offset = 0;
    for (int i = 0; i < signals; i++) {
        edf_signal_block& s = hdr->edfparam[i];
        // Position of the signal within a data record, in bytes: in an EDF file whose first signal
        // has 256 samples, the second starts at 512.
        s.buf_offset = offset;
        offset += s.smp_per_record * bytes;
        // Neither the divisor nor the result is zero, as equal digital or physical limits were
        // refused. A reversed digital pair gives a negative scale.
        s.bitvalue = (s.phys_max - s.phys_min) / (s.dig_max - s.dig_min);
        // The offset is in digital units, so bitvalue * (digital + offset) gives the physical
        // value. Physical 100..300 over digital -1000..1000 gives 0.1 and 2000, and -1000 comes
        // out as 0.1 * 1000 = 100.
        s.offset = s.phys_max / s.bitvalue - s.dig_max;
        // A tolerant open may have accepted a maximum below the minimum, so the clipping limits
        // are put in order here while dig_min and dig_max stay as given.
        s.clip_min = std::min(s.dig_min, s.dig_max);
        s.clip_max = std::max(s.dig_min, s.dig_max);
    }
    return 0;
}

} // namespace edflib
