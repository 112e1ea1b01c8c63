// The loader's and the lookup's rules written the plain way, one byte and one entry at a time:
// what the fast code is checked against, in the tests and in the fuzzer; and UTF-8 by its
// definition.
#ifndef LUMARO_TESTS_SUPPORT_PLAINRULES_H
#define LUMARO_TESTS_SUPPORT_PLAINRULES_H

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Dictionary.h"
#include "Lookup.h"

namespace plain {

using TEntry = std::pair<std::string, std::string>;  // key, value

// The entries the line reader makes of a file's bytes.
inline std::vector<TEntry> Entries(std::string_view bytes) {
    const std::string_view text = bytes.substr(0, std::min(bytes.find('\0'), bytes.size()));
    std::vector<TEntry> entries;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        const std::string_view line = text.substr(start, end - start).substr(0, 4096);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            entries.emplace_back("", line);
        else
            entries.emplace_back(line.substr(0, colon), line.substr(colon + 1, 32000));
        if (end == text.size()) break;
        start = end + 1;
        if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
    }
    return entries;
}

// ASCII letters in upper case, every other byte as it is: the fold of its own, so that a fault
// in the core's fold is not copied here.
inline std::string Upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

inline bool Contains(std::string_view field, std::string_view text) {
    return Upper(field).find(Upper(text)) != std::string::npos;
}

// The positions of the entries whose Key (or Value) contains `text`.
inline std::vector<std::size_t> Filter(const TDictionary& dictionary, std::string_view text,
                                       bool byValue) {
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < dictionary.Count(); ++i)
        if (Contains(byValue ? dictionary[i].Value : dictionary[i].Key, text)) found.push_back(i);
    return found;
}

// The positions in `dictionary` of the entries of `result`, to compare with Filter's.
inline std::vector<std::size_t> Positions(const TResultList& result,
                                          const TDictionary& dictionary) {
    std::vector<std::size_t> positions;
    for (std::size_t i = 0; i < result.size(); ++i)
        positions.push_back(static_cast<std::size_t>(result[i] - dictionary.Entries().data()));
    return positions;
}

// Whether each entry is a view into the layout the search reads: keys, and values, in entry
// order, each followed by a line feed that neither holds, nor a zero byte. With
// `zerosBetweenParts`, zero bytes may stand before a value, as between the parts of a text split
// on several threads.
inline bool FollowsTheLayout(const TDictionary& dictionary, bool zerosBetweenParts) {
    const std::string_view keys = dictionary.Keys();
    const std::string_view values = dictionary.Values();
    std::size_t keyAt = 0;
    std::size_t valueAt = 0;
    for (const TKeyValue& entry : dictionary.Entries()) {
        if (entry.Key.find_first_of(std::string_view(":\r\n\0", 4)) != std::string_view::npos ||
            entry.Value.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos ||
            entry.Key.size() + entry.Value.size() > 4096)
            return false;
        while (zerosBetweenParts && valueAt < values.size() && values[valueAt] == '\0') ++valueAt;
        if (entry.Key.data() != keys.data() + keyAt ||
            entry.Value.data() != values.data() + valueAt)
            return false;
        keyAt += entry.Key.size() + 1;
        valueAt += entry.Value.size() + 1;
        if (keyAt > keys.size() || valueAt > values.size() || keys[keyAt - 1] != '\n' ||
            values[valueAt - 1] != '\n')
            return false;
    }
    return keyAt == keys.size() && valueAt == values.size();
}

// UTF-8 by its definition, a character at a time.
inline bool IsUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t more = 0;
        char32_t code = lead;
        char32_t least = 0;
        if (lead >= 0x80) {
            if ((lead & 0xE0) == 0xC0) {
                more = 1, code = lead & 0x1F, least = 0x80;
            } else if ((lead & 0xF0) == 0xE0) {
                more = 2, code = lead & 0x0F, least = 0x800;
            } else if ((lead & 0xF8) == 0xF0) {
                more = 3, code = lead & 0x07, least = 0x10000;
            } else {
                return false;
            }
        }
        if (text.size() - i - 1 < more) return false;
        for (std::size_t k = 1; k <= more; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = code << 6 | (next & 0x3F);
        }
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += more + 1;
    }
    return true;
}

}  // namespace plain

#endif
