#include "CheckBox.h"

TCheckBox::TCheckBox(QWidget* parent) : QCheckBox(parent) {}

bool TCheckBox::hitButton(const QPoint& position) const { return rect().contains(position); }
