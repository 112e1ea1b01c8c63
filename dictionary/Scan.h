// Byte scans over a dictionary's buffers, 16 or 32 bytes at a time where the processor can.
// The loader splits lines with them and the lookup finds search texts with them.
#ifndef LUMARO_DICTIONARY_SCAN_H
#define LUMARO_DICTIONARY_SCAN_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace scan {

inline constexpr std::size_t kNotFound = SIZE_MAX;

// A search text as the scans compare it: a text byte b matches position k when
// (b | orMask[k]) == value[k], which holds exactly when AsciiUpper(b) == AsciiUpper(text[k]).
struct TNeedle {
    const unsigned char* value;
    const unsigned char* orMask;
    std::size_t size;
    // The two positions compared first, chosen to be the least common bytes of the text.
    std::size_t first;
    std::size_t second;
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

// Start of the first match of `needle` lying wholly within text[from, size), or kNotFound.
std::size_t FindFolded(const char* text, std::size_t size, std::size_t from, const TNeedle& needle);

// How many bytes of text[0, size) equal `a` or `b`.
std::size_t CountEither(const char* text, std::size_t size, char a, char b);

// Writes, in order, the positions of the bytes of text[0, size) that equal `a`, `b` or `c`, and
// returns how many there are. `positions` has room for `size` of them.
std::size_t ListAny(const char* text, std::size_t size, char a, char b, char c,
                    std::uint32_t* positions);

// The instruction set the scans use on this processor: "avx2", "sse2" or "portable".
const char* ScanInstructionSet();

}  // namespace scan

#endif
