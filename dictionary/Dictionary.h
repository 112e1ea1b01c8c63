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

// The buffers of a text laid out for the search: every value, and every key, in entry order,
// each followed by '\n', a byte neither can hold, and the entries, which point into them.
struct TEntryBuffers {
    TPageBuffer values;
    std::size_t valuesSize = 0;  // the bytes of `values` the layout takes
    TPageBuffer keys;
    std::size_t keysSize = 0;
    TPageBuffer entries;
    std::size_t count = 0;  // entries in `entries`
};

// The entries of one file, in line order. Owns the text its entries point into, so entries and
// the result lists that refer to them stay valid for as long as the dictionary lives.
class TDictionary {
  public:
    TDictionary() = default;
    TDictionary(const TDictionary&) = delete;
    TDictionary& operator=(const TDictionary&) = delete;

    std::size_t Count() const noexcept { return buffers_.count; }
    const TKeyValue& operator[](std::size_t index) const { return Entries()[index]; }
    std::span<const TKeyValue> Entries() const noexcept {
        return {reinterpret_cast<const TKeyValue*>(buffers_.entries.Data()), buffers_.count};
    }

    // UTF-8 while every text appended was UTF-8 (as an empty dictionary is), else the code page.
    TTextEncoding Encoding() const noexcept { return encoding_; }

    // Takes over the entries of a text in `more` and appends them, joining its buffers to its
    // own; the text was in `encoding`. The loader makes them (LoadDictionaryFile). Throws
    // std::bad_alloc, and then appends nothing.
    void Append(TEntryBuffers more, TTextEncoding encoding);

    // The buffers the search reads whole, line j of each being entry j's field followed by '\n'.
    // Other bytes, which belong to no entry and match no search text, may stand before a value.
    std::string_view Values() const noexcept {
        return {buffers_.values.Data(), buffers_.valuesSize};
    }
    std::string_view Keys() const noexcept { return {buffers_.keys.Data(), buffers_.keysSize}; }

  private:
    TEntryBuffers buffers_;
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
