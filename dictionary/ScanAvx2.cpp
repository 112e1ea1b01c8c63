// The scans built for AVX2; this file alone is compiled with -mavx2, and Scan.cpp hands out its
// table only on processors that have AVX2.
#include "internal/ScanBuilds.h"
#include "internal/ScanKernels.h"

namespace scan {

#if defined(LUMARO_AVX2_BUILDS)
constinit const TScanKernels kAvx2Kernels = KernelsOf<TAvx2>("avx2");
#endif

}  // namespace scan
