/*
 * Drives a TListBox over a string list as a user, a program and an assistive tool would, and
 * checks which row ends up selected, whether it is in view and how often the list emits Click.
 * init builds a fresh list with row 0 selected before each test row. The larger tests are tables,
 * and Do turns their text steps into key, mouse and accessibility calls. Throughout, a selection
 * made by the user is told through Click and one made by SetItemIndex is not.
 */
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTest>

#include <memory>

#include "AssistiveAction.h"
#include "ListBox.h"
#include "NamedKeys.h"
#include "TypeKey.h"

namespace {

// Tests rely on the row numbers: alvar is 0, bel 2, bel ami 3, bresk 4, cafér 5, corin 6 and zelt
// 8. The order ignores case, with Ambra between alvar and bel.
const QStringList kKeys = {"alvar", "Ambra", "bel",   "bel ami", "bresk",
                           "cafér", "corin", "rinna", "zelt"};

// Rows "k0", "k1", ... of a long list.
QStringList NumberedKeys(int count) {
    QStringList keys;
    for (int i = 0; i < count; ++i) keys << QString("k%1").arg(i);
    return keys;
}

}  // namespace

class ListBoxTest : public QObject {
    Q_OBJECT

  private slots:
    // Runs before each row of each test. The window must be exposed before row positions and focus
    // can be relied on. The test bodies create their spies later, so the selection made here is in
    // none of their counts.
    void init() {
        model_.setStringList(kKeys);
        list_ = std::make_unique<TListBox>();
        list_->setModel(&model_);
        list_->resize(159, 152);
        list_->show();
        QVERIFY(QTest::qWaitForWindowExposed(list_.get()));
        list_->SetItemIndex(0);
    }

    void cleanup() { list_->reset(); }

    // Keys as "text@milliseconds"; "\b" is Backspace.
    void typedPrefix_data() {
        // told is the number of Click signals. A key that finds a match emits one even when the
        // row found is already selected; a key without a match emits none.
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<int>("told");

        QTest::newRow("a letter selects the first key from the top starting with it")
            << QStringList{"b@0"} << "bel" << 1;
        // 499 ms after b the prefix is br, and at 500 ms, in the next row, it is r alone, so the
        // limit itself already counts as a pause.
        QTest::newRow("the next key within 500 ms lengthens the prefix")
            << QStringList{"b@1000", "r@1499"} << "bresk" << 2;
        QTest::newRow("500 ms after the previous key the prefix starts afresh")
            << QStringList{"b@1000", "r@1500"} << "rinna" << 2;
        // The second b makes the prefix bb, which no row starts with: the selection stays and
        // nothing is told, so the count is 1.
        QTest::newRow("a repeated letter lengthens the prefix, it does not step on")
            << QStringList{"b@0", "b@10"} << "bel" << 1;
        QTest::newRow("case is ignored") << QStringList{"A@0", "M@1"} << "Ambra" << 2;
        QTest::newRow("the selected key is selected again") << QStringList{"a@0"} << "alvar" << 1;
        QTest::newRow("no match changes nothing") << QStringList{"x@0"} << "alvar" << 0;
        // b, be and bel each select bel, and the blank moves on to bel ami: four signals for two
        // different rows.
        QTest::newRow("a blank is part of the prefix")
            << QStringList{"b@0", "e@1", "l@2", " @3"} << "bel ami" << 4;
        QTest::newRow("a letter above ASCII")
            << QStringList{"c@0", "a@1", "f@2", "é@3"} << "cafér" << 4;
        QTest::newRow("Backspace removes the last character")
            << QStringList{"b@0", "r@1", "\b@2"} << "bel" << 3;
        // b selects bel, bx matches nothing, and removing x looks up b again. Had the x been
        // dropped at once, Backspace would have emptied the prefix and selected alvar.
        QTest::newRow("an unmatched character stays in the prefix until removed")
            << QStringList{"b@0", "x@1", "\b@2"} << "bel" << 2;
        QTest::newRow("Backspace to an empty prefix selects the first key")
            << QStringList{"r@0", "\b@1"} << "alvar" << 2;
        QTest::newRow("Backspace on an empty prefix selects the first key")
            << QStringList{"\b@0"} << "alvar" << 1;
        // 599 ms have passed since r, so br is forgotten and Backspace meets an empty prefix.
        // Without the restart it would leave b and select bel.
        QTest::newRow("Backspace after a pause removes from a fresh, empty prefix")
            << QStringList{"b@1000", "r@1001", "\b@1600"} << "alvar" << 3;
    }

