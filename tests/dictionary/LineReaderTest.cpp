#include "internal/LineReader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <string>
#include <vector>

#include "PlainRules.h"
#include "TextEncoding.h"

namespace {

using TEntries = std::vector<plain::TEntry>;

TEntries EntriesOf(const TDictionary& dictionary) {
    TEntries entries;
    for (const TKeyValue& entry : dictionary.Entries())
        entries.emplace_back(entry.Key, entry.Value);
    return entries;
}

void Append(TDictionary& dictionary, std::string_view bytes, std::size_t threads = 0) {
    TMemoryFile file(bytes);
    AppendText(dictionary, ReadText(file, kLineReaderCapacity), threads);
}

// The same, its parts split in segments of `blocksPerSegment` blocks.
void AppendInSegments(TDictionary& dictionary, std::string_view bytes, std::size_t threads,
                      std::size_t blocksPerSegment) {
    TMemoryFile file(bytes);
    TText text = ReadText(file, kLineReaderCapacity);
    const TTextEncoding encoding = text.encoding;
    dictionary.Append(SplitText(std::move(text), threads, blocksPerSegment), encoding);
}

TEntries Load(std::string_view bytes) {
    TDictionary dictionary;
    Append(dictionary, bytes);
    return EntriesOf(dictionary);
}

std::string operator""_b(const char* text, std::size_t size) { return {text, size}; }

struct TLineCase {
    const char* name;
    std::string bytes;
    TEntries entries;
};

const std::string kX4998(4998, 'x');

const TLineCase kLineCases[] = {
    {"empty file", "", {}},
    {"first byte zero", "\0a:b\n"_b, {}},
    {"split at the first colon", "a:b:c", {{"a", "b:c"}}},
    {"colon last", "a:", {{"a", ""}}},
    {"colon first", ":b", {{"", "b"}}},
    {"nothing trimmed", " a : b ", {{" a ", " b "}}},
    {"no colon: the whole line is the value", "hello world", {{"", "hello world"}}},
    {"CR LF, empty line between", "a:1\r\n\r\nb:2", {{"a", "1"}, {"", ""}, {"b", "2"}}},
    {"LF, empty line between", "a:1\n\nb:2", {{"a", "1"}, {"", ""}, {"b", "2"}}},
    {"CR, empty line between", "a:1\r\rb:2", {{"a", "1"}, {"", ""}, {"b", "2"}}},
    {"one final break adds nothing", "a:1\r\n", {{"a", "1"}}},
    {"two final breaks add one empty entry", "a:1\r\n\r\n", {{"a", "1"}, {"", ""}}},
    {"a lone CR LF is one empty line", "\r\n", {{"", ""}}},
    {"a lone LF is one empty line", "\n", {{"", ""}}},
    {"LF CR is two breaks", "a\n\rb", {{"", "a"}, {"", ""}, {"", "b"}}},
    {"CR CR LF is two breaks", "a\r\r\nb", {{"", "a"}, {"", ""}, {"", "b"}}},
    {"LF LF CR LF", "\n\n\r\n", {{"", ""}, {"", ""}, {"", ""}}},
    {"final lone CR", "a:1\r", {{"a", "1"}}},
    {"long line cut to 4096 bytes", "k:" + kX4998, {{"k", std::string(4094, 'x')}}},
    {"the line after a long one is whole",
     "k:" + kX4998 + "\r\nz:1",
     {{"k", std::string(4094, 'x')}, {"z", "1"}}},
    {"a colon at byte 4096 still splits",
     std::string(4095, 'k') + ":v",
     {{std::string(4095, 'k'), ""}}},
    {"a colon past byte 4096 is cut off",
     std::string(4096, 'x') + ":v",
     {{"", std::string(4096, 'x')}}},
    {"duplicate keys in file order", "a:1\na:2", {{"a", "1"}, {"a", "2"}}},
    {"bytes above 0x7F pass through", "\xE9t\xE9:\xC9\xFF", {{"\xE9t\xE9", "\xC9\xFF"}}},
    {"a byte-order mark belongs to the first key", "\xEF\xBB\xBFkey:v", {{"\xEF\xBB\xBFkey", "v"}}},
    {"a 16-bit file ends at its first zero byte", "k\0:\0v\0\r\0\n\0"_b, {{"", "k"}}},
    {"a zero byte ends the text mid-line", "a:b\0c\nd:e"_b, {{"a", "b"}}},
};

TEST(SplitLines, FollowsTheLineReaderRules) {
    for (const TLineCase& row : kLineCases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Load(row.bytes), row.entries);
    }
}

