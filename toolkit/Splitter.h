// The splitter that resizes the pane to its left.
#ifndef LUMARO_TOOLKIT_SPLITTER_H
#define LUMARO_TOOLKIT_SPLITTER_H

#include <QWidget>

// An alLeft strip inside a TContainer. Dragging it with the left button moves an inverting
// checkerboard bar of its own size; on release the alLeft neighbour that ends where the splitter
// starts takes the new width, and the container is laid out again. The width is kept between
// MinSize and what leaves the rest MinSize wide; a width of MinSize or less collapses the pane to
// 0, and a collapsed pane is dragged open the same way. Esc cancels a drag.
class TSplitter : public QWidget {
    Q_OBJECT
  public:
    explicit TSplitter(QWidget* parent = nullptr);

    int MinSize() const { return minSize_; }
    void SetMinSize(int size) { minSize_ = size; }

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* FindControl() const;
    void MoveBar(int mouseX);
    void EndDrag();

    int minSize_ = 30;
    QWidget* bar_ = nullptr;
    // While dragging: the pane being resized, and what was measured when the drag started.
    QWidget* control_ = nullptr;
    int pressX_ = 0;
    int startWidth_ = 0;
    int maxWidth_ = 0;
    int newWidth_ = 0;
};

#endif
