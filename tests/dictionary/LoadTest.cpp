/*
 * Tests LoadDictionaryFile on real files written next to the running test executable, then
 * DirectoryOf and ExecutablePath, which also supply the paths the error messages are expected to
 * name. LoadError turns a TLoadError into its text, so a test compares one string and then counts
 * the entries to see what a failed load left behind. The POSIX tests keep a file locked or open
 * for writing, in this process or in a forked child. Pipes put parent and child in step there, so
 * that no load runs before the child holds the file.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifndef _WIN32
#include <sys/file.h>
#include <sys/wait.h>
#endif

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Dictionary.h"
#include "internal/SystemFile.h"

namespace {

// A file beside the test executable, where LoadDictionaryFile looks, removed afterwards.
class TFileBesideExecutable {
  public:
    // The process id keeps test processes running side by side apart, and the counter keeps the
    // files of one process apart: process 4321 makes LOADTEST4321_0.TXT, then LOADTEST4321_1.TXT.
    // The name is appended directly because DirectoryOf keeps the trailing delimiter.
    explicit TFileBesideExecutable(const std::string& bytes)
        : name_("LOADTEST" + std::to_string(getpid()) + "_" + std::to_string(next_++) + ".TXT"),
          path_(std::string(DirectoryOf(ExecutablePath())) + name_) {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before a test loads it. Binary mode keeps LF and CR LF exactly as given on
        // Windows too.
        std::ofstream(path_, std::ios::binary) << bytes;
    }
    // remove_all also copes with a directory that a test has put in the file's place, and a path
    // that is already gone is no error to it.
    ~TFileBesideExecutable() { std::filesystem::remove_all(path_); }
    const std::string& Name() const { return name_; }
    const std::string& Path() const { return path_; }

  private:
    static inline int next_ = 0;
    // Members are initialised in the order of declaration, and path_ is built from name_, so name_
    // must stay first.
    std::string name_;
    std::string path_;
};

// The text of the TLoadError that loading `name` raises, or "" when it loads.
std::string LoadError(const std::string& name, TDictionary& dictionary,
                      std::size_t capacity = kLineReaderCapacity) {
    // Only TLoadError becomes text. An exception of another type passes through and fails the test
    // that called.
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
    // The exact match also shows that the CR of the line end is not part of the value.
    EXPECT_EQ(dictionary[1].Value, "2");
}

// The bytes decide, on every system.
TEST(LoadDictionaryFile, RecordsTheEncodingOfTheFile) {
    // The literal is split because a hex escape takes in every hex digit that follows: unsplit,
    // the e of "Stra\xC3\x9Fe" would belong to the escape.
    const TFileBesideExecutable utf8(
        "Stra\xC3\x9F"
        "e:road\r\n");
    // Here 0xDF is followed by a plain e. In UTF-8 that byte must be followed by a continuation
    // byte, so the text can only be taken as a code page.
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
    // The second load of the same file adds entry 1 beside entry 0, so equal keys are kept and not
    // merged.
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
    // The file was made only to claim a unique name, which must be free again before the directory
    // can take it.
    std::filesystem::remove(file.Path());
    std::filesystem::create_directory(file.Path());
    TDictionary dictionary;
    EXPECT_EQ(LoadError(file.Name(), dictionary), "Cannot open file " + file.Path());
}

// Locks and /proc are POSIX; WindowsFileTest.cpp has the Windows forms of these tests.
#ifndef _WIN32
TEST(LoadDictionaryFile, FileHeldExclusivelyCannotBeOpened) {
    const TFileBesideExecutable file("a:1\n");
    // An flock lock belongs to the open file and not to the process, so a lock taken here
    // conflicts even with one asked for through a separate open in this same process.
    const int writer = open(file.Path().c_str(), O_RDWR);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(flock(writer, LOCK_EX), 0);
    TDictionary dictionary;
    EXPECT_EQ(LoadError(file.Name(), dictionary), "Cannot open file " + file.Path());
    EXPECT_EQ(dictionary.Count(), 0u);
    // Closing the only descriptor also drops the lock, so the same load now succeeds. A count of 1
    // afterwards shows that the refused attempt added nothing.
    close(writer);
    EXPECT_EQ(LoadError(file.Name(), dictionary), "");
    EXPECT_EQ(dictionary.Count(), 1u);
}

TEST(LoadDictionaryFile, FileHeldExclusivelyByAnotherProcessCannotBeOpened) {
    const TFileBesideExecutable file("a:1\n");
    // The child reports over `ready` once it has tried to take the lock, then blocks on `release`
    // and so keeps the lock until the parent has tried to load.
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
        // Leaves at once: returning instead would run the destructor of `file` in the child,
        // deleting the file under the parent, and go on to run the remaining tests a second time.
        _exit(0);
    }
    char locked = 0;
    // Blocks until the child has reported, so the load below cannot run ahead of the lock.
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
    // Opened read-only on purpose: a descriptor open for writing keeps the loader out even without
    // a lock, as FileOpenForWritingCannotBeOpened checks.
    const int reader = open(file.Path().c_str(), O_RDONLY);
    ASSERT_EQ(flock(reader, LOCK_SH), 0);
    TDictionary dictionary;
    EXPECT_EQ(LoadError(file.Name(), dictionary), "");
    close(reader);
}

#ifdef F_SETLEASE
// Why a read lease cannot be had here, as on a filesystem without leases; empty when it can.
std::string LeasesUnavailable() {
    // The probe lies in the same directory as the files under test, so its answer holds for their
    // filesystem.
    const TFileBesideExecutable probe("a:1\n");
    const int fd = open(probe.Path().c_str(), O_RDONLY);
    if (fd < 0) return std::strerror(errno);
    std::string reason;
    // Linux grants a read lease only on a descriptor opened read-only. The error text is taken
    // before close, which may change errno.
    if (fcntl(fd, F_SETLEASE, F_RDLCK) != 0)
        reason = "no read lease: " + std::string(std::strerror(errno));
    close(fd);
    return reason;
}

// A writer that holds the file open, in this process or another, keeps the loader out, however
// it shares the file; once it closes the file, the file loads.
TEST(LoadDictionaryFile, FileOpenForWritingCannotBeOpened) {
    if (const std::string reason = LeasesUnavailable(); !reason.empty()) GTEST_SKIP() << reason;
    for (const bool inChild : {false, true}) {
        SCOPED_TRACE(inChild ? "writer in a child process" : "writer in this process");
        const TFileBesideExecutable file("a:1\n");
        // Both rounds make the pipes, though only the child round uses them, so that one loop at
        // the end can close them for either.
        int ready[2];
        int release[2];
        ASSERT_EQ(pipe(ready), 0);
        ASSERT_EQ(pipe(release), 0);
        int writer = -1;
        pid_t child = -1;
        if (inChild) {
            child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                // The descriptor is not kept in a variable, but it stays open until the child
                // exits, which is what holds the loader off.
                char byte = open(file.Path().c_str(), O_WRONLY) >= 0 ? 'y' : 'n';
                (void)!write(ready[1], &byte, 1);
                (void)!read(release[0], &byte, 1);
                _exit(0);
            }
            char opened = 0;
            ASSERT_EQ(read(ready[0], &opened, 1), 1);
            ASSERT_EQ(opened, 'y');
        } else {
            // No lock is taken: being open for writing must be enough to refuse the load.
            writer = open(file.Path().c_str(), O_WRONLY);
            ASSERT_GE(writer, 0);
        }
        TDictionary dictionary;
        EXPECT_EQ(LoadError(file.Name(), dictionary), "Cannot open file " + file.Path());
        EXPECT_EQ(dictionary.Count(), 0u);
        if (inChild) {
            (void)!write(release[1], "x", 1);
            // Once this returns the child has ended and its descriptor is closed, so the second
            // load cannot still meet the writer.
            waitpid(child, nullptr, 0);
        } else {
            close(writer);
        }
        EXPECT_EQ(LoadError(file.Name(), dictionary), "");
        EXPECT_EQ(dictionary.Count(), 1u);
        for (const int fd : {ready[0], ready[1], release[0], release[1]}) close(fd);
    }
}

// Whether /proc/locks shows a lease on the file with inode `inode` being broken: a writer waits.
bool LeaseBreaking(ino_t inode) {
    std::ifstream locks("/proc/locks");
    // maj:min:inode, then the lease's range.
    std::string file = std::to_string(inode);
    // The colon in front and the space behind make the number match as a whole: inode 123 becomes
    // ":123 ", which is found neither in ":4123 " nor in ":1234 ".
    file.insert(file.begin(), ':');
    file += ' ';
    for (std::string line; std::getline(locks, line);)
        if (line.find("LEASE") != std::string::npos && line.find("BREAKING") != std::string::npos &&
            line.find(file) != std::string::npos)
            return true;
    // Also the answer when /proc/locks cannot be opened, as the first getline then fails.
    return false;
}

// A writer that opens the file while it is being read waits until the reader lets go of it,
// and its open tells the reader nothing: no signal, whose default would end the process.
TEST(SharedFile, WriterOpeningMeanwhileWaitsAndDoesNotDisturbTheReader) {
    if (const std::string reason = LeasesUnavailable(); !reason.empty()) GTEST_SKIP() << reason;
    const TFileBesideExecutable file("a:1\n");
    struct stat info {};
    ASSERT_EQ(stat(file.Path().c_str(), &info), 0);
    int opened[2];
    ASSERT_EQ(pipe(opened), 0);
    // Made before the fork, so the reader already has the file when the child opens it. The
    // pointer lets the test destroy the reader at a chosen moment.
    auto shared = std::make_unique<TSharedFile>(file.Path());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const char byte = open(file.Path().c_str(), O_WRONLY) >= 0 ? 'y' : 'n';
        (void)!write(opened[1], &byte, 1);
        _exit(0);
    }
    // Bounded, so that a writer that never waits fails the test rather than hanging it.
    bool waiting = false;
    // Up to 20000 polls with a millisecond's sleep between them, so about 20 seconds at the least
    // before giving up. The assignment in the condition keeps the last answer for the check below.
    for (int poll = 0; poll < 20000 && !(waiting = LeaseBreaking(info.st_ino)); ++poll)
        usleep(1000);
    EXPECT_TRUE(waiting) << "the writer's open did not wait for the reader";
    // Eight bytes are asked for and the file has four, so the read comes back short, and the zeros
    // left over end the string for the comparison.
    char text[8] = {};
    EXPECT_EQ(shared->ReadAt(text, sizeof text, 0), 4u);
    EXPECT_STREQ(text, "a:1\n");
    // Must come before the read from the pipe: the child writes its byte only after its open
    // returns, and that waits for the reader to let go.
    shared.reset();
    char byte = 0;
    EXPECT_EQ(read(opened[0], &byte, 1), 1);
    EXPECT_EQ(byte, 'y');
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    close(opened[0]);
    close(opened[1]);
}
#endif
#endif

TEST(LoadDictionaryFile, TextOverTheCapacityAppendsNothing) {
    // Eight bytes with both line ends. A capacity of 7 refuses them all, although the first line
    // alone would fit, and a capacity of 8 is just enough.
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
    // The delimiters are a set of characters, not a sequence: with "\\:" either a backslash or a
    // colon ends the directory, so "C:x.exe" gives "C:". Without a delimiter in the path the
    // directory is empty.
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
    // stat follows the link, so equal inodes show that the returned path leads to the program that
    // is running, beyond the text being the same.
    struct stat self {};
    struct stat named {};
    ASSERT_EQ(stat("/proc/self/exe", &self), 0);
    ASSERT_EQ(stat(path.c_str(), &named), 0);
    EXPECT_EQ(self.st_ino, named.st_ino);
    EXPECT_EQ(DirectoryOf(path).back(), '/');
}
#endif

}  // namespace
