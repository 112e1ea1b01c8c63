// The tables of the scans built for instruction sets beyond the baseline, each in a file of its
// own compiled for that set. Scan.cpp hands them out on processors that can run them.
#ifndef LUMARO_DICTIONARY_INTERNAL_SCANBUILDS_H
#define LUMARO_DICTIONARY_INTERNAL_SCANBUILDS_H

#include "internal/Scan.h"

namespace scan {

#if defined(LUMARO_AVX2_BUILDS)
extern const TScanKernels kAvx2Kernels;      // ScanAvx2.cpp: AVX2, POPCNT, BMI1
extern const TScanKernels kAvx2PextKernels;  // ScanAvx2Pext.cpp: those and BMI2
#endif

}  // namespace scan

#endif
