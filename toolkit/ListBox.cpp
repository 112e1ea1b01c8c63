#include "ListBox.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScrollBar>

#include <algorithm>
#include <climits>

#include "StartupTimeline.h"

namespace {

bool IsTypedText(const QString& text) {
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); });
}

}  // namespace

TListBox::TListBox(QWidget* parent) : QListView(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTextElideMode(Qt::ElideNone);  // a long text is cut at the edge, as in a list box
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
}

int TListBox::ItemIndex() const {
    if (!selectionModel()) return -1;
    const QModelIndexList selected = selectionModel()->selectedRows(modelColumn());
    return selected.isEmpty() ? -1 : selected.first().row();
}

void TListBox::SetItemIndex(int row) {
    if (!model()) return;
    const QModelIndex index = IndexOf(row);
    const QScopedValueRollback ownSelection(selecting_, true);
    if (!index.isValid()) {
        selectionModel()->clear();
    } else {
        setCurrentIndex(index);
        scrollTo(index);
    }
}

template <typename Action>
void TListBox::AsUser(Action action) {
    const int before = ItemIndex();
    {
        const QScopedValueRollback ownSelection(selecting_, true);
        action();
    }
    if (ItemIndex() != before) emit Click();
}

// A row's Toggle action and the table's row selection first empty the selection, then select the
// row: the list tells of the two changes once, when both are done.
void TListBox::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    QListView::selectionChanged(selected, deselected);
    if (selecting_ || outsideSelectionPending_) return;
    outsideSelectionPending_ = true;
    QMetaObject::invokeMethod(this, &TListBox::SelectedFromOutside, Qt::QueuedConnection);
}

void TListBox::SelectedFromOutside() {
    outsideSelectionPending_ = false;
    // The arrow keys go on from the row selected, and it is in view, as after a click.
    if (const int row = ItemIndex(); row >= 0) SetItemIndex(row);
    emit Click();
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

int TListBox::RowCount() const { return model() ? model()->rowCount(rootIndex()) : 0; }

int TListBox::TopRow() const { return verticalScrollBar()->value(); }

// The rows wholly in view, at least one.
int TListBox::RowsInView() const { return std::max(1, viewport()->height() / kItemHeight); }

QModelIndex TListBox::IndexOf(int row) const {
    return model() ? model()->index(row, modelColumn(), rootIndex()) : QModelIndex();
}

bool TListBox::IsRow(const QModelIndex& index) const {
    return index.isValid() && index.model() == model() && index.parent() == rootIndex() &&
           index.column() == modelColumn();
}

// Row r lies at (r - TopRow()) * kItemHeight, as wide as the viewport: the place of every row
// is known without laying any out.
QRect TListBox::visualRect(const QModelIndex& index) const {
    if (!IsRow(index)) return {};
    const qint64 top = qint64{index.row() - TopRow()} * kItemHeight;
    // Far rows stay far, within what a QRect holds.
    const int y = static_cast<int>(std::clamp<qint64>(top, -(1 << 30), 1 << 30));
    return {0, y, viewport()->width(), kItemHeight};
}

QModelIndex TListBox::indexAt(const QPoint& point) const {
    if (point.x() < 0 || point.x() >= viewport()->width() || point.y() < 0) return {};
    const qint64 row = TopRow() + qint64{point.y() / kItemHeight};
    if (row >= RowCount()) return {};
    return IndexOf(static_cast<int>(row));
}

void TListBox::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!IsRow(index)) return;
    executeDelayedItemsLayout();  // the scroll range of a new result
    const int row = index.row();
    const int inView = RowsInView();
    int top = TopRow();
    switch (hint) {
        case PositionAtTop:
            top = row;
            break;
        case PositionAtBottom:
            top = row - inView + 1;
            break;
        case PositionAtCenter:
            top = row - inView / 2;
            break;
        case EnsureVisible:
            if (row < top) top = row;
            if (row >= top + inView) top = row - inView + 1;
            break;
    }
    verticalScrollBar()->setValue(top);
}

int TListBox::horizontalOffset() const { return 0; }

int TListBox::verticalOffset() const {
    return static_cast<int>(std::min<qint64>(qint64{TopRow()} * kItemHeight, INT_MAX));
}

