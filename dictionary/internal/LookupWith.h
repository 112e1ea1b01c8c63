// The lookup on a scan table of the caller's choosing, so that the tests run every one.
#ifndef LUMARO_DICTIONARY_INTERNAL_LOOKUPWITH_H
#define LUMARO_DICTIONARY_INTERNAL_LOOKUPWITH_H

#include <cstddef>
#include <string_view>

#include "Lookup.h"
#include "internal/Scan.h"

// FindInField with `kernels` in place of the table this processor runs fastest.
TResultList FindInFieldWith(const scan::TScanKernels& kernels, const TDictionary& dictionary,
                            TField field, std::string_view text, std::size_t threads = 0);

#endif
