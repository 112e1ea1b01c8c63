// The radio group: choosing by keys, mouse and code, and the layout of its items.
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include "AssistiveAction.h"
#include "RadioGroup.h"

// Both pointers are shared by the tests and remade around each one: init leaves three items in
// three columns with item 0 chosen, and cleanup deletes group and spy. Counts in clicks_ therefore
// start at 0 in each test row.
class RadioGroupTest : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void arrowKeysMoveAndWrap_data();
    void arrowKeysMoveAndWrap();
    void mouseRaisesOnlyForTheOtherItem();
    void choosingFromCodeRaisesNothing();
    void assistiveToggleChoosesOnlyTheOtherItem();
    void acceleratorWithoutAlt_data();
    void acceleratorWithoutAlt();
    void itemsSitInColumns();

  private:
    TRadioGroup* group_ = nullptr;
    QSignalSpy* clicks_ = nullptr;
};

void RadioGroupTest::init() {
    group_ = new TRadioGroup;
    group_->setTitle("DBase ");
    // The expected rectangles in itemsSitInColumns are worked out for this size.
    group_->setGeometry(8, 7, 209, 34);
    group_->SetColumns(3);
    group_->SetItems({"&Quorvel", "&English", "&Third"});
    group_->SetItemIndex(0);
    // Created after the first choice, so the spy records only what a test does.
    clicks_ = new QSignalSpy(group_, &TRadioGroup::Click);
    group_->show();
    QVERIFY(QTest::qWaitForWindowExposed(group_));
}

void RadioGroupTest::cleanup() {
    delete clicks_;
    delete group_;
}

void RadioGroupTest::arrowKeysMoveAndWrap_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("to");
    QTest::newRow("Down to the next") << 0 << int(Qt::Key_Down) << 1;
    QTest::newRow("Right to the next") << 1 << int(Qt::Key_Right) << 2;
    QTest::newRow("Down from the last wraps") << 2 << int(Qt::Key_Down) << 0;
    QTest::newRow("Up to the previous") << 2 << int(Qt::Key_Up) << 1;
    QTest::newRow("Left from the first wraps") << 0 << int(Qt::Key_Left) << 2;
}

void RadioGroupTest::arrowKeysMoveAndWrap() {
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, to);
    group_->SetItemIndex(from);
    // The key goes to the button itself, and the new button must take the focus, or the next arrow
    // key would start from the old one.
    group_->Item(from)->setFocus();

    QTest::keyClick(group_->Item(from), Qt::Key(key));

    QCOMPARE(group_->ItemIndex(), to);
    QVERIFY(group_->Item(to)->isChecked());
    QVERIFY(group_->Item(to)->hasFocus());
    QCOMPARE(clicks_->count(), 1);
}

void RadioGroupTest::mouseRaisesOnlyForTheOtherItem() {
    // -1 stands for no signal yet. The lambda reads the index while Click is emitted, so the test
    // fails if the group signals before it has updated ItemIndex.
    int indexWhenRaised = -1;
    connect(group_, &TRadioGroup::Click, this, [&] { indexWhenRaised = group_->ItemIndex(); });

    QTest::mouseClick(group_->Item(0), Qt::LeftButton);
    QCOMPARE(clicks_->count(), 0);

    QTest::mousePress(group_->Item(1), Qt::LeftButton);
    QCOMPARE(clicks_->count(), 0);  // a button is chosen on release
    QTest::mouseRelease(group_->Item(1), Qt::LeftButton);
    QCOMPARE(clicks_->count(), 1);
    QCOMPARE(indexWhenRaised, 1);
}

void RadioGroupTest::choosingFromCodeRaisesNothing() {
    group_->SetItemIndex(2);
    QVERIFY(group_->Item(2)->isChecked());
    // -1 means no choice. The buttons are inspected one by one, as a checked button could
    // otherwise remain beside an index of -1.
    group_->SetItemIndex(-1);
    QCOMPARE(group_->ItemIndex(), -1);
    for (int index = 0; index < group_->Count(); ++index)
        QVERIFY(!group_->Item(index)->isChecked());
    group_->SetItems({"&One", "&Two"});
    QCOMPARE(group_->ItemIndex(), -1);
    QCOMPARE(clicks_->count(), 0);
}

void RadioGroupTest::assistiveToggleChoosesOnlyTheOtherItem() {
    int indexWhenRaised = -1;
    connect(group_, &TRadioGroup::Click, this, [&] { indexWhenRaised = group_->ItemIndex(); });
    const QString toggle = QAccessibleActionInterface::toggleAction();

    // The action succeeds on the chosen item too, but does not switch it off: item 0 stays checked
    // and no Click is raised.
    QVERIFY(DoAssistiveAction(group_->Item(0), toggle));
    QCOMPARE(clicks_->count(), 0);
    QVERIFY(group_->Item(0)->isChecked());

    QVERIFY(DoAssistiveAction(group_->Item(2), toggle));
    QCOMPARE(clicks_->count(), 1);
    QCOMPARE(indexWhenRaised, 2);
    QVERIFY(!group_->Item(0)->isChecked());
}

// taken is the result of DialogChar: true when an item has the letter, even if that item is
// already chosen and so raises no Click. A letter not taken leaves index 0 from init.
void RadioGroupTest::acceleratorWithoutAlt_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("clicks");
    QTest::newRow("lower case") << "e" << true << 1 << 1;
    QTest::newRow("upper case") << "T" << true << 2 << 1;
    QTest::newRow("the chosen item") << "q" << true << 0 << 0;
    QTest::newRow("no such accelerator") << "x" << false << 0 << 0;
    QTest::newRow("the ampersand itself") << "&" << false << 0 << 0;
}

void RadioGroupTest::acceleratorWithoutAlt() {
    QFETCH(QString, text);
    QFETCH(bool, taken);
    QFETCH(int, index);
    QFETCH(int, clicks);

    QCOMPARE(group_->DialogChar(text), taken);

    QCOMPARE(group_->ItemIndex(), index);
    if (taken) QVERIFY(group_->Item(index)->hasFocus());
    QCOMPARE(clicks_->count(), clicks);
}

void RadioGroupTest::itemsSitInColumns() {
    group_->SetColumns(2);
    group_->SetItems({"&Quorvel", "&English"});
    // The second column starts at 8 + 99 = 107. A single row has the whole height of 16.
    QCOMPARE(group_->Item(0)->geometry(), QRect(8, 14, 99, 16));
    QCOMPARE(group_->Item(1)->geometry(), QRect(107, 14, 99, 16));

    // Three items in two columns are filled column by column: the height of 16 is split into 8 and
    // 8, so the second item starts at 14 + 8 = 22 and the third heads the second column at 107.
    group_->SetItems({"&Quorvel", "&English", "&Third"});  // two rows in the first column
    QCOMPARE(group_->Item(0)->geometry(), QRect(8, 14, 99, 8));
    QCOMPARE(group_->Item(1)->geometry(), QRect(8, 22, 99, 8));
    QCOMPARE(group_->Item(2)->geometry(), QRect(107, 14, 99, 8));
}

QTEST_MAIN(RadioGroupTest)
#include "RadioGroupTest.moc"
