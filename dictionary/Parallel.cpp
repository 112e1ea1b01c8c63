#include "internal/Parallel.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "internal/Assert.h"
#include "internal/SystemFile.h"

namespace parallel {

namespace {

#if LUMARO_ASSERTS_ON
// Whether this thread is running a part, for the check that no part calls ForEachPart.
thread_local bool runningPart = false;
#endif

// Runs part(i), marked as a part where the nesting rule is checked.
void RunPart(const TPartRef& part, std::size_t i) {
#if LUMARO_ASSERTS_ON
    runningPart = true;
    part(i);
    runningPart = false;
#else
    part(i);
#endif
}

// Threads made once and kept, blocked on a condition variable between calls: on a 150 MB
// dictionary a search costs a third of a millisecond less than with threads started for each
// call. Each call wakes as many as it wants; they take parts from a shared counter until none
// is left.
class TPool {
  public:
    TPool() = default;
    TPool(const TPool&) = delete;
    TPool& operator=(const TPool&) = delete;
    ~TPool() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            ++generation_;
        }
        wake_.notify_all();
        for (std::thread& thread : threads_) thread.join();
    }

    void Run(std::size_t parts, std::size_t threads, TPartRef part) {
        std::lock_guard turn(turn_);
        Grow(threads - 1);
        {
            std::lock_guard lock(mutex_);
            part_ = &part;
            parts_ = parts;
            next_.store(0, std::memory_order_relaxed);
            helpers_ = std::min(threads - 1, threads_.size());
            running_ = helpers_;
            ++generation_;
        }
        if (helpers_ != 0) wake_.notify_all();
        Work();
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return running_ == 0; });
    }

  private:
    // Makes threads up to `count`; where the system refuses one, the calls make do with fewer.
    void Grow(std::size_t count) {
        while (threads_.size() < count) {
            try {
                threads_.emplace_back([this, index = threads_.size()] { Loop(index); });
            } catch (const std::system_error&) {
                return;
            }
        }
    }

    void Work() {
        for (std::size_t i; (i = next_.fetch_add(1, std::memory_order_relaxed)) < parts_;)
            RunPart(*part_, i);
    }

    void Loop(std::size_t index) {
        std::uint64_t seen = 0;
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return generation_ != seen; });
            seen = generation_;
            if (stopping_) return;
            if (index >= helpers_) continue;
            lock.unlock();
            Work();
            lock.lock();
            if (--running_ == 0) done_.notify_one();
        }
    }

    std::mutex turn_;  // one call at a time
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::vector<std::thread> threads_;
    std::uint64_t generation_ = 0;
    bool stopping_ = false;
    const TPartRef* part_ = nullptr;
    std::size_t parts_ = 0;
    std::atomic<std::size_t> next_{0};
    std::size_t helpers_ = 0;
    std::size_t running_ = 0;
};

}  // namespace

std::size_t CoreCount() noexcept {
    static const std::size_t count = std::max<std::size_t>(UsableProcessorCount(), 1);
    return count;
}

void ForEachPart(std::size_t parts, std::size_t threads, TPartRef part) {
#if LUMARO_ASSERTS_ON
    LUMARO_ASSERT(!runningPart && "a part must not call ForEachPart");
#endif
    threads = std::min(threads, parts);
    if (threads <= 1) {
        for (std::size_t i = 0; i < parts; ++i) RunPart(part, i);
        return;
    }
    static TPool pool;
    pool.Run(parts, threads, part);
}

}  // namespace parallel
