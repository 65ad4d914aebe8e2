#pragma once

#include <complex>
#include <vector>

// In-place iterative radix-2 transform (decimation in time) shared by the live and offline
// spectra. n must be a power of two. The twiddle table holds e^(-2*pi*i*k/n) for k < n/2;
// the first one is exactly 1.
class RadixFFT
{
public:
    static bool isPowerOfTwo(long long n) { return n > 0 && (n & (n - 1)) == 0; }
    static void twiddles(int n, std::vector<std::complex<float>>& table);
    static void twiddles(int n, std::vector<std::complex<double>>& table);
    static void transform(std::complex<float>* data, int n, const std::complex<float>* table);
    static void transform(std::complex<double>* data, int n, const std::complex<double>* table);
};
