// The main window's layout, splitter, focus order and accelerators.
#include <QApplication>
#include <QCheckBox>
#include <QDebug>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStringListModel>
#include <QStyle>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>
#include <memory>

#include "Align.h"
#include "FormFixture.h"
#include "RadioGroup.h"

namespace {

// Keeps a size from going negative: a collapsed key pane has P = 0, and P - 2 would give -2.
int AtLeast0(int value) { return std::max(0, value); }

// Where the start-up layout puts each control in a laid-out area of W x H with a key pane P wide.
QList<std::pair<const char*, QRect>> GeometryTable(int W, int H, int P) {
    // What the key pane and the 8-pixel splitter leave over: 451 - 161 - 8 = 282 at the designed
    // size. The rectangles below are relative to each control's parent, so ListBox1 starts at 34
    // inside Panel1, not at 49 + 34. With H = 236 the list is 236 - 49 - 35 = 152 high and the
    // value box 153.
    const int value = AtLeast0(W - P - 8);
    return {
        {"Panel5", {0, 0, W, 49}},
        {"Panel1", {0, 49, P, H - 49}},
        {"Panel2", {1, 1, AtLeast0(P - 2), 33}},
        {"ListBox1", {1, 34, AtLeast0(P - 2), AtLeast0(H - 49 - 35)}},
        {"Splitter1", {P, 49, 8, H - 49}},
        {"ValuePanel", {P + 8, 49, value, H - 49}},
        {"Panel4", {1, 1, AtLeast0(value - 2), 32}},
        {"mResultValue", {1, 33, AtLeast0(value - 2), AtLeast0(H - 49 - 34)}},
        {"eSearch1", {32, 6, AtLeast0(P - 2 - 40), 19}},
        {"eSearch2", {40, 6, AtLeast0(value - 2 - 50), 19}},
    };
}

// The controls of `started` that are not where GeometryTable(W, H, P) puts them, each with where
// it is and then where it belongs; empty when every one is in its place.
QString Misplaced(const TStartedForm& started, int W, int H, int P) {
    // Each QDebug is a temporary that writes into this string and is gone at the end of its
    // statement, so the text is complete when it is returned. Callers compare it with an empty
    // string, and a failure then prints every misplaced control at once.
    QString misplaced;
    for (const auto& [name, bounds] : GeometryTable(W, H, P)) {
        const QRect geometry = started.Control(name)->geometry();
        if (geometry != bounds) QDebug(&misplaced) << name << geometry << bounds << ";";
    }
    return misplaced;
}

// A radio item has no name of its own: it is known by its caption.
QString NameOf(const QWidget* widget) {
    // The caption keeps its accelerator mark, hence names such as "&English" in the tables below.
    // A null widget fails the cast and ends as "(none)", so a lost focus shows up as a plain
    // mismatch.
    if (auto* item = qobject_cast<const QRadioButton*>(widget)) return item->text();
    return widget ? widget->objectName() : QString("(none)");
}

}  // namespace

// Every test works on the one window in started_, opened through Show and driven with simulated
// mouse and keyboard input. Control and Form reach into started_, so they may be used only after
// it holds a created window.
class LayoutTest : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test runs this after each test function and after each row of its data, also when one
    // fails, so no splitter position, focus or chosen dictionary carries over to the next.
    void cleanup() { started_.reset(); }

    void windowAsDesigned();
    void startUpWithoutDictionariesLaysOut();
    void designedFigures();
    void startUpGeometry_data();
    void startUpGeometry();
    void wideningGrowsOnlyTheValueSide();
    void keyListItemsAre13PixelsHigh();

    void splitterDrag_data();
    void splitterDrag();
    void splitterBarInvertsACheckerboard();
    void escapeCancelsADrag();
    void collapsedPaneReopens();

    void tabCycle_data();
    void tabCycle();
    void accelerators_data();
    void accelerators();
    void labelAcceleratorSelectsTheBoxText();
    void valueBoxKeys();
    void buttonsTakeClicksAnywhereInTheirBounds_data();
    void buttonsTakeClicksAnywhereInTheirBounds();

  private:
    // The default is the designed client area, for which the literal figures in the tests hold.
    // Returns false when the window does not become active, and the keyboard tests depend on the
    // focus that comes with that.
    bool Show(QSize client = {451, 236});
    template <class T = QWidget>
    T* Control(const char* name) const {
        return started_->Control<T>(name);
    }
    TForm1* Form() const { return started_->form.get(); }
    // Moves the splitter by dx pixels; with release false the button stays down, so that a test
    // can look at the drag under way and must send the release itself.
    void Drag(int dx, bool release = true);
    void Resize(QSize client);

    // The window as the program starts it; there are no dictionaries beside this test, so
    // start-up tells of both files (their boxes are closed) and lays the window out all the same.
    std::unique_ptr<TStartedForm> started_;
};

