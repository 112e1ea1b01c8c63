#include "internal/LineReader.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <memory>
#include <span>
#include <stdexcept>
#include <vector>

#include "TextEncoding.h"
#include "internal/Assert.h"
#include "internal/Parallel.h"
#include "internal/Scan.h"
#include "internal/SystemFile.h"
#include "internal/TextEncodingBuilds.h"

namespace {

// A text smaller than this is surveyed and split on one thread, and a larger one on every
// core: below it, waking the threads costs more than they save (bench/dictionary/ThresholdBench:
// 1 MiB splits in 0.32 ms on one thread and 0.5 ms on 15, 4 MiB in 1.17 and 1.06 ms, 8 MiB in
// 4.5 and 1.7 ms).
constexpr std::size_t kMinParallelLoadBytes = std::size_t{4} << 20;
// Each thread splits at least this much of a larger text.
constexpr std::size_t kMinSplitBytesPerThread = std::size_t{256} << 10;
// Parts per thread, to even out threads that a busy machine slows down.
constexpr std::size_t kLoadPartsPerThread = 2;
// A file smaller than this is read on one thread (ThresholdBench, Read/).
constexpr std::size_t kMinParallelReadBytes = std::size_t{16} << 20;
// The file is read in pieces of this size, on as many threads as there are cores for a large one.
constexpr std::size_t kReadPiece = std::size_t{2} << 20;

// The first line start at or after `at`, or `size` if there is none: 0, or a position just past
// a break (LF, CR LF, or a CR not followed by LF).
std::size_t LineStartFrom(const char* text, std::size_t size, std::size_t at) {
    if (at == 0 || at >= size) return std::min(at, size);
    // The break that ends just before `at` counts too.
    const std::size_t from = at - 1;
    const void* lf = std::memchr(text + from, '\n', size - from);
    const std::size_t lfAt =
        lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - text) : size;
    const void* cr = std::memchr(text + from, '\r', lfAt - from);
    const std::size_t breakAt =
        cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - text) : lfAt;
    if (breakAt == size) return size;
    const bool crLf = text[breakAt] == '\r' && breakAt + 1 < size && text[breakAt + 1] == '\n';
    return std::min(breakAt + (crLf ? 2 : 1), size);
}

// The lines that start in [from, to) of a text of at least `to` bytes: at 0, and just past a
// break, LF, CR LF, or a CR not followed by LF.
std::size_t LineStartsIn(const char* text, std::size_t from, std::size_t to) {
    const std::size_t first = std::max<std::size_t>(from, 1);
    const std::size_t starts = from == 0 && to > 0;
    // A line starts at `at` when the byte before it ends a break.
    return to <= first ? starts
                       : starts + scan::Kernels().countBreaks(text + first - 1, to - first);
}

TEntryBuffers SplitAlone(TText text) {
    TEntryBuffers buffers;
    buffers.entries = TPageBuffer(text.maxLines * sizeof(TKeyValue));
    buffers.keys = TPageBuffer(text.size + 1);
    const TLinesLaidOut lines =
        SplitLines(text.buffer.Data(), text.size, text.buffer.Data(), EntriesIn(buffers.entries),
                   text.maxLines, buffers.keys.Data());
    buffers.values = std::move(text.buffer);
    buffers.valuesSize = lines.valuesSize;
    buffers.keysSize = lines.keysSize;
    buffers.count = lines.entries;
    // The bytes past the values, and the room left for entries and keys, are given back.
    DiscardPages(buffers.values.Data() + buffers.valuesSize,
                 buffers.values.Size() - buffers.valuesSize);
    DiscardPages(buffers.keys.Data() + buffers.keysSize, buffers.keys.Size() - buffers.keysSize);
    const std::size_t entriesSize = buffers.count * sizeof(TKeyValue);
    DiscardPages(buffers.entries.Data() + entriesSize, buffers.entries.Size() - entriesSize);
    return buffers;
}

// Keys are gathered in blocks of at least this size, each taken when the last one has no room
// left for the next segment's keys: memory in step with the keys themselves, a few percent of a
// dictionary, where room for a whole part at once would double the address space of a load.
constexpr std::size_t kKeyBlockBytes = std::size_t{1} << 20;

// Keys of some of a part's entries, from its entry `firstEntry` on.
struct TKeyBlock {
    TPageBuffer bytes;
    std::size_t size = 0;
    std::size_t firstEntry = 0;
};

