// The dictionary core on one big dictionary: loading, resident memory, key and value search,
// each measured in the same run as what it is judged against:
//   Memchr/File, Memchr/Keys  memchr for an absent byte over the whole text, and over a buffer
//                             as large as all keys together: the speed of memory;
//   Utf8Check/Fastest, Utf8Check/Portable  the UTF-8 check that loading makes, over the text
//                             in the pieces the loader reads, in the fastest build the processor
//                             runs and in the build every processor runs, the text read from
//                             memory (the loader checks each piece while it is in the cache);
//   PlainScanKey, PlainScanValue  the plain rule, folding every field into a temporary and
//                             searching it; the fast results must equal its results.
//   Memchr/Values/threads, Memchr/Keys/threads  memchr over the parts a search cuts the values
//                             or keys into, on as many threads as the search uses: the speed of
//                             the machine's memory as the search can reach it.
// FilterByValue counts the whole text as bytes processed and FilterByKey the keys, so that
// bytes per second compare directly with the memchr line each is judged against.
// With LUMARO_BENCH_SCALING=1 it also times FilterByValue and the threaded memchr on each
// number of threads from 1 to the processor's cores (Scaling/...).
//
// The dictionary is the file named by LUMARO_BENCH_FILE (scripts/make-gcide.sh makes one),
// or else a generated one of LUMARO_BENCH_ENTRIES entries (500000). The loader reads from
// the executable's directory, so the file is linked (or generated) there as LUMARO1.TXT.
// Exits with 1 when a fast result differs from the plain one.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "Dictionary.h"
#include "DictionaryMaker.h"
#include "Lookup.h"
#include "TextEncoding.h"
#include "internal/Parallel.h"
#include "internal/Scan.h"

namespace {

constexpr char kFileName[] = "LUMARO1.TXT";
constexpr std::size_t kDefaultEntries = 500000;

struct TSearchText {
    const char* kind;
    std::string_view text;
};

// On GCIDE: "e" is in two keys of three, "the" in two values of three, "quartz" in one value
// of a thousand, "vorpal" in none.
constexpr TSearchText kSearchTexts[] = {{"1-letter", "e"},
                                        {"3-letter common", "the"},
                                        {"6-letter rare", "quartz"},
                                        {"absent", "vorpal"}};

using TFieldMember = std::string_view TKeyValue::*;
using TFilter = TResultList (*)(const TDictionary&, std::string_view);

struct TFieldSearch {
    const char* filterName;
    const char* plainName;
    TFieldMember field;
    TFilter filter;
};

constexpr TFieldSearch kFieldSearches[] = {
    {"FilterByKey", "PlainScanKey", &TKeyValue::Key, &FilterByKey},
    {"FilterByValue", "PlainScanValue", &TKeyValue::Value, &FilterByValue}};

// What the benchmarks share; filled once before they run.
struct TBenchData {
    std::unique_ptr<TDictionary> dictionary;  // the file, loaded
    std::string text;  // the file's bytes up to its first zero byte, as the loader sees them
    std::string keys;  // every key, back to back
    std::map<std::pair<std::string_view, std::string_view>, TResultList>
        plainResults;  // by filter, text
    int mismatches = 0;
};
TBenchData* data = nullptr;

// A copy of the fold rule, kept here so that the reference never shares code with the core.
void PlainAsciiUpper(std::string_view text, std::string& upper) {
    upper.resize(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)  // written without a branch, so it vectorises
        upper[i] = static_cast<char>(text[i] - (text[i] >= 'a' && text[i] <= 'z' ? 'a' - 'A' : 0));
}

std::string PlainAsciiUpper(std::string_view text) {
    std::string upper;
    PlainAsciiUpper(text, upper);
    return upper;
}

// Folds each field into one reused temporary and finds the folded text in it.
TResultList PlainScan(const TDictionary& dictionary, TFieldMember field, std::string_view text) {
    const std::string needle = PlainAsciiUpper(text);
    std::string folded;
    TMatchList matches;
    for (const TKeyValue& entry : dictionary.Entries()) {
        PlainAsciiUpper(entry.*field, folded);
        if (folded.find(needle) != std::string::npos) matches.push_back(&entry);
    }
    return TResultList(std::move(matches));
}

std::size_t ProcessBytes(const char* field, std::size_t fallback = 0) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t length = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, length, field) == 0 && line[length] == ':')
            return std::strtoull(line.c_str() + length + 1, nullptr, 10) * 1024;  // in kB
    return fallback;
}

