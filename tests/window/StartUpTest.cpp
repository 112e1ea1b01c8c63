// The window's start-up, its start-up errors and its shutdown.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>

#include "Align.h"
#include "Dictionaries.h"
#include "FormFixture.h"
#include "RadioGroup.h"

// The window reads LUMARO1.TXT and LUMARO2.TXT while it is created, so each test puts both files
// in place before it starts one. The files outlast a test, which is why none relies on what an
// earlier one left. Dict1 and Dict2 are globals filled by that start-up.
class StartUpTest : public QObject {
    Q_OBJECT

  private slots:
    void theFirstDictionaryIsShownWithItsFirstValue() {
        PutDictionary("LUMARO1.TXT", kFirstDictionary);
        PutDictionary("LUMARO2.TXT", kSecondDictionary);
        TStartedForm started;
        QVERIFY(started.Start());
        QCOMPARE(started.boxes.count, 0);
        QCOMPARE(started.Keys(), kFirstKeys);
        // The first entry, "alvar", is selected without any input, and its value "tree" is shown.
        QCOMPARE(started.Control<TListBox>("ListBox1")->ItemIndex(), 0);
        QCOMPARE(started.Control<QPlainTextEdit>("mResultValue")->toPlainText(), "tree");
        QCOMPARE(QApplication::focusWidget(), started.Control("ListBox1"));
        for (const char* name : {"mResultValue", "ValuePanel", "ListBox1"})
            QCOMPARE(AlignOf(started.Control(name)), alClient);
        QCOMPARE(started.Control<TRadioGroup>("rgDBase")->ItemIndex(), 0);
        // The second dictionary is loaded at start-up too, though it is not the one shown.
        QCOMPARE(Dict2->Count(), std::size_t{4});
    }

    // A file that cannot be opened is told in its own box; the other file is read all the same,
    // and the window is laid out and shows the first dictionary, empty or not.
    void aMissingFileIsToldAndHidesNothingElse_data() {
        // The first two columns decide which files exist; the others are what the window should
        // then tell and show.
        QTest::addColumn<bool>("first");  // whether the file is there
        QTest::addColumn<bool>("second");
        QTest::addColumn<QStringList>("missing");
        QTest::addColumn<QStringList>("firstKeys");
        QTest::addColumn<QString>("firstValue");
        QTest::addColumn<QStringList>("secondKeys");
        QTest::newRow("the first file missing")
            << false << true << QStringList{"LUMARO1.TXT"} << QStringList() << "" << kSecondKeys;
        QTest::newRow("the second file missing")
            << true << false << QStringList{"LUMARO2.TXT"} << kFirstKeys << "tree" << QStringList();
        QTest::newRow("both missing: both are told, in file order")
            << false << false << QStringList{"LUMARO1.TXT", "LUMARO2.TXT"} << QStringList() << ""
            << QStringList();
    }

