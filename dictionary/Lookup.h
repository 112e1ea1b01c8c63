// Lookup: which entries of a dictionary a search text selects.
#ifndef LUMARO_DICTIONARY_LOOKUP_H
#define LUMARO_DICTIONARY_LOOKUP_H

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <new>
#include <span>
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

// The matches of a search, as the scan writes them.
using TMatchList = std::vector<const TKeyValue*, TUnsetAllocator<const TKeyValue*>>;

// Entries in dictionary order; each item shows its entry's Key. Either every entry of a
// dictionary, referred to where it lies, which costs no memory per entry, or the matches of a
// search. Items compare by the entries they refer to, whichever way they are held.
class TResultList {
  public:
    TResultList() = default;
    // Every one of `entries`, in order.
    explicit TResultList(std::span<const TKeyValue> entries) noexcept : every_(entries) {}
    explicit TResultList(TMatchList matches) noexcept : matches_(std::move(matches)) {}
    TResultList(std::initializer_list<const TKeyValue*> matches) : matches_(matches) {}

    TResultList(const TResultList&) = default;
    TResultList& operator=(const TResultList&) = default;
    // What is moved from is left empty, not listing every entry still.
    TResultList(TResultList&& other) noexcept
        : every_(std::exchange(other.every_, {})), matches_(std::move(other.matches_)) {}
    TResultList& operator=(TResultList&& other) noexcept {
        every_ = std::exchange(other.every_, {});
        matches_ = std::move(other.matches_);
        return *this;
    }

    std::size_t size() const noexcept { return every_.size() + matches_.size(); }
    bool empty() const noexcept { return size() == 0; }
    const TKeyValue* operator[](std::size_t i) const noexcept {
        return every_.empty() ? matches_[i] : &every_[i];
    }

    friend bool operator==(const TResultList& a, const TResultList& b) noexcept {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i]) return false;
        return true;
    }

  private:
    // At most one of the two holds entries.
    std::span<const TKeyValue> every_;
    TMatchList matches_;
};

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

// Every entry of `dictionary`, referred to where it lies: no copy, whatever its size.
TResultList ListAll(const TDictionary& dictionary);
// An empty text selects every entry.
TResultList FilterByKey(const TDictionary& dictionary, std::string_view text);
TResultList FilterByValue(const TDictionary& dictionary, std::string_view text);

#endif
