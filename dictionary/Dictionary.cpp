#include "Dictionary.h"

#include <cstring>
#include <string>
#include <utility>

#include "LineReader.h"
#include "SystemFile.h"

std::unique_ptr<TDictionary> Dict1;
std::unique_ptr<TDictionary> Dict2;

namespace {

TKeyValue* EntriesIn(const TPageBuffer& buffer) {
    return reinterpret_cast<TKeyValue*>(buffer.Data());
}

std::string_view Moved(std::string_view view, const char* from, const char* to) {
    return {to + (view.data() - from), view.size()};
}

}  // namespace

void TDictionary::AppendText(TText text) {
    if (text.maxLines > SIZE_MAX / sizeof(TKeyValue) - count_) throw std::bad_alloc();
    TPageBuffer entries(text.maxLines * sizeof(TKeyValue));
    std::size_t added =
        SplitLines(text.buffer.Data(), text.size, EntriesIn(entries), text.maxLines);
    if (count_ != 0) {
        // One buffer per dictionary: a second text joins the first, and every entry moves along.
        TText joined{TPageBuffer(textSize_ + text.size), textSize_ + text.size, count_ + added};
        std::memcpy(joined.buffer.Data(), text_.Data(), textSize_);
        std::memcpy(joined.buffer.Data() + textSize_, text.buffer.Data(), text.size);
        TPageBuffer all((count_ + added) * sizeof(TKeyValue));
        TKeyValue* out = EntriesIn(all);
        const auto move = [&](const TKeyValue& entry, const char* from, const char* to) {
            std::construct_at(out++,
                              TKeyValue{Moved(entry.Key, from, to), Moved(entry.Value, from, to)});
        };
        for (const TKeyValue& entry : Entries()) move(entry, text_.Data(), joined.buffer.Data());
        for (std::size_t i = 0; i < added; ++i)
            move(EntriesIn(entries)[i], text.buffer.Data(), joined.buffer.Data() + textSize_);
        added += count_;
        text = std::move(joined);
        entries = std::move(all);
    }
    // The keys again, packed, so that a key search reads only them.
    const std::span<const TKeyValue> appended(EntriesIn(entries), added);
    std::size_t keysSize = added;
    for (const TKeyValue& entry : appended) keysSize += entry.Key.size();
    TPageBuffer keys(keysSize);
    TPageBuffer keyStarts((added + 1) * sizeof(std::uint64_t));
    auto* starts = reinterpret_cast<std::uint64_t*>(keyStarts.Data());
    std::size_t at = 0;
    for (std::size_t i = 0; i < added; ++i) {
        starts[i] = at;
        std::memcpy(keys.Data() + at, appended[i].Key.data(), appended[i].Key.size());
        at += appended[i].Key.size();
        keys.Data()[at++] = '\n';
    }
    starts[added] = at;

    text_ = std::move(text.buffer);
    textSize_ = text.size;
    entries_ = std::move(entries);
    count_ = added;
    keys_ = std::move(keys);
    keysSize_ = keysSize;
    keyStarts_ = std::move(keyStarts);
}

void LoadDictionaryFile(std::string_view fileName, TDictionary& dictionary, std::size_t capacity) {
    const std::string executable = ExecutablePath();
    const std::string path = std::string(DirectoryOf(executable)) + std::string(fileName);
    // Without the executable's directory the name alone would be looked up in the current
    // directory, which plays no part here.
    if (DirectoryOf(executable).empty()) throw TLoadError("Cannot open file " + path);
    TText text;
    {
        TSharedFile file(path);
        text = ReadText(file, capacity);
    }
    try {
        dictionary.AppendText(std::move(text));
    } catch (const std::bad_alloc&) {
        throw TLoadError(std::string(kCapacityError));
    }
}
