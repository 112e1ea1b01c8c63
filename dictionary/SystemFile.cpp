#include "SystemFile.h"

#include "Dictionary.h"

#ifdef _WIN32
#error "the Windows branch is not written yet"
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
        if (static_cast<std::size_t>(length) < buffer.size()) return {buffer.data(), std::size_t(length)};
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

#endif
