// A check box as the form's platform has it.
#ifndef LUMARO_TOOLKIT_CHECKBOX_H
#define LUMARO_TOOLKIT_CHECKBOX_H

#include <QCheckBox>

// Takes a click anywhere in its bounds, not only on its box and caption.
//
// Click() tells of every change of its state, however made: a click, the Space key, an assistive
// technology's Toggle action (which toggles the box without a click) and, as on the form's
// platform, setting it from code. The box already shows its new state.
class TCheckBox : public QCheckBox {
    Q_OBJECT
  public:
    explicit TCheckBox(QWidget* parent = nullptr);

  signals:
    void Click();

  protected:
    bool hitButton(const QPoint& position) const override;
};

#endif
