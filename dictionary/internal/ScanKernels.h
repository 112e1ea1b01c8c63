// The scans of Scan.h, written once over a small vector interface and compiled for several
// instruction sets. Included only by the Scan*.cpp files; everything here has internal linkage so
// that code built for one instruction set is never shared with another translation unit.
//
// The line scan (findLines, findEntries: FindLinesWithProbes), in outline:
//
//     for each block of 64 bytes, one bit per byte:
//         ends = its '\n' bytes
//         if the line in progress holds a match and no line ends here:  next block
//         hits = where the needle's probes match (and the whole needle, where they are not all)
//         if no hits and the line in progress holds none:                the quiet run
//         matched = ends & ~(ends - (hits | hit))   the ends of the lines holding a match
//         write the numbers of the matched lines; line += popcount(ends)
//         hit = whether the line that goes on into the next block holds a match
//     the last bytes, fewer than a block, one at a time
//
// What makes it fast, each at the step of that name in FindLinesWithProbes:
//   - The probes: up to three of the needle's rarest bytes (TFoldedNeedle) compared a vector at
//     a time; most positions fail at once, and a needle of up to three bytes needs no check
//     beyond them.
//   - The matched line ends (MatchedLineEnds): subtracting the hits from the ends borrows through
//     each line that holds one and clears its end, for every line of a block at once.
//   - The quiet run: a block without a candidate only has its line ends counted, one per byte
//     lane, and summed before a lane could pass 255.
//   - Dense and sparse stretches: a sparse one skips blocks with nothing to look at; where that
//     choice would change from block to block, a dense one goes through every block alike.
//   - The writing of lines: no branch per line; a table for eight lines at a time where pext is
//     fast (WriteEightLines).
//   - Reading ahead (PrefetchAhead), which keeps one core from waiting on memory.
//
// The loop is one function on purpose: each of these steps as a function of its own, even one
// always inlined, gave other generated code and a single-core search up to a tenth slower
// ("the" over 150 MB, ten rounds side by side); the matched line ends alone give the same code.
#ifndef LUMARO_DICTIONARY_INTERNAL_SCANKERNELS_H
#define LUMARO_DICTIONARY_INTERNAL_SCANKERNELS_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "internal/Assert.h"
#include "internal/Scan.h"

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
    static Vec Sub(Vec a, Vec b) { return static_cast<Vec>(a - b); }
    static Vec Zero() { return 0; }
    static bool Any(Vec a) { return a != 0; }
    static std::size_t SumBytes(Vec a) { return a; }
    static std::uint32_t Bits(Vec a) { return a & 1u; }
    static constexpr bool kPacksLineBits = false;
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
    static Vec Sub(Vec a, Vec b) { return _mm_sub_epi8(a, b); }
    static Vec Zero() { return _mm_setzero_si128(); }
    static bool Any(Vec a) { return _mm_movemask_epi8(a) != 0; }
    static std::size_t SumBytes(Vec a) {
        const Vec sums = _mm_sad_epu8(a, Zero());
        return static_cast<std::size_t>(_mm_cvtsi128_si64(sums)) +
               static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
    }
    static std::uint32_t Bits(Vec a) { return static_cast<std::uint32_t>(_mm_movemask_epi8(a)); }
    static constexpr bool kPacksLineBits = false;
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
    static Vec Sub(Vec a, Vec b) { return _mm256_sub_epi8(a, b); }
    static Vec Zero() { return _mm256_setzero_si256(); }
    static bool Any(Vec a) { return !_mm256_testz_si256(a, a); }
    static std::size_t SumBytes(Vec a) {
        const Vec sums = _mm256_sad_epu8(a, Zero());
        const __m128i half =
            _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
        return static_cast<std::size_t>(_mm_cvtsi128_si64(half)) +
               static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(half, half)));
    }
    static std::uint32_t Bits(Vec a) { return static_cast<std::uint32_t>(_mm256_movemask_epi8(a)); }
    static constexpr bool kPacksLineBits = false;
};
#endif

