// The scans built for instruction sets beyond the baseline, each in a file of its own, and
// which of them this processor can run. Scan.cpp chooses among them; the tests run each one.
#ifndef LUMARO_DICTIONARY_SCANBUILDS_H
#define LUMARO_DICTIONARY_SCANBUILDS_H

#include <cstddef>
#include <cstdint>

#include "Scan.h"

namespace scan {

// Whether the processor has what ScanAvx2.cpp, and ScanAvx2Pext.cpp, are built for. Either is
// false where the compiler or the target cannot build that file.
bool CanRunAvx2();
bool CanRunAvx2Pext();

// Whether pext takes a cycle or so, as on Intel's processors and on AMD's from Zen 3 on; on
// earlier AMD ones it is microcode, many times slower than the scan it would replace.
bool HasFastPext();

#if defined(LUMARO_SCAN_AVX2)
namespace avx2 {
std::size_t FindLines(const char* text, std::size_t size, const TNeedle& needle,
                      TLineCursor& cursor, std::size_t* lines, std::size_t room);
std::size_t FindEntries(const char* text, std::size_t size, const TNeedle& needle,
                        TLineCursor& cursor, const TKeyValue* entries, const TKeyValue** found,
                        std::size_t room);
std::size_t CountEither(const char* text, std::size_t size, char a, char b);
std::size_t ListAny(const char* text, std::size_t size, char a, char b, char c,
                    std::uint32_t* positions);
}  // namespace avx2

namespace avx2pext {
std::size_t FindLines(const char* text, std::size_t size, const TNeedle& needle,
                      TLineCursor& cursor, std::size_t* lines, std::size_t room);
std::size_t FindEntries(const char* text, std::size_t size, const TNeedle& needle,
                        TLineCursor& cursor, const TKeyValue* entries, const TKeyValue** found,
                        std::size_t room);
}  // namespace avx2pext
#endif

}  // namespace scan

#endif
