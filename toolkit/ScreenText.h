// Between the system's own texts and the text on screen.
#ifndef LUMARO_TOOLKIT_SCREENTEXT_H
#define LUMARO_TOOLKIT_SCREENTEXT_H

#include <QString>

#include <string_view>

// A text of the system's, such as an error that names a file's path, in the system's 8-bit
// encoding (UTF-8 on today's Linux desktops, the ANSI code page on Windows). Dictionary texts
// are in their dictionary's encoding instead (TextCodec.h).
inline QString ScreenText(std::string_view bytes) {
    return QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

#endif