// Arrows and Page keys move by rows, Page keys by a viewful less one row; left and right do not
// move in a list of one column.
QModelIndex TListBox::moveCursor(CursorAction action, Qt::KeyboardModifiers) {
    const int rows = RowCount();
    if (rows == 0) return {};
    const QModelIndex current = currentIndex();
    if (!current.isValid()) return IndexOf(0);
    const int page = std::max(1, RowsInView() - 1);
    int row = current.row();
    switch (action) {
        case MoveUp:
        case MovePrevious:
            --row;
            break;
        case MoveDown:
        case MoveNext:
            ++row;
            break;
        case MovePageUp:
            row -= page;
            break;
        case MovePageDown:
            row += page;
            break;
        case MoveHome:
            row = 0;
            break;
        case MoveEnd:
            row = rows - 1;
            break;
        case MoveLeft:
        case MoveRight:
            break;
    }
    return IndexOf(std::clamp(row, 0, rows - 1));
}

void TListBox::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
    if (!selectionModel()) return;
    const QRect area = rect.normalized();
    const int rows = RowCount();
    const qint64 first = std::max<qint64>(0, TopRow() + qint64{area.top() / kItemHeight});
    const qint64 last = std::min<qint64>(rows - 1, TopRow() + qint64{area.bottom() / kItemHeight});
    QItemSelection selection;
    if (area.bottom() >= 0 && area.right() >= 0 && area.left() < viewport()->width() &&
        first <= last)
        selection.select(IndexOf(static_cast<int>(first)), IndexOf(static_cast<int>(last)));
    selectionModel()->select(selection, command);
}

QRegion TListBox::visualRegionForSelection(const QItemSelection& selection) const {
    QRegion region;
    for (const QItemSelectionRange& range : selection) {
        if (range.parent() != rootIndex() || range.left() > modelColumn() ||
            range.right() < modelColumn())
            continue;
        const QRect top = visualRect(IndexOf(range.top()));
        const QRect bottom = visualRect(IndexOf(range.bottom()));
        region += (top | bottom) & viewport()->rect();
    }
    return region;
}

// The scroll bar counts rows: a row's place follows from its number, so a new result of
// millions of rows needs no layout, only its count.
void TListBox::updateGeometries() {
    const int rows = RowCount();
    horizontalScrollBar()->setRange(0, 0);
    verticalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setPageStep(RowsInView());
    verticalScrollBar()->setRange(0, std::max(0, rows - RowsInView()));
    QAbstractItemView::updateGeometries();
}

void TListBox::doItemsLayout() { QAbstractItemView::doItemsLayout(); }

void TListBox::scrollContentsBy(int dx, int dy) {
    QAbstractItemView::scrollContentsBy(dx, dy * kItemHeight);
}

// The rows in view, each drawn by the delegate as the list view would draw it.
void TListBox::paintEvent(QPaintEvent* event) {
    const int rows = RowCount();
    if (rows == 0) return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QStyle::State state = option.state;
    const bool enabled = state & QStyle::State_Enabled;
    const QModelIndex current = currentIndex();
    const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    const QModelIndex hover = viewport()->underMouse()
                                  ? indexAt(viewport()->mapFromGlobal(QCursor::pos()))
                                  : QModelIndex();
    const QRect area = event->rect();
    const int first = TopRow() + std::max(0, area.top()) / kItemHeight;
    const int last = static_cast<int>(
        std::min<qint64>(rows - 1, TopRow() + qint64{area.bottom() / kItemHeight}));
    QPainter painter(viewport());
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = IndexOf(row);
        option.rect = visualRect(index);
        option.state = state;
        if (selectionModel() && selectionModel()->isSelected(index))
            option.state |= QStyle::State_Selected;
        if (enabled) {
            const bool itemEnabled = model()->flags(index) & Qt::ItemIsEnabled;
            option.state.setFlag(QStyle::State_Enabled, itemEnabled);
            option.palette.setCurrentColorGroup(itemEnabled ? QPalette::Normal
                                                            : QPalette::Disabled);
        }
        option.state.setFlag(QStyle::State_HasFocus, focus && index == current);
        option.state.setFlag(QStyle::State_MouseOver, index == hover);
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
    MarkStartupStep("key list painted");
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
    QAbstractItemView::resizeEvent(event);
    if (wasInView && !viewport()->size().isEmpty()) scrollTo(current);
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
    if (!codec_.Encode(prefix)) return -1;
    const int rows = RowCount();
    for (int row = 0; row < rows; ++row) {
        const QString text = IndexOf(row).data().toString();
        if (text.startsWith(prefix, Qt::CaseInsensitive)) return row;
    }
    return -1;
}
