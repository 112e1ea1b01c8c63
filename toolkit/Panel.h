// A panel with the lowered one-pixel bevel the form's panels have.
#ifndef LUMARO_TOOLKIT_PANEL_H
#define LUMARO_TOOLKIT_PANEL_H

#include "Align.h"

// Draws a sunken 1-pixel frame inside its bounds and places its children 1 pixel in from it.
class TPanel : public TContainer {
    Q_OBJECT
  public:
    explicit TPanel(QWidget* parent = nullptr);
};

#endif
