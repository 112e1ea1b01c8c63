/*
 * Passes every toggle on as Click and widens the clickable area.
 */
#include "CheckBox.h"

TCheckBox::TCheckBox(QWidget* parent) : QCheckBox(parent) {
    connect(this, &QCheckBox::toggled, this, &TCheckBox::Click);
}

bool TCheckBox::hitButton(const QPoint& position) const { return rect().contains(position); }
