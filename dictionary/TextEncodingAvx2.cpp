// The UTF-8 check 32 bytes at a time, built for AVX2: the lookup method of J. Keiser and
// D. Lemire, "Validating UTF-8 In Less Than One Instruction Per Byte", Software: Practice and
// Experience 51(5), 2021. Each byte is classified by three table lookups, on the high and low
// half of the byte before it and the high half of itself, whose AND is the set of rules the pair
// breaks; a second test catches the third and fourth bytes of long characters. Only built, and
// only run, where AVX2 is there.
#include "internal/TextEncodingBuilds.h"

#if defined(LUMARO_AVX2_BUILDS)

#include <immintrin.h>

#include <array>
#include <cstddef>
#include <cstring>
#include <utility>

namespace {

// What a byte and the byte before it may break, one bit each.
constexpr unsigned char kTooShort = 1 << 0;   // a lead byte, or ASCII, where a continuation is due
constexpr unsigned char kTooLong = 1 << 1;    // a continuation after ASCII
constexpr unsigned char kOverlong3 = 1 << 2;  // E0 then 80..9F
constexpr unsigned char kTooLarge = 1 << 3;   // F4 then 90..BF, or F5.. then any continuation
constexpr unsigned char kSurrogate = 1 << 4;  // ED then A0..BF
constexpr unsigned char kOverlong2 = 1 << 5;  // C0 or C1 then a continuation
constexpr unsigned char kTooLarge1000 = 1 << 6;  // F5.. then 80..8F
constexpr unsigned char kOverlong4 = 1 << 6;     // F0 then 80..8F
constexpr unsigned char kTwoConts = 1 << 7;      // a continuation after a continuation
constexpr unsigned char kCarry = kTooShort | kTooLong | kTwoConts;

// A table for _mm256_shuffle_epi8, which looks up within each 16-byte half: the same 16 entries
// in both.
template <std::size_t... kAt>
__m256i Table(const std::array<unsigned char, 16>& entries, std::index_sequence<kAt...>) {
    return _mm256_setr_epi8(static_cast<char>(entries[kAt % 16])...);
}
__m256i Table(const std::array<unsigned char, 16>& entries) {
    return Table(entries, std::make_index_sequence<32>());
}

struct TTables {
    __m256i firstHigh, firstLow, secondHigh;
};

// Each table entry is the set of rules a pair may break, given one nibble of it; a pair breaks
// the rules that all three of its entries name. In the comments, the pair's bits: the byte
// before, then the byte itself, `_` for a bit the entry does not look at.
TTables MakeTables() {
    constexpr unsigned char kLarge = kCarry | kTooLarge | kTooLarge1000;
    constexpr unsigned char kContinuation = kTooLong | kOverlong2 | kTwoConts;
    return {
        // By the high half of the byte before.
        Table({
            kTooLong,   // 0000____ ________  ASCII before: only a continuation breaks a rule
            kTooLong,   // 0001____ ________
            kTooLong,   // 0010____ ________
            kTooLong,   // 0011____ ________
            kTooLong,   // 0100____ ________
            kTooLong,   // 0101____ ________
            kTooLong,   // 0110____ ________
            kTooLong,   // 0111____ ________
            kTwoConts,  // 1000____ ________  a continuation before
            kTwoConts,  // 1001____ ________
            kTwoConts,  // 1010____ ________
            kTwoConts,  // 1011____ ________
            kTooShort | kOverlong2,  // 1100____ ________  a two-byte lead, C0 or C1 overlong
            kTooShort,               // 1101____ ________  a two-byte lead
            kTooShort | kOverlong3 | kSurrogate,  // 1110____ ________  a three-byte lead
            kTooShort | kTooLarge | kTooLarge1000 | kOverlong4,  // 1111____ ________  four
        }),
        // By the low half of the byte before.
        Table({
            kCarry | kOverlong3 | kOverlong2 | kOverlong4,  // ____0000 ________  C0, E0, F0
            kCarry | kOverlong2,                            // ____0001 ________  C1
            kCarry,                                         // ____0010 ________
            kCarry,                                         // ____0011 ________
            kCarry | kTooLarge,  // ____0100 ________  F4: beyond U+10FFFF from 90 on
            kLarge,  // ____0101 ________  F5 and above: beyond U+10FFFF whatever follows
            kLarge,  // ____0110 ________
            kLarge,  // ____0111 ________
            kLarge,  // ____1000 ________
            kLarge,  // ____1001 ________
            kLarge,  // ____1010 ________
            kLarge,  // ____1011 ________
            kLarge,  // ____1100 ________
            kLarge | kSurrogate,  // ____1101 ________  ED: a surrogate from A0 on
            kLarge,               // ____1110 ________
            kLarge,               // ____1111 ________
        }),
        // By the high half of the byte itself.
        Table({
            kTooShort,  // ________ 0000____  ASCII: only after a lead byte is it a fault
            kTooShort,  // ________ 0001____
            kTooShort,  // ________ 0010____
            kTooShort,  // ________ 0011____
            kTooShort,  // ________ 0100____
            kTooShort,  // ________ 0101____
            kTooShort,  // ________ 0110____
            kTooShort,  // ________ 0111____
                        // A continuation 80..8F: overlong after E0 or F0, too large after F5 and
                        // above.
            kContinuation | kOverlong3 | kTooLarge1000 |
                kOverlong4,  // ________ 1000____
                             // 90..9F: overlong after E0, too large after F4 and above.
            kContinuation | kOverlong3 |
                kTooLarge,  // ________ 1001____
                            // A0..BF: a surrogate after ED, too large after F4 and above.
            kContinuation | kSurrogate | kTooLarge,  // ________ 1010____
            kContinuation | kSurrogate | kTooLarge,  // ________ 1011____
            kTooShort,  // ________ 1100____  a lead byte: only after a lead byte a fault
            kTooShort,  // ________ 1101____
            kTooShort,  // ________ 1110____
            kTooShort,  // ________ 1111____
        }),
    };
}

// The bytes of `input` shifted on by `n` (1 to 3), the last `n` of `previous` coming in first.
template <int n>
__m256i Before(__m256i input, __m256i previous) {
    const __m256i straddling = _mm256_permute2x128_si256(previous, input, 0x21);
    return _mm256_alignr_epi8(input, straddling, 16 - n);
}

__m256i HighHalves(__m256i bytes) {
    return _mm256_and_si256(_mm256_srli_epi16(bytes, 4), _mm256_set1_epi8(0x0F));
}

// Nonzero where a byte of `input` breaks a rule, given the block before it.
__m256i Errors(const TTables& tables, __m256i input, __m256i previous) {
    const __m256i before1 = Before<1>(input, previous);
    const __m256i pairs = _mm256_and_si256(
        _mm256_and_si256(_mm256_shuffle_epi8(tables.firstHigh, HighHalves(before1)),
                         _mm256_shuffle_epi8(tables.firstLow,
                                             _mm256_and_si256(before1, _mm256_set1_epi8(0x0F)))),
        _mm256_shuffle_epi8(tables.secondHigh, HighHalves(input)));
    // Two bytes after E0..FF, and three after F0..FF, a continuation is due: the pair tables
    // have marked it as two continuations in a row, which is then no fault.
    const __m256i third = _mm256_subs_epu8(Before<2>(input, previous), _mm256_set1_epi8(0x60));
    const __m256i fourth = _mm256_subs_epu8(Before<3>(input, previous), _mm256_set1_epi8(0x70));
    const __m256i due =
        _mm256_and_si256(_mm256_or_si256(third, fourth), _mm256_set1_epi8(static_cast<char>(0x80)));
    return _mm256_xor_si256(due, pairs);
}

// Nonzero when the block ends inside a character.
__m256i Unfinished(__m256i input) {
    const __m256i limits =
        _mm256_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                         -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, static_cast<char>(0xF0 - 1),
                         static_cast<char>(0xE0 - 1), static_cast<char>(0xC0 - 1));
    return _mm256_subs_epu8(input, limits);
}

}  // namespace

