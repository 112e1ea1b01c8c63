// A single-selection list of texts, as the form's key list behaves.
#ifndef LUMARO_TOOLKIT_LISTBOX_H
#define LUMARO_TOOLKIT_LISTBOX_H

#include <QElapsedTimer>
#include <QListView>
#include <QString>

#include "TextCodec.h"

class QInputMethodEvent;
class QKeyEvent;
class QMouseEvent;
class QPaintEvent;
class QResizeEvent;

// Shows the DisplayRole texts of any list model, one 13-pixel row each, cut at the right edge.
//
// The selection is one row or none (ItemIndex() -1). The user changes it with the mouse,
// the arrow, Home, End and Page keys, or by typing: typed characters build a prefix, and the
// first row from the top whose text starts with it (case ignored) is selected. The prefix
// starts afresh when kTypedPrefixRestartMs or more have passed since the previous typed key;
// Backspace removes its last character, and a Backspace that leaves it empty selects the
// first row. The time between keys is that of the key events' timestamps. A key event without
// one (made by a program), and a character composed by an input method (a dead key and a
// letter, say), which comes with no key event, count at the time that has passed since the
// previous key. A prefix holding a character that the rows' encoding (SetTextCodec) cannot
// represent finds no row.
//
// A change of size keeps the selected row in view if it was (also when the list was shrunk to
// nothing and grows again).
//
// Click() tells of every selection the user makes, also through an assistive technology (a row's
// Toggle action, the table's row selection), which it tells of once the action is done; a typed
// prefix that finds a row, or a Backspace that empties it, tells of it even when the row was
// already selected. Selecting from code and resetting the model never raise it.
class TListBox : public QListView {
    Q_OBJECT
  public:
    static constexpr int kItemHeight = 13;
    static constexpr quint64 kTypedPrefixRestartMs = 500;

    explicit TListBox(QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(TListBox)

    // The selected row, or -1.
    int ItemIndex() const;
    // Selects `row` and scrolls it into view; -1 or a row out of range clears the selection.
    void SetItemIndex(int row);

    // The encoding the rows' texts were decoded from; UTF-8 until set.
    void SetTextCodec(const TTextCodec& codec) { codec_ = codec; }

    // Qt's own incremental search, replaced by the typed prefix.
    void keyboardSearch(const QString& search) override;

    // Every row is kItemHeight high and as wide as the viewport, placed by its number alone:
    // the list view's own layout, a pass over every row, is never made.
    QRect visualRect(const QModelIndex& index) const override;
    QModelIndex indexAt(const QPoint& point) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    void doItemsLayout() override;
    // Takes composed text, so that the input method composes dead keys here.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

  signals:
    // The user selected a row (or typed); ItemIndex() already holds the selection.
    void Click();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;
    void resizeEvent(QResizeEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(
        const QModelIndex& index, const QEvent* event = nullptr) const override;

  private:
    bool TypeKey(const QKeyEvent& event);
    int FirstRowStartingWith(const QString& prefix) const;
    bool IsRow(const QModelIndex& index) const;
    int RowCount() const;
    int TopRow() const;
    int RowsInView() const;
    QModelIndex IndexOf(int row) const;
    template <typename Action>
    void AsUser(Action action);
    void SelectedFromOutside();

    TTextCodec codec_;
    QString typedPrefix_;
    quint64 lastTypedKeyTime_ = 0;
    QElapsedTimer sinceLastTypedKey_;
    // The list's own input or code is changing the selection.
    bool selecting_ = false;
    bool outsideSelectionPending_ = false;
};

#endif
