// Which encoding a dictionary's bytes are read in, and the UTF-8 check that decides it.
#ifndef LUMARO_DICTIONARY_TEXTENCODING_H
#define LUMARO_DICTIONARY_TEXTENCODING_H

#include <cstddef>
#include <cstdint>
#include <string_view>

// How the bytes of a dictionary become characters on screen. The entries keep their bytes, and
// the search compares bytes, whichever it is.
enum class TTextEncoding : unsigned char {
    Utf8,      // the whole text is valid UTF-8 (so is a text of ASCII alone)
    CodePage,  // the system's 8-bit code page (the ANSI code page on Windows)
};

// Checks a text for valid UTF-8, taking it in consecutive pieces that may split a character.
// Valid means: no overlong forms, no surrogates, nothing past U+10FFFF.
class TUtf8Check {
  public:
    // Runs the fastest build of the check that the processor has, or with `portable` the one
    // that every processor has.
    explicit TUtf8Check(bool portable = false) noexcept;

    // Takes the next `size` bytes of the text. Costs nothing once the text is known not to be
    // UTF-8, and little for runs of ASCII.
    void Take(const char* bytes, std::size_t size) noexcept;
    // Whether all the bytes taken so far are valid UTF-8 with no character left unfinished.
    bool Valid() const noexcept { return state_ == kComplete; }

    // A state is the shift that picks its successor out of the row of the next byte.
    static constexpr unsigned kStateBits = 6;
    static constexpr std::uint64_t kComplete = 0;
    static constexpr std::uint64_t kInvalid = 1 * kStateBits;

  private:
    std::uint64_t state_ = kComplete;
    bool vectors_;  // whether runs of whole characters go to a vector build
};

// The encoding of a text taken whole: UTF-8 when it is valid UTF-8, else the code page.
TTextEncoding EncodingOf(std::string_view text) noexcept;

#endif
