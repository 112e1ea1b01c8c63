#include "TextCodec.h"

#include <QByteArray>

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace {

// Bytes 0x80 to 0x9F of Windows-1252; from 0xA0 on it is ISO 8859-1, byte for code point.
constexpr char16_t kWindows1252From80[32] = {
    u'\u20AC', u'\u0081', u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020', u'\u2021',
    u'\u02C6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', u'\u008D', u'\u017D', u'\u008F',
    u'\u0090', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',
    u'\u02DC', u'\u2122', u'\u0161', u'\u203A', u'\u0153', u'\u009D', u'\u017E', u'\u0178',
};

// Qt reads 8-bit text as UTF-8 everywhere but on Windows, where it takes the ANSI code page.
bool Local8BitIsUtf8() { return QString::fromLocal8Bit("\xC3\xA9") == QStringLiteral("\u00E9"); }

// The C library's locale, which the application object has set from the environment, when its
// characters are single bytes and it is not the C locale.
bool LocaleIsEightBit() {
    const char* name = std::setlocale(LC_CTYPE, nullptr);
    if (!name || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0) return false;
    return MB_CUR_MAX == 1;
}

}  // namespace

TTextCodec TTextCodec::Utf8() { return {}; }

TTextCodec TTextCodec::Windows1252() {
    TTextCodec codec;
    codec.kind_ = TKind::Table;
    for (std::size_t i = 0; i < codec.upper_.size(); ++i)
        codec.upper_[i] = i < 32 ? kWindows1252From80[i] : static_cast<char16_t>(0x80 + i);
    return codec;
}

TTextCodec TTextCodec::SystemCodePage() {
    if (!Local8BitIsUtf8()) {
        TTextCodec codec;
        codec.kind_ = TKind::Local8Bit;
        return codec;
    }
    if (!LocaleIsEightBit()) return Windows1252();
    TTextCodec codec;
    codec.kind_ = TKind::Table;
    bool anyAssigned = false;
    for (std::size_t i = 0; i < codec.upper_.size(); ++i) {
        const char byte = static_cast<char>(0x80 + i);
        std::mbstate_t state{};
        wchar_t character = 0;
        const std::size_t used = std::mbrtowc(&character, &byte, 1, &state);
        // Widened first: wchar_t is 16 bits on some systems and 32 on others.
        const auto code = static_cast<std::uint32_t>(character);
        const bool assigned = used == 1 && code > 0 && code <= 0xFFFF;
        codec.upper_[i] = assigned ? static_cast<char16_t>(code) : kNone;
        anyAssigned = anyAssigned || assigned;
    }
    // A locale of ASCII alone (one named for a language, with no character set) has no 8-bit
    // code page: it would show every byte above ASCII as a replacement character.
    return anyAssigned ? codec : Windows1252();
}

QString TTextCodec::Decode(std::string_view bytes) const {
    const auto size = static_cast<qsizetype>(bytes.size());
    switch (kind_) {
        case TKind::Utf8:
            // Qt leaves out a byte-order mark at the start.
            return QString::fromUtf8(bytes.data(), size);
        case TKind::Local8Bit:
            return QString::fromLocal8Bit(bytes.data(), size);
        case TKind::Table:
            break;
    }
    QString text(size, Qt::Uninitialized);
    QChar* out = text.data();
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        const char16_t character = code < 0x80 ? code : upper_[code - 0x80];
        *out++ = character == kNone ? QChar::ReplacementCharacter : QChar(character);
    }
    return text;
}

std::optional<std::string> TTextCodec::Encode(const QString& text) const {
    if (kind_ == TKind::Table) {
        std::string bytes;
        bytes.reserve(static_cast<std::size_t>(text.size()));
        for (const QChar character : text) {
            const char16_t code = character.unicode();
            if (code < 0x80) {
                bytes += static_cast<char>(code);
                continue;
            }
            const auto found = std::find(upper_.begin(), upper_.end(), code);
            if (code == kNone || found == upper_.end()) return std::nullopt;
            bytes += static_cast<char>(0x80 + (found - upper_.begin()));
        }
        return bytes;
    }
    // Qt's conversions put a substitute, or on Windows a look-alike, for a character they
    // cannot encode; decoding the bytes again shows whether they did.
    const QByteArray bytes = kind_ == TKind::Utf8 ? text.toUtf8() : text.toLocal8Bit();
    std::string encoded(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (Decode(encoded) != text) return std::nullopt;
    return encoded;
}
