// The window answering the user: searches, the dictionary switch, the key list, stay on top.
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "Dictionaries.h"
#include "FormFixture.h"
#include "KeyListModel.h"
#include "NamedKeys.h"
#include "RadioGroup.h"

// Each test drives a newly started form through mouse and key events and then reads what its
// controls show. The expected rows and values come from the two fixture dictionaries, so a change
// to those texts changes the numbers here.
class BehaviourTest : public QObject {
    Q_OBJECT

  private slots:
    // The files must be written before Start, so that the form finds these dictionaries. The
    // control pointers are looked up again for each test and each data row, because every one has
    // its own form.
    void init() {
        PutDictionary("LUMARO1.TXT", kFirstDictionary);
        PutDictionary("LUMARO2.TXT", kSecondDictionary);
        started_ = std::make_unique<TStartedForm>();
        QVERIFY(started_->Start());
        QCOMPARE(started_->boxes.count, 0);
        list_ = started_->Control<TListBox>("ListBox1");
        value_ = started_->Control<QPlainTextEdit>("mResultValue");
        keyBox_ = started_->Control<QLineEdit>("eSearch1");
        valueBox_ = started_->Control<QLineEdit>("eSearch2");
        selector_ = started_->Control<TRadioGroup>("rgDBase");
    }

    // Destroys the form and its controls; the raw control pointers dangle from here until the next
    // init sets them.
    void cleanup() { started_.reset(); }

