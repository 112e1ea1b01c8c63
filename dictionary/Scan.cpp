#include "Scan.h"

#include <algorithm>
#include <utility>

#include "ScanKernels.h"

#if defined(LUMARO_SCAN_AVX2)
namespace scan::avx2 {
std::size_t FindLines(const char* text, std::size_t size, const TNeedle& needle,
                      TLineCursor& cursor, std::size_t* lines, std::size_t room);
std::size_t FindEntries(const char* text, std::size_t size, const TNeedle& needle,
                        TLineCursor& cursor, const TKeyValue* entries, const TKeyValue** found,
                        std::size_t room);
std::size_t CountEither(const char* text, std::size_t size, char a, char b);
std::size_t ListAny(const char* text, std::size_t size, char a, char b, char c,
                    std::uint32_t* positions);
}  // namespace scan::avx2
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
#if defined(LUMARO_SCAN_AVX2)
    static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") &&
                            __builtin_cpu_supports("bmi");
    return has;
#else
    return false;
#endif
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
    if (HasAvx2()) return avx2::FindLines(text, size, needle, cursor, lines, room);
#endif
    return FindLinesWith<TBaseline>(Bytes(text), size, needle, cursor, lines, room);
}

std::size_t FindEntries(const char* text, std::size_t size, const TNeedle& needle,
                        TLineCursor& cursor, const TKeyValue* entries, const TKeyValue** found,
                        std::size_t room) {
#if defined(LUMARO_SCAN_AVX2)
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

const char* ScanInstructionSet() { return HasAvx2() ? "avx2" : kBaselineName; }

}  // namespace scan
