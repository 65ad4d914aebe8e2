/*
 * Builds the fixed-width ASCII header of an EDF or BDF file from an edfhdrblock and works out
 * where signals and annotations sit in a data record. write_edf_header checks the signal settings,
 * derives record size and scaling, then assembles the whole header in one string and writes it at
 * offset 0. copyHeaderWider instead takes an existing header and alters the annotation sample
 * counts in it. Both paths use firstAnnotationSignal and layoutRecord, so the order of signals in
 * the header and the byte offsets in the record agree. Fields have no delimiters, so a reader
 * finds them purely by width.
 */
#include "records/edflib_p.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace edflib {

namespace {

// Indexed by byte value minus 127, so byte 127 uses entry 0 and byte 255 uses entry 128, which is
// why there are 129 entries.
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

// Maps one byte to one printable ASCII character: control bytes become a dot, 32 to 126 pass
// unchanged, the rest go through the table.
char translit(unsigned char c)
{
    if (c < 32)
        return '.';
    if (c < 127)
        return static_cast<char>(c);
    return kTranslit[c - 127];
}

// Appends exactly n characters, one per input byte, so callers can budget field space from strlen
// of the input. n must not exceed the length of text. With underscores set, spaces are replaced,
// because a space separates the subfields of the patient and recording fields.
void appendTranslit(std::string& out, const char* text, int n, bool underscores)
{
    for (int i = 0; i < n; i++) {
        char c = translit(static_cast<unsigned char>(text[i]));
        if (underscores && c == ' ')
            c = '_';
        out.push_back(c);
    }
}

} // namespace

// Forces s to exactly n characters, cutting as well as padding; one character too many or too few
// would shift all later header fields.
void padTo(std::string& s, size_t n)
{
    if (s.size() < n)
        s.append(n - s.size(), ' ');
    else
        s.resize(n);
}

// Left-justified decimal: 12 at width 8 becomes "12" and six spaces. A number with more digits
// than width loses its last ones, so callers must pass values that fit.
void appendIntField(std::string& out, long long value, size_t width)
{
    std::string s = std::to_string(value);
    padTo(s, width);
    out += s;
}