TEST(SplitLines, LaysOutKeysAndValuesEachEndedByLineFeed) {
    TDictionary dictionary;
    Append(dictionary, "a:1\r\n\r\nbb:22:2\rnone\n");
    EXPECT_EQ(dictionary.Keys(), "a\n\nbb\n\n");
    EXPECT_EQ(dictionary.Values(), "1\n\n22:2\nnone\n");
    // Every entry is a view into those two buffers.
    for (const TKeyValue& entry : dictionary.Entries()) {
        EXPECT_GE(entry.Key.data(), dictionary.Keys().data());
        EXPECT_LE(entry.Key.data() + entry.Key.size(), &dictionary.Keys().back());
        EXPECT_GE(entry.Value.data(), dictionary.Values().data());
        EXPECT_LE(entry.Value.data() + entry.Value.size(), &dictionary.Values().back());
    }
}

TEST(SplitLines, SecondTextJoinsTheFirst) {
    TDictionary dictionary;
    Append(dictionary, "a:1\nb:2");
    const TEntries firstOnly = EntriesOf(dictionary);
    Append(dictionary, "c:3\r\n");
    EXPECT_EQ(EntriesOf(dictionary), (TEntries{{"a", "1"}, {"b", "2"}, {"c", "3"}}));
    EXPECT_EQ(dictionary.Keys(), "a\nb\nc\n");
    EXPECT_EQ(dictionary.Values(), "1\n2\n3\n");
    EXPECT_EQ(firstOnly.size(), 2u);
}

TEST(SplitLines, AgreesWithThePlainReaderOnLinesOfEveryLength) {
    // Breaks and colons at every offset of the 64 KiB pieces the splitter works in.
    std::string bytes;
    for (std::size_t length = 0; bytes.size() < (std::size_t{3} << 16);
         length = (length + 7) % 5003)
        bytes += std::string(length / 3, 'k') + (length % 2 ? ":" : "") + std::string(length, 'v') +
                 (length % 3 == 0   ? "\r\n"
                  : length % 3 == 1 ? "\r"
                                    : "\n");
    EXPECT_EQ(Load(bytes), plain::Entries(bytes));
}

// The layout the search relies on: every key and every value followed by '\n', in entry order,
// with nothing but zero bytes before some values.
void ExpectSearchLayout(const TDictionary& dictionary) {
    std::string keys;
    for (const TKeyValue& entry : dictionary.Entries()) keys.append(entry.Key).append("\n");
    EXPECT_EQ(dictionary.Keys(), keys);
    const std::string_view values = dictionary.Values();
    std::size_t at = 0;
    for (const TKeyValue& entry : dictionary.Entries()) {
        while (at < values.size() && values[at] == '\0') ++at;
        ASSERT_EQ(entry.Value.data(), values.data() + at);
        at += entry.Value.size();
        ASSERT_LT(at, values.size());
        EXPECT_EQ(values[at++], '\n');
    }
    EXPECT_EQ(at, values.size());
}

