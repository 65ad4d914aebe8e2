/*
 * Loads ECG recordings from three kinds of file, saves them again, and offers statistics,
 * thresholds and normalisations over plain arrays. ReadFile() drops the old leads, looks at the
 * first bytes and passes the path to the matching reader, which adds its leads through addLead().
 * GetData() then makes one lead current by copying its header into the object's fields. The
 * samples belong to the object, so pointers it has handed out end with the next read. The array
 * methods work on the caller's memory, and most of them in place.
 */
#include "ecg/signal.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <sstream>

namespace {

QByteArray localPath(const wchar_t* name)
{
    return QString::fromWCharArray(name).toLocal8Bit();
}

FILE* openFile(const wchar_t* name, const char* mode)
{
    return std::fopen(localPath(name).constData(), mode);
}

// Measures by seeking to the end, then returns to the old position so that the next read starts
// where it would have.
long fileSize(FILE* f)
{
    const long here = std::ftell(f);
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fseek(f, here, SEEK_SET);
    return size;
}

// Fails only when the file cannot be opened. An empty file succeeds with no bytes, and a short
// read shrinks the result to what arrived, so callers must check the size themselves.
bool readAll(const wchar_t* name, std::string& bytes)
{
    FILE* f = openFile(name, "rb");
    if (!f)
        return false;
    const long size = fileSize(f);
    bytes.assign(size > 0 ? size_t(size) : 0, '\0');
    const size_t got = size > 0 ? std::fread(bytes.data(), 1, bytes.size(), f) : 0;
    bytes.resize(got);
    std::fclose(f);
    return true;
}

// Built from single bytes, so the result does not depend on the machine's byte order or on
// alignment.
int16_t readLE16(const unsigned char* p)
{
    return int16_t(uint16_t(p[0]) | uint16_t(p[1]) << 8);
}

// Two 12-bit two's-complement samples in three bytes, as the MIT-BIH format 212 packs them.
void unpack212(const unsigned char* p, int& first, int& second)
{
    // The middle byte holds the top four bits of both samples, the first one's in its low half.
    // Bytes 34 F2 FF (hex) give 0x234 = 564 and 0xFFF = 4095, which the sign step turns into -1.
    first = int(p[0]) | (int(p[1] & 0x0F) << 8);
    second = int(p[2]) | (int(p[1] & 0xF0) << 4);
    if (first > 2047)
        first -= 4096;
    if (second > 2047)
        second -= 4096;
}

void pack212(int first, int second, unsigned char* p)
{
    // Masking to 12 bits keeps the two's-complement pattern, so -1 is stored as 0xFFF and
    // unpack212() restores it. Values outside -2048 to 2047 would lose their upper bits; the
    // caller limits them first.
    const unsigned a = unsigned(first) & 0x0FFF;
    const unsigned b = unsigned(second) & 0x0FFF;
    p[0] = static_cast<unsigned char>(a & 0xFF);
    p[1] = static_cast<unsigned char>(((a >> 8) & 0x0F) | ((b >> 4) & 0xF0));
    p[2] = static_cast<unsigned char>(b & 0xFF);
}

std::vector<std::string> fieldsOf(const std::string& line)
{
    std::vector<std::string> fields;
    std::istringstream in(line);
    std::string field;
    while (in >> field)
        fields.push_back(field);
    return fields;
}

std::vector<std::string> nonEmptyLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        // Either character ends a line, so a CR LF pair yields one line and an empty one, which is
        // dropped.
        if (c == '\n' || c == '\r') {
            if (!line.empty())
                lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

} // namespace

Signal::Signal() = default;

Signal::~Signal()
{
    clearLeads();
}

void Signal::clearLeads()
{
    for (double* lead : EcgSignals)
        delete[] lead;
    EcgSignals.clear();
    EcgHeaders.clear();
    // data points into one of the arrays just deleted, so it must not outlive them.
    data = nullptr;
}

void Signal::addLead(const _datahdr& header, std::vector<double>&& samples)
{
    // The array is released by clearLeads(). Samples and headers are appended together, so one
    // index serves both lists.
    double* copy = new double[samples.empty() ? 1 : samples.size()];
    std::copy(samples.begin(), samples.end(), copy);
    EcgSignals.push_back(copy);
    EcgHeaders.push_back(header);
}

double* Signal::ReadFile(const char* name)
{
    std::wstring wide;
    // Going through unsigned char keeps bytes above 127 from turning into negative values. A null
    // name becomes an empty one.
    for (const char* c = name; c && *c; ++c)
        wide += wchar_t(static_cast<unsigned char>(*c));
    return ReadFile(wide.c_str());
}

double* Signal::ReadFile(const wchar_t* name)
{
    if (!name)
        return nullptr;
    std::wcsncpy(EcgFileName, name, 1023);
    // wcsncpy() writes no terminator when the name fills the limit.
    EcgFileName[1023] = 0;
    clearLeads();
    if (!IsFileValid(EcgFileName))
        return nullptr;
    bool ok = false;
    // A file without the DATA mark is tried as text first, then as the sample file of an MIT-BIH
    // record. ReadTxtFile() adds no lead when it fails, so the second attempt starts from an empty
    // list.
    if (isBin)
        ok = ReadDatFile();
    else
        ok = ReadTxtFile() || ReadMitbihFile();
    if (!ok || EcgSignals.empty())
        return nullptr;
    return GetData(0);
}

// True means only that the file could be opened. The real result is isBin, which picks the reader;
// a file of fewer than 40 bytes is never taken as binary.
bool Signal::IsFileValid(const wchar_t* name)
{
    FILE* f = openFile(name, "rb");
    if (!f)
        return false;
    unsigned char head[40] = {};
    const size_t got = std::fread(head, 1, sizeof(head), f);
    std::fclose(f);
    isBin = got == sizeof(head) && std::memcmp(head, "DATA", 4) == 0;
    if (isBin) {
        std::memcpy(&hdr, head, sizeof(hdr));
        SR = hdr.sr;
        Lead = hdr.lead;
        UmV = hdr.umv;
        Bits = hdr.bits;
        Length = hdr.size;
        hh = hdr.hh;
        mm = hdr.mm;
        ss = hdr.ss;
    }
    return true;
}

bool Signal::ReadDatFile()
{
    std::string bytes;
    if (!readAll(EcgFileName, bytes) || bytes.size() < sizeof(_datahdr))
        return false;
    _datahdr header;
    std::memcpy(&header, bytes.data(), sizeof(header));
    // A negative size must be refused before the conversion to size_t, where it would become a
    // huge count.
    if (std::memcmp(header.hdr, "DATA", 4) != 0 || header.size < 0)
        return false;
    const size_t n = size_t(header.size);
    const size_t available = bytes.size() - sizeof(header);
    // A scale of 0 is replaced by 1 so that the divisions below stay defined.
    const double umv = header.umv ? double(header.umv) : 1.0;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + sizeof(header);
    std::vector<double> samples;
    switch (header.bits) {
    // Floating-point samples, marked by 32 or 0, are taken as they are; only the integer formats
    // are divided by the scale.
    case 0:
    case 32:
        if (available < n * 4)
            return false;
        samples.resize(n);
        for (size_t i = 0; i < n; ++i) {
            float v;
            std::memcpy(&v, p + 4 * i, 4);
            samples[i] = v;
        }
        break;
    case 16:
        if (available < n * 2)
            return false;
        samples.resize(n);
        for (size_t i = 0; i < n; ++i)
            samples[i] = readLE16(p + 2 * i) / umv;
        break;
    case 12:
        // An odd count still fills its last group of three bytes: 5 samples need 9 bytes.
        if (available < (n + (n & 1)) / 2 * 3)
            return false;
        samples.resize(n);
        for (size_t i = 0; i < n; i += 2) {
            int a = 0;
            int b = 0;
            unpack212(p + i / 2 * 3, a, b);
            samples[i] = a / umv;
            // With an odd count the second half of the last group is padding.
            if (i + 1 < n)
                samples[i + 1] = b / umv;
        }
        break;
    default:
        return false;
    }
    hdr = header;
    addLead(header, std::move(samples));
    return true;
}

bool Signal::ReadTxtFile()
{
    std::string text;
    if (!readAll(EcgFileName, text))
        return false;
    // Numbers separated by white space, up to the first token that is not one.
    std::vector<double> values;
    std::istringstream in(text);
    std::string token;
    while (in >> token) {
        char* end = nullptr;
        const double v = std::strtod(token.c_str(), &end);
        // The whole token must be a number: "12mV" ends the list just as a word does, and the
        // values before it are kept.
        if (end == token.c_str() || *end != 0)
            break;
        values.push_back(v);
    }
    // One number alone does not make a signal; failing here lets ReadFile() try the MIT-BIH
    // reader.
    if (values.size() < 2)
        return false;
    _datahdr header;
    header.size = int32_t(values.size());
    // Plain text carries no sampling rate, so 0 marks it as unknown.
    header.sr = 0.0f;
    header.bits = 32;
    header.umv = 1;
    hdr = header;
    SR = 0;
    Bits = 32;
    UmV = 1;
    Length = header.size;
    addLead(header, std::move(values));
    return true;
}

// Finds the text header beside the sample file, keeps the signal lines that name this file, then
// separates the interleaved samples into one lead each. No lead is added until all the checks have
// passed.
bool Signal::ReadMitbihFile()
{
    const std::wstring record(EcgFileName);
    const std::wstring headerName = ChangeExtension(record, L".hea");
    std::string headerText;
    if (!readAll(headerName.c_str(), headerText))
        return false;
    std::vector<std::string> lines;
    for (const std::string& line : nonEmptyLines(headerText)) {
        if (line[0] != '#')
            lines.push_back(line);
    }
    if (lines.empty())
        return false;
    const std::vector<std::string> first = fieldsOf(lines[0]);
    if (first.size() < 4)
        return false;
    const int signalCount = std::atoi(first[1].c_str());
    const double fs = std::atof(first[2].c_str());
    const long long samples = std::atoll(first[3].c_str());
    if (signalCount <= 0 || samples < 0)
        return false;
    int h = 0, m = 0, s = 0;
    // Only a start time written in full, such as 10:05:30, is read; otherwise it stays at 0:00:00.
    if (first.size() > 4 && first[4].size() == 8)
        std::sscanf(first[4].c_str(), "%d:%d:%d", &h, &m, &s);

    const std::string recordName = QString::fromStdWString(record).toStdString();
    std::vector<_datahdr> headers;
    // Kept beside the headers as signed numbers: the header's field is unsigned and would turn a
    // negative zero level into a large positive one.
    std::vector<int> baselines;
    int format = -1;
    for (int i = 0; i < signalCount; ++i) {
        if (size_t(i + 1) >= lines.size())
            return false;
        const std::vector<std::string> f = fieldsOf(lines[size_t(i) + 1]);
        if (f.size() < 5)
            return false;
        const std::string& file = f[0];
        // A record can spread its signals over several files. A line counts when its file name is
        // the end of the opened path, as 100.dat is of ecg/100.dat.
        if (file.size() > recordName.size() || recordName.compare(recordName.size() - file.size(), file.size(), file) != 0)
            continue;
        _datahdr lead;
        std::memcpy(lead.hdr, "DATA", 4);
        lead.size = int32_t(std::min<long long>(samples, INT32_MAX));
        lead.sr = float(fs);
        const int leadFormat = std::atoi(f[1].c_str());
        lead.bits = uint8_t(leadFormat == 212 ? 12 : leadFormat);
        // atof() stops at the first character that cannot belong to a number, so "200/mV" reads as
        // 200. A gain of 0 means none was given, and the format's default of 200 units per
        // millivolt applies.
        const int gain = int(std::atof(f[2].c_str()));
        lead.umv = uint16_t(gain == 0 ? 200 : gain);
        const int zero = std::atoi(f[4].c_str());
        lead.bline = uint16_t(zero);
        lead.hh = uint8_t(h);
        lead.mm = uint8_t(m);
        lead.ss = uint8_t(s);
        lead.lead = uint8_t(f.size() > 8 ? LeadCode(f[8]) : 0);
        // The first matching line sets the format by which the whole file is decoded.
        if (format < 0)
            format = leadFormat;
        headers.push_back(lead);
        baselines.push_back(zero);
    }
    if (headers.empty() || (format != 16 && format != 212))
        return false;

    std::string bytes;
    if (!readAll(EcgFileName, bytes))
        return false;
    const size_t leads = headers.size();
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    // A record shorter than its header says keeps the rows it holds.
    size_t rows = size_t(headers[0].size);
    // Format 212 counts whole groups of three bytes only: 10 bytes hold 6 samples, which is 3 rows
    // of two leads.
    const size_t stored = format == 16 ? bytes.size() / 2 : bytes.size() / 3 * 2;
    rows = std::min(rows, stored / leads);
    std::vector<std::vector<double>> out(leads, std::vector<double>(rows));
    for (size_t r = 0; r < rows; ++r) {
        for (size_t l = 0; l < leads; ++l) {
            // Pairs are packed along the interleaved stream, not per lead. With three leads, row 1
            // of lead 0 is sample 3, the second half of the group at byte 3.
            const size_t k = r * leads + l;
            int v = 0;
            if (format == 16) {
                v = readLE16(p + 2 * k);
            } else {
                int a = 0, b = 0;
                unpack212(p + k / 2 * 3, a, b);
                v = (k & 1) ? b : a;
            }
            out[l][r] = double(v - baselines[l]) / double(headers[l].umv);
        }
    }
    for (size_t l = 0; l < leads; ++l) {
        // The header takes the number of rows really read, so Length agrees with the array.
        headers[l].size = int32_t(rows);
        addLead(headers[l], std::move(out[l]));
    }
    return true;
}

// Makes a lead current. An index out of range is moved to the nearest lead, and the result is null
// only when nothing is loaded, in which case the fields keep their old values.
double* Signal::GetData(int index)
{
    if (EcgSignals.empty())
        return nullptr;
    index = std::clamp(index, 0, int(EcgSignals.size()) - 1);
    const _datahdr& h = EcgHeaders[size_t(index)];
    hdr = h;
    data = EcgSignals[size_t(index)];
    SR = h.sr;
    Lead = h.lead;
    UmV = h.umv;
    Bits = h.bits;
    Length = h.size;
    hh = h.hh;
    mm = h.mm;
    ss = h.ss;
    return data;
}

// Unlike GetData(), this refuses an index out of range and leaves the current lead alone. The
// pointer goes into the header list, so the next read invalidates it.
const _datahdr* Signal::GetLeadHeader(int index) const
{
    if (index < 0 || size_t(index) >= EcgHeaders.size())
        return nullptr;
    return &EcgHeaders[size_t(index)];
}

bool Signal::SaveFile(const char* name, const double* samples, const _datahdr* header)
{
    std::wstring wide;
    for (const char* c = name; c && *c; ++c)
        wide += wchar_t(static_cast<unsigned char>(*c));
    return SaveFile(wide.c_str(), samples, header);
}

// Writes the layout ReadDatFile() reads: the header, then the samples in the width its bits field
// names. The caller's header is copied, so setting the mark does not change it.
bool Signal::SaveFile(const wchar_t* name, const double* samples, const _datahdr* header)
{
    if (!name || !header)
        return false;
    FILE* f = openFile(name, "wb");
    if (!f)
        return false;
    _datahdr h = *header;
    std::memcpy(h.hdr, "DATA", 4);
    const int n = std::max(0, int(h.size));
    bool ok = std::fwrite(&h, sizeof(h), 1, f) == 1;
    if (h.bits == 16) {
        for (int i = 0; ok && i < n; ++i) {
            // Scaling and truncating loses the fraction: 0.5128 at 200 units is stored as 102 and
            // reads back as 0.51. The limits keep a large value from wrapping to the other sign.
            const int v = std::clamp(int(std::trunc(h.umv * samples[i])), -32768, 32767);
            const unsigned char b[2] = {static_cast<unsigned char>(v & 0xFF), static_cast<unsigned char>((v >> 8) & 0xFF)};
            ok = std::fwrite(b, 1, 2, f) == 2;
        }
    } else if (h.bits == 12) {
        for (int i = 0; ok && i < n; i += 2) {
            const int a = std::clamp(int(std::trunc(h.umv * samples[i])), -2048, 2047);
            // An odd last sample is paired with 0, which fills the group the reader expects.
            const int b = i + 1 < n ? std::clamp(int(std::trunc(h.umv * samples[i + 1])), -2048, 2047) : 0;
            unsigned char packed[3];
            pack212(a, b, packed);
            ok = std::fwrite(packed, 1, 3, f) == 3;
        }
    } else {
        for (int i = 0; ok && i < n; ++i) {
            const float v = float(samples[i]);
            ok = std::fwrite(&v, 4, 1, f) == 1;
        }
    }
    // Buffered data may fail to reach the disk only at closing, so that result counts too.
    // fclose() stands first so that the file is closed even after a failed write.
    return std::fclose(f) == 0 && ok;
}

bool Signal::ToTxt(const wchar_t* name, const double* samples, int n)
{
    FILE* f = openFile(name, "wb");
    if (!f)
        return false;
    bool ok = true;
    // %g keeps six significant digits, so 1234.5678 is written as 1234.57.
    for (int i = 0; ok && i < n; ++i)
        ok = std::fprintf(f, "%g\n", samples[i]) > 0;
    return std::fclose(f) == 0 && ok;
}

std::wstring Signal::ChangeExtension(const std::wstring& name, const std::wstring& extension)
{
    const size_t dot = name.rfind(L'.');
    // A dot at the very start is no extension: with .hea, 100.dat becomes 100.hea but .dat becomes
    // .dat.hea.
    const std::wstring stem = (dot == std::wstring::npos || dot == 0) ? name : name.substr(0, dot);
    return stem + extension;
}

// The buffer must hold at least 1024 wide characters, because wcsncpy() fills the unused part with
// zeros up to its limit.
void Signal::ChangeExtension(wchar_t* name, const wchar_t* extension) const
{
    const std::wstring changed = ChangeExtension(std::wstring(name), std::wstring(extension));
    std::wcsncpy(name, changed.c_str(), 1023);
    name[1023] = 0;
}

// Returns the length of the next line that is not blank, or -1 at the end of the file. Characters
// beyond the buffer are read and dropped, so the next call starts on a new line.
int Signal::ReadLine(FILE* file, char* buffer, int size) const
{
    if (!file || !buffer || size < 1)
        return -1;
    int length = 0;
    int c;
    while ((c = std::fgetc(file)) != EOF) {
        if (c == '\n' || c == '\r') {
            if (length > 0)
                break;
            continue;
        }
        if (length < size - 1)
            buffer[length++] = char(c);
    }
    buffer[length] = 0;
    if (length == 0 && c == EOF)
        return -1;
    return length;
}

void Signal::mSecToTime(int ms, int& hours, int& minutes, int& seconds, int& milliseconds) const
{
    milliseconds = ms % 1000;
    const int s = ms / 1000;
    if (ms < 60000) {
        hours = 0;
        minutes = 0;
        seconds = s;
        return;
    }
    // 3725250 ms is 3725 s and 250 ms, which gives 1 h, 2 min and 5 s.
    seconds = s % 60;
    hours = s / 3600;
    minutes = s < 3600 ? s / 60 : (s / 60) % 60;
}

void Signal::MinMax(const double* x, int n, double& min, double& max) const
{
    // With no values, min and max stay untouched, so callers set them beforehand.
    if (n <= 0)
        return;
    min = max = x[0];
    for (int i = 1; i < n; ++i) {
        min = std::min(min, x[i]);
        max = std::max(max, x[i]);
    }
}

double Signal::Mean(const double* x, int n) const
{
    if (n <= 0)
        return 0.0;
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += x[i];
    return sum / n;
}

// The sample deviation, divided by n - 1. A single value gives 0 / 0, which is not a number; the
// normalisers test for that.
double Signal::Std(const double* x, int n) const
{
    const double m = Mean(x, n);
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += (x[i] - m) * (x[i] - m);
    return std::sqrt(sum / (n - 1));
}

double Signal::MINIMAX(const double* x, int n) const
{
    return Std(x, n) * (0.3936 + 0.1829 * std::log(double(n)));
}

// The universal threshold: for 1000 values it is about 3.72 deviations.
double Signal::FIXTHRES(const double* x, int n) const
{
    return Std(x, n) * std::sqrt(2.0 * std::log(double(n)));
}

double Signal::SURE(const double* x, int n) const
{
    return Std(x, n) * std::sqrt(2.0 * std::log(n * std::log(double(n))));
}

// Shrinks small values by k and pulls larger ones towards zero by th * (1 - k), so both branches
// meet at the threshold. With th = 2 and k = 0.5, 1 becomes 0.5 and 5 becomes 4; k = 1 changes
// nothing.
void Signal::SoftTH(double* x, int n, double th, double k) const
{
    for (int i = 0; i < n; ++i) {
        const double v = x[i];
        if (std::fabs(v) <= th)
            x[i] = v * k;
        else
            x[i] = v - (v > 0 ? 1.0 : -1.0) * th * (1.0 - k);
    }
}

// Values above the threshold stay as they are, which leaves a jump there: with th = 2 and k = 0.5,
// 1 becomes 0.5 but 5 stays 5.
void Signal::HardTH(double* x, int n, double th, double k) const
{
    for (int i = 0; i < n; ++i) {
        if (std::fabs(x[i]) <= th)
            x[i] *= k;
    }
}

// Each window gets a threshold from its own deviation, so a noisy stretch does not raise the
// threshold of a quiet one. A window below 1 means the whole array.
void Signal::Denoise(double* x, int n, int window, int type, bool soft) const
{
    if (n <= 0)
        return;
    if (window < 1)
        window = n;
    const int windows = n / window;
    const int rest = n % window;
    auto threshold = [&](double* w, int count) {
        const double sigma = Std(w, count);
        switch (type) {
        case 1:
            return sigma * std::sqrt(2.0 * std::log(double(count)));
        case 2:
            return sigma * std::sqrt(2.0 * std::log(count * std::log(double(count))));
        default:
            return sigma * (0.3936 + 0.1829 * std::log(double(count)));
        }
    };
    auto apply = [&](double* w, int count) {
        // Taken once before the loop, since the loop changes the values it is computed from.
        const double t = threshold(w, count);
        for (int i = 0; i < count; ++i) {
            const double v = w[i];
            if (std::fabs(v) <= t)
                w[i] = 0.0;
            else if (soft)
                w[i] = v > 0 ? v - t : v + t;
        }
    };
    for (int i = 0; i < windows; ++i)
        apply(x + i * window, window);
    // A remainder of fewer than 6 values is left as it is: 905 values in windows of 300 keep their
    // last 5.
    if (rest >= 6)
        apply(x + windows * window, rest);
}

void Signal::nMinMax(double* x, int n, double a, double b) const
{
    if (n <= 0)
        return;
    double lo = 0.0, hi = 0.0;
    MinMax(x, n, lo, hi);
    // A constant signal has no range to divide by, so it becomes a throughout. Otherwise 2, 4, 6
    // scaled to 0 and 1 become 0, 0.5, 1.
    for (int i = 0; i < n; ++i)
        x[i] = hi == lo ? a : a + (x[i] - lo) * (b - a) / (hi - lo);
}

void Signal::nMean(double* x, int n) const
{
    const double m = Mean(x, n);
    for (int i = 0; i < n; ++i)
        x[i] -= m;
}

void Signal::nZscore(double* x, int n) const
{
    const double m = Mean(x, n);
    double s = Std(x, n);
    // A constant signal or a single value has no usable deviation; dividing by 1 then gives zeros.
    if (s == 0.0 || !std::isfinite(s))
        s = 1.0;
    for (int i = 0; i < n; ++i)
        x[i] = (x[i] - m) / s;
}

void Signal::nSoftmax(double* x, int n) const
{
    const double m = Mean(x, n);
    double s = Std(x, n);
    if (s == 0.0 || !std::isfinite(s))
        s = 1.0;
    // The logistic curve maps the mean to 0.5 and one deviation above it to about 0.73, so
    // outliers are pressed towards 0 or 1.
    for (int i = 0; i < n; ++i)
        x[i] = 1.0 / (1.0 + std::exp(-(x[i] - m) / s));
}

void Signal::nEnergy(double* x, int n, int p) const
{
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += std::pow(std::fabs(x[i]), p);
    // Divides by the p-norm: with p = 2, the values 3 and 4 have the norm 5 and become 0.6 and
    // 0.8. All zeros stay zeros.
    double norm = std::pow(sum, 1.0 / p);
    if (norm == 0.0)
        norm = 1.0;
    for (int i = 0; i < n; ++i)
        x[i] /= norm;
}

void Signal::AutoCov(double* x, int n) const
{
    if (n <= 0)
        return;
    const double m = Mean(x, n);
    // The results need their own array because each lag reads the original samples. The sum is
    // divided by its n - k pairs, so 1, 2, 3 give 2/3, 0 and -1.
    std::vector<double> r(size_t(n), 0.0);
    for (int k = 0; k < n; ++k) {
        double sum = 0.0;
        for (int i = 0; i < n - k; ++i)
            sum += (x[i + k] - m) * (x[i] - m);
        r[size_t(k)] = sum / (n - k);
    }
    std::copy(r.begin(), r.end(), x);
}

void Signal::AutoCov1(double* x, int n) const
{
    if (n <= 0)
        return;
    const double m = Mean(x, n);
    std::vector<double> r(size_t(n), 0.0);
    for (int k = 0; k < n; ++k) {
        double sum = 0.0;
        for (int i = 0; i < n; ++i) {
            int p = i + k;
            // Indices past the end are mirrored at the last sample: with n = 5, index 5 reads 3
            // and 6 reads 2. So each lag has n pairs.
            if (p >= n)
                p = std::max(0, 2 * n - 2 - p);
            sum += (x[p] - m) * (x[i] - m);
        }
        r[size_t(k)] = sum / n;
    }
    std::copy(r.begin(), r.end(), x);
}

void Signal::AutoCor(double* x, int n) const
{
    // The deviation must be taken before AutoCov() overwrites x. It divides by n - 1 and the
    // covariance by n, so lag 0 comes out as (n - 1) / n: 2/3 for three distinct values.
    double s = Std(x, n);
    if (s == 0.0 || !std::isfinite(s))
        s = 1.0;
    AutoCov(x, n);
    for (int i = 0; i < n; ++i)
        x[i] /= s * s;
}

void Signal::AutoCor1(double* x, int n) const
{
    // Here too the deviation comes first, as AutoCov1() replaces the samples.
    double s = Std(x, n);
    if (s == 0.0 || !std::isfinite(s))
        s = 1.0;
    AutoCov1(x, n);
    for (int i = 0; i < n; ++i)
        x[i] /= s * s;
}

// Compares without regard to case and returns the position counted from 1, so "mlii" gives 14; 0
// means unknown. SaveFile() stores the codes with the header, so the order of the names must stay
// and new ones belong at the end.
int Signal::LeadCode(const std::string& description)
{
    static const char* const names[] = {"I",  "II",  "III",  "aVR",  "aVL", "aVF", "v1", "v2", "v3",
                                        "v4", "v5",  "v6",   "MLI",  "MLII", "MLIII", "vX", "vY", "vZ"};
    std::string lower;
    for (char c : description)
        lower += char(std::tolower(static_cast<unsigned char>(c)));
    for (int i = 0; i < int(sizeof(names) / sizeof(names[0])); ++i) {
        std::string name;
        for (const char* c = names[i]; *c; ++c)
            name += char(std::tolower(static_cast<unsigned char>(*c)));
        if (name == lower)
            return i + 1;
    }
    return 0;
}
