// The scans built for AVX2 with BMI2; this file alone is compiled with -mbmi2, and Scan.cpp
// hands out its table only on processors that have it, and chooses it only where pext is fast.
#include "internal/ScanBuilds.h"
#include "internal/ScanKernels.h"

namespace scan {

#if defined(LUMARO_AVX2_BUILDS)
constinit const TScanKernels kAvx2PextKernels = KernelsOf<TAvx2Pext>("avx2+pext");
#endif

}  // namespace scan