// Parts begin where a line begins, wherever the block they start in begins: inside a line, on a
// CR whose LF opens the next block, between two breaks, inside a line cut at 4096 bytes, inside
// a line longer than several blocks; before or after a zero byte.
TEST(SplitText, EveryNumberOfThreadsGivesTheSameEntries) {
    std::mt19937 random(5);
    std::vector<std::string> texts;
    for (const TLineCase& row : kLineCases) texts.push_back(row.bytes);
    for (int round = 0; round < 150; ++round) {
        std::string bytes;
        const std::size_t size = random() % (6 * TText::kLineBlock);
        const std::size_t lineLength = 1 + random() % (round % 3 == 0 ? 8 : 200);
        for (std::size_t n = 0; n < size; ++n)
            bytes += random() % lineLength == 0 ? "\r\n"[random() % 2] : ":ab"[random() % 3];
        if (round % 4 == 0)
            bytes.insert(random() % (bytes.size() + 1), std::string(random() % 10000, 'x'));
        if (round % 5 == 1 && !bytes.empty()) bytes[random() % bytes.size()] = '\0';
        texts.push_back(bytes);
    }
    // Every pair of bytes across the start of a block; a zero byte there ends the text.
    for (const char before : "\r\n:a"_b)
        for (const char after : "\r\n:a\0"_b) {
            std::string bytes(3 * TText::kLineBlock + 7, 'a');
            for (std::size_t block = 1; block <= 3; ++block) {
                bytes[block * TText::kLineBlock - 1] = before;
                bytes[block * TText::kLineBlock] = after;
            }
            bytes[100] = '\n';
            texts.push_back(bytes);
        }
    for (const std::string& bytes : texts) {
        SCOPED_TRACE(::testing::PrintToString(bytes.substr(0, 60)));
        const TEntries expected = plain::Entries(bytes);
        for (const std::size_t threads : {1, 2, 3, 5, 8, 16})
            for (const std::size_t blocksPerSegment : {1, 64}) {
                SCOPED_TRACE(testing::Message() << threads << " threads, segments of "
                                                << blocksPerSegment << " blocks");
                TDictionary dictionary;
                AppendInSegments(dictionary, bytes, threads, blocksPerSegment);
                EXPECT_EQ(EntriesOf(dictionary), expected);
                ExpectSearchLayout(dictionary);
            }
    }
}

// A text of many blocks, in parts that each span many of them, in segments of one block or of
// many; large enough to be split in segments also on one thread.
TEST(SplitText, PartsAcrossManyBlocksAgreeWithThePlainReader) {
    std::string bytes;
    for (std::size_t length = 0; bytes.size() < (std::size_t{9} << 20) / 2;
         length = (length + 7) % 5003)
        bytes += std::string(length / 3, 'k') + (length % 2 ? ":" : "") + std::string(length, 'v') +
                 (length % 3 == 0   ? "\r\n"
                  : length % 3 == 1 ? "\r"
                                    : "\n");
    const TEntries expected = plain::Entries(bytes);
    for (const std::size_t threads : {0, 1, 3, 7}) {
        SCOPED_TRACE(threads);
        TDictionary dictionary;
        Append(dictionary, bytes, threads);
        EXPECT_EQ(EntriesOf(dictionary), expected);
        TDictionary inOneBlockSegments;
        AppendInSegments(inOneBlockSegments, bytes, threads, 1);
        EXPECT_EQ(EntriesOf(inOneBlockSegments), expected);
        ExpectSearchLayout(inOneBlockSegments);
        ExpectSearchLayout(dictionary);
        // A second text joins one split in parts.
        Append(dictionary, "z:1\r\n", threads);
        ASSERT_EQ(dictionary.Count(), expected.size() + 1);
        EXPECT_EQ(dictionary[expected.size()].Value, "1");
        ExpectSearchLayout(dictionary);
    }
}

// The whole of `bytes` read, then surveyed again on `threads`, from the start of the buffer the
// read filled, past the zero byte where the read's own survey cut the text.
TText SurveyedOn(std::string_view bytes, std::size_t threads) {
    TMemoryFile file(bytes);
    TText text = ReadText(file, kLineReaderCapacity);
    text.size = bytes.size();
    SurveyText(text, threads);
    return text;
}

