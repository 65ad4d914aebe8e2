/*
 * Decides at run time whether the AVX loops run: a process-wide switch combined with a processor
 * check made once and kept for later calls.
 */
#include "dsp/widevectors.h"

#include <atomic>

namespace {

std::atomic<bool> wideAllowed{true};

bool hasAvx()
{
#if SIGMORA_WIDE_VARIANT
    static const bool avx = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx") != 0;
    }();
    return avx;
#else
    return false;
#endif
}

} // namespace

bool WideVectors::available()
{
    return wideAllowed.load(std::memory_order_relaxed) && hasAvx();
}

void WideVectors::allow(bool allow)
{
    wideAllowed.store(allow, std::memory_order_relaxed);
}
