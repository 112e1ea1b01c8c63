// Dictionary entries, the two program-wide dictionaries and their loader.
#ifndef LUMARO_DICTIONARY_DICTIONARY_H
#define LUMARO_DICTIONARY_DICTIONARY_H

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// One entry. Both texts are bytes of the dictionary's buffer, never decoded.
struct TKeyValue {
    std::string_view Key;    // the line before its first colon
    std::string_view Value;  // the rest after that colon
};

// Raised by the loader; what() is exactly the text the user is shown.
class TLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The entries of one file, in line order. Owns the text its entries point into.
class TDictionary {
public:
    TDictionary() = default;
    TDictionary(const TDictionary&) = delete;
    TDictionary& operator=(const TDictionary&) = delete;

    std::size_t Count() const noexcept { return entries_.size(); }
    const TKeyValue& operator[](std::size_t index) const { return entries_[index]; }
    const std::vector<TKeyValue>& Entries() const noexcept { return entries_; }

    // Takes over `text` and appends one entry per line of it.
    void AppendText(std::string text);

private:
    std::vector<std::unique_ptr<std::string>> texts_;
    std::vector<TKeyValue> entries_;
};

// Created by the window at start-up and released when it is destroyed.
extern std::unique_ptr<TDictionary> Dict1;
extern std::unique_ptr<TDictionary> Dict2;

// The largest text the line reader accepts.
inline constexpr std::size_t kLineReaderCapacity = std::size_t{1} << 34;

// Reads `fileName` from the executable's directory into `dictionary`.
// Throws TLoadError ("Cannot open file <path>", "Text exceeds memo capacity");
// on failure nothing is appended.
void LoadDictionaryFile(std::string_view fileName, TDictionary& dictionary,
                        std::size_t capacity = kLineReaderCapacity);

#endif
