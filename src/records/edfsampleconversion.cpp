#include "records/edfsampleconversion_p.h"

#include "dsp/widevectors.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace edflib {

namespace {

template <int Bytes>
[[gnu::always_inline]] inline int loadSample(const unsigned char* b)
{
    if constexpr (Bytes == 2)
        return static_cast<int16_t>(static_cast<uint16_t>(b[0] | (b[1] << 8)));
    else
        return static_cast<int32_t>(uint32_t(b[0]) << 8 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 24) >> 8;
}

// Plain loops without branches over a stretch, which the compiler vectorises for whichever registers the
// function they are inlined into is built for.
template <int Bytes, bool Clip>
[[gnu::always_inline]] inline void toDigital(const unsigned char* __restrict in, int n, int lo, int hi,
                                             int* __restrict out)
{
    for (int i = 0; i < n; i++) {
        int v = loadSample<Bytes>(in + i * Bytes);
        if constexpr (Clip)
            v = v < lo ? lo : (v > hi ? hi : v);
        out[i] = v;
    }
}

template <int Bytes, bool Clip, typename Out>
[[gnu::always_inline]] inline void toPhysical(const unsigned char* __restrict in, int n, int lo, int hi,
                                              double gain, double offset, Out* __restrict out)
{
    for (int i = 0; i < n; i++) {
        int v = loadSample<Bytes>(in + i * Bytes);
        if constexpr (Clip)
            v = v < lo ? lo : (v > hi ? hi : v);
        out[i] = static_cast<Out>(gain * (offset + static_cast<double>(v)));
    }
}

template <int Bytes>
[[gnu::always_inline]] inline void toRaw(const int* __restrict in, int n, char* __restrict out)
{
    for (int i = 0; i < n; i++) {
        const int v = in[i];
        out[i * Bytes] = static_cast<char>(v & 0xff);
        out[i * Bytes + 1] = static_cast<char>((v >> 8) & 0xff);
        if constexpr (Bytes == 3)
            out[i * Bytes + 2] = static_cast<char>((v >> 16) & 0xff);
    }
}

// Physical values to digital ones multiply by the reciprocal of the step instead of dividing by it. The
// product then differs from the quotient by at most 3 units in its last place, and once the offset is taken
// off the two differ by less than 2^-50 x (|product| + |result|) (a few units more of the last place of each,
// with room to spare). Cutting toward zero and clipping to the digital range change their value only at whole
// numbers, so where no whole number lies that close both give the same digital value; the few that lie closer
// are worked out again by division, and so is every value of a signal whose step or its reciprocal is not a
// normal number or whose offset is very large.
// Within a unit of the digital range that bound is below one slack per signal (result and offset bounded).
// Further out both the product and the quotient lie beyond the range on the same side, whatever whole number is
// near: a value there that looks close to one is worked out again all the same, which costs time only.
constexpr double kSlack = 0x1p-50;
constexpr double kTiny = 0x1p-1000;
constexpr double kLargestOffset = 0x1p40;
// Added and taken off again, it rounds any value below 2^51 to the nearest whole number.
constexpr double kRound = 0x1.8p52;
constexpr int kChunk = 256;

// Digital values of in[i] x factor - offset, i in [0, n), into out, or straight into raw samples of 2 bytes where
// the machine stores its 16-bit numbers as the file does (Raw16); true where one of them needs the division. A
// value that is not a number, or an infinity, needs it too: the division gives it its digital value.
template <bool Raw16, typename In, typename Out>
[[gnu::always_inline]] inline bool toDigitalByProduct(const In* __restrict in, int n, double reciprocal, double offset,
                                                      double lo, double hi, double slack, Out* __restrict out)
{
    long long unsure = 0;
    for (int i = 0; i < n; i++) {
        const double m = static_cast<double>(in[i]) * reciprocal;
        const double q = m - offset;
        const double nearest = (q + kRound) - kRound;
        unsure |= static_cast<long long>(!(std::fabs(q - nearest) > slack));
        // lo < hi: clipped as physicalToDigital clips, whatever a value that is not a number gives
        double c = q < hi ? q : hi;
        c = c > lo ? c : lo;
        if constexpr (Raw16)
            out[i] = static_cast<int16_t>(static_cast<int>(c));
        else
            out[i] = static_cast<int>(c);
    }
    return unsure != 0;
}

// The values in[i] x sign (1 or -1) into raw samples. Minus a value times the reciprocal is the value times minus
// the reciprocal, to the bit: rounding to nearest is the same either side of 0.
template <int Bytes, typename In>
[[gnu::always_inline]] inline void physicalToRaw(const edf_signal_block& s, const In* in, double sign, int n, char* out)
{
    const double reciprocal = 1.0 / s.bitvalue;
    const bool byProduct = std::isnormal(s.bitvalue) && std::isnormal(reciprocal)
                           && std::fabs(s.offset) <= kLargestOffset && s.dig_min < s.dig_max;
    const double range = std::max(std::fabs(double(s.dig_min)), std::fabs(double(s.dig_max))) + 2.0;
    const double slack = kSlack * (2.0 * range + 2.0 * std::fabs(s.offset)) + kTiny;
    const double factor = sign * reciprocal;
    const double lo = s.dig_min, hi = s.dig_max;
    constexpr bool raw16 = Bytes == 2 && std::endian::native == std::endian::little;
    int digital[kChunk];
    for (int at = 0; at < n; at += kChunk) {
        const int k = std::min(kChunk, n - at);
        char* raw = out + static_cast<size_t>(at) * Bytes;
        if constexpr (raw16) {
            int16_t samples[kChunk];
            if (byProduct && !toDigitalByProduct<true>(in + at, k, factor, s.offset, lo, hi, slack, samples)) {
                std::memcpy(raw, samples, static_cast<size_t>(k) * 2);
                continue;
            }
        } else if (byProduct && !toDigitalByProduct<false>(in + at, k, factor, s.offset, lo, hi, slack, digital)) {
            toRaw<Bytes>(digital, k, raw);
            continue;
        }
        for (int i = 0; i < k; i++)
            digital[i] = physicalToDigital(s, sign * static_cast<double>(in[at + i]));
        toRaw<Bytes>(digital, k, raw);
    }
}

template <int Bytes, bool Clip>
void toDigitalPlain(const unsigned char* in, int n, int lo, int hi, int* out)
{
    toDigital<Bytes, Clip>(in, n, lo, hi, out);
}

template <int Bytes, bool Clip, typename Out>
void toPhysicalPlain(const unsigned char* in, int n, int lo, int hi, double gain, double offset, Out* out)
{
    toPhysical<Bytes, Clip>(in, n, lo, hi, gain, offset, out);
}

template <int Bytes, typename In>
void physicalToRawPlain(const edf_signal_block& s, const In* in, double sign, int n, char* out)
{
    physicalToRaw<Bytes>(s, in, sign, n, out);
}

#if SIGMORA_WIDE_VARIANT
template <int Bytes, bool Clip>
SIGMORA_WIDE void toDigitalWide(const unsigned char* in, int n, int lo, int hi, int* out)
{
    toDigital<Bytes, Clip>(in, n, lo, hi, out);
}

template <int Bytes, bool Clip, typename Out>
SIGMORA_WIDE void toPhysicalWide(const unsigned char* in, int n, int lo, int hi, double gain, double offset,
                                 Out* out)
{
    toPhysical<Bytes, Clip>(in, n, lo, hi, gain, offset, out);
}

template <int Bytes, typename In>
SIGMORA_WIDE void physicalToRawWide(const edf_signal_block& s, const In* in, double sign, int n, char* out)
{
    physicalToRaw<Bytes>(s, in, sign, n, out);
}
#endif

template <int Bytes, bool Clip>
void toDigitalHere(const unsigned char* in, int n, int lo, int hi, int* out)
{
#if SIGMORA_WIDE_VARIANT
    if (WideVectors::available())
        return toDigitalWide<Bytes, Clip>(in, n, lo, hi, out);
#endif
    toDigitalPlain<Bytes, Clip>(in, n, lo, hi, out);
}

template <int Bytes, bool Clip, typename Out>
void toPhysicalHere(const unsigned char* in, int n, int lo, int hi, double gain, double offset, Out* out)
{
#if SIGMORA_WIDE_VARIANT
    if (WideVectors::available())
        return toPhysicalWide<Bytes, Clip>(in, n, lo, hi, gain, offset, out);
#endif
    toPhysicalPlain<Bytes, Clip>(in, n, lo, hi, gain, offset, out);
}

template <typename Out>
void anyToPhysical(int bytes, bool clip, const unsigned char* in, int n, int lo, int hi, double gain,
                   double offset, Out* out)
{
    if (bytes == 2)
        clip ? toPhysicalHere<2, true>(in, n, lo, hi, gain, offset, out)
             : toPhysicalHere<2, false>(in, n, lo, hi, gain, offset, out);
    else
        clip ? toPhysicalHere<3, true>(in, n, lo, hi, gain, offset, out)
             : toPhysicalHere<3, false>(in, n, lo, hi, gain, offset, out);
}

} // namespace

