#include "SystemFile.h"

#include "Dictionary.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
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
            return {buffer.data(), std::size_t(length)};
        buffer.resize(buffer.size() * 2);
    }
}

std::string ReadSharedFile(const std::string& path, std::size_t capacity) {
    const TLoadError cannotOpen("Cannot open file " + path);
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw cannotOpen;
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{fd};
    struct stat info {};
    if (flock(fd, LOCK_SH | LOCK_NB) != 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        throw cannotOpen;
    if (static_cast<unsigned long long>(info.st_size) > capacity)
        throw TLoadError("Text exceeds memo capacity");
    std::string text(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t got = read(fd, text.data() + done, text.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw cannotOpen;
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    text.resize(done);
    return text;
}

#else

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
    // The core's texts are in the ANSI code page. Characters it lacks become '?', which no
    // file name holds, rather than a best-fit look-alike that could name another file.
    const int wideLength = static_cast<int>(wide.size());
    const int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), wideLength,
                                           nullptr, 0, nullptr, nullptr);
    if (length <= 0) return {};
    std::string path(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), wideLength, path.data(), length,
                        nullptr, nullptr);
    return path;
}

std::string ReadSharedFile(const std::string& path, std::size_t capacity) {
    const TLoadError cannotOpen("Cannot open file " + path);
    // Readers may share the file; a handle that writes to it, now or later, may not.
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw cannotOpen;
    struct Closer {
        HANDLE file;
        ~Closer() { CloseHandle(file); }
    } closer{file};
    LARGE_INTEGER size{};
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileSizeEx(file, &size)) throw cannotOpen;
    if (static_cast<unsigned long long>(size.QuadPart) > capacity)
        throw TLoadError("Text exceeds memo capacity");
    std::string text(static_cast<std::size_t>(size.QuadPart), '\0');
    std::size_t done = 0;
    while (done < text.size()) {
        // ReadFile counts in 32 bits: a large file takes several calls.
        const DWORD wanted =
            static_cast<DWORD>(std::min<std::size_t>(text.size() - done, std::size_t{1} << 30));
        DWORD got = 0;
        if (!ReadFile(file, text.data() + done, wanted, &got, nullptr)) throw cannotOpen;
        if (got == 0) break;  // the file shrank while being read
        done += got;
    }
    text.resize(done);
    return text;
}

#endif