    void typedPrefix() {
        QFETCH(QStringList, keys);
        QFETCH(QString, selected);
        QFETCH(int, told);
        QSignalSpy spy(list_.get(), &TListBox::Click);
        for (const QString& key : keys) {
            const auto at = key.lastIndexOf(u'@');
            TypeKey(list_.get(), key.left(at), key.mid(at + 1).toULongLong());
        }
        QCOMPARE(list_->currentIndex().data().toString(), selected);
        // value gives an empty string for -1, so a lost selection fails the comparison instead of
        // reading outside the list.
        QCOMPARE(kKeys.value(list_->ItemIndex()), selected);
        QCOMPARE(spy.count(), told);
    }

    // The rows are texts of one encoding. A character it lacks is in none of them, also where a
    // comparison without regard to case would take it for one it has ("ſ" for "s").
    void typedPrefixInTheRowsEncoding_data() {
        // The selection starts at alvar. S selects sonne first and St moves on to Straße; the ő
        // that Windows-1252 lacks then matches nothing and leaves Straße selected.
        QTest::addColumn<bool>("windows1252");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("selected");
        QTest::newRow("Windows-1252: a letter it has") << true << "Straß"
                                                       << "Straße";
        QTest::newRow("Windows-1252: a letter it lacks") << true << "ſ"
                                                         << "alvar";
        QTest::newRow("Windows-1252: a letter it lacks, later") << true << "Strő"
                                                                << "Straße";
        QTest::newRow("UTF-8: the same letter") << false << "ſ"
                                                << "sonne";
    }

    void typedPrefixInTheRowsEncoding() {
        QFETCH(bool, windows1252);
        QFETCH(QString, typed);
        QFETCH(QString, selected);
        model_.setStringList({"alvar", "sonne", "Straße"});
        // New contents clear the selection, so row 0 has to be selected again.
        list_->SetItemIndex(0);
        list_->SetTextCodec(windows1252 ? TTextCodec::Windows1252() : TTextCodec::Utf8());
        for (const QChar character : typed) TypeKey(list_.get(), character);
        QCOMPARE(list_->currentIndex().data().toString(), selected);
    }

    // Key events made by a program (QTest among them) carry no timestamp: the time that has
    // passed between them counts instead.
    void typedPrefixOfKeysWithoutTimestamps() {
        list_->setFocus();
        QTest::keyClick(list_.get(), 'b');
        QTest::keyClick(list_.get(), 'r');
        QCOMPARE(list_->ItemIndex(), 4);  // "bresk"
        // 20 ms beyond the limit, to be clear of it. Without the pause the prefix would be brc and
        // the selection would stay on bresk.
        QTest::qWait(TListBox::kTypedPrefixRestartMs + 20);
        QTest::keyClick(list_.get(), 'c');
        QCOMPARE(list_->ItemIndex(), 5);  // "cafér": a fresh prefix
        QTest::keyClick(list_.get(), 'o');
        QCOMPARE(list_->ItemIndex(), 6);  // "corin"
    }

    // Backspace on an empty prefix goes to the first row; here there is none, yet Click is still
    // emitted. A listener must therefore expect ItemIndex to be -1.
    void backspaceOnAnEmptyListTellsOfNoSelection() {
        model_.setStringList({});
        QSignalSpy spy(list_.get(), &TListBox::Click);
        TypeKey(list_.get(), "\b", 0);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(list_->ItemIndex(), -1);
    }

    // Unlike typing, these actions tell only of a change: Up on the first row or a click on the
    // selected row emits nothing.
    void userActions_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("told");

