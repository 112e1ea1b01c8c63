// Between a dictionary's bytes and the characters on screen, in the dictionary's encoding.
#ifndef LUMARO_TOOLKIT_TEXTCODEC_H
#define LUMARO_TOOLKIT_TEXTCODEC_H

#include <QString>

#include <array>
#include <optional>
#include <string>
#include <string_view>

// One encoding: UTF-8, or an 8-bit code page. Matching stays bytewise, so a typed text is
// encoded, never approximated: a character the encoding lacks has no bytes at all, rather than
// the bytes of a look-alike ("ő" does not become "o").
class TTextCodec {
  public:
    static TTextCodec Utf8();
    // Windows-1252. Its five unassigned bytes stand for the C1 controls of the same number, as
    // on Windows, so that every byte shows as something and reads back as itself.
    static TTextCodec Windows1252();
    // The system's 8-bit code page: Qt's 8-bit encoding where that is not UTF-8 (the ANSI code
    // page of Windows); else the locale's encoding where that is a single-byte one beyond
    // ASCII; else Windows-1252, in which most 8-bit files are written.
    static TTextCodec SystemCodePage();

    // A byte-order mark at the start of a UTF-8 text is not shown.
    QString Decode(std::string_view bytes) const;
    // The bytes of `text`, or nothing when one of its characters has none in this encoding.
    std::optional<std::string> Encode(const QString& text) const;

  private:
    enum class TKind { Utf8, Local8Bit, Table };
    static constexpr char16_t kNone = u'\uFFFF';  // a byte the table leaves unassigned

    TKind kind_ = TKind::Utf8;
    std::array<char16_t, 128> upper_{};  // for kind Table: the characters of bytes 0x80 to 0xFF
};

#endif
