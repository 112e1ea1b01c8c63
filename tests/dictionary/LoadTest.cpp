#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifndef _WIN32
#include <sys/file.h>
#include <sys/wait.h>
#endif

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "Dictionary.h"
#include "internal/SystemFile.h"

namespace {

// A file beside the test executable, where LoadDictionaryFile looks, removed afterwards.
class TFileBesideExecutable {
  public:
    explicit TFileBesideExecutable(const std::string& bytes)
        : name_("LOADTEST" + std::to_string(getpid()) + "_" + std::to_string(next_++) + ".TXT"),
          path_(std::string(DirectoryOf(ExecutablePath())) + name_) {
        std::ofstream(path_, std::ios::binary) << bytes;
    }
    ~TFileBesideExecutable() { std::filesystem::remove_all(path_); }
    const std::string& Name() const { return name_; }
    const std::string& Path() const { return path_; }

  private:
    static inline int next_ = 0;
    std::string name_;
    std::string path_;
};

// The text of the TLoadError that loading `name` raises, or "" when it loads.
std::string LoadError(const std::string& name, TDictionary& dictionary,
                      std::size_t capacity = kLineReaderCapacity) {
    try {
        LoadDictionaryFile(name, dictionary, capacity);
    } catch (const TLoadError& error) {
        return error.what();
    }
    return "";
}

TEST(LoadDictionaryFile, ReadsTheFileBesideTheExecutable) {
    const TFileBesideExecutable file("a:1\r\nb:2\r\n");
    TDictionary dictionary;
    EXPECT_EQ(LoadError(file.Name(), dictionary), "");
    ASSERT_EQ(dictionary.Count(), 2u);
    EXPECT_EQ(dictionary[1].Key, "b");
    EXPECT_EQ(dictionary[1].Value, "2");
}

// The bytes decide, on every system.
TEST(LoadDictionaryFile, RecordsTheEncodingOfTheFile) {
    const TFileBesideExecutable utf8(
        "Stra\xC3\x9F"
        "e:road\r\n");
    const TFileBesideExecutable codePage(
        "Stra\xDF"
        "e:road\r\n");
    TDictionary fromUtf8;
    TDictionary fromCodePage;
    ASSERT_EQ(LoadError(utf8.Name(), fromUtf8), "");
    ASSERT_EQ(LoadError(codePage.Name(), fromCodePage), "");
    EXPECT_EQ(fromUtf8.Encoding(), TTextEncoding::Utf8);
    EXPECT_EQ(fromCodePage.Encoding(), TTextEncoding::CodePage);
    EXPECT_EQ(fromCodePage[0].Key,
              "Stra\xDF"
              "e");
}

TEST(LoadDictionaryFile, AppendsToWhatTheDictionaryHolds) {
    const TFileBesideExecutable file("a:1\n");
    TDictionary dictionary;
    LoadDictionaryFile(file.Name(), dictionary);
    LoadDictionaryFile(file.Name(), dictionary);
    ASSERT_EQ(dictionary.Count(), 2u);
    EXPECT_EQ(dictionary[0].Key, "a");
    EXPECT_EQ(dictionary[1].Value, "1");
}

TEST(LoadDictionaryFile, MissingFileNamesItsFullPath) {
    const std::string name = "LOADTEST_MISSING_" + std::to_string(getpid()) + ".TXT";
    TDictionary dictionary;
    EXPECT_EQ(LoadError(name, dictionary),
              "Cannot open file " + std::string(DirectoryOf(ExecutablePath())) + name);
    EXPECT_EQ(dictionary.Count(), 0u);
}

TEST(LoadDictionaryFile, DirectoryInTheFilesPlaceCannotBeOpened) {
    const TFileBesideExecutable file("");
    std::filesystem::remove(file.Path());
    std::filesystem::create_directory(file.Path());
    TDictionary dictionary;
    EXPECT_EQ(LoadError(file.Name(), dictionary), "Cannot open file " + file.Path());
}

// Locks and /proc are POSIX; WindowsFileTest.cpp has the Windows forms of these tests.
#ifndef _WIN32
TEST(LoadDictionaryFile, FileHeldExclusivelyCannotBeOpened) {
    const TFileBesideExecutable file("a:1\n");
    const int writer = open(file.Path().c_str(), O_RDWR);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(flock(writer, LOCK_EX), 0);
    TDictionary dictionary;
    EXPECT_EQ(LoadError(file.Name(), dictionary), "Cannot open file " + file.Path());
    EXPECT_EQ(dictionary.Count(), 0u);
    close(writer);
    EXPECT_EQ(LoadError(file.Name(), dictionary), "");
    EXPECT_EQ(dictionary.Count(), 1u);
}

TEST(LoadDictionaryFile, FileHeldExclusivelyByAnotherProcessCannotBeOpened) {
    const TFileBesideExecutable file("a:1\n");
    int ready[2];
    int release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int fd = open(file.Path().c_str(), O_RDWR);
        char byte = fd >= 0 && flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
        (void)!write(ready[1], &byte, 1);
        (void)!read(release[0], &byte, 1);
        _exit(0);
    }
    char locked = 0;
    ASSERT_EQ(read(ready[0], &locked, 1), 1);
    ASSERT_EQ(locked, 'y');
    TDictionary dictionary;
    EXPECT_EQ(LoadError(file.Name(), dictionary), "Cannot open file " + file.Path());
    (void)!write(release[1], "x", 1);
    waitpid(child, nullptr, 0);
    for (const int fd : {ready[0], ready[1], release[0], release[1]}) close(fd);
}

