#pragma once

// The sample conversion of the EDF library, both ways: raw samples of a data record (little-endian two's
// complement, 2 bytes in EDF, 3 in BDF) to digital and physical values, and values to raw samples. Every
// read and write of samples goes through the functions at the end of this file.

#include "records/edflib_p.h"

#include <cstdint>

namespace edflib {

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

inline int clipDigital(const edf_signal_block& s, long long v)
{
    if (v > s.dig_max)
        return s.dig_max;
    if (v < s.dig_min)
        return s.dig_min;
    return static_cast<int>(v);
}

inline int physicalToDigital(const edf_signal_block& s, double value)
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

// The dispatches below are inlined into the read loop: a call per stretch costs a tenth of a BDF channel read.
// n raw samples of `bytes` bytes each into digital values, clipped to lo..hi when `clip`.
[[gnu::always_inline]] inline void samplesToDigital(int bytes, bool clip, const unsigned char* in, int n, int lo, int hi, int* out)
{
    if (bytes == 2)
        clip ? toDigital<2, true>(in, n, lo, hi, out) : toDigital<2, false>(in, n, lo, hi, out);
    else
        clip ? toDigital<3, true>(in, n, lo, hi, out) : toDigital<3, false>(in, n, lo, hi, out);
}

// n raw samples into physical values (doubles or floats), clipped as above first.
template <typename Out>
[[gnu::always_inline]] inline void samplesToPhysical(int bytes, bool clip, const unsigned char* in, int n, int lo, int hi, double gain,
                              double offset, Out* out)
{
    if (bytes == 2)
        clip ? toPhysical<2, true>(in, n, lo, hi, gain, offset, out)
             : toPhysical<2, false>(in, n, lo, hi, gain, offset, out);
    else
        clip ? toPhysical<3, true>(in, n, lo, hi, gain, offset, out)
             : toPhysical<3, false>(in, n, lo, hi, gain, offset, out);
}

// n digital values, digitalAt(i), into raw samples of `bytes` bytes each.
template <typename F>
inline void samplesFromDigital(int bytes, int n, F digitalAt, char* out)
{
    if (bytes == 2) {
        for (int i = 0; i < n; i++) {
            const int v = digitalAt(i);
            out[i * 2] = static_cast<char>(v & 0xff);
            out[i * 2 + 1] = static_cast<char>((v >> 8) & 0xff);
        }
    } else {
        for (int i = 0; i < n; i++) {
            const int v = digitalAt(i);
            out[i * 3] = static_cast<char>(v & 0xff);
            out[i * 3 + 1] = static_cast<char>((v >> 8) & 0xff);
            out[i * 3 + 2] = static_cast<char>((v >> 16) & 0xff);
        }
    }
}

} // namespace edflib
