/*
 * Lays out a container's children by the Align stored on each as a dynamic property. Both Realign
 * and a change of one child's size go through ResizeControl, which fixes the order of the
 * children, applies the new size, then cuts strips off the contents rectangle. Placing a child
 * container leads to its own realignment, so a change travels down the tree.
 */
#include "Align.h"

#include <QResizeEvent>
#include <algorithm>
#include <vector>

namespace {

constexpr char kAlignProperty[] = "lumaroAlign";

// The children that take part in the alignment, in creation order.
std::vector<QWidget*> AlignedChildren(const QWidget* parent, TAlign align) {
    std::vector<QWidget*> controls;
    for (QObject* child : parent->children()) {
        auto* control = qobject_cast<QWidget*>(child);
        if (control && !control->isWindow() && !control->isHidden() && AlignOf(control) == align)
            controls.push_back(control);
    }
    return controls;
}

// A hidden container gets its resize event only when shown; its children are placed now, so
// that the whole tree is consistent at any time.
void Place(QWidget* control, const QRect& bounds) {
    const QRect clamped(bounds.topLeft(),
                        QSize(std::max(0, bounds.width()), std::max(0, bounds.height())));
    // Unchanged bounds end the descent here, so a container already in place is not realigned
    // again.
    if (control->geometry() == clamped) return;
    control->setGeometry(clamped);
    if (auto* container = qobject_cast<TContainer*>(control); container && !container->isVisible())
        container->Realign();
}

}  // namespace

void SetAlign(QWidget* control, TAlign align) {
    control->setProperty(kAlignProperty, static_cast<int>(align));
    if (auto* container = qobject_cast<TContainer*>(control->parentWidget())) container->Realign();
}

TAlign AlignOf(const QWidget* control) {
    // A control never given an Align has no such property; toInt then yields 0, which is alNone.
    return static_cast<TAlign>(control->property(kAlignProperty).toInt());
}

TContainer::TContainer(QWidget* parent) : QFrame(parent) {}

void TContainer::EnableAlign() {
    // Calls nest: after two DisableAlign calls the first EnableAlign only lowers the count to 1,
    // and the second places the children.
    if (--alignDisabled_ == 0) Realign();
}

void TContainer::Realign() { ResizeControl(nullptr, {}); }

void TContainer::ResizeControl(QWidget* control, QSize size) {
    if (alignDisabled_ > 0) {
        if (control) control->resize(size);
        return;
    }
    // Ties in creation order, except that a control of no extent goes ahead of a neighbour at
    // the same place: a pane collapsed to nothing keeps its place before its splitter.
    auto byPosition = [](auto position, auto extent) {
        return [=](const QWidget* a, const QWidget* b) {
            if (position(a) != position(b)) return position(a) < position(b);
            return extent(a) == 0 && extent(b) != 0;
        };
    };
    // Both orders must be taken before the resize. A pane of width 0 and its splitter, both at x
    // 0, sort pane first; once the pane is 80 wide the tie would fall to creation order, and the
    // splitter could come first.
    std::vector<QWidget*> tops = AlignedChildren(this, alTop);
    std::stable_sort(tops.begin(), tops.end(),
                     byPosition([](const QWidget* w) { return w->y(); },
                                [](const QWidget* w) { return w->height(); }));
    std::vector<QWidget*> lefts = AlignedChildren(this, alLeft);
    std::stable_sort(lefts.begin(), lefts.end(),
                     byPosition([](const QWidget* w) { return w->x(); },
                                [](const QWidget* w) { return w->width(); }));
    if (control) control->resize(size);

    // In a 200 by 100 area, a top child 30 high leaves 200 by 70 from y 30; a left child 50 wide
    // then leaves 150 by 70 at (50, 30) for the client.
    QRect rest = contentsRect();
    for (QWidget* top : tops) {
        Place(top, QRect(rest.left(), rest.top(), rest.width(), top->height()));
        rest.setTop(rest.top() + top->height());
    }
    for (QWidget* left : lefts) {
        Place(left, QRect(rest.left(), rest.top(), left->width(), rest.height()));
        rest.setLeft(rest.left() + left->width());
    }
    for (QWidget* client : AlignedChildren(this, alClient)) Place(client, rest);
    emit Realigned();
}

QSize TContainer::ScrollRange() const {
    QSize range(0, 0);
    for (QObject* child : children()) {
        auto* control = qobject_cast<QWidget*>(child);
        if (!control || control->isWindow() || control->isHidden()) continue;
        const TAlign align = AlignOf(control);
        // Only extents that the layout does not stretch count. Including alClient would feed the
        // size of the area back into the range and keep it from shrinking.
        if (align == alNone || align == alLeft)
            range.setWidth(std::max(range.width(), control->x() + control->width()));
        if (align == alNone || align == alTop)
            range.setHeight(std::max(range.height(), control->y() + control->height()));
    }
    return range;
}

void TContainer::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    Realign();
    emit Resized();
}
