// The UTF-8 check built for instruction sets beyond the baseline, each in a file of its own
// compiled for that set. TextEncoding.cpp runs it on processors that can.
#ifndef LUMARO_DICTIONARY_TEXTENCODINGBUILDS_H
#define LUMARO_DICTIONARY_TEXTENCODINGBUILDS_H

#include <cstddef>

#if defined(LUMARO_SCAN_AVX2)
// TextEncodingAvx2.cpp: whether text[0, size) is valid UTF-8 with no character left unfinished.
bool IsUtf8Avx2(const char* text, std::size_t size);
#endif

#endif
