// The scans of Scan.h, written once over a small vector interface and compiled for several
// instruction sets. Included only by the Scan*.cpp files; everything here has internal linkage so
// that code built for one instruction set is never shared with another translation unit.
#ifndef LUMARO_DICTIONARY_SCANKERNELS_H
#define LUMARO_DICTIONARY_SCANKERNELS_H

#include <cstddef>
#include <cstdint>

#include "Scan.h"

#if defined(__SSE2__) || defined(__AVX2__)
#include <immintrin.h>
#endif

namespace {

// One byte at a time: the vector of a processor we have no vector code for.
struct TScalar {
    using Vec = unsigned char;
    static constexpr std::size_t kWidth = 1;
    static Vec Load(const unsigned char* p) { return *p; }
    static Vec Splat(unsigned char c) { return c; }
    static Vec Or(Vec a, Vec b) { return static_cast<Vec>(a | b); }
    static Vec And(Vec a, Vec b) { return static_cast<Vec>(a & b); }
    static Vec Eq(Vec a, Vec b) { return a == b ? 0xFF : 0; }
    static std::uint32_t Bits(Vec a) { return a & 1u; }
};

#if defined(__SSE2__)
struct TSse2 {
    using Vec = __m128i;
    static constexpr std::size_t kWidth = 16;
    static Vec Load(const unsigned char* p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    }
    static Vec Splat(unsigned char c) { return _mm_set1_epi8(static_cast<char>(c)); }
    static Vec Or(Vec a, Vec b) { return _mm_or_si128(a, b); }
    static Vec And(Vec a, Vec b) { return _mm_and_si128(a, b); }
    static Vec Eq(Vec a, Vec b) { return _mm_cmpeq_epi8(a, b); }
    static std::uint32_t Bits(Vec a) { return static_cast<std::uint32_t>(_mm_movemask_epi8(a)); }
};
#endif

#if defined(__AVX2__)
struct TAvx2 {
    using Vec = __m256i;
    static constexpr std::size_t kWidth = 32;
    static Vec Load(const unsigned char* p) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    }
    static Vec Splat(unsigned char c) { return _mm256_set1_epi8(static_cast<char>(c)); }
    static Vec Or(Vec a, Vec b) { return _mm256_or_si256(a, b); }
    static Vec And(Vec a, Vec b) { return _mm256_and_si256(a, b); }
    static Vec Eq(Vec a, Vec b) { return _mm256_cmpeq_epi8(a, b); }
    static std::uint32_t Bits(Vec a) { return static_cast<std::uint32_t>(_mm256_movemask_epi8(a)); }
};
#endif

inline unsigned LowestBit(std::uint32_t bits) { return static_cast<unsigned>(__builtin_ctz(bits)); }

inline bool MatchesAt(const unsigned char* text, const scan::TNeedle& needle) {
    for (std::size_t k = 0; k < needle.size; ++k)
        if ((text[k] | needle.orMask[k]) != needle.value[k]) return false;
    return true;
}

// Candidates are the positions where both chosen needle bytes match; each is then checked whole.
template <class V>
std::size_t FindFoldedWith(const unsigned char* text, std::size_t size, std::size_t from,
                           const scan::TNeedle& needle) {
    const std::size_t length = needle.size;
    if (length == 0 || length > size || from > size - length) return scan::kNotFound;
    const std::size_t lastStart = size - length;
    const std::size_t first = needle.first;
    const std::size_t second = needle.second;
    const auto firstValue = V::Splat(needle.value[first]);
    const auto firstMask = V::Splat(needle.orMask[first]);
    const auto secondValue = V::Splat(needle.value[second]);
    const auto secondMask = V::Splat(needle.orMask[second]);
    std::size_t p = from;
    // Every candidate of a block lies at or before lastStart, so the loads stay inside the text.
    for (; p <= lastStart && lastStart - p >= V::kWidth - 1; p += V::kWidth) {
        const auto a = V::Eq(V::Or(V::Load(text + p + first), firstMask), firstValue);
        const auto b = V::Eq(V::Or(V::Load(text + p + second), secondMask), secondValue);
        for (std::uint32_t bits = V::Bits(V::And(a, b)); bits != 0; bits &= bits - 1) {
            const std::size_t candidate = p + LowestBit(bits);
            if (MatchesAt(text + candidate, needle)) return candidate;
        }
    }
    for (; p <= lastStart; ++p)
        if (MatchesAt(text + p, needle)) return p;
    return scan::kNotFound;
}

template <class V>
std::size_t CountEitherWith(const unsigned char* text, std::size_t size, unsigned char a,
                            unsigned char b) {
    const auto va = V::Splat(a);
    const auto vb = V::Splat(b);
    std::size_t count = 0;
    std::size_t p = 0;
    for (; size - p >= V::kWidth; p += V::kWidth) {
        const auto v = V::Load(text + p);
        count += static_cast<std::size_t>(
            __builtin_popcount(V::Bits(V::Or(V::Eq(v, va), V::Eq(v, vb)))));
    }
    for (; p < size; ++p) count += (text[p] == a) + (text[p] == b);
    return count;
}

template <class V>
std::size_t ListAnyWith(const unsigned char* text, std::size_t size, unsigned char a,
                        unsigned char b, unsigned char c, std::uint32_t* positions) {
    const auto va = V::Splat(a);
    const auto vb = V::Splat(b);
    const auto vc = V::Splat(c);
    std::size_t count = 0;
    std::size_t p = 0;
    for (; size - p >= V::kWidth; p += V::kWidth) {
        const auto v = V::Load(text + p);
        auto bits = V::Bits(V::Or(V::Or(V::Eq(v, va), V::Eq(v, vb)), V::Eq(v, vc)));
        for (; bits != 0; bits &= bits - 1)
            positions[count++] = static_cast<std::uint32_t>(p + LowestBit(bits));
    }
    for (; p < size; ++p)
        if (text[p] == a || text[p] == b || text[p] == c)
            positions[count++] = static_cast<std::uint32_t>(p);
    return count;
}

}  // namespace

#endif