namespace {

void appendNumberField(std::string& out, double value)
{
    char buf[64];
    edflib_snprint_number_nonlocalized(buf, value, sizeof(buf));
    std::string s(buf);
    padTo(s, 8);
    out += s;
}

// Produces the 80-character patient field: code, sex, birthdate, name, then free text. A missing
// subfield becomes X, so the later ones keep their position.
std::string patientField(const edfhdrblock* hdr)
{
    std::string out;
    // r is the space that code, name and additional text share. A birthdate takes 12 characters
    // with its space where "X " takes 2, hence 10 fewer. A code of 10 characters without a
    // birthdate leaves 62 for the name.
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
        // The birthdate is read by position: day at 0, month at 3, year at 6, with the separators
        // at 2 and 5 ignored. It must therefore hold at least 10 characters. A month outside 1 to
        // 12 falls back to JAN.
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
    // An exhausted budget also gives X, so a long patient code still leaves a name subfield in
    // place.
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

// Produces the 80-character recording field: start date, admin code, technician, equipment, then
// free text. The start date must already be set in hdr.
std::string recordingField(const edfhdrblock* hdr)
{
    std::string out = "Startdate ";
    char buf[32];
    // Adding 11 modulo 12 turns month 1 into index 0 and month 12 into index 11, and keeps a month
    // of 0 inside the table too.
    snprintf(buf, sizeof(buf), "%02d-%s-%04d ", hdr->startdate_day, kMonths[(hdr->startdate_month + 11) % 12],
             hdr->startdate_year);
    out += buf;
    // a is the space left for the remaining subfields, their separating spaces included. An admin
    // code of 10 characters leaves 31, and one of 41 or more leaves 0, so technician and equipment
    // both become X.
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
    // Appends one subfield and charges it to a. alwaysSpace emits the separator even when a is
    // already 0.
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

// First header index of the annotation signals, which a written file keeps together.
int firstAnnotationSignal(const edfhdrblock* hdr)
{
    // Position 2 puts the annotations first, 1 in the middle and any other value last. With 5
    // ordinary signals, the middle is index 2.
    if (hdr->annot_chan_idx_pos == 2)
        return 0;
    if (hdr->annot_chan_idx_pos == 1)
        return hdr->edfsignals / 2;
    return hdr->edfsignals;
}

// The fields of every signal, the annotation signals as one group among the ordinary ones.
void appendSignalFields(std::string& h, const edfhdrblock* hdr)
{
    std::vector<int> order; // -1 marks an annotation signal
    const int ordinary = hdr->edfsignals;
    const int bytes = hdr->edf ? 2 : 3;
    const int insertBefore = firstAnnotationSignal(hdr);
    // Runs one step past the last ordinary signal, so annotations placed at the end are inserted
    // too.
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
    // The header stores one field for all signals before the next field begins, hence a separate
    // loop per field over the same order. The widths add up to 256 bytes per signal.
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
    // Annotation signals declare the full 16-bit or 24-bit range; -8388608 fills the 8 characters
    // exactly.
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
}

} // namespace

// Where each ordinary signal and the annotation block sit in a written data record.
void layoutRecord(edfhdrblock* hdr)
{
    const int bytes = hdr->edf ? 2 : 3;
    const int before = firstAnnotationSignal(hdr);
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

// Returns 0 on success, an EDFLIB code for unusable settings, or -1 when the write fails. The
// setting checks come before any change to hdr. Zero ordinary signals is accepted.
int write_edf_header(edfhdrblock* hdr)
{
    const int ordinary = hdr->edfsignals;
    if (ordinary < 0)
        return EDFLIB_NO_SIGNALS;
    if (ordinary > EDFLIB_MAXSIGNALS)
        return EDFLIB_TOO_MANY_SIGNALS;
    const int bytes = hdr->edf ? 2 : 3;
    // Summed in 64 bits and compared with the format's limit before it is narrowed to int.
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
    // The buffer is cleared and the layout recomputed only at sequence position 0; at any other
    // position both are left as they are.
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
        // The checks above rule out a zero divisor in both lines. A physical value is bitvalue *
        // (digital + offset): physical 0 to 100 over digital -100 to 100 gives 0.5 and 100, so
        // digital -100 maps to 0.
        s.bitvalue = (s.phys_max - s.phys_min) / (s.dig_max - s.dig_min);
        s.offset = s.phys_max / s.bitvalue - s.dig_max;
    }

    // Year 0 means no start time was set, so local time is used. This must precede recordingField
    // and the date fields below. A leap second is held at 59.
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
        // Appended separately because B is a hex digit and would be taken into the \xff escape if
        // both were one literal.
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
    // The fixed part is 256 bytes, as is the part for a signal, so 3 signals give 1024.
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

    appendSignalFields(h, hdr);

    if (!writeAt(hdr->file, 0, h.data(), h.size()))
        return -1;
    // Set after the write has succeeded, so a failed attempt leaves header_written untouched.
    hdr->hdrsize = static_cast<int>(h.size());
    hdr->header_written = 1;
    return 0;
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
    // With 3 signals the samples fields start at 256 + 648 = 904; if the annotations begin at
    // index 2, the first one replaced is at 920. The replacement has the same 8 characters, so the
    // header keeps its length.
    for (int a = 0; a < hdr->nr_annot_chns; a++)
        h.replace(samplesAt + static_cast<size_t>(firstAnnotationSignal(hdr) + a) * 8, 8, samples);
    // total_annot_bytes still holds the old size here and must be updated afterwards. A record of
    // 1000 bytes whose annotations grow from 240 to 480 becomes 1240.
    hdr->recordsize += hdr->nr_annot_chns * hdr->annot_signal_bytes - hdr->total_annot_bytes;
    hdr->total_annot_bytes = hdr->nr_annot_chns * hdr->annot_signal_bytes;
    layoutRecord(hdr);
    return writeAt(hdr->file, 0, h.data(), h.size()) ? 0 : -1;
}

} // namespace edflib
