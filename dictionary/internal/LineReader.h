// The line reader: how the bytes of a file become its text, and the text its entries.
#ifndef LUMARO_DICTIONARY_INTERNAL_LINEREADER_H
#define LUMARO_DICTIONARY_INTERNAL_LINEREADER_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <string>
#include <string_view>

#include "Dictionary.h"
#include "internal/FunctionRef.h"
#include "internal/Parallel.h"
#include "internal/Text.h"

inline constexpr std::size_t kMaxLineLength = 4096;    // a longer line yields only this much
inline constexpr std::size_t kMaxValueLength = 32000;  // the longest Value

inline constexpr std::string_view kCapacityError = "Text exceeds memo capacity";

// A function that reads at most `count` bytes at `offset` into `into` and returns how many, 0 at
// the end of what there is. It must not throw, and may be called on several threads at once.
using TReadAtRef = TFunctionRef<std::size_t(char* into, std::size_t count, std::uint64_t offset)>;

// Fills buffer[0, size) by calls of `readAt`, in pieces of 2 MiB taken in order by `threads`
// threads (for 0, one for a small size, else every core), and returns the bytes read without a
// gap from the start: up to where the source came up short, or past the first zero byte, since
// nothing from it on belongs to the text; no piece after the one that holds it is read once it
// is found.
std::size_t ReadIntoPages(const TPageBuffer& buffer, std::size_t size, TReadAtRef readAt,
                          std::size_t threads = 0);

// Cuts text.buffer[0, text.size) at its first zero byte, counts the lines that start in each
// block of what is left and checks whether it is UTF-8, on several threads for a large text (on
// `threads`, where that is not 0), each taking runs of `blocksPerRun` blocks, each run checked on
// its own; sets text.size, blockLines, maxLines, which is then the number of lines, and encoding.
void SurveyText(TText& text, std::size_t threads = 0, std::size_t blocksPerRun = 256);

// The text in UTF-8, converted from the system's code page (CodePageToUtf8) on several threads for
// a large text (on `threads`, where that is not 0), and surveyed again. Throws
// TLoadError(kCapacityError) for a converted text longer than `capacity`, or when there is no
// memory for it.
TText ConvertedToUtf8(const TText& text, std::size_t capacity, std::size_t threads = 0);

// Reads `file` into one buffer, up to its first zero byte or a little past it, counts its lines
// and checks whether it is UTF-8 (SurveyText).
// `File` has Size() and ReadAt(into, count, offset), safe on several threads at once, as
// TSharedFile does. The size the file had when it was opened decides: one larger than `capacity`
// is refused before any memory is taken or any byte read, whatever memory there is; one that
// grows while being read gives that size, and one that shrinks gives the bytes up to where a
// read first came up short. Throws TLoadError(kCapacityError) for a file larger than `capacity`
// or a buffer the system refuses, and whatever File::ReadAt throws.
template <class File>
TText ReadText(File& file, std::size_t capacity) {
    const std::uint64_t size = file.Size();
    if (size > capacity || size >= SIZE_MAX) throw TLoadError(std::string(kCapacityError));
    TText text;
    try {
        // One byte more, for SplitLines.
        text.buffer = TPageBuffer(static_cast<std::size_t>(size) + 1);
    } catch (const std::bad_alloc&) {
        throw TLoadError(std::string(kCapacityError));
    }
    // The text is looked at afterwards, on every core; during the read only its zero byte is
    // looked for.
    std::mutex failing;
    std::exception_ptr failed;
    text.size = ReadIntoPages(text.buffer, static_cast<std::size_t>(size),
                              [&](char* into, std::size_t count, std::uint64_t offset) {
                                  try {
                                      return file.ReadAt(into, count, offset);
                                  } catch (...) {
                                      const std::lock_guard lock(failing);
                                      if (!failed) failed = std::current_exception();
                                      return std::size_t{0};
                                  }
                              });
    if (failed) std::rethrow_exception(failed);
    SurveyText(text);
    return text;
}

// Bytes held in memory, read as a file is.
class TMemoryFile {
  public:
    explicit TMemoryFile(std::string_view bytes) : bytes_(bytes) {}
    std::uint64_t Size() const noexcept { return bytes_.size(); }
    std::size_t ReadAt(char* into, std::size_t count, std::uint64_t offset) const {
        if (offset >= bytes_.size()) return 0;
        const std::size_t got = std::min<std::size_t>(count, bytes_.size() - offset);
        std::memcpy(into, bytes_.data() + offset, got);
        return got;
    }

  private:
    std::string_view bytes_;
};

// What SplitLines laid out of a text.
struct TLinesLaidOut {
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
// It lays the entries out for the search as it goes: the values move to `values`, which is
// `text` or lies before it in the same buffer, the keys are copied to `keys`, each followed by
// '\n', a byte neither can hold. The entries, written to `entries`, point there. Room needed:
// size + 1 bytes at `values` and at `keys`, and an entry for each line (`room`).
TLinesLaidOut SplitLines(char* text, std::size_t size, char* values, TKeyValue* entries,
                         std::size_t room, char* keys);

// The entries laid out in a buffer of a dictionary, or of a split.
inline TKeyValue* EntriesIn(const TPageBuffer& buffer) {
    return reinterpret_cast<TKeyValue*>(buffer.Data());
}

// Takes over `text` and splits it by SplitLines's rules. A large text is cut at line starts into
// parts split on several threads (`threads`, where that is not 0), each moving its values to the
// front of its own part; the rest of a part, up to the next one's values, becomes zero bytes,
// which no entry holds (the text ends before its first zero byte), so that no search text
// matches there. A part is split in segments of about `blocksPerSegment` blocks, one after the
// other, whose keys take memory only as they come. The entries and their keys are the same, and
// in the same order, for any number of threads and any segments. Throws std::bad_alloc.
TEntryBuffers SplitText(TText text, std::size_t threads = 0, std::size_t blocksPerSegment = 64);

// Takes over `text`, splits it (SplitText) and appends its entries to `dictionary`. Throws
// std::bad_alloc, and then appends nothing.
void AppendText(TDictionary& dictionary, TText text, std::size_t threads = 0);

#endif
