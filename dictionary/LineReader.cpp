#include "LineReader.h"

#include <memory>
#include <stdexcept>
#include <vector>

std::size_t SplitLines(const char* text, std::size_t size, TKeyValue* entries, std::size_t room) {
    constexpr std::size_t kNone = SIZE_MAX;
    std::size_t count = 0;
    std::size_t lineStart = 0;
    std::size_t colon = kNone;    // the current line's first colon
    std::size_t afterCr = kNone;  // just past the last CR break: an LF there completes CR LF
    const auto endLine = [&](std::size_t end) {
        if (count == room) throw std::logic_error("SplitLines: more lines than room for them");
        const std::size_t cut = std::min(end, lineStart + kMaxLineLength);
        const char* line = text + lineStart;
        if (colon < cut) {
            const std::size_t valueLength = std::min(cut - colon - 1, kMaxValueLength);
            std::construct_at(entries + count, TKeyValue{{line, colon - lineStart},
                                                         {text + colon + 1, valueLength}});
        } else {
            std::construct_at(entries + count, TKeyValue{{line, 0}, {line, cut - lineStart}});
        }
        ++count;
    };
    // The scan lists every CR, LF and colon of a piece; the lines are built from that list alone.
    constexpr std::size_t kPiece = std::size_t{1} << 16;
    std::vector<std::uint32_t> positions(std::min(kPiece, size));
    for (std::size_t base = 0; base < size; base += kPiece) {
        const std::size_t length = std::min(kPiece, size - base);
        const std::size_t found =
            scan::ListAny(text + base, length, '\r', '\n', ':', positions.data());
        for (std::size_t i = 0; i < found; ++i) {
            const std::size_t at = base + positions[i];
            const char c = text[at];
            if (c == ':') {
                if (colon == kNone) colon = at;
            } else if (c == '\n' && at == afterCr) {
                lineStart = at + 1;
            } else {
                endLine(at);
                lineStart = at + 1;
                colon = kNone;
                afterCr = c == '\r' ? at + 1 : kNone;
            }
        }
    }
    if (lineStart < size) endLine(size);
    return count;
}