// One part of a text split on several threads: the lines that start in [start, end), split one
// segment after another, each of `blocksPerSegment` blocks or a little more.
struct TPart {
    std::size_t firstBlock = 0;
    std::size_t endBlock = 0;
    std::size_t start = 0;
    std::size_t end = 0;
    std::size_t lines = 0;
    std::size_t firstEntry = 0;  // in the whole text's entries
    std::vector<TKeyBlock> keys;
    TLinesLaidOut laidOut;
    std::size_t keysAt = 0;  // in the whole text's keys
    std::exception_ptr error;
};

// The most bytes that the keys of a segment can take: as SplitLines says, and no more than a cut
// line's worth and a line feed for each line.
std::size_t KeyRoomFor(std::size_t size, std::size_t lines) {
    return std::min(size + 1, lines * (kMaxLineLength + 1));
}

// Splits the segments of `part` in order, their values following each other from the part's
// start, their keys in blocks of the part's own.
void SplitPart(const TText& text, TPart& part, TKeyValue* entries, std::size_t blocksPerSegment) {
    char* const bytes = text.buffer.Data();
    std::size_t start = part.start;
    for (std::size_t first = part.firstBlock; first < part.endBlock; first += blocksPerSegment) {
        const std::size_t endBlock = std::min(part.endBlock, first + blocksPerSegment);
        std::size_t lines = 0;
        for (std::size_t block = first; block < endBlock; ++block) lines += text.blockLines[block];
        // No line starts in these blocks: they lie inside a line that started before them.
        if (lines == 0) continue;
        // Looked for within the part, from a line that starts in it: the bytes around the part
        // are other threads'.
        const std::size_t end = endBlock == part.endBlock
                                    ? part.end
                                    : LineStartFrom(bytes, part.end, endBlock * TText::kLineBlock);
        const std::size_t room = KeyRoomFor(end - start, lines);
        if (part.keys.empty() || part.keys.back().bytes.Size() - part.keys.back().size < room)
            part.keys.push_back(
                {TPageBuffer(std::max(room, kKeyBlockBytes)), 0, part.laidOut.entries});
        TKeyBlock& keys = part.keys.back();
        const TLinesLaidOut laidOut = SplitLines(
            bytes + start, end - start, bytes + part.start + part.laidOut.valuesSize,
            entries + part.firstEntry + part.laidOut.entries, lines, keys.bytes.Data() + keys.size);
        if (laidOut.entries != lines) throw std::logic_error("SplitText: fewer lines than counted");
        keys.size += laidOut.keysSize;
        part.laidOut.entries += laidOut.entries;
        part.laidOut.valuesSize += laidOut.valuesSize;
        part.laidOut.keysSize += laidOut.keysSize;
        start = end;
    }
}

