// Deterministic dictionary text for the benchmarks.
#ifndef LUMARO_BENCH_DICTIONARY_DICTIONARYMAKER_H
#define LUMARO_BENCH_DICTIONARY_DICTIONARYMAKER_H

#include <cstddef>
#include <cstdint>
#include <string>

// `entries` lines "key:value" ending in CR LF: keys of 5 to 20 bytes, values of 50 to 500,
// words in a skewed frequency like a real dictionary's, some of them UTF-8 with bytes above
// 0x7F. The same arguments give the same bytes on every platform.
std::string MakeDictionaryText(std::size_t entries, std::uint64_t seed = 1);

#endif
