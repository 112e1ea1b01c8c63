#include "Dictionary.h"

#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "internal/LineReader.h"
#include "internal/SystemFile.h"

namespace {

std::string_view Moved(std::string_view view, const char* from, const char* to) {
    return {to + (view.data() - from), view.size()};
}

}  // namespace

void TDictionary::Append(TEntryBuffers more, TTextEncoding encoding) {
    if (buffers_.count != 0) {
        // One buffer per dictionary: a second text joins the first, and every entry moves along.
        const TEntryBuffers& first = buffers_;
        TEntryBuffers joined;
        joined.count = first.count + more.count;
        joined.valuesSize = first.valuesSize + more.valuesSize;
        joined.keysSize = first.keysSize + more.keysSize;
        joined.entries = TPageBuffer(joined.count * sizeof(TKeyValue));
        joined.values = TPageBuffer(joined.valuesSize);
        joined.keys = TPageBuffer(joined.keysSize);
        std::memcpy(joined.values.Data(), first.values.Data(), first.valuesSize);
        std::memcpy(joined.values.Data() + first.valuesSize, more.values.Data(), more.valuesSize);
        std::memcpy(joined.keys.Data(), first.keys.Data(), first.keysSize);
        std::memcpy(joined.keys.Data() + first.keysSize, more.keys.Data(), more.keysSize);
        TKeyValue* out = EntriesIn(joined.entries);
        for (const TKeyValue& entry : Entries())
            std::construct_at(
                out++, TKeyValue{Moved(entry.Key, first.keys.Data(), joined.keys.Data()),
                                 Moved(entry.Value, first.values.Data(), joined.values.Data())});
        for (std::size_t i = 0; i < more.count; ++i) {
            const TKeyValue& entry = EntriesIn(more.entries)[i];
            std::construct_at(out++, TKeyValue{Moved(entry.Key, more.keys.Data(),
                                                     joined.keys.Data() + first.keysSize),
                                               Moved(entry.Value, more.values.Data(),
                                                     joined.values.Data() + first.valuesSize)});
        }
        more = std::move(joined);
    }
    buffers_ = std::move(more);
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
        AppendText(dictionary, std::move(text));
    } catch (const std::bad_alloc&) {
        throw TLoadError(std::string(kCapacityError));
    }
}
