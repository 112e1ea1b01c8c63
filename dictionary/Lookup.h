// Lookup: which entries of a dictionary a search text selects.
#ifndef LUMARO_DICTIONARY_LOOKUP_H
#define LUMARO_DICTIONARY_LOOKUP_H

#include <string>
#include <string_view>
#include <vector>

#include "Dictionary.h"

// Matches in dictionary order; each item shows its entry's Key.
using TResultList = std::vector<const TKeyValue*>;

// 0 is Dict1, 1 is Dict2; any other index selects nothing.
const TDictionary* DictionaryAt(int index);

std::string AsciiUpper(std::string_view text);

TResultList ListAll(int index);
// An empty text selects every entry.
TResultList FilterByKey(int index, std::string_view text);
TResultList FilterByValue(int index, std::string_view text);

#endif
