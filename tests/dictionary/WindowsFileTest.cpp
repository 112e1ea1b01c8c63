// The system layer on Windows: the executable's path as the system reports it, the share mode
// that keeps a file from being read while someone writes to it, and the page allocator.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <string_view>
#include <utility>

#include "Dictionary.h"
#include "SystemFile.h"

namespace {

// The directory the loader reads from, asked of the system by its 8-bit interface.
std::string TestDirectory() {
    std::array<char, 32768> path{};
    const DWORD length = GetModuleFileNameA(nullptr, path.data(), DWORD(path.size()));
    const std::string_view full(path.data(), length);
    return std::string(full.substr(0, full.find_last_of('\\') + 1));
}

std::wstring TestDirectoryW() {
    std::array<wchar_t, 32768> path{};
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
    const std::wstring_view full(path.data(), length);
    return std::wstring(full.substr(0, full.find_last_of(L'\\') + 1));
}

// Runs a program and returns what it wrote to standard output.
std::string OutputOf(std::wstring commandLine) {
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 0)) return "(no pipe)";
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    const bool started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0,
                                        nullptr, nullptr, &startup, &process);
    CloseHandle(writeEnd);
    std::string output = started ? "" : "(not started)";
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0)
        output.append(buffer, got);
    CloseHandle(readEnd);
    if (started) {
        WaitForSingleObject(process.hProcess, INFINITE);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    }
    return output;
}

// A dictionary file beside the test executable, removed again at the end of the test.
class TFileBesideExecutable {
  public:
    TFileBesideExecutable(std::string name, std::string_view content)
        : name_(std::move(name)), path_(TestDirectory() + name_) {
        const HANDLE file =
            CreateFileA(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        EXPECT_NE(file, INVALID_HANDLE_VALUE) << path_;
        EXPECT_TRUE(WriteFile(file, content.data(), DWORD(content.size()), &written, nullptr));
        CloseHandle(file);
    }
    ~TFileBesideExecutable() { DeleteFileA(path_.c_str()); }
    TFileBesideExecutable(const TFileBesideExecutable&) = delete;
    TFileBesideExecutable& operator=(const TFileBesideExecutable&) = delete;

    const std::string& Name() const { return name_; }
    const std::string& Path() const { return path_; }

  private:
    std::string name_;
    std::string path_;
};

// The load's error text, or "" when it loaded.
std::string LoadError(const std::string& fileName, TDictionary& dictionary) {
    try {
        LoadDictionaryFile(fileName, dictionary);
    } catch (const TLoadError& error) {
        return error.what();
    }
    return "";
}

TEST(WindowsExecutablePath, IsTheFullPathWithDriveLetterAndBackslashes) {
    const std::string path = ExecutablePath();
    ASSERT_GT(path.size(), 3u);
    EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(path[0]))) << path;
    EXPECT_EQ(path.substr(1, 2), ":\\") << path;
    EXPECT_EQ(path.find('/'), std::string::npos) << path;
    EXPECT_TRUE(path.ends_with("\\WindowsFileTest.exe")) << path;
    EXPECT_EQ(DirectoryOf(path), TestDirectory());
    EXPECT_NE(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES) << path;
}

TEST(WindowsExecutablePath, ACharacterOutsideTheCodePageNamesNoOtherFolder) {
    // Code page 1252 lacks U+0100; the system's own 8-bit path would spell it "A", which names
    // the look-alike folder beside it.
    if (GetACP() != 1252) GTEST_SKIP() << "the look-alike is that of code page 1252";
    const std::wstring folder = TestDirectoryW() + L"lookalike-\u0100\\";
    const std::wstring probe = folder + L"WindowsLoadProbe.exe";
    CreateDirectoryW(folder.c_str(), nullptr);
    ASSERT_TRUE(
        CopyFileW((TestDirectoryW() + L"WindowsLoadProbe.exe").c_str(), probe.c_str(), FALSE));
    CreateDirectoryA((TestDirectory() + "lookalike-A").c_str(), nullptr);
    {
        const TFileBesideExecutable lookalike("lookalike-A\\LOOKALIKE.TXT", "a:1\r\n");
        EXPECT_EQ(OutputOf(L"\"" + probe + L"\" LOOKALIKE.TXT"),
                  "Cannot open file " + TestDirectory() + "lookalike-?\\LOOKALIKE.TXT");
    }
    DeleteFileW(probe.c_str());
    RemoveDirectoryW(folder.c_str());
    RemoveDirectoryA((TestDirectory() + "lookalike-A").c_str());
}

TEST(WindowsDirectoryOf, EndsAtTheLastBackslashOrDriveColon) {
    const struct {
        std::string_view path, directory;
    } rows[] = {
        {"C:\\dir\\Lumaro.exe", "C:\\dir\\"},
        {"C:Lumaro.exe", "C:"},
        {"\\\\server\\share\\Lumaro.exe", "\\\\server\\share\\"},
        {"Lumaro.exe", ""},
    };
    for (const auto& row : rows) EXPECT_EQ(DirectoryOf(row.path), row.directory) << row.path;
}

TEST(WindowsShareMode, AFileOpenForWritingCannotBeLoadedUntilItIsClosed) {
    const struct {
        const char* name;
        DWORD access, share;
        bool loads;
    } rows[] = {
        {"writer sharing nothing", GENERIC_WRITE, 0, false},
        {"writer sharing reading and writing", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
         false},
        {"reader sharing reading", GENERIC_READ, FILE_SHARE_READ, true},
    };
    const TFileBesideExecutable file("WINSHARE.TXT", "a:1\r\nb:2\r\n");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const HANDLE other = CreateFileA(file.Path().c_str(), row.access, row.share, nullptr,
                                         OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(other, INVALID_HANDLE_VALUE);
        TDictionary whileOpen;
        EXPECT_EQ(LoadError(file.Name(), whileOpen),
                  row.loads ? "" : "Cannot open file " + file.Path());
        EXPECT_EQ(whileOpen.Count(), row.loads ? 2u : 0u);
        CloseHandle(other);

        TDictionary afterClose;
        EXPECT_EQ(LoadError(file.Name(), afterClose), "");
        EXPECT_EQ(afterClose.Count(), 2u);
    }
}

TEST(WindowsPages, DiscardedPagesStayUsableAndKeepTheirNeighbours) {
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    const std::size_t page = info.dwPageSize, size = 5 * page;
    auto* const block = static_cast<char*>(AllocatePages(size));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::count(block, block + size, '\0'), std::ptrdiff_t(size));
    std::fill(block, block + size, 'x');
    // Of [100, 3 pages + 100) only pages 1 and 2 lie wholly inside.
    DiscardPages(block + 100, 3 * page);
    for (std::size_t i = 0; i < size; ++i) {
        const bool discarded = i >= page && i < 3 * page;
        if (block[i] != 'x' && !(discarded && block[i] == '\0')) {
            ADD_FAILURE() << "byte " << i << " reads " << int(block[i]);
            break;
        }
    }
    std::fill(block, block + size, 'y');
    EXPECT_EQ(std::count(block, block + size, 'y'), std::ptrdiff_t(size));
    ReleasePages(block, size);
}

}  // namespace