// The survey of a text of many runs of blocks, one thread each, counts the same lines as on one
// thread, and cuts at the same zero byte.
TEST(SurveyText, EveryNumberOfThreadsCountsTheSameLines) {
    std::mt19937 random(9);
    const char* const breaks[] = {"\r", "\n", "\r\n"};
    std::string bytes;
    while (bytes.size() < (std::size_t{3} << 20))
        bytes += "k:v" + std::string(random() % 90, 'x') + breaks[random() % 3];
    for (const std::size_t zeroAt : {bytes.size(), bytes.size() - 5000, std::size_t{1} << 20}) {
        SCOPED_TRACE(zeroAt);
        std::string withZero = bytes;
        if (zeroAt < withZero.size()) withZero[zeroAt] = '\0';
        const TText one = SurveyedOn(withZero, 1);
        EXPECT_EQ(one.size, std::min(zeroAt, withZero.size()));
        EXPECT_EQ(one.maxLines, plain::Entries(withZero).size());
        for (const std::size_t threads : {2, 7}) {
            const TText several = SurveyedOn(withZero, threads);
            EXPECT_EQ(several.size, one.size);
            EXPECT_EQ(several.maxLines, one.maxLines);
            EXPECT_EQ(several.blockLines, one.blockLines);
        }
    }
}

// The survey checks UTF-8 in runs of 1 MiB on as many threads: characters of two to four bytes
// across every run's start, a stray or missing continuation byte there, and a zero byte that
// cuts a character, give the encoding of the text checked whole.
TEST(SurveyText, ChecksUtf8AcrossItsRunsAsTheWholeText) {
    constexpr std::size_t kRun = std::size_t{1} << 20;
    const std::string characters[] = {"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"};
    std::vector<std::string> texts;
    for (const std::string& character : characters)
        for (std::size_t shift = 0; shift < character.size(); ++shift) {
            std::string bytes(kRun - shift, 'a');
            while (bytes.size() < 3 * kRun + 10) bytes += character + "\n";
            texts.push_back(bytes);
            std::string stray = bytes;
            stray[kRun] = '\x80';  // a continuation byte where none is expected, or one too many
            texts.push_back(stray);
            std::string cut = bytes;
            cut[2 * kRun - 1] = 'a';  // a character's first byte, or its middle, replaced
            texts.push_back(cut);
            std::string zero = bytes;
            zero[2 * kRun + 1] = '\0';  // the text ends inside a character, or between two
            texts.push_back(zero);
        }
    for (const std::string& bytes : texts) {
        const std::string_view text(bytes.data(), std::min(bytes.find('\0'), bytes.size()));
        for (const std::size_t threads : {1, 3})
            EXPECT_EQ(SurveyedOn(bytes, threads).encoding, EncodingOf(text)) << threads;
    }
}

