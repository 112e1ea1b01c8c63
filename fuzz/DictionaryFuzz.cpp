// Loads any bytes as a dictionary file and searches it, checking the result against the plain
// rules: the entries the plain line reader makes, the layout the search relies on, and the
// entries a fold-and-find scan selects. Every build of the scans this processor can run is
// checked the same way on each input, not only the one the lookup chooses. Input: one byte n,
// a search text of n % 80 bytes, then the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "AllLines.h"
#include "Lookup.h"
#include "PlainRules.h"
#include "TextEncoding.h"
#include "internal/LineReader.h"
#include "internal/Scan.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

// The lines of `fields` that hold `text`, by each of the table's line scans.
void CheckLineScans(const scan::TScanKernels& kernels, const TDictionary& dictionary,
                    std::string_view fields, std::string_view text,
                    const std::vector<std::size_t>& expected) {
    const scanned::TFoundLines found =
        scanned::AllLines(kernels, fields, text, dictionary.Entries().data());
    Check(found.lines == expected && found.entries == expected);
}

// The loader's byte scans, by the table, against counting one byte at a time.
void CheckByteScans(const scan::TScanKernels& kernels, std::string_view bytes) {
    // The last byte is only looked at, as the one after the bytes counted.
    std::size_t breaks = 0;
    std::vector<std::uint32_t> expected;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i + 1 < bytes.size())
            breaks += bytes[i] == '\n' || (bytes[i] == '\r' && bytes[i + 1] != '\n');
        if (bytes[i] == '\r' || bytes[i] == '\n' || bytes[i] == ':')
            expected.push_back(static_cast<std::uint32_t>(i));
    }
    Check(bytes.empty() || kernels.countBreaks(bytes.data(), bytes.size() - 1) == breaks);
    std::vector<std::uint32_t> positions(bytes.size());
    positions.resize(
        kernels.listAny(bytes.data(), bytes.size(), '\r', '\n', ':', positions.data()));
    Check(positions == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t textLength = std::min<std::size_t>(data[0] % 80, size - 1);
    const std::string_view text = input.substr(1, textLength);
    const std::string_view bytes = input.substr(1 + textLength);

    TDictionary dictionary;
    TMemoryFile file(bytes);
    AppendText(dictionary, ReadText(file, kLineReaderCapacity));

    // The entries are the plain reader's, and each is a view into the layout the search reads:
    // keys and values in entry order, each ended by a line feed that neither holds.
    const std::vector<plain::TEntry> expected = plain::Entries(bytes);
    Check(dictionary.Count() == expected.size());
    for (std::size_t i = 0; i < dictionary.Count(); ++i)
        Check(dictionary[i].Key == expected[i].first && dictionary[i].Value == expected[i].second);
    Check(plain::FollowsTheLayout(dictionary, false));

    // The fast search selects what the plain rule selects.
    if (text.empty()) {
        Check(FilterByKey(dictionary, text).size() == dictionary.Count());
    } else {
        Check(plain::Positions(FilterByKey(dictionary, text), dictionary) ==
              plain::Filter(dictionary, text, false));
        Check(plain::Positions(FilterByValue(dictionary, text), dictionary) ==
              plain::Filter(dictionary, text, true));
    }

    // The text is UTF-8 exactly when the definition says so, for each build of the check, however
    // the text is split into pieces.
    const std::string_view read = bytes.substr(0, std::min(bytes.find('\0'), bytes.size()));
    const bool utf8 = plain::IsUtf8(read);
    Check(dictionary.Encoding() == (utf8 ? TTextEncoding::Utf8 : TTextEncoding::CodePage));
    for (const bool portable : {false, true}) {
        TUtf8Check check(portable);
        const std::size_t split = std::min<std::size_t>(textLength * 7, read.size());
        check.Take(read.data(), split);
        check.Take(read.data() + split, read.size() - split);
        Check(check.Valid() == utf8);
    }

    // Each build of the scans, on its own, finds and counts what the plain rules do.
    const bool searchable = !text.empty() && text.find('\n') == std::string_view::npos;
    const std::vector<std::size_t> byKey =
        searchable ? plain::Filter(dictionary, text, false) : std::vector<std::size_t>{};
    const std::vector<std::size_t> byValue =
        searchable ? plain::Filter(dictionary, text, true) : std::vector<std::size_t>{};
    for (const scan::TInstructionSet set : scan::kInstructionSets) {
        const scan::TScanKernels* kernels = scan::KernelsFor(set);
        if (!kernels) continue;
        CheckByteScans(*kernels, bytes);
        if (!searchable) continue;
        CheckLineScans(*kernels, dictionary, dictionary.Keys(), text, byKey);
        CheckLineScans(*kernels, dictionary, dictionary.Values(), text, byValue);
    }
    return 0;
}
