/*
 * Checks the dictionary searches against written-out expectations and against the simple reference
 * functions in the plain namespace. Dictionaries are read from byte strings in memory, and
 * plain::Positions turns each result into entry indices, so one comparison covers both which
 * entries were found and their order. The same search is run through the public filters, with
 * chosen numbers of threads and with chosen scan kernels, and the answers must agree. The
 * generators have fixed seeds, so a failing round comes up again on the next run.
 */
#include "Lookup.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "PlainRules.h"
#include "internal/LineReader.h"
#include "internal/LookupWith.h"
#include "internal/Parallel.h"

namespace {

using namespace std::string_literals;

// A std::string passed here keeps its NUL bytes, which the generated dictionaries can contain,
// while a plain literal ends at its first NUL.
std::unique_ptr<TDictionary> DictionaryOf(std::string_view bytes) {
    auto dictionary = std::make_unique<TDictionary>();
    TMemoryFile file(bytes);
    AppendText(*dictionary, ReadText(file, kLineReaderCapacity));
    return dictionary;
}

class Lookup : public ::testing::Test {
  protected:
    // The expected results below are indices into these lines, counted from 0: the empty key is
    // entry 5 and the two "dup" lines are entries 6 and 7. Inserting a line shifts the numbers
    // after it.
    const std::unique_ptr<TDictionary> dictionary_ = DictionaryOf(
        "ab:first\r\n"
        "AB:second\r\n"
        "xAbY:third\r\n"
        "a b:spaced\r\n"
        "\xE9t\xE9:accented \xE9\r\n"
        ":value with an empty key\r\n"
        "dup:one\r\n"
        "dup:two\r\n");
};

TEST_F(Lookup, FiltersAsTheRulesSay) {
    struct TCase {
        const char* name;
        bool byValue;
        std::string text;
        std::vector<std::size_t> found;
    };
    // A text matches anywhere in a field, with ASCII letters compared without case: "ab" finds
    // "ab", "AB" and "xAbY", but not "a b", where a space lies between. The rows that cross a line
    // break or a colon guard against matches that run from one field into the next.
    const TCase cases[] = {
        {"lower case finds every case", false, "ab", {0, 1, 2}},
        {"upper case finds the same", false, "AB", {0, 1, 2}},
        {"a space only where the field has it", false, "a b", {3}},
        {"a trailing space is not trimmed", false, "ab ", {}},
        {"a leading space is not trimmed", false, " b", {3}},
        {"bytes above 0x7F match only themselves", false, "\xE9t\xE9", {4}},
        {"accents keep their case", false, "\xC9T\xC9", {}},
        {"E does not find \xE9", false, "E", {}},
        {"longer than every key", false, "abcdefghijklmnop", {}},
        {"a key is not a value", false, "first", {}},
        {"the empty key is never found by key", false, "value", {}},
        {"the colon is in no key", false, "b:", {}},
        {"a value is found", true, "SECOND", {1}},
        {"the empty key is found by value", true, "empty key", {5}},
        {"duplicate keys: only the matching entry", true, "two", {7}},
        {"duplicate keys: each matching entry", false, "dup", {6, 7}},
        {"a line break is in no field", true, "first\r\n", {}},
        {"across the end of a value", true, "first\nAB", {}},
        {"across key and value", true, "ab:first", {}},
        {"longer than the value", true, "firstfirstfirst", {}},
    };
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.name);
        const TResultList result = row.byValue ? FilterByValue(*dictionary_, row.text)
                                               : FilterByKey(*dictionary_, row.text);
        EXPECT_EQ(plain::Positions(result, *dictionary_), row.found);
        // The same on every table of scans this processor runs, on one thread and in parts.
        const TField field = row.byValue ? TField::Value : TField::Key;
        for (const scan::TInstructionSet set : scan::kInstructionSets) {
            const scan::TScanKernels* kernels = scan::KernelsFor(set);
            // A null table means that the set cannot be used here, so how many tables are tested
            // depends on the machine.
            if (!kernels) continue;
            for (const std::size_t threads : {1, 3})
                EXPECT_EQ(plain::Positions(
                              FindInFieldWith(*kernels, *dictionary_, field, row.text, threads),
                              *dictionary_),
                          row.found)
                    << kernels->name << " on " << threads << " threads";
        }
    }
}

