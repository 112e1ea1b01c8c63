// The system layer on Windows: the executable's path as the system reports it, in UTF-8, files
// opened by their UTF-16 names in folders of any name and length, the share mode that keeps a
// file from being read while someone writes to it, and the page allocator.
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
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "Dictionary.h"
#include "internal/SystemFile.h"

namespace {

std::string Utf8(std::wstring_view wide) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string utf8(std::size_t(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), utf8.data(), length, nullptr,
                        nullptr);
    return utf8;
}

// The directory the loader reads from, as the system names it.
std::wstring TestDirectoryW() {
    std::array<wchar_t, 32768> path{};
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
    const std::wstring_view full(path.data(), length);
    return std::wstring(full.substr(0, full.find_last_of(L'\\') + 1));
}

std::string TestDirectory() { return Utf8(TestDirectoryW()); }

// A full path as the system's wide functions take it at any length.
std::wstring Long(const std::wstring& path) { return L"\\\\?\\" + path; }

// Runs `program` with `arguments` and returns what it wrote to standard output.
std::string OutputOf(const std::wstring& program, const std::wstring& arguments) {
    std::wstring commandLine = L"\"" + program + L"\" " + arguments;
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
    const bool started = CreateProcessW(Long(program).c_str(), commandLine.data(), nullptr, nullptr,
                                        TRUE, 0, nullptr, nullptr, &startup, &process);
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
        : TFileBesideExecutable(TestDirectoryW(), std::move(name), content) {}
    TFileBesideExecutable(const std::wstring& directory, std::string name, std::string_view content)
        : name_(std::move(name)),
          path_(Utf8(directory) + name_),
          widePath_(Long(directory + std::wstring(name_.begin(), name_.end()))) {
        const HANDLE file =
            CreateFileW(widePath_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        EXPECT_NE(file, INVALID_HANDLE_VALUE) << path_;
        EXPECT_TRUE(WriteFile(file, content.data(), DWORD(content.size()), &written, nullptr));
        CloseHandle(file);
    }
    ~TFileBesideExecutable() { DeleteFileW(widePath_.c_str()); }
    TFileBesideExecutable(const TFileBesideExecutable&) = delete;
    TFileBesideExecutable& operator=(const TFileBesideExecutable&) = delete;

    const std::string& Name() const { return name_; }
    const std::string& Path() const { return path_; }

  private:
    std::string name_;  // ASCII
    std::string path_;
    std::wstring widePath_;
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
    EXPECT_NE(GetFileAttributesW((TestDirectoryW() + L"WindowsFileTest.exe").c_str()),
              INVALID_FILE_ATTRIBUTES);
}

// The probe, copied into a folder of the test's choosing, loads a file from beside itself there.
struct TFolder {
    const char* name;
    std::wstring path;  // relative to the test's folder, ending in a backslash
};
void PrintTo(const TFolder& folder, std::ostream* out) { *out << folder.name; }
class WindowsFolder : public testing::TestWithParam<TFolder> {};

// Folders below the test's own, made for the time the object lives.
class TFolders {
  public:
    explicit TFolders(std::wstring below) : path_(TestDirectoryW() + below) {
        for (std::size_t end = path_.find(L'\\', TestDirectoryW().size());
             end != std::wstring::npos; end = path_.find(L'\\', end + 1))
            CreateDirectoryW(Long(path_.substr(0, end)).c_str(), nullptr);
    }
    ~TFolders() {
        for (std::size_t end = path_.size() - 1; end >= TestDirectoryW().size();
             end = path_.rfind(L'\\', end - 1))
            RemoveDirectoryW(Long(path_.substr(0, end)).c_str());
    }
    TFolders(const TFolders&) = delete;
    TFolders& operator=(const TFolders&) = delete;

    // The full path of the innermost, ending in a backslash.
    const std::wstring& Path() const { return path_; }

  private:
    std::wstring path_;
};

TEST_P(WindowsFolder, OfAnyNameHoldsTheFilesTheProgramReads) {
    const TFolders folders(GetParam().path);
    const std::wstring& folder = folders.Path();
    const std::wstring probe = folder + L"WindowsLoadProbe.exe";
    ASSERT_TRUE(CopyFileW(Long(TestDirectoryW() + L"WindowsLoadProbe.exe").c_str(),
                          Long(probe).c_str(), FALSE));
    {
        const TFileBesideExecutable file(folder, "FOLDER.TXT", "a:1\r\nb:2\r\n");
        EXPECT_EQ(OutputOf(probe, L"FOLDER.TXT"), "loaded 2 entries");
    }
    EXPECT_EQ(OutputOf(probe, L"FOLDER.TXT"), "Cannot open file " + Utf8(folder) + "FOLDER.TXT");
    DeleteFileW(Long(probe).c_str());
}

// Letters outside the Western code page, which its 8-bit names spell "?".
INSTANTIATE_TEST_SUITE_P(
    Names, WindowsFolder,
    testing::Values(TFolder{"Cyrillic",
                            L"\u0421\u043B\u043E\u0432\u0430\u0440\u044C\\"},  // Словарь
                    TFolder{"Japanese", L"\u8F9E\u66F8\\"}),                   // 辞書
    [](const testing::TestParamInfo<TFolder>& info) { return std::string(info.param.name); });

TEST(WindowsLongPath, AFileBeyond260CharactersLoadsAndItsErrorNamesItWhole) {
    // Wine starts no program from such a folder, so the file lies below the test's own.
    const std::wstring below = std::wstring(120, L'd') + L"\\" + std::wstring(120, L'\u00E9') +
                               L"\\" + std::wstring(40, L'x') + L"\\";
    const TFolders folders(below);
    ASSERT_GT(folders.Path().size(), 300u);
    const std::string name = Utf8(below) + "LONG.TXT";
    {
        const TFileBesideExecutable file(folders.Path(), "LONG.TXT", "a:1\r\nb:2\r\n");
        TDictionary dictionary;
        EXPECT_EQ(LoadError(name, dictionary), "");
        EXPECT_EQ(dictionary.Count(), 2u);
    }
    TDictionary missing;
    EXPECT_EQ(LoadError(name, missing), "Cannot open file " + TestDirectory() + name);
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
        const HANDLE other = CreateFileW((TestDirectoryW() + L"WINSHARE.TXT").c_str(), row.access,
                                         row.share, nullptr, OPEN_EXISTING, 0, nullptr);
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
