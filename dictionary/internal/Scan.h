// Byte scans over a dictionary's buffers, 16 or 32 bytes at a time where the processor can.
// The loader splits lines with them and the lookup finds search texts with them, both through
// one table of them chosen for the processor.
#ifndef LUMARO_DICTIONARY_INTERNAL_SCAN_H
#define LUMARO_DICTIONARY_INTERNAL_SCAN_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Dictionary.h"

namespace scan {

// A search text as the scans compare it: a text byte b matches position k when
// (b | orMask[k]) == value[k], which holds exactly when AsciiUpper(b) == AsciiUpper(text[k]).
struct TNeedle {
    const unsigned char* value;
    const unsigned char* orMask;
    std::size_t size;
    // Up to three positions compared first, at the least common bytes of the text.
    std::size_t probes[3];
    std::size_t probeCount;
};

// Owns the arrays of a TNeedle made from a search text.
class TFoldedNeedle {
  public:
    explicit TFoldedNeedle(std::string_view text);
    TFoldedNeedle(const TFoldedNeedle&) = delete;
    TFoldedNeedle& operator=(const TFoldedNeedle&) = delete;

    const TNeedle& View() const noexcept { return view_; }

  private:
    std::string value_;
    std::string orMask_;
    TNeedle view_;
};

// Where FindLines stands in a text, so that it can go on after filling its output.
struct TLineCursor {
    std::size_t position = 0;  // the next byte to look at
    std::size_t line = 0;      // the number of the line it belongs to
    bool hit = false;          // whether that line holds a match before `position`
};

// The scans built for one instruction set. Every table gives the same results; they differ only
// in speed.
struct TScanKernels {
    const char* name;  // "portable", "sse2", "avx2" or "avx2+pext"

    // For a text of lines each ended by '\n', writes the numbers of the lines that contain
    // `needle`, in order and once each, to `lines`, which has room for `room` (at least 64) of
    // them; returns how many it wrote. Call again with the same cursor until cursor.position
    // reaches `size`. The needle is not empty and holds no '\n', so that no match runs from one
    // line into the next.
    std::size_t (*findLines)(const char* text, std::size_t size, const TNeedle& needle,
                             TLineCursor& cursor, std::size_t* lines, std::size_t room);

    // findLines for a text with one line per entry of `entries`: writes the entries of the lines
    // it finds, in place of their numbers, to `found`.
    std::size_t (*findEntries)(const char* text, std::size_t size, const TNeedle& needle,
                               TLineCursor& cursor, const TKeyValue* entries,
                               const TKeyValue** found, std::size_t room);

    // How many bytes of text[0, size) end a line break: each LF, and each CR not followed by LF.
    // text[size], the byte after the last, must be readable; it only tells whether a CR there
    // is followed by LF.
    std::size_t (*countBreaks)(const char* text, std::size_t size);

    // Writes, in order, the positions of the bytes of text[0, size) that equal `a`, `b` or `c`,
    // and returns how many there are. `positions` has room for `size` of them.
    std::size_t (*listAny)(const char* text, std::size_t size, char a, char b, char c,
                           std::uint32_t* positions);
};

// The table this processor runs fastest, chosen at the first call.
const TScanKernels& Kernels();

// Every build of the scans there may be, slowest first.
enum class TInstructionSet { Portable, Sse2, Avx2, Avx2Pext };
inline constexpr TInstructionSet kInstructionSets[] = {TInstructionSet::Portable,
                                                       TInstructionSet::Sse2, TInstructionSet::Avx2,
                                                       TInstructionSet::Avx2Pext};

// The table built for `set`, or nullptr where this build has none or this processor cannot run
// it. Kernels() is one of these; the others are there for the tests to run each one.
const TScanKernels* KernelsFor(TInstructionSet set);

}  // namespace scan

#endif
