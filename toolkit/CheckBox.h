// A check box as the form's platform has it.
#ifndef LUMARO_TOOLKIT_CHECKBOX_H
#define LUMARO_TOOLKIT_CHECKBOX_H

#include <QCheckBox>

// Takes a click anywhere in its bounds, not only on its box and caption.
class TCheckBox : public QCheckBox {
    Q_OBJECT
  public:
    explicit TCheckBox(QWidget* parent = nullptr);

  protected:
    bool hitButton(const QPoint& position) const override;
};

#endif
