// A top-level window with a scrolling client area, as the form's platform has it.
#ifndef LUMARO_TOOLKIT_FORM_H
#define LUMARO_TOOLKIT_FORM_H

#include <QRect>
#include <QWidget>

class QScrollArea;
class QScrollBar;
class TContainer;

// Whether the window stays above the windows that do not.
enum TFormStyle {
    fsNormal,
    fsStayOnTop,
};

// The form's own controls go into Client(), which places them by their Align. When the client
// area is smaller than what the unaligned, alLeft and alTop controls need, scroll bars appear and
// the aligned controls are placed in that larger area; the form has no minimum size of its own.
//
// A typed character that the focused control does not take (a button has the focus) goes to the
// form's radio groups as an accelerator.
class TForm : public QWidget {
    Q_OBJECT
  public:
    explicit TForm(QWidget* parent = nullptr);

    TContainer* Client() const { return client_; }
    QScrollBar* HorzScrollBar() const;
    QScrollBar* VertScrollBar() const;

    // Places the window's frame at `frame`, the size including the platform's window frame. The
    // client size follows once the platform reports the frame's margins.
    void SetDesignedFrame(const QRect& frame);

    // The window, and all it shows, stays as it is; no handler runs.
    void SetFormStyle(TFormStyle style);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void FitDesignedFrame();
    void UpdateScrollRange();

    QScrollArea* scrollBox_ = nullptr;
    TContainer* client_ = nullptr;
    QRect designedFrame_;
    bool frameFitted_ = true;
};

#endif