    void aMissingFileIsToldAndHidesNothingElse() {
        QFETCH(bool, first);
        QFETCH(bool, second);
        QFETCH(QStringList, missing);
        QFETCH(QStringList, firstKeys);
        QFETCH(QString, firstValue);
        QFETCH(QStringList, secondKeys);
        // Without bytes PutDictionary removes the file, so one written for an earlier row cannot
        // stand in for the missing one.
        PutDictionary("LUMARO1.TXT",
                      first ? std::optional<std::string_view>(kFirstDictionary) : std::nullopt);
        PutDictionary("LUMARO2.TXT",
                      second ? std::optional<std::string_view>(kSecondDictionary) : std::nullopt);
        TStartedForm started;
        QVERIFY(started.Start());

        // One text per missing file, in file order. Comparing the whole lists also catches a box
        // too many or two in the wrong order.
        QStringList texts;
        for (const QString& file : missing)
            texts << "Cannot open file " +
                         QDir::toNativeSeparators(DictionaryPath(file.toLatin1().constData())) +
                         ".";
        QCOMPARE(started.boxes.texts, texts);
        QCOMPARE(started.boxes.title, "Startuptest");
        QCOMPARE(started.boxes.icon, QMessageBox::Critical);
        QCOMPARE(started.boxes.buttons, QMessageBox::Ok);

        QVERIFY(started.form->isVisible());
        // Both entries with the key "dalu" count, which makes eight.
        QCOMPARE(static_cast<int>(Dict1->Count()), first ? 8 : 0);
        QCOMPARE(static_cast<int>(Dict2->Count()), second ? 4 : 0);
        auto* value = started.Control<QPlainTextEdit>("mResultValue");
        QCOMPARE(started.Keys(), firstKeys);
        // -1 stands for no selected row, as in an empty list.
        QCOMPARE(started.Control<TListBox>("ListBox1")->ItemIndex(), firstKeys.isEmpty() ? -1 : 0);
        QCOMPARE(value->toPlainText(), firstValue);
        for (const char* name : {"mResultValue", "ValuePanel", "ListBox1"})
            QCOMPARE(AlignOf(started.Control(name)), alClient);

        // Goes to the second dictionary and back, so that a missing file is seen to leave the
        // selector working. "alvar" is the value of the second dictionary's first key, "tree"; a
        // dictionary without entries has to clear the value left by the other.
        auto* selector = started.Control<TRadioGroup>("rgDBase");
        QTest::mouseClick(selector->Item(1), Qt::LeftButton);
        QCOMPARE(started.Keys(), secondKeys);
        QCOMPARE(value->toPlainText(), secondKeys.isEmpty() ? "" : "alvar");
        QTest::mouseClick(selector->Item(0), Qt::LeftButton);
        QCOMPARE(started.Keys(), firstKeys);
        QCOMPARE(value->toPlainText(), firstValue);
    }

    void anEmptyDictionaryShowsAnEmptyList() {
        PutDictionary("LUMARO1.TXT", "");
        PutDictionary("LUMARO2.TXT", kSecondDictionary);
        TStartedForm started;
        QVERIFY(started.Start());
        // A file that can be opened but has no entries is not an error, so no box appears, unlike
        // for a missing one.
        QCOMPARE(started.boxes.count, 0);
        auto* list = started.Control<TListBox>("ListBox1");
        auto* value = started.Control<QPlainTextEdit>("mResultValue");
        QCOMPARE(started.Keys(), QStringList());
        QCOMPARE(list->ItemIndex(), -1);
        QCOMPARE(value->toPlainText(), "");
        QCOMPARE(AlignOf(list), alClient);

        TypeKey(list, "\b");  // selects the first item: there is none
        QCOMPARE(value->toPlainText(), "");
        // A search over no entries has to leave the list empty as well.
        TypeKey(started.Control<QLineEdit>("eSearch2"), "a");
        QCOMPARE(started.Keys(), QStringList());
        // The empty first dictionary does not keep the second from being chosen and shown.
        QTest::mouseClick(started.Control<TRadioGroup>("rgDBase")->Item(1), Qt::LeftButton);
        QCOMPARE(started.Keys(), kSecondKeys);
    }

    void closingTheWindowReleasesTheDictionaries() {
        PutDictionary("LUMARO1.TXT", kFirstDictionary);
        PutDictionary("LUMARO2.TXT", kSecondDictionary);
        {
            // The inner block ends the window's life before the checks below, which therefore see
            // the state after both the close and the destruction of the form.
            TStartedForm started;
            QVERIFY(started.Start());
            // Shows that both were there, so that finding them null afterwards means they were
            // released.
            QVERIFY(Dict1 && Dict2);
            started.form->close();
        }
        QVERIFY(!Dict1);
        QVERIFY(!Dict2);
    }
};

QTEST_MAIN(StartUpTest)
#include "StartUpTest.moc"
