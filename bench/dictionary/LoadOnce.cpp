// Loads one dictionary once, as the program does at start-up, and prints how long that took:
//   LoadOnce FILE
// FILE is linked beside this executable as LUMARO1.TXT, where the loader looks. A process of its
// own for each load, as `cat FILE` is, so that the memory is fresh every time.
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "Dictionary.h"
#include "internal/SystemFile.h"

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
        const auto start = std::chrono::steady_clock::now();
        LoadDictionaryFile("LUMARO1.TXT", dictionary);
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        std::printf("%zu entries in %.1f ms\n", dictionary.Count(), took.count());
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
