// The UTF-8 check 32 bytes at a time, built for AVX2. Each byte is classified by three table
// lookups, on the high and low half of the byte before it and the high half of itself, whose
// AND is the set of rules the pair breaks; a second test catches the third and fourth bytes
// of long characters. Only built, and only run, where AVX2 is there.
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

TTables MakeTables() {
    constexpr unsigned char kFirstC = kTooShort | kOverlong2;
    constexpr unsigned char kFirstE = kTooShort | kOverlong3 | kSurrogate;
    constexpr unsigned char kFirstF = kTooShort | kTooLarge | kTooLarge1000 | kOverlong4;
    constexpr unsigned char kLarge = kCarry | kTooLarge | kTooLarge1000;
    constexpr unsigned char kSecond8 =
        kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge1000 | kOverlong4;
    constexpr unsigned char kSecond9 = kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge;
    constexpr unsigned char kSecondAB = kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge;
    return {
        // By the high half of the byte before.
        Table({kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong,
               kTwoConts, kTwoConts, kTwoConts, kTwoConts, kFirstC, kTooShort, kFirstE, kFirstF}),
        // By its low half.
        Table({kCarry | kOverlong3 | kOverlong2 | kOverlong4, kCarry | kOverlong2, kCarry, kCarry,
               kCarry | kTooLarge, kLarge, kLarge, kLarge, kLarge, kLarge, kLarge, kLarge, kLarge,
               kLarge | kSurrogate, kLarge, kLarge}),
        // By the high half of the byte itself.
        Table({kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort,
               kTooShort, kSecond8, kSecond9, kSecondAB, kSecondAB, kTooShort, kTooShort, kTooShort,
               kTooShort}),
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
