// Placement of a container's children by their Align.
#include <QTest>
#include <memory>

#include "Align.h"

using TRects = QList<QRect>;
using TAligns = QList<int>;

// Places real child widgets in a TContainer and compares their geometry with literal rectangles.
// Qt Test runs placesChildren once for each row that placesChildren_data adds, while the other two
// slots build their own containers. Children get bounds first and Align second, since the old
// coordinates decide the order among those aligned to one side. No container is shown and no event
// loop runs, so results must be ready as soon as the calls return.
class AlignTest : public QObject {
    Q_OBJECT
  private slots:
    void placesChildren_data();
    void placesChildren();
    void scrollRangeCountsWhatCannotShrink();
    void alignmentWaitsWhileDisabled();
};

// The three lists of a row run in parallel by creation order, so "after" is not in order of
// placement.
void AlignTest::placesChildren_data() {
    QTest::addColumn<QRect>("contents");  // the container's bounds, with a 1-pixel frame
    QTest::addColumn<TAligns>("aligns");  // the children in creation order
    QTest::addColumn<TRects>("before");
    QTest::addColumn<TRects>("after");

    const QRect contents(0, 0, 102, 52);  // 100 x 50 inside the frame
    // The top strip takes 10 of the 50 rows, leaving 40. The left child at 3 goes before the one
    // at 40, giving x 1 and 1 + 15 = 16, and the client gets x 36 and width 100 - 15 - 20 = 65.
    QTest::newRow("top, then left by Left, then client in the rest")
        << contents << TAligns{alClient, alLeft, alTop, alLeft}
        << TRects{{5, 5, 9, 9}, {40, 0, 20, 9}, {7, 7, 30, 10}, {3, 0, 15, 9}}
        << TRects{{36, 11, 65, 40}, {16, 11, 20, 40}, {1, 1, 100, 10}, {1, 11, 15, 40}};
    QTest::newRow("unaligned children keep their coordinates")
        << contents << TAligns{alNone, alTop, alNone}
        << TRects{{70, 40, 50, 30}, {0, 0, 10, 12}, {-5, 3, 4, 4}}
        << TRects{{70, 40, 50, 30}, {1, 1, 100, 12}, {-5, 3, 4, 4}};
    QTest::newRow("tops stacked by Top")
        << contents << TAligns{alTop, alTop} << TRects{{0, 30, 1, 5}, {0, 10, 1, 7}}
        << TRects{{1, 8, 100, 5}, {1, 1, 100, 7}};
    QTest::newRow("same Left: creation order")
        << contents << TAligns{alLeft, alLeft} << TRects{{4, 0, 8, 1}, {4, 0, 30, 1}}
        << TRects{{1, 1, 8, 50}, {9, 1, 30, 50}};
    // Created second, the collapsed control still comes first, as a pane before its splitter.
    QTest::newRow("same Left: a collapsed control stays ahead")
        << contents << TAligns{alLeft, alLeft, alClient}
        << TRects{{1, 1, 8, 50}, {1, 1, 0, 50}, {9, 1, 92, 50}}
        << TRects{{1, 1, 8, 50}, {1, 1, 0, 50}, {9, 1, 92, 50}};
    // Inside the frame there are 20 x 10 pixels. The top child keeps its height of 15, so the
    // height left is 0 rather than -5, and the left child's 30 likewise leaves the client no
    // width.
    QTest::newRow("no room left: sizes stop at 0")
        << QRect(0, 0, 22, 12) << TAligns{alTop, alLeft, alClient}
        << TRects{{0, 0, 1, 15}, {0, 0, 30, 1}, {0, 0, 5, 5}}
        << TRects{{1, 1, 20, 15}, {1, 16, 30, 0}, {31, 16, 0, 0}};
}

void AlignTest::placesChildren() {
    QFETCH(QRect, contents);
    QFETCH(TAligns, aligns);
    QFETCH(TRects, before);
    QFETCH(TRects, after);

    TContainer container;
    container.setFrameStyle(QFrame::Box | QFrame::Plain);
    container.setLineWidth(1);
    // Keeps the "before" bounds intact until every child has its Align and the container its size.
    container.DisableAlign();
    QList<QWidget*> children;
    for (qsizetype i = 0; i < aligns.size(); ++i) {
        auto* child = new QWidget(&container);
        child->setGeometry(before[i]);
        SetAlign(child, static_cast<TAlign>(aligns[i]));
        children.append(child);
    }
    container.setGeometry(contents);
    container.EnableAlign();

    for (qsizetype i = 0; i < children.size(); ++i) QCOMPARE(children[i]->geometry(), after[i]);
}

void AlignTest::scrollRangeCountsWhatCannotShrink() {
    TContainer container;
    container.resize(10, 10);
    auto add = [&](TAlign align, QRect bounds) {
        auto* child = new QWidget(&container);
        child->setGeometry(bounds);
        SetAlign(child, align);
        return child;
    };
    add(alTop, {0, 0, 1, 49});
    add(alLeft, {0, 0, 161, 1});
    add(alLeft, {200, 0, 8, 1});
    add(alClient, {0, 0, 500, 500});
    // The widths of the left children add up, 161 + 8 = 169, whatever their Left. The top child
    // gives the height 49, and the client's 500 x 500 does not count.
    QCOMPARE(container.ScrollRange(), QSize(169, 49));

    // An unaligned child counts up to its far edges: 300 + 20 and 60 + 20.
    QWidget* unaligned = add(alNone, {300, 60, 20, 20});
    QCOMPARE(container.ScrollRange(), QSize(320, 80));
    unaligned->hide();
    QCOMPARE(container.ScrollRange(), QSize(169, 49));
}

// While a form is read, controls get their places and Align in creation order: nothing may move
// before all of them stand where they were designed, or the order of the alLeft ones is lost.
void AlignTest::alignmentWaitsWhileDisabled() {
    TContainer container;
    container.resize(100, 50);
    container.DisableAlign();
    auto* splitter = new QWidget(&container);
    splitter->setGeometry(40, 0, 8, 50);
    SetAlign(splitter, alLeft);
    auto* pane = new QWidget(&container);
    pane->setGeometry(0, 0, 40, 50);
    SetAlign(pane, alLeft);
    // Aligned at once, the splitter would move to 0, tie with the pane there and win by creation
    // order, leaving the pane at 8.
    QCOMPARE(splitter->geometry(), QRect(40, 0, 8, 50));
    container.EnableAlign();

    QCOMPARE(pane->geometry(), QRect(0, 0, 40, 50));
    QCOMPARE(splitter->geometry(), QRect(40, 0, 8, 50));
}

QTEST_MAIN(AlignTest)
#include "AlignTest.moc"