TEST_F(Lookup, EmptyTextListsEverything) {
    // Entry 5 is in the list even for a search by key: empty text is contained in an empty key,
    // which no longer text can be.
    const std::vector<std::size_t> all = {0, 1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(plain::Positions(ListAll(*dictionary_), *dictionary_), all);
    EXPECT_EQ(plain::Positions(FilterByKey(*dictionary_, ""), *dictionary_), all);
    EXPECT_EQ(plain::Positions(FilterByValue(*dictionary_, ""), *dictionary_), all);
    EXPECT_EQ(ListAll(*dictionary_)[5]->Key, "");
}

// The list of every entry is the dictionary's own entries, not copies of them, and equals the
// same entries held as a search's matches, and no other list.
TEST_F(Lookup, TheListOfEveryEntryRefersToTheDictionarysEntries) {
    const TResultList all = ListAll(*dictionary_);
    ASSERT_EQ(all.size(), dictionary_->Count());
    TMatchList copied;
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i], &(*dictionary_)[i]);
        copied.push_back(&(*dictionary_)[i]);
    }
    EXPECT_TRUE(all == TResultList(copied));
    TMatchList reordered = copied;
    std::swap(reordered[0], reordered[1]);
    const TMatchList shorter(copied.begin(), copied.end() - 1);
    // Each list breaks equality in its own way: the reordered one has the right size but the wrong
    // order, the shorter one agrees up to its last entry, and the empty one has no entry to differ
    // in.
    for (const TMatchList& other : {reordered, shorter, TMatchList{}})
        EXPECT_FALSE(all == TResultList(other));
}

// Parts of every size down to single entries and empty parts, in dictionaries whose values were
// themselves split in parts: each number of threads finds what the plain rule finds, in order.
TEST(FindInField, EveryNumberOfThreadsFindsTheSameEntriesInOrder) {
    std::mt19937 random(3);
    for (int round = 0; round < 60; ++round) {
        std::string bytes;
        // The literal has eight characters before its terminating NUL, so the index 0 to 7 never
        // picks the NUL. With so few characters, line breaks and colons come often and many fields
        // are short or empty.
        for (std::size_t n = random() % 2000; n > 0; --n) bytes += "\r\n:aAbe "[random() % 8];
        TDictionary dictionary;
        TMemoryFile file(bytes);
        // The last argument runs through 1, 2, 3 and 4 as the rounds go on, so the searches meet
        // dictionaries put together in each of these ways.
        AppendText(dictionary, ReadText(file, kLineReaderCapacity), 1 + round % 4);
        // The s suffix keeps the length of each text. Without it "\0a" would end at its NUL and
        // become the empty text, which finds every entry instead of none.
        for (const std::string& text : {"a"s, "b"s, "AB"s, "e a"s, "ab:"s, "ba\r"s, "\0a"s}) {
            SCOPED_TRACE(::testing::Message() << "round " << round << " text " << text);
            // The expected positions do not depend on the number of threads, so they are worked
            // out once for each text.
            const auto byKey = plain::Filter(dictionary, text, false);
            const auto byValue = plain::Filter(dictionary, text, true);
            for (const std::size_t threads : {1, 2, 3, 7, 16, 64}) {
                SCOPED_TRACE(threads);
                EXPECT_EQ(plain::Positions(FindInField(dictionary, TField::Key, text, threads),
                                           dictionary),
                          byKey);
                EXPECT_EQ(plain::Positions(FindInField(dictionary, TField::Value, text, threads),
                                           dictionary),
                          byValue);
            }
        }
    }
}

TEST(SearchParts, CoverTheFieldsInOrder) {
    // The values are "1", "22" and "333". Joining the parts must give back exactly the stored
    // values, so a byte lost or repeated where two parts meet would show. Five parts are more than
    // the three entries can fill, yet the count asked for is still reported.
    auto dictionary = DictionaryOf("a:1\nbb:22\nccc:333\n");
    for (const std::size_t threads : {1, 2, 5}) {
        const TSearchParts parts = SearchParts(*dictionary, TField::Value, threads);
        EXPECT_EQ(parts.threads, threads);
        std::string joined;
        for (const std::string_view part : parts.parts) joined += part;
        EXPECT_EQ(joined, dictionary->Values());
    }
}

TEST(LookupOnAnEmptyDictionary, FindsNothing) {
    const TDictionary empty;
    EXPECT_TRUE(ListAll(empty).empty());
    EXPECT_TRUE(FilterByKey(empty, "a").empty());
    // Empty text, which otherwise lists everything, has nothing to list here.
    EXPECT_TRUE(FilterByValue(empty, "").empty());
}

TEST(AsciiUpper, FoldsOnlyAsciiLetters) {
    std::string all;
    // Holds each byte from 1 to 255 once, so position i has byte i + 1.
    for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
    const std::string upper = AsciiUpper(all);
    ASSERT_EQ(upper.size(), all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto c = static_cast<unsigned char>(all[i]);
        // Lower case lies 32 above upper case in ASCII: 'a' is 97 and 'A' is 65. The casts to
        // unsigned char matter where char is signed, as bytes from 0x80 up would otherwise compare
        // as negative numbers.
        EXPECT_EQ(static_cast<unsigned char>(upper[i]), c >= 'a' && c <= 'z' ? c - 32 : c) << i;
    }
}