#if defined(__AVX2__) && defined(__BMI2__)
// AVX2 on a processor whose pext is fast: a block of short lines is written through a table
// instead of one set bit at a time (see WriteEightLines).
struct TAvx2Pext : TAvx2 {
    static constexpr bool kPacksLineBits = true;
};

// For each byte value, the positions of its set bits, lowest first, then zeros.
struct TSetBitPositions {
    alignas(8) unsigned char of[256][8];
};

constexpr TSetBitPositions MakeSetBitPositions() {
    TSetBitPositions table{};
    for (unsigned bits = 0; bits < 256; ++bits)
        for (unsigned bit = 0, count = 0; bit < 8; ++bit)
            if (bits >> bit & 1u) table.of[bits][count++] = static_cast<unsigned char>(bit);
    return table;
}

constexpr TSetBitPositions kSetBitPositions = MakeSetBitPositions();

// What the scans write for a line, as the 64-bit integer the vector code adds to: a line
// number, or the address of the line's entry. kLineStep is the difference between two lines.
inline std::uint64_t AsInteger(std::size_t line) { return line; }
template <class T>
std::uint64_t AsInteger(const T* entry) {
    return reinterpret_cast<std::uintptr_t>(entry);
}
template <class TOut>
constexpr std::uint64_t kLineStep = 1;
template <class T>
constexpr std::uint64_t kLineStep<const T*> = sizeof(T);

// Writes first + j for each set bit j of the low byte of `lineBits`, in order, and returns how
// many it wrote. It always stores eight, in two vectors, whatever the number of bits.
template <class TOut>
std::size_t WriteEightLines(TOut* out, TOut first, std::uint64_t lineBits) {
    static_assert(sizeof(TOut) == 8);
    const unsigned bits = lineBits & 0xFF;
    const __m128i positions =
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kSetBitPositions.of[bits]));
    const __m256i base = _mm256_set1_epi64x(static_cast<long long>(AsInteger(first)));
    const __m256i step = _mm256_set1_epi64x(static_cast<long long>(kLineStep<TOut>));
    const auto linesAt = [&](__m128i fourPositions) {
        return _mm256_add_epi64(base, _mm256_mul_epu32(_mm256_cvtepu8_epi64(fourPositions), step));
    };
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), linesAt(positions));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4), linesAt(_mm_srli_si128(positions, 4)));
    return static_cast<std::size_t>(__builtin_popcount(bits));
}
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
constexpr std::size_t kScanBlock = 64;

// The scans have memory read this far ahead of them, a cache line for each block: the
// processor's own prefetching leaves one core waiting on memory (FilterByValue "the" on one core
// over the 1 GiB file: 151-154 ms without, 117-120 ms with, memchr 91-102 ms in the same run).
// A prefetch is only a hint and never faults, past the text's end included.
constexpr std::size_t kPrefetchAhead = 4096;

inline void PrefetchAhead(const unsigned char* text, std::size_t size, std::size_t at) {
    __builtin_prefetch(text + std::min(at + kPrefetchAhead, size));
}

// Blocks are gone through in stretches of this many, each in the way that suited the last one.
constexpr std::size_t kStretchBlocks = 256;
// A stretch in which at least one line in kDenseShare holds a match makes the next one dense.
constexpr std::size_t kDenseShare = 4;

// One bit per byte of a block, from `test(i)`, the vector of comparisons at offset i.
template <class V, class Test>
std::uint64_t BlockBits(Test test) {
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < kScanBlock; i += V::kWidth)
        bits |= std::uint64_t{V::Bits(test(i))} << i;
    return bits;
}

// The number within its block of the line that ends at the lowest bit of `matchedEnds`, one of
// the block's `ends`: the ends below that bit. With no bit left it is the number of the next
// block's first line, so that a number written past the last always stays within the text.
inline std::size_t LineInBlock(std::uint64_t ends, std::uint64_t matchedEnds) {
    return BitCount64(ends & ~matchedEnds & (matchedEnds - 1));
}

