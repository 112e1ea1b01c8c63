// Writes a deterministic dictionary file: MakeDictionary ENTRIES OUTPUT [SEED]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "DictionaryMaker.h"

// Builds the whole text in memory and writes it in one go, as bytes, so that CR LF stays as made;
// exits with 2 on wrong usage and 1 on a failed write.
int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: %s ENTRIES OUTPUT [SEED]\n", argv[0]);
        return 2;
    }
    const auto entries = std::strtoull(argv[1], nullptr, 10);
    const auto seed = argc == 4 ? std::strtoull(argv[3], nullptr, 10) : 1;
    const std::string text = MakeDictionaryText(entries, seed);
    std::ofstream out(argv[2], std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes what is still buffered, so a late write error shows in the test below.
    out.close();
    if (!out) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}
