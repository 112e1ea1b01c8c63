// The text the line reader makes of a file, before it becomes entries.
#ifndef LUMARO_DICTIONARY_INTERNAL_TEXT_H
#define LUMARO_DICTIONARY_INTERNAL_TEXT_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "PageBuffer.h"
#include "TextEncoding.h"

// The bytes of a file up to its first zero byte, in one buffer.
struct TText {
    // The lines are counted in blocks of this many bytes of the text.
    static constexpr std::size_t kLineBlock = 4096;

    TPageBuffer buffer;
    std::size_t size = 0;
    std::size_t maxLines = 0;               // no fewer than its lines; its lines once surveyed
    std::vector<std::uint32_t> blockLines;  // the lines that start in each block, in order
    TTextEncoding encoding = TTextEncoding::Utf8;
};

#endif
