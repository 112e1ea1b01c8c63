#include "Scan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "PlainRules.h"
#include "ScanBuilds.h"
#include "ScanKernels.h"

namespace {

using TFindLines = std::size_t (*)(const char*, std::size_t, const scan::TNeedle&,
                                   scan::TLineCursor&, std::size_t*, std::size_t);

template <class V>
std::size_t FindLinesOf(const char* text, std::size_t size, const scan::TNeedle& needle,
                        scan::TLineCursor& cursor, std::size_t* lines, std::size_t room) {
    return FindLinesWith<V>(reinterpret_cast<const unsigned char*>(text), size, needle, cursor,
                            lines, room);
}

// The scan this processor uses, and every other build of it that the processor can run.
std::vector<std::pair<const char*, TFindLines>> FindLinesBuilds() {
    std::vector<std::pair<const char*, TFindLines>> builds = {
        {"dispatched", &scan::FindLines},
        {"portable", &FindLinesOf<TScalar>},
#if defined(__SSE2__)
        {"sse2", &FindLinesOf<TSse2>},
#endif
    };
#if defined(LUMARO_SCAN_AVX2)
    if (scan::CanRunAvx2()) builds.emplace_back("avx2", &scan::avx2::FindLines);
    if (scan::CanRunAvx2Pext()) builds.emplace_back("avx2+pext", &scan::avx2pext::FindLines);
#endif
    return builds;
}
const auto kFindLines = FindLinesBuilds();

// The lines of `text` that contain `needle`, found with a small output so that the scan has to
// stop and go on many times.
std::vector<std::size_t> FindAllLines(const std::string& text, const std::string& needle,
                                      TFindLines findLines = &scan::FindLines) {
    const scan::TFoldedNeedle folded(needle);
    scan::TLineCursor cursor;
    std::vector<std::size_t> found;
    std::size_t lines[64];
    while (cursor.position < text.size()) {
        const std::size_t n = findLines(text.data(), text.size(), folded.View(), cursor, lines, 64);
        found.insert(found.end(), lines, lines + n);
    }
    return found;
}

std::vector<std::size_t> PlainLines(const std::string& text, const std::string& needle) {
    std::vector<std::size_t> found;
    std::size_t line = 0;
    for (std::size_t start = 0; start < text.size(); ++line) {
        const std::size_t end = text.find('\n', start);
        if (plain::Contains(std::string_view(text).substr(start, end - start), needle))
            found.push_back(line);
        start = end + 1;
    }
    return found;
}

TEST(FindLines, AgreesWithThePlainRule) {
    std::mt19937 random(7);
    for (int round = 0; round < 400; ++round) {
        // Short lines crowd a block; long ones cross many.
        std::string text;
        const std::size_t lines = 1 + random() % 200;
        const std::size_t longest = round % 2 ? 8 : 300;
        for (std::size_t i = 0; i < lines; ++i) {
            for (std::size_t n = random() % longest; n > 0; --n) {
                char c = random() % 4 ? "eEtThH x\xE9\xC9"[random() % 10]
                                      : static_cast<char>(random() % 256);
                text += c == '\n' ? 'n' : c;
            }
            text += '\n';
        }
        for (int search = 0; search < 10; ++search) {
            std::string needle;
            for (std::size_t n = 1 + random() % (search < 5 ? 3 : 80); n > 0; --n) {
                const char c = text[random() % text.size()];
                needle += c == '\n' ? 'e' : c;
            }
            SCOPED_TRACE(::testing::Message()
                         << "round " << round << " needle " << ::testing::PrintToString(needle));
            const auto expected = PlainLines(text, needle);
            for (const auto& [name, findLines] : kFindLines)
                EXPECT_EQ(FindAllLines(text, needle, findLines), expected) << name;
        }
    }
}

TEST(FindLines, MatchAtTheVeryEndOfTheText) {
    for (std::size_t length = 1; length < 200; ++length) {
        SCOPED_TRACE(length);
        const std::string text = std::string(length, 'x') + "Qz\n";
        for (const auto& [name, findLines] : kFindLines) {
            SCOPED_TRACE(name);
            EXPECT_EQ(FindAllLines(text, "qZ", findLines), std::vector<std::size_t>{0});
            EXPECT_EQ(FindAllLines(text, "xqz", findLines), std::vector<std::size_t>{0});
            EXPECT_TRUE(FindAllLines(text, "qzx", findLines).empty());
        }
    }
}

// Blocks without a candidate only count their line ends, in byte lanes that must never
// overflow: empty lines put a line end in every lane of every vector.
TEST(FindLines, CountsLongStretchesWithoutCandidates) {
    for (const std::size_t emptyLines : {0, 1, 63, 64, 4095, 8128, 8129, 16320, 16321, 40000}) {
        SCOPED_TRACE(emptyLines);
        const std::string text = std::string(emptyLines, '\n') + "xQz\n" + std::string(100, '\n');
        for (const auto& [name, findLines] : kFindLines) {
            SCOPED_TRACE(name);
            EXPECT_EQ(FindAllLines(text, "qZ", findLines), std::vector<std::size_t>{emptyLines});
            EXPECT_EQ(FindAllLines(text, "xqz", findLines), std::vector<std::size_t>{emptyLines});
        }
    }
}

// Stretches of lines that nearly all match, and of lines that never do, each many blocks long:
// the scan goes through some densely and some sparsely, and finds the same lines either way.
TEST(FindLines, SameLinesWhereMatchesComeAndGo) {
    std::mt19937 random(13);
    std::string text;
    for (int stretch = 0; stretch < 12; ++stretch) {
        const bool dense = stretch % 3 != 2;
        for (std::size_t bytes = 0; bytes < 20000 + random() % 30000;) {
            std::string line(random() % (stretch % 2 ? 40 : 400), 'x');
            if (dense ? random() % 8 != 0 : false) line.insert(random() % (line.size() + 1), "The");
            bytes += line.size() + 1;
            text += line + '\n';
        }
    }
    const std::string needle = "the";
    const auto expected = PlainLines(text, needle);
    const scan::TFoldedNeedle folded(needle);
    for (const auto& [name, findLines] : kFindLines) {
        SCOPED_TRACE(name);
        // Room for every line at once, so that one call goes through the whole text.
        std::vector<std::size_t> lines(text.size() + 64);
        scan::TLineCursor cursor;
        const std::size_t found =
            findLines(text.data(), text.size(), folded.View(), cursor, lines.data(), lines.size());
        EXPECT_EQ(cursor.position, text.size());
        lines.resize(found);
        EXPECT_EQ(lines, expected);
        EXPECT_EQ(FindAllLines(text, needle, findLines), expected);
    }
}

TEST(ByteScans, AgreeWithCounting) {
    std::mt19937 random(11);
    for (std::size_t size = 0; size < 300; ++size) {
        std::string text;
        for (std::size_t i = 0; i < size; ++i) text += "\r\n:ab"[random() % 5];
        std::vector<std::uint32_t> positions(size);
        const std::size_t listed =
            scan::ListAny(text.data(), size, '\r', '\n', ':', positions.data());
        std::vector<std::uint32_t> expected;
        for (std::size_t i = 0; i < size; ++i)
            if (text[i] == '\r' || text[i] == '\n' || text[i] == ':')
                expected.push_back(static_cast<std::uint32_t>(i));
        positions.resize(listed);
        EXPECT_EQ(positions, expected);
        EXPECT_EQ(scan::CountEither(text.data(), size, '\r', '\n'),
                  static_cast<std::size_t>(std::count(text.begin(), text.end(), '\r') +
                                           std::count(text.begin(), text.end(), '\n')));
    }
}

}  // namespace
