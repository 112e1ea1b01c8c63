// Work spread over the processor's cores inside one call: the caller waits until every part is
// done, so that to its own caller the call is as synchronous as a loop.
#ifndef LUMARO_DICTIONARY_INTERNAL_PARALLEL_H
#define LUMARO_DICTIONARY_INTERNAL_PARALLEL_H

#include <cstddef>

#include "internal/FunctionRef.h"

namespace parallel {

// The threads a call may use: the processor's cores as the system reports them, at least 1.
std::size_t CoreCount() noexcept;

// A callable taking a part number.
using TPartRef = TFunctionRef<void(std::size_t)>;

// Calls part(i) once for each i in [0, parts), on up to `threads` threads, the caller's among
// them, taking the parts in order as threads come free; returns when every call has returned.
// The threads are made at the first call that needs them and wait, blocked, between calls.
// Calls from several threads at once take turns.
// `part` must not throw, and must never call ForEachPart itself: the pool runs one call at a
// time, so a part's own call would wait for the call it is part of, for ever. Debug and
// sanitizer builds stop at such a call (LUMARO_ASSERT).
void ForEachPart(std::size_t parts, std::size_t threads, TPartRef part);

}  // namespace parallel

#endif
