// The window's start-up, its start-up errors and its shutdown.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>

#include "Align.h"
#include "Dictionaries.h"
#include "FormFixture.h"
#include "RadioGroup.h"

class StartUpTest : public QObject {
    Q_OBJECT

  private slots:
    void theFirstDictionaryIsShownWithItsFirstValue() {
        PutDictionary("LUMARO1.TXT", kFirstDictionary);
        PutDictionary("LUMARO2.TXT", kSecondDictionary);
        TStartedForm started;
        QVERIFY(started.Start());
        QCOMPARE(started.boxes.count, 0);
        QCOMPARE(started.Keys(),
                 (QStringList{"alvar", "Ambra", "bel", "dalu", "dalu", "cafér", "nalsi", "quorv"}));
        QCOMPARE(started.Control<TListBox>("ListBox1")->ItemIndex(), 0);
        QCOMPARE(started.Control<QPlainTextEdit>("mResultValue")->toPlainText(), "tree");
        QCOMPARE(QApplication::focusWidget(), started.Control("ListBox1"));
        for (const char* name : {"mResultValue", "ValuePanel", "ListBox1"})
            QCOMPARE(AlignOf(started.Control(name)), alClient);
        QCOMPARE(started.Control<TRadioGroup>("rgDBase")->ItemIndex(), 0);
        QCOMPARE(Dict2->Count(), std::size_t{4});
    }

    void aStartUpErrorIsShownAndTheWindowOpensAsFarAsItGot_data() {
        QTest::addColumn<bool>("first");  // whether the file is there
        QTest::addColumn<bool>("second");
        QTest::addColumn<QString>("missing");
        QTest::addColumn<int>("firstCount");
        QTest::newRow("the first file missing") << false << true << "LUMARO1.TXT" << 0;
        QTest::newRow("the second file missing") << true << false << "LUMARO2.TXT" << 8;
        QTest::newRow("both missing: only the first is told")
            << false << false << "LUMARO1.TXT" << 0;
    }

    void aStartUpErrorIsShownAndTheWindowOpensAsFarAsItGot() {
        QFETCH(bool, first);
        QFETCH(bool, second);
        QFETCH(QString, missing);
        QFETCH(int, firstCount);
        PutDictionary("LUMARO1.TXT",
                      first ? std::optional<std::string_view>(kFirstDictionary) : std::nullopt);
        PutDictionary("LUMARO2.TXT",
                      second ? std::optional<std::string_view>(kSecondDictionary) : std::nullopt);
        TStartedForm started;
        QVERIFY(started.Start());

        QCOMPARE(started.boxes.count, 1);
        QCOMPARE(started.boxes.text,
                 "Cannot open file " +
                     QDir::toNativeSeparators(DictionaryPath(missing.toLatin1().constData())) +
                     ".");
        QCOMPARE(started.boxes.title, "Startuptest");
        QCOMPARE(started.boxes.icon, QMessageBox::Critical);
        QCOMPARE(started.boxes.buttons, QMessageBox::Ok);

        QVERIFY(started.form->isVisible());
        QCOMPARE(static_cast<int>(Dict1->Count()), firstCount);
        QCOMPARE(Dict2->Count(), std::size_t{0});
        QCOMPARE(started.Keys(), QStringList());
        QCOMPARE(started.Control<QPlainTextEdit>("mResultValue")->toPlainText(), "mResultValue");
        // Where the form description put them: not yet filling their parents.
        QCOMPARE(started.Control("mResultValue")->geometry(), QRect(40, 64, 185, 89));
        QCOMPARE(AlignOf(started.Control("ValuePanel")), alLeft);
        QCOMPARE(started.Control("ListBox1")->width(), 136);
    }

    // Without the second file the list fills only when the user asks for entries.
    void withoutTheSecondFileTheFirstIsShownOnRequest() {
        PutDictionary("LUMARO1.TXT", kFirstDictionary);
        PutDictionary("LUMARO2.TXT", std::nullopt);
        TStartedForm started;
        QVERIFY(started.Start());
        auto* keyBox = started.Control<QLineEdit>("eSearch1");
        TypeKey(keyBox, "n");
        QCOMPARE(started.Keys(), (QStringList{"nalsi"}));
        TypeKey(keyBox, "\b");
        QCOMPARE(started.Keys().size(), 8);

        auto* selector = started.Control<TRadioGroup>("rgDBase");
        QTest::mouseClick(selector->Item(1), Qt::LeftButton);
        QCOMPARE(started.Keys(), QStringList());
        QCOMPARE(started.Control<QPlainTextEdit>("mResultValue")->toPlainText(), "");
        QTest::mouseClick(selector->Item(0), Qt::LeftButton);
        QCOMPARE(started.Keys().size(), 8);
        QCOMPARE(started.Control<QPlainTextEdit>("mResultValue")->toPlainText(), "tree");
    }

    void anEmptyDictionaryShowsAnEmptyList() {
        PutDictionary("LUMARO1.TXT", "");
        PutDictionary("LUMARO2.TXT", kSecondDictionary);
        TStartedForm started;
        QVERIFY(started.Start());
        QCOMPARE(started.boxes.count, 0);
        auto* list = started.Control<TListBox>("ListBox1");
        auto* value = started.Control<QPlainTextEdit>("mResultValue");
        QCOMPARE(started.Keys(), QStringList());
        QCOMPARE(list->ItemIndex(), -1);
        QCOMPARE(value->toPlainText(), "");
        QCOMPARE(AlignOf(list), alClient);

        TypeKey(list, "\b");  // selects the first item: there is none
        QCOMPARE(value->toPlainText(), "");
        TypeKey(started.Control<QLineEdit>("eSearch2"), "a");
        QCOMPARE(started.Keys(), QStringList());
        QTest::mouseClick(started.Control<TRadioGroup>("rgDBase")->Item(1), Qt::LeftButton);
        QCOMPARE(started.Keys(), (QStringList{"tree", "water", "rain", "coffee"}));
    }

    void closingTheWindowReleasesTheDictionaries() {
        PutDictionary("LUMARO1.TXT", kFirstDictionary);
        PutDictionary("LUMARO2.TXT", kSecondDictionary);
        {
            TStartedForm started;
            QVERIFY(started.Start());
            QVERIFY(Dict1 && Dict2);
            started.form->close();
        }
        QVERIFY(!Dict1);
        QVERIFY(!Dict2);
    }
};

QTEST_MAIN(StartUpTest)
#include "StartUpTest.moc"
