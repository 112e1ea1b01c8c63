#include "Lookup.h"

#include <algorithm>
#include <memory>

#include "internal/LookupWith.h"
#include "internal/Parallel.h"
#include "internal/Scan.h"

namespace {

// A field buffer no larger than this is scanned on one thread, and a larger one on every core:
// waking the other threads costs some 70 us here, as much as one thread scans in 1 MiB
// (bench/dictionary/ThresholdBench: "the" in 1 MiB of values takes 73 us on one thread and 82
// on 15, in 2 MiB 145 and 95 us).
constexpr std::size_t kMinParallelSearchBytes = std::size_t{1} << 20;
// Parts per thread: more parts than threads even out threads that a busy machine slows down.
constexpr std::size_t kSearchPartsPerThread = 4;
// Each part has at least this much of a buffer.
constexpr std::size_t kMinPartBytes = std::size_t{64} << 10;
// A result shorter than this is joined on one thread.
constexpr std::size_t kMinParallelJoin = std::size_t{1} << 16;
// The room a scan needs past the last line it can write (see scan::FindLines).
constexpr std::size_t kScanSlack = 64;

std::string_view FieldsOf(const TDictionary& dictionary, TField field) {
    return field == TField::Key ? dictionary.Keys() : dictionary.Values();
}

std::string_view FieldOf(const TKeyValue& entry, TField field) {
    return field == TField::Key ? entry.Key : entry.Value;
}

std::size_t ThreadsFor(std::size_t bytes, std::size_t threads) {
    if (threads != 0) return threads;
    return bytes <= kMinParallelSearchBytes ? 1 : parallel::CoreCount();
}

// How a search of one field is cut: part p holds the entries [first[p], first[p + 1]), whose
// fields are the bytes [start[p], start[p + 1]) of the buffer.
struct TFieldCut {
    std::size_t threads = 1;
    std::vector<std::size_t> first;
    std::vector<std::size_t> start;
    std::size_t Parts() const noexcept { return first.size() - 1; }
};

TFieldCut CutField(const TDictionary& dictionary, TField field, std::size_t threads) {
    const std::string_view fields = FieldsOf(dictionary, field);
    const std::span<const TKeyValue> entries = dictionary.Entries();
    TFieldCut cut;
    cut.threads = ThreadsFor(fields.size(), threads);
    // A number of threads that was asked for is used however small the buffer.
    const std::size_t parts = cut.threads <= 1 ? 1
                              : threads != 0   ? cut.threads * kSearchPartsPerThread
                                               : std::min(cut.threads * kSearchPartsPerThread,
                                                          fields.size() / kMinPartBytes);
    const auto offsetOf = [&](const TKeyValue& entry) {
        return static_cast<std::size_t>(FieldOf(entry, field).data() - fields.data());
    };
    // Part p begins at the first entry whose field starts at or after p / parts of the buffer.
    cut.first.push_back(0);
    cut.start.push_back(0);
    for (std::size_t p = 1; p < parts; ++p) {
        const std::size_t at = fields.size() / parts * p;
        const auto first =
            std::partition_point(entries.begin(), entries.end(),
                                 [&](const TKeyValue& entry) { return offsetOf(entry) < at; });
        cut.first.push_back(static_cast<std::size_t>(first - entries.begin()));
        cut.start.push_back(first == entries.end() ? fields.size() : offsetOf(*first));
    }
    cut.first.push_back(entries.size());
    cut.start.push_back(fields.size());
    return cut;
}

// The entries whose field, line j of `fields`, contains `needle`, on one thread.
TMatchList FindAlone(const scan::TScanKernels& kernels, std::span<const TKeyValue> entries,
                     std::string_view fields, const scan::TNeedle& needle) {
    TMatchList result;
    // The scan writes into the result itself, a stretch of room at a time, rather than into a
    // buffer of its own that would then be copied. Capacity for every entry and one stretch
    // more, so that a long result is never moved while it grows; a short one never writes the
    // pages of capacity it does not reach.
    constexpr std::size_t kRoom = 1024;
    result.reserve(entries.size() + kRoom);
    const auto findEntries = kernels.findEntries;
    scan::TLineCursor cursor;
    while (cursor.position < fields.size()) {
        const std::size_t size = result.size();
        result.resize(size + kRoom);
        const std::size_t count = findEntries(fields.data(), fields.size(), needle, cursor,
                                              entries.data(), result.data() + size, kRoom);
        result.resize(size + count);
    }
    return result;
}

// The same over the parts of `cut`, on its threads. Each part writes its matches to a stretch
// of its own in a buffer with room for every entry; once all are done, the stretches are joined,
// in entry order, into the result.
TMatchList FindOnThreads(const scan::TScanKernels& kernels, std::span<const TKeyValue> entries,
                         std::string_view fields, const scan::TNeedle& needle,
                         const TFieldCut& cut) {
    const std::size_t parts = cut.Parts();
    const auto found =
        std::make_unique_for_overwrite<const TKeyValue*[]>(entries.size() + parts * kScanSlack);
    const auto stretchOf = [&](std::size_t p) {
        return found.get() + cut.first[p] + p * kScanSlack;
    };
    std::vector<std::size_t> counts(parts);
    const auto findEntries = kernels.findEntries;
    parallel::ForEachPart(parts, cut.threads, [&](std::size_t p) {
        const std::size_t lines = cut.first[p + 1] - cut.first[p];
        const std::size_t size = cut.start[p + 1] - cut.start[p];
        const TKeyValue** out = stretchOf(p);
        std::size_t count = 0;
        scan::TLineCursor cursor;
        while (cursor.position < size)
            count +=
                findEntries(fields.data() + cut.start[p], size, needle, cursor,
                            entries.data() + cut.first[p], out + count, lines + kScanSlack - count);
        counts[p] = count;
    });
    std::vector<std::size_t> offsets(parts + 1);
    for (std::size_t p = 0; p < parts; ++p) offsets[p + 1] = offsets[p] + counts[p];
    TMatchList result(offsets[parts]);
    const auto join = [&](std::size_t p) {
        std::copy_n(stretchOf(p), counts[p], result.data() + offsets[p]);
    };
    if (result.size() < kMinParallelJoin) {
        for (std::size_t p = 0; p < parts; ++p) join(p);
    } else {
        parallel::ForEachPart(parts, cut.threads, join);
    }
    return result;
}

}  // namespace

