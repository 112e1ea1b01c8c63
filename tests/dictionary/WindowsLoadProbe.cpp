// Started by WindowsFileTest from a folder of the test's choosing: loads the file named by
// its argument from beside itself and writes how that ended to standard output.
#include <cstdio>

#include "Dictionary.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    TDictionary dictionary;
    try {
        LoadDictionaryFile(argv[1], dictionary);
    } catch (const TLoadError& error) {
        std::fputs(error.what(), stdout);
        return 0;
    }
    std::printf("loaded %zu entries", dictionary.Count());
}
