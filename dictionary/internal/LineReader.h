// The line reader: how the bytes of a file become its text, and the text its entries.
#ifndef LUMARO_DICTIONARY_INTERNAL_LINEREADER_H
#define LUMARO_DICTIONARY_INTERNAL_LINEREADER_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "Dictionary.h"
#include "Scan.h"
#include "Text.h"

inline constexpr std::size_t kMaxLineLength = 4096;    // a longer line yields only this much
inline constexpr std::size_t kMaxValueLength = 32000;  // the longest Value

inline constexpr std::string_view kCapacityError = "Text exceeds memo capacity";

// Reads all of `file` into one buffer, up to its first zero byte, and counts its line breaks on
// the way, while each piece is still in the cache, and checks whether it is UTF-8. `File` has
// Size() and Read(into, count), as TSharedFile does. A file that shrinks while being read gives the
// bytes that were read; one that grows gives the size it had when opened. Throws
// TLoadError(kCapacityError) for a text longer than `capacity`, and whatever File::Read throws.
template <class File>
TText ReadText(File& file, std::size_t capacity) {
    // Reading one byte past the capacity tells a text that fills it from one that exceeds it.
    const std::uint64_t size = file.Size();
    const std::size_t limit = size <= capacity      ? static_cast<std::size_t>(size)
                              : capacity < SIZE_MAX ? capacity + 1
                                                    : capacity;
    TText text;
    try {
        // One byte more, for SplitLines.
        text.buffer = TPageBuffer(limit + 1);
    } catch (const std::bad_alloc&) {
        throw TLoadError(std::string(kCapacityError));
    }
    constexpr std::size_t kPiece = std::size_t{1} << 18;
    std::size_t lineBreaks = 0;
    const auto countEither = scan::Kernels().countEither;
    TUtf8Check utf8;
    while (text.size < limit) {
        char* piece = text.buffer.Data() + text.size;
        std::size_t got = file.Read(piece, std::min(kPiece, limit - text.size));
        if (got == 0) break;
        const void* zero = std::memchr(piece, 0, got);
        if (zero) got = static_cast<std::size_t>(static_cast<const char*>(zero) - piece);
        lineBreaks += countEither(piece, got, '\r', '\n');
        utf8.Take(piece, got);
        text.size += got;
        if (zero) break;
    }
    if (text.size > capacity) throw TLoadError(std::string(kCapacityError));
    text.maxLines = lineBreaks + 1;
    text.encoding = utf8.Valid() ? TTextEncoding::Utf8 : TTextEncoding::CodePage;
    return text;
}

// Bytes held in memory, read as a file is.
class TMemoryFile {
  public:
    explicit TMemoryFile(std::string_view bytes) : bytes_(bytes) {}
    std::uint64_t Size() const noexcept { return bytes_.size(); }
    std::size_t Read(char* into, std::size_t count) {
        const std::size_t got = std::min(count, bytes_.size() - at_);
        std::memcpy(into, bytes_.data() + at_, got);
        at_ += got;
        return got;
    }

  private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

// What SplitLines made of a text.
struct TSplit {
    std::size_t entries = 0;
    std::size_t valuesSize = 0;  // bytes of values and their '\n's at the front of the text
    std::size_t keysSize = 0;    // bytes of keys and their '\n's
};

// Splits text[0, size) into lines and each line into an entry, by these rules:
// - Line breaks are CR LF, a CR not followed by LF, and LF. An empty text has no lines, and a
//   last piece after the final break is dropped when it is empty.
// - Of each line only the first kMaxLineLength bytes count.
// - A line with a colon is split at its first colon, nothing trimmed, and the value cut to
//   kMaxValueLength; a line without one gives an empty key and the whole line as its value, so
//   that no byte of the file is lost.
// It lays the entries out for the search as it goes: the values move to the front of `text`, the
// keys are copied to `keys`, each followed by '\n', a byte neither can hold. The entries, written
// to `entries`, point there. Room needed: size + 1 bytes in both `text` and `keys`, and one more
// entry than the text has CR and LF bytes (`room`).
TSplit SplitLines(char* text, std::size_t size, TKeyValue* entries, std::size_t room, char* keys);

#endif
