// Dictionary entries, the dictionary that holds them and its loader.
#ifndef LUMARO_DICTIONARY_DICTIONARY_H
#define LUMARO_DICTIONARY_DICTIONARY_H

#include <cstddef>
#include <span>
#include <string_view>

#include "LoadError.h"
#include "PageBuffer.h"
#include "TextEncoding.h"

// One entry. Both texts are bytes of its dictionary's buffer, never decoded.
struct TKeyValue {
    std::string_view Key;    // the line before its first colon
    std::string_view Value;  // the rest after that colon
};

struct TText;  // the line reader's text of a file (internal/Text.h)

// The entries of one file, in line order. Owns the text its entries point into, so entries and
// the result lists that refer to them stay valid for as long as the dictionary lives.
class TDictionary {
  public:
    TDictionary() = default;
    TDictionary(const TDictionary&) = delete;
    TDictionary& operator=(const TDictionary&) = delete;

    std::size_t Count() const noexcept { return count_; }
    const TKeyValue& operator[](std::size_t index) const { return Entries()[index]; }
    std::span<const TKeyValue> Entries() const noexcept {
        return {reinterpret_cast<const TKeyValue*>(entries_.Data()), count_};
    }

    // UTF-8 while every text appended was UTF-8 (as an empty dictionary is), else the code page.
    TTextEncoding Encoding() const noexcept { return encoding_; }

    // Takes over `text` and appends one entry per line of it, splitting a large text on several
    // threads, or on `threads` where that is not 0. Throws std::bad_alloc, and then appends
    // nothing.
    void AppendText(TText text, std::size_t threads = 0);

    // The layout the search reads: every value, and every key, in entry order, each followed by
    // '\n', a byte neither can hold. Values() lies in the buffer the file was read into; where
    // a text was split on several threads, zero bytes, which no text holds, may stand between
    // the values of two parts.
    std::string_view Values() const noexcept { return {values_.Data(), valuesSize_}; }
    std::string_view Keys() const noexcept { return {keys_.Data(), keysSize_}; }

  private:
    TPageBuffer values_;
    std::size_t valuesSize_ = 0;
    TPageBuffer keys_;
    std::size_t keysSize_ = 0;
    TPageBuffer entries_;
    std::size_t count_ = 0;
    TTextEncoding encoding_ = TTextEncoding::Utf8;
};

// The largest text the line reader accepts: 16 GiB on 64-bit systems, 1 GiB on 32-bit ones. Far
// beyond any dictionary, and still a bound on what one file may ask of memory.
inline constexpr std::size_t kLineReaderCapacity =
    sizeof(std::size_t) >= 8 ? std::size_t{1} << 34 : std::size_t{1} << 30;

// Reads `fileName` from the executable's directory and appends its entries to `dictionary`.
// The text is UTF-8 when its bytes are valid UTF-8, and in the system's code page (the ANSI code
// page on Windows) when they are not; where that code page has characters of two bytes, such a
// text is converted to UTF-8 first, so that the search matches whole characters only.
// Throws TLoadError: "Cannot open file <full path>" (the path in UTF-8 on Windows) when the file
// cannot be opened or read, and "Text exceeds memo capacity" when its text is larger than
// `capacity` or does not fit in memory. On failure nothing is appended.
void LoadDictionaryFile(std::string_view fileName, TDictionary& dictionary,
                        std::size_t capacity = kLineReaderCapacity);

#endif
