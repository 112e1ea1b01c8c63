#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

#include "Dictionary.h"
#include "PlainRules.h"
#include "TextEncoding.h"
#include "internal/LineReader.h"

namespace {

struct TCase {
    const char* name;
    std::string_view bytes;
    bool utf8;
};

constexpr TCase kCases[] = {
    {"empty", "", true},
    {"ASCII", "Strasse:road\r\n", true},
    {"two-byte letter",
     "Stra\xC3\x9F"
     "e:road",
     true},
    {"three-byte letter", "\xE2\x82\xAC:euro", true},
    {"four-byte letter", "\xF0\x9F\x98\x80", true},
    {"the last code point", "\xF4\x8F\xBF\xBF", true},
    {"a byte-order mark", "\xEF\xBB\xBFkey:v", true},
    {"Windows-1252 letter",
     "Stra\xDF"
     "e:road",
     false},
    {"lone continuation byte", "a\x80", false},
    {"overlong two-byte form", "\xC0\xAF", false},
    {"overlong three-byte form", "\xE0\x80\xAF", false},
    {"overlong four-byte form", "\xF0\x80\x80\xAF", false},
    {"surrogate", "\xED\xA0\x80", false},
    {"past U+10FFFF", "\xF4\x90\x80\x80", false},
    {"byte F5", "\xF5\x80\x80\x80", false},
    {"byte FF", "\xFF", false},
    {"character cut by the end", "caf\xC3", false},
    {"character cut by a new one", "\xE2\x82\xC3\xA9", false},
};

// Texts of runs of ASCII and characters of every length, half of them with one byte put in at
// random: from those that break a rule most often, or any.
std::string RandomText(std::mt19937& random) {
    const auto below = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    const auto utf8 = [](char32_t code) {
        std::string bytes;
        if (code < 0x80) {
            bytes += static_cast<char>(code);
        } else if (code < 0x800) {
            bytes += static_cast<char>(0xC0 | code >> 6);
        } else if (code < 0x10000) {
            bytes += static_cast<char>(0xE0 | code >> 12);
            bytes += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        } else {
            bytes += static_cast<char>(0xF0 | code >> 18);
            bytes += static_cast<char>(0x80 | (code >> 12 & 0x3F));
            bytes += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        }
        if (code >= 0x80) bytes += static_cast<char>(0x80 | (code & 0x3F));
        return bytes;
    };
    constexpr char32_t kStarts[] = {0x80, 0x800, 0xE000, 0x10000, 0x10F000};
    constexpr char32_t kEnds[] = {0x7FF, 0xD7FF, 0xFFFF, 0x3FFFF, 0x10FFFF};
    std::string text;
    const std::size_t size = below(2000);
    while (text.size() < size) {
        if (below(3) == 0) {
            text += std::string(below(100), 'a' + static_cast<char>(below(26)));
        } else {
            const std::size_t range = below(5);
            text += utf8(kStarts[range] +
                         static_cast<char32_t>(below(kEnds[range] - kStarts[range] + 1)));
        }
    }
    if (below(2) == 0) {
        // One fault: a byte, or a character in a form that UTF-8 rules out.
        const auto continuation = [&](std::size_t values) {
            return static_cast<char>(0x80 + below(values));
        };
        std::string fault;
        switch (below(8)) {
            case 0:
                fault = {'\xED', static_cast<char>(0xA0 + below(32)), continuation(64)};
                break;
            case 1:
                fault = {static_cast<char>(0xC0 + below(2)), continuation(64)};
                break;
            case 2:
                fault = {'\xE0', continuation(32), continuation(64)};
                break;
            case 3:
                fault = {'\xF0', continuation(16), continuation(64), continuation(64)};
                break;
            case 4:
                fault = {'\xF4', static_cast<char>(0x90 + below(48)), continuation(64),
                         continuation(64)};
                break;
            case 5:
                fault = {static_cast<char>(0xF5 + below(11)), continuation(64), continuation(64)};
                break;
            case 6:
                fault = utf8(0x800 + static_cast<char32_t>(below(0xD000))).substr(0, 2);
                break;
            default:
                fault.assign(1, static_cast<char>(below(256)));
                break;
        }
        // Where a character starts, so that the fault is the fault put in.
        std::size_t at = below(text.size() + 1);
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
        text = text.substr(0, at) + fault + text.substr(at);
    }
    return text;
}

}  // namespace

// Every build of the check agrees with the definition, taking a text whole or in two pieces.
TEST(TUtf8Check, EveryBuildAgreesWithTheDefinition) {
    std::mt19937 random(20261222);
    std::size_t valid = 0;
    for (int round = 0; round < 4000; ++round) {
        const std::string text = RandomText(random);
        const bool expected = plain::IsUtf8(text);
        valid += expected;
        const std::size_t split =
            std::uniform_int_distribution<std::size_t>(0, text.size())(random);
        for (const bool portable : {false, true}) {
            TUtf8Check whole(portable);
            whole.Take(text.data(), text.size());
            TUtf8Check pieces(portable);
            pieces.Take(text.data(), split);
            pieces.Take(text.data() + split, text.size() - split);
            ASSERT_EQ(whole.Valid(), expected) << "portable " << portable << ", round " << round;
            ASSERT_EQ(pieces.Valid(), expected)
                << "portable " << portable << ", round " << round << ", split at " << split;
        }
    }
    // Both answers are common enough to test.
    EXPECT_GT(valid, 1000u);
    EXPECT_LT(valid, 3000u);
}