// The read fills a buffer piece by piece on one thread or several: what it wrote stays, and it
// ends at the size, where its source ends, or past the first zero byte.
TEST(ReadIntoPages, KeepsWhatWasReadUpToTheSizeTheEndOrPastAZeroByte) {
    constexpr std::size_t kRun = std::size_t{2} << 20;
    const TPageBuffer buffer((std::size_t{9} << 20) + 5);
    const std::size_t size = buffer.Size() - 1;
    struct TCase {
        const char* name;
        std::size_t available;  // bytes the source has
        std::size_t zeroAt;     // where it has a zero byte, or SIZE_MAX
    };
    const TCase cases[] = {
        {"source larger than the size", SIZE_MAX, SIZE_MAX},
        {"source as large as the size", size, SIZE_MAX},
        {"source ends inside a run", 3 * kRun + 11, SIZE_MAX},
        {"source ends at a run's end", 2 * kRun, SIZE_MAX},
        {"zero byte first", SIZE_MAX, 0},
        {"zero byte last in a run", SIZE_MAX, kRun - 1},
        {"zero byte first in a run", SIZE_MAX, kRun},
        {"zero byte in the last run", SIZE_MAX, size - 2},
    };
    for (const std::size_t threads : {1, 2, 4, 15}) {
        for (const TCase& row : cases) {
            SCOPED_TRACE(std::to_string(threads) + " threads, " + row.name);
            const auto byteAt = [&](std::size_t i) {
                return i == row.zeroAt ? '\0' : static_cast<char>(1 + (i + threads) % 251);
            };
            const std::size_t got = ReadIntoPages(
                buffer, size,
                [&](char* into, std::size_t count, std::uint64_t offset) {
                    if (offset >= row.available) return std::size_t{0};
                    // Reads that do not end at pieces' ends.
                    count = std::min<std::size_t>(
                        {count, row.available - offset, (std::size_t{1} << 20) + 7});
                    for (std::size_t i = 0; i < count; ++i) into[i] = byteAt(offset + i);
                    return count;
                },
                threads);
            if (row.zeroAt == SIZE_MAX)
                EXPECT_EQ(got, std::min(size, row.available));
            else
                EXPECT_GT(got, row.zeroAt);
            EXPECT_LE(got, size);
            std::size_t wrong = 0;
            for (std::size_t i = 0; i < got; ++i) wrong += buffer.Data()[i] != byteAt(i);
            EXPECT_EQ(wrong, 0u);
        }
    }
}

// A file that hands out its bytes a few at a time, may stop early, and may fail.
class TFakeFile {
  public:
    TFakeFile(std::string bytes, std::uint64_t size, std::size_t failAt = SIZE_MAX)
        : bytes_(std::move(bytes)), size_(size), failAt_(failAt) {}
    std::uint64_t Size() const noexcept { return size_; }
    std::size_t Reads() const noexcept { return reads_; }
    std::size_t ReadAt(char* into, std::size_t count, std::uint64_t offset) {
        ++reads_;
        if (offset >= failAt_) throw TLoadError("Cannot open file /fake");
        if (offset >= bytes_.size()) return 0;
        const std::size_t got = std::min<std::size_t>({count, bytes_.size() - offset, 3});
        std::memcpy(into, bytes_.data() + offset, got);
        return got;
    }

  private:
    std::string bytes_;
    std::uint64_t size_;
    std::size_t failAt_;
    std::atomic<std::size_t> reads_ = 0;
};

std::string TextOf(const TText& text) { return {text.buffer.Data(), text.size}; }

TEST(ReadText, ReadsInPiecesUpToTheFirstZeroByte) {
    TFakeFile file("key:value\r\nrest\0ignored"_b, 23);
    const TText text = ReadText(file, kLineReaderCapacity);
    EXPECT_EQ(TextOf(text), "key:value\r\nrest");
    EXPECT_EQ(text.maxLines, 2u);
}

TEST(ReadText, ShrinkingFileGivesTheBytesRead) {
    TFakeFile file("a:1\nb:", 1000);
    EXPECT_EQ(TextOf(ReadText(file, kLineReaderCapacity)), "a:1\nb:");
}

TEST(ReadText, GrowingFileGivesItsSizeWhenOpened) {
    TFakeFile file("a:1\nb:2\n", 4);
    EXPECT_EQ(TextOf(ReadText(file, kLineReaderCapacity)), "a:1\n");
}

TEST(ReadText, ReadFailureReachesTheCaller) {
    TFakeFile file("a:1\nb:2\n", 8, 3);
    try {
        ReadText(file, kLineReaderCapacity);
        FAIL() << "no error";
    } catch (const TLoadError& error) {
        EXPECT_STREQ(error.what(), "Cannot open file /fake");
    }
}

