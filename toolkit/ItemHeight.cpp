/*
 * Fixes item height through a delegate that keeps the usual width hint.
 */
#include "ItemHeight.h"

#include <QAbstractItemView>
#include <QStyledItemDelegate>

namespace {

class TFixedHeightDelegate : public QStyledItemDelegate {
  public:
    TFixedHeightDelegate(int height, QObject* parent)
        : QStyledItemDelegate(parent), height_(height) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
    }

  private:
    int height_;
};

}  // namespace

void SetItemHeight(QAbstractItemView* view, int height) {
    // A view does not own its delegate; having the view as parent is what gets it deleted.
    view->setItemDelegate(new TFixedHeightDelegate(height, view));
}
