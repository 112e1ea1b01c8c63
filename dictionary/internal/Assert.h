// LUMARO_ASSERT: the core's preconditions, checked in debug builds and where LUMARO_ASSERTS is
// defined (the sanitize, tsan and fuzz presets), and compiled out of release builds, whose code
// stays as if they were not there. LUMARO_ASSERTS_ON says which, for code that exists only to
// be checked.
#ifndef LUMARO_DICTIONARY_INTERNAL_ASSERT_H
#define LUMARO_DICTIONARY_INTERNAL_ASSERT_H

#if defined(LUMARO_ASSERTS) || !defined(NDEBUG)
#define LUMARO_ASSERTS_ON 1
#else
#define LUMARO_ASSERTS_ON 0
#endif

#if LUMARO_ASSERTS_ON

#include <cstdio>
#include <cstdlib>

namespace lumaro {
// Internal linkage, so that a copy built for an instruction set (ScanAvx2.cpp) is never the one
// that another translation unit calls.
namespace {

[[noreturn]] inline void FailedAssert(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: assertion failed: %s\n", file, line, condition);
    std::abort();
}

}  // namespace
}  // namespace lumaro

#define LUMARO_ASSERT(condition) \
    ((condition) ? void(0) : ::lumaro::FailedAssert(#condition, __FILE__, __LINE__))

#else

#define LUMARO_ASSERT(condition) void(0)

#endif

#endif