TEST(EncodingOf, DecidesFromTheBytes) {
    for (const TCase& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EncodingOf(c.bytes), c.utf8 ? TTextEncoding::Utf8 : TTextEncoding::CodePage);
    }
}

// The check takes a file piece by piece, so a character may be split anywhere.
TEST(TUtf8Check, SameResultWhereverThePiecesSplit) {
    for (const TCase& c : kCases) {
        for (std::size_t split = 0; split <= c.bytes.size(); ++split) {
            SCOPED_TRACE(std::string(c.name) + ", split at " + std::to_string(split));
            TUtf8Check check;
            check.Take(c.bytes.data(), split);
            check.Take(c.bytes.data() + split, c.bytes.size() - split);
            EXPECT_EQ(check.Valid(), c.utf8);
        }
    }
}

// Long texts go in blocks, of which one of ASCII alone is skipped and any other is checked in
// parts at once: a fault is seen wherever it lies, and characters of every length may straddle
// the blocks and the parts.
TEST(EncodingOf, OneStrayByteAnywhereInALongTextMakesItTheCodePage) {
    std::string mixed;
    while (mixed.size() < 4200) mixed += "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
    std::string ascii(4200, 'a');
    ascii.replace(3000, 7, "caf\xC3\xA9:");
    for (const std::string& text : {mixed, ascii}) {
        ASSERT_EQ(EncodingOf(text), TTextEncoding::Utf8);
        for (std::size_t at = 0; at < text.size(); ++at) {
            std::string stray = text;
            stray[at] = '\xFF';
            ASSERT_EQ(EncodingOf(stray), TTextEncoding::CodePage) << "stray byte at " << at;
            // A continuation byte lost: the character before it is left unfinished.
            if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) continue;
            std::string cut = text;
            cut[at] = 'a';
            ASSERT_EQ(EncodingOf(cut), TTextEncoding::CodePage) << "continuation lost at " << at;
        }
    }
}

// The same text taken in two pieces, split anywhere.
TEST(TUtf8Check, LongTextSplitAnywhere) {
    std::string text;
    while (text.size() < 2100)
        text +=
            "Stra\xC3\x9F"
            "e \xE2\x82\xAC \xF0\x9F\x98\x80 ";
    std::string invalid = text;
    invalid[1500] = '\x80';
    for (std::size_t split = 0; split <= text.size(); ++split) {
        TUtf8Check valid, stray;
        valid.Take(text.data(), split);
        valid.Take(text.data() + split, text.size() - split);
        stray.Take(invalid.data(), split);
        stray.Take(invalid.data() + split, invalid.size() - split);
        ASSERT_TRUE(valid.Valid()) << "split at " << split;
        ASSERT_FALSE(stray.Valid()) << "split at " << split;
    }
}

TEST(ReadText, TellsTheEncodingOfTheTextBeforeItsZeroByte) {
    struct TRead {
        const char* name;
        std::string_view bytes;
        TTextEncoding encoding;
    };
    const TRead reads[] = {
        {"UTF-8", "caf\xC3\xA9:coffee", TTextEncoding::Utf8},
        {"Windows-1252", "caf\xE9:coffee", TTextEncoding::CodePage},
        {"a stray byte after the zero is not read", std::string_view("a:b\0\xE9", 5),
         TTextEncoding::Utf8},
    };
    for (const TRead& read : reads) {
        SCOPED_TRACE(read.name);
        TMemoryFile file(read.bytes);
        EXPECT_EQ(ReadText(file, kLineReaderCapacity).encoding, read.encoding);
    }
}

// The entries keep their bytes, whatever the encoding; a dictionary of several texts is UTF-8
// only while all of them are.
TEST(TDictionary, EncodingOfTheTextsAppended) {
    TDictionary dictionary;
    EXPECT_EQ(dictionary.Encoding(), TTextEncoding::Utf8);
    const auto append = [&](std::string_view bytes) {
        TMemoryFile file(bytes);
        AppendText(dictionary, ReadText(file, kLineReaderCapacity));
    };
    append(
        "\xEF\xBB\xBFStra\xC3\x9F"
        "e:road\n");
    EXPECT_EQ(dictionary.Encoding(), TTextEncoding::Utf8);
    EXPECT_EQ(dictionary[0].Key,
              "\xEF\xBB\xBFStra\xC3\x9F"
              "e");
    append("caf\xE9:coffee\n");
    EXPECT_EQ(dictionary.Encoding(), TTextEncoding::CodePage);
    EXPECT_EQ(dictionary[1].Key, "caf\xE9");
    append("plain:ascii\n");
    EXPECT_EQ(dictionary.Encoding(), TTextEncoding::CodePage);
}