        QTest::newRow("Down") << "Down" << 0 << 1 << 1;
        QTest::newRow("Up on the first row") << "Up" << 0 << 0 << 0;
        QTest::newRow("End") << "End" << 0 << 8 << 1;
        QTest::newRow("Home") << "Home" << 4 << 0 << 1;
        QTest::newRow("Page Down") << "PageDown" << 0 << 8 << 1;
        QTest::newRow("Page Up") << "PageUp" << 8 << 0 << 1;
        QTest::newRow("a click on another row") << "click 3" << 0 << 3 << 1;
        QTest::newRow("a click on the selected row") << "click 3" << 3 << 3 << 0;
        QTest::newRow("a Ctrl click on the selected row keeps it") << "ctrl-click 3" << 3 << 3 << 0;
        QTest::newRow("Ctrl Space keeps the selected row") << "Ctrl+Space" << 2 << 2 << 0;
        QTest::newRow("a click below the last row") << "click below" << 2 << 2 << 0;
        // The press selects row 1 and the moves select 2, 3 and 4, each told by itself.
        QTest::newRow("a drag over three rows") << "drag 1 4" << 0 << 4 << 4;
        QTest::newRow("a double click on another row") << "double-click 5" << 0 << 5 << 1;
        QTest::newRow("an assistive Toggle on another row") << "toggle 3" << 0 << 3 << 1;
        QTest::newRow("an assistive Toggle on the selected row keeps it")
            << "toggle 3" << 3 << 3 << 0;
        // 3 is told, then 4: the toggle must move the current row along with the selection, or
        // Down would start from row 0.
        QTest::newRow("the keys go on from a row an assistive Toggle selected")
            << "toggle 3, Down" << 0 << 4 << 2;
        QTest::newRow("an assistive row selection") << "select row 6" << 0 << 6 << 1;
    }

    void userActions() {
        QFETCH(QString, action);
        QFETCH(int, from);
        QFETCH(int, selected);
        QFETCH(int, told);
        list_->SetItemIndex(from);
        QList<int> seen;  // the selection each time the list tells of one
        // The context of the connection below. list_ outlives this function, but listening is
        // destroyed before seen, which disconnects the lambda before its reference dangles.
        const QObject listening;
        connect(list_.get(), &TListBox::Click, &listening,
                [&] { seen.append(list_->ItemIndex()); });

        for (const QString& step : action.split(", ")) {
            QVERIFY2(Do(step), qPrintable("no such step: " + step));
            QCoreApplication::processEvents();  // what the list tells of later
        }

        QCOMPARE(list_->ItemIndex(), selected);
        QCOMPARE(seen.size(), told);
        // last must not be called on an empty list. The values were read during the signal, so
        // this also shows that the index was already set by then.
        if (told > 0) QCOMPARE(seen.last(), selected);
    }

    // A misspelt step fails its row: the helper refuses it and does nothing.
    void anUnknownStepIsRefused_data() {
        QTest::addColumn<QString>("step");
        QTest::newRow("a misspelt key") << "Dwon";
        QTest::newRow("a key in the wrong case") << "down";
        QTest::newRow("a misspelt sequence") << "Ctrl+space";
        QTest::newRow("a misspelt mouse action") << "clik 3";
        QTest::newRow("a drag without its end") << "drag 1";
        QTest::newRow("typing without a text") << "type";
    }

    void anUnknownStepIsRefused() {
        QFETCH(QString, step);
        list_->SetItemIndex(2);
        QSignalSpy spy(list_.get(), &TListBox::Click);
        QVERIFY(!Do(step));
        QCOMPARE(list_->ItemIndex(), 2);
        QCOMPARE(spy.count(), 0);
    }

    void selectingFromCodeNeverTells() {
        QSignalSpy spy(list_.get(), &TListBox::Click);
        list_->SetItemIndex(4);
        QCOMPARE(list_->ItemIndex(), 4);
        list_->SetItemIndex(-1);
        QCOMPARE(list_->ItemIndex(), -1);
        list_->SetItemIndex(2);
        model_.setStringList({"x", "y"});  // the list is emptied and refilled
        QCOMPARE(list_->ItemIndex(), -1);
        list_->SetItemIndex(2);  // no such row
        QCOMPARE(list_->ItemIndex(), -1);
        // A signal put off to the event loop would arrive here and be counted.
        QCoreApplication::processEvents();
        QCOMPARE(spy.count(), 0);
    }

    void settingTheSelectionScrollsItIntoView() {
        QStringList many;
        for (int i = 0; i < 1000; ++i) many << QString::number(i);
        model_.setStringList(many);
        list_->SetItemIndex(900);
        QVERIFY(RowInView(900));
    }

    void aNewResultShowsItsFirstRowAtTheTop() {
        QStringList many = NumberedKeys(3000);
        model_.setStringList(many);
        list_->SetItemIndex(2500);
        QVERIFY(list_->verticalScrollBar()->value() > 0);
        many.removeFirst();  // a new result, before the event loop has run
        model_.setStringList(many);
        list_->SetItemIndex(0);
        QCOMPARE(list_->ItemIndex(), 0);
        // Checked before the event loop runs and, by RowInView, after it: the old scroll position
        // must be gone at once, and nothing put off may move row 0 away later.
        QCOMPARE(list_->verticalScrollBar()->value(), 0);
        QCoreApplication::processEvents();
        QVERIFY(RowInView(0));
    }

    // A new result of many rows, used before the event loop has run.
    void keysRightAfterALongNewResult_data() {
        // The expected rows follow from a page step of 10 in a list of 3000: 0 + 10 = 10, and End
        // at 2999 followed by Page Up gives 2989.
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<int>("selected");
        QTest::newRow("Down") << QStringList{"Down"} << 1;
        QTest::newRow("End") << QStringList{"End"} << 2999;
        QTest::newRow("Page Down") << QStringList{"PageDown"} << 10;
        QTest::newRow("End, then Page Up") << QStringList{"End", "PageUp"} << 2989;
        QTest::newRow("a typed prefix far down") << QStringList{"type k2500"} << 2500;
    }

    void keysRightAfterALongNewResult() {
        QFETCH(QStringList, keys);
        QFETCH(int, selected);
        model_.setStringList(NumberedKeys(3000));
        list_->SetItemIndex(0);
        QSignalSpy spy(list_.get(), &TListBox::Click);
        for (const QString& key : keys) QVERIFY2(Do(key), qPrintable("no such step: " + key));
        QCOMPARE(list_->ItemIndex(), selected);
        QCOMPARE(list_->currentIndex().row(), selected);
        QVERIFY(spy.count() > 0);
        QVERIFY(RowInView(selected));
    }

    // Rows are placed by their number: in a list scrolled far down, the row under the pointer
    // is the one a click selects, and the wheel moves the rows by whole rows.
    void aScrolledListFindsTheRowUnderThePointer() {
        model_.setStringList(NumberedKeys(3000));
        list_->SetItemIndex(2500);
        const QPoint centre = list_->visualRect(model_.index(2503)).center();
        QCOMPARE(list_->indexAt(centre).row(), 2503);
        QTest::mouseClick(list_->viewport(), Qt::LeftButton, {}, centre);
        QCOMPARE(list_->ItemIndex(), 2503);
        const int top = list_->indexAt({1, 1}).row();
        // The scroll bar counts rows, not pixels: adding 3 puts row top + 3 at the top, and its
        // edge lies exactly at 0.
        list_->verticalScrollBar()->setValue(list_->verticalScrollBar()->value() + 3);
        QCOMPARE(list_->indexAt({1, 1}).row(), top + 3);
        QCOMPARE(list_->visualRect(model_.index(top + 3)).top(), 0);
    }

    void rowsAreThirteenPixelsAndAsWideAsTheList() {
        // 300 wide letters need far more than the list's width of 159; the row must still end
        // within the view and bring up no horizontal scroll bar.
        model_.setStringList({"a", QString(300, u'w'), "c"});
        const QRect first = list_->visualRect(model_.index(0));
        const QRect second = list_->visualRect(model_.index(1));
        QCOMPARE(first.height(), TListBox::kItemHeight);
        QCOMPARE(second.top(), first.top() + TListBox::kItemHeight);
        QCOMPARE(second.width(), first.width());
        QVERIFY(second.width() <= list_->viewport()->width());
        QVERIFY(!list_->horizontalScrollBar()->isVisible());
    }

    // What an input method composes (´ then e) arrives as a commit string with no key event.
    void composedTextTypesIntoThePrefix() {
        QVERIFY(list_->inputMethodQuery(Qt::ImEnabled).toBool());
        QSignalSpy spy(list_.get(), &TListBox::Click);
        auto commit = [this](const QString& text) {
            QInputMethodEvent event;
            event.setCommitString(text);
            QApplication::sendEvent(list_.get(), &event);
        };
        TypeKey(list_.get(), "b", 1000);
        commit("r");                      // at once after the key: the prefix goes on
        QCOMPARE(list_->ItemIndex(), 4);  // "bresk"
        // 8000 ms after b by the events' own timestamps, so c starts afresh and selects cafér; the
        // o committed next makes co.
        TypeKey(list_.get(), "c", 9000);
        commit("o");
        QCOMPARE(list_->ItemIndex(), 6);  // "corin"
        QTest::qWait(TListBox::kTypedPrefixRestartMs + 20);
        commit("b");                      // after a pause: a fresh prefix
        QCOMPARE(list_->ItemIndex(), 2);  // "bel"
        QCOMPARE(spy.count(), 5);
    }

    // A list shrunk to nothing and grown again (its pane collapsed by the splitter and opened)
    // shows its selected row again; so does one that grows shorter.
    void resizingKeepsTheSelectedRowInView() {
        model_.setStringList(NumberedKeys(100));
        list_->SetItemIndex(60);
        QVERIFY(RowInView(60));
        // First no width at all, then the old size, then a height with room for about three rows
        // of 13 pixels. At no width there is no row to look for, so only the two sizes with an
        // area are checked.
        for (const QSize size : {QSize(0, 152), QSize(159, 152), QSize(159, 40)}) {
            list_->resize(size);
            QCoreApplication::processEvents();
            if (!size.isEmpty())
                QVERIFY2(RowInView(60), qPrintable(QString::number(size.height())));
        }
    }

  private:
    // Whether `row` is wholly in view.
    bool RowInView(int row) const {
        return list_->viewport()->rect().contains(list_->visualRect(model_.index(row)));
    }

    // Does one step of a table row: a named key, "type TEXT", or a mouse action on rows by
    // number: "click 3", "click below" (under the last row), "ctrl-click 3", "double-click 5",
    // "drag 1 4". False for a step it does not know.
    bool Do(const QString& step) {
        // Named keys are tried first; what is left is told apart by its words, and a wrong number
        // of them ends in false. So type takes one word: a text with a blank is refused.
        if (PressNamedKey(list_.get(), step)) return true;
        const QStringList words = step.split(u' ');
        const auto rowCentre = [&](int word) {
            return list_->visualRect(model_.index(words.value(word).toInt())).center();
        };
        QWidget* viewport = list_->viewport();
        if (words[0] == "type" && words.size() == 2) {
            for (const QChar typed : words[1]) TypeKey(list_.get(), typed);
        } else if (step == "click below") {
            // Three pixels above the lower edge: nine rows of 13 pixels end at 117, well above
            // that in a list of height 152.
            QTest::mouseClick(viewport, Qt::LeftButton, {}, {10, viewport->height() - 3});
        } else if (words[0] == "click" && words.size() == 2) {
            QTest::mouseClick(viewport, Qt::LeftButton, {}, rowCentre(1));
        } else if (words[0] == "ctrl-click" && words.size() == 2) {
            QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, rowCentre(1));
        } else if (words[0] == "double-click" && words.size() == 2) {
            QTest::mouseDClick(viewport, Qt::LeftButton, {}, rowCentre(1));
        } else if (words[0] == "toggle" && words.size() == 2) {
            return DoAssistiveAction(list_.get(), QAccessibleActionInterface::toggleAction(),
                                     words[1].toInt());
        } else if (words.size() == 3 && words[0] == "select" && words[1] == "row") {
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(list_.get());
            return accessible->tableInterface() &&
                   accessible->tableInterface()->selectRow(words[2].toInt());
        } else if (words[0] == "drag" && words.size() == 3) {
            QTest::mousePress(viewport, Qt::LeftButton, {}, rowCentre(1));
            // One move per row, so that no row on the way is skipped. For drag 1 4 the moves go to
            // 2, 3 and 4. The loop counts downwards through the list, and a drag to a higher row
            // would get no moves.
            for (int row = words[1].toInt() + 1; row <= words[2].toInt(); ++row)
                QTest::mouseMove(viewport, list_->visualRect(model_.index(row)).center());
            QTest::mouseRelease(viewport, Qt::LeftButton, {}, rowCentre(2));
        } else {
            return false;
        }
        return true;
    }

    // Declared before the list, so it is destroyed after it and the view never outlives its model.
    QStringListModel model_;
    std::unique_ptr<TListBox> list_;
};

QTEST_MAIN(ListBoxTest)
#include "ListBoxTest.moc"
