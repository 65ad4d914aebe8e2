#include "dsp/radixfft.h"

#include "dsp/widevectors.h"

#include <cfloat>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#if SIGMORA_WIDE_VARIANT
#include <immintrin.h>
#endif

namespace {

template<typename T>
void makeTable(int n, std::vector<std::complex<T>>& table)
{
    const int half = n / 2;
    table.resize(size_t(half > 0 ? half : 0));
    for (int k = 0; k < half; ++k) {
        if (k == 0) {
            table[0] = std::complex<T>(1, 0);
            continue;
        }
        // The angle is formed in double and rounded to the working precision first.
        const T angle = T(-2.0 * std::numbers::pi * double(k) / double(n));
        table[size_t(k)] = std::complex<T>(std::cos(angle), std::sin(angle));
    }
}

// The positions that trade places in bit-reversed order, each pair once.
std::vector<std::pair<int, int>> reversedPairs(int n)
{
    std::vector<std::pair<int, int>> pairs;
    for (int i = 1, j = 0; i < n; ++i) {
        int bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            pairs.emplace_back(i, j);
    }
    return pairs;
}

// The pairs of the sizes up to 2^16 are kept, a list per size and thread: finding them took as long as a stage.
template<typename T>
void reorder(std::complex<T>* a, int n)
{
    constexpr int kept = 16;
    int bits = 0;
    while ((1 << bits) < n)
        ++bits;
    if (bits > kept) {
        for (const auto& [i, j] : reversedPairs(n))
            std::swap(a[i], a[j]);
        return;
    }
    thread_local std::vector<std::pair<int, int>> bySize[kept + 1];
    thread_local bool made[kept + 1] = {};
    if (!made[bits]) {
        bySize[bits] = reversedPairs(n);
        made[bits] = true;
    }
    for (const auto& [i, j] : bySize[bits])
        std::swap(a[i], a[j]);
}

template<typename T>
void stage(std::complex<T>* a, int n, const std::complex<T>* w, int len)
{
    const int half = len / 2;
    const int stride = n / len;
    for (int start = 0; start < n; start += len) {
        for (int k = 0; k < half; ++k) {
            const std::complex<T> t = k == 0 ? a[start + half] : w[size_t(k) * stride] * a[start + k + half];
            const std::complex<T> e = a[start + k];
            a[start + k] = e + t;
            a[start + k + half] = e - t;
        }
    }
}

template<typename T>
void run(std::complex<T>* a, int n, const std::complex<T>* w)
{
    if (n < 2)
        return;
    reorder(a, n);
    for (int len = 2; len <= n; len <<= 1)
        stage(a, n, w, len);
}

// The stages of two and four values, four values at a time: each group of four takes the same butterflies in
// the same order as the two stages one after the other give it, with half the loops.
template<typename T>
void firstStages(std::complex<T>* a, int n, const std::complex<T>* w)
{
    const std::complex<T> quarter = w[size_t(n / 4)];
    for (int start = 0; start < n; start += 4) {
        const std::complex<T> x0 = a[start], x1 = a[start + 1], x2 = a[start + 2], x3 = a[start + 3];
        const std::complex<T> y0 = x0 + x1, y1 = x0 - x1, y2 = x2 + x3, y3 = x2 - x3;
        const std::complex<T> t = quarter * y3;
        a[start] = y0 + y2;
        a[start + 1] = y1 + t;
        a[start + 2] = y0 - y2;
        a[start + 3] = y1 - t;
    }
}

#if SIGMORA_WIDE_VARIANT
// Four butterflies to a register. Each product is formed as the plain complex product is, the two partial
// products rounded and then subtracted or added, with no fused multiply-add, and the first butterfly of a group
// takes its odd value unmultiplied: every value is the same as in the plain loop.
SIGMORA_WIDE void wideStages(std::complex<float>* a, int n, const std::complex<float>* w)
{
    thread_local std::vector<std::complex<float>> row;
    row.resize(size_t(n / 2));
    float* data = reinterpret_cast<float*>(a);
    for (int len = 8; len <= n; len <<= 1) {
        const int half = len / 2;
        const int stride = n / len;
        // the stage's twiddles side by side
        const std::complex<float>* twiddle = w;
        if (stride > 1) {
            for (int k = 0; k < half; ++k)
                row[size_t(k)] = w[size_t(k) * stride];
            twiddle = row.data();
        }
        const float* tw = reinterpret_cast<const float*>(twiddle);
        for (int start = 0; start < n; start += len) {
            float* even = data + 2 * start;
            float* odd = data + 2 * (start + half);
            for (int k = 0; k < half; k += 4) {
                const __m256 x = _mm256_loadu_ps(odd + 2 * k);
                const __m256 wk = _mm256_loadu_ps(tw + 2 * k);
                const __m256 re = _mm256_mul_ps(_mm256_moveldup_ps(wk), x);
                const __m256 im = _mm256_mul_ps(_mm256_movehdup_ps(wk), _mm256_permute_ps(x, 0xB1));
                __m256 t = _mm256_addsub_ps(re, im);
                if (k == 0)
                    t = _mm256_blend_ps(t, x, 0x03);
                const __m256 e = _mm256_loadu_ps(even + 2 * k);
                _mm256_storeu_ps(even + 2 * k, _mm256_add_ps(e, t));
                _mm256_storeu_ps(odd + 2 * k, _mm256_sub_ps(e, t));
            }
        }
    }
}

// Whether no butterfly can overflow: every value stays within n times the largest input, so the plain loop's
// recovery of infinite products is never needed.
bool boundedForWide(const std::complex<float>* a, int n)
{
    const float limit = FLT_MAX / (4.0f * float(n));
    // every value is looked at, without a branch, so that they are taken side by side
    bool bounded = true;
    for (int i = 0; i < n; ++i)
        bounded &= std::fabs(a[i].real()) + std::fabs(a[i].imag()) < limit; // false for one not finite, too
    return bounded;
}
#endif

} // namespace

void RadixFFT::twiddles(int n, std::vector<std::complex<float>>& table)
{
    makeTable(n, table);
}

void RadixFFT::twiddles(int n, std::vector<std::complex<double>>& table)
{
    makeTable(n, table);
}

void RadixFFT::transform(std::complex<float>* data, int n, const std::complex<float>* table)
{
#if SIGMORA_WIDE_VARIANT
    if (n >= 8 && WideVectors::available() && boundedForWide(data, n)) {
        reorder(data, n);
        firstStages(data, n, table);
        wideStages(data, n, table);
        return;
    }
#endif
    run(data, n, table);
}

void RadixFFT::transform(std::complex<double>* data, int n, const std::complex<double>* table)
{
    run(data, n, table);
}
