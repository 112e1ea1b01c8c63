#include "Splitter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "Align.h"

namespace {

// Inverts every other pixel of what lies beneath it. It paints onto what its parent has already
// drawn, so it must stay transparent: no background of its own.
class TDragBar : public QWidget {
  public:
    explicit TDragBar(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.fillRect(rect(), QBrush(Qt::white, Qt::Dense4Pattern));
    }
};

}  // namespace

TSplitter::TSplitter(QWidget* parent) : QWidget(parent) {
    setCursor(Qt::SplitHCursor);
    SetAlign(this, alLeft);
}

QWidget* TSplitter::FindControl() const {
    QWidget* found = nullptr;
    for (QObject* child : parentWidget()->children()) {
        auto* control = qobject_cast<QWidget*>(child);
        if (!control || control == this || control->isHidden() || AlignOf(control) != alLeft)
            continue;
        // Of several that end here (one of them collapsed), the nearest is the one to resize.
        if (control->x() + control->width() == x() && (!found || control->x() > found->x()))
            found = control;
    }
    return found;
}

void TSplitter::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || control_) return;
    control_ = FindControl();
    if (!control_) return;

    int othersWidth = 0;
    for (QObject* child : parentWidget()->children()) {
        auto* control = qobject_cast<QWidget*>(child);
        if (control && control != control_ && !control->isHidden() && AlignOf(control) == alLeft)
            othersWidth += control->width();
    }
    pressX_ = event->position().toPoint().x();
    startWidth_ = control_->width();
    // Where the rest is already narrower than MinSize, the pane may not grow, but a mere click
    // must not shrink it either.
    maxWidth_ =
        std::max(parentWidget()->contentsRect().width() - othersWidth - minSize_, startWidth_);

    if (!bar_) bar_ = new TDragBar(parentWidget());
    bar_->raise();
    MoveBar(pressX_);
    bar_->show();
    qApp->installEventFilter(this);
}

void TSplitter::mouseMoveEvent(QMouseEvent* event) {
    if (control_) MoveBar(event->position().toPoint().x());
}

void TSplitter::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !control_) return;
    MoveBar(event->position().toPoint().x());
    QWidget* control = control_;
    const int width = newWidth_ <= minSize_ ? 0 : newWidth_;
    EndDrag();
    // Reopened from 0, the pane stands where the splitter does; the order from before decides.
    if (auto* container = qobject_cast<TContainer*>(parentWidget()))
        container->ResizeControl(control, {width, control->height()});
    else
        control->resize(width, control->height());
}

bool TSplitter::eventFilter(QObject* watched, QEvent* event) {
    if (control_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        EndDrag();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TSplitter::MoveBar(int mouseX) {
    newWidth_ = std::max(std::min(startWidth_ + mouseX - pressX_, maxWidth_), minSize_);
    bar_->setGeometry(control_->x() + newWidth_, y(), width(), height());
}

void TSplitter::EndDrag() {
    qApp->removeEventFilter(this);
    bar_->hide();
    control_ = nullptr;
}
