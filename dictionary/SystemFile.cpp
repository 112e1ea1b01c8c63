#include "internal/SystemFile.h"

#include "LoadError.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <climits>
#include <new>
#include <string>
#else
#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <vector>
#endif

std::string_view DirectoryOf(std::string_view path, std::string_view delimiters) {
    const auto last = path.find_last_of(delimiters);
    return last == std::string_view::npos ? std::string_view{} : path.substr(0, last + 1);
}

#ifndef _WIN32

std::string ExecutablePath() {
    std::vector<char> buffer(PATH_MAX);
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) return {};
        if (static_cast<std::size_t>(length) < buffer.size())
            return {buffer.data(), static_cast<std::size_t>(length)};
        buffer.resize(buffer.size() * 2);
    }
}

TSharedFile::TSharedFile(const std::string& path) : path_(path) {
    // O_NONBLOCK keeps a FIFO in the file's place from blocking the open; it is refused below.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) throw TLoadError("Cannot open file " + path_);
    handle_ = fd;
    struct stat info {};
    // An advisory lock: a writer that holds the file exclusively keeps us out, and we keep
    // cooperating writers out while we read.
    if (flock(fd, LOCK_SH | LOCK_NB) != 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_size < 0) {
        close(fd);
        throw TLoadError("Cannot open file " + path_);
    }
#ifdef F_SETLEASE
    // A read lease is refused while any process, this one too, has the file open for writing,
    // perhaps half-written; while we hold it, a writer's open waits until we let go. Where no
    // lease is allowed (another owner's file, a filesystem without them) the lock above is all.
    // A writer's open signals the holder, with SIGIO, which ends a process, unless the file has
    // no owner to signal: the lease makes us its owner, so the owner is cleared right after, and
    // until then the signal is SIGURG, which is dropped unless handled.
    fcntl(fd, F_SETSIG, SIGURG);
    if (fcntl(fd, F_SETLEASE, F_RDLCK) == 0) {
        leased_ = true;
        fcntl(fd, F_SETOWN, 0);
    } else if (errno == EAGAIN) {
        close(fd);
        throw TLoadError("Cannot open file " + path_);
    }
#endif
    size_ = static_cast<std::uint64_t>(info.st_size);
}

TSharedFile::~TSharedFile() {
#ifdef F_SETLEASE
    // A writer waiting for the file goes on at once.
    if (leased_) fcntl(static_cast<int>(handle_), F_SETLEASE, F_UNLCK);
#endif
    close(static_cast<int>(handle_));
}

std::size_t TSharedFile::ReadAt(char* into, std::size_t count, std::uint64_t offset) {
    if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return 0;
    for (;;) {
        const ssize_t got =
            pread(static_cast<int>(handle_), into, count, static_cast<off_t>(offset));
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) throw TLoadError("Cannot open file " + path_);
    }
}

namespace {

// The character set of the locale that the environment names, and its longest character, as the
// environment has them, whatever the program's own locale has become since: later versions of Qt
// set its character type to UTF-8 where the environment's is another.
struct TEnvironmentEncoding {
    std::string name;
    std::size_t longest = 1;
};

TEnvironmentEncoding EnvironmentEncoding() {
    TEnvironmentEncoding encoding{"ANSI_X3.4-1968"};
    const locale_t environment = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (environment == static_cast<locale_t>(nullptr)) return encoding;
    const locale_t previous = uselocale(environment);
    encoding = {nl_langinfo(CODESET), MB_CUR_MAX};
    uselocale(previous);
    freelocale(environment);
    return encoding;
}

}  // namespace

