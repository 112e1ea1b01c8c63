/*
 * Generates a synthetic dictionary as one string of "key:value" lines, each ended by CR LF. A
 * vocabulary is built first, common words in front and made-up ones behind; keys then draw evenly
 * from the made-up part, while values draw from the whole list with a strong lean to its front.
 * One random generator serves both stages, so adding, dropping or reordering a draw changes the
 * text produced after it.
 */
#include "DictionaryMaker.h"

#include <cmath>
#include <string_view>
#include <vector>

namespace {

// splitmix64: the same sequence everywhere, which <random>'s distributions do not promise.
class TRandom {
  public:
    explicit TRandom(std::uint64_t seed) : state_(seed) {}

    std::uint64_t Next() {
        std::uint64_t z = state_ += 0x9E3779B97F4A7C15u;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }
    std::size_t Below(std::size_t bound) { return static_cast<std::size_t>(Next() % bound); }
    // The top 53 bits, as many as a double holds exactly, scaled by 2^-53: at least 0 and below 1.
    double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
    bool Chance(double probability) { return Unit() < probability; }

  private:
    std::uint64_t state_;
};

constexpr std::size_t kMinKey = 5, kMaxKey = 20, kMinValue = 50, kMaxValue = 500;

// The most frequent words of definitions, most frequent first.
constexpr std::string_view kCommonWords[] = {
    "the",   "of",      "a",      "and",    "to",     "in",    "or",     "is",
    "which", "as",      "for",    "with",   "by",     "that",  "from",   "an",
    "be",    "one",     "used",   "see",    "any",    "kind",  "it",     "on",
    "not",   "its",     "are",    "also",   "called", "form",  "having", "act",
    "state", "quality", "person", "genus",  "plant",  "small", "like",   "made",
    "into",  "water",   "large",  "part",   "body",   "thing", "being",  "species",
    "other", "certain", "name",   "family", "place",  "time",  "same",   "under",
    "when",  "two",     "white",  "black",  "long",   "very",  "Note",   "Syn"};

// Pieces of made-up words; a few are UTF-8 letters, so some bytes lie above 0x7F.
constexpr std::string_view kSyllables[] = {
    "ba", "ce", "di",  "fo",  "gu",  "ha",  "je", "ki",       "lo",       "mu",       "na",
    "pe", "ro", "sa",  "te",  "vi",  "wo",  "xe", "ya",       "zo",       "an",       "en",
    "in", "on", "un",  "ar",  "er",  "or",  "st", "th",       "ch",       "sh",       "tr",
    "pl", "gr", "ous", "ing", "ion", "ate", "al", "\xC3\xA9", "\xC3\xBC", "\xC3\xB1", "\xC3\x9F"};

constexpr std::size_t kMadeUpWords = 4000;
// Must stay below kMadeUpWords, or the word is never added.
constexpr std::size_t kRareWordRank = 1500;  // where "quartz" falls among the made-up words

std::vector<std::string> MakeVocabulary(TRandom& random) {
    std::vector<std::string> words(std::begin(kCommonWords), std::end(kCommonWords));
    for (std::size_t i = 0; i < kMadeUpWords; ++i) {
        // Takes a made-up word's slot, so that part keeps exactly kMadeUpWords words, which
        // MadeUpWord counts on.
        if (i == kRareWordRank) {
            words.emplace_back("quartz");
            continue;
        }
        std::string word;
        for (std::size_t pieces = 2 + random.Below(3); pieces > 0; --pieces)
            word += kSyllables[random.Below(std::size(kSyllables))];
        words.push_back(std::move(word));
    }
    return words;
}

void Capitalise(std::string& text, std::size_t at) {
    if (at < text.size() && text[at] >= 'a' && text[at] <= 'z') text[at] -= 'a' - 'A';
}

// Drops bytes from the end until `text` fits in `limit`, never leaving half a UTF-8 letter.
void CutTo(std::string& text, std::size_t limit) {
    if (text.size() <= limit) return;
    // A whole letter ending right at the limit goes too: with limit 20 and a two-byte letter in
    // bytes 19 and 20 after ASCII text, 18 bytes remain.
    text.resize(limit);
    while (!text.empty() && static_cast<unsigned char>(text.back()) >= 0x80) text.pop_back();
}

class TDictionaryMaker {
  public:
    explicit TDictionaryMaker(std::uint64_t seed)
        : random_(seed), words_(MakeVocabulary(random_)) {}

    void AppendLine(std::string& out) {
        std::string key = MadeUpWord();
        if (random_.Chance(0.2)) key += (random_.Chance(0.5) ? " " : "-") + MadeUpWord();
        while (key.size() < kMinKey) key += kSyllables[random_.Below(std::size(kSyllables))];
        CutTo(key, kMaxKey);
        if (random_.Chance(0.3)) Capitalise(key, 0);
        out += key;
        // No word or separator holds a colon, so the first one in a line ends the key.
        out += ':';
        AppendValue(out);
        out += "\r\n";
    }

  private:
    // Headwords: any made-up word alike.
    const std::string& MadeUpWord() {
        return words_[std::size(kCommonWords) + random_.Below(kMadeUpWords)];
    }

    // Words of running text: rank r comes with a frequency near 1 / (r + 1).
    const std::string& FrequentWord() {
        // Inverts the cumulative share ln(r + 1) / ln(n + 1). With n = 4064 words, a draw of 0.5
        // gives about 62.8, so index 62: half of the words drawn come from the first 63 or so.
        const double rank = std::exp(random_.Unit() * std::log(double(words_.size()) + 1)) - 1;
        // The clamp keeps the index valid should rounding carry the rank up to n.
        return words_[std::min(static_cast<std::size_t>(rank), words_.size() - 1)];
    }

    void AppendValue(std::string& out) {
        const double u = random_.Unit();
        // Squaring u favours short values: 0.5 gives 50 + 112 = 162 bytes, not 275. Words are
        // added until this length is reached, so the last may overshoot it.
        const std::size_t length = kMinValue + std::size_t((kMaxValue - kMinValue) * u * u);
        std::string value;
        bool sentenceStart = true;
        while (value.size() < length) {
            if (!value.empty())
                value += random_.Chance(0.08) ? ". " : random_.Chance(0.08) ? ", " : " ";
            if (value.ends_with(". ")) sentenceStart = true;
            const std::size_t wordStart = value.size();
            value += FrequentWord();
            if (sentenceStart) Capitalise(value, wordStart);
            sentenceStart = false;
        }
        // Holds back one byte for the closing full stop, so a value never exceeds kMaxValue.
        CutTo(value, kMaxValue - 1);
        out += value;
        out += '.';
    }

    // Declared before words_ because members are initialised in this order and MakeVocabulary
    // draws from it.
    TRandom random_;
    std::vector<std::string> words_;
};

}  // namespace

std::string MakeDictionaryText(std::size_t entries, std::uint64_t seed) {
    TDictionaryMaker maker(seed);
    std::string text;
    text.reserve(entries * 256);
    for (std::size_t i = 0; i < entries; ++i) maker.AppendLine(text);
    return text;
}
