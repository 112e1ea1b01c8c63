#include "StartupTimeline.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

void MarkStartupStep(const char* step) noexcept {
    // Looked up once: the key list marks each of its paints.
    static const bool asked = std::getenv("LUMARO_STARTUP_TIMELINE") != nullptr;
    if (!asked) return;
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::fprintf(stderr, "lumaro-startup: %s %lld\n", step,
                 static_cast<long long>(std::chrono::nanoseconds(now).count()));
}