    void search_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("value");
        // The text may stand anywhere in the key, not just at its start: "a" finds "dalu" and
        // "nalsi" too. The value is that of the first key found, here "alvar".
        QTest::newRow("key: either case of a letter")
            << "eSearch1"
            << "a" << QStringList{"alvar", "Ambra", "dalu", "dalu", kCafer, "nalsi"} << "tree";
        QTest::newRow("key: upper case")
            << "eSearch1"
            << "AL" << QStringList{"alvar", "dalu", "dalu", "nalsi"} << "tree";
        QTest::newRow("key: a letter above ASCII")
            << "eSearch1" << kEAcute << QStringList{kCafer} << "coffee";
        // Case is ignored for ASCII letters only. The small letter finds a key in the row above,
        // its capital finds none.
        QTest::newRow("key: its upper case is another letter")
            << "eSearch1" << kCapitalEAcute << QStringList{} << "";
        QTest::newRow("key: nothing found") << "eSearch1"
                                            << "alvars" << QStringList{} << "";
        QTest::newRow("value: the keys are listed")
            << "eSearch2"
            << "in the" << QStringList{"dalu"} << "rain (in the north)";
        // A colon after the one that ends the key belongs to the value, so it can be searched for
        // like any other character.
        QTest::newRow("value: a colon in the value")
            << "eSearch2"
            << ": " << QStringList{"nalsi"} << "time: the hour of the day";
        // "dalu" stands for two entries, "water" and "rain (in the north)", and both values hold
        // an "a". "alvar" is absent because only its key does; its value is "tree".
        QTest::newRow("value: a key once for each entry found")
            << "eSearch2"
            << "a" << QStringList{"Ambra", "dalu", "dalu", "nalsi"} << "amber";
        // The blank is not trimmed away, which would leave an empty search that lists everything.
        // "dalu" comes once, as "water" has no blank.
        QTest::newRow("value: a blank is searched for")
            << "eSearch2"
            << " " << QStringList{"dalu", "nalsi"} << "rain (in the north)";
    }

    void search() {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QStringList, keys);
        QFETCH(QString, value);
        TypeText(started_->Control(box.toLatin1().constData()), typed);
        QCOMPARE(started_->Keys(), keys);
        // A search selects its first hit, which is what fills the value box; with no hits nothing
        // is selected and the value is empty.
        QCOMPARE(list_->ItemIndex(), keys.isEmpty() ? -1 : 0);
        QCOMPARE(value_->toPlainText(), value);
    }

    void clearingASearchShowsAllAgain_data() {
        QTest::addColumn<QString>("box");
        QTest::newRow("key") << "eSearch1";
        QTest::newRow("value") << "eSearch2";
    }

    void clearingASearchShowsAllAgain() {
        QFETCH(QString, box);
        auto* edit = started_->Control<QLineEdit>(box.toLatin1().constData());
        TypeText(edit, "q");
        // "q" occurs in one key and in no value, so the list is cut down in both rows before it is
        // cleared, and the return to all keys is a real change.
        QCOMPARE(started_->Keys().size(), box == "eSearch1" ? 1 : 0);
        TypeKey(edit, "\b");
        QCOMPARE(started_->Keys(), kFirstKeys);
        QCOMPARE(list_->ItemIndex(), 0);
        QCOMPARE(value_->toPlainText(), "tree");
    }

    // Every run of a search ends in one value display, which sets the value box's text once.
    void aSearchRunsOncePerChangeOfTheText_data() {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<int>("runs");
        QTest::addColumn<QString>("text");  // the key box's text after the edit
        QTest::newRow("a typed character") << "v" << 1 << "alv";
        QTest::newRow("Backspace") << "Backspace" << 1 << "a";
        QTest::newRow("Delete with nothing after the caret") << "Delete" << 0 << "al";
        QTest::newRow("Home, then Delete") << "Home Delete" << 1 << "l";
        QTest::newRow("caret moves") << "Left Home End Right" << 0 << "al";
        // Moving the caret or selecting changes no text, so no search may run, although such keys
        // reach the box as well.
        QTest::newRow("selecting the text") << "SelectAll" << 0 << "al";
        QTest::newRow("cut") << "SelectAll Cut" << 1 << "";
        QTest::newRow("copy, then paste") << "SelectAll Copy End Paste" << 1 << "alal";
        QTest::newRow("undo") << "Undo" << 1 << "";
        // Undo takes back "al" as one step and redo brings it back: two changes, hence two
        // searches.
        QTest::newRow("undo, then redo") << "Undo Redo" << 2 << "al";
        // Only edits by the user search. Here the box reads "zz" while the list still shows the
        // result for "al".
        QTest::newRow("the text set from code") << "setText" << 0 << "zz";
    }

    void aSearchRunsOncePerChangeOfTheText() {
        QFETCH(QString, edit);
        QFETCH(int, runs);
        QFETCH(QString, text);
        TypeText(keyBox_, "al");
        // Created after "al" is typed, so that the searches of the preparation are not counted.
        QSignalSpy valueDisplays(value_, &QPlainTextEdit::textChanged);
        // The steps are separated by blanks: a single character is typed, "setText" sets the text
        // from code, and anything else must be a name PressNamedKey knows, or the test fails.
        for (const QString& step : edit.split(u' ')) {
            if (step == "setText")
                keyBox_->setText("zz");
            else if (step.size() == 1)
                TypeKey(keyBox_, step);
            else
                QVERIFY2(PressNamedKey(keyBox_, step), qPrintable("no such step: " + step));
        }
        QCOMPARE(keyBox_->text(), text);
        QCOMPARE(valueDisplays.count(), runs);
        // Skipped for 0 runs, where the list need not match the text, as after setText. An empty
        // text, as after a cut, filters nothing out and so expects all keys.
        if (runs > 0) QCOMPARE(started_->Keys(), kFirstKeys.filter(text, Qt::CaseInsensitive));
    }

    void aSearchBoxTakesTextOfAnyLength_data() {
        QTest::addColumn<QString>("box");
        QTest::newRow("key") << "eSearch1";
        QTest::newRow("value") << "eSearch2";
    }

    void aSearchBoxTakesTextOfAnyLength() {
        QFETCH(QString, box);
        auto* edit = started_->Control<QLineEdit>(box.toLatin1().constData());
        // Longer than the 32767 characters a QLineEdit takes by default, so the paste would be cut
        // short if the box kept that limit.
        const QString pasted(40000, u'a');
        QGuiApplication::clipboard()->setText(pasted);
        edit->setFocus();
        QTest::keySequence(edit, QKeySequence::Paste);
        QCOMPARE(edit->text().size(), pasted.size());
        QCOMPARE(started_->Keys(), QStringList());
    }

    void switchingTheDictionaryShowsAllOfItAndKeepsTheSearchTexts_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("a click") << "click";
        QTest::newRow("the accelerator") << "Alt+E";
        QTest::newRow("an arrow key in the selector") << "Right";
    }

    void switchingTheDictionaryShowsAllOfItAndKeepsTheSearchTexts() {
        QFETCH(QString, how);
        // Both boxes are filled first, to show that the switch ignores them: all keys appear
        // although the texts stay.
        TypeText(keyBox_, "a");
        TypeText(valueBox_, "zz");
        if (how == "click") {
            QTest::mouseClick(selector_->Item(1), Qt::LeftButton);
        } else if (how == "Alt+E") {
            QTest::keyClick(started_->form.get(), Qt::Key_E, Qt::AltModifier);
        } else {
            // The arrow key moves the choice from the item that has the focus, so the first item
            // must have it.
            selector_->Item(0)->setFocus();
            QVERIFY2(PressNamedKey(selector_->Item(0), how), qPrintable("no such step: " + how));
        }
        // Waits for the list instead of comparing at once, so that a switch completed only after
        // the event has returned passes too.
        QTRY_COMPARE(started_->Keys(), kSecondKeys);
        QCOMPARE(selector_->ItemIndex(), 1);
        QCOMPARE(list_->ItemIndex(), 0);
        QCOMPARE(value_->toPlainText(), "alvar");
        QCOMPARE(keyBox_->text(), "a");
        QCOMPARE(valueBox_->text(), "zz");

        // TypeText adds to what the box holds, so the search is for "at", which only "water"
        // contains.
        TypeText(keyBox_, "t");  // the next change filters the dictionary now chosen
        QCOMPARE(started_->Keys(), (QStringList{"water"}));
    }

    void choosingTheChosenDictionaryChangesNothing() {
        TypeText(keyBox_, "b");
        // Serves as a marker: any new display of the value would overwrite it, even one that
        // showed the same entry again.
        value_->setPlainText("typed by the user");
        // The keys alone could not reveal a repeated search, which would give the same list; a
        // reset of the model does.
        QSignalSpy resets(list_->model(), &QAbstractItemModel::modelReset);
        QTest::mouseClick(selector_->Item(0), Qt::LeftButton);
        QCOMPARE(started_->Keys(), (QStringList{"Ambra", "bel"}));
        QCOMPARE(value_->toPlainText(), "typed by the user");
        QCOMPARE(resets.count(), 0);
    }

    void eachSearchLooksOnlyAtItsOwnBox() {
        TypeText(keyBox_, "zz");
        QCOMPARE(started_->Keys(), QStringList());
        // "water" is found although the key box still holds "zz": the two searches are not
        // combined, and the box changed last decides.
        TypeText(valueBox_, "water");
        QCOMPARE(started_->Keys(), (QStringList{"dalu"}));
        QCOMPARE(value_->toPlainText(), "water");
        QCOMPARE(keyBox_->text(), "zz");
        // The box now holds "zzb", which no key contains. Had the "b" replaced the text, "Ambra"
        // and "bel" would be listed.
        TypeText(keyBox_, "b");
        QCOMPARE(started_->Keys(), QStringList());
        QCOMPARE(valueBox_->text(), "water");
    }

    void theSecondDictionaryNeverListsEntriesOfTheFirst_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::newRow("key") << "eSearch1"
                             << "a";
        QTest::newRow("value") << "eSearch2"
                               << "a";
        QTest::newRow("key, cleared again") << "eSearch1"
                                            << "a\b";
        QTest::newRow("value, cleared again") << "eSearch2"
                                              << "a\b";
    }

    void theSecondDictionaryNeverListsEntriesOfTheFirst() {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QTest::mouseClick(selector_->Item(1), Qt::LeftButton);
        TypeText(started_->Control(box.toLatin1().constData()), typed);
        const auto* rows = qobject_cast<const TKeyListModel*>(list_->model());
        // Keeps the loop below from passing without having looked at a single row.
        QVERIFY(rows->rowCount() > 0);
        // The model hands out pointers to the dictionary's own entries, which lie in one array. An
        // address within it proves where an entry comes from, even where both dictionaries have
        // the same text.
        const TKeyValue* first = Dict2->Entries().data();
        for (int row = 0; row < rows->rowCount(); ++row) {
            const TKeyValue* entry = rows->Entry(row);
            QVERIFY(entry >= first && entry < first + Dict2->Count());
        }
    }

    void selectingAKeyShowsItsValue() {
        // Item views take mouse events on their viewport, and visualRect is in its coordinates.
        // Row 2 is clicked; Down then goes to row 3, the first "dalu".
        QTest::mouseClick(list_->viewport(), Qt::LeftButton, {},
                          list_->visualRect(list_->model()->index(2, 0)).center());
        QCOMPARE(value_->toPlainText(), "yes");
        QTest::keyClick(list_, Qt::Key_Down);
        QCOMPARE(value_->toPlainText(), "water");
        QTest::keyClick(list_, Qt::Key_End);
        QCOMPARE(value_->toPlainText(), "word");
        QTest::keyClick(list_, Qt::Key_Home);
        QCOMPARE(value_->toPlainText(), "tree");
    }

    void textTypedIntoTheValueBoxLastsUntilTheNextKeyIsShown() {
        QTest::keyClicks(value_, "my note ");
        QVERIFY(value_->toPlainText().contains("my note"));
        // Row 0 has been selected since the start, so this click changes no selection and the note
        // stays. Down moves to row 1, whose value replaces it.
        QTest::mouseClick(list_->viewport(), Qt::LeftButton, {},
                          list_->visualRect(list_->model()->index(0, 0)).center());
        QVERIFY(value_->toPlainText().contains("my note"));  // the key shown already
        QTest::keyClick(list_, Qt::Key_Down);
        QCOMPARE(value_->toPlainText(), "amber");
    }

    void typingInTheListSelectsByPrefix() {
        list_->setFocus();
        // The last argument is the time of the key in milliseconds, so the pause that ends a
        // prefix is tested without waiting. "d" and "A", 100 ms apart, make one prefix that finds
        // "dalu" at row 3 in either case.
        TypeKey(list_, "d", 1000);
        TypeKey(list_, "A", 1100);
        QCOMPARE(list_->ItemIndex(), 3);
        QCOMPARE(value_->toPlainText(), "water");
        // Backspace takes back one letter; "d" still fits row 3, so the selection stays.
        TypeKey(list_, "\b", 1200);
        QCOMPARE(list_->ItemIndex(), 3);
        TypeKey(list_, "c", 1700);  // 500 ms later: a new prefix
        QCOMPARE(list_->ItemIndex(), 5);
        QCOMPARE(value_->toPlainText(), "coffee");
        // Taking back the only letter leaves an empty prefix, and the selection returns to the
        // first row.
        TypeKey(list_, "\b", 1800);
        QCOMPARE(list_->ItemIndex(), 0);
        QCOMPARE(value_->toPlainText(), "tree");
    }

    // The native window takes the flag too; everything the window shows stays, and nothing is
    // searched. (That the window stays active is seen on a real desktop: tests/desktop.)
    void stayingOnTopAndBackKeepsEverything() {
        auto* form = started_->form.get();
        auto* stayOnTop = started_->Control<QCheckBox>("CheckBox1");
        form->resize(form->width(), 110);  // a list of a few rows, so that it scrolls
        QTest::mouseClick(selector_->Item(1), Qt::LeftButton);
        // The key box holds a text that the list does not follow, so a search run by mistake from
        // that box would empty the list.
        TypeText(keyBox_, "zz");
        TypeText(valueBox_, "a");
        QCOMPARE(started_->Keys(), kSecondKeys);
        QTest::keyClick(list_, Qt::Key_End);
        QVERIFY(list_->verticalScrollBar()->value() > 0);
        // The typed note exists only in the value box and would be lost if the value were shown
        // again.
        QTest::keyClicks(value_, "note ");

        const QRect geometry = form->geometry();
        const QString value = value_->toPlainText();
        const int scrolled = list_->verticalScrollBar()->value();
        // The spies start after all preparation and are not cleared between the rounds, so the
        // counts of 0 below cover switching on and off together.
        QSignalSpy resets(list_->model(), &QAbstractItemModel::modelReset);
        QSignalSpy valueDisplays(value_, &QPlainTextEdit::textChanged);

        // Switches on with the mouse and off with the space bar, which needs the focus on the
        // check box, so both ways are covered.
        for (const bool on : {true, false}) {
            if (on) {
                QTest::mouseClick(stayOnTop, Qt::LeftButton);
            } else {
                stayOnTop->setFocus();
                QTest::keyClick(stayOnTop, Qt::Key_Space);
            }
            QCOMPARE(stayOnTop->isChecked(), on);
            QCOMPARE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint), on);
            // The widget's flags and those of its native window are stored separately, so both are
            // compared.
            QCOMPARE(form->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint), on);
            // A widget is hidden when its window flags are set through Qt, so the window must be
            // on screen again before its geometry and contents are compared.
            QVERIFY(QTest::qWaitForWindowExposed(form));
            QCOMPARE(form->geometry(), geometry);
            QCOMPARE(started_->Keys(), kSecondKeys);
            // The last of the four keys, selected with End above.
            QCOMPARE(list_->ItemIndex(), 3);
            QCOMPARE(list_->verticalScrollBar()->value(), scrolled);
            QCOMPARE(value_->toPlainText(), value);
            QCOMPARE(keyBox_->text(), "zz");
            QCOMPARE(valueBox_->text(), "a");
            QCOMPARE(selector_->ItemIndex(), 1);
            QCOMPARE(resets.count(), 0);
            QCOMPARE(valueDisplays.count(), 0);
        }
    }

  private:
    // Owns the form; the pointers below only refer to controls inside it and must not be deleted.
    std::unique_ptr<TStartedForm> started_;
    TListBox* list_ = nullptr;
    QPlainTextEdit* value_ = nullptr;
    QLineEdit* keyBox_ = nullptr;
    QLineEdit* valueBox_ = nullptr;
    TRadioGroup* selector_ = nullptr;
};

QTEST_MAIN(BehaviourTest)
#include "BehaviourTest.moc"
