#pragma once

// The sample conversion of the EDF library, both ways: raw samples of a data record (little-endian two's
// complement, 2 bytes in EDF, 3 in BDF) to digital and physical values, and values to raw samples. Every
// read and write of samples goes through the functions at the end of this file; their loops over a stretch
// are built for any x86-64 and for four doubles to a register, chosen at run time (edfsampleconversion.cpp).

#include "records/edflib_p.h"

namespace edflib {

inline int clipDigital(const edf_signal_block& s, long long v)
{
    if (v > s.dig_max)
        return s.dig_max;
    if (v < s.dig_min)
        return s.dig_min;
    return static_cast<int>(v);
}

// The digital value of one physical value: value / bitvalue - offset, cut toward zero and clipped to the
// digital range; not a number gives 0 (or the minimum where 0 is out of range).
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

// n raw samples of `bytes` bytes each into digital values, clipped to lo..hi when `clip`.
void samplesToDigital(int bytes, bool clip, const unsigned char* in, int n, int lo, int hi, int* out);

// n raw samples into physical values, gain x (offset + digital) in this order and in doubles, clipped as above
// first; floats are that double rounded once.
void samplesToPhysical(int bytes, bool clip, const unsigned char* in, int n, int lo, int hi, double gain,
                       double offset, double* out);
void samplesToPhysical(int bytes, bool clip, const unsigned char* in, int n, int lo, int hi, double gain,
                       double offset, float* out);

// n physical values into raw samples, each exactly as physicalToDigital gives it.
void physicalToSamples(const edf_signal_block& s, int bytes, const double* in, int n, char* out);
// The same for n floats taken as doubles, each negated (exactly minus the value) when `negate`.
void physicalToSamples(const edf_signal_block& s, int bytes, const float* in, bool negate, int n, char* out);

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
