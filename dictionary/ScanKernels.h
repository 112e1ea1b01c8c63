// The scans of Scan.h, written once over a small vector interface and compiled for several
// instruction sets. Included only by the Scan*.cpp files; everything here has internal linkage so
// that code built for one instruction set is never shared with another translation unit.
#ifndef LUMARO_DICTIONARY_SCANKERNELS_H
#define LUMARO_DICTIONARY_SCANKERNELS_H

#include <cstddef>
#include <cstdint>
#include <cstring>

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

inline unsigned LowestBit64(std::uint64_t bits) {
    return static_cast<unsigned>(__builtin_ctzll(bits));
}

inline std::size_t BitCount64(std::uint64_t bits) {
    return static_cast<std::size_t>(__builtin_popcountll(bits));
}

// The scans below go 64 bytes at a time: one bit per byte, whatever the vector width.
constexpr std::size_t kBlock = 64;

// One bit per byte of a block, from `test(i)`, the vector of comparisons at offset i.
template <class V, class Test>
std::uint64_t BlockBits(Test test) {
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < kBlock; i += V::kWidth)
        bits |= std::uint64_t{V::Bits(test(i))} << i;
    return bits;
}

// One pass over the text finds both the matches and the line ends of each block. Candidates are
// the positions where the needle's probe bytes match; they are checked whole unless the probes
// are the whole needle. The lines that hold a match are then read off the block's bits.
template <class V, std::size_t kProbes>
std::size_t FindLinesWith(const unsigned char* text, std::size_t size, const scan::TNeedle& needle,
                          scan::TLineCursor& cursor, std::size_t* lines, std::size_t room) {
    const std::size_t length = needle.size;
    const bool checkWhole = length > kProbes;
    typename V::Vec values[kProbes];
    typename V::Vec masks[kProbes];
    for (std::size_t k = 0; k < kProbes; ++k) {
        values[k] = V::Splat(needle.value[needle.probes[k]]);
        masks[k] = V::Splat(needle.orMask[needle.probes[k]]);
    }
    const auto lineEnd = V::Splat('\n');
    std::size_t p = cursor.position;
    std::size_t line = cursor.line;
    bool hit = cursor.hit;
    std::size_t count = 0;
    const auto probesMatch = [&](std::size_t i) {
        auto match = V::Eq(V::Or(V::Load(text + p + i + needle.probes[0]), masks[0]), values[0]);
        for (std::size_t k = 1; k < kProbes; ++k)
            match = V::And(
                match, V::Eq(V::Or(V::Load(text + p + i + needle.probes[k]), masks[k]), values[k]));
        return match;
    };
    const auto isLineEnd = [&](std::size_t i) { return V::Eq(V::Load(text + p + i), lineEnd); };
    // A block ends at most kBlock lines, each of which needs room for its number; every candidate
    // of a block has the needle's length of text after it.
    while (size - p >= kBlock + length - 1 && room - count >= kBlock) {
        std::uint64_t hits = BlockBits<V>(probesMatch);
        const std::uint64_t ends = BlockBits<V>(isLineEnd);
        if (checkWhole)
            for (std::uint64_t bits = hits; bits != 0; bits &= bits - 1)
                if (!MatchesAt(text + p + LowestBit64(bits), needle))
                    hits &= ~(std::uint64_t{1} << LowestBit64(bits));
        if ((hits != 0) | hit) {
            // No match holds a line end, so each one lies before the end of its own line, or
            // after the block's last end. Taking the matches from the ends clears exactly the
            // ends of lines that hold one, since no borrow crosses a line end.
            const std::uint64_t throughLastEnd =
                ((std::uint64_t{2} << (63 - __builtin_clzll(ends | 1))) - 1) &
                (std::uint64_t{0} - (ends != 0));
            std::uint64_t endsWithHits = ends & ~(ends - (hits & throughLastEnd));
            endsWithHits |= ends & (~ends + 1) & (std::uint64_t{0} - hit);
            hit = (hit & (ends == 0)) | ((hits & ~throughLastEnd) != 0);
            // Most blocks end at most two lines that hold a match: those are written without a
            // branch, past `count` when there are fewer.
            const std::size_t found = BitCount64(endsWithHits);
            lines[count] = line + BitCount64(ends & ((endsWithHits & (~endsWithHits + 1)) - 1));
            endsWithHits &= endsWithHits - 1;
            lines[count + 1] = line + BitCount64(ends & ((endsWithHits & (~endsWithHits + 1)) - 1));
            endsWithHits &= endsWithHits - 1;
            count += found < 2 ? found : 2;
            for (; endsWithHits != 0; endsWithHits &= endsWithHits - 1)
                lines[count++] =
                    line + BitCount64(ends & ((endsWithHits & (~endsWithHits + 1)) - 1));
        }
        line += BitCount64(ends);
        p += kBlock;
        if (hit) {
            // The rest of a line with a match needs no look: on to its end.
            const void* end = std::memchr(text + p, '\n', size - p);
            if (!end) {
                p = size;
                break;
            }
            lines[count++] = line++;
            hit = false;
            p = static_cast<std::size_t>(static_cast<const unsigned char*>(end) - text) + 1;
        }
    }
    // The last bytes, too few for a block, one at a time.
    if (size - p < kBlock + length - 1) {
        for (; p < size && count < room; ++p) {
            if (text[p] == '\n') {
                lines[count] = line;
                count += hit;
                hit = false;
                ++line;
            } else if (!hit && size - p >= length && MatchesAt(text + p, needle)) {
                hit = true;
            }
        }
    }
    cursor = {p, line, hit};
    return count;
}

template <class V>
std::size_t FindLinesWith(const unsigned char* text, std::size_t size, const scan::TNeedle& needle,
                          scan::TLineCursor& cursor, std::size_t* lines, std::size_t room) {
    switch (needle.probeCount) {
        case 1:
            return FindLinesWith<V, 1>(text, size, needle, cursor, lines, room);
        case 2:
            return FindLinesWith<V, 2>(text, size, needle, cursor, lines, room);
        default:
            return FindLinesWith<V, 3>(text, size, needle, cursor, lines, room);
    }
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
