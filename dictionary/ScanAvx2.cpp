// The scans built for AVX2; this file alone is compiled with -mavx2, and Scan.cpp calls it only
// on processors that have AVX2.
#include "ScanBuilds.h"
#include "ScanKernels.h"

#if defined(__AVX2__)

namespace scan::avx2 {

std::size_t FindLines(const char* text, std::size_t size, const TNeedle& needle,
                      TLineCursor& cursor, std::size_t* lines, std::size_t room) {
    return FindLinesWith<TAvx2>(reinterpret_cast<const unsigned char*>(text), size, needle, cursor,
                                lines, room);
}

std::size_t FindEntries(const char* text, std::size_t size, const TNeedle& needle,
                        TLineCursor& cursor, const TKeyValue* entries, const TKeyValue** found,
                        std::size_t room) {
    return FindLinesWith<TAvx2>(reinterpret_cast<const unsigned char*>(text), size, needle, cursor,
                                entries, found, room);
}

std::size_t CountEither(const char* text, std::size_t size, char a, char b) {
    return CountEitherWith<TAvx2>(reinterpret_cast<const unsigned char*>(text), size,
                                  static_cast<unsigned char>(a), static_cast<unsigned char>(b));
}

std::size_t ListAny(const char* text, std::size_t size, char a, char b, char c,
                    std::uint32_t* positions) {
    return ListAnyWith<TAvx2>(reinterpret_cast<const unsigned char*>(text), size,
                              static_cast<unsigned char>(a), static_cast<unsigned char>(b),
                              static_cast<unsigned char>(c), positions);
}

}  // namespace scan::avx2

#endif