// Each part is split on its own: its values move to the front of its own bytes, its entries go
// straight to their place among the whole text's, counted beforehand, and its keys to blocks of
// its own; the bytes its values left before the next part's are then zeroed and given back. The
// keys are copied afterwards, on the same threads, to the whole text's buffer.
TEntryBuffers SplitOnThreads(TText text, std::size_t parts, std::size_t threads,
                             std::size_t blocksPerSegment) {
    char* const bytes = text.buffer.Data();
    const std::size_t blocks = text.blockLines.size();
    std::vector<TPart> cut(parts);
    TEntryBuffers buffers;
    std::size_t lastPart = 0;  // the last part with lines, whose values end the whole text's
    for (std::size_t p = 0; p < parts; ++p) {
        // Part p starts at the first line that starts in its first block, or after; no line
        // starts between that block's start and its own, so its lines are its blocks' lines.
        TPart& part = cut[p];
        part.firstBlock = blocks * p / parts;
        part.endBlock = blocks * (p + 1) / parts;
        part.start = p == 0 ? 0 : cut[p - 1].end;
        part.end = p + 1 == parts
                       ? text.size
                       : LineStartFrom(bytes, text.size, part.endBlock * TText::kLineBlock);
        for (std::size_t block = part.firstBlock; block < part.endBlock; ++block)
            part.lines += text.blockLines[block];
        part.firstEntry = buffers.count;
        buffers.count += part.lines;
        if (part.lines == 0) continue;
        // A block of keys for each segment at most, so that the threads never take memory from
        // the heap, where each would make an arena of its own.
        part.keys.reserve((part.endBlock - part.firstBlock) / blocksPerSegment + 1);
        lastPart = p;
    }
    buffers.entries = TPageBuffer(buffers.count * sizeof(TKeyValue));
    parallel::ForEachPart(parts, threads, [&](std::size_t p) {
        TPart& part = cut[p];
        if (part.lines == 0) return;
        try {
            SplitPart(text, part, EntriesIn(buffers.entries), blocksPerSegment);
            // What lies between this part's values and the next part's becomes zero bytes, which
            // no search text holds; its whole pages are given back now, before the keys are
            // copied. The last part's are given back with the rest of the buffer.
            const std::size_t gapStart = part.start + part.laidOut.valuesSize;
            if (p != lastPart && gapStart < part.end) {
                std::memset(bytes + gapStart, 0, part.end - gapStart);
                DiscardPages(bytes + gapStart, part.end - gapStart);
            }
        } catch (...) {
            part.error = std::current_exception();
        }
    });
    for (TPart& part : cut) {
        if (part.error) std::rethrow_exception(part.error);
        part.keysAt = buffers.keysSize;
        buffers.keysSize += part.laidOut.keysSize;
        if (part.lines != 0) buffers.valuesSize = part.start + part.laidOut.valuesSize;
    }
    buffers.keys = TPageBuffer(buffers.keysSize + 1);
    parallel::ForEachPart(parts, threads, [&](std::size_t p) {
        TPart& part = cut[p];
        char* keys = buffers.keys.Data() + part.keysAt;
        TKeyValue* const partEntries = EntriesIn(buffers.entries) + part.firstEntry;
        for (std::size_t k = 0; k < part.keys.size(); ++k) {
            const TKeyBlock& block = part.keys[k];
            const std::size_t endEntry =
                k + 1 < part.keys.size() ? part.keys[k + 1].firstEntry : part.lines;
            std::memcpy(keys, block.bytes.Data(), block.size);
            for (TKeyValue& entry :
                 std::span<TKeyValue>(partEntries + block.firstEntry, endEntry - block.firstEntry))
                entry.Key = {keys + (entry.Key.data() - block.bytes.Data()), entry.Key.size()};
            keys += block.size;
        }
        part.keys.clear();
    });
    buffers.values = std::move(text.buffer);
    DiscardPages(buffers.values.Data() + buffers.valuesSize,
                 buffers.values.Size() - buffers.valuesSize);
    return buffers;
}

}  // namespace

std::size_t ReadIntoPages(const TPageBuffer& buffer, std::size_t size, TReadAtRef readAt,
                          std::size_t threads) {
    LUMARO_ASSERT(size <= buffer.Size());
    if (threads == 0) threads = size < kMinParallelReadBytes ? 1 : parallel::CoreCount();
    const std::size_t pieces = (size + kReadPiece - 1) / kReadPiece;
    // What each piece got, and the first piece that holds a zero byte, after which none is read.
    std::vector<std::size_t> got(pieces);
    std::atomic<std::size_t> firstZeroPiece{SIZE_MAX};
    // Pieces in order, each read by one thread: a single reader copies at a fraction of what the
    // memory takes, and the system fills the fresh pages of each piece, a fault each, on the
    // thread that reads it.
    parallel::ForEachPart(pieces, threads, [&](std::size_t piece) {
        if (piece > firstZeroPiece.load(std::memory_order_relaxed)) return;
        const std::size_t from = piece * kReadPiece;
        const std::size_t length = std::min(kReadPiece, size - from);
        char* const into = buffer.Data() + from;
        if (threads > 1) PopulatePages(into, length);
        std::size_t at = 0;
        while (at < length) {
            const std::size_t count = readAt(into + at, length - at, from + at);
            if (count == 0) break;
            at += count;
        }
        got[piece] = at;
        if (std::memchr(into, 0, at)) {
            std::size_t first = firstZeroPiece.load(std::memory_order_relaxed);
            while (piece < first && !firstZeroPiece.compare_exchange_weak(first, piece)) {
            }
        }
    });
    // The bytes read without a gap from the start: up to a piece that came up short, where the
    // file ended, or that was not read, being past a zero byte.
    std::size_t read = 0;
    for (std::size_t piece = 0; piece < pieces; ++piece) {
        read += got[piece];
        if (got[piece] != std::min(kReadPiece, size - piece * kReadPiece)) break;
    }
    return read;
}

