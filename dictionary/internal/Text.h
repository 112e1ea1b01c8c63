// The text the line reader makes of a file, before it becomes entries.
#ifndef LUMARO_DICTIONARY_INTERNAL_TEXT_H
#define LUMARO_DICTIONARY_INTERNAL_TEXT_H

#include <cstddef>

#include "PageBuffer.h"
#include "TextEncoding.h"

// The bytes of a file up to its first zero byte, in one buffer.
struct TText {
    TPageBuffer buffer;
    std::size_t size = 0;
    std::size_t maxLines = 0;  // no fewer than its lines: one more than its CR and LF bytes
    TTextEncoding encoding = TTextEncoding::Utf8;
};

#endif