bool CodePageHasTwoByteCharacters() noexcept {
    // EUC-JP, GB18030, Big5 and the like, where the system can convert from them.
    try {
        const TEnvironmentEncoding encoding = EnvironmentEncoding();
        if (encoding.longest == 1 || encoding.name == "UTF-8") return false;
        const iconv_t convert = iconv_open("UTF-8", encoding.name.c_str());
        if (convert == reinterpret_cast<iconv_t>(-1)) return false;
        iconv_close(convert);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

std::size_t CodePageToUtf8(std::string_view text, char* into) {
    constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
    const iconv_t convert = iconv_open("UTF-8", EnvironmentEncoding().name.c_str());
    if (convert == reinterpret_cast<iconv_t>(-1)) throw std::bad_alloc();
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char* out = into;
    std::size_t outLeft = text.size() * 3;
    while (inLeft != 0 &&
           iconv(convert, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1)) {
        // A byte that starts no character of the encoding stands for one U+FFFD.
        out = std::copy(kReplacement.begin(), kReplacement.end(), out);
        outLeft -= kReplacement.size();
        ++in;
        --inLeft;
    }
    iconv_close(convert);
    return static_cast<std::size_t>(out - into);
}

std::size_t UsableProcessorCount() noexcept {
#ifdef __linux__
    // Fewer than the machine has where the process is confined to some of them.
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return static_cast<std::size_t>(CPU_COUNT(&set));
#endif
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<std::size_t>(online) : 0;
}

void* AllocatePages(std::size_t size) noexcept {
    // Anonymous memory only: the file itself is never mapped, since a file truncated under a
    // mapping kills the process.
    void* block = mmap(nullptr, size == 0 ? 1 : size, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) return nullptr;
#ifdef MADV_NOHUGEPAGE
    // Pages of the normal size, also where the system would make them huge. A virtual machine
    // that gives its free memory back to the host pays for every huge page taken back at once:
    // 1 GiB loaded a few seconds after the previous load took 0.6 to 1.0 s in huge pages, with
    // 2.5 to 4.4 s of system time, against 0.2 s straight after it; in normal pages 0.21 s either
    // way, and the search is as fast.
    madvise(block, size == 0 ? 1 : size, MADV_NOHUGEPAGE);
#endif
    return block;
}

void ReleasePages(void* pages, std::size_t size) noexcept {
    if (pages) munmap(pages, size == 0 ? 1 : size);
}

void DiscardPages(void* from, std::size_t size) noexcept {
    const auto pageSize = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto address = reinterpret_cast<std::uintptr_t>(from);
    const std::uintptr_t skip = (pageSize - address % pageSize) % pageSize;
    if (size <= skip) return;
    const std::size_t whole = (size - skip) / pageSize * pageSize;
    if (whole != 0) madvise(static_cast<char*>(from) + skip, whole, MADV_DONTNEED);
}

bool PopulatePages(void* from, std::size_t size) noexcept {
#ifdef MADV_POPULATE_WRITE
    const auto pageSize = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto address = reinterpret_cast<std::uintptr_t>(from);
    const std::uintptr_t start = address / pageSize * pageSize;
    return madvise(reinterpret_cast<void*>(start), size + (address - start), MADV_POPULATE_WRITE) ==
           0;
#else
    return false;
#endif
}

#else

namespace {

// Paths are UTF-8 in the core, so that a name holds every letter the system's own UTF-16 names
// can: the ANSI code page lacks most of them. A name that is not valid in either form converts to
// nothing rather than to a look-alike that could name another file.
std::string Utf8FromWide(std::wstring_view wide) {
    const int wideLength = static_cast<int>(wide.size());
    const int length = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), wideLength,
                                           nullptr, 0, nullptr, nullptr);
    if (length <= 0) return {};
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), wideLength, utf8.data(), length,
                        nullptr, nullptr);
    return utf8;
}

std::wstring WideFromUtf8(std::string_view utf8) {
    const int utf8Length = static_cast<int>(utf8.size());
    const int length =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), utf8Length, nullptr, 0);
    if (length <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), utf8Length, wide.data(),
                        length);
    return wide;
}

// The name by which the system opens `path` whatever its length: a full path gets the prefix
// "\\?\", which lifts the limit of 260 characters and takes the path as it stands.
std::wstring SystemName(std::string_view path) {
    std::wstring wide = WideFromUtf8(path);
    if (wide.starts_with(L"\\\\?\\") || wide.starts_with(L"\\\\.\\")) return wide;
    if (wide.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + wide.substr(2);
    if (wide.size() >= 3 && wide[1] == L':' && wide[2] == L'\\') return L"\\\\?\\" + wide;
    return wide;
}

}  // namespace

std::string ExecutablePath() {
    std::wstring wide(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, wide.data(), static_cast<DWORD>(wide.size()));
        if (length == 0) return {};
        if (length < wide.size()) {
            wide.resize(length);
            break;
        }
        wide.resize(wide.size() * 2);  // truncated: the path is longer than the buffer
    }
    return Utf8FromWide(wide);
}

