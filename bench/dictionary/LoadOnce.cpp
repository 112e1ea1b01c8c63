// Loads one dictionary once, as the program does at start-up, and prints how long that took and,
// where /proc tells, the address space the load took (the process's peak during it over its size
// before):
//   LoadOnce FILE
// FILE is linked beside this executable as LUMARO1.TXT, where the loader looks. A process of its
// own for each load, as `cat FILE` is, so that the memory is fresh every time.
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "Dictionary.h"
#include "internal/SystemFile.h"

namespace {

// A "kB" field of /proc/self/status in MiB, or -1.
double StatusMiB(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.compare(0, field.size() + 1, field + ":") == 0)
            return std::stod(line.substr(field.size() + 1)) / 1024;
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    namespace fs = std::filesystem;
    try {
        const fs::path link = fs::path(std::string(DirectoryOf(ExecutablePath()))) / "LUMARO1.TXT";
        if (!fs::exists(link) || !fs::equivalent(link, argv[1])) {
            fs::remove(link);
            fs::create_symlink(fs::absolute(argv[1]), link);
        }
        TDictionary dictionary;
        const double sizeBefore = StatusMiB("VmSize");
        const auto start = std::chrono::steady_clock::now();
        LoadDictionaryFile("LUMARO1.TXT", dictionary);
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        std::printf("%zu entries in %.1f ms\n", dictionary.Count(), took.count());
        if (const double peak = StatusMiB("VmPeak"); peak >= 0 && sizeBefore >= 0)
            std::printf("address space %.0f MiB\n", peak - sizeBefore);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