// Starts the window, unless the test has created it already, and sizes its client area.
bool LayoutTest::Show(QSize client) {
    if (!started_) started_ = std::make_unique<TStartedForm>();
    if (!started_->Start()) return false;
    // Show({}) passes a default QSize, which is -1 by -1 and so not valid: the window then keeps
    // the size it was created with.
    if (client.isValid()) Resize(client);
    return true;
}

// The scroll area shows or hides its bars from the event loop, after a resize.
void LayoutTest::Resize(QSize client) {
    Form()->resize(client);
    // Handling one event may post another, so the queue is run several times before a caller reads
    // the geometry.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

void LayoutTest::Drag(int dx, bool release) {
    auto* splitter = Control("Splitter1");
    // In the splitter's own coordinates: 4 is the middle of its 8 pixels. The splitter stays in
    // place during a drag, so the later points count from the same origin. The client area has to
    // be more than 49 + 90 pixels high for this point to lie in it.
    const QPoint start(4, 90);
    QTest::mousePress(splitter, Qt::LeftButton, {}, start);
    QTest::mouseMove(splitter, start + QPoint(dx, 0));
    if (release) QTest::mouseRelease(splitter, Qt::LeftButton, {}, start + QPoint(dx, 0));
}

void LayoutTest::windowAsDesigned() {
    // No size is given, so the frame compared below is the one the window brings itself.
    QVERIFY(Show({}));
    QCOMPARE(Form()->objectName(), "Form1");
    QCOMPARE(Form()->windowTitle(), "Quorvel");
    QCOMPARE(Form()->frameGeometry(), QRect(2, 107, 459, 263));
    QCOMPARE(Form()->font().pointSize(), 8);
    QVERIFY(Form()->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(Form()->windowFlags() & Qt::WindowMaximizeButtonHint);

    Form()->resize(3, 2);  // no minimum size
    QCOMPARE(Form()->size(), QSize(3, 2));
}

// Without dictionaries, start-up tells of both files and lays the window out all the same: the
// key list, the value pane and the value box leave the places of the form description.
void LayoutTest::startUpWithoutDictionariesLaysOut() {
    // Created here rather than by Show, so the width can be read between creation and showing. The
    // later Show finds started_ set and shows this same window.
    started_ = std::make_unique<TStartedForm>();
    started_->Create();
    QCOMPARE(Control("eSearch1")->width(), 121);  // the bars have not been sized at run time yet

    QVERIFY(Show());
    QCOMPARE(started_->boxes.count, 2);
    QCOMPARE(Misplaced(*started_, 451, 236, 161), QString());
    QCOMPARE(Control<QPlainTextEdit>("mResultValue")->toPlainText(), "");
    QVERIFY(!Control("Memo1")->isVisible());
}

// The figures are written out instead of taken from GeometryTable, so a wrong formula there cannot
// agree with itself here. They match it at 451 x 236 with a key pane of 161: eSearch1 is 161 - 2 -
// 40 = 119 wide, eSearch2 282 - 2 - 50 = 230.
void LayoutTest::designedFigures() {
    QVERIFY(Show());
    QCOMPARE(Control("ListBox1")->geometry(), QRect(1, 34, 159, 152));
    QCOMPARE(Control("mResultValue")->geometry(), QRect(1, 33, 280, 153));
    QCOMPARE(Control("eSearch1")->width(), 119);
    QCOMPARE(Control("eSearch2")->width(), 230);
    QCOMPARE(Control("ValuePanel")->width(), 282);
    QCOMPARE(Control("rgDBase")->geometry(), QRect(8, 7, 209, 34));
    // The two items stand side by side within the group: 8 + 99 = 107 is where the second starts.
    QCOMPARE(Control<TRadioGroup>("rgDBase")->Item(0)->geometry(), QRect(8, 14, 99, 16));
    QCOMPARE(Control<TRadioGroup>("rgDBase")->Item(1)->geometry(), QRect(107, 14, 99, 16));
    QCOMPARE(Control("CheckBox1")->geometry(), QRect(248, 16, 97, 17));
    QVERIFY(!Form()->HorzScrollBar()->isVisible());
    QVERIFY(!Form()->VertScrollBar()->isVisible());
}

// The layout needs 161 + 8 = 169 pixels across and 49 down. Sizes exactly at those limits show no
// bar; a bar is expected only in the direction that falls short.
void LayoutTest::startUpGeometry_data() {
    QTest::addColumn<QSize>("client");
    QTest::addColumn<bool>("horizontal");  // scroll bars expected
    QTest::addColumn<bool>("vertical");
    QTest::newRow("designed") << QSize(451, 236) << false << false;
    QTest::newRow("wide and tall") << QSize(900, 700) << false << false;
    QTest::newRow("just key pane and splitter") << QSize(169, 236) << false << false;
    QTest::newRow("narrower than key pane and splitter") << QSize(150, 236) << true << false;
    QTest::newRow("only the top bar high") << QSize(451, 49) << false << false;
    QTest::newRow("lower than the top bar") << QSize(451, 30) << false << true;
    QTest::newRow("too small both ways") << QSize(60, 20) << true << true;
}

void LayoutTest::startUpGeometry() {
    QFETCH(QSize, client);
    QFETCH(bool, horizontal);
    QFETCH(bool, vertical);
    QVERIFY(Show(client));

    QCOMPARE(Form()->HorzScrollBar()->isVisible(), horizontal);
    QCOMPARE(Form()->VertScrollBar()->isVisible(), vertical);
    // The controls are laid out in the visible part, or in what they need when that is larger.
    const int extent = Form()->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // A vertical bar takes its extent from the width and a horizontal one from the height, hence
    // the crossed conditions.
    const QSize visible = client - QSize(vertical ? extent : 0, horizontal ? extent : 0);
    // For a client of 150 x 236 the width is raised to 169, while the height stays at 236 less the
    // horizontal bar. For 60 x 20 both are raised, to 169 x 49.
    const QSize area = visible.expandedTo({161 + 8, 49});
    QCOMPARE(Misplaced(*started_, area.width(), area.height(), 161), QString());
}

// The 100 pixels added to 451 all go to the value side, 282 to 382, and the controls in it grow by
// the same amount.
void LayoutTest::wideningGrowsOnlyTheValueSide() {
    QVERIFY(Show());
    Resize({551, 236});
    QCOMPARE(Control("Panel1")->width(), 161);
    QCOMPARE(Control("eSearch1")->width(), 119);
    QCOMPARE(Control("ValuePanel")->width(), 382);
    QCOMPARE(Control("Panel4")->width(), 380);
    QCOMPARE(Control("eSearch2")->width(), 330);
    QCOMPARE(Control("mResultValue")->width(), 380);
}

void LayoutTest::keyListItemsAre13PixelsHigh() {
    QVERIFY(Show());
    auto* list = Control<QListView>("ListBox1");
    // The test's own model supplies the rows, as there is no dictionary to fill the list. The view
    // does not own it.
    QStringListModel keys(QStringList(40, "abandon"));
    list->setModel(&keys);
    // Two rows of 13 pixels lie above row 2, so its top is at 26.
    QCOMPARE(list->visualRect(keys.index(2)).top(), 26);
    QCOMPARE(list->visualRect(keys.index(2)).height(), 13);
    // Polled rather than read once, because the bar appears from the event loop. The rows need 40
    // * 13 = 520 pixels.
    QTRY_VERIFY(list->verticalScrollBar()->isVisible());  // 40 rows overflow 152 pixels
}

// Every drag starts from a key pane of 161. A result of 30 or less collapses it to 0: 161 - 130 =
// 31 stays, 161 - 131 = 30 does not. To the right it stops where the value pane would go below 30.
// At a width of 180 the value pane has only 180 - 161 - 8 = 11, so that limit is already passed at
// the start.
void LayoutTest::splitterDrag_data() {
    QTest::addColumn<int>("clientWidth");
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("keyPane");
    QTest::newRow("50 to the right") << 451 << 50 << 211;
    QTest::newRow("100 to the left") << 451 << -100 << 61;
    QTest::newRow("to 31") << 451 << -130 << 31;
    QTest::newRow("to 30 collapses") << 451 << -131 << 0;
    QTest::newRow("far to the left collapses") << 451 << -500 << 0;
    QTest::newRow("far to the right leaves the value pane 30") << 451 << 1000 << 451 - 8 - 30;
    QTest::newRow("a click changes nothing") << 451 << 0 << 161;
    // The value pane is already narrower than 30 here: the key pane cannot grow, nor jump.
    QTest::newRow("narrow window: a click changes nothing") << 180 << 0 << 161;
    QTest::newRow("narrow window: no wider") << 180 << 40 << 161;
    QTest::newRow("narrow window: narrower") << 180 << -50 << 111;
}

void LayoutTest::splitterDrag() {
    QFETCH(int, clientWidth);
    QFETCH(int, dx);
    QFETCH(int, keyPane);
    QVERIFY(Show({clientWidth, 236}));
    Drag(dx);
    // Compares all controls in the table, not just the pane, so the search boxes and the value
    // side must have followed the splitter too.
    QCOMPARE(Misplaced(*started_, clientWidth, 236, keyPane), QString());
}

// While dragging, only the bar moves; it inverts every other pixel beneath it.
void LayoutTest::splitterBarInvertsACheckerboard() {
    QVERIFY(Show());
    QWidget* client = Form()->Client();
    // Both pictures are brought to one pixel format, so that equal colours compare equal.
    const QImage before = client->grab().toImage().convertToFormat(QImage::Format_RGB32);
    Drag(50, false);
    const QImage during = client->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The layout waits for the release: in the middle of a drag the pane still has its old width.
    QCOMPARE(Control("Panel1")->width(), 161);

    // The bar stands 50 pixels right of the splitter's place, 161 + 50 = 211, and runs from below
    // the top bar to the bottom: 236 - 49 = 187.
    const QRect bar(211, 49, 8, 187);
    int inverted[2] = {0, 0};  // by the parity of x + y
    for (int y = 0; y < before.height(); ++y) {
        for (int x = 0; x < before.width(); ++x) {
            // The mask drops the top byte, which carries no colour. Inverting flips every
            // remaining bit, so a pixel never equals its own inverse and kept and inverted ones
            // cannot be mixed up.
            const QRgb was = before.pixel(x, y) & 0xffffff;
            const QRgb is = during.pixel(x, y) & 0xffffff;
            if (!bar.contains(x, y)) {
                if (is != was) QFAIL(qPrintable(QString("pixel %1,%2 changed").arg(x).arg(y)));
            } else if (is == (~was & 0xffffff)) {
                ++inverted[(x + y) % 2];
            } else if (is != was) {
                QFAIL(qPrintable(QString("pixel %1,%2 neither kept nor inverted").arg(x).arg(y)));
            }
        }
    }
    // 8 * 187 / 2 = 748. The even width gives each row four pixels of either parity. Which parity
    // is inverted is left open, but it has to be all of one and none of the other.
    const int half = bar.width() * bar.height() / 2;
    QVERIFY2((inverted[0] == half && inverted[1] == 0) || (inverted[0] == 0 && inverted[1] == half),
             qPrintable(QString("%1 and %2 inverted").arg(inverted[0]).arg(inverted[1])));

    // Released, the bar is gone and the splitter stands there: a plain strip.
    QTest::mouseRelease(Control("Splitter1"), Qt::LeftButton, {}, QPoint(54, 90));
    // Row 100 lies within the bar's height. A pattern left behind would make neighbouring pixels
    // differ from the leftmost one.
    const QImage after = client->grab().toImage();
    for (int x = bar.left(); x <= bar.right(); ++x)
        QCOMPARE(after.pixel(x, 100), after.pixel(bar.left(), 100));
}

void LayoutTest::escapeCancelsADrag() {
    QVERIFY(Show());
    Drag(50, false);
    // The key goes to whatever holds the focus during the drag, as a real key press would.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // The button is still down after the cancel; letting it go at the dragged position must not
    // move the splitter after all.
    QTest::mouseRelease(Control("Splitter1"), Qt::LeftButton, {}, QPoint(54, 90));
    QCOMPARE(Control("Panel1")->width(), 161);
    QCOMPARE(Control("Splitter1")->x(), 161);

    // Counts from the unchanged 161, so 20 to the left gives 141.
    Drag(-20);  // the splitter still works afterwards
    QCOMPARE(Control("Panel1")->width(), 141);
}

void LayoutTest::collapsedPaneReopens() {
    QVERIFY(Show());
    Drag(-200);
    QCOMPARE(Control("Panel1")->width(), 0);
    QCOMPARE(Control("Splitter1")->x(), 0);
    Resize({500, 236});  // a later layout keeps the collapsed pane before the splitter

    // The pane grows from 0, not from its former 161, so a drag of 100 makes it 100 wide.
    Drag(100);
    QCOMPARE(Misplaced(*started_, 500, 236, 100), QString());
}

// Each cycle names its first control again at the end, which shows that the focus comes round. The
// selector is a single stop, held by its chosen item, so only that name differs between the rows.
void LayoutTest::tabCycle_data() {
    QTest::addColumn<int>("dictionary");
    QTest::addColumn<QStringList>("cycle");
    QTest::newRow("first dictionary chosen")
        << 0 << QStringList{"ListBox1", "eSearch1",  "eSearch2", "mResultValue",
                            "&Quorvel", "CheckBox1", "ListBox1"};
    QTest::newRow("second dictionary chosen")
        << 1 << QStringList{"ListBox1", "eSearch1",  "eSearch2", "mResultValue",
                            "&English", "CheckBox1", "ListBox1"};
}

void LayoutTest::tabCycle() {
    QFETCH(int, dictionary);
    QFETCH(QStringList, cycle);
    QVERIFY(Show());
    Control<TRadioGroup>("rgDBase")->SetItemIndex(dictionary);

    // The start is wherever the window put the focus, so this also checks that the key list has it
    // first. Six Tab presses follow for the seven names.
    QStringList forward{NameOf(QApplication::focusWidget())};
    for (qsizetype i = 1; i < cycle.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        forward.append(NameOf(QApplication::focusWidget()));
    }
    QCOMPARE(forward, cycle);

    QStringList backward{NameOf(QApplication::focusWidget())};
    for (qsizetype i = 1; i < cycle.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        // Prepending turns the backward walk round, so the same cycle serves for both directions.
        backward.prepend(NameOf(QApplication::focusWidget()));
    }
    QCOMPARE(backward, cycle);
}

// The last two columns are the selector's index after the key and the number of Click signals it
// gave. A plain letter acts as an accelerator only when a button has the focus; text boxes and the
// key list keep it. Choosing the item already chosen moves the focus but gives no Click.
void LayoutTest::accelerators_data() {
    QTest::addColumn<QString>("from");  // the control with the focus
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("alt");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("dictionary");
    QTest::addColumn<int>("clicks");
    QTest::newRow("Alt+K") << "ListBox1" << int(Qt::Key_K) << true << "eSearch1" << 0 << 0;
    QTest::newRow("Alt+V") << "eSearch1" << int(Qt::Key_V) << true << "eSearch2" << 0 << 0;
    QTest::newRow("Alt+E in a text box")
        << "mResultValue" << int(Qt::Key_E) << true << "&English" << 1 << 1;
    QTest::newRow("Alt+Q on the chosen item")
        << "eSearch2" << int(Qt::Key_Q) << true << "&Quorvel" << 0 << 0;
    QTest::newRow("E on the check box")
        << "CheckBox1" << int(Qt::Key_E) << false << "&English" << 1 << 1;
    QTest::newRow("E on a selector item")
        << "&Quorvel" << int(Qt::Key_E) << false << "&English" << 1 << 1;
    QTest::newRow("E in the key box is typed")
        << "eSearch1" << int(Qt::Key_E) << false << "eSearch1" << 0 << 0;
    QTest::newRow("E in the value box is typed")
        << "mResultValue" << int(Qt::Key_E) << false << "mResultValue" << 0 << 0;
    QTest::newRow("E in the key list stays there")
        << "ListBox1" << int(Qt::Key_E) << false << "ListBox1" << 0 << 0;
    QTest::newRow("K on the check box is nothing")
        << "CheckBox1" << int(Qt::Key_K) << false << "CheckBox1" << 0 << 0;
}

void LayoutTest::accelerators() {
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(bool, alt);
    QFETCH(QString, to);
    QFETCH(int, dictionary);
    QFETCH(int, clicks);
    QVERIFY(Show());
    auto* group = Control<TRadioGroup>("rgDBase");
    // Attached after Show, so only the clicks caused by the key are counted.
    QSignalSpy spy(group, &TRadioGroup::Click);
    // "&Quorvel" is the one item used as a starting point and is fetched from the group; the other
    // names are object names.
    QWidget* start = from == "&Quorvel" ? group->Item(0) : Control(qPrintable(from));
    start->setFocus();
    QCOMPARE(QApplication::focusWidget(), start);

    QTest::keyClick(start, Qt::Key(key), alt ? Qt::AltModifier : Qt::NoModifier);

    QCOMPARE(NameOf(QApplication::focusWidget()), to);
    QCOMPARE(group->ItemIndex(), dictionary);
    QCOMPARE(spy.count(), clicks);
    // The plain "e" must have arrived as text. Alt+K also ends in this box but types nothing,
    // hence the test for alt.
    if (to == "eSearch1" && !alt) QCOMPARE(Control<QLineEdit>("eSearch1")->text(), "e");
    if (to == "mResultValue")
        QVERIFY(Control<QPlainTextEdit>(qPrintable(to))->toPlainText().contains('e'));
}

// The text is put in beforehand because the focus alone would not show that the accelerator also
// selects it.
void LayoutTest::labelAcceleratorSelectsTheBoxText() {
    QVERIFY(Show());
    auto* box = Control<QLineEdit>("eSearch2");
    box->setText("abandon");
    QTest::keyClick(Control("ListBox1"), Qt::Key_V, Qt::AltModifier);
    QVERIFY(box->hasFocus());
    QCOMPARE(box->selectedText(), "abandon");
}

void LayoutTest::valueBoxKeys() {
    QVERIFY(Show());
    auto* box = Control<QPlainTextEdit>("mResultValue");
    // 1000 characters ending in a space, which is why the text is expected to end in a space, a
    // line break and "ab".
    box->setPlainText(QString("word ").repeated(200));
    box->setFocus();
    // Setting the text leaves the cursor at its start; without this the keys would go in front of
    // it.
    box->moveCursor(QTextCursor::End);
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClicks(box, "ab");
    QVERIFY(box->toPlainText().endsWith(" \nab"));
    QVERIFY(!box->isReadOnly());
    // Long text wraps at the box's width and shows no scroll bars.
    QVERIFY(box->document()->firstBlock().layout()->lineCount() > 1);
    QVERIFY(!box->verticalScrollBar()->isVisible());
    QVERIFY(!box->horizontalScrollBar()->isVisible());

    // Tab moves on to the selector's chosen item instead of putting a tab character into the text,
    // as the last check confirms.
    QTest::keyClick(box, Qt::Key_Tab);
    QCOMPARE(NameOf(QApplication::focusWidget()), "&Quorvel");
    QVERIFY(box->toPlainText().endsWith("ab"));
}

void LayoutTest::buttonsTakeClicksAnywhereInTheirBounds_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QPoint>("at");  // in the button
    QTest::addColumn<int>("dictionary");
    QTest::addColumn<bool>("stayOnTop");
    // Each 99 x 16 item and the 97 x 17 check box, well right of their captions.
    QTest::newRow("the right end of the second item") << "&English" << QPoint(95, 8) << 1 << false;
    // The last pixel of a 99 x 16 item, as coordinates count from 0.
    QTest::newRow("the bottom right corner of the second item")
        << "&English" << QPoint(98, 15) << 1 << false;
    QTest::newRow("the right end of the check box") << "CheckBox1" << QPoint(93, 8) << 0 << true;
}

void LayoutTest::buttonsTakeClicksAnywhereInTheirBounds() {
    QFETCH(QString, button);
    QFETCH(QPoint, at);
    QFETCH(int, dictionary);
    QFETCH(bool, stayOnTop);
    QVERIFY(Show());
    auto* group = Control<TRadioGroup>("rgDBase");
    QWidget* target = button == "&English" ? group->Item(1) : Control(qPrintable(button));
    // Guards the table: a point outside the button would test nothing about its bounds.
    QVERIFY(target->rect().contains(at));

    QTest::mouseClick(target, Qt::LeftButton, {}, at);

    // The selector and the check box are both checked for either click, so a click that also
    // reached the other one would fail.
    QCOMPARE(group->ItemIndex(), dictionary);
    QCOMPARE(Control<QCheckBox>("CheckBox1")->isChecked(), stayOnTop);
    QCOMPARE(QApplication::focusWidget(), target);
}

QTEST_MAIN(LayoutTest)
#include "LayoutTest.moc"
