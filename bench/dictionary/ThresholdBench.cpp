// Where spreading a call over several threads starts to pay, on dictionaries of growing size:
//   Find/<bytes>/threads:<n>    FindInField for "the" in the values of the first <bytes> of the
//                               file (cut at a line end), on n threads; "auto" is what the
//                               lookup chooses for that size on this machine;
//   Read/<bytes>/threads:<n>    the text read into a fresh buffer in pieces on n threads, as the
//                               loader reads a file (ReadIntoPages);
//   Survey/<bytes>/threads:<n>  the loader's count of the lines of each block (SurveyText);
//   Split/<bytes>/threads:<n>   the split of the surveyed text into entries (AppendText);
//   Dispatch/<bytes>/pool|perCall  memchr over the parts a search of the values cuts them into,
//                               on the threads kept between calls and on threads started for
//                               the call.
// The text is the file named by LUMARO_BENCH_FILE, or else a generated one.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Dictionary.h"
#include "DictionaryMaker.h"
#include "Lookup.h"
#include "internal/LineReader.h"
#include "internal/Parallel.h"

namespace {

// Times the steps of loading and searching at growing sizes and thread counts. main fills one
// global text, cuts a prefix of whole lines from it for each size, builds a dictionary from that
// prefix and registers the benchmarks on both; nothing is timed until all are registered. The
// benchmarks hold views into the text and plain pointers to the dictionaries, so neither may
// change or go away before the run ends. A thread count of 0 stands for "auto" throughout.
constexpr std::size_t kKiB = 1024;
constexpr std::size_t kSizes[] = {64 * kKiB,    256 * kKiB,  512 * kKiB,  1024 * kKiB,
                                  2048 * kKiB,  4096 * kKiB, 8192 * kKiB, 16384 * kKiB,
                                  32768 * kKiB, 65536 * kKiB};

// Must not be resized or reassigned once a prefix has been taken, since the views would dangle.
std::string text;  // the whole text the prefixes are cut from

// Runs on to the end of the line that holds offset `bytes`, so the result is usually a little
// longer than asked. In "a:b\r\nc:d\r\n", 2 gives the first 5 bytes, but 5, already the start of
// the second line, gives all 10. With no line end from there on, the whole text is returned.
std::string_view Prefix(std::size_t bytes) {
    const std::size_t end = std::string_view(text).find('\n', std::min(bytes, text.size()));
    return std::string_view(text).substr(0, end == std::string_view::npos ? text.size() : end + 1);
}

TText TextOf(std::string_view bytes) {
    TMemoryFile file(bytes);
    return ReadText(file, kLineReaderCapacity);
}

// Whole units only, as the division drops any remainder: 512 * 1024 gives "512KiB" and 2048 * 1024
// gives "2MiB".
std::string SizeName(std::size_t bytes) {
    return bytes >= 1024 * kKiB ? std::to_string(bytes / (1024 * kKiB)) + "MiB"
                                : std::to_string(bytes / kKiB) + "KiB";
}

void Find(benchmark::State& state, const TDictionary* dictionary, std::size_t threads) {
    for (auto _ : state) {
        TResultList result = FindInField(*dictionary, TField::Value, "the", threads);
        benchmark::DoNotOptimize(result);
    }
    // Asked of SearchParts after the timed loop, so that an "auto" run, which passes 0, still
    // reports a real number of threads.
    state.counters["threads"] = double(SearchParts(*dictionary, TField::Value, threads).threads);
    state.counters["values_bytes"] = double(dictionary->Values().size());
}

void Read(benchmark::State& state, std::string_view bytes, std::size_t threads) {
    for (auto _ : state) {
        // Made inside the timed part, so the cost of getting fresh memory counts in every pass.
        TPageBuffer buffer(bytes.size() + 1);
        const TMemoryFile file(bytes);
        ReadIntoPages(
            buffer, bytes.size(),
            [&](char* into, std::size_t count, std::uint64_t offset) {
                return file.ReadAt(into, count, offset);
            },
            threads);
        benchmark::DoNotOptimize(buffer.Data());
        state.PauseTiming();
        // Dropped here while the clock is stopped; left to the end of the scope, the release would
        // be timed.
        buffer = TPageBuffer();
        state.ResumeTiming();
    }
}

void Survey(benchmark::State& state, std::string_view bytes, std::size_t threads) {
    TText surveyed = TextOf(bytes);
    for (auto _ : state) {
        // Set again before each pass, so that every survey starts from the full size whatever the
        // last one left there.
        surveyed.size = bytes.size();
        SurveyText(surveyed, threads);
        benchmark::DoNotOptimize(surveyed.maxLines);
    }
}

void Split(benchmark::State& state, std::string_view bytes, std::size_t threads) {
    for (auto _ : state) {
        state.PauseTiming();
        // Each pass needs an empty dictionary, because TDictionary::Append copies the entries
        // already held when there are any, and a new text, because AppendText is given it by move.
        auto dictionary = std::make_unique<TDictionary>();
        TText read = TextOf(bytes);
        state.ResumeTiming();
        AppendText(*dictionary, std::move(read), threads);
        benchmark::DoNotOptimize(dictionary->Count());
        state.PauseTiming();
        dictionary.reset();
        state.ResumeTiming();
    }
}

// parallel::ForEachPart's way of taking parts, on threads started for this call alone.
void ForEachPartOnNewThreads(std::size_t parts, std::size_t threads,
                             const std::function<void(std::size_t)>& part) {
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        // Each fetch_add hands out one index, so no part runs twice, and a thread stops at its
        // first index past the end: 3 parts on 2 threads leave the counter at 5. Relaxed order is
        // enough, as the counter only deals out numbers and the joins below order the results.
        for (std::size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < parts;) part(i);
    };
    std::vector<std::thread> helpers;
    // Counts from 1 because the caller works too: 4 threads means 3 helpers.
    for (std::size_t t = 1; t < threads; ++t) helpers.emplace_back(work);
    work();
    // The helpers use `next` and `part` by reference, so they must end before this returns.
    for (std::thread& helper : helpers) helper.join();
}

