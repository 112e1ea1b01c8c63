/*
 * Checks how the key list's model turns a result into rows: their number, order and text, and the
 * entry behind each. ResultOf picks entries by position; the tests hand results to SetResult and
 * read them back through rowCount, data and Entry. Entries are compared by address, so an equal
 * key is not enough to pass. Two tests also attach QAbstractItemModelTester, which checks the
 * model against Qt's rules whenever it signals a change.
 */
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <span>
#include <utility>
#include <vector>

#include "KeyListModel.h"

namespace {

// Entries as the loader makes them: bytes, one key twice, one key above ASCII in UTF-8.
const std::vector<TKeyValue> kEntries = {
    {"dalu", "water"}, {"caf\xc3\xa9r", "coffee"}, {"dalu", "rain (in the north)"}, {"", "x"}};

// The matches are pointers into kEntries, so a row's Entry can be compared with an address there.
// The order of the positions is the order of the rows, and each position must be below 4, the
// number of entries.
TResultList ResultOf(std::initializer_list<std::size_t> positions) {
    TMatchList matches;
    for (const std::size_t position : positions) matches.push_back(&kEntries[position]);
    return TResultList(std::move(matches));
}

}  // namespace

class KeyListModelTest : public QObject {
    Q_OBJECT

  private slots:
    void rowsShowTheKeysOfTheResultInItsOrder() {
        TKeyListModel model;
        model.SetResult(ResultOf({2, 1, 0, 3}), TTextCodec::Utf8());
        QCOMPARE(model.rowCount(), 4);
        QStringList shown;
        for (int row = 0; row < model.rowCount(); ++row)
            shown << model.data(model.index(row, 0)).toString();
        QCOMPARE(shown, (QStringList{"dalu", "cafér", "dalu", ""}));
        // Rows 0 and 2 both read "dalu"; only the address tells position 2 from position 0.
        QCOMPARE(model.Entry(0), &kEntries[2]);
        QCOMPARE(model.Entry(2), &kEntries[0]);
    }

    // The list of every entry, which refers to them where they lie, shows the rows their copy
    // shows.
    void theListOfEveryEntryShowsWhatItsCopyShows() {
        TKeyListModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.SetResult(TResultList(std::span(kEntries)));
        TKeyListModel copy;
        copy.SetResult(ResultOf({0, 1, 2, 3}));
        QCOMPARE(model.rowCount(), copy.rowCount());
        for (int row = 0; row < copy.rowCount(); ++row) {
            QCOMPARE(model.Entry(row), copy.Entry(row));
            QCOMPARE(model.data(model.index(row, 0)), copy.data(copy.index(row, 0)));
        }
        // The rows run from 0 to 3, so 4 is the first past the end.
        QCOMPARE(model.Entry(4), nullptr);
        QVERIFY(!model.index(4, 0).isValid());
        model.SetResult(ResultOf({1}));
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.Entry(0), &kEntries[1]);
    }

    // The keys are shown in the encoding the result comes with, the same on every system.
    void rowsShowTheKeysInTheEncodingOfTheResult() {
        // The first literal is split because a hex escape takes in every hex digit after it, and
        // "e" is one.
        const std::vector<TKeyValue> entries = {{"Stra\xdf"
                                                 "e",
                                                 "road"},
                                                {"caf\xc3\xa9", "coffee"}};
        TKeyListModel model;
        model.SetResult({&entries[0], &entries[1]}, TTextCodec::Windows1252());
        QCOMPARE(model.data(model.index(0, 0)).toString(), "Straße");
        // Windows-1252 reads the two UTF-8 bytes of the last letter, C3 and A9, as two characters.
        QCOMPARE(model.data(model.index(1, 0)).toString(), "cafÃ©");
        model.SetResult({&entries[1]}, TTextCodec::Utf8());
        QCOMPARE(model.data(model.index(0, 0)).toString(), "café");
    }

    void outsideTheRowsThereIsNothing() {
        TKeyListModel model;
        model.SetResult(ResultOf({0, 1}));
        QCOMPARE(model.Entry(-1), nullptr);
        QCOMPARE(model.Entry(2), nullptr);
        QVERIFY(!model.index(2, 0).isValid());
        QVERIFY(!model.index(-1, 0).isValid());
        QVERIFY(!model.index(0, 1).isValid());
        // A row of a flat list has no rows beneath it.
        QCOMPARE(model.rowCount(model.index(0, 0)), 0);
        QVERIFY(!model.data(model.index(0, 0), Qt::EditRole).isValid());
        TKeyListModel other;
        QVERIFY(!model.data(other.index(0, 0)).isValid());
    }

    void aNewResultReplacesTheRowsInOneReset() {
        TKeyListModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
        model.SetResult(ResultOf({0, 1, 2}));
        model.SetResult(ResultOf({3}));
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.data(model.index(0, 0)).toString(), "");
        model.SetResult({});
        QCOMPARE(model.rowCount(), 0);
        // One reset for each of the three SetResult calls, the empty result included.
        QCOMPARE(resets.count(), 3);
        QCOMPARE(inserts.count(), 0);
    }
};

QTEST_MAIN(KeyListModelTest)
#include "KeyListModelTest.moc"
