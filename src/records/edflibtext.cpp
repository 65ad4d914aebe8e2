/*
 * Parses, prints, trims and cuts short texts such as header fields and annotations, with a dot as
 * the decimal point whatever the program's locale. The two number checks return 0 for a
 * well-formed number and 1 otherwise; the converters check nothing and stop at the first character
 * that does not fit, so a caller who must tell "0" from rubbish runs a check first. Both time
 * readers end in one parser counting 100 ns units, and printing and appending both end in the
 * bounded copy. No function keeps state between calls.
 */
#include "records/edflib_p.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace edflib {

int utf8CutLength(const char* s, int len, int max_bytes)
{
    if (len <= max_bytes)
        return len;
    // s[n] is the first byte dropped; while it continues a character, that character's start still
    // lies in the kept part and must go too. For the bytes 61 C3 A9 and max_bytes 2, s[2] is A9,
    // so n falls to 1 and only "a" stays.
    int n = max_bytes;
    // step back over continuation bytes so that no character is split
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
        n--;
    return n;
}

} // namespace edflib

using namespace edflib;

extern "C" {

// Spaces may pad the end, as in a fixed-width field, but not the front: "12  " gives 0, while "
// 12", "1 2", a lone sign, an empty text and null give 1.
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
            // The digit loop already stands behind the exponent and the for loop steps once more;
            // without this step back, the "x" of "1e5x" would go unchecked.
            i--;
        } else if (isDigit(c)) {
            digits++;
        } else {
            return 1;
        }
    }
    // Only mantissa digits are counted here, so ".5" and "5." pass and "." fails.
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
        // From 1e11 on, digits are passed over without being added: the value is far outside int
        // by then, and a long run of digits cannot overflow before the clamp below.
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
        // Ends early once the value is 0, whether the mantissa was 0 or the division underflowed.
        for (int k = 0; k < e && value != 0.0; k++)
            value = esign > 0 ? value * 10.0 : value / 10.0;
    }
    return value;
}

namespace {
// limit is the most characters to read, the sign counted, or negative for no limit. The sign is
// applied last so that it covers the fraction too: "-1.5" gives -15000000.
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
        // The scale starts at 1000000 and reaches 0 after seven digits, so finer digits are
        // dropped, not rounded: ".00000019" adds 1.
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

// Reads at most eight bytes, so a field of that width needs no terminator. One leading sign is
// stepped over: "-1" gives 10000000, as "1" does.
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
    // Only NaN differs from itself; it is printed as 0.
    if (!(mag == mag))
        mag = 0.0;
    // Converting a double beyond the range of long long is undefined, so larger values and
    // infinity are capped first.
    if (mag >= 9.2e18)
        mag = 9.2e18;
    const auto whole = static_cast<long long>(mag);
    out += std::to_string(whole);
    const double frac = mag - static_cast<double>(whole);
    auto digits = static_cast<long long>(frac * 1e9);
    if (digits > 0) {
        char buf[32];
        // The padding keeps the zeros right after the dot: 0.0625 gives 62500000, printed as
        // "062500000" and stripped to "0625". Decimals past the ninth are cut, not rounded.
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
    // Leading spaces go as well; the extra byte moved is the terminator, and the overlap calls for
    // memmove.
    if (start)
        memmove(str, str + start, static_cast<size_t>(len - start + 1));
}

// Returns the bytes stored, not the source's length as BSD strlcpy does, except when sz is below
// 1: then nothing is written and the source's length comes back.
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
    // A full buffer is left as it is, so the copy below has room for at least one character and
    // the terminator.
    if (dlen >= sz - 1)
        return dlen;
    return dlen + edflib_strlcpy(dst + dlen, src, sz - dlen);
}

// After a bad byte the scan resumes at the very next one: E2 82 41 becomes "..A" and returns 2.
int edflib_clean_annotation_text(char* text, int len)
{
    if (!text)
        return 0;
    const auto* u = reinterpret_cast<const unsigned char*>(text);
    // bytes of the whole character at i, 0 for none; after E0, ED, F0 and F4 the next byte has a narrower
    // range, which leaves out overlong forms, surrogates and codes past U+10FFFF
    const auto wholeCharacter = [&](int i) {
        const unsigned char lead = u[i];
        int n = 0;
        unsigned char lo = 0x80, hi = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF)
            n = 2;
        else if (lead >= 0xE0 && lead <= 0xEF)
            n = 3, lo = lead == 0xE0 ? 0xA0 : 0x80, hi = lead == 0xED ? 0x9F : 0xBF;
        else if (lead >= 0xF0 && lead <= 0xF4)
            n = 4, lo = lead == 0xF0 ? 0x90 : 0x80, hi = lead == 0xF4 ? 0x8F : 0xBF;
        // The length test must come before the reads of u[i + 1], as the text may end at len
        // without a terminator.
        if (!n || i + n > len || u[i + 1] < lo || u[i + 1] > hi)
            return 0;
        for (int k = 2; k < n; k++)
            if (u[i + k] < 0x80 || u[i + k] > 0xBF)
                return 0;
        return n;
    };
    int changed = 0;
    for (int i = 0; i < len;) {
        if (u[i] >= 0x80) {
            const int n = wholeCharacter(i);
            if (n) {
                i += n;
                continue;
            }
        } else if (!edflib_annotation_control_byte(u[i])) {
            i++;
            continue;
        }
        text[i++] = '.';
        changed++;
    }
    return changed;
}

// EDF+ delimits the parts of a TAL with bytes 20, 21 and 0, so one of these inside a text would
// end it early.
int edflib_annotation_control_byte(unsigned char c)
{
    return c < 32 || c == 127;
}

int edflib_annotation_text_blank(const char* text, int len)
{
    // the blanks of the "C" locale, whatever locale the program runs in
    for (int i = 0; text && i < len; i++) {
        // strchr also finds the terminator of its list, so a zero byte needs its own test to count
        // as not blank.
        if (!strchr(" \t\n\v\f\r", text[i]) || text[i] == 0)
            return 0;
    }
    return 1;
}

int edflib_utf8_cut(char* str, int max_bytes)
{
    if (!str)
        return 0;
    const int len = static_cast<int>(strlen(str));
    // A negative limit becomes 0 and empties the text; passed on, it would put the terminator
    // before the buffer.
    const int n = utf8CutLength(str, len, max_bytes < 0 ? 0 : max_bytes);
    str[n] = 0;
    return n;
}


} // extern "C"
