// Between the dictionaries' bytes and the text on screen.
#ifndef LUMARO_TOOLKIT_SCREENTEXT_H
#define LUMARO_TOOLKIT_SCREENTEXT_H

#include <QByteArray>
#include <QString>

#include <string>
#include <string_view>

// Dictionary texts, error texts and search texts are bytes in the system's 8-bit encoding
// (UTF-8 on today's Linux desktops, the ANSI code page on Windows); matching stays bytewise.

// Bytes as they are shown.
inline QString ScreenText(std::string_view bytes) {
    return QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// A text typed on screen as the bytes it is searched for.
inline std::string SystemBytes(const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

#endif