bool IsUtf8Avx2(const char* text, std::size_t size) {
    const TTables tables = MakeTables();
    __m256i error = _mm256_setzero_si256();
    __m256i previous = _mm256_setzero_si256();
    __m256i unfinished = _mm256_setzero_si256();
    const auto take = [&](__m256i input) {
        if (_mm256_movemask_epi8(input) == 0) {
            error = _mm256_or_si256(error, unfinished);  // ASCII cannot finish a character
            unfinished = _mm256_setzero_si256();
        } else {
            error = _mm256_or_si256(error, Errors(tables, input, previous));
            unfinished = Unfinished(input);
        }
        previous = input;
    };
    const auto load = [text](std::size_t at) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + at));
    };
    std::size_t at = 0;
    for (; size - at >= 128; at += 128) {
        const __m256i blocks[4] = {load(at), load(at + 32), load(at + 64), load(at + 96)};
        const __m256i any = _mm256_or_si256(_mm256_or_si256(blocks[0], blocks[1]),
                                            _mm256_or_si256(blocks[2], blocks[3]));
        if (_mm256_movemask_epi8(any) == 0) {
            // Four blocks of ASCII at once, the most common case.
            error = _mm256_or_si256(error, unfinished);
            unfinished = _mm256_setzero_si256();
        } else {
            // All four, without a branch each: a character left unfinished at the end of a
            // block is an error at the start of the next, which sees the bytes before it.
            error = _mm256_or_si256(
                error, _mm256_or_si256(_mm256_or_si256(Errors(tables, blocks[0], previous),
                                                       Errors(tables, blocks[1], blocks[0])),
                                       _mm256_or_si256(Errors(tables, blocks[2], blocks[1]),
                                                       Errors(tables, blocks[3], blocks[2]))));
            unfinished = Unfinished(blocks[3]);
        }
        previous = blocks[3];
        // Now and then, so that a fault early in a long text ends the check early.
        if ((at & 0xFFF) == 0 && !_mm256_testz_si256(error, error)) return false;
    }
    for (; size - at >= 32; at += 32) take(load(at));
    if (at < size) {
        // The rest, followed by ASCII zeros.
        char last[32] = {};
        std::memcpy(last, text + at, size - at);
        take(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(last)));
    }
    error = _mm256_or_si256(error, unfinished);
    return _mm256_testz_si256(error, error);
}

#endif
