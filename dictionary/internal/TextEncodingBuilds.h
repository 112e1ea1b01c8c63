// The UTF-8 check's own parts: its builds for instruction sets beyond the baseline, each in a
// file of its own compiled for that set, which TextEncoding.cpp runs on processors that can; and
// where a check of one piece of a text starts.
#ifndef LUMARO_DICTIONARY_TEXTENCODINGBUILDS_H
#define LUMARO_DICTIONARY_TEXTENCODINGBUILDS_H

#include <cstddef>

// Where a piece of a text checked on its own starts, given where it was cut: past at most three
// continuation bytes (80..BF), the most a character has after its first byte, before `end`. In
// valid UTF-8 that is a character's start, so no piece starts or ends inside a character; in any
// other text some piece meets a byte it does not expect.
inline const char* PastContinuationBytes(const char* at, const char* end) noexcept {
    for (int skipped = 0; skipped < 3 && at != end && (*at & 0xC0) == 0x80; ++skipped) ++at;
    return at;
}

#if defined(LUMARO_AVX2_BUILDS)
// TextEncodingAvx2.cpp: whether text[0, size) is valid UTF-8 with no character left unfinished.
bool IsUtf8Avx2(const char* text, std::size_t size);
#endif

#endif