void samplesToDigital(int bytes, bool clip, const unsigned char* in, int n, int lo, int hi, int* out)
{
    if (bytes == 2)
        clip ? toDigitalHere<2, true>(in, n, lo, hi, out) : toDigitalHere<2, false>(in, n, lo, hi, out);
    else
        clip ? toDigitalHere<3, true>(in, n, lo, hi, out) : toDigitalHere<3, false>(in, n, lo, hi, out);
}

void samplesToPhysical(int bytes, bool clip, const unsigned char* in, int n, int lo, int hi, double gain,
                       double offset, double* out)
{
    anyToPhysical(bytes, clip, in, n, lo, hi, gain, offset, out);
}

void samplesToPhysical(int bytes, bool clip, const unsigned char* in, int n, int lo, int hi, double gain,
                       double offset, float* out)
{
    anyToPhysical(bytes, clip, in, n, lo, hi, gain, offset, out);
}

namespace {

template <typename In>
void anyToSamples(const edf_signal_block& s, int bytes, const In* in, double sign, int n, char* out)
{
#if SIGMORA_WIDE_VARIANT
    if (WideVectors::available())
        return bytes == 2 ? physicalToRawWide<2>(s, in, sign, n, out) : physicalToRawWide<3>(s, in, sign, n, out);
#endif
    bytes == 2 ? physicalToRawPlain<2>(s, in, sign, n, out) : physicalToRawPlain<3>(s, in, sign, n, out);
}

} // namespace

void physicalToSamples(const edf_signal_block& s, int bytes, const double* in, int n, char* out)
{
    anyToSamples(s, bytes, in, 1.0, n, out);
}

void physicalToSamples(const edf_signal_block& s, int bytes, const float* in, bool negate, int n, char* out)
{
    anyToSamples(s, bytes, in, negate ? -1.0 : 1.0, n, out);
}

} // namespace edflib
