// The program's two dictionaries, and the lookups the window makes by the selector's index.
#ifndef LUMARO_WINDOW_INTERNAL_DICTIONARIES_H
#define LUMARO_WINDOW_INTERNAL_DICTIONARIES_H

#include <memory>
#include <string_view>

#include "Lookup.h"

// Created by the window at start-up and released when it is destroyed.
extern std::unique_ptr<TDictionary> Dict1;
extern std::unique_ptr<TDictionary> Dict2;

// 0 is Dict1, 1 is Dict2; any other index, or a dictionary not created, selects nothing.
const TDictionary* DictionaryAt(int index);

// The lookups of Lookup.h on DictionaryAt(index); with no dictionary there, an empty list.
TResultList ListAll(int index);
TResultList FilterByKey(int index, std::string_view text);
TResultList FilterByValue(int index, std::string_view text);

#endif
