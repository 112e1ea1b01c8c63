#include "Form.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QWindow>

#include "Align.h"
#include "FrameMargins.h"
#include "RadioGroup.h"

namespace {

// The form's scrolling takes no focus and no keys: those stay with the controls and the form.
class TScrollBox : public QScrollArea {
  public:
    explicit TScrollBox(QWidget* parent) : QScrollArea(parent) {
        setFrameShape(QFrame::NoFrame);
        setFocusPolicy(Qt::NoFocus);
        setWidgetResizable(true);
    }

  protected:
    void keyPressEvent(QKeyEvent* event) override { event->ignore(); }
};

}  // namespace

TForm::TForm(QWidget* parent) : QWidget(parent) {
    scrollBox_ = new TScrollBox(this);
    client_ = new TContainer;
    client_->setObjectName("Client");
    client_->setAutoFillBackground(true);
    scrollBox_->setWidget(client_);
    connect(client_, &TContainer::Realigned, this, &TForm::UpdateScrollRange);
}

QScrollBar* TForm::HorzScrollBar() const { return scrollBox_->horizontalScrollBar(); }
QScrollBar* TForm::VertScrollBar() const { return scrollBox_->verticalScrollBar(); }

void TForm::SetDesignedFrame(const QRect& frame) {
    move(frame.topLeft());
    resize(frame.size());
    designedFrame_ = frame;
    frameFitted_ = false;
    FitDesignedFrame();
}

// Some platforms know the frame only when the window is shown, or later still, when the window
// manager has framed it; it is taken into account once. The client area then goes where the
// frame's margins put it: Qt places the frame by margins of its own, which on some platforms
// are not those drawn.
void TForm::FitDesignedFrame() {
    if (frameFitted_ || !windowHandle()) return;
    const QMargins margins = DrawnFrameMargins(*windowHandle());
    if (margins.isNull()) return;
    frameFitted_ = true;
    const QRect client = designedFrame_.marginsRemoved(margins);
    if (geometry().topLeft() == client.topLeft())
        resize(client.size());
    else
        setGeometry(client);
}

// The flag goes to the native window as it stands. Qt's setWindowFlag would make a new one, which
// the window manager activates but Qt never takes for active: the window would show no focus and
// take no keys until it was minimised and restored.
void TForm::SetFormStyle(TFormStyle style) {
    const Qt::WindowFlags flags =
        windowFlags().setFlag(Qt::WindowStaysOnTopHint, style == fsStayOnTop);
    overrideWindowFlags(flags);
    if (QWindow* window = windowHandle()) window->setFlags(flags);
}

void TForm::UpdateScrollRange() {
    const QSize range = client_->ScrollRange();
    if (client_->minimumSize() == range) return;
    client_->setMinimumSize(range);
    // The scroll area otherwise picks the new range up only from the event loop.
    QEvent layoutRequest(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(scrollBox_, &layoutRequest);
}

void TForm::keyPressEvent(QKeyEvent* event) {
    const bool plain = (event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == 0;
    if (plain && !event->text().isEmpty()) {
        for (TRadioGroup* group : findChildren<TRadioGroup*>()) {
            if (group->DialogChar(event->text())) return;
        }
    }
    QWidget::keyPressEvent(event);
}

void TForm::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    FitDesignedFrame();
}

void TForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    scrollBox_->setGeometry(rect());
}

void TForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FitDesignedFrame();
}
