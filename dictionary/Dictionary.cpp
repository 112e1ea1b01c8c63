#include "Dictionary.h"

#include <algorithm>
#include <cstring>

#include "SystemFile.h"

std::unique_ptr<TDictionary> Dict1;
std::unique_ptr<TDictionary> Dict2;

namespace {

constexpr std::size_t kMaxLineLength = 4096;
constexpr std::size_t kMaxValueLength = 32000;

TKeyValue SplitAtColon(std::string_view line) {
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) return {{}, line};
    return {line.substr(0, colon), line.substr(colon + 1, kMaxValueLength)};
}

}  // namespace

void TDictionary::AppendText(std::string text) {
    text.resize(std::strlen(text.c_str()));  // the text ends at its first zero byte
    auto owned = std::make_unique<std::string>(std::move(text));
    const std::string_view rest = *owned;
    std::size_t start = 0;
    while (start < rest.size()) {
        const auto lineEnd = std::min(rest.find_first_of("\r\n", start), rest.size());
        entries_.push_back(SplitAtColon(rest.substr(start, lineEnd - start).substr(0, kMaxLineLength)));
        if (lineEnd == rest.size()) break;
        start = lineEnd + 1;
        if (rest[lineEnd] == '\r' && start < rest.size() && rest[start] == '\n') ++start;
    }
    texts_.push_back(std::move(owned));
}

void LoadDictionaryFile(std::string_view fileName, TDictionary& dictionary, std::size_t capacity) {
    const std::string path = std::string(DirectoryOf(ExecutablePath())) + std::string(fileName);
    dictionary.AppendText(ReadSharedFile(path, capacity));
}
