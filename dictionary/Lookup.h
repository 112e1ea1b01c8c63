// Lookup: which entries of a dictionary a search text selects.
#ifndef LUMARO_DICTIONARY_LOOKUP_H
#define LUMARO_DICTIONARY_LOOKUP_H

#include <string>
#include <string_view>
#include <vector>

#include "Dictionary.h"

// Matches in dictionary order; each item shows its entry's Key.
using TResultList = std::vector<const TKeyValue*>;

std::string AsciiUpper(std::string_view text);

TResultList ListAll(const TDictionary& dictionary);
// An empty text selects every entry.
TResultList FilterByKey(const TDictionary& dictionary, std::string_view text);
TResultList FilterByValue(const TDictionary& dictionary, std::string_view text);

#endif
