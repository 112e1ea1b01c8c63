/*
 * Asks the processor at run time what it supports, so that Scan.cpp hands out only kernels it can
 * execute; off x86 every answer is no.
 */
#include "internal/Processor.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#define LUMARO_X86 1
#endif

namespace processor {

#if defined(LUMARO_X86)

bool HasAvx2() noexcept { return __builtin_cpu_supports("avx2"); }

bool HasPopcntAndBmi1() noexcept {
    return __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("bmi");
}

bool HasBmi2() noexcept { return __builtin_cpu_supports("bmi2"); }

// Judges speed by vendor and family alone; KernelsFor checks separately that BMI2 is present.
bool HasFastPext() noexcept {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(0, &eax, &ebx, &ecx, &edx)) return false;
    char vendor[12];
    // CPUID leaf 0 spells the vendor name across EBX, EDX, ECX, in that order.
    std::memcpy(vendor, &ebx, 4);
    std::memcpy(vendor + 4, &edx, 4);
    std::memcpy(vendor + 8, &ecx, 4);
    if (std::memcmp(vendor, "GenuineIntel", 12) == 0) return true;
    if (std::memcmp(vendor, "AuthenticAMD", 12) != 0 || !__get_cpuid(1, &eax, &ebx, &ecx, &edx))
        return false;
    // Family 0x19 is Zen 3; the extended family adds to a base family of 0xF.
    const unsigned family = ((eax >> 8) & 0xF) + ((eax >> 20) & 0xFF);
    // Base 0xF plus extended 0xA gives 0x19 and passes; 0xF plus 0x8 gives 0x17, Zen 2, and fails.
    return family >= 0x19;
}

#else

bool HasAvx2() noexcept { return false; }
bool HasPopcntAndBmi1() noexcept { return false; }
bool HasBmi2() noexcept { return false; }
bool HasFastPext() noexcept { return false; }

#endif

}  // namespace processor
