#pragma once

// The inner loops over whole signals are built twice on x86-64: for any processor, and for four doubles to a
// register where the processor has AVX, chosen at run time. Neither variant fuses a multiply with an add, so the
// numbers are the same either way.
namespace WideVectors {

// Whether the wide variants may run here.
bool available();
// Off, every loop runs its plain variant, as on any x86-64 (tests run both).
void allow(bool allow);

} // namespace WideVectors

#if defined(__x86_64__) && !defined(__AVX__)
#define SIGMORA_WIDE_VARIANT 1
#define SIGMORA_WIDE __attribute__((target("avx")))
#else
#define SIGMORA_WIDE_VARIANT 0
#define SIGMORA_WIDE
#endif