// The size the file has when opened decides, before a byte is read: a zero byte that would end
// the text early, or a file that shrinks, does not bring a larger one within the capacity.
TEST(ReadText, CapacityBoundsTheFileBeforeItIsRead) {
    struct TCase {
        const char* name;
        std::string bytes;
        std::uint64_t size;  // as the file tells it
        std::size_t capacity;
        bool fits;
    };
    const TCase cases[] = {
        {"text as large as the capacity", "abcde", 5, 5, true},
        {"text one byte larger", "abcdef", 6, 5, false},
        {"larger file cut short by a zero byte", "abc\0defgh"_b, 9, 5, false},
        {"zero byte just past the capacity", "abcde\0"_b, 6, 5, false},
        {"zero byte two past the capacity", "abcdef\0"_b, 7, 5, false},
        {"zero byte within the capacity", "ab\0de"_b, 5, 5, true},
        {"file that shrinks from above the capacity", "abc", 6, 5, false},
        {"file that grows from within the capacity", "abcdefgh", 5, 5, true},
        {"empty file, no capacity", "", 0, 0, true},
        {"file of a byte, no capacity", "a", 1, 0, false},
    };
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.name);
        TFakeFile file(row.bytes, row.size);
        if (row.fits) {
            const std::string read = row.bytes.substr(0, row.size);
            EXPECT_EQ(TextOf(ReadText(file, row.capacity)), read.substr(0, read.find('\0')));
        } else {
            try {
                ReadText(file, row.capacity);
                ADD_FAILURE() << "no error";
            } catch (const TLoadError& error) {
                EXPECT_STREQ(error.what(), "Text exceeds memo capacity");
            }
            EXPECT_EQ(file.Reads(), 0u);
        }
    }
}

}  // namespace

TEST(ConvertedToUtf8, IsTheSystemsConversionSurveyedAgain) {
#ifdef _WIN32
    // The test runs in code page 1252.
    const std::string_view expected = "caf\xC3\xA9\r\n\xC3\xA9t\xC3\xA9\nend";
#else
    // The test's environment names an ASCII or a UTF-8 locale, in which none of these bytes above
    // 0x7F stands for a character.
    const std::string_view expected = "caf\xEF\xBF\xBD\r\n\xEF\xBF\xBDt\xEF\xBF\xBD\nend";
#endif
    TMemoryFile file("caf\xE9\r\n\xE9t\xE9\nend");
    const TText text = ReadText(file, kLineReaderCapacity);
    ASSERT_EQ(text.encoding, TTextEncoding::CodePage);
    const TText converted = ConvertedToUtf8(text, kLineReaderCapacity);
    EXPECT_EQ(TextOf(converted), expected);
    EXPECT_EQ(converted.encoding, TTextEncoding::Utf8);
    EXPECT_EQ(converted.maxLines, 3u);
    // Converted in parts on threads, the text comes out the same.
    std::string many, manyExpected;
    for (int line = 0; line < 3000; ++line) {
        many += "caf\xE9\r\n\xE9t\xE9\nend" + std::to_string(line) + "\r";
        manyExpected += std::string(expected) + std::to_string(line) + "\r";
    }
    TMemoryFile manyFile(many);
    const TText manyText = ReadText(manyFile, kLineReaderCapacity);
    for (const std::size_t threads : {1, 2, 3, 8}) {
        const TText parts = ConvertedToUtf8(manyText, kLineReaderCapacity, threads);
        EXPECT_EQ(TextOf(parts), manyExpected) << threads << " threads";
        EXPECT_EQ(parts.maxLines, 3u * 3000) << threads << " threads";
    }
    try {
        ConvertedToUtf8(text, expected.size() - 1);
        ADD_FAILURE() << "a converted text past the capacity was taken";
    } catch (const TLoadError& error) {
        EXPECT_STREQ(error.what(), "Text exceeds memo capacity");
    }
}
