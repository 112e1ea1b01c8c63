#include "internal/Scan.h"
#include "internal/Assert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "AllLines.h"
#include "PlainRules.h"

namespace {

using scan::TInstructionSet;

// Every build, by the name of its tests and by the name its table gives.
struct TBuild {
    TInstructionSet set;
    const char* testName;
    std::string_view tableName;
};
constexpr TBuild kBuilds[] = {{TInstructionSet::Portable, "Portable", "portable"},
                              {TInstructionSet::Sse2, "Sse2", "sse2"},
                              {TInstructionSet::Avx2, "Avx2", "avx2"},
                              {TInstructionSet::Avx2Pext, "Avx2Pext", "avx2+pext"}};

const TBuild& BuildOf(TInstructionSet set) {
    return *std::find_if(std::begin(kBuilds), std::end(kBuilds),
                         [&](const TBuild& build) { return build.set == set; });
}

}  // namespace

namespace scan {
// The name of a build in the tests' names and messages.
void PrintTo(TInstructionSet set, std::ostream* out) { *out << BuildOf(set).testName; }
}  // namespace scan

namespace {

// Each test runs once for every build of the scans, on its own table, whatever this processor
// would choose; a build it cannot run is skipped.
class ScanBuild : public ::testing::TestWithParam<TInstructionSet> {
  protected:
    void SetUp() override {
        kernels_ = scan::KernelsFor(GetParam());
        if (!kernels_) GTEST_SKIP() << "not built here, or this processor cannot run it";
    }

    // The lines of `text` that contain `needle`, found with a small output so that the scan has
    // to stop and go on many times. The same scan writing entries must find the same lines.
    std::vector<std::size_t> FindAllLines(const std::string& text,
                                          const std::string& needle) const {
        const std::vector<TKeyValue> entries(std::count(text.begin(), text.end(), '\n'));
        const scanned::TFoundLines found =
            scanned::AllLines(*kernels_, text, needle, entries.data());
        EXPECT_EQ(found.entries, found.lines) << "entries written differ from the lines";
        return found.lines;
    }

    const scan::TScanKernels* kernels_ = nullptr;
};

INSTANTIATE_TEST_SUITE_P(EveryBuild, ScanBuild, ::testing::ValuesIn(scan::kInstructionSets),
                         [](const auto& info) {
                             return std::string(BuildOf(info.param).testName);
                         });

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

TEST_P(ScanBuild, FindsTheLinesThePlainRuleFinds) {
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
            EXPECT_EQ(FindAllLines(text, needle), PlainLines(text, needle));
        }
    }
}

TEST_P(ScanBuild, FindsAMatchAtTheVeryEndOfTheText) {
    for (std::size_t length = 1; length < 200; ++length) {
        SCOPED_TRACE(length);
        const std::string text = std::string(length, 'x') + "Qz\n";
        EXPECT_EQ(FindAllLines(text, "qZ"), std::vector<std::size_t>{0});
        EXPECT_EQ(FindAllLines(text, "xqz"), std::vector<std::size_t>{0});
        EXPECT_TRUE(FindAllLines(text, "qzx").empty());
    }
}

// Blocks without a candidate only count their line ends, in byte lanes that must never
// overflow: empty lines put a line end in every lane of every vector.
TEST_P(ScanBuild, CountsLongStretchesWithoutCandidates) {
    for (const std::size_t emptyLines : {0, 1, 63, 64, 4095, 8128, 8129, 16320, 16321, 40000}) {
        SCOPED_TRACE(emptyLines);
        const std::string text = std::string(emptyLines, '\n') + "xQz\n" + std::string(100, '\n');
        EXPECT_EQ(FindAllLines(text, "qZ"), std::vector<std::size_t>{emptyLines});
        EXPECT_EQ(FindAllLines(text, "xqz"), std::vector<std::size_t>{emptyLines});
    }
}

// Stretches of lines that nearly all match, and of lines that never do, each many blocks long:
// the scan goes through some densely and some sparsely, and finds the same lines either way.
TEST_P(ScanBuild, SameLinesWhereMatchesComeAndGo) {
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
    // Room for every line at once, so that one call goes through the whole text.
    std::vector<std::size_t> lines(text.size() + 64);
    scan::TLineCursor cursor;
    const std::size_t found = kernels_->findLines(text.data(), text.size(), folded.View(), cursor,
                                                  lines.data(), lines.size());
    EXPECT_EQ(cursor.position, text.size());
    lines.resize(found);
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(FindAllLines(text, needle), expected);
}

TEST_P(ScanBuild, ByteScansAgreeWithCounting) {
    std::mt19937 random(11);
    for (std::size_t size = 0; size < 300; ++size) {
        std::string text;
        for (std::size_t i = 0; i < size; ++i) text += "\r\n:ab"[random() % 5];
        std::vector<std::uint32_t> positions(size);
        const std::size_t listed =
            kernels_->listAny(text.data(), size, '\r', '\n', ':', positions.data());
        std::vector<std::uint32_t> expected;
        for (std::size_t i = 0; i < size; ++i)
            if (text[i] == '\r' || text[i] == '\n' || text[i] == ':')
                expected.push_back(static_cast<std::uint32_t>(i));
        positions.resize(listed);
        EXPECT_EQ(positions, expected);
        // Every prefix, so that the byte after the last one counted is each of the bytes.
        std::size_t breaks = 0;
        for (std::size_t counted = 0; counted <= size; ++counted) {
            EXPECT_EQ(kernels_->countBreaks(text.data(), counted), breaks) << counted;
            if (counted < size)
                breaks +=
                    text[counted] == '\n' || (text[counted] == '\r' && text[counted + 1] != '\n');
        }
    }
}

TEST(ScanKernels, TheChosenTableIsOneOfTheBuildsAndEachIsNamedForItsSet) {
    ASSERT_EQ(std::size(kBuilds), std::size(scan::kInstructionSets));
    bool chosenFound = false;
    for (const TInstructionSet set : scan::kInstructionSets) {
        const scan::TScanKernels* kernels = scan::KernelsFor(set);
        if (!kernels) continue;
        EXPECT_EQ(kernels->name, BuildOf(set).tableName);
        chosenFound |= kernels == &scan::Kernels();
    }
    EXPECT_TRUE(chosenFound) << scan::Kernels().name;
    EXPECT_NE(scan::KernelsFor(TInstructionSet::Portable), nullptr);
}

#if LUMARO_ASSERTS_ON
// The line scan's preconditions stop a debug or sanitizer build, on every table.
TEST(ScanKernelsDeathTest, ALineScanWithoutRoomForABlockStops) {
    const std::string text = "ab\n";
    const scan::TFoldedNeedle needle("a");
    std::size_t lines[63];
    for (const TInstructionSet set : scan::kInstructionSets) {
        const scan::TScanKernels* kernels = scan::KernelsFor(set);
        if (!kernels) continue;
        SCOPED_TRACE(kernels->name);
        scan::TLineCursor cursor;
        EXPECT_DEATH(kernels->findLines(text.data(), text.size(), needle.View(), cursor, lines, 63),
                     "room >= kScanBlock");
    }
}
#endif

}  // namespace
