// Between the system's own texts and the text on screen.
#ifndef LUMARO_TOOLKIT_SCREENTEXT_H
#define LUMARO_TOOLKIT_SCREENTEXT_H

#include <QString>

#include <string_view>

// A text of the system's, such as an error that names a file's path: in the locale's encoding
// on POSIX systems (UTF-8 on today's Linux desktops), and in UTF-8 on Windows, where the core
// spells the system's UTF-16 names so. Dictionary texts are in their dictionary's encoding
// instead (TextCodec.h).
inline QString ScreenText(std::string_view bytes) {
    const auto size = static_cast<qsizetype>(bytes.size());
#ifdef _WIN32
    return QString::fromUtf8(bytes.data(), size);
#else
    return QString::fromLocal8Bit(bytes.data(), size);
#endif
}

#endif
