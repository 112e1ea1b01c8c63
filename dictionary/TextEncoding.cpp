#include "TextEncoding.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "internal/Processor.h"
#include "internal/TextEncodingBuilds.h"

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

constexpr std::uint64_t kMask = (std::uint64_t{1} << TUtf8Check::kStateBits) - 1;

std::uint64_t Step(std::uint64_t state, char byte) {
    return (kRows[static_cast<unsigned char>(byte)] >> state) & kMask;
}

std::uint64_t Run(std::uint64_t state, const char* bytes, const char* end) {
    for (; bytes != end; ++bytes) state = Step(state, *bytes);
    return state;
}

// The text goes in blocks: one of ASCII alone between characters is skipped, any other runs
// through the states in kChains parts at once, each a chain of steps of its own, so that the
// processor overlaps them.
constexpr std::size_t kUtf8Block = 1024;
constexpr std::size_t kChains = 4;

// No early exit, so that the compiler makes it a vector loop.
bool IsAsciiBlock(const char* bytes) {
    std::uint64_t any = 0;
    for (std::size_t i = 0; i < kUtf8Block; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        any |= word;
    }
    return (any & 0x8080808080808080u) == 0;
}

bool IsContinuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// Each part but the first starts at a character (PastContinuationBytes); each but the last must
// end between characters.
std::uint64_t RunBlock(std::uint64_t state, const char* block) {
    const char* starts[kChains + 1];
    starts[0] = block;
    starts[kChains] = block + kUtf8Block;
    for (std::size_t k = 1; k < kChains; ++k) {
        starts[k] = PastContinuationBytes(block + k * (kUtf8Block / kChains), block + kUtf8Block);
    }
    std::size_t common = kUtf8Block;
    for (std::size_t k = 0; k < kChains; ++k)
        common = std::min<std::size_t>(common, starts[k + 1] - starts[k]);
    std::uint64_t states[kChains];
    states[0] = state;
    for (std::size_t k = 1; k < kChains; ++k) states[k] = TUtf8Check::kComplete;
    for (std::size_t i = 0; i < common; ++i)
        for (std::size_t k = 0; k < kChains; ++k) states[k] = Step(states[k], starts[k][i]);
    for (std::size_t k = 0; k < kChains; ++k)
        states[k] = Run(states[k], starts[k] + common, starts[k + 1]);
    for (std::size_t k = 0; k + 1 < kChains; ++k)
        if (states[k] != TUtf8Check::kComplete) return TUtf8Check::kInvalid;
    return states[kChains - 1];
}

// Where the last character of [begin, end) starts when it may go on past `end`, so that the
// check can stop before it; else `end`.
const char* StartOfUnfinished(const char* begin, const char* end) {
    for (std::ptrdiff_t back = 1; back <= 4 && back <= end - begin; ++back) {
        const auto byte = static_cast<unsigned char>(end[-back]);
        if (IsContinuation(static_cast<char>(byte))) continue;
        const std::ptrdiff_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? end - back : end;
    }
    return end;
}

// Texts shorter than this are not worth a vector build's set-up.
constexpr std::ptrdiff_t kVectorMinimum = 256;

// TextEncodingAvx2.cpp is built for AVX2 alone.
bool CanRunVectorCheck() {
#if defined(LUMARO_AVX2_BUILDS)
    return processor::HasAvx2();
#else
    return false;
#endif
}

}  // namespace

TUtf8Check::TUtf8Check(bool portable) noexcept : vectors_(!portable && CanRunVectorCheck()) {}

void TUtf8Check::Take(const char* bytes, std::size_t size) noexcept {
    const char* const end = bytes + size;
    std::uint64_t state = state_;
#if defined(LUMARO_AVX2_BUILDS)
    // A character begun in the previous piece is finished here; the whole ones that follow go to
    // the vector build, up to one that may go on in the next piece.
    while (state > kInvalid && bytes != end) state = Step(state, *bytes++);
    if (vectors_ && state == kComplete) {
        const char* const unfinished = StartOfUnfinished(bytes, end);
        if (unfinished - bytes >= kVectorMinimum) {
            if (!IsUtf8Avx2(bytes, static_cast<std::size_t>(unfinished - bytes))) state = kInvalid;
            bytes = unfinished;
        }
    }
#endif
    while (state != kInvalid && static_cast<std::size_t>(end - bytes) >= kUtf8Block) {
        if (state != kComplete || !IsAsciiBlock(bytes)) state = RunBlock(state, bytes);
        bytes += kUtf8Block;
    }
    if (state != kInvalid) state = Run(state, bytes, end);
    state_ = state;
}

TTextEncoding EncodingOf(std::string_view text) noexcept {
    TUtf8Check check;
    check.Take(text.data(), text.size());
    return check.Valid() ? TTextEncoding::Utf8 : TTextEncoding::CodePage;
}