void SurveyText(TText& text, std::size_t threads, std::size_t blocksPerRun) {
    LUMARO_ASSERT(blocksPerRun != 0);
    const char* const bytes = text.buffer.Data();
    const std::size_t blocks = (text.size + TText::kLineBlock - 1) / TText::kLineBlock;
    std::vector<std::size_t> zeroAt(blocks);  // in each block, or its end
    text.blockLines.assign(blocks, 0);
    if (threads == 0) threads = text.size < kMinParallelLoadBytes ? 1 : parallel::CoreCount();
    const std::size_t runs = (blocks + blocksPerRun - 1) / blocksPerRun;
    // Each run checks UTF-8 on its own, from a character's start after its first block's start
    // (PastContinuationBytes), up to where the next run's check starts.
    const auto checkFrom = [&](std::size_t run) -> std::size_t {
        const std::size_t at = std::min(text.size, run * blocksPerRun * TText::kLineBlock);
        if (run == 0) return 0;
        return static_cast<std::size_t>(PastContinuationBytes(bytes + at, bytes + text.size) -
                                        bytes);
    };
    std::vector<unsigned char> runIsUtf8(runs);
    parallel::ForEachPart(runs, threads, [&](std::size_t run) {
        const std::size_t endBlock = std::min(blocks, (run + 1) * blocksPerRun);
        const std::size_t from = checkFrom(run);
        const std::size_t to = checkFrom(run + 1);
        // Each block is checked while it is in the cache, up to the first zero byte.
        TUtf8Check check;
        bool ended = false;
        for (std::size_t block = run * blocksPerRun; block < endBlock; ++block) {
            const std::size_t start = block * TText::kLineBlock;
            const std::size_t length = std::min(TText::kLineBlock, text.size - start);
            const void* zero = std::memchr(bytes + start, 0, length);
            zeroAt[block] = zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - bytes)
                                 : start + length;
            text.blockLines[block] =
                static_cast<std::uint32_t>(LineStartsIn(bytes, start, zeroAt[block]));
            if (ended) continue;
            const std::size_t takeFrom = std::max(start, from);
            const std::size_t takeTo = zero                    ? zeroAt[block]
                                       : block + 1 == endBlock ? to
                                                               : start + length;
            if (takeTo > takeFrom) check.Take(bytes + takeFrom, takeTo - takeFrom);
            ended = zero != nullptr;
        }
        runIsUtf8[run] = check.Valid();
    });
    text.maxLines = 0;
    text.encoding = TTextEncoding::Utf8;
    for (std::size_t block = 0; block < blocks; ++block) {
        text.maxLines += text.blockLines[block];
        if (block % blocksPerRun == 0 && !runIsUtf8[block / blocksPerRun])
            text.encoding = TTextEncoding::CodePage;
        if (zeroAt[block] < std::min(text.size, (block + 1) * TText::kLineBlock)) {
            // Nothing from the first zero byte on belongs to the text.
            text.size = zeroAt[block];
            text.blockLines.resize(block + 1);
            break;
        }
    }
}

TText ConvertedToUtf8(const TText& text, std::size_t capacity, std::size_t threads) {
    if (threads == 0) threads = text.size < kMinParallelLoadBytes ? 1 : parallel::CoreCount();
    // Parts that end after a line feed, which is never a byte of a longer character, each
    // converted into a stretch of its own three times its size, then closed up in order.
    const std::size_t parts = threads <= 1 ? 1 : threads * kLoadPartsPerThread;
    std::vector<std::size_t> starts{0};
    for (std::size_t part = 1; part < parts; ++part) {
        const std::size_t from = std::max(starts.back(), text.size / parts * part);
        const void* lf = std::memchr(text.buffer.Data() + from, '\n', text.size - from);
        if (!lf) break;
        starts.push_back(
            static_cast<std::size_t>(static_cast<const char*>(lf) - text.buffer.Data()) + 1);
    }
    starts.push_back(text.size);
    TText converted;
    std::vector<std::size_t> written(starts.size() - 1);
    std::vector<std::exception_ptr> failed(written.size());
    try {
        if (text.size > (SIZE_MAX - 1) / 3) throw std::bad_alloc();
        // Three bytes of UTF-8 at most for each byte; one more for SplitLines.
        converted.buffer = TPageBuffer(text.size * 3 + 1);
        parallel::ForEachPart(written.size(), threads, [&](std::size_t part) {
            try {
                written[part] = CodePageToUtf8(
                    {text.buffer.Data() + starts[part], starts[part + 1] - starts[part]},
                    converted.buffer.Data() + starts[part] * 3);
            } catch (...) {
                failed[part] = std::current_exception();
            }
        });
        for (const std::exception_ptr& failure : failed)
            if (failure) std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
        throw TLoadError(std::string(kCapacityError));
    }
    for (std::size_t part = 0; part < written.size(); ++part) {
        std::memmove(converted.buffer.Data() + converted.size,
                     converted.buffer.Data() + starts[part] * 3, written[part]);
        converted.size += written[part];
    }
    SurveyText(converted);
    if (converted.size > capacity) throw TLoadError(std::string(kCapacityError));
    return converted;
}

