#include "dsp/radixfft.h"

#include <cmath>
#include <numbers>
#include <utility>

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

template<typename T>
void run(std::complex<T>* a, int n, const std::complex<T>* w)
{
    if (n < 2)
        return;
    for (int i = 1, j = 0; i < n; ++i) {
        int bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (int len = 2; len <= n; len <<= 1) {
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
}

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
    run(data, n, table);
}

void RadixFFT::transform(std::complex<double>* data, int n, const std::complex<double>* table)
{
    run(data, n, table);
}
