#include "Dictionary.h"

#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "LineReader.h"
#include "SystemFile.h"

namespace {

std::string_view Moved(std::string_view view, const char* from, const char* to) {
    return {to + (view.data() - from), view.size()};
}

}  // namespace

void TDictionary::AppendText(TText text, std::size_t threads) {
    if (text.maxLines > SIZE_MAX / sizeof(TKeyValue) - count_) throw std::bad_alloc();
    const TTextEncoding encoding = text.encoding;
    TSplitText split = SplitText(std::move(text), threads);
    TPageBuffer values = std::move(split.values);
    TPageBuffer keys = std::move(split.keys);
    TPageBuffer entries = std::move(split.entries);
    std::size_t count = split.count;
    std::size_t valuesSize = split.valuesSize;
    std::size_t keysSize = split.keysSize;
    if (count_ != 0) {
        // One buffer per dictionary: a second text joins the first, and every entry moves along.
        TPageBuffer all((count_ + count) * sizeof(TKeyValue));
        TPageBuffer joinedValues(valuesSize_ + valuesSize);
        TPageBuffer joinedKeys(keysSize_ + keysSize);
        std::memcpy(joinedValues.Data(), values_.Data(), valuesSize_);
        std::memcpy(joinedValues.Data() + valuesSize_, values.Data(), valuesSize);
        std::memcpy(joinedKeys.Data(), keys_.Data(), keysSize_);
        std::memcpy(joinedKeys.Data() + keysSize_, keys.Data(), keysSize);
        TKeyValue* out = EntriesIn(all);
        for (const TKeyValue& entry : Entries())
            std::construct_at(out++,
                              TKeyValue{Moved(entry.Key, keys_.Data(), joinedKeys.Data()),
                                        Moved(entry.Value, values_.Data(), joinedValues.Data())});
        for (std::size_t i = 0; i < count; ++i) {
            const TKeyValue& entry = EntriesIn(entries)[i];
            std::construct_at(
                out++,
                TKeyValue{Moved(entry.Key, keys.Data(), joinedKeys.Data() + keysSize_),
                          Moved(entry.Value, values.Data(), joinedValues.Data() + valuesSize_)});
        }
        count += count_;
        valuesSize += valuesSize_;
        keysSize += keysSize_;
        entries = std::move(all);
        values = std::move(joinedValues);
        keys = std::move(joinedKeys);
    }
    values_ = std::move(values);
    valuesSize_ = valuesSize;
    keys_ = std::move(keys);
    keysSize_ = keysSize;
    entries_ = std::move(entries);
    count_ = count;
    if (encoding != TTextEncoding::Utf8) encoding_ = encoding;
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
    // In a code page of two-byte characters a byte search would match inside them, and the fold
    // would change their second bytes; in UTF-8 it matches whole characters only.
    if (text.encoding == TTextEncoding::CodePage && CodePageHasTwoByteCharacters())
        text = ConvertedToUtf8(text, capacity);
    try {
        dictionary.AppendText(std::move(text));
    } catch (const std::bad_alloc&) {
        throw TLoadError(std::string(kCapacityError));
    }
}
