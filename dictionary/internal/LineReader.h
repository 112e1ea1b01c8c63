// The line reader: how the bytes of a file become its text, and the text its entries.
#ifndef LUMARO_DICTIONARY_INTERNAL_LINEREADER_H
#define LUMARO_DICTIONARY_INTERNAL_LINEREADER_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>

#include "Dictionary.h"
#include "internal/Parallel.h"
#include "internal/Text.h"

inline constexpr std::size_t kMaxLineLength = 4096;    // a longer line yields only this much
inline constexpr std::size_t kMaxValueLength = 32000;  // the longest Value

inline constexpr std::string_view kCapacityError = "Text exceeds memo capacity";

// Writes to each page of a large `buffer` on several threads (on `threads`, where that is not 0;
// with 1, it writes nothing), so that the system fills them now, faster than a read would.
void TouchPages(const TPageBuffer& buffer, std::size_t threads = 0);

// A reference to a function that reads at most `count` bytes into `into` and returns how many, 0
// at the end of what there is; without the allocation of std::function. It must not throw.
class TReadRef {
  public:
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, TReadRef>>>
    TReadRef(F&& f) noexcept  // NOLINT: implicit, as a function parameter type
        : object_(const_cast<void*>(static_cast<const void*>(&f))),
          call_([](void* object, char* into, std::size_t count) -> std::size_t {
              return (*static_cast<std::remove_reference_t<F>*>(object))(into, count);
          }) {}
    std::size_t operator()(char* into, std::size_t count) const {
        return call_(object_, into, count);
    }

  private:
    void* object_;
    std::size_t (*call_)(void*, char*, std::size_t);
};

// Fills buffer[0, size) from its start by calls of `read`, until it returns 0, and returns the
// bytes read. For a large buffer (or `threads` other than 0 or 1) it reads in pieces of 8 MiB
// while other threads have the system fill the pages ahead of it (see PopulatePages) and one looks
// for a zero byte in each piece read: the first ends the read and the filling, since nothing from
// it on belongs to the text, and the bytes read then reach past it. Where the system cannot fill
// pages, they are all written first (TouchPages), and the read goes to the end.
std::size_t ReadIntoPages(const TPageBuffer& buffer, std::size_t size, TReadRef read,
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
// `File` has Size() and Read(into, count), as TSharedFile does. The size the file had when it was
// opened decides: one larger than `capacity` is refused before any memory is taken or any byte
// read, whatever memory there is; one that grows while being read gives that size, and one that
// shrinks gives the bytes that were read. Throws TLoadError(kCapacityError) for a file larger
// than `capacity` or a buffer the system refuses, and whatever File::Read throws.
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
    // looked for, beside it.
    std::exception_ptr failed;
    text.size = ReadIntoPages(text.buffer, static_cast<std::size_t>(size),
                              [&](char* into, std::size_t count) -> std::size_t {
                                  try {
                                      return file.Read(into, count);
                                  } catch (...) {
                                      failed = std::current_exception();
                                      return 0;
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
