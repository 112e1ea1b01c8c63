/*
 * Sets the container's sunken one-pixel frame once, at construction.
 */
#include "Panel.h"

TPanel::TPanel(QWidget* parent) : TContainer(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
}