// Makes the peak that VmHWM reports start again from the current resident size.
void ResetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

std::string ReadFile(const std::filesystem::path& path) {
    std::string text(std::filesystem::file_size(path), '\0');
    std::ifstream in(path, std::ios::binary);
    if (!in.read(text.data(), std::streamsize(text.size())))
        throw std::runtime_error("cannot read " + path.string());
    return text;
}

// Puts the dictionary file where the loader looks for it; returns its size in bytes.
std::uintmax_t PlaceDictionaryFile(const std::filesystem::path& directory) {
    namespace fs = std::filesystem;
    const fs::path target = directory / kFileName;
    fs::remove(target);
    if (const char* file = std::getenv("LUMARO_BENCH_FILE"); file && *file) {
        fs::create_symlink(fs::absolute(file), target);
        std::fprintf(stderr, "dictionary: %s\n", file);
    } else {
        const char* entries = std::getenv("LUMARO_BENCH_ENTRIES");
        const std::size_t count = entries ? std::strtoull(entries, nullptr, 10) : kDefaultEntries;
        const std::string text = MakeDictionaryText(count);
        std::ofstream(target, std::ios::binary).write(text.data(), std::streamsize(text.size()));
        std::fprintf(stderr, "dictionary: %zu generated entries (LUMARO_BENCH_FILE not set)\n",
                     count);
    }
    return fs::file_size(target);
}

void ReportMemory(benchmark::State& state, std::uintmax_t fileBytes, std::size_t residentBefore,
                  std::size_t residentAfter, std::size_t peak, double firstLoadMs) {
    for (auto _ : state) {
    }
    const double entries = double(data->dictionary->Count());
    const double budget = 1.1 * double(fileBytes) + 32 * entries;
    const auto bytes = [](double value) {
        return benchmark::Counter(value, benchmark::Counter::kDefaults,
                                  benchmark::Counter::kIs1024);
    };
    state.counters["file"] = bytes(double(fileBytes));
    state.counters["entries"] = entries;
    state.counters["budget"] = bytes(budget);  // 1.1 x file + 32 bytes per entry
    state.counters["resident"] = bytes(double(residentAfter - residentBefore));
    state.counters["peak"] = bytes(double(peak - residentBefore));
    state.counters["resident_per_budget"] = double(residentAfter - residentBefore) / budget;
    state.counters["peak_per_budget"] = double(peak - residentBefore) / budget;
    state.counters["process_before_load"] = bytes(double(residentBefore));
    state.counters["resident_per_file"] =
        double(residentAfter - residentBefore) / double(fileBytes);
    state.counters["peak_per_file"] = double(peak - residentBefore) / double(fileBytes);
    // The load a user waits for at start-up: the process's first, into memory it never had.
    state.counters["first_load_ms"] = firstLoadMs;
}

void Load(benchmark::State& state) {
    std::size_t entries = 0;
    for (auto _ : state) {
        auto dictionary = std::make_unique<TDictionary>();
        LoadDictionaryFile(kFileName, *dictionary);
        entries = dictionary->Count();
        state.PauseTiming();
        dictionary.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * data->text.size()));
    state.counters["entries"] = double(entries);
}

// A byte that memchr looks for through the whole of any buffer: one the file does not hold.
// Not zero, which the loader may put between the values of two parts.
int absentByte = 0;

int AbsentByte(std::string_view text) {
    bool present[256] = {};
    for (const char c : text) present[static_cast<unsigned char>(c)] = true;
    for (int c = 1; c < 256; ++c)
        if (!present[c] && c != '\n') return c;
    throw std::runtime_error("the file holds every byte value; memchr has nothing to look for");
}

// The pieces are as large as the loader's; a valid text is checked to its end.
void Utf8Check(benchmark::State& state, bool portable) {
    constexpr std::size_t kPiece = std::size_t{1} << 18;
    const std::string& text = data->text;
    bool valid = false;
    for (auto _ : state) {
        TUtf8Check check(portable);
        for (std::size_t at = 0; at < text.size(); at += kPiece)
            check.Take(text.data() + at, std::min(kPiece, text.size() - at));
        valid = check.Valid();
        benchmark::DoNotOptimize(valid);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * text.size()));
    state.SetLabel(valid ? "UTF-8" : "not UTF-8");
}