TResultList FindInFieldWith(const scan::TScanKernels& kernels, const TDictionary& dictionary,
                            TField field, std::string_view text, std::size_t threads) {
    // No field holds a line break, and one in the text would match across two fields; nor a
    // zero byte, of which the bytes between the parts of a text split on threads are made.
    if (text.find_first_of(std::string_view("\n\0", 2)) != std::string_view::npos) return {};
    const scan::TFoldedNeedle needle(text);
    const TFieldCut cut = CutField(dictionary, field, threads);
    if (cut.Parts() == 1)
        return TResultList(
            FindAlone(kernels, dictionary.Entries(), FieldsOf(dictionary, field), needle.View()));
    return TResultList(FindOnThreads(kernels, dictionary.Entries(), FieldsOf(dictionary, field),
                                     needle.View(), cut));
}

TResultList FindInField(const TDictionary& dictionary, TField field, std::string_view text,
                        std::size_t threads) {
    return FindInFieldWith(scan::Kernels(), dictionary, field, text, threads);
}

TSearchParts SearchParts(const TDictionary& dictionary, TField field, std::size_t threads) {
    const std::string_view fields = FieldsOf(dictionary, field);
    const TFieldCut cut = CutField(dictionary, field, threads);
    TSearchParts parts;
    parts.threads = cut.threads;
    for (std::size_t p = 0; p < cut.Parts(); ++p)
        parts.parts.push_back(fields.substr(cut.start[p], cut.start[p + 1] - cut.start[p]));
    return parts;
}

std::string AsciiUpper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
    return upper;
}

TResultList ListAll(const TDictionary& dictionary) { return TResultList(dictionary.Entries()); }

TResultList FilterByKey(const TDictionary& dictionary, std::string_view text) {
    if (text.empty()) return ListAll(dictionary);
    return FindInField(dictionary, TField::Key, text);
}

TResultList FilterByValue(const TDictionary& dictionary, std::string_view text) {
    if (text.empty()) return ListAll(dictionary);
    return FindInField(dictionary, TField::Value, text);
}
