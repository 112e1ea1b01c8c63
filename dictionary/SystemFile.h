// The operating-system services the loader needs.
#ifndef LUMARO_DICTIONARY_SYSTEMFILE_H
#define LUMARO_DICTIONARY_SYSTEMFILE_H

#include <cstddef>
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

// The full path of the running executable, as the system reports it.
std::string ExecutablePath();

// Reads the whole file, shared with readers only. Throws TLoadError.
std::string ReadSharedFile(const std::string& path, std::size_t capacity);

#endif
