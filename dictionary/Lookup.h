// Lookup: which entries of a dictionary a search text selects.
#ifndef LUMARO_DICTIONARY_LOOKUP_H
#define LUMARO_DICTIONARY_LOOKUP_H

#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Dictionary.h"

// The allocator of a list that its filler writes itself: growing it leaves the new items unset
// rather than zeroing millions of them first.
template <class T>
struct TUnsetAllocator : std::allocator<T> {
    TUnsetAllocator() noexcept = default;
    template <class U>
    TUnsetAllocator(const TUnsetAllocator<U>&) noexcept {}  // NOLINT: as allocators convert
    template <class U>
    void construct(U* at) noexcept {
        ::new (static_cast<void*>(at)) U;
    }
    template <class U, class... A>
    void construct(U* at, A&&... args) {
        ::new (static_cast<void*>(at)) U(std::forward<A>(args)...);
    }
};

// Matches in dictionary order; each item shows its entry's Key.
using TResultList = std::vector<const TKeyValue*, TUnsetAllocator<const TKeyValue*>>;

std::string AsciiUpper(std::string_view text);

// The field a search reads.
enum class TField { Key, Value };

// The search behind FilterByKey and FilterByValue: the entries of `dictionary` whose `field`
// contains `text`, in entry order. The field's buffer is scanned in contiguous parts on
// `threads` threads, or with 0 on as many as pay off for its size on this machine; the result
// is the same for any number. A text holding a line break or a zero byte, which no field holds,
// finds nothing.
TResultList FindInField(const TDictionary& dictionary, TField field, std::string_view text,
                        std::size_t threads = 0);

// The parts of the field's buffer that FindInField scans with `threads`, in order, and the
// number of threads it spreads them over.
struct TSearchParts {
    std::size_t threads = 1;
    std::vector<std::string_view> parts;
};
TSearchParts SearchParts(const TDictionary& dictionary, TField field, std::size_t threads = 0);

TResultList ListAll(const TDictionary& dictionary);
// An empty text selects every entry.
TResultList FilterByKey(const TDictionary& dictionary, std::string_view text);
TResultList FilterByValue(const TDictionary& dictionary, std::string_view text);

#endif