TSharedFile::TSharedFile(const std::string& path) : path_(path) {
    // Readers may share the file; a handle that writes to it, now or later, may not.
    const std::wstring name = SystemName(path);
    const HANDLE file = name.empty()
                            ? INVALID_HANDLE_VALUE
                            : CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw TLoadError("Cannot open file " + path_);
    handle_ = reinterpret_cast<std::intptr_t>(file);
    LARGE_INTEGER size{};
    // Only a file on disk: not a pipe, console or device that happens to have the name.
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileSizeEx(file, &size) || size.QuadPart < 0) {
        CloseHandle(file);
        throw TLoadError("Cannot open file " + path_);
    }
    size_ = static_cast<std::uint64_t>(size.QuadPart);
}

TSharedFile::~TSharedFile() { CloseHandle(reinterpret_cast<HANDLE>(handle_)); }

std::size_t TSharedFile::ReadAt(char* into, std::size_t count, std::uint64_t offset) {
    // ReadFile counts in 32 bits. On a handle opened for synchronous reading, the offset in the
    // OVERLAPPED structure says where to read, and the call returns once it is done.
    const auto wanted = static_cast<DWORD>(std::min<std::size_t>(count, std::size_t{1} << 30));
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    if (!ReadFile(reinterpret_cast<HANDLE>(handle_), into, wanted, &got, &at)) {
        if (GetLastError() == ERROR_HANDLE_EOF) return 0;
        throw TLoadError("Cannot open file " + path_);
    }
    return got;
}

bool CodePageHasTwoByteCharacters() noexcept {
    CPINFO info{};
    return GetCPInfo(CP_ACP, &info) && info.MaxCharSize > 1;
}

std::size_t CodePageToUtf8(std::string_view text, char* into) {
    // In pieces that end after a line break, which is never part of a two-byte character, through
    // UTF-16 a piece at a time: one buffer of a piece's size serves the whole text, where a
    // buffer for each piece, fresh memory every time, makes the conversion a sixth slower.
    constexpr std::size_t kPiece = std::size_t{1} << 20;
    std::wstring wide;
    char* out = into;
    for (std::size_t from = 0; from < text.size();) {
        std::size_t to = text.size();
        if (text.size() - from > kPiece) {
            const std::size_t lf = text.find('\n', from + kPiece);
            if (lf != std::string_view::npos) to = lf + 1;
        }
        if (to - from > INT_MAX / 3) throw std::bad_alloc();  // a line of over 700 MB
        const int length = static_cast<int>(to - from);
        wide.resize(to - from);
        const int wideLength =
            MultiByteToWideChar(CP_ACP, 0, text.data() + from, length, wide.data(), length);
        const int written = WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, out,
                                                length * 3, nullptr, nullptr);
        if (wideLength <= 0 || written <= 0) throw std::bad_alloc();
        out += written;
        from = to;
    }
    return static_cast<std::size_t>(out - into);
}

std::size_t UsableProcessorCount() noexcept {
    DWORD_PTR process = 0, system = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system) || process == 0) return 0;
    std::size_t count = 0;
    for (; process != 0; process &= process - 1) ++count;
    return count;
}

void* AllocatePages(std::size_t size) noexcept {
    // Committed memory reads as zero. Large pages would need a privilege that ordinary
    // accounts lack, so these are the normal 4 KiB ones.
    return VirtualAlloc(nullptr, size == 0 ? 1 : size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void ReleasePages(void* pages, std::size_t) noexcept {
    if (pages) VirtualFree(pages, 0, MEM_RELEASE);
}

void DiscardPages(void* from, std::size_t size) noexcept {
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    const std::uintptr_t pageSize = info.dwPageSize;
    const auto address = reinterpret_cast<std::uintptr_t>(from);
    const std::uintptr_t skip = (pageSize - address % pageSize) % pageSize;
    if (size <= skip) return;
    const std::size_t whole = (size - skip) / pageSize * pageSize;
    if (whole == 0) return;
    // Reset pages stay committed and read as before, or as zero once the system took them;
    // unlocking pages that were never locked takes them out of the working set at once.
    char* const first = static_cast<char*>(from) + skip;
    if (VirtualAlloc(first, whole, MEM_RESET, PAGE_READWRITE)) VirtualUnlock(first, whole);
}

bool PopulatePages(void*, std::size_t) noexcept { return false; }

#endif
