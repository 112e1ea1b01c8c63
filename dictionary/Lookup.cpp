#include "Lookup.h"

#include <algorithm>

#include "Scan.h"

namespace {

// The last entry from `from` on whose field starts at or before `at`; start(from) <= at.
// Galloping, since the next match is most often in one of the next few entries.
template <class Start>
std::size_t LastStartingAtOrBefore(std::size_t from, std::size_t count, std::size_t at,
                                   Start start) {
    std::size_t low = from;
    std::size_t step = 1;
    while (low + step < count && start(low + step) <= at) {
        low += step;
        step *= 2;
    }
    std::size_t high = std::min(low + step, count);
    while (high - low > 1) {
        const std::size_t middle = low + (high - low) / 2;
        (start(middle) <= at ? low : high) = middle;
    }
    return low;
}

// The entries whose field, text[start(j), end(j)), contains the needle. The fields lie in `text`
// in entry order and do not overlap; a match found in `text` counts only when it lies wholly
// inside the field it starts in, and the search then goes on at the next entry's field.
template <class Start, class End>
TResultList FindInFields(std::span<const TKeyValue> entries, std::string_view text,
                         const scan::TNeedle& needle, Start start, End end) {
    TResultList result;
    const std::size_t count = entries.size();
    for (std::size_t j = 0; j < count; ++j) {
        const std::size_t at = scan::FindFolded(text.data(), text.size(), start(j), needle);
        if (at == scan::kNotFound) break;
        j = LastStartingAtOrBefore(j, count, at, start);
        if (at + needle.size <= end(j)) result.push_back(&entries[j]);
    }
    return result;
}

}  // namespace

const TDictionary* DictionaryAt(int index) {
    if (index == 0) return Dict1.get();
    if (index == 1) return Dict2.get();
    return nullptr;
}

std::string AsciiUpper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
    return upper;
}

TResultList ListAll(int index) {
    TResultList result;
    const TDictionary* dictionary = DictionaryAt(index);
    if (!dictionary) return result;
    result.reserve(dictionary->Count());
    for (const TKeyValue& entry : dictionary->Entries()) result.push_back(&entry);
    return result;
}

TResultList FilterByKey(int index, std::string_view text) {
    const TDictionary* dictionary = DictionaryAt(index);
    if (!dictionary || text.empty()) return ListAll(index);
    const scan::TFoldedNeedle needle(text);
    const auto starts = dictionary->KeyStarts();
    return FindInFields(
        dictionary->Entries(), dictionary->PackedKeys(), needle.View(),
        [starts](std::size_t j) { return static_cast<std::size_t>(starts[j]); },
        [starts](std::size_t j) { return static_cast<std::size_t>(starts[j + 1] - 1); });
}

TResultList FilterByValue(int index, std::string_view text) {
    const TDictionary* dictionary = DictionaryAt(index);
    if (!dictionary || text.empty()) return ListAll(index);
    const scan::TFoldedNeedle needle(text);
    const auto entries = dictionary->Entries();
    const char* base = dictionary->Text().data();
    return FindInFields(
        entries, dictionary->Text(), needle.View(),
        [entries, base](std::size_t j) {
            return static_cast<std::size_t>(entries[j].Value.data() - base);
        },
        [entries, base](std::size_t j) {
            return static_cast<std::size_t>(entries[j].Value.data() - base) +
                   entries[j].Value.size();
        });
}
