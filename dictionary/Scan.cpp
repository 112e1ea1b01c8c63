#include "internal/Scan.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <string_view>
#include <vector>

#include "internal/Processor.h"
#include "internal/ScanBuilds.h"
#include "internal/ScanKernels.h"

namespace scan {

namespace {

constinit const TScanKernels kPortableKernels = KernelsOf<TScalar>("portable");
// SSE2 is part of every x86-64 processor, and so of this file's build there.
#if defined(__SSE2__)
constinit const TScanKernels kSse2Kernels = KernelsOf<TSse2>("sse2");
#endif

// Whether the processor has what ScanAvx2.cpp, and ScanAvx2Pext.cpp, are built for.
#if defined(LUMARO_AVX2_BUILDS)
bool CanRunAvx2() { return processor::HasAvx2() && processor::HasPopcntAndBmi1(); }

bool CanRunAvx2Pext() { return CanRunAvx2() && processor::HasBmi2(); }
#endif

const TScanKernels& Fastest() {
    if (processor::HasFastPext())
        if (const TScanKernels* kernels = KernelsFor(TInstructionSet::Avx2Pext)) return *kernels;
    for (const TInstructionSet set : {TInstructionSet::Avx2, TInstructionSet::Sse2})
        if (const TScanKernels* kernels = KernelsFor(set)) return *kernels;
    return kPortableKernels;
}

// Rough frequency of each byte in dictionary text, higher for rarer bytes.
constexpr std::array<std::size_t, 256> kRarity = [] {
    constexpr std::string_view kByFrequency = " ETAOINSRHLDCUMFPGWYBV,.KXJQZ";
    std::array<std::size_t, 256> rarity{};
    for (std::size_t c = 0; c < rarity.size(); ++c) {
        const auto upper = static_cast<char>(c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c);
        rarity[c] = std::min(kByFrequency.find(upper), kByFrequency.size());
    }
    return rarity;
}();

}  // namespace

const TScanKernels* KernelsFor(TInstructionSet set) {
    switch (set) {
        case TInstructionSet::Portable:
            return &kPortableKernels;
#if defined(__SSE2__)
        case TInstructionSet::Sse2:
            return &kSse2Kernels;
#endif
#if defined(LUMARO_AVX2_BUILDS)
        case TInstructionSet::Avx2:
            return CanRunAvx2() ? &kAvx2Kernels : nullptr;
        case TInstructionSet::Avx2Pext:
            return CanRunAvx2Pext() ? &kAvx2PextKernels : nullptr;
#endif
        default:
            return nullptr;  // a build this file has not made
    }
}

const TScanKernels& Kernels() {
    static const TScanKernels& chosen = Fastest();
    return chosen;
}

TFoldedNeedle::TFoldedNeedle(std::string_view text) : value_(text), orMask_(text.size(), '\0') {
    for (std::size_t k = 0; k < text.size(); ++k) {
        const auto c = static_cast<unsigned char>(text[k]);
        const unsigned char lower = c | 0x20;
        // A letter matches in either case: compare with the 0x20 bit set on both sides.
        if (lower >= 'a' && lower <= 'z') {
            orMask_[k] = 0x20;
            value_[k] = static_cast<char>(lower);
        }
    }
    // The probes: the rarest bytes, the first of equally rare ones, in the order of the text; all
    // of a text of up to three bytes, which then needs no check of its own, and two of a longer
    // one.
    const auto rarityAt = [&](std::size_t k) { return kRarity[Bytes(value_.data())[k]]; };
    std::vector<std::size_t> order(text.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    const std::size_t probeCount = text.size() <= 3 ? text.size() : 2;
    const auto probes = order.begin() + static_cast<std::ptrdiff_t>(probeCount);
    std::partial_sort(order.begin(), probes, order.end(), [&](std::size_t a, std::size_t b) {
        return rarityAt(a) != rarityAt(b) ? rarityAt(a) > rarityAt(b) : a < b;
    });
    std::sort(order.begin(), probes);
    order.resize(3);
    view_ = {Bytes(value_.data()),
             Bytes(orMask_.data()),
             text.size(),
             {order[0], order[1], order[2]},
             probeCount};
}

}  // namespace scan
