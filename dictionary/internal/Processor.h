// What the processor this program runs on can do: the builds of the scans and of the UTF-8 check
// beyond the baseline ask here before they are chosen. All false on processors other than x86.
#ifndef LUMARO_DICTIONARY_INTERNAL_PROCESSOR_H
#define LUMARO_DICTIONARY_INTERNAL_PROCESSOR_H

namespace processor {

bool HasAvx2() noexcept;
// POPCNT and BMI1, the bit instructions of every processor with AVX2.
bool HasPopcntAndBmi1() noexcept;
bool HasBmi2() noexcept;
// Whether pext takes a cycle or so, as on Intel's processors and on AMD's from Zen 3 on; on
// earlier AMD ones it is microcode, many times slower than the scan it would replace.
bool HasFastPext() noexcept;

}  // namespace processor

#endif