// The text is cut at its first zero byte, so zero is absent from it.
void Memchr(benchmark::State& state, std::string_view buffer) {
    for (auto _ : state) {
        const void* hit = std::memchr(buffer.data(), absentByte, buffer.size());
        benchmark::DoNotOptimize(hit);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * buffer.size()));
}

// memchr over each of `parts`, spread over `threads` threads as a search spreads its parts.
void MemchrOnThreads(benchmark::State& state, TSearchParts parts) {
    std::size_t bytes = 0;
    for (const std::string_view part : parts.parts) bytes += part.size();
    std::vector<const void*> hits(parts.parts.size());
    for (auto _ : state) {
        parallel::ForEachPart(parts.parts.size(), parts.threads, [&](std::size_t p) {
            hits[p] = std::memchr(parts.parts[p].data(), absentByte, parts.parts[p].size());
        });
        benchmark::DoNotOptimize(hits.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * bytes));
    state.counters["threads"] = double(parts.threads);
    state.counters["parts"] = double(parts.parts.size());
}

// FindInField on a given number of threads; its result must equal the plain scan's.
void FindOnThreads(benchmark::State& state, std::string_view text, std::size_t threads) {
    TResultList result;
    for (auto _ : state) {
        result = FindInField(*data->dictionary, TField::Value, text, threads);
        benchmark::DoNotOptimize(result);
    }
    if (result != data->plainResults.at({"FilterByValue", text}))
        state.SkipWithError("differs from the plain fold-and-find scan");
    state.SetBytesProcessed(std::int64_t(state.iterations() * data->text.size()));
    state.counters["threads"] = double(threads);
    state.counters["hits"] = double(result.size());
}

std::size_t ScannedBytes(TFieldMember field) {
    return field == &TKeyValue::Key ? data->keys.size() : data->text.size();
}

void Filter(benchmark::State& state, TFieldSearch search, TSearchText text) {
    TResultList result;
    for (auto _ : state) {
        result = search.filter(*data->dictionary, text.text);
        benchmark::DoNotOptimize(result);
    }
    if (result != data->plainResults.at({search.filterName, text.text}))
        state.SkipWithError("differs from the plain fold-and-find scan");
    state.SetBytesProcessed(std::int64_t(state.iterations() * ScannedBytes(search.field)));
    state.SetLabel(text.kind);
    state.counters["hits"] = double(result.size());
}

void Plain(benchmark::State& state, TFieldSearch search, TSearchText text) {
    TResultList result;
    for (auto _ : state) {
        result = PlainScan(*data->dictionary, search.field, text.text);
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * ScannedBytes(search.field)));
    state.SetLabel(text.kind);
    state.counters["hits"] = double(result.size());
}

// Texts that are only checked, not timed: colons and line breaks, which a search over the
// whole buffer could find across the end of a field, a space, and a UTF-8 letter.
constexpr std::string_view kCheckedTexts[] = {":",     "e:", ":a",       "\r\n",
                                              ".\r\n", " ",  "\xC3\xA9", "1913 webster]"};

std::string Printable(std::string_view text) {
    std::string printable;
    for (const char c : text) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(c));
        printable += static_cast<unsigned char>(c) < 0x20 ? escaped : std::string(1, c);
    }
    return printable;
}

// Compares the fast search with the plain scan for `text` as given and in upper case.
void CheckAgainstPlainScan(const TFieldSearch& search, std::string_view text) {
    const TResultList& plain = data->plainResults[{search.filterName, text}] =
        PlainScan(*data->dictionary, search.field, text);
    for (const std::string& typed : {std::string(text), PlainAsciiUpper(text)}) {
        const TResultList fast = search.filter(*data->dictionary, typed);
        if (fast == plain) continue;
        std::size_t first = 0;
        while (first < fast.size() && first < plain.size() && fast[first] == plain[first]) ++first;
        std::fprintf(stderr,
                     "MISMATCH %s(\"%s\"): %zu results, plain scan %zu; first difference at "
                     "result %zu\n",
                     search.filterName, Printable(typed).c_str(), fast.size(), plain.size(), first);
        ++data->mismatches;
    }
}

