/*
 * Checks listing and filtering by dictionary index, with two small dictionaries in the globals
 * Dict1 and Dict2. Both are loaded anew before each test and freed after it. Results are compared
 * by the addresses of entries, so a hit in the wrong dictionary fails even for the key "only",
 * which both contain.
 */
#include <QTest>

#include "Dictionaries.h"
#include "FormFixture.h"

namespace {

// A dictionary loaded, as the window loads its own, from `bytes` written beside the test.
std::unique_ptr<TDictionary> DictionaryOf(std::string_view bytes) {
    PutDictionary("LUMARO1.TXT", bytes);
    auto dictionary = std::make_unique<TDictionary>();
    LoadDictionaryFile("LUMARO1.TXT", *dictionary);
    return dictionary;
}

}  // namespace

class DictionariesTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        // Both calls write the same file, so each dictionary must be loaded before the next is
        // written.
        Dict1 = DictionaryOf("only:in the first\nab:x\n");
        Dict2 = DictionaryOf("only:in the second\n");
    }
    void cleanup() {
        Dict1.reset();
        Dict2.reset();
    }

    void indexChoosesTheDictionary() {
        QCOMPARE(DictionaryAt(0), Dict1.get());
        QCOMPARE(DictionaryAt(1), Dict2.get());
        QCOMPARE(ListAll(0).size(), std::size_t{2});
        QCOMPARE(FilterByKey(1, "ONLY"), TResultList{&(*Dict2)[0]});
        QCOMPARE(FilterByValue(1, "second"), TResultList{&(*Dict2)[0]});
        QCOMPARE(FilterByValue(0, "first"), TResultList{&(*Dict1)[0]});
        QCOMPARE(FilterByKey(0, ""), ListAll(0));
    }

    void otherIndicesChooseNothing() {
        // The nearest indices outside 0 and 1; even an empty search, which otherwise lists
        // everything, finds nothing.
        for (const int index : {-1, 2}) {
            QCOMPARE(DictionaryAt(index), nullptr);
            QVERIFY(ListAll(index).empty());
            QVERIFY(FilterByKey(index, "a").empty());
            QVERIFY(FilterByValue(index, "").empty());
        }
    }

    void aDictionaryNotCreatedFindsNothing() {
        Dict1.reset();
        QVERIFY(ListAll(0).empty());
        QVERIFY(FilterByKey(0, "a").empty());
        QVERIFY(FilterByValue(0, "").empty());
        QCOMPARE(ListAll(1).size(), std::size_t{1});
    }
};

QTEST_MAIN(DictionariesTest)
#include "DictionariesTest.moc"
