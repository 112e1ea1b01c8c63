#include "Lookup.h"

namespace {

template <typename Field>
TResultList Filter(int index, std::string_view text, Field field) {
    TResultList result;
    const TDictionary* dictionary = DictionaryAt(index);
    if (!dictionary) return result;
    const std::string needle = AsciiUpper(text);
    for (const TKeyValue& entry : dictionary->Entries())
        if (AsciiUpper(entry.*field).find(needle) != std::string::npos) result.push_back(&entry);
    return result;
}

}  // namespace

const TDictionary* DictionaryAt(int index) {
    if (index == 0) return Dict1.get();
    if (index == 1) return Dict2.get();
    return nullptr;
}

std::string AsciiUpper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
    return upper;
}

TResultList ListAll(int index) { return Filter(index, {}, &TKeyValue::Key); }

TResultList FilterByKey(int index, std::string_view text) {
    return Filter(index, text, &TKeyValue::Key);
}

TResultList FilterByValue(int index, std::string_view text) {
    return Filter(index, text, &TKeyValue::Value);
}
