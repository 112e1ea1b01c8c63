/*
 * Sends each lookup by selector index through DictionaryAt to the dictionary it picks.
 */
#include "Dictionaries.h"

// Result lists point at entries held here, so drop them before resetting either dictionary.
std::unique_ptr<TDictionary> Dict1;
std::unique_ptr<TDictionary> Dict2;

const TDictionary* DictionaryAt(int index) {
    if (index == 0) return Dict1.get();
    if (index == 1) return Dict2.get();
    return nullptr;
}

TResultList ListAll(int index) {
    const TDictionary* dictionary = DictionaryAt(index);
    // `*dictionary` selects the overload that takes a TDictionary; passing `index` would recurse
    // without end.
    return dictionary ? ListAll(*dictionary) : TResultList{};
}

TResultList FilterByKey(int index, std::string_view text) {
    const TDictionary* dictionary = DictionaryAt(index);
    return dictionary ? FilterByKey(*dictionary, text) : TResultList{};
}

TResultList FilterByValue(int index, std::string_view text) {
    const TDictionary* dictionary = DictionaryAt(index);
    return dictionary ? FilterByValue(*dictionary, text) : TResultList{};
}
