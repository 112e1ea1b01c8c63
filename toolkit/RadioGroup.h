// A captioned group of radio buttons with one chosen item.
#ifndef LUMARO_TOOLKIT_RADIOGROUP_H
#define LUMARO_TOOLKIT_RADIOGROUP_H

#include <QGroupBox>
#include <QList>

class QRadioButton;

// Items are laid out in columns, filled top to bottom, each column (width - 10) / Columns wide
// from x = 8, below the caption. The frame is a single flat line broken by the caption.
//
// The user chooses by mouse, by the arrow keys (which move to the next or previous item and
// wrap), by an item's accelerator (with Alt from anywhere in the window, and without Alt through
// DialogChar), or through an assistive technology's Toggle action on an item. Only the chosen
// item is a tab stop.
class TRadioGroup : public QGroupBox {
    Q_OBJECT
  public:
    explicit TRadioGroup(QWidget* parent = nullptr);

    void SetItems(const QStringList& captions);
    void SetColumns(int columns);
    int Count() const { return static_cast<int>(items_.size()); }
    QRadioButton* Item(int index) const { return items_.value(index); }

    // The chosen item, or -1 for none. Setting it raises nothing.
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int index);

    // Chooses the item whose accelerator is `text` as if the user had typed it; false if none.
    bool DialogChar(const QString& text);

  signals:
    // The user chose the item that was not chosen; ItemIndex already holds it.
    void Click();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void ArrangeItems();
    void ChooseByUser(int index);
    void ItemChosen(int index);
    void UpdateTabStops();

    QList<QRadioButton*> items_;
    int columns_ = 1;
    int itemIndex_ = -1;
};

#endif
