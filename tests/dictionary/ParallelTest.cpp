#include "internal/Parallel.h"
#include "internal/Assert.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

TEST(ForEachPart, RunsEveryPartExactlyOnceOnAnyNumberOfThreads) {
    // Fewer parts than threads, as many, and many more; one thread, and more than the cores.
    for (const std::size_t threads : {0, 1, 2, 3, 8, 16, 64}) {
        for (const std::size_t parts : {0, 1, 2, 5, 8, 1000}) {
            SCOPED_TRACE(::testing::Message() << threads << " threads, " << parts << " parts");
            std::vector<std::atomic<int>> runs(parts);
            parallel::ForEachPart(parts, threads, [&](std::size_t part) { ++runs[part]; });
            for (std::size_t part = 0; part < parts; ++part) EXPECT_EQ(runs[part], 1) << part;
        }
    }
}

// Every part waits until all of them have started, so the call returns only if each of its
// threads took a part at the same time, the caller's among them: a pool that runs the parts on
// fewer threads than it was asked for fails here, after a timeout, instead of hanging.
TEST(ForEachPart, HelpersTakePartsBesideTheCaller) {
    for (const std::size_t threads : {2, 3, 8, 16}) {
        SCOPED_TRACE(::testing::Message() << threads << " threads");
        std::mutex mutex;
        std::condition_variable started;
        std::set<std::thread::id> runners;
        std::size_t waiting = 0;
        bool timedOut = false;
        std::size_t atOnce = 0;  // the parts that had started when one gave up waiting
        parallel::ForEachPart(threads, threads, [&](std::size_t) {
            std::unique_lock lock(mutex);
            runners.insert(std::this_thread::get_id());
            ++waiting;
            started.notify_all();
            if (!started.wait_for(lock, std::chrono::seconds(10),
                                  [&] { return waiting == threads || timedOut; })) {
                timedOut = true;
                atOnce = waiting;
                started.notify_all();
            }
        });
        EXPECT_FALSE(timedOut) << "only " << atOnce << " of " << threads << " parts ran at once";
        EXPECT_EQ(runners.size(), threads);
        EXPECT_EQ(runners.count(std::this_thread::get_id()), 1u) << "the caller took no part";
    }
}

// Two threads call at once, each many times: all of a call's parts run, and none of another
// call runs while any of them does.
TEST(ForEachPart, CallsFromTwoThreadsTakeTheirTurns) {
    constexpr std::size_t kParts = 16;
    constexpr int kCalls = 200;
    std::atomic<int> running[2] = {0, 0};
    std::atomic<bool> overlapped{false};
    std::atomic<bool> partMissed{false};
    const auto call = [&](int caller) {
        for (int round = 0; round < kCalls; ++round) {
            std::atomic<std::size_t> done{0};
            parallel::ForEachPart(kParts, 4, [&](std::size_t) {
                ++running[caller];
                if (running[1 - caller] != 0) overlapped = true;
                std::this_thread::yield();
                ++done;
                --running[caller];
            });
            if (done != kParts) partMissed = true;
        }
    };
    std::thread other(call, 1);
    call(0);
    other.join();
    EXPECT_FALSE(overlapped);
    EXPECT_FALSE(partMissed);
}

// A call after one on more threads leaves the other helpers waiting, and one on more threads
// again wakes them all.
TEST(ForEachPart, FewerThreadsThanTheLastCallAndMoreAgain) {
    for (const std::size_t threads : {16, 2, 9, 1, 16}) {
        SCOPED_TRACE(threads);
        std::mutex mutex;
        std::set<std::thread::id> runners;
        std::vector<std::atomic<int>> runs(threads * 10);
        parallel::ForEachPart(runs.size(), threads, [&](std::size_t part) {
            ++runs[part];
            std::lock_guard lock(mutex);
            runners.insert(std::this_thread::get_id());
        });
        for (const std::atomic<int>& count : runs) EXPECT_EQ(count, 1);
        EXPECT_LE(runners.size(), threads);
    }
}

#if LUMARO_ASSERTS_ON
// The nesting rule, checked where asserts are on; on one thread too, where nesting would not
// deadlock, so that small inputs catch it.
TEST(ForEachPartDeathTest, APartThatCallsForEachPartStops) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // the pool's threads may be running
    for (const std::size_t threads : {1, 4}) {
        EXPECT_DEATH(
            parallel::ForEachPart(
                4, threads, [](std::size_t) { parallel::ForEachPart(2, 2, [](std::size_t) {}); }),
            "a part must not call ForEachPart");
    }
}
#endif

TEST(CoreCount, IsAtLeastOne) { EXPECT_GE(parallel::CoreCount(), 1u); }

}  // namespace
