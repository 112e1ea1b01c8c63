// The operating-system services the dictionary core needs: the executable's path, a file opened
// for shared reading, and large blocks of memory. SystemFile.cpp has one branch per system.
#ifndef LUMARO_DICTIONARY_INTERNAL_SYSTEMFILE_H
#define LUMARO_DICTIONARY_INTERNAL_SYSTEMFILE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Characters that end a directory in a path of this system.
#ifdef _WIN32
inline constexpr std::string_view kPathDelimiters = "\\:";
#else
inline constexpr std::string_view kPathDelimiters = "/";
#endif

// The path up to and including its last delimiter; empty when it has none.
std::string_view DirectoryOf(std::string_view path, std::string_view delimiters = kPathDelimiters);

// Paths here are the system's bytes on POSIX systems and UTF-8 on Windows, whose own names are
// UTF-16: UTF-8 spells every one of them, the ANSI code page only some.

// The full path of the running executable, as the system reports it; empty if it cannot tell.
std::string ExecutablePath();

// A regular file opened for reading only, by a path of any length, shared with other readers but
// not with writers, for as long as the object lives: a file open for writing is refused, and a
// writer that opens it meanwhile waits, where the system can tell (on Linux, wherever a read lease
// is allowed: one's own files). Every failure, from opening to reading, throws TLoadError("Cannot open file " + path).
class TSharedFile {
  public:
    explicit TSharedFile(const std::string& path);
    ~TSharedFile();
    TSharedFile(const TSharedFile&) = delete;
    TSharedFile& operator=(const TSharedFile&) = delete;

    // The size in bytes the file had when it was opened.
    std::uint64_t Size() const noexcept { return size_; }

    // Reads at most `count` bytes at `offset` into `into`; returns how many, 0 at the end of the
    // file. Several threads may read at once.
    std::size_t ReadAt(char* into, std::size_t count, std::uint64_t offset);

  private:
    std::string path_;
    std::intptr_t handle_ = -1;  // a file descriptor, or a HANDLE on Windows
    std::uint64_t size_ = 0;
    bool leased_ = false;  // holds a read lease, on Linux
};

// Whether a character of the system's 8-bit code page may take two bytes whose second can be an
// ASCII letter or a backslash, as in the ANSI code pages of Japanese, Chinese and Korean Windows
// (932, 936, 949, 950). A byte search in such text would find letters inside characters.
bool CodePageHasTwoByteCharacters() noexcept;
// Converts `text`, in the system's 8-bit code page, to UTF-8 at `into`, which has room for three
// bytes a byte of `text`, as the system converts it (a byte sequence the code page lacks becomes
// its default character). Returns the bytes written. Line breaks stay as they are.
std::size_t CodePageToUtf8(std::string_view text, char* into);

// The processors this process may run on, as the system reports them; 0 if it cannot tell.
std::size_t UsableProcessorCount() noexcept;

// Memory for a dictionary's large arrays, straight from the system: zero-filled, page aligned,
// in pages of the normal size. Returns null when the system refuses.
void* AllocatePages(std::size_t size) noexcept;
// Gives back a block from AllocatePages; `size` is the size it was asked for.
void ReleasePages(void* pages, std::size_t size) noexcept;
// Tells the system that the whole pages within [from, from + size) of such a block are no longer
// needed, so that they stop taking memory. They stay usable and read as zero, or as before:
// doing nothing is a correct implementation.
void DiscardPages(void* from, std::size_t size) noexcept;
// Has the system fill the pages of [from, from + size) of such a block as a write would, without
// writing: safe while another thread writes there. False where the system cannot.
bool PopulatePages(void* from, std::size_t size) noexcept;

#endif
