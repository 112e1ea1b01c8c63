// Loads any bytes as a dictionary and searches it on a number of threads and parts that the
// input chooses, however small the text: the paths a large dictionary takes on every core (the
// survey's runs, each checking UTF-8 on its own; the split into parts and their seams; the search
// over parts), checked against the plain rules. Input: a byte t (threads 1 + t % 16), a byte r
// (survey runs of 1 + r % 4 blocks), a byte n (a search text of n % 80 bytes), the text, then the
// file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include "Lookup.h"
#include "PlainRules.h"
#include "internal/LineReader.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const std::size_t threads = 1 + data[0] % 16;
    const std::size_t blocksPerRun = 1 + data[1] % 4;
    const std::string_view input(reinterpret_cast<const char*>(data) + 3, size - 3);
    const std::size_t textLength = std::min<std::size_t>(data[2] % 80, input.size());
    const std::string_view text = input.substr(0, textLength);
    const std::string_view bytes = input.substr(textLength);

    TMemoryFile file(bytes);
    TText read = ReadText(file, kLineReaderCapacity);
    SurveyText(read, threads, blocksPerRun);
    TDictionary dictionary;
    AppendText(dictionary, std::move(read), threads);

    const std::vector<plain::TEntry> expected = plain::Entries(bytes);
    Check(dictionary.Count() == expected.size());
    for (std::size_t i = 0; i < dictionary.Count(); ++i)
        Check(dictionary[i].Key == expected[i].first && dictionary[i].Value == expected[i].second);
    Check(plain::FollowsTheLayout(dictionary, true));
    const std::string_view surveyed = bytes.substr(0, std::min(bytes.find('\0'), bytes.size()));
    Check(dictionary.Encoding() ==
          (plain::IsUtf8(surveyed) ? TTextEncoding::Utf8 : TTextEncoding::CodePage));

    if (text.empty()) return 0;
    for (const TField field : {TField::Key, TField::Value})
        Check(plain::Positions(FindInField(dictionary, field, text, threads), dictionary) ==
              plain::Filter(dictionary, text, field == TField::Value));
    return 0;
}