TEST(LoadDictionaryFile, SharesTheFileWithOtherReaders) {
    const TFileBesideExecutable file("a:1\n");
    const int reader = open(file.Path().c_str(), O_RDONLY);
    ASSERT_EQ(flock(reader, LOCK_SH), 0);
    TDictionary dictionary;
    EXPECT_EQ(LoadError(file.Name(), dictionary), "");
    close(reader);
}
#endif

TEST(LoadDictionaryFile, TextOverTheCapacityAppendsNothing) {
    const TFileBesideExecutable file("a:1\nb:2\n");
    TDictionary dictionary;
    EXPECT_EQ(LoadError(file.Name(), dictionary, 7), "Text exceeds memo capacity");
    EXPECT_EQ(dictionary.Count(), 0u);
    EXPECT_EQ(LoadError(file.Name(), dictionary, 8), "");
    EXPECT_EQ(dictionary.Count(), 2u);
}

TEST(DirectoryOf, KeepsEverythingUpToTheLastDelimiter) {
    struct TCase {
        const char* path;
        const char* delimiters;
        const char* directory;
    };
    const TCase cases[] = {
        {"/usr/lib/lumaro/Lumaro", "/", "/usr/lib/lumaro/"},
        {"/Lumaro", "/", "/"},
        {"/usr/lib/", "/", "/usr/lib/"},
        {"Lumaro", "/", ""},
        {"", "/", ""},
        {"C:\\dir\\x.exe", "\\:", "C:\\dir\\"},
        {"C:\\x.exe", "\\:", "C:\\"},
        {"C:x.exe", "\\:", "C:"},
        {"\\\\server\\share\\x.exe", "\\:", "\\\\server\\share\\"},
        {"C:\\dir\\x.exe", "/", ""},
    };
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(DirectoryOf(row.path, row.delimiters), row.directory);
    }
}

#ifndef _WIN32
TEST(ExecutablePath, IsTheRunningProgram) {
    const std::string path = ExecutablePath();
    EXPECT_EQ(path, std::filesystem::read_symlink("/proc/self/exe").string());
    struct stat self {};
    struct stat named {};
    ASSERT_EQ(stat("/proc/self/exe", &self), 0);
    ASSERT_EQ(stat(path.c_str(), &named), 0);
    EXPECT_EQ(self.st_ino, named.st_ino);
    EXPECT_EQ(DirectoryOf(path).back(), '/');
}
#endif

}  // namespace