void Dispatch(benchmark::State& state, const TDictionary* dictionary, bool pool) {
    // Cut once, outside the loop, so that only handing out the parts and scanning them is timed.
    const TSearchParts parts = SearchParts(*dictionary, TField::Value);
    std::vector<const void*> hits(parts.parts.size());
    const auto part = [&](std::size_t p) {
        // Each part writes only its own slot, so the threads need no lock. Where the byte does not
        // occur, memchr reads the part to its end.
        hits[p] = std::memchr(parts.parts[p].data(), '\x01', parts.parts[p].size());
    };
    for (auto _ : state) {
        if (pool)
            parallel::ForEachPart(parts.parts.size(), parts.threads, part);
        else
            ForEachPartOnNewThreads(parts.parts.size(), parts.threads, part);
        benchmark::DoNotOptimize(hits.data());
    }
    state.counters["threads"] = double(parts.threads);
}

}  // namespace

int main(int argc, char** argv) {
    // Takes the library's own flags out of argv, so whatever is left after it is reported as
    // unrecognized.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    if (const char* file = std::getenv("LUMARO_BENCH_FILE"); file && *file) {
        std::ifstream in(file, std::ios::binary);
        // The largest size and 1 MiB more, which leaves Prefix room to finish the line at the 64
        // MiB mark.
        text.resize(kSizes[std::size(kSizes) - 1] + (std::size_t{1} << 20));
        in.read(text.data(), std::streamsize(text.size()));
        // A shorter file ends the read early; this drops the unused tail.
        text.resize(static_cast<std::size_t>(in.gcount()));
        // Keeps only what stands before the first zero byte, if there is one.
        text.resize(std::strlen(text.c_str()));
    } else {
        // A line takes at least 5 + 1 + 50 + 2 = 58 bytes, so this makes 34,800,000 bytes or more,
        // enough for the 32 MiB size.
        text = MakeDictionaryText(600000);
    }
    std::fprintf(stderr, "%zu bytes of text, %zu cores\n", text.size(), parallel::CoreCount());

    // Held by pointer so that each dictionary keeps its address while the vector grows;
    // TDictionary can be neither copied nor moved.
    static std::vector<std::unique_ptr<TDictionary>> dictionaries;
    const std::size_t cores = parallel::CoreCount();
    std::vector<std::size_t> threadCounts = {1, 2, 4, 8, cores};
    std::sort(threadCounts.begin(), threadCounts.end());
    // unique drops only neighbours that are equal, hence the sort first. With 6 cores the list
    // becomes 1, 2, 4, 6; with 4 cores, 1, 2, 4.
    threadCounts.erase(std::unique(threadCounts.begin(), threadCounts.end()), threadCounts.end());
    threadCounts.erase(std::remove_if(threadCounts.begin(), threadCounts.end(),
                                      [&](std::size_t n) { return n > cores; }),
                       threadCounts.end());
    for (const std::size_t bytes : kSizes) {
        // The sizes ascend, so the first one too large ends the loop: a text of 3 MiB is measured
        // up to 2 MiB.
        if (bytes > text.size()) break;
        const std::string_view prefix = Prefix(bytes);
        auto& dictionary = dictionaries.emplace_back(std::make_unique<TDictionary>());
        AppendText(*dictionary, TextOf(prefix), 1);
        const std::string size = SizeName(bytes);
        for (const std::size_t threads : threadCounts) {
            const std::string suffix = "/threads:" + std::to_string(threads);
            benchmark::RegisterBenchmark(("Find/" + size + suffix).c_str(), Find, dictionary.get(),
                                         threads)
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(("Read/" + size + suffix).c_str(), Read, prefix, threads)
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(("Survey/" + size + suffix).c_str(), Survey, prefix,
                                         threads)
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(("Split/" + size + suffix).c_str(), Split, prefix, threads)
                ->Unit(benchmark::kMicrosecond);
        }
        benchmark::RegisterBenchmark(("Find/" + size + "/threads:auto").c_str(), Find,
                                     dictionary.get(), 0)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("Read/" + size + "/threads:auto").c_str(), Read, prefix, 0)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("Survey/" + size + "/threads:auto").c_str(), Survey, prefix,
                                     0)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("Split/" + size + "/threads:auto").c_str(), Split, prefix, 0)
            ->Unit(benchmark::kMicrosecond);
        for (const bool pool : {true, false})
            benchmark::RegisterBenchmark(
                ("Dispatch/" + size + (pool ? "/pool" : "/perCall")).c_str(), Dispatch,
                dictionary.get(), pool)
                ->Unit(benchmark::kMicrosecond);
    }
    // The loop's strings and views are gone by now; the library keeps its own copies of the names
    // and arguments.
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