TEntryBuffers SplitText(TText text, std::size_t threads, std::size_t blocksPerSegment) {
    LUMARO_ASSERT(blocksPerSegment != 0);
    if (threads == 0)
        threads = text.size < kMinParallelLoadBytes
                      ? 1
                      : std::min(parallel::CoreCount(), text.size / kMinSplitBytesPerThread);
    const std::size_t parts = threads <= 1 ? 1 : threads * kLoadPartsPerThread;
    // The parts' lines are counted by SurveyText. A large text is split in segments also on one
    // thread, so that its keys take memory as they come.
    const std::size_t blocks = (text.size + TText::kLineBlock - 1) / TText::kLineBlock;
    if (text.blockLines.size() != blocks || (parts == 1 && text.size < kMinParallelLoadBytes))
        return SplitAlone(std::move(text));
    return SplitOnThreads(std::move(text), parts, threads, blocksPerSegment);
}

TLinesLaidOut SplitLines(char* text, std::size_t size, char* values, TKeyValue* entries,
                         std::size_t room, char* keys) {
    constexpr std::size_t kNone = SIZE_MAX;
    TLinesLaidOut laidOut;
    std::size_t lineStart = 0;
    std::size_t colon = kNone;    // the current line's first colon
    std::size_t afterCr = kNone;  // just past the last CR break: an LF there completes CR LF
    // Every byte written lies at or before the end of the line being ended, so the bytes still to
    // be read, and the positions listed below, are never overwritten.
    const auto endLine = [&](std::size_t end) {
        if (laidOut.entries == room) throw std::logic_error("SplitLines: more lines than room");
        const std::size_t cut = std::min(end, lineStart + kMaxLineLength);
        std::size_t keyLength = 0;
        std::size_t valueStart = lineStart;
        std::size_t valueLength = cut - lineStart;
        if (colon < cut) {
            keyLength = colon - lineStart;
            valueStart = colon + 1;
            valueLength = std::min(cut - valueStart, kMaxValueLength);
        }
        char* key = keys + laidOut.keysSize;
        std::memcpy(key, text + lineStart, keyLength);
        key[keyLength] = '\n';
        laidOut.keysSize += keyLength + 1;
        char* value = values + laidOut.valuesSize;
        std::memmove(value, text + valueStart, valueLength);
        value[valueLength] = '\n';
        laidOut.valuesSize += valueLength + 1;
        std::construct_at(entries + laidOut.entries++,
                          TKeyValue{{key, keyLength}, {value, valueLength}});
    };
    // The scan lists every CR, LF and colon of a piece; the lines are built from that list alone.
    // On the stack: from the heap, the list would stay with the arena of each thread that split.
    constexpr std::size_t kPiece = std::size_t{1} << 14;
    std::uint32_t positions[kPiece];
    const auto listAny = scan::Kernels().listAny;
    for (std::size_t base = 0; base < size; base += kPiece) {
        const std::size_t length = std::min(kPiece, size - base);
        const std::size_t found = listAny(text + base, length, '\r', '\n', ':', positions);
        for (std::size_t i = 0; i < found; ++i) {
            const std::size_t at = base + positions[i];
            const char c = text[at];
            if (c == ':') {
                if (colon == kNone) colon = at;
            } else if (c == '\n' && at == afterCr) {
                lineStart = at + 1;
            } else {
                endLine(at);
                lineStart = at + 1;
                colon = kNone;
                afterCr = c == '\r' ? at + 1 : kNone;
            }
        }
    }
    if (lineStart < size) endLine(size);
    return laidOut;
}

void AppendText(TDictionary& dictionary, TText text, std::size_t threads) {
    if (text.maxLines > SIZE_MAX / sizeof(TKeyValue) - dictionary.Count()) throw std::bad_alloc();
    const TTextEncoding encoding = text.encoding;
    dictionary.Append(SplitText(std::move(text), threads), encoding);
}
