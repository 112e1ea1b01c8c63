#include "ListBox.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

// Every row is kItemHeight high and no wider than the view, so that there is no sideways
// scrolling.
class TFixedRowDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return {0, TListBox::kItemHeight};
    }
};

// The view lays out this many rows at once and the rest in later passes of the event loop,
// so that showing a new result of a million rows costs a screenful, not a million rows.
constexpr int kLayoutBatchRows = 1000;

bool IsTypedText(const QString& text) {
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); });
}

}  // namespace

TListBox::TListBox(QWidget* parent) : QListView(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTextElideMode(Qt::ElideNone);  // a long text is cut at the edge, as in a list box
    setUniformItemSizes(true);
    setLayoutMode(QListView::Batched);
    setBatchSize(kLayoutBatchRows);
    setItemDelegate(new TFixedRowDelegate(this));
}

int TListBox::ItemIndex() const {
    if (!selectionModel()) return -1;
    const QModelIndexList selected = selectionModel()->selectedRows(modelColumn());
    return selected.isEmpty() ? -1 : selected.first().row();
}

void TListBox::SetItemIndex(int row) {
    if (!model()) return;
    const QModelIndex index = model()->index(row, modelColumn(), rootIndex());
    if (!index.isValid()) {
        selectionModel()->clear();
    } else if (row == 0) {
        // The first row lies at the top, which needs no layout to scroll to: a list rebuilt
        // with a million rows selects it at once.
        setCurrentIndex(index);
        scrollToTop();
    } else {
        LayOutUpTo(row);
        setCurrentIndex(index);
    }
}

template <typename Action>
void TListBox::AsUser(Action action) {
    const int before = ItemIndex();
    action();
    if (ItemIndex() != before) emit Click();
}

void TListBox::keyboardSearch(const QString&) {}

void TListBox::keyPressEvent(QKeyEvent* event) {
    if (TypeKey(*event)) {
        event->accept();
        return;
    }
    AsUser([&] { QListView::keyPressEvent(event); });
}

// The input method composes only for a control that says it takes composed text; a list view
// does not, and ´ then e would type e.
QVariant TListBox::inputMethodQuery(Qt::InputMethodQuery query) const {
    if (query == Qt::ImEnabled) return true;
    return QListView::inputMethodQuery(query);
}

// Qt's own handling passes the composed text to keyboardSearch, which the typed prefix replaces.
void TListBox::inputMethodEvent(QInputMethodEvent* event) {
    if (event->commitString().isEmpty()) {
        QListView::inputMethodEvent(event);
        return;
    }
    // No timestamp: TypeKey counts the time that has passed since the previous key.
    const QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, event->commitString());
    TypeKey(typed);
    event->accept();
}

void TListBox::mousePressEvent(QMouseEvent* event) {
    AsUser([&] { QListView::mousePressEvent(event); });
}

void TListBox::mouseMoveEvent(QMouseEvent* event) {
    AsUser([&] { QListView::mouseMoveEvent(event); });
}

void TListBox::mouseReleaseEvent(QMouseEvent* event) {
    AsUser([&] { QListView::mouseReleaseEvent(event); });
}

QModelIndex TListBox::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    if (model()) LayOutUpTo(model()->rowCount(rootIndex()) - 1);  // End and the Page keys
    return QListView::moveCursor(action, modifiers);
}

// QListView tells screen readers that the new current row has the focus even when the list has
// not: a list rebuilt from the selector or a search box would be heard to take the focus.
void TListBox::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    if (hasFocus())
        QListView::currentChanged(current, previous);
    else
        QAbstractItemView::currentChanged(current, previous);
}

// Qt keeps the scroll offset over a change of size, but one to nothing takes the scroll range
// and the offset with it: a pane collapsed and opened again would show the top of the list.
void TListBox::resizeEvent(QResizeEvent* event) {
    const QModelIndex current = currentIndex();
    // The viewport has its new size already; the rows are still where the old one showed them.
    const QSize oldViewport = event->oldSize() - (event->size() - viewport()->size());
    const QRect row = visualRect(current);
    const bool wasInView = current.isValid() && !row.isNull() &&
                           (oldViewport.isEmpty() || row.intersects(QRect({0, 0}, oldViewport)));
    QListView::resizeEvent(event);
    if (wasInView && !viewport()->size().isEmpty()) scrollTo(current);
}

// A new result is laid out in batches over later passes of the event loop. Until `row` has its
// place, Qt cannot scroll to it, and moving the cursor past the laid-out rows loses the
// selection (or, with Page Down, hangs for many seconds): those rows are laid out first.
void TListBox::LayOutUpTo(int row) {
    if (row < 0 || !visualRect(model()->index(row, modelColumn(), rootIndex())).isNull()) return;
    setLayoutMode(QListView::SinglePass);
    doItemsLayout();
    setLayoutMode(QListView::Batched);
}

// The user cannot clear the selection: not with a click where there is no row, and not with
// Ctrl and a click or Space.
QItemSelectionModel::SelectionFlags TListBox::selectionCommand(const QModelIndex& index,
                                                               const QEvent* event) const {
    if (!index.isValid()) return QItemSelectionModel::NoUpdate;
    const auto command = QListView::selectionCommand(index, event);
    if (command & QItemSelectionModel::Deselect)
        return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    return command;
}

// Handles a key that types into the prefix; returns false for every other key.
bool TListBox::TypeKey(const QKeyEvent& event) {
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const bool backspace = event.key() == Qt::Key_Backspace;
    if (!backspace && !IsTypedText(event.text())) return false;

    // A key event made by a program has no timestamp (0); it is given the time that has passed
    // since the previous key, on the clock of that key.
    const bool firstKey = !sinceLastTypedKey_.isValid();
    quint64 time = event.timestamp();
    if (time == 0 && !firstKey)
        time = lastTypedKeyTime_ + static_cast<quint64>(sinceLastTypedKey_.elapsed());
    // Unsigned: a clock that went back or wrapped around also starts a new prefix.
    if (firstKey || time - lastTypedKeyTime_ >= kTypedPrefixRestartMs) typedPrefix_.clear();
    lastTypedKeyTime_ = time;
    sinceLastTypedKey_.start();

    if (!backspace) {
        typedPrefix_ += event.text();
    } else if (!typedPrefix_.isEmpty()) {
        const bool surrogatePair = typedPrefix_.size() >= 2 && typedPrefix_.back().isLowSurrogate();
        typedPrefix_.chop(surrogatePair ? 2 : 1);
    }

    if (typedPrefix_.isEmpty()) {
        SetItemIndex(0);
        emit Click();
        return true;
    }
    if (const int row = FirstRowStartingWith(typedPrefix_); row >= 0) {
        SetItemIndex(row);
        emit Click();
    }
    return true;
}

// The rows are texts of bytes in one encoding: a character that it lacks is in none of them,
// whatever a comparison without regard to case would make of it.
int TListBox::FirstRowStartingWith(const QString& prefix) const {
    if (!model() || !codec_.Encode(prefix)) return -1;
    const int rows = model()->rowCount(rootIndex());
    for (int row = 0; row < rows; ++row) {
        const QString text = model()->index(row, modelColumn(), rootIndex()).data().toString();
        if (text.startsWith(prefix, Qt::CaseInsensitive)) return row;
    }
    return -1;
}