// The matched line ends: of a block's `ends`, those of lines that hold one of `hits`, where
// `hit` tells whether the line that began before the block holds a match; `hit` becomes whether
// the line that goes on into the next block does.
//
// No match holds a line end, so each lies before the end of its own line. Taking the matches
// from the ends borrows from, and so clears, exactly the ends of lines that hold one; what
// borrows past the block's last end is a match in the line that goes on.
inline std::uint64_t MatchedLineEnds(std::uint64_t ends, std::uint64_t hits, bool& hit) {
    // A line that began before the block and holds a match counts as one at its first byte.
    hits |= std::uint64_t{hit};
    const std::uint64_t matchedEnds = ends & ~(ends - hits);
    hit = ends < hits;
    return matchedEnds;
}

// The line scan, as the outline at the head of this file has it; its steps are marked by name.
// What it writes for line j is origin + j: the line number itself, or the line's entry.
template <class V, std::size_t kProbes, bool kCheckWhole, class TOut>
std::size_t FindLinesWithProbes(const unsigned char* text, std::size_t size,
                                const scan::TNeedle& needle, scan::TLineCursor& cursor, TOut origin,
                                TOut* lines, std::size_t room) {
    LUMARO_ASSERT(needle.size != 0 && needle.probeCount == kProbes);
    LUMARO_ASSERT(std::memchr(needle.value, '\n', needle.size) == nullptr);
    LUMARO_ASSERT(room >= kScanBlock && cursor.position <= size);
    using Vec = typename V::Vec;
    constexpr std::size_t kVectors = kScanBlock / V::kWidth;
    const std::size_t length = needle.size;
    // Copies, so that writing `lines` cannot change them as far as the compiler knows.
    const unsigned char* probeAt[kProbes];
    Vec values[kProbes];
    Vec masks[kProbes];
    for (std::size_t k = 0; k < kProbes; ++k) {
        probeAt[k] = text + needle.probes[k];
        values[k] = V::Splat(needle.value[needle.probes[k]]);
        masks[k] = V::Splat(needle.orMask[needle.probes[k]]);
    }
    const Vec lineEnd = V::Splat('\n');
    std::size_t p = cursor.position;
    std::size_t line = cursor.line;
    bool hit = cursor.hit;
    std::size_t count = 0;
    // The probes: their comparisons for the candidates from `at` on, one vector's width of them.
    const auto probesMatchAt = [&](std::size_t at) {
        Vec match = V::Eq(V::Or(V::Load(probeAt[0] + at), masks[0]), values[0]);
        for (std::size_t k = 1; k < kProbes; ++k)
            match = V::And(match, V::Eq(V::Or(V::Load(probeAt[k] + at), masks[k]), values[k]));
        return match;
    };
    const auto anyCandidateAt = [&](std::size_t at) {
        Vec any = V::Zero();
        for (std::size_t v = 0; v < kVectors; ++v)
            any = V::Or(any, probesMatchAt(at + v * V::kWidth));
        return V::Any(any);
    };
    const auto isLineEnd = [&](std::size_t i) { return V::Eq(V::Load(text + p + i), lineEnd); };
    // Blocks without a candidate are most of a rare text's: their line ends are only counted, one
    // per byte lane, and summed before any lane could pass 255.
    Vec quietEnds = V::Zero();
    std::size_t quietBlocks = 0;
    constexpr std::size_t kMostQuietBlocks = 255 / kVectors;
    // Each block has the needle's length of text after every candidate, and the room to write a
    // number for each of the at most kScanBlock lines it ends.
    const std::size_t reach = kScanBlock + length - 1;
    const std::size_t blocksEnd = size >= reach ? size - reach + 1 : 0;
    const std::size_t roomEnd = room - kScanBlock;
    // The blocks of [p, end), gone through in one of two ways. Most blocks of a rare text have no
    // candidate, and most of a common one lie in a line that already holds a match: a sparse
    // stretch passes over such blocks and looks no further. Where that choice changes from
    // block to block, as with a text in every other line, its mispredicted branches cost more
    // than it saves, and a dense stretch goes through every block the same way.
    const auto goThrough = [&](auto dense, std::size_t end) {
        constexpr bool kDense = decltype(dense)::value;
        while (p < end && count <= roomEnd) {
            PrefetchAhead(text, size, p);
            Vec endsAt[kVectors];
            Vec anyEnd = V::Zero();
            for (std::size_t v = 0; v < kVectors; ++v) {
                endsAt[v] = isLineEnd(v * V::kWidth);
                anyEnd = V::Or(anyEnd, endsAt[v]);
            }
            // The rest of a line that already holds a match needs no look until its end.
            if constexpr (!kDense) {
                if (hit & !V::Any(anyEnd)) {
                    p += kScanBlock;
                    continue;
                }
            }
            Vec candidates[kVectors];
            Vec anyCandidate = V::Zero();
            for (std::size_t v = 0; v < kVectors; ++v) {
                candidates[v] = probesMatchAt(p + v * V::kWidth);
                anyCandidate = V::Or(anyCandidate, candidates[v]);
            }
            if constexpr (!kDense)
                if (!hit & !V::Any(anyCandidate)) {
                    // The quiet run: such blocks come in runs, gone through here with nothing
                    // else to look at.
                    do {
                        if (quietBlocks == kMostQuietBlocks) {
                            line += V::SumBytes(quietEnds);
                            quietEnds = V::Zero();
                            quietBlocks = 0;
                        }
                        for (std::size_t v = 0; v < kVectors; ++v)
                            quietEnds = V::Sub(quietEnds, isLineEnd(v * V::kWidth));
                        ++quietBlocks;
                        p += kScanBlock;
                        PrefetchAhead(text, size, p);
                    } while (p < end && !anyCandidateAt(p));
                    continue;
                }
            if (!kDense && quietBlocks != 0) {
                line += V::SumBytes(quietEnds);
                quietEnds = V::Zero();
                quietBlocks = 0;
            }
            const std::uint64_t ends =
                BlockBits<V>([&](std::size_t i) { return endsAt[i / V::kWidth]; });
            std::uint64_t hits =
                BlockBits<V>([&](std::size_t i) { return candidates[i / V::kWidth]; });
            if constexpr (kCheckWhole)
                for (std::uint64_t bits = hits; bits != 0; bits &= bits - 1)
                    if (!MatchesAt(text + p + LowestBit64(bits), needle))
                        hits &= ~(std::uint64_t{1} << LowestBit64(bits));
            std::uint64_t matchedEnds = MatchedLineEnds(ends, hits, hit);
            // The writing of lines: without a branch per line, past `count` when there are fewer,
            // which the room for a whole block allows: two where the block ends at most two lines,
            // as in long lines, else eight, and one at a time beyond that. Which of the two a block
            // takes follows the length of the lines, and so is rarely mispredicted.
            const std::size_t endCount = BitCount64(ends);
            if constexpr (V::kPacksLineBits) {
                if (endCount > 2) {
                    // Bit j of lineBits tells whether the block's line j holds a match; eight lines
                    // at a time go through the table, which costs the same for any number of hits.
                    std::uint64_t lineBits = _pext_u64(matchedEnds, ends);
                    for (std::size_t j = 0; j < endCount; j += 8, lineBits >>= 8)
                        count += WriteEightLines(lines + count, origin + (line + j), lineBits);
                    line += endCount;
                    p += kScanBlock;
                    continue;
                }
            }
            const std::size_t found = BitCount64(matchedEnds);
            for (std::size_t k = 0; k < 2; ++k, matchedEnds &= matchedEnds - 1)
                lines[count + k] = origin + (line + LineInBlock(ends, matchedEnds));
            if (endCount > 2) {
                for (std::size_t k = 2; k < 8; ++k, matchedEnds &= matchedEnds - 1)
                    lines[count + k] = origin + (line + LineInBlock(ends, matchedEnds));
                for (std::size_t k = 8; matchedEnds != 0; ++k, matchedEnds &= matchedEnds - 1)
                    lines[count + k] = origin + (line + LineInBlock(ends, matchedEnds));
            }
            count += found;
            line += endCount;
            p += kScanBlock;
        }
        line += V::SumBytes(quietEnds);
        quietEnds = V::Zero();
        quietBlocks = 0;
    };
    bool dense = false;
    while (p < blocksEnd && count <= roomEnd) {
        const std::size_t end = std::min(blocksEnd, p + kStretchBlocks * kScanBlock);
        const std::size_t linesBefore = line;
        const std::size_t countBefore = count;
        if (dense)
            goThrough(std::true_type{}, end);
        else
            goThrough(std::false_type{}, end);
        dense = (count - countBefore) * kDenseShare >= line - linesBefore;
    }
    // The last bytes, too few for a block, one at a time.
    if (size - p < reach) {
        for (; p < size && count < room; ++p) {
            if (text[p] == '\n') {
                lines[count] = origin + line;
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

// FindLinesWithProbes for the number of probes of `needle`.
template <class V, class TOut>
std::size_t FindLinesWith(const unsigned char* text, std::size_t size, const scan::TNeedle& needle,
                          scan::TLineCursor& cursor, TOut origin, TOut* lines, std::size_t room) {
    switch (needle.probeCount) {
        case 1:
            return FindLinesWithProbes<V, 1, false>(text, size, needle, cursor, origin, lines,
                                                    room);
        case 2:
            if (needle.size > 2)
                return FindLinesWithProbes<V, 2, true>(text, size, needle, cursor, origin, lines,
                                                       room);
            return FindLinesWithProbes<V, 2, false>(text, size, needle, cursor, origin, lines,
                                                    room);
        default:
            return FindLinesWithProbes<V, 3, false>(text, size, needle, cursor, origin, lines,
                                                    room);
    }
}

template <class V>
std::size_t CountBreaksWith(const unsigned char* text, std::size_t size) {
    const auto lf = V::Splat('\n');
    const auto cr = V::Splat('\r');
    std::size_t count = 0;
    std::size_t p = 0;
    // The byte after each one is read too, so a whole vector needs one byte past it.
    for (; size - p >= V::kWidth; p += V::kWidth) {
        if (p % kScanBlock == 0) PrefetchAhead(text, size, p);
        const auto v = V::Load(text + p);
        const std::uint32_t lfBits = V::Bits(V::Eq(v, lf));
        const std::uint32_t crBits = V::Bits(V::Eq(v, cr));
        const std::uint32_t lfNext = V::Bits(V::Eq(V::Load(text + p + 1), lf));
        count += static_cast<std::size_t>(__builtin_popcount(lfBits | (crBits & ~lfNext)));
    }
    for (; p < size; ++p) count += text[p] == '\n' || (text[p] == '\r' && text[p + 1] != '\n');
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
        if (p % kScanBlock == 0) PrefetchAhead(text, size, p);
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

inline const unsigned char* Bytes(const char* text) {
    return reinterpret_cast<const unsigned char*>(text);
}

inline unsigned char Byte(char c) { return static_cast<unsigned char>(c); }

// The table of the scans built for V.
template <class V>
constexpr scan::TScanKernels KernelsOf(const char* name) {
    using scan::TLineCursor;
    using scan::TNeedle;
    return {
        name,
        [](const char* text, std::size_t size, const TNeedle& needle, TLineCursor& cursor,
           std::size_t* lines, std::size_t room) {
            return FindLinesWith<V>(Bytes(text), size, needle, cursor, std::size_t{0}, lines, room);
        },
        [](const char* text, std::size_t size, const TNeedle& needle, TLineCursor& cursor,
           const TKeyValue* entries, const TKeyValue** found, std::size_t room) {
            return FindLinesWith<V>(Bytes(text), size, needle, cursor, entries, found, room);
        },
        [](const char* text, std::size_t size) { return CountBreaksWith<V>(Bytes(text), size); },
        [](const char* text, std::size_t size, char a, char b, char c, std::uint32_t* positions) {
            return ListAnyWith<V>(Bytes(text), size, Byte(a), Byte(b), Byte(c), positions);
        },
    };
}

}  // namespace

#endif
