// A scan table's line scans run to the end of a text, for the core's tests and the fuzzer.
#ifndef LUMARO_TESTS_SUPPORT_ALLLINES_H
#define LUMARO_TESTS_SUPPORT_ALLLINES_H

#include <cstddef>
#include <string_view>
#include <vector>

#include "Dictionary.h"
#include "internal/Scan.h"

namespace scanned {

// What findLines and findEntries of one table found: line numbers, and the positions in
// `entries` of the entries written.
struct TFoundLines {
    std::vector<std::size_t> lines;
    std::vector<std::size_t> entries;
};

// The lines of `text`, each ended by '\n', that hold `needle`, found by `kernels` with the
// smallest output they take, so that they stop and go on many times; `entries` has one entry for
// each line.
inline TFoundLines AllLines(const scan::TScanKernels& kernels, std::string_view text,
                            std::string_view needle, const TKeyValue* entries) {
    constexpr std::size_t kRoom = 64;
    const scan::TFoldedNeedle folded(needle);
    TFoundLines found;
    std::size_t lines[kRoom];
    scan::TLineCursor cursor;
    while (cursor.position < text.size()) {
        const std::size_t n =
            kernels.findLines(text.data(), text.size(), folded.View(), cursor, lines, kRoom);
        found.lines.insert(found.lines.end(), lines, lines + n);
    }
    const TKeyValue* written[kRoom];
    cursor = {};
    while (cursor.position < text.size()) {
        const std::size_t n = kernels.findEntries(text.data(), text.size(), folded.View(), cursor,
                                                  entries, written, kRoom);
        for (std::size_t i = 0; i < n; ++i)
            found.entries.push_back(static_cast<std::size_t>(written[i] - entries));
    }
    return found;
}

}  // namespace scanned

#endif
