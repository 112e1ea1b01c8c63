#include "Scan.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "ScanBuilds.h"
#include "ScanKernels.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace scan {

namespace {

// SSE2 is part of every x86-64 processor; elsewhere the scans go one byte at a time.
#if defined(__SSE2__)
using TBaseline = TSse2;
constexpr const char* kBaselineName = "sse2";
#else
using TBaseline = TScalar;
constexpr const char* kBaselineName = "portable";
#endif

bool HasAvx2() {
    static const bool has = CanRunAvx2();
    return has;
}

bool HasAvx2Pext() {
    static const bool has = CanRunAvx2Pext() && HasFastPext();
    return has;
}

const unsigned char* Bytes(const char* text) {
    return reinterpret_cast<const unsigned char*>(text);
}

// Rough frequency of a byte in dictionary text, higher for rarer bytes.
std::size_t Rarity(unsigned char c) {
    constexpr std::string_view kByFrequency = " ETAOINSRHLDCUMFPGWYBV,.KXJQZ";
    const auto upper = static_cast<char>(c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c);
    return std::min(kByFrequency.find(upper), kByFrequency.size());
}

}  // namespace

bool CanRunAvx2() {
#if defined(LUMARO_SCAN_AVX2)
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") &&
           __builtin_cpu_supports("bmi");
#else
    return false;
#endif
}

bool CanRunAvx2Pext() {
#if defined(LUMARO_SCAN_AVX2)
    return CanRunAvx2() && __builtin_cpu_supports("bmi2");
#else
    return false;
#endif
}

bool HasFastPext() {
#if defined(__x86_64__) || defined(__i386__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(0, &eax, &ebx, &ecx, &edx)) return false;
    char vendor[12];
    std::memcpy(vendor, &ebx, 4);
    std::memcpy(vendor + 4, &edx, 4);
    std::memcpy(vendor + 8, &ecx, 4);
    if (std::memcmp(vendor, "GenuineIntel", 12) == 0) return true;
    if (std::memcmp(vendor, "AuthenticAMD", 12) != 0 || !__get_cpuid(1, &eax, &ebx, &ecx, &edx))
        return false;
    // Family 0x19 is Zen 3; the extended family adds to a base family of 0xF.
    const unsigned family = ((eax >> 8) & 0xF) + ((eax >> 20) & 0xFF);
    return family >= 0x19;
#else
    return false;
#endif
}

TFoldedNeedle::TFoldedNeedle(std::string_view text) : value_(text), orMask_(text.size(), '\0') {
    for (std::size_t k = 0; k < text.size(); ++k) {
        const auto c = static_cast<unsigned char>(text[k]);
        const unsigned char lower = c | 0x20;
        // A letter matches in either case: compare with the 0x20 bit set on both sides.
        if (lower >= 'a' && lower <= 'z') {
            orMask_[k] = 0x20;
            value_[k] = static_cast<char>(lower);
        }
    }
    // The probes: the rarest bytes in the order of the text; all of a text of up to three bytes,
    // which then needs no check of its own, and two of a longer one.
    std::string_view folded = value_;
    std::size_t order[3] = {};
    const std::size_t probeCount = text.size() <= 3 ? text.size() : 2;
    for (std::size_t k = 0; k < text.size(); ++k) {
        const std::size_t rarity = Rarity(static_cast<unsigned char>(folded[k]));
        std::size_t slot = std::min<std::size_t>(k, probeCount);
        while (slot > 0 && Rarity(static_cast<unsigned char>(folded[order[slot - 1]])) < rarity) {
            if (slot < probeCount) order[slot] = order[slot - 1];
            --slot;
        }
        if (slot < probeCount) order[slot] = k;
    }
    for (std::size_t i = 1; i < probeCount; ++i)
        for (std::size_t j = i; j > 0 && order[j - 1] > order[j]; --j)
            std::swap(order[j - 1], order[j]);
    view_ = {Bytes(value_.data()),
             Bytes(orMask_.data()),
             text.size(),
             {order[0], order[1], order[2]},
             probeCount};
}

std::size_t FindLines(const char* text, std::size_t size, const TNeedle& needle,
                      TLineCursor& cursor, std::size_t* lines, std::size_t room) {
#if defined(LUMARO_SCAN_AVX2)
    if (HasAvx2Pext()) return avx2pext::FindLines(text, size, needle, cursor, lines, room);
    if (HasAvx2()) return avx2::FindLines(text, size, needle, cursor, lines, room);
#endif
    return FindLinesWith<TBaseline>(Bytes(text), size, needle, cursor, lines, room);
}

std::size_t FindEntries(const char* text, std::size_t size, const TNeedle& needle,
                        TLineCursor& cursor, const TKeyValue* entries, const TKeyValue** found,
                        std::size_t room) {
#if defined(LUMARO_SCAN_AVX2)
    if (HasAvx2Pext())
        return avx2pext::FindEntries(text, size, needle, cursor, entries, found, room);
    if (HasAvx2()) return avx2::FindEntries(text, size, needle, cursor, entries, found, room);
#endif
    return FindLinesWith<TBaseline>(Bytes(text), size, needle, cursor, entries, found, room);
}

std::size_t CountEither(const char* text, std::size_t size, char a, char b) {
#if defined(LUMARO_SCAN_AVX2)
    if (HasAvx2()) return avx2::CountEither(text, size, a, b);
#endif
    return CountEitherWith<TBaseline>(Bytes(text), size, static_cast<unsigned char>(a),
                                      static_cast<unsigned char>(b));
}

std::size_t ListAny(const char* text, std::size_t size, char a, char b, char c,
                    std::uint32_t* positions) {
#if defined(LUMARO_SCAN_AVX2)
    if (HasAvx2()) return avx2::ListAny(text, size, a, b, c, positions);
#endif
    return ListAnyWith<TBaseline>(Bytes(text), size, static_cast<unsigned char>(a),
                                  static_cast<unsigned char>(b), static_cast<unsigned char>(c),
                                  positions);
}

const char* ScanInstructionSet() {
    return HasAvx2Pext() ? "avx2+pext" : HasAvx2() ? "avx2" : kBaselineName;
}

}  // namespace scan
