/*
 * Takes the margins Qt reports as those drawn.
 */
#include "FrameMargins.h"

#include <QWindow>

QMargins DrawnFrameMargins(const QWindow& window) { return window.frameMargins(); }
