#include "Lookup.h"

#include "Scan.h"

namespace {

// The entries whose field, line j of `fields`, contains `text`.
TResultList FindInFields(std::span<const TKeyValue> entries, std::string_view fields,
                         std::string_view text) {
    TResultList result;
    // No field holds a line break, and one in the text would match across two fields.
    if (text.find('\n') != std::string_view::npos) return result;
    // The scan writes into the result itself, a stretch of room at a time, rather than into a
    // buffer of its own that would then be copied. Capacity for every entry and one stretch
    // more, so that a long result is never moved while it grows; a short one never writes the
    // pages of capacity it does not reach.
    constexpr std::size_t kRoom = 1024;
    result.reserve(entries.size() + kRoom);
    const scan::TFoldedNeedle needle(text);
    const auto findEntries = scan::Kernels().findEntries;
    scan::TLineCursor cursor;
    while (cursor.position < fields.size()) {
        const std::size_t size = result.size();
        result.resize(size + kRoom);
        const std::size_t count = findEntries(fields.data(), fields.size(), needle.View(), cursor,
                                              entries.data(), result.data() + size, kRoom);
        result.resize(size + count);
    }
    return result;
}

}  // namespace

std::string AsciiUpper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
    return upper;
}

TResultList ListAll(const TDictionary& dictionary) {
    TResultList result;
    result.reserve(dictionary.Count());
    for (const TKeyValue& entry : dictionary.Entries()) result.push_back(&entry);
    return result;
}

TResultList FilterByKey(const TDictionary& dictionary, std::string_view text) {
    if (text.empty()) return ListAll(dictionary);
    return FindInFields(dictionary.Entries(), dictionary.Keys(), text);
}

TResultList FilterByValue(const TDictionary& dictionary, std::string_view text) {
    if (text.empty()) return ListAll(dictionary);
    return FindInFields(dictionary.Entries(), dictionary.Values(), text);
}