// Random dictionaries over a small alphabet, so that matches, colons and line breaks crowd each
// other; texts are cut from the file itself, so they also run across colons and line breaks.
TEST(LookupAgreesWithThePlainRule, OnGeneratedDictionaries) {
    std::mt19937 random(20240611);
    // 0x7F and 0x80 stand on either side of the end of ASCII. 0xE9 and 0xC9 differ by 32 just as a
    // letter's two cases do, so folding that reaches beyond ASCII would wrongly match one with the
    // other.
    const std::string alphabet = "aAbBzZ: \r\n\xE9\xC9\x7F\x80-";
    for (int round = 0; round < 300; ++round) {
        std::string bytes;
        // The first 200 rounds stay below 300 bytes and may be empty, and the other 100 go up to
        // 4999.
        const std::size_t size = random() % (round < 200 ? 300 : 5000);
        for (std::size_t i = 0; i < size; ++i) {
            // About one byte in eight is drawn from all 256 values, NUL included, and the rest
            // come from the alphabet.
            bytes += random() % 8 == 0 ? static_cast<char>(random() % 256)
                                       : alphabet[random() % alphabet.size()];
        }
        const std::unique_ptr<TDictionary> dictionary = DictionaryOf(bytes);
        for (int search = 0; search < 20; ++search) {
            std::string text;
            // Even searches cut their text from the bytes, so that many of them have something to
            // find. The check for empty bytes also prevents a remainder by zero in the next line.
            if (search % 2 == 0 && !bytes.empty()) {
                // The start is inside the bytes, so at least one byte is taken. substr stops at
                // the end, so a text may be shorter than the length drawn.
                text = bytes.substr(random() % bytes.size(), 1 + random() % 70);
                // Upper-casing half of the cut texts makes the search find fields whose case
                // differs from the text.
                if (random() % 2) text = plain::Upper(text);
            } else {
                for (std::size_t i = 0, n = 1 + random() % 4; i < n; ++i)
                    text += alphabet[random() % alphabet.size()];
            }
            SCOPED_TRACE(::testing::Message()
                         << "round " << round << " text " << ::testing::PrintToString(text));
            EXPECT_EQ(plain::Positions(FilterByKey(*dictionary, text), *dictionary),
                      plain::Filter(*dictionary, text, false));
            EXPECT_EQ(plain::Positions(FilterByValue(*dictionary, text), *dictionary),
                      plain::Filter(*dictionary, text, true));
        }
    }
}

// A dictionary large enough that its load and its search each take every core, as they choose
// for themselves: what ThreadSanitizer (the tsan preset) watches, and what the plain rules
// check. Lines of every length, CR LF and LF, and two-byte characters on the seams of parts.
TEST(OnEveryCore, ALargeDictionaryLoadsAndIsSearchedAsThePlainRulesSay) {
    std::mt19937 random(23);
    const std::string words[] = {"ab", "quartz", "the", "\xC3\xA9t\xC3\xA9", "x", "vorpal", "AB"};
    std::string bytes;
    // 24 MiB, or 25165824 bytes. The check on SearchParts below expects a thread for every core,
    // so a smaller size may fail it if the search then settles for fewer.
    while (bytes.size() < (std::size_t{24} << 20)) {
        // No word at all is possible too, which gives an empty key. Words in a key follow each
        // other directly, while in a value each is followed by a space.
        for (std::size_t n = random() % 4; n-- > 0;) bytes += words[random() % std::size(words)];
        bytes += ':';
        for (std::size_t n = random() % 40; n-- > 0;)
            bytes += words[random() % std::size(words)] + ' ';
        bytes += random() % 2 ? "\r\n" : "\n";
    }
    const std::unique_ptr<TDictionary> dictionary = DictionaryOf(bytes);
    const std::vector<plain::TEntry> expected = plain::Entries(bytes);
    // Stops the test when the counts differ, as the loop below reads both lists by the same index.
    ASSERT_EQ(dictionary->Count(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // ASSERT ends the test at the first entry that differs, where EXPECT could print a message
        // for each of a very large number of entries.
        ASSERT_EQ((*dictionary)[i].Key, expected[i].first) << i;
        ASSERT_EQ((*dictionary)[i].Value, expected[i].second) << i;
    }
    EXPECT_EQ(dictionary->Encoding(), TTextEncoding::Utf8);
    // No number of threads is passed, so this shows what the search chooses by itself.
    EXPECT_EQ(SearchParts(*dictionary, TField::Value).threads, parallel::CoreCount());
    // "QUARTZ" needs case folding. The text with a space can occur only in values, as keys have no
    // spaces, and "vorpalx" only in keys, where "vorpal" and "x" can stand side by side.
    for (const std::string text : {"e", "QUARTZ", "\xC3\xA9t\xC3\xA9 ab", "vorpalx"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(plain::Positions(FilterByKey(*dictionary, text), *dictionary),
                  plain::Filter(*dictionary, text, false));
        EXPECT_EQ(plain::Positions(FilterByValue(*dictionary, text), *dictionary),
                  plain::Filter(*dictionary, text, true));
    }
}

}  // namespace
