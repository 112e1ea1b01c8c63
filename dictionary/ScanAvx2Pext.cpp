// The line scans built for AVX2 with BMI2; this file alone is compiled with -mbmi2, and Scan.cpp
// calls it only on processors whose pext is fast.
#include "ScanBuilds.h"
#include "ScanKernels.h"

#if defined(__AVX2__) && defined(__BMI2__)

namespace scan::avx2pext {

std::size_t FindLines(const char* text, std::size_t size, const TNeedle& needle,
                      TLineCursor& cursor, std::size_t* lines, std::size_t room) {
    return FindLinesWith<TAvx2Pext>(reinterpret_cast<const unsigned char*>(text), size, needle,
                                    cursor, lines, room);
}

std::size_t FindEntries(const char* text, std::size_t size, const TNeedle& needle,
                        TLineCursor& cursor, const TKeyValue* entries, const TKeyValue** found,
                        std::size_t room) {
    return FindLinesWith<TAvx2Pext>(reinterpret_cast<const unsigned char*>(text), size, needle,
                                    cursor, entries, found, room);
}

}  // namespace scan::avx2pext

#endif
