/*
 * Keeps a row of radio buttons and one chosen index in step, and lays out and paints the group
 * around them. Mouse, arrow keys, accelerators and DialogChar all end in a button being checked;
 * its toggled signal leads to ItemChosen, which stores the index and raises Click only if it
 * changed. An item's index is its place in items_, fixed when SetItems builds the list.
 */
#include "RadioGroup.h"

#include <QKeyEvent>
#include <QPainter>
#include <QRadioButton>

namespace {

constexpr int kItemsLeft = 8;
constexpr int kItemsTop = 14;
constexpr int kItemsBottomMargin = 4;
constexpr int kCaptionLeft = 8;

// An item takes a click anywhere in its bounds, not only on its circle and caption.
class TRadioItem : public QRadioButton {
  public:
    using QRadioButton::QRadioButton;

  protected:
    bool hitButton(const QPoint& position) const override { return rect().contains(position); }
};

// The letter after the single '&' of a caption, upper-cased; empty if it has none.
QString Accelerator(const QString& caption) {
    // A doubled '&' is a literal ampersand and is skipped whole: "A&&B&c" gives "C". An '&' at the
    // very end counts for nothing.
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&') continue;
        if (caption[i + 1] != u'&') return caption.mid(i + 1, 1).toUpper();
        ++i;
    }
    return {};
}

}  // namespace

TRadioGroup::TRadioGroup(QWidget* parent) : QGroupBox(parent) {}

void TRadioGroup::SetItems(const QStringList& captions) {
    qDeleteAll(items_);
    items_.clear();
    // Without this reset, choosing the new item with the old number would look unchanged to
    // ItemChosen and raise no Click.
    itemIndex_ = -1;
    for (const QString& caption : captions) {
        auto* item = new TRadioItem(caption, this);
        const int index = static_cast<int>(items_.size());
        // Not clicked: an assistive technology's Toggle action checks the item without a click.
        connect(item, &QRadioButton::toggled, this, [this, index](bool checked) {
            if (checked) ItemChosen(index);
        });
        connect(item, &QRadioButton::toggled, this, &TRadioGroup::UpdateTabStops);
        item->installEventFilter(this);
        items_.append(item);
        // Qt leaves a child added to a visible parent hidden until it is shown.
        if (isVisible()) item->show();
    }
    ArrangeItems();
    UpdateTabStops();
}

void TRadioGroup::SetColumns(int columns) {
    // ArrangeItems divides by this, so it must be at least 1.
    columns_ = std::max(1, columns);
    ArrangeItems();
}

void TRadioGroup::SetItemIndex(int index) {
    if (index < 0 || index >= Count()) {
        // An exclusive button refuses to be cleared while it is exclusive.
        for (QRadioButton* item : items_) {
            item->setAutoExclusive(false);
            item->setChecked(false);
            item->setAutoExclusive(true);
        }
        itemIndex_ = -1;
    } else {
        itemIndex_ = index;  // first, so that the item's check raises nothing
        items_[index]->setChecked(true);
    }
    UpdateTabStops();
}

bool TRadioGroup::DialogChar(const QString& text) {
    // Empty text must stop here, or it would match the first caption without an accelerator.
    if (text.size() != 1) return false;
    for (int index = 0; index < Count(); ++index) {
        if (items_[index]->isEnabled() && Accelerator(items_[index]->text()) == text.toUpper()) {
            ChooseByUser(index);
            return true;
        }
    }
    return false;
}

bool TRadioGroup::eventFilter(QObject* watched, QEvent* event) {
    const int index = static_cast<int>(items_.indexOf(qobject_cast<QRadioButton*>(watched)));
    if (index < 0) return QGroupBox::eventFilter(watched, event);

    // The item's own accelerator (Alt and its letter) chooses it at once.
    if (event->type() == QEvent::Shortcut) {
        ChooseByUser(index);
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        int step = 0;
        if (key->key() == Qt::Key_Down || key->key() == Qt::Key_Right) step = 1;
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Left) step = -1;
        // Arrows on the numeric keypad carry KeypadModifier and still count; with Shift, Ctrl or
        // Alt the key is left to the button.
        if (step != 0 && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            // Adding Count() keeps the sum from going negative: of three items, Up from 0 gives (0
            // - 1 + 3) % 3 = 2.
            ChooseByUser((index + step + Count()) % Count());
            return true;
        }
    }
    return QGroupBox::eventFilter(watched, event);
}

void TRadioGroup::ChooseByUser(int index) {
    items_[index]->setFocus(Qt::ShortcutFocusReason);
    items_[index]->click();
}

void TRadioGroup::ItemChosen(int index) {
    // Equal when SetItemIndex made the check, since it stores the index beforehand.
    if (index == itemIndex_) return;
    itemIndex_ = index;
    emit Click();
}

void TRadioGroup::UpdateTabStops() {
    // With nothing checked, the first item takes the tab stop, so Tab can still reach the group.
    int tabStop = 0;
    for (int index = 0; index < Count(); ++index)
        if (items_[index]->isChecked()) tabStop = index;
    for (int index = 0; index < Count(); ++index)
        items_[index]->setFocusPolicy(index == tabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

void TRadioGroup::ArrangeItems() {
    if (items_.isEmpty()) return;
    // Rounded up: 5 items in 2 columns make 3 rows, so item 4 lands in column 1, row 1. The empty
    // list has returned already, as it would give 0 rows to divide by.
    const int rows = (Count() + columns_ - 1) / columns_;
    const int columnWidth = (width() - 10) / columns_;
    const int rowHeight = (height() - kItemsTop - kItemsBottomMargin) / rows;
    for (int index = 0; index < Count(); ++index) {
        const int column = index / rows;
        const int row = index % rows;
        items_[index]->setGeometry(kItemsLeft + column * columnWidth, kItemsTop + row * rowHeight,
                                   columnWidth, rowHeight);
    }
}

void TRadioGroup::resizeEvent(QResizeEvent* event) {
    QGroupBox::resizeEvent(event);
    ArrangeItems();
}

void TRadioGroup::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    // The top line runs through the middle of the caption's height. The -1s keep the right and
    // bottom lines inside the widget, because drawRect's outline reaches one pixel past the
    // rectangle's size.
    const QRect frame = rect().adjusted(0, metrics.height() / 2, -1, -1);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawRect(frame);

    const QRect caption(kCaptionLeft, 0, metrics.horizontalAdvance(title()), metrics.height());
    // Erases the frame line behind the caption, so it must come after drawRect and before the
    // text.
    painter.fillRect(caption, palette().window());
    painter.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter, title());
}
