// Placement of a container's children by their Align, as the form's platform does it.
#ifndef LUMARO_TOOLKIT_ALIGN_H
#define LUMARO_TOOLKIT_ALIGN_H

#include <QFrame>
#include <QSize>

// How a control sits in its parent's client area.
enum TAlign {
    alNone,    // keeps its own coordinates
    alTop,     // full width, stacked from the top
    alLeft,    // full remaining height, packed from the left
    alClient,  // whatever is left
};

// Sets `control`'s Align and, if its parent is a TContainer, places the parent's children again.
void SetAlign(QWidget* control, TAlign align);
TAlign AlignOf(const QWidget* control);

// A frame that places its children by their Align whenever it is resized, inside its contents
// rectangle: alTop children first (by their current Top), then alLeft children from left to
// right (by their current Left), then alClient children in the rest. Ties go in creation order,
// except that a child of no extent goes ahead of one at the same place. Unaligned children keep
// their coordinates. Sizes never go below 0.
class TContainer : public QFrame {
    Q_OBJECT
  public:
    explicit TContainer(QWidget* parent = nullptr);

    void Realign();
    // Resizes one child and places all of them, in the order they had before it changed.
    void ResizeControl(QWidget* control, QSize size);

    // Between the two, nothing is placed: controls can be given their coordinates and Align in any
    // order. The last EnableAlign places the children.
    void DisableAlign() { ++alignDisabled_; }
    void EnableAlign();

    // How far the unaligned, alLeft and alTop children reach; a scrolling parent scrolls past it.
    QSize ScrollRange() const;

  signals:
    void Resized();    // after every change of size, once the children are placed
    void Realigned();  // after every placement of the children

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    int alignDisabled_ = 0;
};

#endif
