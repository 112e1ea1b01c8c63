#include "LineReader.h"

#include <memory>
#include <stdexcept>
#include <vector>

TSplit SplitLines(char* text, std::size_t size, TKeyValue* entries, std::size_t room, char* keys) {
    constexpr std::size_t kNone = SIZE_MAX;
    TSplit split;
    std::size_t lineStart = 0;
    std::size_t colon = kNone;    // the current line's first colon
    std::size_t afterCr = kNone;  // just past the last CR break: an LF there completes CR LF
    // Every byte written lies at or before the end of the line being ended, so the bytes still to
    // be read, and the positions listed below, are never overwritten.
    const auto endLine = [&](std::size_t end) {
        if (split.entries == room) throw std::logic_error("SplitLines: more lines than room");
        const std::size_t cut = std::min(end, lineStart + kMaxLineLength);
        std::size_t keyLength = 0;
        std::size_t valueStart = lineStart;
        std::size_t valueLength = cut - lineStart;
        if (colon < cut) {
            keyLength = colon - lineStart;
            valueStart = colon + 1;
            valueLength = std::min(cut - valueStart, kMaxValueLength);
        }
        char* key = keys + split.keysSize;
        std::memcpy(key, text + lineStart, keyLength);
        key[keyLength] = '\n';
        split.keysSize += keyLength + 1;
        char* value = text + split.valuesSize;
        std::memmove(value, text + valueStart, valueLength);
        value[valueLength] = '\n';
        split.valuesSize += valueLength + 1;
        std::construct_at(entries + split.entries++,
                          TKeyValue{{key, keyLength}, {value, valueLength}});
    };
    // The scan lists every CR, LF and colon of a piece; the lines are built from that list alone.
    constexpr std::size_t kPiece = std::size_t{1} << 16;
    std::vector<std::uint32_t> positions(std::min(kPiece, size));
    const auto listAny = scan::Kernels().listAny;
    for (std::size_t base = 0; base < size; base += kPiece) {
        const std::size_t length = std::min(kPiece, size - base);
        const std::size_t found = listAny(text + base, length, '\r', '\n', ':', positions.data());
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
    return split;
}
