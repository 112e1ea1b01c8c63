#include "TextEncoding.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// The states of the check, by what the bytes so far ask of the next one.
enum TState : unsigned {
    kComplete,  // nothing: a character may start
    kInvalid,   // the text is not UTF-8; stays so
    kNeed1,     // one continuation byte (80..BF)
    kNeed2,     // two
    kNeed3,     // three
    kAfterE0,   // A0..BF, then one more: no overlong three-byte form
    kAfterED,   // 80..9F, then one more: no surrogate
    kAfterF0,   // 90..BF, then two more: no overlong four-byte form
    kAfterF4,   // 80..8F, then two more: nothing past U+10FFFF
    kStateCount
};

constexpr TState Next(TState state, unsigned byte) {
    const auto within = [byte](unsigned low, unsigned high) { return low <= byte && byte <= high; };
    switch (state) {
        case kComplete:
            if (byte < 0x80) return kComplete;
            if (within(0xC2, 0xDF)) return kNeed1;
            if (byte == 0xE0) return kAfterE0;
            if (byte == 0xED) return kAfterED;
            if (within(0xE1, 0xEF)) return kNeed2;
            if (byte == 0xF0) return kAfterF0;
            if (byte == 0xF4) return kAfterF4;
            if (within(0xF1, 0xF3)) return kNeed3;
            return kInvalid;
        case kNeed1:
            return within(0x80, 0xBF) ? kComplete : kInvalid;
        case kNeed2:
            return within(0x80, 0xBF) ? kNeed1 : kInvalid;
        case kNeed3:
            return within(0x80, 0xBF) ? kNeed2 : kInvalid;
        case kAfterE0:
            return within(0xA0, 0xBF) ? kNeed1 : kInvalid;
        case kAfterED:
            return within(0x80, 0x9F) ? kNeed1 : kInvalid;
        case kAfterF0:
            return within(0x90, 0xBF) ? kNeed2 : kInvalid;
        case kAfterF4:
            return within(0x80, 0x8F) ? kNeed2 : kInvalid;
        default:
            return kInvalid;
    }
}

// One row per byte value: the successor of every state, each in its own kStateBits bits, and
// stored as the shift that finds its own row's entry. A step is then a load that does not wait
// for the state, a shift and a mask.
constexpr std::array<std::uint64_t, 256> MakeRows() {
    static_assert(kStateCount * TUtf8Check::kStateBits <= 64);
    std::array<std::uint64_t, 256> rows{};
    for (unsigned byte = 0; byte < 256; ++byte)
        for (unsigned state = 0; state < kStateCount; ++state)
            rows[byte] |= std::uint64_t{Next(TState(state), byte) * TUtf8Check::kStateBits}
                          << (state * TUtf8Check::kStateBits);
    return rows;
}

constexpr std::array<std::uint64_t, 256> kRows = MakeRows();
static_assert(TUtf8Check::kComplete == kComplete * TUtf8Check::kStateBits);
static_assert(TUtf8Check::kInvalid == kInvalid * TUtf8Check::kStateBits);

constexpr std::size_t kBlock = 32;

bool IsAsciiBlock(const char* bytes) {
    std::uint64_t words[kBlock / 8];
    std::memcpy(words, bytes, kBlock);
    return ((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080u) == 0;
}

}  // namespace

void TUtf8Check::Take(const char* bytes, std::size_t size) noexcept {
    const char* const end = bytes + size;
    std::uint64_t state = state_;
    constexpr std::uint64_t kMask = (std::uint64_t{1} << kStateBits) - 1;
    while (state != kInvalid && bytes != end) {
        // Between characters, runs of ASCII go a block at a time.
        if (state == kComplete)
            while (static_cast<std::size_t>(end - bytes) >= kBlock && IsAsciiBlock(bytes))
                bytes += kBlock;
        const char* const stop = bytes + std::min<std::size_t>(kBlock, end - bytes);
        for (; bytes != stop; ++bytes)
            state = (kRows[static_cast<unsigned char>(*bytes)] >> state) & kMask;
    }
    state_ = state;
}

TTextEncoding EncodingOf(std::string_view text) noexcept {
    TUtf8Check check;
    check.Take(text.data(), text.size());
    return check.Valid() ? TTextEncoding::Utf8 : TTextEncoding::CodePage;
}