std::string Name(const char* prefix, std::string_view text) {
    return std::string(prefix) + "/" + std::string(text);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::AddCustomContext("scan kernels", scan::Kernels().name);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    try {
        const auto directory = std::filesystem::path(argv[0]).parent_path();
        const std::uintmax_t fileBytes = PlaceDictionaryFile(directory);

        const std::size_t residentBefore = ProcessBytes("VmRSS");
        ResetPeakResident();
        static TBenchData shared;
        data = &shared;
        shared.dictionary = std::make_unique<TDictionary>();
        const auto loadStart = std::chrono::steady_clock::now();
        LoadDictionaryFile(kFileName, *shared.dictionary);
        const double firstLoadMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - loadStart)
                .count();
        const std::size_t residentAfter = ProcessBytes("VmRSS");
        const std::size_t peak = ProcessBytes("VmHWM", residentAfter);

        shared.text = ReadFile(directory / kFileName);
        shared.text.resize(std::strlen(shared.text.c_str()));
        absentByte = AbsentByte(shared.text);
        for (const TKeyValue& entry : shared.dictionary->Entries()) shared.keys += entry.Key;
        for (const TFieldSearch& search : kFieldSearches) {
            for (const TSearchText& text : kSearchTexts) CheckAgainstPlainScan(search, text.text);
            for (const std::string_view text : kCheckedTexts) CheckAgainstPlainScan(search, text);
        }

        using benchmark::RegisterBenchmark;
        const auto ms = benchmark::kMillisecond;
        const TSearchParts valueParts = SearchParts(*data->dictionary, TField::Value);
        const TSearchParts keyParts = SearchParts(*data->dictionary, TField::Key);
        benchmark::AddCustomContext("cores", std::to_string(parallel::CoreCount()));
        benchmark::AddCustomContext("value_search_threads", std::to_string(valueParts.threads));
        benchmark::AddCustomContext("key_search_threads", std::to_string(keyParts.threads));
        RegisterBenchmark("Memory", ReportMemory, fileBytes, residentBefore, residentAfter, peak,
                          firstLoadMs)
            ->Iterations(1);
        RegisterBenchmark("Load", Load)->Unit(ms);
        RegisterBenchmark("Utf8Check/Fastest", Utf8Check, false)->Unit(ms);
        RegisterBenchmark("Utf8Check/Portable", Utf8Check, true)->Unit(ms);
        RegisterBenchmark("Memchr/File", Memchr, std::string_view(shared.text))->Unit(ms);
        RegisterBenchmark("Memchr/Keys", Memchr, std::string_view(shared.keys))->Unit(ms);
        RegisterBenchmark("Memchr/Values/threads", MemchrOnThreads, valueParts)->Unit(ms);
        RegisterBenchmark("Memchr/Keys/threads", MemchrOnThreads, keyParts)->Unit(ms);
        for (const TFieldSearch& search : kFieldSearches)
            for (const TSearchText& text : kSearchTexts)
                RegisterBenchmark(Name(search.filterName, text.text).c_str(), Filter, search, text)
                    ->Unit(ms);
        for (const TFieldSearch& search : kFieldSearches)
            for (const TSearchText& text : kSearchTexts)
                RegisterBenchmark(Name(search.plainName, text.text).c_str(), Plain, search, text)
                    ->Unit(ms);

        if (const char* scaling = std::getenv("LUMARO_BENCH_SCALING"); scaling && *scaling == '1') {
            for (std::size_t threads = 1; threads <= parallel::CoreCount(); ++threads) {
                const std::string suffix = "/threads:" + std::to_string(threads);
                for (const char* text : {"e", "the"})
                    RegisterBenchmark(
                        ("Scaling/FilterByValue/" + std::string(text) + suffix).c_str(),
                        FindOnThreads, std::string_view(text), threads)
                        ->Unit(ms);
                RegisterBenchmark(("Scaling/Memchr/Values" + suffix).c_str(), MemchrOnThreads,
                                  SearchParts(*data->dictionary, TField::Value, threads))
                    ->Unit(ms);
            }
        }

        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        return shared.mismatches == 0 ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
